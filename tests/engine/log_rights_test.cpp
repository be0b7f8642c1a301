// SPDX-License-Identifier: GPL-3.0-or-later
// The log as the accounts of a classroom meet it: a teacher and students of one
// group, each append run as that account (the test starts as root and takes on
// each account's ids in a child, as setpriv would). For every set-up of owners,
// modes, links and umask: the message each student gets, and afterwards the
// bytes, file number, owner and mode of every file under drive C:. The attempt
// record beside the log is held to the same rules: whatever its place holds, the
// line goes in and the reason goes to standard error.
#include "engine/log/attempt_record.h"
#include "engine/log/result_log.h"
#include "platform/sysutils/exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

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
        if (e.kind == 'f') {
            std::ifstream in(item.path(), std::ios::binary);
            e.contents.assign(std::istreambuf_iterator<char>(in), {});
            if (item.path().filename() == AttemptRecordName)
                e.contents = RecordRows(e.contents);
        }
        snapshot[item.path().lexically_relative(drive).string()] = e;
    }
    return snapshot;
}

struct StudentRun {
    std::string message;    // "" when the line went in, else the message
    std::string diagnostic; // what went to standard error
};

// What the student's presses give.
StudentRun AppendAs(uid_t account, mode_t mask) {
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
        std::string outcome = "ok";
        try {
            EnsureResultLog(); // as every OK press does first
            AppendLogLine("new");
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
    StudentRun run{outcome == "ok" ? "" : outcome.empty() ? "halted" : outcome, readAll(errors[0])};
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the student's run failed";
    return run;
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
    ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
    if (kind != 'l') {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }
}

struct Step {
    uid_t account;
    mode_t umask;
    const char* message; // "" for a line added; %P stands for the log's path
    // Standard error's text; %R stands for the attempt record's path.
    const char* diagnostic = "";
};

struct RightsCase {
    const char* name;
    std::function<void(const std::string& drive)> setUp;
    std::vector<Step> steps;
    // Turns the snapshot before the steps into the one expected after them.
    std::function<void(Snapshot&)> expect;
};

std::string RecordPath() {
    return fs::path(ResultLogPath()).replace_filename(AttemptRecordName).string();
}

const char* const Refused = "Cannot create file \"%P\". Permission denied";
const char* const Unreadable = "Cannot open file \"%P\". Permission denied";
const char* const LinkRefused = "Cannot open file \"%P\". Too many levels of symbolic links";
const char* const NoRecordMade =
    "fiztest: no attempt record written to \"%R\": Permission denied\n";

// A drive C: of the teacher's that the class may enter, and in it `result` of
// the given mode, owned by the teacher and the class group.
void Classroom(const std::string& drive, mode_t result) {
    Make(drive + "/result", 'd', Teacher, Class, result);
}

// The class's shared `result` with a log of one line that every student may write.
void ClassLog(const std::string& drive) {
    Classroom(drive, 0775);
    Make(drive + "/result/res.txt", 'f', Teacher, Class, 0666, "old\r\n");
}

void Bytes(Snapshot& s, const std::string& path, const std::string& bytes) {
    s[path].contents = bytes;
}

const RightsCase Cases[] = {
    {"a writable log in a directory the student can't write gains the line",
     [](const std::string& d) {
         Classroom(d, 0755);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0666, "old\r\n");
     },
     {{Student1, 022, "", NoRecordMade}},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"and is rewritten in place when its breaks need it",
     [](const std::string& d) {
         Classroom(d, 0755);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0666, "a\nb");
     },
     {{Student1, 022, "", NoRecordMade}},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\n"); }},
    {"a log of the class rewritten in their shared directory stays the same file",
     [](const std::string& d) {
         Classroom(d, 0775);
         Make(d + "/result/res.txt", 'f', Teacher, Class, 0664, "a\n");
     },
     {{Student1, 022, ""}, {Student2, 077, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nnew\r\nnew\r\n");
         s["result/attempts.csv"] =
             Entry{'f', 0, Student1, Class, 0664, "H|2;new;61001|3;new;61002"};
     }},
    {"a log the teacher froze is refused, though the directory is writable",
     [](const std::string& d) {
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
         Make(d + "/result", 'd', Teacher, Teacher, 0711);
         Make(d + "/result/res.txt", 'f', Teacher, Teacher, 0666, "old\r\n");
     },
     {{Student1, 022, "", NoRecordMade}},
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
         s["result/attempts.csv"] = Entry{'f', 0, Student1, Class, 0664, "H|2;new;61001"};
     }},
    {"the student's own link is followed",
     [](const std::string& d) {
         Classroom(d, 0775);
         Make(d + "/mine.txt", 'f', Student1, Student1, 0644, "old\n");
         Make(d + "/result/res.txt", 'l', Student1, Student1, 0, "../mine.txt");
     },
     {{Student1, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "mine.txt", "old\r\nnew\r\n");
         s["result/attempts.csv"] = Entry{'f', 0, Student1, Class, 0664, "H|2;new;61001"};
     }},
    {"a student's link in place of result is not followed",
     [](const std::string& d) {
         ASSERT_EQ(::chmod(d.c_str(), 0775), 0);
         Make(d + "/elsewhere", 'd', Student2, Student2, 0777);
         Make(d + "/elsewhere/res.txt", 'f', Student2, Student2, 0666, "old\r\n");
         Make(d + "/result", 'l', Student2, Student2, 0, "elsewhere");
     },
     {{Student1, 022, LinkRefused}},
     [](Snapshot&) {}},
    {"nor is the log made through it",
     [](const std::string& d) {
         ASSERT_EQ(::chmod(d.c_str(), 0775), 0);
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
         ASSERT_EQ(::stat((d + "/result/res.txt").c_str(), &log), 0);
         Make(d + "/result/.res.txt." + std::to_string(log.st_ino) + ".copy", 'p', Student2,
              Student2, 0666);
     },
     {{Student1, 022, ""}},
     [](Snapshot& s) {
         Bytes(s, "result/res.txt", "a\r\nb\r\nnew\r\n");
         s["result/attempts.csv"] = Entry{'f', 0, Student1, Class, 0664, "H|3;new;61001"};
     }},
    // Whatever holds the record's place, the line goes in and nothing else changes.
    {"a directory under the record's name costs the record, not the line",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/result/attempts.csv", 'd', Student2, Student2, 0777);
     },
     {{Student1, 022, "", "fiztest: no attempt record written to \"%R\": Is a directory\n"}},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"another student's pipe under the record's name is not waited on",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/result/attempts.csv", 'p', Student2, Student2, 0666);
     },
     {{Student1, 022, "", "fiztest: no attempt record written to \"%R\": not a regular file\n"}},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"another student's link under the record's name is not followed",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/private.txt", 'f', Student1, Student1, 0600,
              std::string(AttemptRecordHeader()));
         Make(d + "/result/attempts.csv", 'l', Student2, Class, 0, "../private.txt");
     },
     {{Student1, 022, "",
       "fiztest: no attempt record written to \"%R\": Too many levels of symbolic links\n"}},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"nor is a second name of a private file written through",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/private.txt", 'f', Student1, Student1, 0600,
              std::string(AttemptRecordHeader()));
         ASSERT_EQ(::link((d + "/private.txt").c_str(), (d + "/result/attempts.csv").c_str()), 0);
     },
     {{Student1, 022, "",
       "fiztest: no attempt record written to \"%R\": the file has more than one name (a hard "
       "link)\n"}},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"a file under the record's name that is no record of ours is left alone",
     [](const std::string& d) {
         ClassLog(d);
         Make(d + "/result/attempts.csv", 'f', Student2, Class, 0666, "notes\r\n");
     },
     {{Student1, 022, "",
       "fiztest: no attempt record written to \"%R\": not an attempt record: its first row is "
       "not the record's header\n"}},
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
     {{Student1, 022, "", NoRecordMade}},
     [](Snapshot& s) { Bytes(s, "result/res.txt", "old\r\nnew\r\n"); }},
    {"a log made under umask 077 in a shared directory is the class's",
     [](const std::string& d) { Classroom(d, 0775); },
     {{Student1, 077, ""}, {Student2, 022, ""}},
     [](Snapshot& s) {
         s["result/res.txt"] = Entry{'f', 0, Student1, Class, 0660, "new\r\nnew\r\n"};
         s["result/attempts.csv"] =
             Entry{'f', 0, Student1, Class, 0660, "H|1;new;61001|2;new;61002"};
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
        ASSERT_EQ(::chown(drive_.c_str(), Teacher, Class), 0);
        ASSERT_EQ(::chmod(drive_.c_str(), 0755), 0);
        ::setenv("FIZTEST_DRIVE_C", drive_.c_str(), 1);
    }
    void TearDown() override {
        if (!drive_.empty())
            fs::remove_all(drive_);
    }
    std::string drive_;
};

TEST_F(LogRights, EachSetUpGivesItsMessageAndChangesOnlyWhatItShould) {
    for (const RightsCase& c : Cases) {
        SCOPED_TRACE(c.name);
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
            const StudentRun run = AppendAs(step.account, step.umask);
            EXPECT_EQ(run.message, fill(step.message, "%P", ResultLogPath()))
                << "account " << step.account;
            EXPECT_EQ(run.diagnostic, fill(step.diagnostic, "%R", RecordPath()))
                << "account " << step.account;
        }
        Snapshot after = Take(drive_);
        // A file made by the steps has a number only known now.
        for (auto& [path, entry] : expected)
            if (entry.number == 0 && after.count(path))
                entry.number = after[path].number;
        EXPECT_EQ(after, expected);
    }
}

} // namespace
