// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/log_file.h"

#include "engine/log/log_line_stream.h"
#include "engine/log/written_form_check.h"
#include "platform/sysutils/e_f_create_error.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_write_error.h"
#include "platform/sysutils/halt.h"
#include "platform/sysutils/lock_wait.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <optional>
#include <vector>

#include <windows.h>

namespace {

// Owns one handle from CreateFileW, whose failure value INVALID_HANDLE_VALUE doubles as the empty
// state, so a failed open can be wrapped before it is tested. Closing the handle also ends any
// lock still held through it.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    // Emptying the source leaves one owner, so the handle is closed once.
    FileHandle(FileHandle&& other) noexcept : handle_(other.handle_) {
        other.handle_ = INVALID_HANDLE_VALUE;
    }
    FileHandle& operator=(FileHandle&&) = delete;
    ~FileHandle() {
        if (Valid())
            ::CloseHandle(handle_);
    }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// The whole file, from its first byte: LockFileEx's largest range.
bool LockWhole(HANDLE file) {
    OVERLAPPED from{};
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &from) != 0;
}

// The range has to match LockWhole's exactly, offset 0 and both length halves MAXDWORD, or the
// system finds no such lock to release.
void UnlockWhole(HANDLE file) {
    OVERLAPPED from{};
    ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &from);
}

// An open refused by another handle's share mode gives the first code, a locked range the second.
// Both may pass with time, so OpenForAppend turns them into an empty handle instead of an
// exception.
bool HeldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Reads from the handle's current position, so the handle must be freshly opened, with its pointer
// still at the first byte.
std::string ReadAll(HANDLE file, const std::string& shown) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size))
        throw EFOpenError(shown, ErrnoFromLastError());
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Pieces of at most 1 MiB keep the count inside a DWORD: 2,500,000 bytes are asked for as
        // 1,048,576, 1,048,576 and 402,848.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD got = 0;
        if (!::ReadFile(file, bytes.data() + done, ask, &got, nullptr))
            throw EFOpenError(shown, ErrnoFromLastError());
        // The file ended before the size measured above; the resize below then drops the unfilled
        // zero bytes.
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

// The log's lines by its reading rules, each followed by CR LF.
std::string InWrittenForm(std::string_view bytes) {
    class Joiner : public LogLineStream::Sink {
    public:
        void Text(std::string_view part) override { text += part; }
        void LineEnd() override { text += "\r\n"; }
        std::string text;
    } joiner;
    LogLineStream stream;
    stream.Feed(bytes, joiner);
    stream.Finish(joiner);
    // A member of a local object isn't moved implicitly on return; without std::move the whole log
    // would be copied.
    return std::move(joiner.text);
}

// On false some of the bytes may already be in the file; AddLine decides what to do about them.
bool WriteAt(HANDLE file, long long offset, std::string_view bytes) {
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN))
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        // A write that succeeds but moves nothing counts as a failure, since the loop would
        // otherwise never end.
        if (!::WriteFile(file, bytes.data() + done, ask, &put, nullptr) || put == 0)
            return false;
        done += put;
    }
    return true;
}

// SetEndOfFile cuts at the file pointer, so the pointer has to be moved first.
bool CutAt(HANDLE file, long long length) {
    LARGE_INTEGER at{};
    at.QuadPart = length;
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

// The open for the append: read and write, other readers admitted, writers not,
// and the lock. Not valid while another copy holds the file either way.
FileHandle OpenForAppend(const LogFilePaths& paths) {
    FileHandle file(::CreateFileW(paths.file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Valid())
        return LockWhole(file.Get()) ? std::move(file) : FileHandle();
    // Saved at once, because the second open below can replace the thread's last error, and the
    // exceptions must report the first one.
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        Halt(0);
    if (HeldByAnother(error))
        return FileHandle();
    // Access denied alone doesn't tell whether the log is unreadable or just unwritable. A trial
    // open for reading decides: if it works, EFCreateError is thrown, otherwise EFOpenError.
    if (error == ERROR_ACCESS_DENIED) {
        const FileHandle reading(::CreateFileW(paths.file.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (reading.Valid())
            throw EFCreateError(paths.shown, ErrnoFromWindowsError(error));
    }
    throw EFOpenError(paths.shown, ErrnoFromWindowsError(error));
}

// Under the lock: the line at the end of a log in the written form, else the
// whole log rewritten in place in that form with the line; then flushed.
void AddLine(HANDLE file, const LogFilePaths& paths, std::string_view line) {
    const std::string old = ReadAll(file, paths.shown);
    WrittenFormCheck form;
    form.Feed(old);
    std::string added(line);
    added += "\r\n";
    const bool inForm = form.Holds();
    // With 10 old bytes in form and the line "ab", four bytes go in at offset 10. Otherwise the
    // converted log is put before the line and everything is written from offset 0.
    const long long at = inForm ? static_cast<long long>(old.size()) : 0;
    if (!inForm)
        added.insert(0, InWrittenForm(old));
    if (!WriteAt(file, at, added)) {
        // A line cut short is taken back; a rewrite cut short can't be.
        if (inForm)
            CutAt(file, static_cast<long long>(old.size()));
        throw EWriteError();
    }
    // A rewrite shorter than the old log would leave old bytes after its end, hence the cut to the
    // new length. An append already ends where the file does.
    if ((!inForm && !CutAt(file, static_cast<long long>(added.size()))) ||
        !::FlushFileBuffers(file))
        throw EWriteError();
}

} // namespace

LogFilePaths ResultLogFilePaths() {
    return {L"C:\\result", L"C:\\result\\res.txt", "C:\\result\\res.txt"};
}

void EnsureLogFile(const LogFilePaths& paths) {
    const DWORD attributes = ::GetFileAttributesW(paths.file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return;
    ::CreateDirectoryW(paths.directory.c_str(), nullptr);
    // Made only where none is, never cut: another copy may make the log and
    // append to it between the test above and this creation.
    const FileHandle file(::CreateFileW(paths.file.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Valid())
        return;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS) {
        // The name that blocked the creation may be a directory's, so the attributes are read
        // again; a file there now is as good as one made here.
        const DWORD now = ::GetFileAttributesW(paths.file.c_str());
        if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return;
    }
    throw EFCreateError(paths.shown, ErrnoFromWindowsError(error));
}

// Call EnsureLogFile first, as a missing log ends the process in OpenForAppend. Each try opens and
// locks afresh, and a failed one keeps no handle during the pause.
void AppendLogFileLine(const LogFilePaths& paths, std::string_view line,
                       std::chrono::steady_clock::time_point deadline) {
    std::optional<LockWait> wait;
    for (;;) {
        const FileHandle file = OpenForAppend(paths);
        if (file.Valid()) {
            AddLine(file.Get(), paths, line);
            // Released explicitly, as Windows may delay freeing a lock that is left to the closing
            // of its handle. If AddLine throws, FileHandle's destructor closes the file and the
            // lock goes with it.
            UnlockWhole(file.Get());
            return;
        }
        // Tested after the try, so even a deadline already past allows one attempt.
        if (std::chrono::steady_clock::now() >= deadline)
            throw EFOpenError(paths.shown, ERROR_SHARING_VIOLATION);
        if (!wait)
            wait.emplace();
        wait->Pause();
    }
}
