#include "platform/vcl/events.h"

#include "platform/vcl/application.h"

#include <cstdio>
#include <stdexcept>

namespace vcl_detail {

void ReportHandlerError(const std::exception& error, TErrorReport report) {
    if (Application && report == TErrorReport::Box) {
        Application->ShowException(error);
    } else if (Application) {
        // The same words the box would show, named by the program, since the
        // line may end up among the session's other messages.
        const QString text = TApplication::ErrorReportText(QString::fromUtf8(error.what()));
        std::fprintf(stderr, "%s: %s\n", Application->Title().toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
        std::fflush(stderr);
    } else {
        std::fprintf(stderr, "%s\n", error.what());
    }
}

void ReportUnknownHandlerError(TErrorReport report) {
    ReportHandlerError(std::runtime_error("Unknown exception"), report);
}

} // namespace vcl_detail
