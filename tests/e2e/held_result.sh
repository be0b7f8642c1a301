#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A test finished while the log can't be had (another copy keeps its lock for
# the whole minute, as one waiting for a server that is away does): the window
# keeps painting with a note that it waits for the log's server, then a box
# says that the result is kept on this computer, and the log is untouched. The
# next start of the program, once the log can be had, delivers the line.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

[ -x "${E2E_HOLD_LOCK:-}" ] || fail "missing lock holder: ${E2E_HOLD_LOCK:-}"
start_session
student_drive_for_outage
"$E2E_HOLD_LOCK" "$drive/result/res.txt" >"$E2E_TMP/holder.out" &
holder=$!
E2E_PIDS+=("$holder")
wait_for 10 "the lock holder" grep -q locked "$E2E_TMP/holder.out"
start_app "$drive"

fill_registration
keys Return
settle
for task in 1 2 3 4 5 6; do
    answer_by_click "$task"
    settle
done
# The last OK press: the append waits for the lock.
answer_by_click 7
sleep 4
# The window still paints while the append waits, with the note over it.
client_shot "$E2E_TMP/waiting.png"
[ -z "${E2E_ARTIFACTS:-}" ] || { mkdir -p "$E2E_ARTIFACTS" && cp "$E2E_TMP/waiting.png" "$E2E_ARTIFACTS/held-waiting.png"; }
app_running || fail "the program ended while waiting for the log"
wait_for 75 "the box that the result is kept" other_window
wait_for 10 "the box to become active" is_active "$E2E_BOX"
settle
window_shot "$E2E_BOX" "$E2E_TMP/box.png"
[ -z "${E2E_ARTIFACTS:-}" ] || cp "$E2E_TMP/box.png" "$E2E_ARTIFACTS/held-box.png"
keys Return
wait_for 10 "the box to close" no_other_window
expect_log "$drive" "$E2E_TMP/before"
held=("$HOME"/.local/state/fiztest/*.held)
[ -f "${held[0]}" ] || fail "no held result in $HOME/.local/state/fiztest: $(ls -la "$HOME/.local/state" 2>&1)"
grep -qF "Иванов Пётр 7А -- 7" "${held[0]}" || fail "the held file lacks the line: $(cat "${held[0]}")"

stop_pid "$holder"
click_test_ok
expect_exit 0

# The next start delivers the held line.
start_app "$drive"
{ cat "$E2E_TMP/before"; cp1251_line "Иванов Пётр 7А -- 7"; } >"$E2E_TMP/expected"
wait_for 10 "the held line in the log" cmp -s "$drive/result/res.txt" "$E2E_TMP/expected"
[ -z "$(ls -A "$HOME/.local/state/fiztest")" ] || fail "a result stayed held: $(ls "$HOME/.local/state/fiztest")"
kill -KILL "$E2E_APP"
echo "PASS ($E2E_NAME)"
