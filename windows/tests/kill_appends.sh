#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows append killed hard: a copy appending through the engine under Wine
# is killed at spread times, round after round, and kill_appends.exe then checks
# what a reader sees and what the next append leaves. Two rounds in three it is
# killed with SIGKILL while it appends line after line; every third round
# starts from a log whose breaks are lone LFs, which the append rewrites, and a
# second Windows process ends it with TerminateProcess within the rewrite. From
# the middle on a NUL's tail ends the log.
# Usage: kill_appends.sh KILL_APPENDS.EXE (WINE_RUN, WINE_TEMPLATE_PREFIX as for
#        window.sh; KILL_ROUNDS, 60 unless set)
set -euo pipefail
driver=$(realpath "${1:?usage: $0 <kill_appends.exe>}")
# shellcheck source=windows/tests/wine-lib.sh
source "$(dirname "$0")/wine-lib.sh"

wine_scratch kill "kill appends"

drive="$work/drive"
log="$drive/result/res.txt"
windows_drive="Z:${drive//\//\\}"
mkdir -p "$drive/result"
# Some 3 MiB of lines with lone LFs to start from, so that a rewrite takes long
# enough to be killed in each of its steps.
seq -f 'seed %05g: the lines of an older log, long enough to fill a rewrite' 40000 |
    tee "$work/seen" >"$log"
rounds=${KILL_ROUNDS:-60}
started=$SECONDS
# The wineserver outlives the rounds, so that each copy starts fast.
wineserver -p 60
killed_lines=0 copies_left=0 nul_rounds=0
for round in $(seq "$rounds"); do
    if [ $((round % 3)) = 1 ]; then
        tr -d '\r' <"$log" >"$work/lf" && cat "$work/lf" >"$log"
    fi
    if [ "$round" = $((rounds / 2)) ]; then
        printf '\0after the text\r\n' >>"$log"
    fi
    grep -qaP '\x00' "$log" 2>/dev/null && nul_rounds=$((nul_rounds + 1))
    if [ $((round % 3)) = 1 ]; then
        # Killed by a second Windows process, 0 to 20 ms into the rewrite, in
        # steps of 0.5 ms.
        timeout -k 5 60 wine "$driver" kill-in-rewrite "$windows_drive" "r$round" \
            $((RANDOM % 40 * 500)) >"$work/append.out" 2>&1 ||
            fail "round $round: $(head -c 2000 "$work/append.out")"
    else
        # wine execs the loader, which becomes the Windows process: $! is it. A
        # copy that outlives the kill ends with the wineserver at the exit.
        wine "$driver" append "$windows_drive" "r$round" >"$work/append.out" 2>&1 &
        copy=$!
        # Killed from 0 to 0.6 s after its first line is in, in steps of 20 ms.
        for _ in $(seq 1000); do
            grep -qa "^r$round 0" "$drive/result"/* 2>/dev/null && break
            kill -0 "$copy" 2>/dev/null || break
            sleep 0.01
        done
        sleep "0.$(printf '%02d' $((RANDOM % 30 * 2)))"
        kill -0 "$copy" 2>/dev/null ||
            fail "round $round: the copy ended by itself: $(head -c 2000 "$work/append.out")"
        kill -KILL "$copy"
        wait "$copy" 2>/dev/null || true
    fi
    result=$(timeout -k 5 100 wine "$driver" check "$windows_drive" "r$round" \
        "$(printf 'Z:%s' "${work//\//\\}")\\seen" 2>&1 | head -c 4000) ||
        fail "round $round: $result"
    # Wine's console ends the line in CR LF.
    result=${result%$'\r'}
    [[ $result =~ ^([0-9]+)\ ([01])$ ]] || fail "round $round: $result"
    lines=${BASH_REMATCH[1]} left=${BASH_REMATCH[2]}
    killed_lines=$((killed_lines + lines))
    copies_left=$((copies_left + left))
done
[ "$SECONDS" -lt 170 ] || fail "$rounds rounds took $((SECONDS - started)) s"
echo "ok: $rounds appending copies killed in $((SECONDS - started)) s, $killed_lines lines" \
    "appended before the kills, a rewrite's file left beside the log by $copies_left" \
    "kills, $nul_rounds rounds on a log with a NUL's tail; every line once, the log in" \
    "its form"
