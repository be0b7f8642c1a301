// An exclusive advisory lock (flock) on a directory, held for the life of the
// object, so that cooperating processes can take turns at the files inside it.
// The lock sits on the directory itself: renaming a file over another one inside
// it leaves the lock where it is, and no lock file has to be made or kept. Which
// directory to lock and what to do while holding it is left to the caller.
#pragma once

#include <chrono>
#include <string>

class DirectoryLock {
public:
    // Waits up to `wait` for the lock. Throws EOSError: ENOENT or ENOTDIR when the
    // directory is missing, EWOULDBLOCK when another holder kept it the whole time.
    DirectoryLock(const std::string& directory, std::chrono::milliseconds wait);
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    // Closing the descriptor releases the lock; so does the end of the process.
    ~DirectoryLock();

private:
    int fd_;
};
