// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the log's append through every I/O failure of fault_injection.h: the
// N-th write, file fsync, rename or directory fsync fails with ENOSPC,
// EIO or EFBIG, for every N until the append gets through without reaching it,
// once for a log in written form (its line written at the end) and once for one
// whose breaks are lone LFs (rewritten in place from a copy). An append that
// fails must carry the user's message and leave the old log byte for byte with
// nothing beside it. One that reports success must have its line in, as a
// reader of the log sees it, and the next append must leave exactly the old
// lines and the two new ones, with nothing beside the log. Then reads and
// writes refused with EACCES, as an SMB server refuses them while another
// machine holds the lock: once, at every N, the append starts over and gets its
// line in; lasting, it gives up at the end of its wait with the message of the
// failure and the log untouched. An open for writing refused for a sharing
// violation (EBUSY, ETXTBSY) is tried again, and held for the whole wait.
// Last, the kill sweep: an append that rewrites
// is killed at every call it makes, on a log of some 20 KB and on one over
// 1 MiB, and with the directory refusing the copy; what a reader sees, and what
// the next append leaves, must be what the append's protocol promises. Beside
// the log, the attempt record: a failed append leaves none, and once the next
// append is through, every row it holds names a line of the log by its number
// and text, the new lines' rows included, each once. An EIO, as a server that
// is away gives, holds the line on this machine instead; the next append must
// deliver it. Last of all, an append that delivers a held line first is killed
// at every call: the held line must end up in the log exactly once.
//
//     log_faults          every case; exit 1 on the first wrong one
//     log_faults --once   one plain append that rewrites, for strace
//     log_faults --twice  two appends to a log whose text ends at a NUL, the
//                         second after a mark on standard error, for strace
#include "fault_injection.h"

#include "engine/log/attempt_record.h"
#include "engine/log/held_results.h"
#include "engine/log/log_place.h"
#include "engine/log/log_reading.h"
#include "engine/log/result_log.h"
#include "platform/sysutils/exception.h"
#include "platform/sysutils/sys_error_message.h"
#include "tests/support/attempt_rows.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Case {
    Fault fault;
    const char* name;
};
constexpr Case Ops[] = {{Fault::Write, "write"},
                        {Fault::Fsync, "fsync"},
                        {Fault::Rename, "rename"},
                        {Fault::DirSync, "directory fsync"}};
constexpr int Errors[] = {ENOSPC, EIO, EFBIG};

// The n-th call alone fails.
FaultPlan Once(long n) {
    return {.nth = n, .lasting = false};
}
// Every call fails, and each failure moves the clock on by 5 s, so that the
// append's minute of retries runs out after a dozen.
constexpr FaultPlan Lasting{.nth = 1, .lasting = true, .clockStep = std::chrono::seconds(5)};

// "Иванов Пётр 8б -- 6"
const std::string Line = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2 "
                         "\xD0\x9F\xD1\x91\xD1\x82\xD1\x80 8\xD0\xB1 -- 6";
const std::string LineCp1251 = "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0 8\xE1 -- 6";

std::string ReadLog() {
    std::ifstream in(ResultLogPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteLog(const std::string& bytes) {
    std::ofstream(ResultLogPath(), std::ios::binary | std::ios::trunc) << bytes;
}

std::string RecordPath() {
    return std::filesystem::path(ResultLogPath()).replace_filename(AttemptRecordName).string();
}

// The attempt record as it stands, and whether each of its whole rows names a
// line of the log (its number and text) as a reader sees the log now.
struct RecordView {
    AttemptRows record;
    bool namesLines = true;
    long RowsOf(const std::string& text) const {
        return std::count_if(record.rows.begin(), record.rows.end(),
                             [&](const auto& row) { return row[1] == text; });
    }
};

RecordView ViewRecord() {
    std::vector<std::string> lines;
    ReadLogLines(ResultLogPath(), [&lines](std::string_view line) { lines.emplace_back(line); });
    std::ifstream in(RecordPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    RecordView view{ParseAttemptRows(text.str())};
    for (const auto& row : view.record.rows)
        view.namesLines = view.namesLines && RowNamesItsLine(row, lines);
    return view;
}

// Whether the record is whole, every row names its line, `wanted`'s row is there
// once and `other`'s no more than once (a fault in the record's own write costs
// that row, never the line), or once when `otherWanted`.
bool RecordMatchesLog(const std::string& wanted, const std::string& other, bool otherWanted) {
    const RecordView view = ViewRecord();
    const long others = view.RowsOf(other);
    return view.record.header && !view.record.tornTail && view.namesLines &&
           view.RowsOf(wanted) == 1 && (otherWanted ? others == 1 : others <= 1);
}

int Entries() {
    DIR* dir = ::opendir(std::filesystem::path(ResultLogPath()).parent_path().c_str());
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        count += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
                 !std::string_view(entry->d_name).starts_with(VerifiedStatePrefix);
    ::closedir(dir);
    return count;
}

struct Logs {
    const char* name;
    std::string old;      // before the append
    std::string appended; // the old lines in written form and the new line
};

// Logs of some 20 KB, one in written form and one whose lines end in lone LFs,
// so that a rewrite that got through is told from the old file by every break.
std::vector<Logs> MakeLogs() {
    Logs written{"written form", "", ""};
    Logs lonely{"lone LFs", "", ""};
    for (int i = 0; i < 600; ++i) {
        const std::string line = "student " + std::to_string(i) + " 8a -- " + std::to_string(i % 8);
        written.old += line + "\r\n";
        lonely.old += line + "\n";
    }
    written.appended = written.old + LineCp1251 + "\r\n";
    lonely.appended = written.appended;
    return {written, lonely};
}

std::string Lines(const std::string& path) {
    std::string joined;
    ReadLogLines(path, [&joined](std::string_view line) {
        joined += line;
        joined += "\r\n";
    });
    return joined;
}

int failures = 0;
void Check(bool ok, const Logs& log, const Case& c, int error, long n, const std::string& what) {
    if (ok)
        return;
    std::fprintf(stderr, "FAIL: %s, %s #%ld failing with %s: %s\n", log.name, c.name, n,
                 std::strerror(error), what.c_str());
    ++failures;
}

struct Outcome {
    bool threw = false;
    bool held = false; // kept on this machine, as for a share that is away
    std::string message;
    long calls = 0; // of the armed kind
};

// One append of the line to the old log with the fault armed as planned.
Outcome AppendWithFault(const Logs& log, const Case& c, const FaultPlan& plan, int error) {
    WriteLog(log.old);
    std::filesystem::remove(RecordPath());
    Outcome outcome;
    const ScopedFault fault(c.fault, error, plan);
    try {
        outcome.held = AppendLogLine(Line) == LineKept::OnThisMachine;
    } catch (const Exception& e) {
        outcome.threw = true;
        outcome.message = e.what();
    }
    outcome.calls = fault.Calls();
    return outcome;
}

// An append that reported success must have its line in, as a reader sees it,
// and the next append must leave the old lines and the two new ones alone. The
// line's record may be missing only where the fault could cost it (an I/O
// error, not a refusal that the record's write tries again).
void CheckGotThrough(const Logs& log, const Case& c, int error, long n) {
    Check(Lines(ResultLogPath()) == log.appended, log, c, error, n,
          "a reader doesn't see the old lines plus the new one");
    AppendLogLine("next");
    Check(ReadLog() == log.appended + "next\r\n", log, c, error, n,
          "the next append doesn't leave the old lines and two new ones");
    Check(Entries() == 2, log, c, error, n,
          "a file other than the record stayed beside the log after the next append");
    Check(RecordMatchesLog("next", Line, error == EACCES), log, c, error, n,
          "the record doesn't name the log's new lines, each once at most, the last once");
}

// An append that held its line (an I/O error, as a server away gives) must
// have left the old log byte for byte with nothing beside it, and the next
// append must deliver the held line before its own.
void CheckHeld(const Logs& log, const Case& c, int error, long n) {
    Check(ReadLog() == log.old, log, c, error, n, "the old log changed");
    Check(Entries() == 1, log, c, error, n, "a file (a record too) was left beside the log");
    AppendLogLine("next");
    Check(ReadLog() == log.appended + "next\r\n", log, c, error, n,
          "the next append doesn't deliver the held line before its own");
    Check(ReadHeldResults().empty(), log, c, error, n, "the held line stayed held");
}

// An append that failed must have said so in the user's words and left the old
// log byte for byte with nothing beside it.
void CheckFailedCleanly(const Logs& log, const Case& c, int error, long n, const Outcome& got,
                        const std::string& want) {
    Check(got.message == want, log, c, error, n,
          "raised \"" + got.message + "\", expected \"" + want + "\"");
    Check(ReadLog() == log.old, log, c, error, n, "the old log changed");
    Check(Entries() == 1, log, c, error, n, "a file (a record too) was left beside the log");
}

// The lines of the bytes by the reading rules, each line whole.
std::vector<std::string> SplitLines(const std::string& joined) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < joined.size();) {
        const std::size_t end = joined.find("\r\n", at);
        lines.push_back(joined.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

struct SweepLog {
    const char* name;
    Logs log;
    bool withCopy;      // else the directory refuses the copy
    bool earlierRecord; // the record holds a row for the last old line
};

// The record before the append: none, or the row an earlier append left for
// the log's last line.
void StartRecord(const SweepLog& sweep) {
    std::filesystem::remove(RecordPath());
    if (!sweep.earlierRecord)
        return;
    AttemptRecord earlier;
    const std::vector<std::string> lines = SplitLines(sweep.log.appended);
    earlier.LineNumber = static_cast<std::int64_t>(lines.size()) - 1;
    earlier.LineText = lines[lines.size() - 2];
    std::ofstream(RecordPath(), std::ios::binary)
        << AttemptRecordHeader() << AttemptRecordRow(earlier);
}

// How the append in a child ended: killed at its n-th call (true), or not.
bool KilledAppend(long n, bool withCopy, std::string& failure) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The directory refuses the temporary file, as one a student can't write.
        std::optional<ScopedFault> refused;
        if (!withCopy)
            refused.emplace(Fault::TempFileCreate, EACCES);
        const ScopedKill kill(n);
        try {
            AppendLogLine(Line);
        } catch (const Exception&) {
            std::_Exit(3);
        }
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failure = "the append failed without a kill";
    return false;
}

// Killed at its n-th call, an append with a copy leaves the old lines or the
// old lines and its own, as a reader sees them and as the next append leaves
// them, with nothing beside the log. Without a copy, the old bytes are all
// there, so that at most one old line comes out glued to a stretch of bytes
// doubled where the kill came.
void Sweep(const SweepLog& sweep, int& cases) {
    const Case kill{Fault::Write, "kill"};
    const std::string oldLines =
        sweep.log.appended.substr(0, sweep.log.appended.size() - LineCp1251.size() - 2);
    const std::string earlierText = SplitLines(oldLines).back();
    for (long n = 1;; ++n) {
        WriteLog(sweep.log.old);
        StartRecord(sweep);
        std::string failure;
        const bool killed = KilledAppend(n, sweep.withCopy, failure);
        ++cases;
        Check(failure.empty(), sweep.log, kill, 0, n, failure);
        if (!killed) {
            Check(ReadLog() == sweep.log.appended, sweep.log, kill, 0, n,
                  "the append that was not killed did not add its line");
            Check(RecordMatchesLog(Line, earlierText, sweep.earlierRecord), sweep.log, kill, 0, n,
                  "the append that was not killed did not add its record's row");
            std::printf("%s: killed at each of %ld calls\n", sweep.name, n - 1);
            return;
        }
        const std::string seen = Lines(ResultLogPath());
        // No row without its line; a row cut short may stay until the next.
        const RecordView killedView = ViewRecord();
        Check(!std::filesystem::exists(RecordPath()) ||
                  std::filesystem::file_size(RecordPath()) == 0 ||
                  (killedView.record.header && killedView.namesLines),
              sweep.log, kill, 0, n, "the record names a line the log lacks");
        AppendLogLine("next");
        const std::string after = ReadLog();
        Check(Entries() == 2, sweep.log, kill, 0, n,
              "a file other than the record stayed beside the log");
        Check(RecordMatchesLog("next", Line, false) &&
                  (!sweep.earlierRecord || ViewRecord().RowsOf(earlierText) == 1),
              sweep.log, kill, 0, n,
              "after the next append the record lacks a row or names no line");
        if (sweep.withCopy) {
            Check(seen == oldLines || seen == sweep.log.appended, sweep.log, kill, 0, n,
                  "a reader saw neither the old lines nor the old lines and the new one");
            Check(after == oldLines + "next\r\n" || after == sweep.log.appended + "next\r\n",
                  sweep.log, kill, 0, n, "the next append left something else");
            continue;
        }
        // Old lines in order, one of them at most glued to other bytes.
        const std::vector<std::string> want = SplitLines(oldLines);
        const std::vector<std::string> got = SplitLines(Lines(ResultLogPath()));
        std::size_t found = 0, missed = 0;
        for (std::size_t i = 0, j = 0; i != want.size(); ++i) {
            std::size_t k = j;
            while (k != got.size() && got[k] != want[i])
                ++k;
            if (k == got.size()) {
                ++missed;
                continue;
            }
            ++found;
            j = k + 1;
        }
        Check(missed <= 1 && found + missed == want.size() && !got.empty() && got.back() == "next",
              sweep.log, kill, 0, n,
              "old lines lost: " + std::to_string(missed) + " of " + std::to_string(want.size()));
    }
}

// Killed at its n-th call, an append that first delivers a held line leaves
// that line held or in the log, never both, never twice: after the next append
// the log is the old lines, the held line once, the killed append's own line
// at most once, and the next one, with nothing held and no row naming a line
// the log lacks.
void DeliverySweep(const char* name, const Logs& log, int& cases) {
    const Case kill{Fault::Write, "kill during delivery"};
    for (long n = 1;; ++n) {
        WriteLog(log.old);
        std::filesystem::remove(RecordPath());
        HoldResult(ResultLogPath(), Line, std::nullopt);
        const pid_t child = ::fork();
        if (child == 0) {
            const ScopedKill killer(n);
            try {
                AppendLogLine("mine");
            } catch (const Exception&) {
                std::_Exit(3);
            }
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ++cases;
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        Check(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0), log, kill, 0, n,
              "the append failed without a kill");
        AppendLogLine("next");
        const std::string after = ReadLog();
        Check(after == log.appended + "next\r\n" || after == log.appended + "mine\r\nnext\r\n", log,
              kill, 0, n, "the held line is not in once, before the killed append's own");
        Check(ReadHeldResults().empty(), log, kill, 0, n, "a line stayed held");
        Check(Entries() == 2 && ViewRecord().record.header && ViewRecord().namesLines, log, kill, 0,
              n, "beside the log, something other than a record that names its lines");
        if (!killed) {
            std::printf("%s: killed at each of %ld calls\n", name, n - 1);
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    char drive[] = "/tmp/fiztest-faults.XXXXXX";
    if (::mkdtemp(drive) == nullptr)
        return 2;
    ::setenv("FIZTEST_DRIVE_C", drive, 1);
    // Held results go below the drive, never to the machine's spool or home.
    ::setenv("FIZTEST_SPOOL", (std::string(drive) + "/spool").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (std::string(drive) + "/state").c_str(), 1);
    ::mkdir(std::filesystem::path(ResultLogPath()).parent_path().c_str(), 0755);
    const std::vector<Logs> logs = MakeLogs();

    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
        WriteLog(logs[1].old);
        AppendLogLine(Line);
        const bool ok = ReadLog() == logs[1].appended;
        std::printf("%s\n", drive);
        return ok ? 0 : 1;
    }

    if (argc > 1 && std::strcmp(argv[1], "--twice") == 0) {
        const std::string tail("\0tail", 5);
        WriteLog("old\r\n" + tail);
        AppendLogLine(Line);
        std::fputs("-- the second append\n", stderr);
        AppendLogLine(Line);
        const bool ok = ReadLog() == "old\r\n" + LineCp1251 + "\r\n" + LineCp1251 + "\r\n" + tail;
        std::printf("%s\n", drive);
        return ok ? 0 : 1;
    }

    int cases = 0;
    for (const Logs& log : logs) {
        for (const Case& c : Ops) {
            for (const int error : Errors) {
                for (long n = 1;; ++n) {
                    const Outcome got = AppendWithFault(log, c, Once(n), error);
                    ++cases;
                    if (got.held) {
                        Check(error == EIO, log, c, error, n, "held for a disk's own error");
                        CheckHeld(log, c, error, n);
                    } else if (got.threw) {
                        const std::string want = c.fault == Fault::Rename
                                                     ? "Cannot create file \"" + ResultLogPath() +
                                                           "\". " + SysErrorMessage(error)
                                                     : "Stream write error";
                        CheckFailedCleanly(log, c, error, n, got, want);
                    } else {
                        CheckGotThrough(log, c, error, n);
                    }
                    // Past the last call of this kind: the append went through.
                    if (got.calls < n) {
                        Check(!got.threw, log, c, error, n,
                              "append failed without a fault: " + got.message);
                        break;
                    }
                }
            }
        }
    }

    // Refused for another's lock, once: the append starts over, whichever read
    // or write of it is refused.
    constexpr Case Refusable[] = {{Fault::Read, "read"}, {Fault::Write, "write"}};
    for (const Logs& log : logs) {
        for (const Case& c : Refusable) {
            for (long n = 1;; ++n) {
                const Outcome got = AppendWithFault(log, c, Once(n), EACCES);
                ++cases;
                Check(!got.threw, log, c, EACCES, n, "append failed: " + got.message);
                CheckGotThrough(log, c, EACCES, n);
                if (got.calls < n)
                    break;
            }
        }
    }

    // Refused for the whole wait: the failure's own message, the log as it was.
    const std::string openError =
        "Cannot open file \"" + ResultLogPath() + "\". " + SysErrorMessage(EACCES);
    const struct {
        Case c;
        std::string message;
    } lastingRefusals[] = {{Refusable[0], openError}, {Refusable[1], "Stream write error"}};
    for (const Logs& log : logs) {
        for (const auto& [c, want] : lastingRefusals) {
            const Outcome got = AppendWithFault(log, c, Lasting, EACCES);
            ++cases;
            CheckFailedCleanly(log, c, EACCES, 0, got, want);
            Check(got.calls > 2, log, c, EACCES, 0, "the append did not start over");
        }
    }

    // The log's open for writing refused for a sharing violation, as the SMB
    // client reports it while a Windows copy holds the log open: once, the
    // append tries again and gets its line in; for the whole wait, it holds
    // the line as for a share that is away.
    const Case sharing{Fault::LogWriterOpen, "open for writing"};
    for (const int error : {EBUSY, ETXTBSY}) {
        for (const Logs& log : logs) {
            for (long n = 1; n <= 3; ++n) {
                const Outcome got = AppendWithFault(log, sharing, Once(n), error);
                ++cases;
                Check(!got.threw && !got.held, log, sharing, error, n,
                      "the line is not in: " + got.message);
                CheckGotThrough(log, sharing, error, n);
            }
            const Outcome got = AppendWithFault(log, sharing, Lasting, error);
            ++cases;
            Check(got.held, log, sharing, error, 0, "not held: " + got.message);
            Check(got.calls > 2, log, sharing, error, 0, "the open was not tried again");
            CheckHeld(log, sharing, error, 0);
        }
    }

    // Killed at every call of a rewrite.
    Logs big{"lone LFs, over 1 MiB", "", ""};
    for (int i = 0; big.old.size() <= (1 << 20) + 4096; ++i) {
        const std::string line = "student " + std::to_string(i) + " 8a -- " + std::to_string(i % 8);
        big.old += line + "\n";
        big.appended += line + "\r\n";
    }
    big.appended += LineCp1251 + "\r\n";
    const SweepLog sweeps[] = {{"a line at the end", logs[0], true, false},
                               {"a line at the end, an earlier record", logs[0], true, true},
                               {"a rewrite with a copy", logs[1], true, false},
                               {"a rewrite with a copy, an earlier record", logs[1], true, true},
                               {"a rewrite of a log over 1 MiB", big, true, false},
                               {"a rewrite without a copy", logs[1], false, false}};
    for (const SweepLog& sweep : sweeps)
        Sweep(sweep, cases);
    DeliverySweep("a delivery of a held line at the end", logs[0], cases);
    DeliverySweep("a delivery of a held line by a rewrite", logs[1], cases);

    ::unlink(ResultLogPath().c_str());
    ::unlink(RecordPath().c_str());
    ::rmdir(std::filesystem::path(ResultLogPath()).parent_path().c_str());
    ::rmdir(drive);
    std::printf("%d fault cases, %d wrong\n", cases, failures);
    return failures == 0 ? 0 : 1;
}
