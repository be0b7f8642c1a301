// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/guarded_slot.h"

#include "platform/window/application.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// The default error report, or standard error when there is no application.
void Report(const std::exception& error) {
    if (FiztestApplication* app = FiztestApplication::instance())
        app->ReportError(error);
    else
        std::fprintf(stderr, "%s\n", error.what());
}

} // namespace

bool RunGuarded(const std::function<void()>& handler) {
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
