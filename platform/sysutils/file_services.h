// SPDX-License-Identifier: GPL-3.0-or-later
// Plain POSIX file and process services: the system's error texts, the tests for
// and creation of files and directories, whole-file reading, the immediate halt
// and where "drive C:" lives on this system. No Qt, so the engine can use them.
// Locking a file lives in record_lock.h; what a failure means to the program is
// left to the caller.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

// An open file descriptor, closed with the object.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();
    int Get() const { return fd_; }
    int Release();

private:
    int fd_;
};

// Reads up to `size` bytes at `offset`, going on after short reads and signals
// until `size` bytes or the end of the file. Returns the count, or -1 with errno.
ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset);

// Writes all of `bytes` at `offset`, going on after short writes and signals.
// Returns 0, or the errno value of the write that failed (ENOSPC for a write that
// took nothing).
int WriteAllAt(int fd, std::string_view bytes, off_t offset);

// The system's text for an errno value, without trailing blanks, line breaks or
// full stops, so that callers can put it into a sentence of their own.
std::string SysErrorMessage(int errorCode);

// True when the path names something that exists and is not a directory.
bool FileExists(const std::string& path);

// Creates one directory level. Every failure is ignored, whatever its cause.
void CreateDir(const std::string& path);

// Creates the file, or cuts an existing one to zero length, and closes it at once.
// Throws EFCreateError naming the path.
void CreateEmptyFile(const std::string& path);

// All bytes of a regular file, read under a shared lock: other readers are
// admitted, a writer that holds the file locked makes the read fail. Throws
// EOSError with the errno value, so that the caller can tell a missing file
// (ENOENT, ENOTDIR) from one it cannot read. Anything but a regular file is
// refused (EISDIR or EINVAL) rather than read, so a pipe or a device can never
// make the read hang or run on without end.
std::string ReadFileBytes(const std::string& path);

// The path made absolute against the current directory, with "." and ".." taken
// out: the form in which a path is shown to the user.
std::string ExpandFileName(const std::string& path);

// Ends the process at once with the exit code (0 unless the start-up failed):
// stdio is flushed and the at_quick_exit handlers run (the end of a desktop
// session has one, to end the process as its cause asks), but no atexit
// handler, static destructor or toolkit teardown runs.
[[noreturn]] void Halt(int exitCode = 0);

// The directory that stands for the root of drive C: $FIZTEST_DRIVE_C when set
// and not empty, else the user's home directory.
std::string DriveC();
