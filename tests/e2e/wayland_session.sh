#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a Wayland session that has XWayland the program runs on X: started as a
# Wayland desktop starts it (WAYLAND_DISPLAY and XDG_SESSION_TYPE=wayland set,
# no platform named), the window keeps its place and frame, a whole test runs,
# and nothing is written to standard error. The compositor here is only named:
# the program must not need it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

start_session
pointer_away
drive=$(new_drive)
(cd "$E2E_ROOT" && exec env -u QT_QPA_PLATFORM FIZTEST_DRIVE_C="$drive" \
    WAYLAND_DISPLAY=wayland-fiztest-e2e XDG_SESSION_TYPE=wayland "$E2E_PROG") \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
E2E_APP=$!
wait_for 20 "the window \"$E2E_CAPTION\"" main_window_up
wait_for 10 "the window to become active" is_active "$E2E_WIN"
settle

read -r x y < <(client_origin "$E2E_WIN")
read -r l _ t _ < <(frame_extents "$E2E_WIN")
[ "$((x - l)) $((y - t))" = "${E2E_FRAME_AT[*]}" ] ||
    fail "the window's top-left is at $((x - l)), $((y - t)), expected ${E2E_FRAME_AT[0]}, ${E2E_FRAME_AT[1]}"
[ "$t" -gt 0 ] || fail "the window has no frame (extents $l, $t)"

fill_registration
keys Return
settle
for task in 1 2 3 4 5 6 7; do
    answer_by_click "$task"
done
wait_for 10 "the result line" test -s "$drive/result/res.txt"
click_test_ok
expect_exit 0
cp1251_line "Иванов Пётр 7А -- 7" >"$E2E_TMP/expected"
expect_log "$drive" "$E2E_TMP/expected"
[ ! -s "$E2E_TMP/err" ] || fail "standard error: $(cat "$E2E_TMP/err")"
echo "PASS ($E2E_NAME)"
