#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The order on disk of one append that rewrites the log, seen from the system
# calls: the copy of the new contents is flushed (fsync) before it takes its
# complete name, the directory is flushed after that, the log is written in
# place and flushed only then, and the copy goes last. Nothing is ever renamed
# over the log. Usage: strace_order.sh <path of log_faults>
set -euo pipefail
driver=$1
trace=$(mktemp "${TMPDIR:-/tmp}/fiztest-strace.XXXXXX")
trap 'rm -f "$trace"' EXIT
drive=$(strace -f -qq -e trace=openat,fsync,rename,renameat,renameat2,pwrite64,unlinkat \
    -o "$trace" "$driver" --once)
rm -rf "$drive"
# Descriptors by what they were opened on, then the line numbers of the steps.
awk '
    function fd_of(call,   fd) { fd = call; sub(/^[a-z0-9]+\(/, "", fd); sub(/[,)].*/, "", fd); return fd }
    /openat\([0-9]+, "\.", .*O_DIRECTORY.*= [0-9]+$/ { dir = $NF }
    /openat\(.*"res\.txt", O_RDWR.*= [0-9]+$/ { log_fd = $NF }
    /openat\(.*\.res\.txt\.tmp\..*O_CREAT.*= [0-9]+$/ { temp = $NF }
    /rename.*"res\.txt"/ { over = NR }
    /renameat\(.*\.res\.txt\.tmp\..*\.res\.txt\.[0-9]+\.[A-Za-z0-9]+\.copy".*= 0$/ { named = NR }
    $2 ~ /^fsync\(/ { fd = fd_of($2)
                      if (fd == temp && !named) tempsync = NR
                      if (fd == dir && named && !dirsync) dirsync = NR
                      if (fd == log_fd && written) logsync = NR }
    $2 ~ /^pwrite64\(/ && fd_of($2) == log_fd && dirsync { if (!written) written = NR }
    /unlinkat\(.*\.res\.txt\.[0-9]+\.[A-Za-z0-9]+\.copy".*= 0$/ && logsync { removed = NR }
    END {
        if (over) { print "a rename over the log at " over; exit 1 }
        if (!tempsync) { print "no fsync of the copy before it is named"; exit 1 }
        if (!named) { print "the copy never took its complete name"; exit 1 }
        if (!dirsync) { print "no fsync of the directory after naming the copy"; exit 1 }
        if (!written) { print "the log was not written in place after that"; exit 1 }
        if (!logsync) { print "no fsync of the log after writing it"; exit 1 }
        if (!removed) { print "the copy was not removed after the log was flushed"; exit 1 }
        printf "fsync(copy) %d < name %d < fsync(dir) %d < write %d < fsync(log) %d < unlink %d\n",
            tempsync, named, dirsync, written, logsync, removed
    }' "$trace" || { echo "--- trace:"; cat "$trace"; exit 1; }
