// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/events.h"

#include "platform/vcl/application.h"

#include <cstdio>
#include <stdexcept>

namespace vcl_detail {

void ReportHandlerError(const std::exception& error) {
    if (Application)
        Application->ShowException(error);
    else
        std::fprintf(stderr, "%s\n", error.what());
}

void ReportUnknownHandlerError() {
    ReportHandlerError(std::runtime_error("Unknown exception"));
}

} // namespace vcl_detail
