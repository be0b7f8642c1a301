#include "engine/result_log.h"

#include "engine/log_form.h"
#include "engine/test_state.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/directory_lock.h"
#include "platform/sysutils/exceptions.h"
#include "platform/sysutils/file_services.h"
#include "platform/sysutils/safe_replace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

namespace {

// How long an append waits for another copy of the program to finish its own.
// One append takes milliseconds; a lock held this long belongs to a copy that hangs.
constexpr std::chrono::milliseconds LockWait{5000};

// The line in the log's code page, checked before anything is touched: a line
// break or NUL inside it would split it or hide the lines after it.
std::string EncodeLine(std::string_view utf8Line) {
    if (utf8Line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw EConvertError("A line of the result log cannot hold a line break or a NUL character");
    return Utf8ToCp1251(utf8Line);
}

std::string IdentityLine(std::string_view outcome) {
    std::string line = TestState.SecondName;
    line += ' ';
    line += TestState.Name;
    line += ' ';
    line += TestState.Klass;
    line += " -- ";
    line += outcome;
    return line;
}

// Each line of bytes held whole in memory, as a view into them, by the reading
// rules of log_form.h.
template <class OnLine> void ForEachLogLine(std::string_view bytes, OnLine onLine) {
    struct Views : LogLineStream::Sink {
        OnLine& onLine;
        std::string_view line;
        explicit Views(OnLine& f) : onLine(f) {}
        void Text(std::string_view part) override { line = part; }
        void LineEnd() override {
            onLine(line);
            line = {};
        }
    } views(onLine);
    LogLineStream stream;
    stream.Feed(bytes, views);
    stream.Finish(views);
}

// Whether the text is already as the log is written, every line followed by
// CR LF and nothing else, as in a log that only this program has written. That
// holds when the text is empty, or ends in CR LF, does not start with an LF, and
// every byte is a CR exactly when the next one is an LF. A log of megabytes is
// checked on every append, so the pairs are compared in blocks of a fixed size,
// which the compiler turns into vector instructions.
bool InWrittenForm(std::string_view text) {
    if (text.empty())
        return true;
    if (!text.ends_with("\r\n") || text.front() == '\n')
        return false;
    const char* const t = text.data();
    const std::size_t size = text.size();
    constexpr std::size_t Block = 64;
    std::size_t i = 0;
    for (; i + Block < size; i += Block) {
        unsigned mismatch = 0;
        for (std::size_t j = 0; j < Block; ++j)
            mismatch |= (t[i + j] == '\r') ^ (t[i + j + 1] == '\n');
        if (mismatch != 0)
            return false;
    }
    for (; i + 1 < size; ++i)
        if ((t[i] == '\r') != (t[i + 1] == '\n'))
            return false;
    return true;
}

void AddLine(std::string& bytes, std::string_view line) {
    bytes += line;
    bytes += "\r\n";
}

bool MeansMissing(int errorCode) {
    return errorCode == ENOENT || errorCode == ENOTDIR;
}

} // namespace

std::string ResultLogDirectory() {
    std::string text = ExpandFileName(DriveC());
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text == "/" ? "/result" : text + "/result";
}

std::string ResultLogPath() {
    return ResultLogDirectory() + "/res.txt";
}

void EnsureResultLog() {
    const std::string path = ResultLogPath();
    if (FileExists(path))
        return;
    CreateDir(ResultLogDirectory());

    // Another copy may make the log and append to it between the test above and
    // the creation, which cuts the file to nothing; under the lock the test is
    // repeated. A directory that can't even be opened is left to the creation,
    // which reports why.
    std::optional<DirectoryLock> lock;
    try {
        lock.emplace(ResultLogDirectory(), LockWait);
    } catch (const EOSError& e) {
        if (e.Code() == EWOULDBLOCK)
            throw EFCreateError(path, e.Code());
    }
    if (lock && FileExists(path))
        return;
    CreateEmptyFile(path);
}

void AppendLogLine(std::string_view utf8Line) {
    const std::string line = EncodeLine(utf8Line);
    const std::string path = ResultLogPath();

    // The lock is taken on the log's directory rather than on res.txt, which every
    // rewrite replaces by a new file: a lock on the old file would not keep a
    // second copy away from the new one. It is held from the read to the rename,
    // so two copies appending at once can't lose each other's lines.
    std::optional<DirectoryLock> lock;
    std::string bytes;
    try {
        lock.emplace(ResultLogDirectory(), LockWait);
        bytes = ReadFileBytes(path);
    } catch (const EOSError& e) {
        // No log, no line: the designed way out, as for a close before any press.
        if (MeansMissing(e.Code()))
            Halt();
        throw EFOpenError(path, e.Code());
    }

    // Under the lock no other writer is at work, so a temporary file found now
    // belongs to one that was killed.
    RemoveStaleTempFiles(path);

    // A log in written form only gains the line, written between its text and
    // what follows a NUL straight from the buffer just read: no second copy of a
    // log of megabytes. Any other log is written out afresh in one pass over its
    // lines.
    const std::string_view bytesFromNul = LogBytesFromNul(bytes);
    const std::string_view text =
        std::string_view(bytes).substr(0, bytes.size() - bytesFromNul.size());
    if (InWrittenForm(text)) {
        ReplaceFileContents(path, {text, line, "\r\n", bytesFromNul});
        return;
    }
    std::string rewritten;
    rewritten.reserve(bytes.size() + line.size() + 2);
    ForEachLogLine(bytes, [&rewritten](std::string_view old) { AddLine(rewritten, old); });
    AddLine(rewritten, line);
    rewritten += bytesFromNul;
    ReplaceFileContents(path, rewritten);
}

void RecordResult(std::string_view countText) {
    AppendLogLine(IdentityLine(countText));
}

void RecordTestFail() {
    if (TestState.Step >= 8)
        return;
    AppendLogLine(IdentityLine("test fail"));
}

std::vector<std::string_view> SplitLogText(std::string_view bytes) {
    std::vector<std::string_view> lines;
    ForEachLogLine(bytes, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::string_view LogBytesFromNul(std::string_view bytes) {
    const std::string_view::size_type nul = bytes.find('\0');
    return nul == std::string_view::npos ? std::string_view() : bytes.substr(nul);
}

std::string JoinLogLines(std::span<const std::string_view> lines, std::string_view bytesFromNul) {
    // Sized once: a log of megabytes would otherwise be copied over and over as
    // the string grows.
    std::size_t size = bytesFromNul.size();
    for (const std::string_view line : lines)
        size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string_view line : lines)
        AddLine(bytes, line);
    bytes += bytesFromNul;
    return bytes;
}
