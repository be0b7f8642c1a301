// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/this_machine.h"

#include <cerrno>
#include <climits>
#include <vector>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

std::string HostName() {
    // gethostname is told of one byte less, so the last stays zero and ends even a truncated name.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string LoginName() {
    const uid_t uid = ::getuid();
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing entry also returns 0, with found left null. The name lies in buffer, so it is
    // copied out before that goes.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr)
        return found->pw_name;
    return std::to_string(uid);
}

std::string AccountNumber() {
    return std::to_string(::geteuid());
}

long ProcessNumber() {
    return static_cast<long>(::getpid());
}

bool ProcessGone(long pid) {
    // Failure with EPERM means the process exists under another account, so only ESRCH counts as
    // gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}
