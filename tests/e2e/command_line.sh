#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program reads no command line: Qt's own options and unknown ones alike
# leave the window as it is (caption, pixels, the test going on) and end
# nothing, --help included. Without a graphical session the program says so on
# standard error and ends with exit code 1, never with an abort.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

# No session at all, no display named, a display that isn't there.
no_session=(
    "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
    "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"
    "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65000"
)
for how in "${no_session[@]}"; do
    got=0
    (cd "$E2E_ROOT" && FIZTEST_DRIVE_C="$(new_drive)" $how "$E2E_PROG" --help) \
        >"$E2E_TMP/out" 2>"$E2E_TMP/err" || got=$?
    [ "$got" = 1 ] || fail "$how: exit code $got, expected 1; standard error:
$(cat "$E2E_TMP/err")"
    head -n1 "$E2E_TMP/err" | grep -q '^fiztest: нет графического сеанса (DISPLAY/WAYLAND_DISPLAY)' ||
        fail "$how: standard error begins otherwise:
$(cat "$E2E_TMP/err")"
    [ ! -s "$E2E_TMP/out" ] || fail "$how: wrote to standard output: $(cat "$E2E_TMP/out")"
done

start_session
pointer_away
start_app "$(new_drive)"
client_shot "$E2E_TMP/plain.png"
close_by_wm
expect_exit 0

printf '* { background: red; }\n' >"$E2E_TMP/red.qss"
cases=(
    "--help"
    "--version"
    "-qwindowtitle Другое"
    "-reverse"
    "-style Windows"
    "-stylesheet $E2E_TMP/red.qss"
    "-platform offscreen"
    "-display :65000"
    "-qwindowgeometry 100x100+0+0"
    "-session nobody"
    "--no-such-option value"
)
for args in "${cases[@]}"; do
    E2E_NAME="command_line $args"
    # shellcheck disable=SC2086 # each case is a list of words
    start_app "$(new_drive)" $args
    client_shot "$E2E_TMP/shown.png"
    # A blinking caret in the surname field aside, every pixel is as without options.
    differ=$("$IM_COMPARE" -metric AE "$E2E_TMP/plain.png" "$E2E_TMP/shown.png" null: 2>&1) || true
    [ "${differ%% *}" -le 60 ] 2>/dev/null ||
        fail "the window differs from a start without options in ${differ} pixels"
    [ ! -s "$E2E_TMP/app.log" ] || fail "the program wrote: $(cat "$E2E_TMP/app.log")"
    close_by_wm
    expect_exit 0
done
E2E_NAME=command_line
echo "PASS ($E2E_NAME)"
