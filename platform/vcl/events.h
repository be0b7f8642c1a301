// SPDX-License-Identifier: GPL-3.0-or-later
// The one road from a control's event to the program's handler. Every signal the
// controls and the form raise toward a handler runs inside Guarded, so an error
// that escapes a handler ends that handler only: it is shown in the application's
// default error report and the event loop goes on. Nothing here knows what the
// handlers do; the report itself belongs to TApplication.
#pragma once

#include <exception>
#include <utility>

namespace vcl_detail {
// Shows the error in the default error report (or on stderr when there is no
// application object yet).
void ReportHandlerError(const std::exception& error);
void ReportUnknownHandlerError();
} // namespace vcl_detail

// Runs handler; returns true when it completed, false when it raised (and the
// error has been reported).
template <class F> bool Guarded(F&& handler) {
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const std::exception& error) {
        vcl_detail::ReportHandlerError(error);
    } catch (...) {
        vcl_detail::ReportUnknownHandlerError();
    }
    return false;
}
