// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_reading.h"

#include "engine/log/log_form.h"
#include "engine/log/log_line_stream.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/record_lock.h"
#include "platform/sysutils/unique_fd.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Gathers each line whole, however many pieces of the file it spans.
class LineCollector : public LogLineStream::Sink {
public:
    explicit LineCollector(const std::function<void(std::string_view)>& onLine) : onLine_(onLine) {}
    void Text(std::string_view bytes) override { line_ += bytes; }
    void LineEnd() override {
        onLine_(line_);
        line_.clear();
    }

private:
    const std::function<void(std::string_view)>& onLine_;
    std::string line_;
};

// The complete copy that a rewrite in place, cut short, left beside the log: it
// holds the log's lines until the next append applies it. -1 when there is none.
UniqueFd CopyInPlaceOfLog(const std::string& path, int log) {
    struct stat info;
    if (::fstat(log, &info) != 0)
        return UniqueFd();
    const std::string::size_type slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return OpenCompleteCopy(AT_FDCWD, directory + RewriteCopyName(name, info.st_ino), info);
}

} // namespace

void ReadLogLines(const std::string& path,
                  const std::function<void(std::string_view line)>& onLine) {
    // O_NONBLOCK keeps the open itself from waiting on a pipe without a writer.
    UniqueFd log(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (log.Get() < 0)
        throw EFOpenError(path, errno);
    struct stat info;
    if (::fstat(log.Get(), &info) != 0)
        throw EFOpenError(path, errno);
    if (S_ISDIR(info.st_mode))
        throw EFOpenError(path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw EFOpenError(path, EINVAL);
    try {
        LockWholeFile(log.Get(), LockKind::Shared, LogLockWait);
    } catch (const EOSError& e) {
        throw EFOpenError(path, e.Code());
    }
    // The lock stays with the log's descriptor while the lines come from either.
    const UniqueFd copy = CopyInPlaceOfLog(path, log.Get());
    const UniqueFd& file = copy.Get() >= 0 ? copy : log;

    const std::unique_ptr<char[]> buffer(new char[LogPieceSize]);
    LogLineStream stream;
    LineCollector lines(onLine);
    for (off_t offset = 0; !stream.TextEnded();) {
        const ssize_t got = ReadAt(file.Get(), buffer.get(), LogPieceSize, offset);
        if (got < 0)
            throw EFOpenError(path, errno);
        if (got == 0)
            break;
        stream.Feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)), lines);
        offset += got;
    }
    stream.Finish(lines);
}
