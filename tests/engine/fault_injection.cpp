#include "tests/engine/fault_injection.h"

#include <cerrno>
#include <optional>

#include <dlfcn.h>

namespace {

std::optional<Fault> armed;
int armedError = 0;

bool Fails(Fault fault) {
    if (armed != fault)
        return false;
    errno = armedError;
    return true;
}

template <typename Function> Function* Real(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

ScopedFault::ScopedFault(Fault fault, int errorCode) {
    armed = fault;
    armedError = errorCode;
}

ScopedFault::~ScopedFault() {
    armed.reset();
}

extern "C" int mkostemp(char* pathTemplate, int flags) {
    static auto* const real = Real<int(char*, int)>("mkostemp");
    return Fails(Fault::TempFileCreate) ? -1 : real(pathTemplate, flags);
}

extern "C" int fsync(int fd) {
    static auto* const real = Real<int(int)>("fsync");
    return Fails(Fault::Fsync) ? -1 : real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static auto* const real = Real<int(const char*, const char*)>("rename");
    return Fails(Fault::Rename) ? -1 : real(from, to);
}
