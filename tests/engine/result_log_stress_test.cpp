// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of the program appending at the same time, and copies killed in the
// middle of an append: the log never loses a finished line, holds no torn line
// but the one a kill cut, and keeps no temporary files once the next append has
// swept them.
#include "tests/engine/log_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using LogStress = LogFixture;

// Fixed width, so that a line cut short is never another whole line.
std::string Line(int writer, int n) {
    char line[64];
    std::snprintf(line, sizeof line, "writer %04d line %06d", writer, n);
    return line;
}

// Each writer's line numbers in log order; fails the test on a line it didn't write.
std::map<int, std::vector<int>> LinesByWriter(const std::vector<std::string>& lines) {
    std::map<int, std::vector<int>> byWriter;
    for (const std::string& line : lines) {
        int writer = -1, n = -1;
        char rest = 0;
        if (std::sscanf(line.c_str(), "writer %d line %d%c", &writer, &n, &rest) != 2 ||
            line != Line(writer, n)) {
            ADD_FAILURE() << "torn or foreign line: " << line;
            continue;
        }
        byWriter[writer].push_back(n);
    }
    return byWriter;
}

// Runs in a forked child: appends lines 0, 1, 2, ... and after each append has
// returned writes its number to `done`. Never returns into the test runner.
[[noreturn]] void AppendForever(int writer, int count, int done) {
    try {
        for (int n = 0; n != count; ++n) {
            AppendLogLine(Line(writer, n));
            if (done >= 0 && ::write(done, &n, sizeof n) != sizeof n)
                std::_Exit(3);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "writer %d: %s\n", writer, e.what());
        std::_Exit(2);
    }
    std::_Exit(0);
}

TEST_F(LogStress, EightCopiesAppendingAtOnceLoseNoLine) {
    constexpr int kCopies = 8;
    constexpr int kLines = 200;
    WriteLog("");
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> copies;
    for (int writer = 0; writer != kCopies; ++writer) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            char go;
            (void)!::read(start[0], &go, 1); // returns once the parent closes its end
            AppendForever(writer, kLines, -1);
        }
        copies.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t pid : copies) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    EXPECT_TRUE(InWrittenForm(ReadLog()));
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kCopies * kLines));
    std::vector<int> all(kLines);
    for (int n = 0; n != kLines; ++n)
        all[n] = n;
    const auto byWriter = LinesByWriter(lines);
    for (int writer = 0; writer != kCopies; ++writer)
        EXPECT_EQ(byWriter.count(writer) ? byWriter.at(writer) : std::vector<int>{}, all)
            << "writer " << writer;
}

struct Writer {
    pid_t pid = -1;
    int done = -1; // read end of the pipe the writer reports finished appends on
    int id = 0;
};

Writer StartWriter(int id) {
    int done[2];
    EXPECT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(done[0]);
        AppendForever(id, -1, done[1]);
    }
    ::close(done[1]);
    return {pid, done[0], id};
}

// Kills the writer and returns the last line number it reported done, or -1.
int KillWriter(const Writer& writer) {
    ::kill(writer.pid, SIGKILL);
    int status = 0;
    ::waitpid(writer.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer " << writer.id << " ended by itself";
    int last = -1, n = 0;
    while (::read(writer.done, &n, sizeof n) == sizeof n)
        last = n;
    ::close(writer.done);
    return last;
}

// Four writers at once, killed at random 300 times in all. The log starts in
// written form, where each append writes its line at the end, or with bytes after
// a NUL, which each append moves on past its line.
TEST_F(LogStress, WritersKilledMidAppendLoseNothingFinished) {
    constexpr int kAtOnce = 4;
    constexpr int kKills = 300;
    const struct {
        const char* name;
        std::string before;
        std::string tail; // the bytes from the NUL on, kept through every rewrite
    } cases[] = {
        {"line written at the end", "before\r\n", ""},
        {"rewritten in place", "before\r\n", std::string("\0tail\n", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(c.before + c.tail);
        const unsigned seed = std::random_device{}();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Around the time one append takes, so that kills land in every part of it.
        std::uniform_int_distribution<int> pauseMicroseconds(0, 3000);
        std::uniform_int_distribution<int> pick(0, kAtOnce - 1);

        std::map<int, int> lastDone; // writer -> last line number it reported done
        std::vector<Writer> writers;
        int nextId = 0;
        for (int i = 0; i != kAtOnce; ++i)
            writers.push_back(StartWriter(nextId++));
        for (int kill = 0; kill != kKills; ++kill) {
            ::usleep(static_cast<useconds_t>(pauseMicroseconds(random)));
            Writer& victim = writers[pick(random)];
            lastDone[victim.id] = KillWriter(victim);
            victim = StartWriter(nextId++);
        }
        for (const Writer& writer : writers)
            lastDone[writer.id] = KillWriter(writer);

        // The next append finishes what a killed one left, and sweeps.
        AppendLogLine("after");
        EXPECT_EQ(DirEntries(), (std::vector<std::string>{"attempts.csv", "res.txt"}));
        const std::string bytes = ReadLog();
        ASSERT_TRUE(bytes.ends_with(c.tail));
        EXPECT_TRUE(InWrittenForm(bytes.substr(0, bytes.size() - c.tail.size())));
        std::vector<std::string> lines = LogLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "before");
        EXPECT_EQ(lines.back(), "after");
        lines.erase(lines.begin());
        lines.pop_back();

        // A killed writer's line in progress may be missing, or cut where the kill
        // came during its one write; it is the only line that may be.
        std::map<int, std::string> cut;
        std::erase_if(lines, [&](const std::string& line) {
            for (const auto& [id, last] : lastDone) {
                const std::string next = Line(id, last + 1);
                if (line.size() < next.size() && next.starts_with(line) && !cut.count(id)) {
                    cut[id] = line;
                    return true;
                }
            }
            return false;
        });
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size())
            << "a line is there twice";

        // A writer's lines are 0, 1, ... up to the last it reported done, and at
        // most one more: the kill may come after the write but before the report.
        const auto byWriter = LinesByWriter(lines);
        for (const auto& [id, last] : lastDone) {
            const std::vector<int> found =
                byWriter.count(id) ? byWriter.at(id) : std::vector<int>{};
            for (std::size_t i = 0; i != found.size(); ++i)
                ASSERT_EQ(found[i], static_cast<int>(i)) << "writer " << id << " lost a line";
            EXPECT_GE(static_cast<int>(found.size()), last + 1) << "writer " << id;
            EXPECT_LE(static_cast<int>(found.size()), last + 2) << "writer " << id;
            if (cut.count(id)) {
                EXPECT_EQ(static_cast<int>(found.size()), last + 1) << "writer " << id;
            }
        }
    }
}

// A log of 2.2 GB that is mostly a hole after a NUL, as a crash of some file
// systems leaves: the append reads, checks and rewrites it in pieces, so its
// memory stays that of a small log, and the hole stays a hole.
TEST_F(LogStress, AHugeSparseLogCostsTimeNotMemory) {
    constexpr off_t kSize = 2'200'000'000;
    WriteLog("a\nb\r\n");
    ASSERT_EQ(::truncate(Log().c_str(), kSize), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            AppendLogLine("new");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::_Exit(2);
        }
        std::_Exit(0);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The sanitizers' own memory included; the whole log would be 2 GB.
    EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kilobytes at the peak";

    std::ifstream in(Log(), std::ios::binary);
    std::string start(64, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start.substr(0, 11), "a\r\nb\r\nnew\r\n");
    EXPECT_EQ(start.find_first_not_of('\0', 11), std::string::npos);
    struct stat info;
    ASSERT_EQ(::stat(Log().c_str(), &info), 0);
    EXPECT_EQ(info.st_size, kSize + 6); // a CR for the lone LF, the line with CR LF
    EXPECT_LT(info.st_blocks * 512, 64 << 20) << "the hole was filled";
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"attempts.csv", "res.txt"}));
}

} // namespace
