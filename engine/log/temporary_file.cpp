// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/temporary_file.h"

#include "engine/log/log_place.h"
#include "platform/sysutils/directory.h"
#include "platform/sysutils/file_open.h"

#include <cerrno>
#include <random>

namespace {

// ".res.txt.tmp." and six random letters: a hidden name that tells a sweep what
// it may remove.
const std::string Prefix = std::string(".").append(LogFileName).append(".tmp.");
constexpr std::size_t RandomLength = 6;

} // namespace

TemporaryFile::TemporaryFile(int dir) : dir_(dir) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // Both bounds are inclusive and sizeof counts the closing NUL: 63 - 2 = 61, the index of '9'.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    for (int tries = 0; tries != 100; ++tries) {
        name_ = Prefix;
        for (std::size_t i = 0; i != RandomLength; ++i)
            name_ += Letters[pick(device)];
        // O_EXCL fails with EEXIST when the name is taken, even by a link, so an existing file is
        // never opened.
        fd_ = UniqueFd(OpenAt(dir, name_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        error_ = fd_.Get() >= 0 ? 0 : errno;
        // Only a taken name is worth a new draw; after 100 of them Error() stays EEXIST.
        if (error_ != EEXIST)
            return;
    }
}

TemporaryFile::~TemporaryFile() {
    // Without a descriptor the name may be another process's file, so it must stay.
    if (fd_.Get() >= 0 && !kept_)
        RemoveAt(dir_, name_);
}

std::string_view TemporaryFile::Unique() const {
    return std::string_view(name_).substr(Prefix.size());
}

bool TemporaryFile::IsTemporaryName(std::string_view name) {
    // Only the length of the random part counts, not its letters.
    return name.size() == Prefix.size() + RandomLength && name.starts_with(Prefix);
}
