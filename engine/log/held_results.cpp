// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/held_results.h"

#include "engine/log/attempt_file.h"
#include "engine/log/locked_log.h"
#include "engine/log/log_line_stream.h"
#include "engine/log/log_rewrite.h"
#include "platform/sysutils/directory.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/exception.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/file_rights.h"
#include "platform/sysutils/file_system.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/this_machine.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>

#ifndef FIZTEST_SPOOL_DIR
#define FIZTEST_SPOOL_DIR "/var/spool/fiztest"
#endif

namespace {

constexpr std::string_view Magic = "fiztest held result 1\n";
constexpr std::string_view HeldSuffix = ".held";
constexpr std::string_view AtInfix = ".at-";
constexpr std::string_view PartSuffix = ".part";
// No held file is anywhere near this; a bigger one is not ours.
constexpr std::size_t MostBytes = 64 * 1024;

std::string SpoolPath() {
    const char* chosen = std::getenv("FIZTEST_SPOOL");
    return chosen != nullptr && *chosen != '\0' ? chosen : FIZTEST_SPOOL_DIR;
}

std::string OwnPath() {
    return AccountStateDirectory();
}

UniqueFd OpenDirectory(const std::string& path) {
    return UniqueFd(OpenPath(path, O_RDONLY | O_DIRECTORY));
}

void FlushDirectory(int dir) {
    FlushNames(dir);
}

// The spool where this account may add to it, else the account's own
// directory, made where missing.
std::string HoldingPath() {
    const std::string spool = SpoolPath();
    if (!spool.empty() && IsWritableDirectory(spool))
        return spool;
    const std::string own = OwnPath();
    if (const int error = MakeOwnDirectories(own); error != 0)
        throw EOSError(error);
    return own;
}

// The held directories this account can list: the spool, then its own.
std::vector<std::string> SeenPaths() {
    std::vector<std::string> paths;
    // A build without a machine's spool (Windows) names none.
    if (std::string spool = SpoolPath(); !spool.empty())
        paths.push_back(std::move(spool));
    if (const std::string own = OwnPath(); !own.empty() && (paths.empty() || own != paths.front()))
        paths.push_back(own);
    return paths;
}

using Nanoseconds = std::chrono::nanoseconds;

std::string TimeField(std::chrono::system_clock::time_point moment) {
    return std::to_string(
        std::chrono::duration_cast<Nanoseconds>(moment.time_since_epoch()).count());
}

void PutField(std::string& text, std::string_view key, std::string_view value) {
    text += key;
    text += ' ';
    text += std::to_string(value.size());
    text += '\n';
    text += value;
    text += '\n';
}

std::string HeldText(const std::string& logPath, std::string_view line,
                     const std::optional<AttemptRecord>& record) {
    std::string text(Magic);
    PutField(text, "log", logPath);
    PutField(text, "line", line);
    if (!record)
        return text;
    if (record->Started)
        PutField(text, "started", TimeField(*record->Started));
    PutField(text, "ended", TimeField(record->Ended));
    PutField(text, "computer", record->Computer);
    PutField(text, "account", record->Account);
    PutField(text, "second-name", record->SecondName);
    PutField(text, "name", record->Name);
    PutField(text, "klass", record->Klass);
    PutField(text, "result", record->Result);
    std::string chosen;
    for (const std::int32_t option : record->Chosen)
        chosen += std::to_string(option) + ' ';
    PutField(text, "chosen", chosen);
    return text;
}

template <typename Number> bool ParseNumber(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseTime(std::string_view text, std::chrono::system_clock::time_point& moment) {
    std::int64_t count = 0;
    if (!ParseNumber(text, count))
        return false;
    moment = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Nanoseconds(count)));
    return true;
}

bool ParseChosen(std::string_view text, std::array<std::int32_t, 7>& chosen) {
    for (std::int32_t& option : chosen) {
        const std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos || !ParseNumber(text.substr(0, blank), option))
            return false;
        text.remove_prefix(blank + 1);
    }
    return text.empty();
}

// The held result the text says, or none for a text that is not one.
std::optional<HeldResult> ParseHeld(std::string_view text) {
    if (!text.starts_with(Magic))
        return std::nullopt;
    text.remove_prefix(Magic.size());
    HeldResult held;
    AttemptRecord record;
    bool hasRecord = false, hasLog = false, hasLine = false;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::size_t lineEnd = text.find('\n');
        std::size_t size = 0;
        if (blank == std::string_view::npos || lineEnd == std::string_view::npos ||
            blank > lineEnd || !ParseNumber(text.substr(blank + 1, lineEnd - blank - 1), size) ||
            text.size() - lineEnd - 1 < size + 1 || text[lineEnd + 1 + size] != '\n')
            return std::nullopt;
        const std::string_view key = text.substr(0, blank);
        const std::string_view value = text.substr(lineEnd + 1, size);
        text.remove_prefix(lineEnd + 1 + size + 1);
        bool ok = true;
        if (key == "log") {
            held.LogPath = value;
            hasLog = true;
        } else if (key == "line") {
            held.LineText = value;
            hasLine = true;
        } else if (key == "started") {
            record.Started.emplace();
            ok = ParseTime(value, *record.Started);
        } else if (key == "ended") {
            ok = ParseTime(value, record.Ended);
            hasRecord = true;
        } else if (key == "computer") {
            record.Computer = value;
        } else if (key == "account") {
            record.Account = value;
        } else if (key == "second-name") {
            record.SecondName = value;
        } else if (key == "name") {
            record.Name = value;
        } else if (key == "klass") {
            record.Klass = value;
        } else if (key == "result") {
            record.Result = value;
        } else if (key == "chosen") {
            ok = ParseChosen(value, record.Chosen);
        }
        if (!ok)
            return std::nullopt;
    }
    if (!hasLog || !hasLine)
        return std::nullopt;
    if (hasRecord) {
        record.LineText = held.LineText;
        held.Record = std::move(record);
    }
    return held;
}

// A held file found in a directory: its order and its state.
struct Found {
    int directory; // an open descriptor, owned by the caller's list
    std::string base;
    std::string name;
    std::optional<std::int64_t> at; // the log's lines before its delivery began
};

bool IsBase(std::string_view base) {
    return base.size() > 21 && base[20] == '-' &&
           std::all_of(base.begin(), base.begin() + 20,
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The held files of a directory, and the dot-named files a hold was writing.
std::vector<Found> ListHeld(int directory, std::vector<Found>* leftovers = nullptr) {
    std::vector<Found> found;
    ListNames(directory, [&](const std::string& entry) {
        const std::string_view name = entry;
        if (leftovers != nullptr && name.starts_with('.') && name.ends_with(PartSuffix) &&
            IsBase(name.substr(1, name.size() - 1 - PartSuffix.size()))) {
            leftovers->push_back({directory,
                                  std::string(name.substr(1, name.size() - 1 - PartSuffix.size())),
                                  std::string(name), std::nullopt});
            return;
        }
        if (name.ends_with(HeldSuffix) && IsBase(name.substr(0, name.size() - HeldSuffix.size()))) {
            found.push_back({directory,
                             std::string(name.substr(0, name.size() - HeldSuffix.size())),
                             std::string(name), std::nullopt});
            return;
        }
        const std::size_t infix = name.rfind(AtInfix);
        std::int64_t lines = 0;
        if (infix != std::string_view::npos && IsBase(name.substr(0, infix)) &&
            ParseNumber(name.substr(infix + AtInfix.size()), lines) && lines >= 0)
            found.push_back(
                {directory, std::string(name.substr(0, infix)), std::string(name), lines});
    });
    return found;
}

// Every held file this account can see, oldest first, with its directories open.
struct HeldList {
    std::vector<UniqueFd> directories;
    std::vector<Found> files;
    std::vector<Found> leftovers; // listed for a delivery alone
};

HeldList ListAllHeld(bool withLeftovers = false) {
    HeldList list;
    for (const std::string& path : SeenPaths()) {
        UniqueFd dir = OpenDirectory(path);
        if (dir.Get() < 0)
            continue;
        std::vector<Found> found = ListHeld(dir.Get(), withLeftovers ? &list.leftovers : nullptr);
        list.files.insert(list.files.end(), found.begin(), found.end());
        list.directories.push_back(std::move(dir));
    }
    std::sort(list.files.begin(), list.files.end(),
              [](const Found& a, const Found& b) { return a.base < b.base; });
    return list;
}

// The held file, and with `log` whether its owner may write that log.
std::optional<HeldResult> ReadHeld(const Found& file, const LockedLog* log = nullptr,
                                   bool* ownerMayWrite = nullptr) {
    const UniqueFd fd(OpenAt(file.directory, file.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    FileFacts info;
    if (fd.Get() < 0 || !ReadFileFacts(fd.Get(), info) || !info.regular || info.links != 1 ||
        static_cast<std::size_t>(info.size) > MostBytes)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(info.size), '\0');
    if (ReadAt(fd.Get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        return std::nullopt;
    // Nobody gets a line into the log through the spool who couldn't write the
    // log: the owner may write it by its rights, its groups looked up, since a
    // held file's group is the spool's. Any account may deliver its own lines;
    // an ACL's extra rights are not seen.
    if (log != nullptr && ownerMayWrite != nullptr)
        *ownerMayWrite = OwnerAccountMayWrite(fd.Get(), log->File());
    return ParseHeld(text);
}

// The log's lines by its reading rules, and the text of line `wanted` (from 1).
class LineCounter : public LogLineStream::Sink {
public:
    explicit LineCounter(std::int64_t wanted) : wanted_(wanted) {}
    void Text(std::string_view bytes) override {
        if (lines_ + 1 == wanted_)
            text_ += bytes;
    }
    void LineEnd() override { ++lines_; }
    std::int64_t Lines() const { return lines_; }
    const std::string& WantedText() const { return text_; }

private:
    std::int64_t wanted_;
    std::int64_t lines_ = 0;
    std::string text_;
};

LineCounter CountLines(const LockedLog& log, std::int64_t wanted) {
    LineCounter counter(wanted);
    LogLineStream stream;
    std::string piece(64 * 1024, '\0');
    for (off_t at = 0; !stream.TextEnded();) {
        const ssize_t got = ReadAt(log.File(), piece.data(), piece.size(), at);
        if (got < 0)
            log.ThrowReadError(errno);
        if (got == 0)
            break;
        stream.Feed(std::string_view(piece.data(), static_cast<std::size_t>(got)), counter);
        at += got;
    }
    stream.Finish(counter);
    return counter;
}

bool InAt(const LineCounter& seen, std::int64_t before, std::string_view line) {
    return seen.Lines() > before && seen.WantedText() == line;
}

// Said once in a process, whichever thread delivers (the program's start
// delivers beside the window).
void SayOnce(const char* what) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fprintf(stderr, "fiztest: a held result %s\n", what);
}

// A hold writes its dot-named file, flushes it and renames it in well under a
// second; one that a crash left is older than any live writer could be by
// these ages: its name's time and its last write both an hour past with its
// process gone, or a day past whatever runs under its number now.
constexpr std::chrono::hours LeftoverAge{1};
constexpr std::chrono::hours LeftoverAgeAnyway{24};

bool WriterGone(std::string_view base) {
    const std::size_t end = base.find('-', 21);
    long pid = 0;
    if (end == std::string_view::npos || !ParseNumber(base.substr(21, end - 21), pid) || pid <= 0)
        return false;
    return ProcessGone(pid);
}

std::int64_t SinceEpoch(const FileTime& moment) {
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::seconds(moment.seconds) +
                                                   Nanoseconds(moment.nanoseconds))
        .count();
}

// Removes what a crash left of a hold: a regular file of one link under a hold's
// own name, old enough by the rules above; a write that is under way is never
// touched.
void RemoveLeftover(const Found& file) {
    FileFacts info;
    std::int64_t named = 0;
    if (!ReadFactsAt(file.directory, file.name, info) || !info.regular || info.links != 1 ||
        !ParseNumber(std::string_view(file.base).substr(0, 20), named))
        return;
    const std::int64_t newest = std::max(named, SinceEpoch(info.modified));
    const Nanoseconds age(
        std::chrono::duration_cast<Nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() -
        newest);
    if (age < LeftoverAge || (age < LeftoverAgeAnyway && !WriterGone(file.base)))
        return;
    if (RemoveAt(file.directory, file.name) == 0)
        FlushDirectory(file.directory);
}

} // namespace

void HoldResult(const std::string& logPath, std::string_view utf8Line,
                const std::optional<AttemptRecord>& record,
                std::optional<std::int64_t> linesBefore) {
    const std::string path = HoldingPath();
    const UniqueFd dir = OpenDirectory(path);
    if (dir.Get() < 0)
        throw EOSError(errno);
    const std::string text = HeldText(logPath, utf8Line, record);

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char base[64];
    std::snprintf(base, sizeof base, "%020lld-%ld-%08x",
                  static_cast<long long>(std::chrono::duration_cast<Nanoseconds>(now).count()),
                  ProcessNumber(), static_cast<unsigned>(std::random_device()()));
    const std::string part = "." + std::string(base) + ".part";
    const std::string name =
        std::string(base) + (linesBefore ? std::string(AtInfix) + std::to_string(*linesBefore)
                                         : std::string(HeldSuffix));
    // In a spool shared by a group the file is the group's, as the spool is;
    // in the account's own directory, the account's alone.
    const int mode = GroupMayWrite(dir.Get()) ? 0660 : 0600;
    const UniqueFd file(OpenAt(dir.Get(), part, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode));
    if (file.Get() < 0)
        throw EOSError(errno);
    const auto failed = [&](int error) {
        RemoveAt(dir.Get(), part);
        throw EOSError(error);
    };
    if (SetFileMode(file.Get(), mode) != 0)
        failed(errno);
    if (const int error = WriteAllAt(file.Get(), text, 0); error != 0)
        failed(error);
    if (SyncFile(file.Get()) != 0)
        failed(errno);
    if (RenameAt(dir.Get(), part, name) != 0)
        failed(errno);
    FlushDirectory(dir.Get());
}

bool AnyHeldFor(const std::string& logPath) {
    const HeldList list = ListAllHeld();
    return std::any_of(list.files.begin(), list.files.end(), [&](const Found& file) {
        const std::optional<HeldResult> held = ReadHeld(file);
        return held && held->LogPath == logPath;
    });
}

void DeliverHeldResults(const LockedLog& log, std::string (*encode)(std::string_view utf8)) {
    const HeldList list = ListAllHeld(true);
    for (const Found& leftover : list.leftovers)
        RemoveLeftover(leftover);
    bool finished = false;
    for (const Found& file : list.files) {
        bool ownerMayWrite = false;
        std::optional<HeldResult> held = ReadHeld(file, &log, &ownerMayWrite);
        if (!held || held->LogPath != log.Path())
            continue;
        if (!ownerMayWrite) {
            SayOnce("is held by an account that can't write the log and stays held");
            continue;
        }
        std::string line;
        try {
            line = encode(held->LineText);
        } catch (const Exception&) {
            SayOnce("can't be written to the log and stays held");
            continue;
        }
        if (!finished)
            FinishInterruptedRewrite(log);
        finished = true;

        // A delivery that a crash cut short: in when the line after the lines
        // it began with is the held one.
        std::string atName = file.name;
        if (file.at && InAt(CountLines(log, *file.at + 1), *file.at, line)) {
            if (RemoveAt(file.directory, atName) != 0)
                SayOnce("is in the log but can't be removed");
            FlushDirectory(file.directory);
            continue;
        }
        const std::string claimed =
            file.base + std::string(AtInfix) + std::to_string(CountLines(log, 0).Lines());
        if (RenameAt(file.directory, atName, claimed) != 0) {
            if (errno != ENOENT)
                SayOnce("can't be claimed for delivery and stays held");
            continue;
        }
        FlushDirectory(file.directory);
        const std::int64_t number = AddLine(log, line);
        if (held->Record && AttemptRecordKept()) {
            held->Record->LineNumber = number;
            AddAttemptRecord(log, *held->Record);
        }
        if (RemoveAt(file.directory, claimed) != 0)
            SayOnce("is in the log but can't be removed");
        FlushDirectory(file.directory);
    }
}

std::vector<HeldResult> ReadHeldResults() {
    std::vector<HeldResult> results;
    const HeldList list = ListAllHeld();
    for (const Found& file : list.files) {
        if (std::optional<HeldResult> held = ReadHeld(file))
            results.push_back(std::move(*held));
    }
    return results;
}

std::vector<std::string> HeldResultDirectories() {
    return SeenPaths();
}
