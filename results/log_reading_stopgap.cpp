/*
 * Reads a log whole and passes its lines to a callback, reporting read errors as EFOpenError.
 */
#include "results/log_reading_stopgap.h"

#include "engine/result_log.h"
#include "platform/sysutils/exceptions.h"
#include "platform/sysutils/file_services.h"

void ReadLogLines(const std::string& path,
                  const std::function<void(std::string_view line)>& onLine) {
    // The views passed to onLine point into this buffer.
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const EOSError& e) {
        throw EFOpenError(path, e.Code());
    }
    for (const std::string_view line : SplitLogText(bytes))
        onLine(line);
}
