#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# fiztest.exe under wine64 in its own X session, driven by keys and clicks as
# the Linux program's end-to-end tests drive it (tests/e2e/lib.sh: the session,
# the window's map, the answer key), checked by Wine's C:\result\res.txt, the
# exit code and screenshots. Each case runs in a Wine prefix of its own, a copy
# of the build's (WINE_TEMPLATE_PREFIX, made by wine-run).
#
#     window.sh FIZTEST.EXE full_run|keyboard_only|close_mid_test|pictures|missing_picture|
#                           close_registration|scaled_screen|held_log|session_end
E2E_CASE=${2:?usage: $0 <fiztest.exe> <case>}
# A small screen at 150 %, where the window must shrink to fit.
[ "$E2E_CASE" = scaled_screen ] && E2E_SCREEN=1366x768
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../../tests/e2e/lib.sh" "$1"

# shellcheck source=windows/tests/wine-lib.sh
source "$(dirname "$0")/wine-lib.sh"
private_prefix "$E2E_TMP/prefix"
DRIVE_C="$WINEPREFIX/drive_c"

wine_cleanup() {
    [ -n "$E2E_APP" ] && stop_pid "$E2E_APP"
    E2E_APP=""
    stop_wine
    e2e_cleanup
}
trap wine_cleanup EXIT

# start_wine_app DIRECTORY: fiztest.exe started in DIRECTORY (the checkout's root,
# where pic\pic02.jpg lies), up and active.
start_wine_app() {
    (cd "$1" && exec timeout -k 5 150 wine "$E2E_PROG") >"$E2E_TMP/app.log" 2>&1 &
    E2E_APP=$!
    wait_for 60 "the window \"$E2E_CAPTION\"" wine_window_up
    wait_for 10 "the window to become active" is_active "$E2E_WIN"
    settle
}
wine_window_up() {
    E2E_WIN=$(xdotool search --all --onlyvisible --name "^${E2E_CAPTION//./\\.}\$" 2>/dev/null |
        head -n1)
    [ -n "$E2E_WIN" ]
}
# box_up: a second window of the program shows (a message box); its title in
# E2E_BOX_TITLE.
box_up() {
    local box
    box=$(xdotool search --all --onlyvisible --classname '^fiztest\.exe$' 2>/dev/null |
        grep -vx "$E2E_WIN" | head -n1) || true
    [ -n "$box" ] || return 1
    E2E_BOX_TITLE=$(xdotool getwindowname "$box")
}

# answer_by_keys TASK: the right option reached from the first, which has the
# focus and is not checked: Space checks it, each Down moves on and checks.
answer_by_keys() {
    local right
    right=$(right_option "$1")
    if [ "$right" = 1 ]; then
        keys space
    else
        local downs=()
        for _ in $(seq $((right - 1))); do downs+=(Down); done
        keys "${downs[@]}"
    fi
    keys Return
    settle
}

# picture_matches TASK FILE: the picture shown at BigImage's corner (32, 96 in
# the lower panel) is FILE as libjpeg decodes it, pixel for pixel within the
# rounding of two decoders.
picture_matches() {
    local w h diff
    "$IM_CONVERT" "$2" -colorspace sRGB -type TrueColor "png:$E2E_TMP/want.png"
    read -r w h < <("$IM_IDENTIFY" -format '%w %h\n' "$E2E_TMP/want.png")
    client_shot "$E2E_TMP/client.png"
    crop "$E2E_TMP/client.png" 32 276 "$w" "$h" "$E2E_TMP/shown.png"
    "$IM_CONVERT" "$E2E_TMP/shown.png" -colorspace sRGB -type TrueColor "png:$E2E_TMP/shown-rgb.png"
    diff=$(rmse "$E2E_TMP/shown-rgb.png" "$E2E_TMP/want.png")
    awk -v d="$diff" 'BEGIN { exit !(d != "" && d < 0.02) }' ||
        fail "task $1's picture differs from $2 (RMSE ${diff:-?})"
    echo "task $1: picture as decoded by libjpeg, RMSE $diff"
}

# The engine's attempt record beside the log after the full run: its header and
# one row, the line and its identity, the times with the Windows clock's
# offset, every answer right.
expect_attempt_record() {
    local record=$DRIVE_C/result/attempts.csv row field
    [ -f "$record" ] || fail "no attempt record beside the log"
    [ "$(wc -l <"$record")" = 2 ] || fail "the record holds other than a header and one row:
$(cat "$record")"
    head -n1 "$record" | grep -q $'^\xEF\xBB\xBFСтрока;Текст строки;Начало;.*;Верно 7\r$' ||
        fail "the record's first row is not its header"
    row=$(sed -n 2p "$record")
    [[ $row == *$'\r' ]] || fail "the record's row doesn't end in CR LF"
    IFS=';' read -r -a field <<<"${row%$'\r'}"
    local time_re='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$'
    [[ ${field[2]} =~ $time_re && ${field[3]} =~ $time_re ]] ||
        fail "the start or end is no ISO time with offset: ${field[2]} ${field[3]}"
    if [ -z "${field[5]}" ] || [ -z "${field[6]}" ]; then fail "no computer or account: $row"; fi
    local want=(1 "Иванов Пётр 7А -- 7")
    want[7]=Иванов want[8]=Пётр want[9]=7А want[10]=7
    for i in 0 1 7 8 9 10; do
        [ "${field[i]}" = "${want[i]}" ] || fail "field $((i + 1)) is \"${field[i]}\", expected \"${want[i]}\""
    done
    for i in 12 14 16 18 20 22 24; do
        [ "${field[i]:-}" = да ] || fail "field $((i + 1)) is \"${field[i]:-}\", expected \"да\": $row"
    done
    echo "attempts.csv: ${field[*]:0:7}"
}

start_session
expected="$E2E_TMP/expected.txt"
case $E2E_CASE in
full_run)
    start_wine_app "$E2E_ROOT"
    fill_registration
    keys Return
    settle
    for task in 1 2 3 4 5 6 7; do
        answer_by_click "$task"
        settle
    done
    [ -f "$DRIVE_C/result/res.txt" ] || fail "no log after the seventh answer"
    cp1251_line "Иванов Пётр 7А -- 7" >"$expected"
    expect_log "$DRIVE_C" "$expected"
    expect_attempt_record
    click_test_ok
    expect_exit 0
    expect_log "$DRIVE_C" "$expected"
    ;;
keyboard_only)
    mkdir -p "$DRIVE_C/result"
    printf 'earlier\nline' >"$DRIVE_C/result/res.txt"
    start_wine_app "$E2E_ROOT"
    keys Tab Tab Tab Return
    wait_for 10 "the message for the empty surname" box_up
    [ -z "$E2E_BOX_TITLE" ] || fail "the message's title is \"$E2E_BOX_TITLE\", not blank"
    keys Return
    settle
    # The focus is back on OK, and Tab goes round to the surname field.
    keys Tab
    register
    for task in 1 2 3 4 5 6 7; do
        answer_by_keys "$task"
    done
    { printf 'earlier\r\nline\r\n'; cp1251_line "Petrov Ivan 10 -- 7"; } >"$expected"
    expect_log "$DRIVE_C" "$expected"
    keys Return
    expect_exit 0
    ;;
close_mid_test)
    start_wine_app "$E2E_ROOT"
    fill_registration
    keys Return
    settle
    answer_by_click 1
    settle
    answer_by_click 2 1
    settle
    close_by_wm
    expect_exit 0
    cp1251_line "Иванов Пётр 7А -- test fail" >"$expected"
    expect_log "$DRIVE_C" "$expected"
    ;;
pictures)
    start_wine_app "$E2E_ROOT"
    register
    picture_matches 1 "$E2E_ROOT/ui/task1.jpg"
    answer_by_click 1
    settle
    picture_matches 2 "$E2E_ROOT/pic/pic02.jpg"
    [ -n "${E2E_ARTIFACTS:-}" ] && mkdir -p "$E2E_ARTIFACTS" &&
        client_shot "$E2E_ARTIFACTS/windows-task2.png"
    answer_by_click 2
    settle
    # From task 3 on the picture is gone: its place is the panel's colour.
    client_shot "$E2E_TMP/task3.png"
    crop "$E2E_TMP/task3.png" 32 276 200 100 "$E2E_TMP/gone.png"
    colours=$("$IM_CONVERT" "$E2E_TMP/gone.png" -unique-colors -format '%w' info:)
    [ "$colours" = 1 ] || fail "task 3 still shows a picture ($colours colours where it stood)"
    close_by_wm
    expect_exit 0
    ;;
missing_picture)
    # Started elsewhere, the program finds no pic\pic02.jpg: the error report
    # shows, the test stays on task 1's screen, and the next press goes on.
    mkdir -p "$E2E_TMP/elsewhere"
    start_wine_app "$E2E_TMP/elsewhere"
    register
    answer_by_click 1
    wait_for 10 "the error report" box_up
    [ "$E2E_BOX_TITLE" = fiztest ] || fail "the error report's title is \"$E2E_BOX_TITLE\""
    keys Return
    settle
    box_up && fail "the error report stayed open"
    picture_matches 1 "$E2E_ROOT/ui/task1.jpg"
    answer_by_click 2
    settle
    close_by_wm
    expect_exit 0
    cp1251_line "Petrov Ivan 10 -- test fail" >"$expected"
    expect_log "$DRIVE_C" "$expected"
    ;;
close_registration)
    # With no log yet, a close on the registration screen ends the program and
    # makes no file; with a log, it adds a test-fail line with empty fields.
    start_wine_app "$E2E_ROOT"
    fill_registration
    close_by_wm
    expect_exit 0
    [ ! -e "$DRIVE_C/result/res.txt" ] || fail "a close without a log made one"
    mkdir -p "$DRIVE_C/result"
    : >"$DRIVE_C/result/res.txt"
    start_wine_app "$E2E_ROOT"
    fill_registration
    close_by_wm
    expect_exit 0
    cp1251_line "   -- test fail" >"$expected"
    expect_log "$DRIVE_C" "$expected"
    ;;
session_end)
    # The session ends in the middle of the test (a log-off, a shut-down): the
    # test-fail line is written and the program ends.
    start_wine_app "$E2E_ROOT"
    register
    answer_by_click 1
    settle
    timeout -k 5 60 wine wineboot --end-session --force >/dev/null 2>&1 || true
    expect_exit 0
    cp1251_line "Petrov Ivan 10 -- test fail" >"$expected"
    expect_log "$DRIVE_C" "$expected"
    ;;
held_log)
    # Another copy holds the log when the seventh answer is given: the press
    # waits, the window keeps painting, and the line goes in once the lock is
    # let go.
    start_wine_app "$E2E_ROOT"
    register
    for task in 1 2 3 4 5 6; do
        answer_by_click "$task"
        settle
    done
    timeout -k 5 60 wine "${HOLD_LOCK:?}" 'C:\result\res.txt' 4000 >"$E2E_TMP/hold.log" 2>&1 &
    holder=$!
    wait_for 30 "the other copy's lock" grep -q locked "$E2E_TMP/hold.log"
    held_from=$SECONDS
    answer_by_click 7
    sleep 1
    [ ! -s "$DRIVE_C/result/res.txt" ] || fail "the line went in while the log was locked"
    box_up && fail "a message showed while the log was locked"
    # Covered and uncovered again, the window paints while the press waits.
    xdotool windowminimize --sync "$E2E_WIN"
    xdotool windowactivate --sync "$E2E_WIN"
    sleep 0.5
    client_shot "$E2E_TMP/waiting.png"
    crop "$E2E_TMP/waiting.png" 0 0 649 180 "$E2E_TMP/waiting-task.png"
    wait "$holder" || fail "the other copy failed: $(cat "$E2E_TMP/hold.log")"
    wait_for 20 "the result line" test -s "$DRIVE_C/result/res.txt"
    [ $((SECONDS - held_from)) -ge 3 ] || fail "the press didn't wait for the lock"
    cp1251_line "Petrov Ivan 10 -- 7" >"$expected"
    expect_log "$DRIVE_C" "$expected"
    settle
    client_shot "$E2E_TMP/done.png"
    crop "$E2E_TMP/done.png" 0 0 649 180 "$E2E_TMP/done-task.png"
    diff=$(rmse "$E2E_TMP/waiting-task.png" "$E2E_TMP/done-task.png")
    awk -v d="$diff" 'BEGIN { exit !(d != "" && d < 0.01) }' ||
        fail "the window did not paint while the press waited (RMSE ${diff:-?})"
    click_test_ok
    expect_exit 0
    ;;
scaled_screen)
    # 150 % (144 pixels per inch) as Windows' display settings set it: the
    # window grows with it as far as it fits the screen, frame included.
    timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f \
        >/dev/null 2>&1
    timeout 60 wineserver --wait
    start_wine_app "$E2E_ROOT"
    read -r x y < <(client_origin "$E2E_WIN")
    read -r w h < <(client_size "$E2E_WIN")
    read -r l r t b < <(frame_extents "$E2E_WIN")
    if [ "$w" -le 649 ] || [ "$h" -le 601 ]; then
        fail "the window did not grow at 150 % (${w}x$h)"
    fi
    if [ $((w * 601)) -gt $((h * 649 + 649)) ] || [ $((w * 601)) -lt $((h * 649 - 649)) ]; then
        fail "the window lost its proportions (${w}x$h)"
    fi
    if [ $((x - l)) -lt 0 ] || [ $((y - t)) -lt 0 ] || [ $((x + w + r)) -gt 1366 ] ||
        [ $((y + h + b)) -gt 768 ]; then
        fail "the window doesn't fit 1366x768: ${w}x$h at $x,$y"
    fi
    echo "at 150 % on 1366x768: client ${w}x$h at $x,$y"
    register
    keys Down Return
    settle
    close_by_wm
    expect_exit 0
    cp1251_line "Petrov Ivan 10 -- test fail" >"$expected"
    expect_log "$DRIVE_C" "$expected"
    ;;
*) fail "no such case: $E2E_CASE" ;;
esac
echo "ok: windows $E2E_CASE"
