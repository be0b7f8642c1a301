// The one road from a control's event to the program's handler. Every signal the
// controls and the form raise toward a handler runs inside Guarded, so an error
// that escapes a handler ends that handler only: it is shown in the application's
// default error report and the event loop goes on. Nothing here knows what the
// handlers do; the report itself belongs to TApplication.
#pragma once

#include <exception>
#include <utility>

// Where an error that escaped a handler goes: the default error report, or
// standard error when the session is ending and nobody may be left to close a box.
enum class TErrorReport { Box, StandardError };

namespace vcl_detail {
// Shows the error in the default error report (or on stderr when there is no
// application object yet, or when asked to).
void ReportHandlerError(const std::exception& error, TErrorReport report);
void ReportUnknownHandlerError(TErrorReport report);
} // namespace vcl_detail

// Runs handler; returns true when it completed, false when it raised (and the
// error has been reported).
template <class F> bool Guarded(F&& handler, TErrorReport report = TErrorReport::Box) {
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const std::exception& error) {
        vcl_detail::ReportHandlerError(error, report);
    } catch (...) {
        vcl_detail::ReportUnknownHandlerError(report);
    }
    return false;
}
