#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A close in the middle of the test while the log can't be had (another copy
# keeps its lock, as one waiting for a server that is away does): the window
# keeps painting, with the note that it waits for the log's server, and the
# test-fail line goes in once the lock is free, or is held on this computer
# when the lock stays kept past the wait; the program ends as the close's
# cause ends it.
#
#     close_waiting.sh FIZTEST CASE
#
#   wm_held   a close by the window manager, the lock kept for good: the line
#             held, the log untouched, exit 0
#   alt_f4    Alt+F4, the lock let go a few seconds later: the line in, exit 0
#   sigterm   the session's end by SIGTERM: the same
#   sigint    by SIGINT: the line in, death by the signal (130)
#   display   the X server gone while the append waits: the line in, exit 1
E2E_CASE=${2:?usage: $0 FIZTEST CASE}
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

[ -x "${E2E_HOLD_LOCK:-}" ] || fail "missing lock holder: ${E2E_HOLD_LOCK:-}"
declare -A exit_code=([wm_held]=0 [alt_f4]=0 [sigterm]=0 [sigint]=130 [display]=1)
[ -n "${exit_code[$E2E_CASE]:-}" ] || fail "no such case: $E2E_CASE"
ulimit -c 0

start_session
student_drive_for_outage
start_app "$drive"
register
click_test_ok
settle
client_shot "$E2E_TMP/task2.png"

"$E2E_HOLD_LOCK" "$drive/result/res.txt" >"$E2E_TMP/holder.out" &
holder=$!
E2E_PIDS+=("$holder")
wait_for 10 "the lock holder" grep -q locked "$E2E_TMP/holder.out"

case $E2E_CASE in
wm_held) close_by_wm ;;
alt_f4) keys alt+F4 ;;
sigterm) kill -TERM "$E2E_APP" ;;
sigint) kill -INT "$E2E_APP" ;;
display) stop_pid "${E2E_PIDS[0]}" ;;
esac
sleep 4
app_running || fail "the program ended while waiting for the log"
expect_log "$drive" "$E2E_TMP/before"
if [ "$E2E_CASE" != display ]; then
    # Painted meanwhile: the note comes over the task screen, two seconds into
    # the wait, later under load.
    note_shown() {
        client_shot "$E2E_TMP/waiting.png"
        difference=$(rmse "$E2E_TMP/task2.png" "$E2E_TMP/waiting.png")
        awk -v d="$difference" 'BEGIN { exit !(d > 0.005) }'
    }
    wait_for 20 "the note over the window while the close waits" note_shown
    [ -z "${E2E_ARTIFACTS:-}" ] || { mkdir -p "$E2E_ARTIFACTS" && cp "$E2E_TMP/waiting.png" "$E2E_ARTIFACTS/close-waiting-$E2E_CASE.png"; }
fi

if [ "$E2E_CASE" = wm_held ]; then
    wait_for 75 "the program to end" eval '! app_running'
    expect_exit 0
    expect_log "$drive" "$E2E_TMP/before"
    held=("$HOME"/.local/state/fiztest/*.held)
    [ -f "${held[0]}" ] || fail "no held result: $(ls -la "$HOME/.local/state" 2>&1)"
    grep -qF "Petrov Ivan 10 -- test fail" "${held[0]}" || fail "the held file lacks the line: $(cat "${held[0]}")"
else
    stop_pid "$holder"
    expect_exit "${exit_code[$E2E_CASE]}"
    { cat "$E2E_TMP/before"; cp1251_line "Petrov Ivan 10 -- test fail"; } >"$E2E_TMP/expected"
    expect_log "$drive" "$E2E_TMP/expected"
fi
echo "PASS ($E2E_NAME)"
