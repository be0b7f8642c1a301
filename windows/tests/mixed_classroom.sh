#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A mixed classroom on one log: copies of the Windows append under Wine and
# copies of the Linux program's append (the classroom rig's workload, through
# the engine's code) add lines to one res.txt at once. Wine's LockFileEx and
# the engine's whole-file record lock must exclude each other: no line is lost
# or doubled, and the log stays in the form the programs write.
# Usage: mixed_classroom.sh APPEND_LINES.EXE CLASSROOM_APPEND
#        (WINE_RUN, WINE_TEMPLATE_PREFIX as for window.sh)
set -euo pipefail
windows_append=$(realpath "${1:?usage: $0 <append_lines.exe> <classroom_append>}")
linux_append=$(realpath "${2:?usage: $0 <append_lines.exe> <classroom_append>}")
# shellcheck source=windows/tests/wine-lib.sh
source "$(dirname "$0")/wine-lib.sh"

wine_scratch mixed "mixed classroom"

windows_copies=3 linux_copies=3 appends=${MIXED_APPENDS:-150}
total=$(((windows_copies + linux_copies) * appends))

# round N: the copies of both kinds on a log of the round's own. Every round
# must lose nothing; it returns 1 when the Windows and Linux copies did not
# append at the same time (on a loaded machine one kind can finish before the
# other starts), which says nothing of the locks, so another round is run.
round() {
    local drive="$work/share$1" pids=() status=0 copy n pid
    mkdir -p "$drive" "$work/stats$1"
    for copy in $(seq "$windows_copies"); do
        timeout -k 5 120 wine "$windows_append" "Z:${drive//\//\\}" "win$copy" "$appends" \
            >"$work/win$copy.log" 2>&1 &
        pids+=($!)
    done
    # Wine starts slowly: the Linux copies start once the Windows copies
    # append, so that both append at once.
    for _ in $(seq 300); do
        grep -q '^win' "$drive/result/res.txt" 2>/dev/null && break
        sleep 0.05
    done
    FIZTEST_DRIVE_C="$drive" timeout -k 5 120 "$linux_append" linux "$linux_copies" "$appends" \
        engine "$work/stats$1" >"$work/linux.log" 2>&1 &
    pids+=($!)
    for pid in "${pids[@]}"; do
        wait "$pid" || status=1
    done
    [ "$status" = 0 ] || fail "a copy failed: $(cat "$work"/*.log)"

    local log="$drive/result/res.txt" lines
    lines=$(tr -d '\r' <"$log" | wc -l)
    [ "$lines" = "$total" ] || fail "$lines lines in the log, $total appended"
    [ "$(tr -d '\r' <"$log" | sort | uniq -d | wc -l)" = 0 ] || fail "a line is in the log twice"
    for copy in $(seq "$windows_copies"); do
        for n in $(seq 0 $((appends - 1))); do
            grep -qx "win$copy $n"$'\r' "$log" || fail "lost: win$copy $n"
        done
    done
    [ "$(grep -c $'\r$' "$log")" = "$total" ] || fail "a line of the log doesn't end in CR LF"
    # Both kinds appended at once: a Windows line lies between two Linux lines.
    tr -d '\r' <"$log" | awk '/^win/ { if (linux) between = 1; next } { linux = 1; if (between) met = 1 }
        END { exit !met }'
}

started=$SECONDS
for attempt in 1 2 3; do
    round "$attempt" && break
    [ "$attempt" -lt 3 ] || fail "in 3 rounds the Windows and Linux copies never appended at the same time"
    echo "round $attempt: nothing lost, but one kind finished before the other started; again"
done
echo "ok: $total lines from $windows_copies Windows and $linux_copies Linux copies in" \
    "$((SECONDS - started)) s, none lost"
