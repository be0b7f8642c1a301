#include "platform/sysutils/directory_lock.h"

#include "platform/sysutils/exceptions.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Short enough that a waiting copy follows a holder promptly, long enough not to
// spin: a holder keeps the lock for one read and rewrite of the log.
constexpr std::chrono::milliseconds PollInterval{2};

} // namespace

DirectoryLock::DirectoryLock(const std::string& directory, std::chrono::milliseconds wait)
    : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0)
        throw EOSError(errno);

    // Polling rather than a blocking flock bounds the wait without signals or
    // timers, which the program's one thread is not set up for.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            throw EOSError(error);
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

DirectoryLock::~DirectoryLock() {
    ::close(fd_);
}
