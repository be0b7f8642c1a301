// Copies of the program appending at the same time, and copies killed in the
// middle of an append: the log never loses a finished line, never holds a torn
// one, and keeps no temporary files once the next append has swept them.
#include "tests/engine/log_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <random>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using LogStress = LogFixture;

std::string Line(int writer, int n) {
    return "writer " + std::to_string(writer) + " line " + std::to_string(n);
}

// Each writer's line numbers in log order; fails the test on a line it didn't write.
std::map<int, std::vector<int>> LinesByWriter(const std::vector<std::string_view>& lines) {
    std::map<int, std::vector<int>> byWriter;
    for (const std::string_view view : lines) {
        const std::string line(view);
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

    const std::string bytes = ReadLog();
    const std::vector<std::string_view> lines = SplitLogText(bytes);
    EXPECT_EQ(JoinLogLines(lines), bytes);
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

TEST_F(LogStress, WritersKilledMidAppendLeaveWholeLinesAndLoseNothingFinished) {
    constexpr int kAtOnce = 4;
    constexpr int kKills = 300;
    WriteLog("before\r\n");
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

    const std::string bytes = ReadLog();
    std::vector<std::string_view> lines = SplitLogText(bytes);
    EXPECT_EQ(JoinLogLines(lines), bytes) << "the log doesn't end in a whole line";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "before");
    lines.erase(lines.begin());
    EXPECT_EQ(std::set<std::string_view>(lines.begin(), lines.end()).size(), lines.size())
        << "a line is there twice";

    // A writer's lines are 0, 1, ... up to the last it reported done, and at most
    // one more: the kill may come after the rename but before the report.
    const auto byWriter = LinesByWriter(lines);
    for (const auto& [id, last] : lastDone) {
        const std::vector<int> found = byWriter.count(id) ? byWriter.at(id) : std::vector<int>{};
        for (std::size_t i = 0; i != found.size(); ++i)
            ASSERT_EQ(found[i], static_cast<int>(i)) << "writer " << id << " lost a line";
        EXPECT_GE(static_cast<int>(found.size()), last + 1) << "writer " << id;
        EXPECT_LE(static_cast<int>(found.size()), last + 2) << "writer " << id;
    }

    AppendLogLine("after");
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"res.txt"});
    const std::string after = ReadLog();
    EXPECT_EQ(SplitLogText(after).back(), "after");
}

} // namespace
