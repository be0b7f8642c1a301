// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_form.h"

#include <cerrno>

#include <fcntl.h>

namespace {

constexpr std::string_view CopySuffix = ".copy";

std::string CopyPrefix(std::string_view logName) {
    std::string prefix = ".";
    prefix += logName;
    prefix += '.';
    return prefix;
}

} // namespace

std::string RewriteCopyName(std::string_view logName, unsigned long long fileNumber) {
    return CopyPrefix(logName) + std::to_string(fileNumber) + std::string(CopySuffix);
}

bool IsRewriteCopyName(std::string_view logName, std::string_view name) {
    const std::string prefix = CopyPrefix(logName);
    if (!name.starts_with(prefix) || !name.ends_with(CopySuffix))
        return false;
    const std::string_view number =
        name.substr(prefix.size(), name.size() - prefix.size() - CopySuffix.size());
    return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

UniqueFd OpenCompleteCopy(int directory, const std::string& copyPath, const struct stat& log,
                          bool* stale) {
    if (stale != nullptr)
        *stale = false;
    UniqueFd copy(
        ::openat(directory, copyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    const bool complete = copy.Get() >= 0 && ::fstat(copy.Get(), &info) == 0 &&
                          S_ISREG(info.st_mode) && info.st_size != 0 && info.st_size >= log.st_size;
    if (complete)
        return copy;
    // A link or a socket of that name is no copy either; one that can't be read
    // for want of rights may well be, and stays for whoever may read it.
    if (stale != nullptr)
        *stale = copy.Get() >= 0 || errno == ELOOP || errno == ENXIO;
    return UniqueFd();
}
