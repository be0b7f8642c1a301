// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/result_log.h"

#include "engine/log/attempt_file.h"
#include "engine/log/attempt_record.h"
#include "engine/log/held_results.h"
#include "engine/log/lock_not_held.h"
#include "engine/log/locked_log.h"
#include "engine/log/log_form.h"
#include "engine/log/log_place.h"
#include "engine/log/log_rewrite.h"
#include "engine/log/shared_directory.h"
#include "engine/state.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/drive_c.h"
#include "platform/sysutils/e_convert_error.h"
#include "platform/sysutils/e_f_create_error.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/e_write_error.h"
#include "platform/sysutils/errno_values.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/file_system.h"
#include "platform/sysutils/lock_wait.h"
#include "platform/sysutils/this_machine.h"
#include "platform/sysutils/unique_fd.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

// The line in the log's code page, checked before anything is touched: a line
// break or NUL inside it would split it or hide the lines after it.
std::string EncodeLine(std::string_view utf8Line) {
    if (utf8Line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw EConvertError("A line of the result log cannot hold a line break or a NUL character");
    return Utf8ToCp1251(utf8Line);
}

std::string IdentityLine(std::string_view outcome) {
    std::string line = TestState.SecondName;
    line += ' ';
    line += TestState.Name;
    line += ' ';
    line += TestState.Klass;
    line += " -- ";
    line += outcome;
    return line;
}

// The record of the attempt that TestState holds, made before the log is
// locked (the account's name may come from a directory service); its line's
// number and the moment it was written are filled in under the lock.
AttemptRecord AttemptOfTestState(std::string_view utf8Line, std::string_view outcome) {
    AttemptRecord record;
    record.LineText = utf8Line;
    record.Started = TestState.Registered;
    record.Computer = HostName();
    record.Account = LoginName();
    record.SecondName = TestState.SecondName;
    record.Name = TestState.Name;
    record.Klass = TestState.Klass;
    record.Result = outcome;
    record.Chosen = TestState.CheckedOptions;
    return record;
}

// Whether a failure of the log lies with the share rather than with the log's
// rights or place: the server away or not answering, or another copy's lock
// kept past the wait (EAGAIN) while its holder waits for the server.
bool MeansShareAway(int code) {
    switch (code) {
    case EAGAIN:
    case EIO:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ETIMEDOUT:
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNREFUSED:
    case ECONNRESET:
    case ESTALE:
    case ENOLCK:
    case EREMOTEIO:
    case ENOMEDIUM:
        return true;
    default:
        return false;
    }
}

bool ShareAway(const Exception& failure) {
    if (const auto* open = dynamic_cast<const EFOpenError*>(&failure))
        return MeansShareAway(open->Code());
    if (const auto* create = dynamic_cast<const EFCreateError*>(&failure))
        return MeansShareAway(create->Code());
    if (const auto* write = dynamic_cast<const EWriteError*>(&failure))
        return MeansShareAway(write->Code());
    return false;
}

// Drive C: made absolute, without a trailing slash but for the root itself.
std::string DriveDirectory() {
    return WithoutTrailingSeparators(ExpandFileName(DriveC()));
}

// "<drive C:>/result".
std::string ResultLogDirectory() {
    return JoinPath(DriveDirectory(), LogDirectoryName);
}

} // namespace

std::string ResultLogPath() {
    return JoinPath(ResultLogDirectory(), LogFileName);
}

namespace {

void MakeResultLog() {
    const std::string path = ResultLogPath();
    if (FileExists(path))
        return;
    CreateDir(ResultLogDirectory());

    // Made only where none is, never cut: another copy may make the log and
    // append to it between the test above and this creation. The directory's
    // name is followed by the rules for links, so that the file is not made
    // in a directory of someone else's choosing.
    const std::string name(LogFileName);
    const UniqueFd dir = OpenLogDirectory(DriveDirectory());
    if (dir.Get() < 0 && errno == ELOOP)
        throw EFOpenError(path, errno);
    if (dir.Get() < 0)
        throw EFCreateError(path, errno);
    const UniqueFd file(OpenAt(dir.Get(), name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
    if (file.Get() >= 0) {
        ShareWithTheDirectorysGroup(dir.Get(), file.Get());
        return;
    }
    if (errno != EEXIST)
        throw EFCreateError(path, errno);
    // Something has the name: a log made meanwhile is fine; a directory, or a
    // link that leads nowhere or to a directory, is not the log.
    FileFacts there;
    if (!ReadFactsAt(dir.Get(), name, there))
        throw EFCreateError(path, errno);
    if (there.directory)
        throw EFCreateError(path, EISDIR);
    if (there.link)
        throw EFOpenError(path, ELOOP);
}

// The append under the log's lock: the lines held on this machine first, then
// this one; then its record's row, once the log is let go.
void AddUnderLock(const std::string& line, std::optional<AttemptRecord>& record,
                  std::optional<std::int64_t>& linesBefore) {
    const auto deadline = std::chrono::steady_clock::now() + LogLockWait;
    // A lock that turns out not to be held (ELockNotHeld) is let go with the
    // log's descriptor and taken again, within the one bound for the wait; the
    // pauses between the attempts go through the wait's observer.
    std::optional<LockWait> wait;
    for (;;) {
        try {
            LockedLog log(DriveDirectory(), ResultLogPath(), deadline);
            DeliverHeldResults(log, EncodeLine);
            // The log's lines before this one, once known: a line held after
            // a failed write may be in after all, and its delivery looks there.
            std::int64_t before = -1;
            std::int64_t number = 0;
            try {
                number = AddLine(log, line, &before);
            } catch (...) {
                if (before >= 0)
                    linesBefore = before;
                throw;
            }
            // The line is in and flushed. The record's lock is taken under the
            // log's, so that every copy takes the two in one order and the rows
            // follow the lines; the row itself waits for no other copy.
            PendingAttemptRow row;
            if (record) {
                record->LineNumber = number;
                record->Ended = std::chrono::system_clock::now();
                row = LockAttemptRecord(log);
            }
            log.LetGo();
            if (record)
                AddAttemptRow(log, std::move(row), *record);
            return;
        } catch (const ELockNotHeld& refused) {
            if (std::chrono::steady_clock::now() >= deadline)
                refused.Report();
        }
        if (!wait)
            wait.emplace();
        wait->Pause();
    }
}

} // namespace

void EnsureResultLog() {
    // A share that is away is not a missing log: the append holds the line.
    try {
        MakeResultLog();
    } catch (const Exception& failure) {
        if (!ShareAway(failure))
            throw;
    }
}

LineKept AppendLogLine(std::string_view utf8Line, std::string_view outcome) {
    const std::string line = EncodeLine(utf8Line);
    std::optional<AttemptRecord> record;
    if (AttemptRecordKept())
        record = AttemptOfTestState(utf8Line, outcome);
    std::exception_ptr failure;
    std::optional<std::int64_t> linesBefore;
    try {
        AddUnderLock(line, record, linesBefore);
        return LineKept::InLog;
    } catch (const Exception& e) {
        if (!ShareAway(e))
            throw;
        failure = std::current_exception();
    }
    // The share is away: the line and its record, with the attempt's own end,
    // wait on this machine's disk; where they can't, the failure stands.
    if (record)
        record->Ended = std::chrono::system_clock::now();
    try {
        HoldResult(ResultLogPath(), utf8Line, record, linesBefore);
    } catch (const EOSError&) {
        std::rethrow_exception(failure);
    }
    return LineKept::OnThisMachine;
}

bool AnyResultsHeld() {
    try {
        return AnyHeldFor(ResultLogPath());
    } catch (const Exception& e) {
        std::fprintf(stderr, "fiztest: held results stay held: %s\n", e.what());
        return false;
    }
}

void DeliverHeldResultsAtStart() {
    const std::string path = ResultLogPath();
    try {
        if (!AnyHeldFor(path) || !FileExists(path))
            return;
        const LockedLog log(DriveDirectory(), path,
                            std::chrono::steady_clock::now() + StartLockWait);
        DeliverHeldResults(log, EncodeLine);
    } catch (const Exception& e) {
        std::fprintf(stderr, "fiztest: held results stay held: %s\n", e.what());
    }
}

LineKept RecordResult(std::string_view countText) {
    return AppendLogLine(IdentityLine(countText), countText);
}

LineKept RecordTestFail() {
    if (TestState.Step >= 8)
        return LineKept::InLog;
    return AppendLogLine(IdentityLine("test fail"), "test fail");
}
