#!/bin/bash
# The order on disk of one append, seen from the system calls: the temporary file
# is flushed (fsync) before it is renamed over the log, and the directory is
# flushed after the rename. Usage: strace_order.sh <path of log_faults>
set -euo pipefail
driver=$1
trace=$(mktemp "${TMPDIR:-/tmp}/fiztest-strace.XXXXXX")
trap 'rm -f "$trace"' EXIT
drive=$(strace -f -qq -e trace=openat,fsync,rename,renameat,renameat2 -o "$trace" "$driver" --once)
rm -rf "$drive"
# Descriptors by what they were opened on, then the indexes of the three steps.
awk '
    /openat\(.*\.res\.txt\.tmp\..*= [0-9]+$/ { temp = $NF }
    /openat\(.*O_DIRECTORY.*= [0-9]+$/ && renamed { dir = $NF }
    $2 ~ /^fsync\(/ { fd = $2; sub(/^fsync\(/, "", fd); sub(/\).*/, "", fd)
                      if (fd == temp && !renamed) tempsync = NR
                      if (fd == dir && renamed) dirsync = NR }
    /rename.*\.res\.txt\.tmp\..*res\.txt".*= 0$/ { renamed = NR }
    END {
        if (!tempsync) { print "no fsync of the temporary file before the rename"; exit 1 }
        if (!renamed) { print "no rename of the temporary file over the log"; exit 1 }
        if (!dirsync) { print "no fsync of the directory after the rename"; exit 1 }
        printf "fsync(temp) at %d < rename at %d < fsync(dir) at %d\n", tempsync, renamed, dirsync
    }' "$trace" || { echo "--- trace:"; cat "$trace"; exit 1; }
