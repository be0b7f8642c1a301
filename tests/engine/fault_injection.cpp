// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/fault_injection.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include <dlfcn.h>

namespace {

std::optional<Fault> armed;
int armedError = 0;

// An empty `armed` equals no Fault, so nothing fails outside a ScopedFault's life. errno is set
// here because the callers below only return -1, as the real calls do.
bool Fails(Fault fault) {
    if (armed != fault)
        return false;
    errno = armedError;
    return true;
}

// RTLD_NEXT skips this executable's own definition, which a plain call by name would reach again
// without end. Callers keep the pointer in a static, so each name is looked up once.
template <typename Function> Function* Real(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

ScopedFault::ScopedFault(Fault fault, int errorCode) {
    armed = fault;
    armedError = errorCode;
}

ScopedFault::~ScopedFault() {
    // One slot serves all objects, so faults don't nest: this disarms whatever was armed last.
    armed.reset();
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
    static auto* const real = Real<int(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if ((flags & O_CREAT) != 0 && std::strstr(path, ".tmp.") != nullptr &&
        Fails(Fault::TempFileCreate))
        return -1;
    // Tested without Fails, so errorCode plays no part: the file is made through the real call,
    // and the exclusive creation below then finds it there and fails with EEXIST by itself.
    if ((flags & O_EXCL) != 0 && std::strcmp(path, "res.txt") == 0 &&
        armed == Fault::LogMadeMeanwhile) {
        const int other = real(dir, path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        (void)!::write(other, "made meanwhile\r\n", 16);
        ::close(other);
    }
    return real(dir, path, flags, mode);
}

extern "C" int fsync(int fd) {
    static auto* const real = Real<int(int)>("fsync");
    return Fails(Fault::Fsync) ? -1 : real(fd);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    static auto* const real = Real<int(int, const char*, int, const char*)>("renameat");
    return Fails(Fault::Rename) ? -1 : real(fromDir, from, toDir, to);
}

extern "C" int fcntl(int fd, int command, ...) {
    static auto* const real = Real<int(int, int, ...)>("fcntl");
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const bool lock = command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK ||
                      command == F_OFD_SETLKW;
    // Covers process-owned and open-file-description locks alike, waiting or not, so trying the
    // other kind fails too.
    if (lock && Fails(Fault::RecordLock))
        return -1;
    return real(fd, command, argument);
}
