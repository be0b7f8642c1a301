// SPDX-License-Identifier: GPL-3.0-or-later
#include "fault_injection.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <optional>

#include <csignal>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Taken from the last enumerator, so LogMadeMeanwhile must stay last: a kind added after it would
// index past the end of calls.
constexpr std::size_t kKinds = static_cast<std::size_t>(Fault::LogMadeMeanwhile) + 1;

// Holds a value only while a ScopedFault lives; armedError and armedPlan have a meaning only then.
std::optional<Fault> armed;
int armedError = 0;
FaultPlan armedPlan;
std::array<long, kKinds> calls{};
// Neither arming nor disarming resets this, because a monotonic clock that went back would break
// the waits measured with it.
time_t clockSkip = 0;
long killAt = 0; // 0: no kill armed
long killCalls = 0;

// Counts the call while a kill is armed, and dies at the chosen one.
void Step() {
    // The count moves only while a kill is armed. With killAt 3, two calls go through and the
    // third dies here, before its wrapper reaches the real function.
    if (killAt != 0 && ++killCalls == killAt)
        ::raise(SIGKILL);
}

long& CallsOf(Fault fault) {
    return calls[static_cast<std::size_t>(fault)];
}

// Counts the call while a fault is armed and says whether it fails; a failing
// call has errno set.
bool Fails(Fault fault) {
    // Comes before the check for an armed fault, so that a ScopedKill counts calls with no fault
    // armed.
    Step();
    if (!armed)
        return false;
    const long n = ++CallsOf(fault);
    // With nth 3, a lasting plan fails calls 3, 4, 5 and on, and one that isn't lasting fails call
    // 3 alone. An nth of LONG_MAX is in practice never reached, which turns the fault into a mere
    // counter.
    if (fault != *armed || n < armedPlan.nth || (!armedPlan.lasting && n > armedPlan.nth))
        return false;
    clockSkip += armedPlan.clockStep.count();
    errno = armedError;
    return true;
}

// Whether a write to the descriptor fails; else it may be cut short.
bool WriteFails(int fd, size_t* count) {
    // Returns before anything is counted, so the test's own output neither shifts the n-th call
    // nor gets cut.
    if ((!armed && killAt == 0) || fd <= STDERR_FILENO)
        return false;
    if (Fails(Fault::Write))
        return true;
    // A caller that writes the rest in a loop needs three calls for 10000 bytes, of 4096, 4096 and
    // 1808, and each is counted.
    if (*count > 4096)
        *count = 4096;
    return false;
}

// RTLD_NEXT looks past this definition to the next one in the search order; a plain lookup could
// find the wrapper again and recurse without end. Each wrapper keeps the result in a static, so
// the lookup is done once.
template <typename Function> Function* Real(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

ScopedFault::ScopedFault(Fault fault, int errorCode, FaultPlan plan) {
    // Starting every count at zero makes the plan's nth count from this arming.
    calls.fill(0);
    armedError = errorCode;
    armedPlan = plan;
    armed = fault;
}

ScopedFault::~ScopedFault() {
    armed.reset();
}

long ScopedFault::Calls() const {
    return armed ? CallsOf(*armed) : 0;
}

ScopedKill::ScopedKill(long nth) {
    killCalls = 0;
    killAt = nth;
}

ScopedKill::~ScopedKill() {
    killAt = 0;
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    static auto* const real = Real<ssize_t(int, const void*, size_t)>("write");
    // WriteFails may lower count through the pointer, and the condition is evaluated first, so the
    // real call gets the shortened length.
    return WriteFails(fd, &count) ? -1 : real(fd, buffer, count);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    static auto* const real = Real<ssize_t(int, const void*, size_t, off_t)>("pwrite");
    return WriteFails(fd, &count) ? -1 : real(fd, buffer, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
    // Goes through the wrapper above rather than to the C library, so the call is counted once and
    // obeys the same fault.
    return pwrite(fd, buffer, count, offset);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    static auto* const real = Real<ssize_t(int, void*, size_t, off_t)>("pread");
    // The descriptor is tested first, so reads on the standard ones are not counted.
    return fd > STDERR_FILENO && Fails(Fault::Read) ? -1 : real(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    return pread(fd, buffer, count, offset);
}

extern "C" int fsync(int fd) {
    static auto* const real = Real<int(int)>("fsync");
    struct stat info {};
    // A descriptor that fstat cannot describe counts as a file.
    const bool directory = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    return Fails(directory ? Fault::DirSync : Fault::Fsync) ? -1 : real(fd);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    static auto* const real = Real<int(int, const char*, int, const char*)>("renameat");
    return Fails(Fault::Rename) ? -1 : real(fromDir, from, toDir, to);
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
    static auto* const real = Real<int(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    // The mode is read only when O_CREAT says it was passed, since reading an absent variadic
    // argument is undefined.
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    Step();
    if ((flags & O_CREAT) != 0 && std::strstr(path, ".tmp.") != nullptr &&
        Fails(Fault::TempFileCreate))
        return -1;
    // The access mode is masked out because O_RDWR usually comes joined with other flags.
    if (armed == Fault::LogWriterOpen && (flags & O_ACCMODE) == O_RDWR &&
        std::strcmp(path, "res.txt") == 0 && Fails(Fault::LogWriterOpen))
        return -1;
    if ((flags & O_EXCL) != 0 && std::strcmp(path, "res.txt") == 0 &&
        armed == Fault::LogMadeMeanwhile) {
        // Uses the real openat, so the file is made without entering this wrapper again. The
        // caller's exclusive creation below then finds res.txt there and fails with EEXIST.
        const int other = real(dir, path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        (void)!::write(other, "made meanwhile\r\n", 16);
        ::close(other);
    }
    return real(dir, path, flags, mode);
}

// An openat without a mode, as _FORTIFY_SOURCE compiles it.
extern "C" int __openat_2(int dir, const char* path, int flags) {
    // The 0 only fills the place of the mode, which goes unread without O_CREAT.
    return openat(dir, path, flags, 0);
}

extern "C" int fcntl(int fd, int command, ...) {
    static auto* const real = Real<int(int, int, ...)>("fcntl");
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    // Queries such as F_GETLK are left out, but an unlock is also made with a set command and so
    // counts as a try.
    const bool lock = command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK ||
                      command == F_OFD_SETLKW;
    if (lock && Fails(Fault::RecordLock))
        return -1;
    return real(fd, command, argument);
}

extern "C" int clock_gettime(clockid_t clock, struct timespec* now) noexcept {
    static auto* const real = Real<int(clockid_t, struct timespec*)>("clock_gettime");
    const int result = real(clock, now);
    // Only the monotonic clock is moved: with a clockStep of 20 s, three failures put it 60 s
    // ahead, while wall-clock times stay true.
    if (result == 0 && clock == CLOCK_MONOTONIC)
        now->tv_sec += clockSkip;
    return result;
}

// Counted for ScopedKill only.
extern "C" int ftruncate(int fd, off_t length) noexcept {
    static auto* const real = Real<int(int, off_t)>("ftruncate");
    Step();
    return real(fd, length);
}

extern "C" int ftruncate64(int fd, off_t length) noexcept {
    return ftruncate(fd, length);
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
    static auto* const real = Real<int(int, int, off_t, off_t)>("fallocate");
    Step();
    return real(fd, mode, offset, length);
}

extern "C" int fallocate64(int fd, int mode, off_t offset, off_t length) {
    return fallocate(fd, mode, offset, length);
}

extern "C" int unlinkat(int dir, const char* path, int flags) noexcept {
    static auto* const real = Real<int(int, const char*, int)>("unlinkat");
    // A kill here leaves the name in its directory, as a crash just before the removal would.
    Step();
    return real(dir, path, flags);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept {
    static auto* const real = Real<int(int, uid_t, gid_t)>("fchown");
    Step();
    return real(fd, owner, group);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    static auto* const real = Real<int(int, mode_t)>("fchmod");
    // A kill here leaves the file with the mode it had before the call.
    Step();
    return real(fd, mode);
}
