#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the second of two appends to a log whose text ends at a NUL does, seen
# from the system calls: the state it left fits, so the directory is not listed
# for an interrupted rewrite; and the attempt record is locked while the log's
# lock is held, but its row is written once the log is closed, so that the next
# copy need not wait for it, at the end its server reports (a share's client
# may still have the size from the open, before the last row went in).
# Usage: strace_append.sh <path of log_faults>
set -euo pipefail
driver=$1
trace=$(mktemp "${TMPDIR:-/tmp}/fiztest-strace.XXXXXX")
trap 'rm -f "$trace"' EXIT
drive=$(strace -f -qq -e trace=openat,getdents64,fcntl,statx,pwrite64,close,write \
    -o "$trace" "$driver" --twice)
rm -rf "$drive"
awk '
    function fd_of(call,   fd) { fd = call; sub(/^[a-z0-9]+\(/, "", fd); sub(/[,)].*/, "", fd); return fd }
    /write\(2, "-- the second append/ { second = NR; next }
    !second { next }
    /getdents64\(/ { listed = NR }
    /openat\(.*"res\.txt", O_RDWR.*= [0-9]+$/ { log_fd = $NF }
    /openat\(.*"attempts\.csv", O_RDWR.*= [0-9]+$/ { record = $NF }
    $2 ~ /^fcntl\(/ && /F_OFD_SETLK.*F_WRLCK/ && fd_of($2) == record && log_fd != "" { locked = NR }
    $2 ~ /^close\(/ && fd_of($2) == log_fd && log_fd != "" && !closed { closed = NR }
    $2 ~ /^statx\(/ && /AT_STATX_FORCE_SYNC/ && record != "" && fd_of($2) == record { fresh = NR }
    $2 ~ /^pwrite64\(/ && record != "" && fd_of($2) == record { row = NR }
    END {
        if (!second) { print "no mark of the second append"; exit 1 }
        if (listed) { print "the directory was listed at " listed; exit 1 }
        if (!locked || !closed || locked > closed) { print "the record was not locked under the log'"'"'s lock"; exit 1 }
        if (!row || row < closed) { print "the row was not written after the log was closed"; exit 1 }
        if (!fresh || fresh < closed || fresh > row) { print "the record'"'"'s size was not asked of its server before the row"; exit 1 }
        printf "record locked %d < log closed %d < size asked %d < row written %d, no listing\n",
            locked, closed, fresh, row
    }' "$trace" || { echo "--- trace:"; cat "$trace"; exit 1; }
