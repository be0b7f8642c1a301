// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_copies.h"

#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

std::string RunCopies(int copies, const std::function<std::string(int copy)>& work) {
    // Nothing is ever written to go: its end of file is the start signal.
    int go[2];
    int results[2];
    if (::pipe(go) != 0 || ::pipe(results) != 0)
        std::exit(2);
    std::vector<pid_t> children;
    for (int c = 0; c < copies; ++c) {
        const pid_t pid = ::fork();
        if (pid < 0)
            std::exit(2);
        // A copy still holding go's write end would keep its own read from ever ending.
        if (pid == 0) {
            ::close(go[1]);
            ::close(results[0]);
            char start;
            if (::read(go[0], &start, 1) != 0)
                ::_exit(3);
            // Leaving by _exit keeps output buffered before the fork from being flushed again by
            // each copy.
            const std::string bytes = work(c);
            ::_exit(::write(results[1], bytes.data(), bytes.size()) ==
                            static_cast<ssize_t>(bytes.size())
                        ? 0
                        : 4);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(results[1]);
    ::close(go[1]); // every copy's read returns now: the start
    std::string all;
    char buffer[4096];
    // Drained before waitpid, since copies blocked on a full pipe could never exit; the loop ends
    // once the last copy's write end closes.
    for (ssize_t got; (got = ::read(results[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(got));
    ::close(results[0]);
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Exit code 3 means the start failed, 4 a short or failed write.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "a copy ended abnormally (status %d)\n", status);
            std::exit(1);
        }
    }
    return all;
}
