// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/events.h"

#include "platform/vcl/application.h"

#include <cstdio>
#include <exception>

namespace {

// Shows the error in the default error report, or on standard error when there
// is no application object.
void Report(const std::exception& error) {
    if (Application)
        Application->ShowException(error);
    else
        std::fprintf(stderr, "%s\n", error.what());
}

} // namespace

bool Fire(const TNotifyEvent& handler) {
    if (!handler) {
        return true;
    }
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        Report(error);
    } catch (...) {
        Report(std::runtime_error("Unknown exception"));
    }
    return false;
}
