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
// failure and the log untouched. Beside the log, the attempt record: a failed
// append leaves none, and once the next append is through, every row it holds
// names a line of the log by its number and text, the new lines' rows included,
// each once.
//
//     log_faults          every case; exit 1 on the first wrong one
//     log_faults --once   one plain append that rewrites, for strace
#include "fault_injection.h"

#include "engine/log/log_reading.h"
#include "engine/log/result_log.h"
#include "platform/sysutils/exception.h"
#include "platform/sysutils/sys_error_message.h"
#include "tests/support/attempt_rows.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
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

// Whether every row of the record is whole and names a line of the log (its
// number and text, the log as a reader sees it), the row of `wanted` is there
// once and that of `other` no more than once (a fault in the record's own write
// costs that row, never the line), or once when `otherWanted`.
bool RecordMatchesLog(const std::string& wanted, const std::string& other, bool otherWanted) {
    std::vector<std::string> lines;
    ReadLogLines(ResultLogPath(), [&lines](std::string_view line) { lines.emplace_back(line); });
    std::ifstream in(RecordPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const AttemptRows record = ParseAttemptRows(text.str());
    if (!record.header || record.tornTail)
        return false;
    long wantedRows = 0, otherRows = 0;
    for (const auto& row : record.rows) {
        if (!RowNamesItsLine(row, lines))
            return false;
        wantedRows += row[1] == wanted;
        otherRows += row[1] == other;
    }
    return wantedRows == 1 && (otherWanted ? otherRows == 1 : otherRows <= 1);
}

int Entries() {
    DIR* dir = ::opendir(std::filesystem::path(ResultLogPath()).parent_path().c_str());
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        count += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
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
        AppendLogLine(Line);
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

// An append that failed must have said so in the user's words and left the old
// log byte for byte with nothing beside it.
void CheckFailedCleanly(const Logs& log, const Case& c, int error, long n, const Outcome& got,
                        const std::string& want) {
    Check(got.message == want, log, c, error, n,
          "raised \"" + got.message + "\", expected \"" + want + "\"");
    Check(ReadLog() == log.old, log, c, error, n, "the old log changed");
    Check(Entries() == 1, log, c, error, n, "a file (a record too) was left beside the log");
}

} // namespace

int main(int argc, char** argv) {
    char drive[] = "/tmp/fiztest-faults.XXXXXX";
    if (::mkdtemp(drive) == nullptr)
        return 2;
    ::setenv("FIZTEST_DRIVE_C", drive, 1);
    ::mkdir(std::filesystem::path(ResultLogPath()).parent_path().c_str(), 0755);
    const std::vector<Logs> logs = MakeLogs();

    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
        WriteLog(logs[1].old);
        AppendLogLine(Line);
        const bool ok = ReadLog() == logs[1].appended;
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
                    if (got.threw) {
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

    ::unlink(ResultLogPath().c_str());
    ::unlink(RecordPath().c_str());
    ::rmdir(std::filesystem::path(ResultLogPath()).parent_path().c_str());
    ::rmdir(drive);
    std::printf("%d fault cases, %d wrong\n", cases, failures);
    return failures == 0 ? 0 : 1;
}
