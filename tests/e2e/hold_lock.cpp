// SPDX-License-Identifier: GPL-3.0-or-later
// Another copy that keeps the result log's lock, as one waiting for a server
// that is away does: takes the exclusive record lock on the file, says
// "locked" on standard output, and holds the lock until it is killed.
//
//     fiztest_e2e_hold_lock FILE
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const int fd = ::open(argv[1], O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
