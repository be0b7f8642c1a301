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

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

// The state is one line of text after a heading, so that an administrator who
// finds the file can tell what it is:
//
//     fiztest: the result log as last checked
//     <inode> <size> <mtime s> <mtime ns> <ctime s> <ctime ns> <text end> <lines> <sum>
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
    for (const unsigned long long v : values) {
        text += std::to_string(v);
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

// Only this account's own file, beside the log on its file system.
bool Trusted(int fd, const FileFacts& log) {
    FileFacts info;
    return ReadFileFacts(fd, info) && info.regular && info.links == 1 && OwnedByAccountAlone(fd) &&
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
    const ssize_t got = ReadAt(fd, bytes, before + 1, from);
    if (got < 0 || std::string_view(bytes, before) != std::string_view("\r\n", before))
        return false;
    if (checked.textEnd == checked.size)
        return static_cast<std::size_t>(got) == before;
    return static_cast<std::size_t>(got) == before + 1 && bytes[before] == '\0' &&
           ReadAt(fd, bytes, 1, checked.size) == 0;
}

} // namespace

std::optional<CheckedLog> RecallVerifiedLog(const LockedLog& log) {
    FileFacts now;
    if (!log.Locked() || !FreshStatus(log.File(), now))
        return std::nullopt;
    const UniqueFd fd(
        OpenAt(log.Directory(), StateName(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0 || !Trusted(fd.Get(), now))
        return std::nullopt;
    char text[MostStateSize];
    const ssize_t got = ReadAt(fd.Get(), text, sizeof text, 0);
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
    if (!EndsAsChecked(log.File(), checked))
        return std::nullopt;
    return checked;
}

void RememberVerifiedLog(const LockedLog& log, const CheckedLog& checked) {
    if (!log.Locked())
        return;
    if (!StampWriteTime(log.File()))
        return;
    FileFacts now;
    if (!FreshStatus(log.File(), now) || now.size != checked.size)
        return;
    const std::string numbers = Numbers(now, checked);
    const std::string text = std::string(Heading) + numbers + std::to_string(Fnv1a(numbers)) + "\n";
    const std::string name = StateName();
    constexpr int Flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    UniqueFd fd(OpenAt(log.Directory(), name, Flags, 0600));
    // Something else under the name: taken away where the directory allows,
    // else there is no state for this account.
    if (fd.Get() < 0 || !Trusted(fd.Get(), now)) {
        fd = UniqueFd();
        if (RemoveAt(log.Directory(), name) != 0)
            return;
        fd = UniqueFd(OpenAt(log.Directory(), name, Flags | O_EXCL, 0600));
        if (fd.Get() < 0 || !Trusted(fd.Get(), now))
            return;
    }
    if (WriteAllAt(fd.Get(), text, 0) == 0) {
        // A longer state before leaves bytes after this one: torn, not trusted.
        [[maybe_unused]] const int cut = SetFileLength(fd.Get(), static_cast<off_t>(text.size()));
    }
}
