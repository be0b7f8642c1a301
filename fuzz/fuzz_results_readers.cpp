// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's readers of outside files: an attempt record file and a class
// list as CSV, and each of the input's lines as a log line read as a student's
// identity. Besides crashes and sanitizer reports, it checks that the rules a
// teacher leans on hold: normalising a class or folding a name twice changes
// nothing more, every text orders equal to itself, and a class list's student
// has the key its own log line would have.
#include "results/attempt_details.h"
#include "results/attempt_records.h"
#include "results/identity.h"
#include "results/log_record.h"
#include "results/roster.h"

#include "platform/sysutils/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "mismatch: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RecordNames names;
    for (const RecordedAttempt& record : ParseAttemptRecords(bytes))
        Require(record.line > 0 &&
                    (!record.endUtc || AttemptDetails(record, names).Date().size() == 10),
                "a record without a line, or a time without a date");
    for (const RosterStudent& student : RosterFromRows(RosterCsvRows(bytes)))
        Require(student.key == IdentityKey(student.klass, student.surname, student.name) &&
                    NormalClass(student.klass) == student.klass,
                "a listed student's key or class is not its own");

    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
        const LogRecord record = SplitLogLine(Cp1251ToUtf8(rest.substr(0, end)));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const StudentIdentity identity = IdentityOf(record);
        Require(NormalClass(identity.klass) == identity.klass, "a class normalised twice differs");
        Require(FoldName(FoldName(identity.surname)) == FoldName(identity.surname),
                "a name folded twice differs");
        Require(CompareClasses(identity.klass, identity.klass) == 0 &&
                    CompareNames(identity.surname, identity.surname) == 0,
                "a text does not order equal to itself");
        Require(identity.key == IdentityKey(identity.klass, identity.surname, identity.name),
                "an identity's key is not its own");
    }
    return 0;
}
