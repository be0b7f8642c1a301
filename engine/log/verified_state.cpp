// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/verified_state.h"

#include "engine/log/locked_log.h"
#include "engine/log/log_place.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The state is one line of text after a heading, so that an administrator who
// finds the file can tell what it is:
//
//     fiztest: the result log as last checked
//     <inode> <size> <mtime s> <mtime ns> <ctime s> <ctime ns> <text end> <lines> <sum>
//
// each number written in 20 digits, with leading zeros, so that every state has
// the same length: a write over the last one needs no cut.
//
// The sum (FNV-1a of the numbers' text) only tells a torn write: a student who
// may write the state may write the log as well, and the state is trusted only
// as far as its owner is (below).
//
// Whose state is trusted: only this account's own, a regular file with one link
// that not everyone may write (it is made 0600; an SMB mount may show every file
// as the mount's account's, with the mount's mode). Another student can remove
// it or plant a file under its name (in a directory without the sticky bit), but
// not make one that passes; this account itself could, and could as well change
// the log directly. So a forged state costs another account's append one full
// check.
//
// An SMB server sets a file's write time when the writer closes it (or some
// time after the write), not at the write: the times fstat shows right after
// the append would not be the ones the next machine sees. There the append sets
// the write time itself, which the server then keeps at the close, before it
// takes the times for the state.
//
// What a matching state can't see: a change of the same size made within one
// tick of the file system's clock after the append (the times would not move).
// A program that writes the log without its lock and at that moment races the
// append anyway.

namespace {

constexpr std::string_view Heading = "fiztest: the result log as last checked\n";
// Ample for the heading and nine 20-digit numbers.
constexpr std::size_t MostStateSize = 512;

struct Fields {
    unsigned long long value[9];
};
enum Field { Inode, Size, MtimeS, MtimeNs, CtimeS, CtimeNs, TextEnd, Lines, Sum };

std::string StateName() {
    return std::string(VerifiedStatePrefix) + std::to_string(::geteuid());
}

unsigned long long Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return hash;
}

// A number at a fixed width, with leading zeros, so that every state has the
// same length and a new one never has to cut an old one short.
void AddPadded(std::string& text, unsigned long long value) {
    char digits[20];
    char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(sizeof digits - static_cast<std::size_t>(end - digits), '0');
    text.append(digits, static_cast<std::size_t>(end - digits));
}

std::string Numbers(const struct stat& info, const CheckedLog& checked) {
    const unsigned long long values[] = {static_cast<unsigned long long>(info.st_ino),
                                         static_cast<unsigned long long>(info.st_size),
                                         static_cast<unsigned long long>(info.st_mtim.tv_sec),
                                         static_cast<unsigned long long>(info.st_mtim.tv_nsec),
                                         static_cast<unsigned long long>(info.st_ctim.tv_sec),
                                         static_cast<unsigned long long>(info.st_ctim.tv_nsec),
                                         static_cast<unsigned long long>(checked.textEnd),
                                         static_cast<unsigned long long>(checked.lines)};
    std::string text;
    text.reserve(std::size(values) * 21);
    for (const unsigned long long v : values) {
        AddPadded(text, v);
        text += ' ';
    }
    return text;
}

std::optional<Fields> Parse(std::string_view text) {
    if (!text.starts_with(Heading) || !text.ends_with('\n'))
        return std::nullopt;
    text.remove_prefix(Heading.size());
    text.remove_suffix(1);
    const std::size_t sumAt = text.rfind(' ');
    if (sumAt == std::string_view::npos)
        return std::nullopt;
    Fields fields;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i != 9; ++i) {
        const auto [next, error] = std::from_chars(at, end, fields.value[i]);
        if (error != std::errc() || (i != 8 && (next == end || *next != ' ')) ||
            (i == 8 && next != end))
            return std::nullopt;
        at = next + 1;
    }
    if (Fnv1a(text.substr(0, sumAt + 1)) != fields.value[Sum])
        return std::nullopt;
    return fields;
}

// Only this account's own file, beside the log on its file system; `size` is
// its size.
bool Trusted(int fd, const struct stat& log, off_t& size) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    size = info.st_size;
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid() &&
           (info.st_mode & S_IWOTH) == 0 && info.st_dev == log.st_dev &&
           info.st_size <= static_cast<off_t>(MostStateSize);
}

bool OnSmbShare(int fd) {
    constexpr long CifsMagic = 0xFF534D42; // CIFS_SUPER_MAGIC
    constexpr long Smb2Magic = 0xFE534D42; // SMB2_SUPER_MAGIC
    struct statfs where;
    return ::fstatfs(fd, &where) == 0 && (where.f_type == CifsMagic || where.f_type == Smb2Magic);
}

// The log's status as the file's server has it: a share's client may answer
// fstat from attributes it cached before another machine's append (an SMB
// client for up to a second, even under a lock), which would never fit.
bool FreshStatus(int fd, struct stat& info) {
    struct statx fresh;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &fresh) != 0)
        return ::fstat(fd, &info) == 0;
    info = {};
    info.st_dev = ::makedev(fresh.stx_dev_major, fresh.stx_dev_minor);
    info.st_ino = fresh.stx_ino;
    info.st_size = static_cast<off_t>(fresh.stx_size);
    info.st_mtim = {fresh.stx_mtime.tv_sec, fresh.stx_mtime.tv_nsec};
    info.st_ctim = {fresh.stx_ctime.tv_sec, fresh.stx_ctime.tv_nsec};
    return true;
}

bool SameTime(const timespec& a, unsigned long long s, unsigned long long ns) {
    return static_cast<unsigned long long>(a.tv_sec) == s &&
           static_cast<unsigned long long>(a.tv_nsec) == ns;
}

// Whether the file's bytes where the text ends are as a checked log leaves them:
// a line break before (or nothing, for an empty text), then the file's end or a
// NUL, and the file's end at `size`. Reads at most four bytes.
bool EndsAsChecked(int fd, const CheckedLog& checked) {
    if (checked.textEnd == 1)
        return false;
    const off_t from = checked.textEnd == 0 ? 0 : checked.textEnd - 2;
    char bytes[4];
    const auto before = static_cast<std::size_t>(checked.textEnd - from);
    // A read of one byte more than is there: short by one at the file's end. A
    // read cut short for another reason costs no more than a full check.
    const ssize_t got = ::pread(fd, bytes, before + 1, from);
    if (got < 0 || std::string_view(bytes, std::min(before, static_cast<std::size_t>(got))) !=
                       std::string_view("\r\n", before))
        return false;
    if (checked.textEnd == checked.size)
        return static_cast<std::size_t>(got) == before;
    return static_cast<std::size_t>(got) == before + 1 && bytes[before] == '\0' &&
           ::pread(fd, bytes, 1, checked.size) == 0;
}

} // namespace

std::optional<CheckedLog> VerifiedLogState::Recall() {
    struct stat now;
    if (!log_.Locked() || !FreshStatus(log_.File(), now))
        return std::nullopt;
    // Its reads leave its access time alone; a file system that refuses that
    // for the owner gets the plain open.
    const std::string name = StateName();
    constexpr int Flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    UniqueFd fd(::openat(log_.Directory(), name.c_str(), Flags | O_NOATIME));
    if (fd.Get() < 0 && errno == EPERM)
        fd = UniqueFd(::openat(log_.Directory(), name.c_str(), Flags));
    off_t size = 0;
    if (fd.Get() < 0 || !Trusted(fd.Get(), now, size))
        return std::nullopt;
    // Kept for Remember, which writes the same file.
    file_ = std::move(fd);
    size_ = size;
    // One read: a state read short doesn't parse, and costs a full check.
    char text[MostStateSize];
    const ssize_t got = ::pread(file_.Get(), text, sizeof text, 0);
    if (got <= 0)
        return std::nullopt;
    const std::optional<Fields> state =
        Parse(std::string_view(text, static_cast<std::size_t>(got)));
    if (!state)
        return std::nullopt;
    const auto& v = state->value;
    if (v[Inode] != static_cast<unsigned long long>(now.st_ino) ||
        v[Size] != static_cast<unsigned long long>(now.st_size) ||
        !SameTime(now.st_mtim, v[MtimeS], v[MtimeNs]) ||
        !SameTime(now.st_ctim, v[CtimeS], v[CtimeNs]) || v[TextEnd] > v[Size] ||
        v[Lines] > v[TextEnd] / 2)
        return std::nullopt;
    const CheckedLog checked{now.st_size, static_cast<off_t>(v[TextEnd]),
                             static_cast<long long>(v[Lines])};
    if (!EndsAsChecked(log_.File(), checked))
        return std::nullopt;
    return checked;
}

void VerifiedLogState::Remember(const CheckedLog& checked) {
    if (!log_.Locked())
        return;
    if (OnSmbShare(log_.File())) {
        const timespec times[] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        if (::futimens(log_.File(), times) != 0)
            return;
    }
    struct stat now;
    if (!FreshStatus(log_.File(), now) || now.st_size != checked.size)
        return;
    const std::string numbers = Numbers(now, checked);
    std::string text = std::string(Heading) + numbers;
    AddPadded(text, Fnv1a(numbers));
    text += '\n';
    if (file_.Get() < 0 && !OpenForWriting(now))
        return;
    // A longer state before would leave bytes after this one: torn, not trusted.
    if (WriteAllAt(file_.Get(), text, 0) == 0 && size_ > static_cast<off_t>(text.size())) {
        [[maybe_unused]] const int cut = ::ftruncate(file_.Get(), static_cast<off_t>(text.size()));
    }
}

bool VerifiedLogState::OpenForWriting(const struct stat& log) {
    const std::string name = StateName();
    constexpr int Flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    file_ = UniqueFd(::openat(log_.Directory(), name.c_str(), Flags, 0600));
    // Something else under the name: taken away where the directory allows,
    // else there is no state for this account.
    if (file_.Get() < 0 || !Trusted(file_.Get(), log, size_)) {
        file_ = UniqueFd();
        if (::unlinkat(log_.Directory(), name.c_str(), 0) != 0)
            return false;
        file_ = UniqueFd(::openat(log_.Directory(), name.c_str(), Flags | O_EXCL, 0600));
        if (file_.Get() < 0 || !Trusted(file_.Get(), log, size_)) {
            file_ = UniqueFd();
            return false;
        }
    }
    return true;
}
