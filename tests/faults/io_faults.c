// SPDX-License-Identifier: GPL-3.0-or-later
/* An LD_PRELOAD shim that makes one chosen system call of the process fail, in
 * the manner of SQLite's I/O-error tests: the N-th write (write or pwrite), fsync
 * of a file, rename (renameat), fsync of a directory or read (pread) after arming
 * fails with the given errno; every call before it, and every call once it has
 * fired, goes through. Armed as lasting, every call from the N-th on fails, and
 * each failure moves the monotonic clock a few seconds on, so that a bound of a
 * minute runs out after a few tries without the test waiting it out. While
 * armed, writes are also cut to at most 4 KiB each, as the kernel may, so that a
 * rewrite takes several writes and each of them can be the one that fails. The
 * driver finds io_fault_arm and the others by name in the loaded process. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { OpWrite, OpFsync, OpRename, OpDirSync, OpRead, OpCount };

/* How far each failure of a lasting fault moves the monotonic clock. */
enum { SkipSeconds = 5 };

static int armedOp = -1;
static long failAt;
static int failErrno;
static int lasting;
static long calls[OpCount];
static time_t clockSkip;

void io_fault_arm(int op, long n, int error) {
    for (int i = 0; i < OpCount; ++i)
        calls[i] = 0;
    armedOp = op;
    failAt = n;
    failErrno = error;
    lasting = 0;
}

void io_fault_arm_lasting(int op, long n, int error) {
    io_fault_arm(op, n, error);
    lasting = 1;
}

void io_fault_disarm(void) {
    armedOp = -1;
}

/* How many calls of the kind were made since arming: tells the driver whether
 * the N-th was reached at all. */
long io_fault_calls(int op) {
    return calls[op];
}

static int Fires(int op) {
    if (armedOp < 0)
        return 0;
    ++calls[op];
    if (op != armedOp || calls[op] < failAt || (!lasting && calls[op] > failAt))
        return 0;
    if (lasting)
        clockSkip += SkipSeconds;
    return 1;
}

/* Whether this write fails; else it may be cut short. Only the calls of the code
 * under test count: the driver writes nothing while a fault is armed, and stderr
 * stays out of it. */
static int WriteFails(int fd, size_t* count) {
    if (armedOp < 0 || fd <= 2)
        return 0;
    if (Fires(OpWrite)) {
        errno = failErrno;
        return 1;
    }
    if (*count > 4096)
        *count = 4096;
    return 0;
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    return WriteFails(fd, &count) ? -1 : real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    return WriteFails(fd, &count) ? -1 : real(fd, buffer, count, offset);
}

static int ReadFails(int fd) {
    if (armedOp < 0 || fd <= 2 || !Fires(OpRead))
        return 0;
    errno = failErrno;
    return 1;
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, void*, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread");
    return ReadFails(fd) ? -1 : real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    return pread(fd, buffer, count, offset);
}

int clock_gettime(clockid_t clock, struct timespec* now) {
    static int (*real)(clockid_t, struct timespec*);
    if (!real)
        real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
    const int result = real(clock, now);
    if (result == 0 && clock == CLOCK_MONOTONIC)
        now->tv_sec += clockSkip;
    return result;
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    struct stat info;
    const int isDir = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    if (Fires(isDir ? OpDirSync : OpFsync)) {
        errno = failErrno;
        return -1;
    }
    return real(fd);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static int (*real)(int, const char*, int, const char*);
    if (!real)
        real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    if (Fires(OpRename)) {
        errno = failErrno;
        return -1;
    }
    return real(fromDir, from, toDir, to);
}
