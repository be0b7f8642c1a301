// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom rig's workload on one machine: COPIES processes at once, each
// making APPENDS appends to the log below $FIZTEST_DRIVE_C, and after each one
// reading the log under a shared lock to check that it holds every line this copy
// wrote and no fewer lines than it saw the last time, so that a stale read is
// caught even when no line ends up lost. Judging the final log is left to
// classroom_judge, which reads the statistics that each copy writes here.
//
//     classroom_append MACHINE COPIES APPENDS engine|burst|control|handover|outage STATS_DIR
//
// "engine" appends through the program's own code (EnsureResultLog, then
// AppendLogLine). "burst" is the same without the reads between appends: each
// takes the writers' lock for a read of the whole log, which in a burst of
// copies starting at once would make the others wait for the rig, not for the
// program; what a burst leaves is judged from the final log. "control" is not the program's code:
// it is the old cycle (exclusive flock(2) on the result directory, read, write a temporary file,
// rename it over res.txt), kept here so that the rig shows it can see lines lost.
// "handover" is the program's code in a fixed order between two machines (one
// copy each, client1 and client2), for the hand-over in which an NFSv4.2
// client read stale bytes under the lock; see RunHandover. "outage" is the
// program's code while the server's link goes down for a while: the appends
// come a second apart and are not viewed (a view would wait for the server),
// a line the append holds on this machine counts as written, and the last
// append of each copy waits until the server is back (STATS_DIR/link-up), so
// that it delivers what the machine holds.
#include "engine/log/log_reading.h"
#include "engine/log/result_log.h"
#include "platform/sysutils/e_write_error.h"
#include "tests/classroom/log_lines.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// Retries a non-blocking lock attempt every 1 to 3 ms for up to 60 s, as the
// program's own wait retries (its pauses grow from 0.5 to 20 ms): a blocking
// wait on a network file system can sleep in the client's back-off long after
// the lock is free.
void WaitForLock(const std::function<bool()>& attempt, const char* what) {
    static thread_local std::minstd_rand jitter(static_cast<unsigned>(getpid()));
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!attempt()) {
        if (errno != EAGAIN && errno != EACCES && errno != EWOULDBLOCK && errno != EINTR)
            throw SystemError(what);
        if (Clock::now() > deadline)
            throw std::runtime_error(std::string(what) + ": still locked after 60 s");
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + jitter() % 2000));
    }
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// A read refused with EACCES on a descriptor open for reading and writing: over
// SMB, another's lock that the client saw only once the lock was granted.
struct ReadRefused : std::runtime_error {
    ReadRefused() : std::runtime_error("read res.txt: " + std::string(std::strerror(EACCES))) {}
};

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EACCES)
            throw ReadRefused();
        if (n < 0)
            throw SystemError("read res.txt");
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw SystemError("write");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The log as a reader sees it under a shared lock of the kind the writers take:
// a record lock on res.txt itself for the program's append, a flock on the
// directory for the control.
std::string ReadLogLocked(bool control) {
    const std::string path = ResultLogPath();
    if (control) {
        const Fd dir(open(std::filesystem::path(ResultLogPath()).parent_path().c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0)
            throw SystemError("open the result directory");
        WaitForLock([&] { return flock(dir.get(), LOCK_SH | LOCK_NB) == 0; }, "flock");
        const Fd log(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (log.get() < 0)
            throw SystemError("open res.txt");
        return ReadAll(log.get());
    }
    // The view is taken under the writers' own exclusive lock: with eight
    // copies reading under shared locks that overlap one another, appends over
    // a slow SMB share on a loaded host waited out their minute, a crowd of
    // readers no classroom's one teacher makes. Either lock revalidates the
    // cache; the hand-over row reads through the viewer's shared lock. As the
    // program does, a refused try is undone by a classic unlock (the SMB client
    // would keep it in its list and refuse the others' reads), and a read
    // refused under the lock starts the view over.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
        const Fd log(open(path.c_str(), O_RDWR | O_CLOEXEC));
        if (log.get() < 0)
            throw SystemError("open res.txt");
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        WaitForLock(
            [&] {
                if (fcntl(log.get(), F_OFD_SETLK, &lock) == 0)
                    return true;
                const int refused = errno;
                struct flock unlock {};
                unlock.l_type = F_UNLCK;
                unlock.l_whence = SEEK_SET;
                fcntl(log.get(), F_SETLK, &unlock);
                errno = refused;
                return false;
            },
            "F_OFD_SETLK");
        try {
            return ReadAll(log.get());
        } catch (const ReadRefused&) {
            if (Clock::now() > deadline)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The control: the old cycle, read whole and replace by rename under a flock of
// the directory. Not the program's code.
void ControlAppend(const std::string& line) {
    const std::string path = ResultLogPath();
    const Fd dir(open(std::filesystem::path(ResultLogPath()).parent_path().c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        throw SystemError("open the result directory");
    WaitForLock([&] { return flock(dir.get(), LOCK_EX | LOCK_NB) == 0; }, "flock");
    std::string bytes;
    {
        const Fd log(open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
        if (log.get() < 0)
            throw SystemError("open res.txt");
        bytes = ReadAll(log.get());
    }
    bytes += line;
    bytes += "\r\n";
    const std::string temp = path + ".control." + std::to_string(getpid());
    const Fd out(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0)
        throw SystemError("create the temporary file");
    WriteAll(out.get(), bytes);
    if (fsync(out.get()) != 0)
        throw SystemError("fsync");
    if (rename(temp.c_str(), path.c_str()) != 0)
        throw SystemError("rename");
}

// One line per append, one per failure and one per stale view; "done" last, so a
// copy that ended early is told from one that finished.
void AwaitSignal(const std::string& path, std::chrono::seconds wait = std::chrono::seconds(60));

void RunCopy(const std::string& machine, int copy, int appends, bool control, bool view,
             bool outage, const std::string& statsPath) {
    std::ofstream stats(statsPath);
    const std::string prefix = machine + " c" + std::to_string(copy) + " ";
    std::set<int> written;
    std::size_t lastSeen = 0;
    for (int n = 0; n < appends; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", n);
        const std::string line = prefix + number + " -- rig";
        if (outage && n + 1 == appends) {
            try {
                AwaitSignal(std::filesystem::path(statsPath).parent_path() / "link-up",
                            std::chrono::seconds(300));
            } catch (const std::exception& e) {
                stats << "error " << e.what() << '\n';
            }
        }
        const auto start = Clock::now();
        try {
            if (control) {
                ControlAppend(line);
            } else {
                EnsureResultLog();
                if (AppendLogLine(line) == LineKept::OnThisMachine)
                    stats << "held " << n << '\n';
            }
            written.insert(n);
        } catch (const EWriteError& e) {
            // The program's message names no cause; the rig's log wants it.
            stats << "error " << e.what() << " (" << std::strerror(e.Code()) << ")\n";
        } catch (const std::exception& e) {
            stats << "error " << e.what() << '\n';
        }
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        stats << "append " << took.count() << '\n';
        if (outage) {
            std::this_thread::sleep_until(start + std::chrono::seconds(1));
            continue;
        }
        if (!view)
            continue;

        std::string bytes;
        try {
            bytes = ReadLogLocked(control);
        } catch (const std::exception& e) {
            stats << "error view: " << e.what() << '\n';
            continue;
        }
        std::set<int> mine;
        const auto lines = ReadLogContents(bytes).lines;
        for (const std::string_view l : lines)
            if (l.starts_with(prefix) && l.ends_with(" -- rig"))
                mine.insert(std::atoi(std::string(l.substr(prefix.size(), 2)).c_str()));
        std::size_t missing = 0;
        for (const int w : written)
            missing += mine.count(w) == 0;
        const std::size_t least = lastSeen + (written.count(n) != 0 ? 1 : 0);
        if (missing != 0 || lines.size() < least)
            stats << "stale append " << n << ": " << lines.size() << " lines, at least " << least
                  << " expected, " << missing << " of this copy's missing\n";
        lastSeen = std::max(lastSeen, lines.size());
    }
    stats << "done\n";
}

// Waits for a file that the other machine makes in the shared statistics directory.
void AwaitSignal(const std::string& path, std::chrono::seconds wait) {
    const auto deadline = Clock::now() + wait;
    while (access(path.c_str(), F_OK) != 0) {
        if (Clock::now() > deadline)
            throw std::runtime_error("waited " + std::to_string(wait.count()) + " s for " + path);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Signal(const std::string& path) {
    const Fd made(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (made.get() < 0)
        throw SystemError("create " + path);
}

// A hand-over in a fixed order. Each round client1 opens the log for writing
// and reads it through that open, so that its cache holds the page with the
// log's end while one of its processes has the file open for writing (as a copy
// waiting for the lock has); client2 appends a line; client1 then opens the log
// for reading, which the Linux NFS server answers with a read delegation and
// the new size, and appends through the program's code, and the teacher's
// reader must show both lines.
void RunHandover(const std::string& machine, int appends, const std::string& statsDir) {
    std::ofstream stats(statsDir + "/" + machine + ".c0");
    const std::string prefix = machine + " c0 ";
    const std::string other = machine == "client1" ? "client2 c0 " : "client1 c0 ";
    // Named so that the judge passes over them.
    const auto signal = [&](const char* what, int n) {
        return statsDir + "/signal." + what + "." + std::to_string(n);
    };
    EnsureResultLog();
    for (int n = 0; n < appends; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", n);
        const std::string line = prefix + number + " -- rig";
        try {
            if (machine != "client1") {
                AwaitSignal(signal("cached", n));
                const auto start = Clock::now();
                AppendLogLine(line);
                const std::chrono::duration<double, std::milli> took = Clock::now() - start;
                stats << "append " << took.count() << '\n';
                Signal(signal("appended", n));
                continue;
            }
            const Fd writing(open(ResultLogPath().c_str(), O_RDWR | O_CLOEXEC));
            if (writing.get() < 0)
                throw SystemError("open res.txt for writing");
            ReadAll(writing.get());
            Signal(signal("cached", n));
            AwaitSignal(signal("appended", n));
            const Fd reading(open(ResultLogPath().c_str(), O_RDONLY | O_CLOEXEC));
            if (reading.get() < 0)
                throw SystemError("open res.txt for reading");
            const auto start = Clock::now();
            AppendLogLine(line);
            const std::chrono::duration<double, std::milli> took = Clock::now() - start;
            stats << "append " << took.count() << '\n';
            bool mine = false, theirs = false;
            ReadLogLines(ResultLogPath(), [&](std::string_view l) {
                mine |= l == line;
                theirs |= l == other + number + " -- rig";
            });
            if (!mine || !theirs)
                stats << "stale append " << n << ": the teacher's reader lacks "
                      << (mine     ? "client2's line"
                          : theirs ? "this line"
                                   : "both lines")
                      << '\n';
        } catch (const std::exception& e) {
            stats << "error " << e.what() << '\n';
            Signal(signal(machine == "client1" ? "cached" : "appended", n));
        }
    }
    stats << "done\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: classroom_append MACHINE COPIES APPENDS "
                             "engine|burst|control|handover|outage STATS_DIR\n");
        return 2;
    }
    const std::string machine = argv[1];
    const int copies = std::atoi(argv[2]);
    const int appends = std::atoi(argv[3]);
    const bool control = std::strcmp(argv[4], "control") == 0;
    const bool outage = std::strcmp(argv[4], "outage") == 0;
    const bool view = std::strcmp(argv[4], "burst") != 0;
    const std::string statsDir = argv[5];
    if (std::strcmp(argv[4], "handover") == 0) {
        RunHandover(machine, appends, statsDir);
        return 0;
    }

    // Each copy is its own process, as each copy of the program is.
    for (int copy = 0; copy < copies; ++copy) {
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0) {
            RunCopy(machine, copy, appends, control, view, outage,
                    statsDir + "/" + machine + ".c" + std::to_string(copy));
            std::fflush(nullptr);
            _exit(0);
        }
    }
    int failed = 0;
    for (int status = 0; wait(&status) > 0;)
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    return failed;
}
