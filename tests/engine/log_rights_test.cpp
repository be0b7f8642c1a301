// SPDX-License-Identifier: GPL-3.0-or-later
// The log as the accounts of a classroom meet it: a teacher and students of one
// group, each append run as that account (the test starts as root and takes on
// each account's ids in a child, as setpriv would). For every set-up of owners,
// modes, links and umask, and for what one student may plant beside the log
// before another finishes: the message each student gets, what the teacher's
// reader shows, and afterwards the bytes, file number, owner and mode of every
// file under drive C:. Rows that plant hard links to another's files run with
// fs.protected_hardlinks off, as some machines have it, and restore it after.
// The attempt record beside the log is held to the same rules: whatever its
// place holds, the line goes in and the reason goes to standard error.
#include "engine/log/attempt_record.h"
#include "engine/log/log_place.h"
#include "engine/log/log_reading.h"
#include "engine/log/result_log.h"
#include "engine/log/rewrite_copy.h"
#include "platform/sysutils/exception.h"
#include "tests/faults/fault_injection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Ids no account on a test machine is likely to use. Each account's own group
// has its number; all three belong to the class group.
constexpr uid_t Teacher = 61000, Student1 = 61001, Student2 = 61002;
constexpr gid_t Class = 61100;

// The file number is part of the comparison, so a log replaced by a renamed copy differs from one
// rewritten in place even when bytes, owner and mode agree.
struct Entry {
    char kind = '?'; // f file, d directory, l link, p pipe
    ino_t number = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string contents; // a file's bytes, a link's target
    bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>; // by path below drive C:

// Lets gtest print entries when snapshots differ. The mode goes out in octal, and std::dec puts
// the stream back.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.kind << " #" << e.number << " " << e.owner << ":" << e.group << " " << std::oct
               << e.mode << std::dec << " \"" << e.contents << "\"";
}

// An attempt record as the snapshot keeps it: "H" for the header, then each
// row's line number, line text and account, the fields that don't change from
// run to run.
std::string RecordRows(const std::string& bytes) {
    const std::string_view header = AttemptRecordHeader();
    if (!bytes.starts_with(header))
        return bytes;
    std::string rows = "H";
    std::istringstream in(bytes.substr(header.size()));
    for (std::string row; std::getline(in, row, '\n');) {
        std::vector<std::string> fields;
        std::istringstream split(row);
        for (std::string field; std::getline(split, field, ';');)
            fields.push_back(field);
        rows += "|" + fields.at(0) + ";" + fields.at(1) + ";" + fields.at(6);
    }
    return rows;
}

Snapshot Take(const std::string& drive) {
    Snapshot snapshot;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(drive)) {
        struct stat info;
        if (::lstat(item.path().c_str(), &info) != 0)
            continue;
        // What an account's appends remember of the log: its own, private.
        if (item.path().filename().string().starts_with(VerifiedStatePrefix)) {
            EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & 07777) == 0600) << item.path();
            continue;
        }
        Entry e{S_ISLNK(info.st_mode)    ? 'l'
                : S_ISDIR(info.st_mode)  ? 'd'
                : S_ISFIFO(info.st_mode) ? 'p'
                                         : 'f',
                info.st_ino,
                info.st_uid,
                info.st_gid,
                info.st_mode & 07777,
                {}};
        if (e.kind == 'l')
            e.contents = fs::read_symlink(item.path()).string();
        if (e.kind == 'f' && info.st_size > (1 << 20))
            e.contents = std::to_string(info.st_size) + " bytes";
        else if (e.kind == 'f') {
            std::ifstream in(item.path(), std::ios::binary);
            e.contents.assign(std::istreambuf_iterator<char>(in), {});
            if (item.path().filename() == AttemptRecordName)
                e.contents = RecordRows(e.contents);
        }
        // A copy's name ends in a random part.
        static const std::regex copyName(R"((\.res\.txt\.[0-9]+\.)[A-Za-z0-9]{6}(\.copy)$)");
        const std::string path = item.path().lexically_relative(drive).string();
        snapshot[std::regex_replace(path, copyName, "$1*$2")] = e;
    }
    return snapshot;
}

// What a step does as its account.
enum class Action {
    Append,          // the presses that end a test: "" when the line went in, else the message
    AppendCopyStays, // the same, with the flush of the log after its rewrite failing, so
                     // that the rewrite's copy stays as a crash before its removal leaves it
    Read,            // the teacher's reader: the lines joined by "|", or the message
    Deed,            // the step's own deed: "" when it succeeded, else what failed
};

std::string LogLinesJoined() {
    std::string joined;
    ReadLogLines(ResultLogPath(), [&joined](std::string_view line) {
        joined += joined.empty() ? "" : "|";
        joined += line;
    });
    return joined;
}

// Runs `run` in a child as the account, its own group and the class group
// being its groups, and gives back what it returned or the exception's text,
// and in `diagnostic` what it wrote to standard error.
std::string AsAccount(uid_t account, mode_t mask, const std::function<std::string()>& run,
                      std::string& diagnostic) {
    int pipe[2], errors[2];
    EXPECT_EQ(::pipe(pipe), 0);
    EXPECT_EQ(::pipe(errors), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        const gid_t groups[] = {account, Class};
        if (::setgroups(2, groups) != 0 || ::setresgid(account, account, account) != 0 ||
            ::setresuid(account, account, account) != 0)
            std::_Exit(2);
        ::umask(mask);
        std::string outcome;
        try {
            outcome = "=" + run();
        } catch (const Exception& e) {
            outcome = e.what();
        }
        (void)!::write(pipe[1], outcome.data(), outcome.size());
        std::_Exit(0);
    }
    ::close(pipe[1]);
    ::close(errors[1]);
    const auto readAll = [](int fd) {
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        ::close(fd);
        return text;
    };
    const std::string outcome = readAll(pipe[0]);
    diagnostic = readAll(errors[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the account's run failed";
    return outcome.empty() ? "halted" : outcome.starts_with('=') ? outcome.substr(1) : outcome;
}

std::string AppendAs(uid_t account, mode_t mask, bool copyStays, std::string& diagnostic) {
    return AsAccount(
        account, mask,
        [copyStays] {
            // The first flush is the copy's, the second the log's after the rewrite.
            std::optional<ScopedFault> fault;
            if (copyStays)
                fault.emplace(Fault::Fsync, EIO, FaultPlan{.nth = 2, .lasting = false});
            EnsureResultLog(); // as every OK press does first
            AppendLogLine("new");
            return std::string();
        },
        diagnostic);
}

void Make(const std::string& path, char kind, uid_t owner, gid_t group, mode_t mode,
          const std::string& contents = {}) {
    if (kind == 'd')
        fs::create_directory(path);
    if (kind == 'f')
        std::ofstream(path, std::ios::binary) << contents;
    if (kind == 'l')
        fs::create_symlink(contents, path);
    if (kind == 'p') {
        ASSERT_EQ(::mkfifo(path.c_str(), mode), 0) << path;
    }
    // Owner and mode are set after creation, since the files are made as root and under the test's
    // own umask.
    ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
    // chmod follows links and would change the target, so the mode given for a link is ignored.
    if (kind != 'l') {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }
}

using Deed = std::function<std::string(const std::string& drive)>;

struct Step {
    uid_t account;
    mode_t umask;
    const char* message; // what the action gives; %P stands for the log's path
    Action action = Action::Append;
    Deed deed = nullptr;
    // Standard error's text; %R stands for the attempt record's path.
    const char* diagnostic = "";
};

struct RightsCase {
    const char* name;
    std::function<void(const std::string& drive)> setUp;
    std::vector<Step> steps;
    // Turns the snapshot before the steps into the one expected after them. A
    // file expected with the contents "*" may hold anything.
    std::function<void(Snapshot&)> expect;
    bool openHardlinks = false; // run with fs.protected_hardlinks = 0
};

const char* const Refused = "Cannot create file \"%P\". Permission denied";
const char* const Unreadable = "Cannot open file \"%P\". Permission denied";
const char* const LinkRefused = "Cannot open file \"%P\". Too many levels of symbolic links";
const char* const SecondName = "Cannot open file \"%P\". Too many links";
const char* const NoRecordMade =
    "fiztest: no attempt record written to \"%R\": Permission denied\n";

std::string RecordPath() {
    return fs::path(ResultLogPath()).replace_filename(AttemptRecordName).string();
}

// A step that appends, with what it writes to standard error.
Step AppendTelling(uid_t account, const char* diagnostic) {
    return {account, 022, "", Action::Append, nullptr, diagnostic};
}

// A drive C: of the teacher's that the class may enter, and in it `result` of
// the given mode, owned by the teacher and the class group.
void Classroom(const std::string& drive, mode_t result) {
    Make(drive + "/result", 'd', Teacher, Class, result);
}

// The attempt record as a student made it in the class's directory.
Entry Record(uid_t owner, mode_t mode, const char* rows) {
    return {'f', 0, owner, Class, mode, rows};
}

// The class's shared `result` with a log of one line that every student may write.
void ClassLog(const std::string& drive) {
    Classroom(drive, 0775);
    Make(drive + "/result/res.txt", 'f', Teacher, Class, 0666, "old\r\n");
}

// Changes the contents alone, so number, owner, group and mode are still expected as they were:
// the log must stay the same file.
void Bytes(Snapshot& s, const std::string& path, const std::string& bytes) {
    s[path].contents = bytes;
}

std::string LogNumber(const std::string& drive) {
    struct stat log;
    return ::stat((drive + "/result/res.txt").c_str(), &log) == 0 ? std::to_string(log.st_ino)
                                                                  : "none";
}

// A copy's name for the log as it is now; "AbCdEf" stands for the random part.
std::string CopyName(const std::string& drive, bool older = false) {
    return "result/.res.txt." + LogNumber(drive) + (older ? ".copy" : ".AbCdEf.copy");
}

// The 5000 bytes of junk that a student puts under a copy's name.
std::string Junk() {
    std::string junk;
    for (int i = 0; i != 5000; ++i)
        junk += static_cast<char>((i * 7919 + 13) % 251);
    return junk;
}

Deed Link(const std::string& from, const std::string& to) {
    return [from, to](const std::string& d) {
        const std::string target = to == "copy" ? d + "/" + CopyName(d) : d + "/" + to;
        return ::link((d + "/" + from).c_str(), target.c_str()) == 0
                   ? ""
                   : "link: " + std::string(std::strerror(errno));
    };
}

// The space the log takes on disk, when it is more than its bytes need.
std::string Overallocated(const std::string& d) {
    struct stat log;
    if (::stat((d + "/result/res.txt").c_str(), &log) != 0)
        return "no log";
    return log.st_blocks * 512 > 64 * 1024 ? std::to_string(log.st_blocks * 512) + " bytes" : "";
}

const RightsCase Cases[] = {
    {"a writable log in a directory the student can't write gains the line",
     [](const std::string& d) {
         // The student belongs to the class group, which gets only r-x from 0755: no file can be
         // made beside the log, while 0666 lets the log itself be written.
         Classroom(d, 0755);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0666, "old\r\n");
     },
     {AppendTelling(Student1, NoRecordMade)},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"and is rewritten in place when its breaks need it",
     [](const std::string& d) {
         Classroom(d, 0755);
         // The lone LF becomes CR LF, and the unfinished b gets its break before the new line is
         // added.
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0666, "a\nb");
     },
     {AppendTelling(Student1, NoRecordMade)},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\n"); }},
    {"a log of the class rewritten in their shared directory stays the same file",
     [](const std::string& d) {
         // This directory would let a new file be renamed over the log, yet the expected entry
         // keeps the teacher as owner and the old file number. The second student's umask 077 must
         // not narrow 0664 either.
         Classroom(d, 0775);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0664, "a\n");
     },
     {{Student1, 022, ""}, {Student2, 077, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nnew\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Student1, 0664, "H|2;new;61001|3;new;61002");
     }},
    {"a log the teacher froze is refused, though the directory is writable",
     [](const std::string& d) {
         // Replacing the file through the writable directory would get round 0444; the refusal
         // with unchanged bytes shows that the log's own mode decides.
         Classroom(d, 0775);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0444, "old\n");
     },
     {{Student1, 022, Refused}},
     [](Snapshot&) {}},
    {"a log the student can't read is an open error",
     [](const std::string& d) {
         Classroom(d, 0775);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0220, "old\r\n");
     },
     {{Student1, 022, Unreadable}},
     [](Snapshot&) {}},
    {"a result directory the student may only pass through is enough for a writable log",
     [](const std::string& d) {
         // Group Teacher leaves the student among the others: 0711 lets them pass to a name they
         // know, but neither list the directory nor make files in it.
         Make(d + "/result", 'd', Teacher, Teacher, 0711);
         Make(d + "/result/res.txt", 'f', Teacher, Teacher, 0666, "old\r\n");
     },
     {AppendTelling(Student1, NoRecordMade)},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"a result directory the student can't enter is refused at the press",
     [](const std::string& d) {
         Make(d + "/result", 'd', Teacher, Teacher, 0700);
         Make(d + "/result/res.txt", 'f', Teacher, Teacher, 0666, "old\r\n");
     },
     {{Student1, 022, Refused}},
     [](Snapshot&) {}},
    {"another student's link to a private file is not followed",
     [](const std::string& d) {
         Classroom(d, 0775);
         // Student1 owns the target and could write it, so the refusal comes from the link
         // belonging to Student2.
         Make(d + "/private.txt", 'f', Student1, Student1, 0600, "secret\n");
         Make(d + "/result/res.txt", 'l', Student2, Class, 0, "../private.txt");
     },
     {{Student1, 022, LinkRefused}},
     [](Snapshot&) {}},
    {"the teacher's link, the owner of the directory's, is followed",
     [](const std::string& d) {
         Classroom(d, 0775);
         Make(d + "/shared.txt", 'f', Teacher, Class, 0666, "old\r\n");
         Make(d + "/result/res.txt", 'l', Teacher, Class, 0, "../shared.txt");
     },
     {{Student1, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "shared.txt", "old\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Student1, 0664, "H|2;new;61001");
     }},
    {"the student's own link is followed",
     [](const std::string& d) {
         Classroom(d, 0775);
         // The lone LF calls for a rewrite, which has to leave the link a link and mine.txt the
         // same file.
         Make(d + "/mine.txt", 'f', Student1, Student1, 0644, "old\n");
         Make(d + "/result/res.txt", 'l', Student1, Student1, 0, "../mine.txt");
     },
     {{Student1, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "mine.txt", "old\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Student1, 0664, "H|2;new;61001");
     }},
    {"a student's link in place of result is not followed",
     [](const std::string& d) {
         ASSERT_EQ(::chmod(d.c_str(), 0775), 0);
         // The modes behind the link would let Student1 write, so the refusal again comes from
         // whose link it is.
         Make(d + "/elsewhere", 'd', Student2, Student2, 0777);
         Make(d + "/elsewhere/res.txt", 'f', Student2, Student2, 0666, "old\r\n");
         Make(d + "/result", 'l', Student2, Student2, 0, "elsewhere");
     },
     {{Student1, 022, LinkRefused}},
     [](Snapshot&) {}},
    {"nor is the log made through it",
     [](const std::string& d) {
         ASSERT_EQ(::chmod(d.c_str(), 0775), 0);
         // This directory is open to everyone and holds no log, so its mode would allow res.txt to
         // be made there; the unchanged snapshot shows that it isn't.
         Make(d + "/elsewhere", 'd', Student2, Student2, 0777);
         Make(d + "/result", 'l', Student2, Student2, 0, "elsewhere");
     },
     {{Student1, 022, LinkRefused}},
     [](Snapshot&) {}},
    {"another student's pipe under the copy's name in a sticky directory is passed by",
     [](const std::string& d) {
         Classroom(d, 01777);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0666, "a\nb");
         struct stat log;
         // The copy's name contains the log's file number, so the log must exist before the pipe
         // can be named. The sticky bit keeps Student1 from removing Student2's pipe, and the
         // snapshot expects it still there.
         ASSERT_EQ(::stat((d + "/result/res.txt").c_str(), &log), 0);
         Make(d + "/result/.res.txt." + std::to_string(log.st_ino) + ".copy", 'p', Student2,
              Student2, 0666);
     },
     {{Student1, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Student1, 0664, "H|3;new;61001");
     }},
    {"a log made under umask 077 in a shared directory is the class's",
     [](const std::string& d) { Classroom(d, 0775); },
     {{Student1, 077, ""}, {Student2, 022, ""}},
     [](Snapshot& s) {
         s["result/res.txt"] = Entry{'f', 0, Student1, Class, 0660, "new\r\nnew\r\n"};
         s["result/attempts.csv"] = Record(Student1, 0660, "H|1;new;61001|2;new;61002");
     }},
    // Whatever holds the record's place, the line goes in and nothing else changes.
    {"a directory under the record's name costs the record, not the line",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/result/attempts.csv", 'd', Student2, Student2, 0777);
     },
     {AppendTelling(Student1, "fiztest: no attempt record written to \"%R\": Is a directory\n")},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"another student's pipe under the record's name is not waited on",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/result/attempts.csv", 'p', Student2, Student2, 0666);
     },
     {AppendTelling(Student1,
                    "fiztest: no attempt record written to \"%R\": not a regular file\n")},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"another student's link under the record's name is not followed",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/private.txt", 'f', Student1, Student1, 0600,
              std::string(AttemptRecordHeader()));
         Make(d + "/result/attempts.csv", 'l', Student2, Class, 0, "../private.txt");
     },
     {AppendTelling(Student1, "fiztest: no attempt record written to \"%R\": Too many levels of "
                              "symbolic links\n")},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"nor is a second name of a private file written through",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/private.txt", 'f', Student1, Student1, 0600,
              std::string(AttemptRecordHeader()));
         ASSERT_EQ(::link((d + "/private.txt").c_str(), (d + "/result/attempts.csv").c_str()), 0);
     },
     {AppendTelling(Student1, "fiztest: no attempt record written to \"%R\": the file has more "
                              "than one name (a hard link)\n")},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"a file under the record's name that is no record of ours is left alone",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/result/attempts.csv", 'f', Student2, Class, 0666, "notes\r\n");
     },
     {AppendTelling(Student1, "fiztest: no attempt record written to \"%R\": not an attempt "
                              "record: its first row is not the record's header\n")},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"a record made in advance in a closed directory gains its header and row",
     [](const std::string& d) {
         Classroom(d, 0755);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0660, "old\r\n");
         Make(d + "/result/attempts.csv", 'f', Teacher, Class, 0660);
     },
     {{Student1, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "old\r\nnew\r\n");
         Bytes(s, "result/attempts.csv", "H|2;new;61001");
     }},
    {"a record the teacher froze costs the record, not the line",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/result/attempts.csv", 'f', Teacher, Class, 0444,
              std::string(AttemptRecordHeader()));
     },
     {AppendTelling(Student1, NoRecordMade)},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    // What a student plants beside the log before another student finishes.
    {"1: a student's junk under a copy's name is not the log and goes",
     [](const std::string& d) {
         Classroom(d, 02775);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0664, "old\r\n");
         Make(d + "/" + CopyName(d), 'f', Student1, Class, 0666, Junk());
         Make(d + "/" + CopyName(d, true), 'f', Student1, Class, 0666, Junk());
     },
     {{Teacher, 022, "old", Action::Read}, {Student2, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "old\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Student2, 0664, "H|2;new;61002");
         std::erase_if(s, [](const auto& e) { return e.first.ends_with(".copy"); });
     }},
    {"2: in a sticky directory the junk stays, and is passed over",
     [](const std::string& d) {
         Classroom(d, 01777);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0666, "a\nb");
         Make(d + "/" + CopyName(d), 'f', Student1, Student1, 0666, Junk());
         Make(d + "/" + CopyName(d, true), 'f', Student1, Student1, 0666, Junk());
     },
     {{Student2, 022, ""}, {Student2, 022, ""}, {Teacher, 022, "a|b|new|new", Action::Read}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Student2, 0664, "H|3;new;61002|4;new;61002");
     }},
    {"3: a sparse giant under a copy's name is refused unread and costs no space",
     [](const std::string& d) {
         Classroom(d, 02775);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0664, "a\nb");
         Make(d + "/" + CopyName(d), 'f', Student1, Class, 0666);
         ASSERT_EQ(::truncate((d + "/" + CopyName(d)).c_str(), 10LL << 30), 0);
     },
     {{Teacher, 022, "a|b", Action::Read},
      {Student2, 022, ""},
      {Teacher, 022, "", Action::Deed, Overallocated}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Student2, 0664, "H|3;new;61002");
         std::erase_if(s, [](const auto& e) { return e.first.ends_with(".copy"); });
     }},
    {"4: another's private file linked in as a copy is neither read nor changed",
     [](const std::string& d) {
         Classroom(d, 02775);
         Make(d + "/private.txt", 'f', Student2, Student2, 0600, "secret\n");
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0664, "a\nb");
     },
     {{Student1, 022, "", Action::Deed, Link("private.txt", "copy")}, {Student2, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Student2, 0664, "H|3;new;61002");
     },
     true},
    {"4: nor is a root-only file, when root finishes",
     [](const std::string& d) {
         Classroom(d, 02775);
         Make(d + "/private.txt", 'f', 0, 0, 0600, "root's\n");
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0664, "a\nb");
     },
     {{Student1, 022, "", Action::Deed, Link("private.txt", "copy")}, {0, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\n");
         s["result/attempts.csv"] = Record(0, 0664, "H|3;new;root");
     },
     true},
    {"5: another's private file linked in as the log is refused",
     [](const std::string& d) {
         Classroom(d, 02775);
         Make(d + "/private.txt", 'f', Student2, Student2, 0600, "secret\n");
     },
     {{Student1, 022, "", Action::Deed, Link("private.txt", "result/res.txt")},
      {Student2, 022, SecondName},
      {Student2, 022, SecondName, Action::Read}},
     [](Snapshot& s) { s["result/res.txt"] = s["private.txt"]; },
     true},
    {"6: a root-only log with a second name is refused to root too",
     [](const std::string& d) {
         Classroom(d, 02775);
         Make(d + "/private.txt", 'f', 0, 0, 0640, "a\nb");
         ASSERT_EQ(::link((d + "/private.txt").c_str(), (d + "/result/res.txt").c_str()), 0);
     },
     {{0, 022, SecondName}},
     [](Snapshot&) {}},
    {"6: the copy a crash leaves of a root-only log is root's group's and no wider",
     [](const std::string& d) {
         Classroom(d, 02775);
         Make(d + "/result/res.txt", 'f', 0, 0, 0640, "a\nb");
     },
     {{0, 022, "", Action::AppendCopyStays}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\n");
         s["result/attempts.csv"] = Record(0, 0664, "H|3;new;root");
         s["result/.res.txt." + std::to_string(s["result/res.txt"].number) + ".*.copy"] =
             Entry{'f', 0, 0, 0, 0640, "*"};
     }},
    {"7: another's private pipe under a copy's name takes no name a copy needs",
     [](const std::string& d) {
         Classroom(d, 01777);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0666, "a\nb");
         Make(d + "/" + CopyName(d, true), 'p', Student1, Student1, 0600);
     },
     {{Student2, 022, ""}, {Student2, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Student2, 0664, "H|3;new;61002|4;new;61002");
     }},
    {"a copy that fits the log, made by a student who can't write it, is not applied",
     [](const std::string& d) {
         Classroom(d, 02775);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0644, "a\nb");
         const std::string forged =
             EncodeCopyHeader({std::stoull(LogNumber(d)), 3, 6, 14}) + "forged" + "a\nb";
         Make(d + "/" + CopyName(d), 'f', Student1, Class, 0644, forged);
     },
     {{Teacher, 022, "a|b", Action::Read}, {Teacher, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\n");
         s["result/attempts.csv"] = Record(Teacher, 0664, "H|3;new;61000");
         std::erase_if(s, [](const auto& e) { return e.first.ends_with(".copy"); });
     }},
    {"8: a line added by hand after a crash outlives the crash's copy",
     [](const std::string& d) {
         Classroom(d, 02775);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0664, "a\nb");
     },
     {{Student1, 022, "", Action::AppendCopyStays},
      {Teacher, 022, "", Action::Deed,
       [](const std::string& d) {
           std::ofstream(d + "/result/res.txt", std::ios::binary | std::ios::app) << "hand\r\n";
           return std::string();
       }},
      {Teacher, 022, "a|b|new|hand", Action::Read},
      {Student2, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\nhand\r\nnew\r\n");
         // The row of the line that a crash left in the copy names it still.
         s["result/attempts.csv"] = Record(Student1, 0664, "H|3;new;61001|5;new;61002");
     }},
};

class LogRights : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to take on the accounts' ids; tools/test runs as root";
        std::string pattern = (fs::temp_directory_path() / "fiztest-rights-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        drive_ = pattern;
        // mkdtemp makes the directory root's own with mode 0700, which no student could enter.
        ASSERT_EQ(::chown(drive_.c_str(), Teacher, Class), 0);
        ASSERT_EQ(::chmod(drive_.c_str(), 0755), 0);
        ::setenv("FIZTEST_DRIVE_C", drive_.c_str(), 1);
    }
    void TearDown() override {
        // drive_ is still empty when SetUp skipped the test.
        if (!drive_.empty())
            fs::remove_all(drive_);
    }
    std::string drive_;
};

// fs.protected_hardlinks off while the object lives, as it was after.
class OpenHardlinks {
public:
    OpenHardlinks() {
        std::ifstream(Path) >> saved_;
        std::ofstream(Path) << 0;
        int now = -1;
        std::ifstream(Path) >> now;
        set_ = now == 0;
    }
    ~OpenHardlinks() {
        if (!saved_.empty())
            std::ofstream(Path) << saved_;
    }
    bool Set() const { return set_; }

private:
    static constexpr const char* Path = "/proc/sys/fs/protected_hardlinks";
    std::string saved_;
    bool set_ = false;
};

std::string RunStep(const Step& step, const std::string& drive, std::string& diagnostic) {
    switch (step.action) {
    case Action::Append:
    case Action::AppendCopyStays:
        return AppendAs(step.account, step.umask, step.action == Action::AppendCopyStays,
                        diagnostic);
    case Action::Read:
        return AsAccount(step.account, step.umask, LogLinesJoined, diagnostic);
    case Action::Deed:
        return AsAccount(
            step.account, step.umask, [&] { return step.deed(drive); }, diagnostic);
    }
    return "no action";
}

TEST_F(LogRights, EachSetUpGivesItsMessageAndChangesOnlyWhatItShould) {
    for (const RightsCase& c : Cases) {
        SCOPED_TRACE(c.name);
        std::optional<OpenHardlinks> hardlinks;
        if (c.openHardlinks) {
            hardlinks.emplace();
            if (!hardlinks->Set()) {
                ADD_FAILURE() << "fs.protected_hardlinks can't be set to 0 here";
                continue;
            }
        }
        fs::remove_all(drive_ + "/result");
        for (const char* name : {"private.txt", "shared.txt", "mine.txt", "elsewhere"})
            fs::remove_all(drive_ + "/" + name);
        ASSERT_EQ(::chmod(drive_.c_str(), 0755), 0);
        c.setUp(drive_);
        Snapshot expected = Take(drive_);
        c.expect(expected);
        for (const Step& step : c.steps) {
            const auto fill = [](std::string text, const char* mark, const std::string& path) {
                if (const auto at = text.find(mark); at != std::string::npos)
                    text.replace(at, 2, path);
                return text;
            };
            std::string diagnostic;
            EXPECT_EQ(RunStep(step, drive_, diagnostic), fill(step.message, "%P", ResultLogPath()))
                << "account " << step.account;
            EXPECT_EQ(diagnostic, fill(step.diagnostic, "%R", RecordPath()))
                << "account " << step.account;
        }
        Snapshot after = Take(drive_);
        // A file made by the steps has a number only known now.
        for (auto& [path, entry] : expected) {
            if (entry.number == 0 && after.count(path))
                entry.number = after[path].number;
            if (entry.contents == "*" && after.count(path))
                entry.contents = after[path].contents;
        }
        EXPECT_EQ(after, expected);
    }
}

} // namespace
