/*
 * Reads a log under a shared lock and hands its lines, one at a time, to the caller's function.
 * Bytes go from a bounded buffer through LogLineStream, which finds the line ends, into
 * LineCollector, which joins a line's parts. Failures to open, lock or read leave as EFOpenError.
 */
#include "engine/log_reading.h"

#include "engine/log_form.h"
#include "platform/sysutils/exceptions.h"
#include "platform/sysutils/file_services.h"
#include "platform/sysutils/record_lock.h"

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
    // The view handed on is good only during the call: the same string is then emptied for the
    // next line.
    void LineEnd() override {
        onLine_(line_);
        line_.clear();
    }

private:
    const std::function<void(std::string_view)>& onLine_;
    std::string line_;
};

} // namespace

void ReadLogLines(const std::string& path,
                  const std::function<void(std::string_view line)>& onLine) {
    // O_NONBLOCK keeps the open itself from waiting on a pipe without a writer.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        throw EFOpenError(path, errno);
    struct stat info;
    if (::fstat(file.Get(), &info) != 0)
        throw EFOpenError(path, errno);
    // A directory opens for reading without an error, so it has to be refused here.
    if (S_ISDIR(info.st_mode))
        throw EFOpenError(path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw EFOpenError(path, EINVAL);
    try {
        LockWholeFile(file.Get(), LockKind::Shared, LogLockWait);
    } catch (const EOSError& e) {
        throw EFOpenError(path, e.Code());
    }

    const std::unique_ptr<char[]> buffer(new char[LogPieceSize]);
    LogLineStream stream;
    LineCollector lines(onLine);
    for (off_t offset = 0; !stream.TextEnded();) {
        const ssize_t got = ReadAt(file.Get(), buffer.get(), LogPieceSize, offset);
        // Lines completed in earlier pieces have already been handed on when this throws.
        if (got < 0)
            throw EFOpenError(path, errno);
        if (got == 0)
            break;
        stream.Feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)), lines);
        offset += got;
    }
    // Without this a last line that has no break would stay in the collector unseen.
    stream.Finish(lines);
}
