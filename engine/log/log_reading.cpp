// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_reading.h"

#include "engine/log/log_form.h"
#include "engine/log/log_line_stream.h"
#include "engine/log/rewrite_copy.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/record_lock.h"
#include "platform/sysutils/unique_fd.h"

#include <cerrno>
#include <memory>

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

// The bytes of a file, or of a copy's new contents, by the reading rules.
class LineSink : public ByteSink {
public:
    explicit LineSink(const std::function<void(std::string_view)>& onLine) : lines_(onLine) {}
    void Put(std::string_view bytes) override { stream_.Feed(bytes, lines_); }
    void Finish() { stream_.Finish(lines_); }
    bool TextEnded() const { return stream_.TextEnded(); }

private:
    LineCollector lines_;
    LogLineStream stream_;
};

// The directory that holds the file at `path`, as a place.
UniqueFd DirectoryOf(const std::string& path) {
    const std::string directory = DirectoryPart(path);
    return UniqueFd(OpenPath(directory.empty() ? "." : directory, O_PATH | O_DIRECTORY));
}

} // namespace

void ReadLogLines(const std::string& path,
                  const std::function<void(std::string_view line)>& onLine) {
    // O_NONBLOCK keeps the open itself from waiting on a pipe without a writer.
    UniqueFd log(OpenPath(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (log.Get() < 0)
        throw EFOpenError(path, errno);
    FileFacts info;
    if (!ReadFileFacts(log.Get(), info))
        throw EFOpenError(path, errno);
    if (info.directory)
        throw EFOpenError(path, EISDIR);
    if (!info.regular)
        throw EFOpenError(path, EINVAL);
    // As the append refuses it: a second name may be someone's private file.
    if (info.links != 1)
        throw EFOpenError(path, EMLINK);
    try {
        LockWholeFile(log.Get(), LockKind::Shared, LogLockWait);
    } catch (const EOSError& e) {
        throw EFOpenError(path, e.Code());
    }

    // The lock stays with the log's descriptor while the lines come from the
    // log, or from the copy of a rewrite that a crash cut short.
    LineSink lines(onLine);
    try {
        const UniqueFd directory = DirectoryOf(path);
        if (directory.Get() >= 0) {
            const CopySearch search = FindInterruptedRewrite(directory.Get(), log.Get(), info);
            if (search.found) {
                search.found->PutNewContents(lines);
                lines.Finish();
                return;
            }
        }
    } catch (const EOSError& e) {
        throw EFOpenError(path, e.Code());
    }

    const std::unique_ptr<char[]> buffer(new char[LogPieceSize]);
    for (off_t offset = 0; !lines.TextEnded();) {
        const ssize_t got = ReadAt(log.Get(), buffer.get(), LogPieceSize, offset);
        if (got < 0)
            throw EFOpenError(path, errno);
        if (got == 0)
            break;
        lines.Put(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
        offset += got;
    }
    lines.Finish();
}
