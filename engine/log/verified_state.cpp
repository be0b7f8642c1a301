// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/verified_state.h"

#include "engine/log/locked_log.h"
#include "engine/log/log_place.h"
#include "platform/sysutils/directory.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/file_rights.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/this_machine.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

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
    return std::string(VerifiedStatePrefix) + AccountNumber();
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

std::string Numbers(const FileFacts& info, const CheckedLog& checked) {
    const unsigned long long values[] = {info.index,
                                         static_cast<unsigned long long>(info.size),
                                         static_cast<unsigned long long>(info.modified.seconds),
                                         static_cast<unsigned long long>(info.modified.nanoseconds),
                                         static_cast<unsigned long long>(info.changed.seconds),
                                         static_cast<unsigned long long>(info.changed.nanoseconds),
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
bool Trusted(int fd, const FileFacts& log, off_t& size) {
    FileFacts info;
    if (!ReadFileFacts(fd, info))
        return false;
    size = info.size;
    return info.regular && info.links == 1 && OwnedByAccountAlone(fd) &&
           info.volume == log.volume && info.size <= static_cast<off_t>(MostStateSize);
}

// The log's status as the file's server has it: a share's client may answer
// fstat from attributes it cached before another machine's append (an SMB
// client for up to a second, even under a lock), which would never fit.
bool FreshStatus(int fd, FileFacts& info) {
    return ReadFreshFileFacts(fd, info);
}

bool SameTime(const FileTime& a, unsigned long long s, unsigned long long ns) {
    return static_cast<unsigned long long>(a.seconds) == s &&
           static_cast<unsigned long long>(a.nanoseconds) == ns;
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
    const ssize_t got = ReadOnceAt(fd, bytes, before + 1, from);
    if (got < 0 || std::string_view(bytes, std::min(before, static_cast<std::size_t>(got))) !=
                       std::string_view("\r\n", before))
        return false;
    if (checked.textEnd == checked.size)
        return static_cast<std::size_t>(got) == before;
    return static_cast<std::size_t>(got) == before + 1 && bytes[before] == '\0' &&
           ReadOnceAt(fd, bytes, 1, checked.size) == 0;
}

} // namespace

std::optional<CheckedLog> VerifiedLogState::Recall() {
    FileFacts now;
    if (!log_.Locked() || !FreshStatus(log_.File(), now))
        return std::nullopt;
    // Its reads leave its access time alone; a file system that refuses that
    // for the owner gets the plain open.
    const std::string name = StateName();
    constexpr int Flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    UniqueFd fd(OpenAt(log_.Directory(), name, Flags | O_NOATIME));
    if (fd.Get() < 0 && errno == EPERM)
        fd = UniqueFd(OpenAt(log_.Directory(), name, Flags));
    off_t size = 0;
    if (fd.Get() < 0 || !Trusted(fd.Get(), now, size))
        return std::nullopt;
    // Kept for Remember, which writes the same file.
    file_ = std::move(fd);
    size_ = size;
    // One read of its known size (a share is asked for no more than its
    // bytes): a state read short doesn't parse, and costs a full check.
    char text[MostStateSize];
    const ssize_t got = ReadAt(file_.Get(), text, static_cast<std::size_t>(size), 0);
    if (got <= 0)
        return std::nullopt;
    const std::optional<Fields> state =
        Parse(std::string_view(text, static_cast<std::size_t>(got)));
    if (!state)
        return std::nullopt;
    const auto& v = state->value;
    if (v[Inode] != now.index || v[Size] != static_cast<unsigned long long>(now.size) ||
        !SameTime(now.modified, v[MtimeS], v[MtimeNs]) ||
        !SameTime(now.changed, v[CtimeS], v[CtimeNs]) || v[TextEnd] > v[Size] ||
        v[Lines] > v[TextEnd] / 2)
        return std::nullopt;
    const CheckedLog checked{now.size, static_cast<off_t>(v[TextEnd]),
                             static_cast<long long>(v[Lines])};
    if (!EndsAsChecked(log_.File(), checked))
        return std::nullopt;
    return checked;
}

void VerifiedLogState::Remember(const CheckedLog& checked) {
    if (!log_.Locked())
        return;
    if (!StampWriteTime(log_.File(), log_.FileSystem()))
        return;
    FileFacts now;
    if (!FreshStatus(log_.File(), now) || now.size != checked.size)
        return;
    const std::string numbers = Numbers(now, checked);
    std::string text = std::string(Heading) + numbers;
    AddPadded(text, Fnv1a(numbers));
    text += '\n';
    if (file_.Get() < 0 && !OpenForWriting(now))
        return;
    // A longer state before would leave bytes after this one: torn, not trusted.
    if (WriteAllAt(file_.Get(), text, 0) == 0 && size_ > static_cast<off_t>(text.size())) {
        [[maybe_unused]] const int cut =
            SetFileLength(file_.Get(), static_cast<off_t>(text.size()));
    }
}

bool VerifiedLogState::OpenForWriting(const FileFacts& log) {
    const std::string name = StateName();
    constexpr int Flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    file_ = UniqueFd(OpenAt(log_.Directory(), name, Flags, 0600));
    // Something else under the name: taken away where the directory allows,
    // else there is no state for this account.
    if (file_.Get() < 0 || !Trusted(file_.Get(), log, size_)) {
        file_ = UniqueFd();
        if (RemoveAt(log_.Directory(), name) != 0)
            return false;
        file_ = UniqueFd(OpenAt(log_.Directory(), name, Flags | O_EXCL, 0600));
        if (file_.Get() < 0 || !Trusted(file_.Get(), log, size_)) {
            file_ = UniqueFd();
            return false;
        }
    }
    return true;
}
