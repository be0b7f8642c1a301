// SPDX-License-Identifier: GPL-3.0-or-later
// An open file descriptor owned by one object and closed with it, so that no
// path out of a function leaks one. Opening the file, and what a failed close
// would mean, are left to the caller.
#pragma once

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();
    // The descriptor, or -1 when the object holds none.
    int Get() const { return fd_; }

private:
    int Release();

    int fd_;
};

// A second descriptor of the same open file (its offset and locks shared), or
// one holding -1 with errno.
UniqueFd DuplicateFd(int fd);
