// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/directory.h"

#include "platform/sysutils/unique_fd.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// Works on names relative to an already open directory descriptor, so the directory's own path is
// not looked up again. Listing and flushing first reopen "." through it, while removing and
// renaming pass straight to the *at calls and leave errno to the caller.
int ListNames(int dirFd, const std::function<void(const std::string& name)>& onName) {
    const int listingFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0)
        return errno;
    // On success the stream owns the descriptor and closedir closes it; on failure it must be
    // closed here, with errno saved first.
    DIR* listing = ::fdopendir(listingFd);
    if (listing == nullptr) {
        const int error = errno;
        ::close(listingFd);
        return error;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            onName(entry->d_name);
    }
    ::closedir(listing);
    return 0;
}

int RemoveAt(int dirFd, const std::string& name) {
    return ::unlinkat(dirFd, name.c_str(), 0);
}

int RemoveDirectoryAt(int dirFd, const std::string& name) {
    return ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

int RenameAt(int dirFd, const std::string& from, const std::string& to) {
    return ::renameat(dirFd, from.c_str(), dirFd, to.c_str());
}

void FlushNames(int dirFd) {
    // fsync refuses an O_PATH descriptor, hence a readable one.
    const UniqueFd listing(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.Get() >= 0)
        (void)::fsync(listing.Get());
}
