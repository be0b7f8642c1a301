# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Harness for the end-to-end tests: the real program in a real X session (Xvfb
# with openbox as window manager, or xfwm4 where a test sets E2E_WM), driven by real
# key presses and clicks through XTEST (xdotool), looked at through screenshots
# (ImageMagick). It holds the one map of where the window's controls stand and
# the one answer key, for every script that drives the real window: the
# end-to-end tests, the soak, the package test; bench/run takes its session.
# What a scenario checks is the scenario's own.
#
# A scenario script sources this file with the program's path as $1:
#
#     source "$(dirname "$0")/lib.sh" "$1"
#     start_session
#     start_app "$(new_drive)"
#
# Everything started here is stopped again, by its process id, when the script
# exits, whatever way it exits. Set E2E_ARTIFACTS to a directory to keep a
# screenshot of the screen when a check fails.

set -euo pipefail

E2E_PROG=$(realpath "${1:?usage: $0 <path of the fiztest executable>}")
[ -x "$E2E_PROG" ] || { echo "not an executable: $E2E_PROG" >&2; exit 2; }
E2E_NAME=$(basename "$0" .sh)${E2E_CASE:+-$E2E_CASE}
# The program finds task 2's picture below its current directory.
E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
E2E_CAPTION="Физика: Контрольный тест 0.8"
# Draws a line of text as a message box does; see text_image.cpp.
E2E_TEXT_IMAGE=${E2E_TEXT_IMAGE:-$(dirname "$E2E_PROG")/tests/e2e/fiztest_e2e_text_image}
# ImageMagick itself, whatever else is called convert on the PATH.
IM_CONVERT=${IM_CONVERT:-/usr/bin/convert}
IM_COMPARE=${IM_COMPARE:-/usr/bin/compare}
IM_IMPORT=${IM_IMPORT:-/usr/bin/import}
IM_IDENTIFY=${IM_IDENTIFY:-/usr/bin/identify}

for tool in Xvfb setxkbmap openbox wmctrl xdotool xwininfo xprop iconv timeout cmp \
    "$IM_CONVERT" "$IM_COMPARE" "$IM_IMPORT" "$IM_IDENTIFY"; do
    command -v "$tool" >/dev/null ||
        { echo "missing tool: $tool (tools/install-deps --test installs it)" >&2; exit 2; }
done

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/fiztest-e2e.XXXXXX")
E2E_PIDS=()     # helpers (X server, window manager), stopped last to first
E2E_APP=""      # the program while it runs
E2E_WIN=""      # its main window's X id

# A hermetic session: no settings of the user running the tests, a UTF-8 locale
# for xdotool's typing, no leftover display or Qt settings from outside.
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" \
    XDG_CACHE_HOME="$E2E_TMP/home/.cache" XDG_RUNTIME_DIR="$E2E_TMP/run" \
    LC_ALL=C.UTF-8 LANG=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER \
    QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR \
    QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING \
    QT_FONT_DPI QT_IM_MODULE XMODIFIERS

stop_pid() {
    local pid=$1 i
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    kill -TERM "$pid" 2>/dev/null || true
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

e2e_cleanup() {
    local i
    trap - EXIT INT TERM HUP
    [ -n "$E2E_APP" ] && stop_pid "$E2E_APP"
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        stop_pid "${E2E_PIDS[i]}"
    done
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
set -o errtrace
trap 'echo "FAIL ($E2E_NAME): \"$BASH_COMMAND\" failed (${BASH_SOURCE[0]##*/}:$LINENO${FUNCNAME[0]:+, in ${FUNCNAME[0]}})" >&2' ERR
trap 'exit 130' INT TERM HUP

fail() {
    echo "FAIL ($E2E_NAME): $*" >&2
    if [ -n "${E2E_ARTIFACTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
        mkdir -p "$E2E_ARTIFACTS"
        "$IM_IMPORT" -window root "$E2E_ARTIFACTS/$E2E_NAME-failure.png" 2>/dev/null &&
            echo "screen at the failure: $E2E_ARTIFACTS/$E2E_NAME-failure.png" >&2
    fi
    if [ -s "$E2E_TMP/app.log" ]; then
        echo "--- program output:" >&2
        cat "$E2E_TMP/app.log" >&2
    fi
    exit 1
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds.
wait_for() {
    local seconds=$1 what=$2 end
    shift 2
    end=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || fail "timed out after ${seconds}s waiting for $what"
        sleep 0.1
    done
}

# ---------------------------------------------------------------- the session

# start_session_bus: a private D-Bus session bus, stopped with the session; its
# address in E2E_BUS.
start_session_bus() {
    : >"$E2E_TMP/bus"
    dbus-daemon --session --nofork --nopidfile --print-address=3 \
        3>"$E2E_TMP/bus" >"$E2E_TMP/bus.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 "the session bus" grep -q . "$E2E_TMP/bus"
    E2E_BUS=$(head -n1 "$E2E_TMP/bus")
}

# start_session: starts Xvfb on a free display (it picks the number itself) with
# a screen of E2E_SCREEN (WIDTHxHEIGHT, 1024x768 unless set) and the further
# server options of E2E_XVFB_OPTIONS (words), and openbox on it; the keyboard
# layouts are E2E_LAYOUTS (setxkbmap's, us,ru unless set), the first selected.
start_session() {
    local fdfile="$E2E_TMP/display"
    : >"$fdfile"
    # shellcheck disable=SC2086 # a list of words
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768}x24" -dpi 96 -nolisten tcp -noreset \
        ${E2E_XVFB_OPTIONS:-} 3>"$fdfile" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 20 "the X server" grep -q '^[0-9]' "$fdfile"
    DISPLAY=":$(head -n1 "$fdfile")"
    export DISPLAY
    # E2E_WM=xfwm4 asks for xfwm4 instead, with its default settings; E2E_WM=none
    # for no window manager at all.
    case ${E2E_WM:-openbox} in
    none) ;;
    openbox) openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 & ;;
    xfwm4)
        command -v xfwm4 >/dev/null || fail "missing tool: xfwm4 (tools/install-deps --test installs it)"
        # xfwm4 reads its settings through xfconf, over a session bus of its own.
        start_session_bus
        DBUS_SESSION_BUS_ADDRESS=$E2E_BUS \
            xfwm4 --compositor=off --sm-client-disable >"$E2E_TMP/xfwm4.log" 2>&1 &
        ;;
    *) fail "no such window manager for the tests: $E2E_WM" ;;
    esac
    if [ "${E2E_WM:-openbox}" != none ]; then
        E2E_PIDS+=($!)
        wait_for 20 "the window manager" eval 'wmctrl -m >/dev/null 2>&1'
    fi
    # Russian beside US English, as on a school machine: xdotool finds every
    # letter typed in the keymap and has no key code to rebind while the program
    # reads the keys (a rebinding races with the program under load and loses
    # characters). xdotool sends a key of the other layout with that layout
    # selected for the moment and selects the first again after it, and Qt
    # matches a shortcut against the layout selected when it gets to the key,
    # under load the first: a test of shortcuts in the Russian layout has it
    # first, selected, as a teacher typing Russian has it (ru,us).
    setxkbmap -layout "${E2E_LAYOUTS:-us,ru}"
}

# e2e_stop_session: stops the window manager and the X server, for a script
# that starts a session of another kind next.
e2e_stop_session() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        stop_pid "${E2E_PIDS[i]}"
    done
    E2E_PIDS=()
    unset DISPLAY
}

# new_drive: a fresh directory that stands for drive C:; prints its path.
new_drive() {
    mktemp -d "$E2E_TMP/drive.XXXXXX"
}

main_window_up() {
    E2E_WIN=$(xdotool search --all --onlyvisible --pid "$E2E_APP" \
        --name "^${E2E_CAPTION//./\\.}\$" 2>/dev/null | head -n1)
    [ -n "$E2E_WIN" ]
}

is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# The command that start_app runs the program under, and the directory it runs
# it in; see as_student.
E2E_RUN_AS=()
E2E_APP_DIR=$E2E_ROOT

# as_student: start_app runs the program as an ordinary account from here on, so
# that file permissions hold for it: as nobody when the tests run as root (who
# ignores them, as in CI), as the user running the tests otherwise. The account
# gets the session's home and runtime directory, and a copy of the program and
# its picture, since the checkout may lie where it can't go; the drive
# directories the test makes are its own to hand over (student_owns).
as_student() {
    [ "$(id -u)" = 0 ] || return 0
    command -v setpriv >/dev/null || fail "missing tool: setpriv"
    E2E_RUN_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    E2E_APP_DIR="$E2E_TMP/student"
    mkdir -p "$E2E_APP_DIR/pic"
    cp "$E2E_PROG" "$E2E_APP_DIR/"
    cp "$E2E_ROOT/pic/pic02.jpg" "$E2E_APP_DIR/pic/"
    E2E_PROG="$E2E_APP_DIR/$(basename "$E2E_PROG")"
    chmod 711 "$E2E_TMP"
    chmod -R a+rX "$E2E_APP_DIR"
    chown -R nobody:nogroup "$HOME" "$XDG_RUNTIME_DIR"
}
# student_owns PATH...: the student account owns the paths (when as_student
# switched accounts).
student_owns() {
    [ ${#E2E_RUN_AS[@]} -eq 0 ] || chown -R nobody:nogroup "$@"
}

# student_drive_for_outage: after start_session, the program runs as the
# student (as_student) on a drive of theirs, set in `drive`, whose log holds one
# earlier line, copied to $E2E_TMP/before; with no machine's spool, a result
# held while the log can't be had goes to the account's own state directory.
student_drive_for_outage() {
    as_student
    drive=$(new_drive)
    mkdir -p "$drive/result"
    cp1251_line "Сидоров Иван 8Б -- 5" >"$drive/result/res.txt"
    cp "$drive/result/res.txt" "$E2E_TMP/before"
    student_owns "$drive"
    export FIZTEST_SPOOL="$E2E_TMP/no-spool"
}

# start_app DRIVE [ARGUMENT...]: starts the program in E2E_APP_DIR (the root of
# the checkout unless as_student) with DRIVE as drive C: (and the arguments
# given), waits for its window to show and take the input.
start_app() {
    local drive=$1
    shift
    (cd "$E2E_APP_DIR" &&
        FIZTEST_DRIVE_C="$drive" QT_QPA_PLATFORM=xcb exec "${E2E_RUN_AS[@]}" "$E2E_PROG" "$@") \
        >"$E2E_TMP/app.log" 2>&1 &
    E2E_APP=$!
    wait_for 20 "the window \"$E2E_CAPTION\"" main_window_up
    wait_for 10 "the window to become active" is_active "$E2E_WIN"
    settle
}

# start_results DRIVE: starts the teacher's program, E2E_PROG, on this account's
# log in DRIVE as drive C: (run in DRIVE) and waits for its window to show and
# take the input.
start_results() {
    (cd "$1" && FIZTEST_DRIVE_C="$1" QT_QPA_PLATFORM=xcb exec "$E2E_PROG") \
        >"$E2E_TMP/app.log" 2>&1 &
    E2E_APP=$!
    wait_for 20 "the window «Результаты теста»" results_window_up
    wait_for 10 "the window to become active" is_active "$E2E_WIN"
}
results_window_up() {
    E2E_WIN=$(xdotool search --all --onlyvisible --pid "$E2E_APP" --name '^Результаты теста$' \
        2>/dev/null | head -n1) || true
    [ -n "$E2E_WIN" ]
}

app_running() { kill -0 "$E2E_APP" 2>/dev/null; }

# expect_exit CODE: waits for the program to end and checks its exit code.
expect_exit() {
    local want=$1 got=0
    wait_for 20 "the program to end" eval '! app_running'
    wait "$E2E_APP" || got=$?
    E2E_APP=""
    [ "$got" = "$want" ] || fail "exit code $got, expected $want"
}

# ------------------------------------------------------------ the window's map

# Where things stand in the window, in client pixels at 100 % as its description
# lays them out (the test screen's lower panel starts at row 180), and the answer
# key: the one table that every script driving the real window uses.
# shellcheck disable=SC2034 # read by the scripts
E2E_CLIENT_SIZE=(649 601)  # the client area
# shellcheck disable=SC2034 # read by the scripts
E2E_FRAME_AT=(257 117)     # the frame's top-left corner on the screen
E2E_START_OK=(324 388)     # the middle of Start_BitBtn, the registration screen's OK
E2E_TEST_OK=(565 560)      # the middle of BitBtn1, the test screen's OK (at the end "Выход")
# The options: their left edge beside a picture (tasks 1 and 2) and without one
# (task 3 on), and the tops of options 1 to 4; a click lands on the circle, 8
# pixels in from both.
E2E_OPTION_LEFT_BY_PICTURE=352
E2E_OPTION_LEFT=260
E2E_OPTION_TOPS=(260 308 356 404)
# The right option of tasks 1 to 7.
E2E_KEY=(2 2 3 4 1 1 3)

# right_option TASK: the right option's number, 1 to 4.
right_option() { echo "${E2E_KEY[$1 - 1]}"; }

# option_left TASK: the options' left edge on the task's screen.
option_left() {
    if [ "$1" -le 2 ]; then echo "$E2E_OPTION_LEFT_BY_PICTURE"; else echo "$E2E_OPTION_LEFT"; fi
}

# --------------------------------------------------------------------- input

# Key presses and typing go through XTEST to the window that has the focus, as
# a keyboard's would; Cyrillic comes from the keymap's Russian group.
keys() { xdotool key --delay 40 "$@"; }
# The pointer off the controls, so that nothing is drawn hovered.
pointer_away() { xdotool mousemove 0 0; }
type_text() { xdotool type --delay 60 -- "$1"; }

# type_registration SURNAME CLASS FIRST-NAME: types them into the registration
# screen's fields in their Tab order (surname, class, first name), leaving the
# focus in the first-name field.
type_registration() {
    type_text "$1"
    keys Tab
    type_text "$2"
    keys Tab
    type_text "$3"
}

# fill_registration: types Иванов, 7А and Пётр.
fill_registration() { type_registration "Иванов" "7А" "Пётр"; }

# register: registers "Petrov", class "10", "Ivan" by keyboard and waits for the
# test screen.
register() {
    type_registration "Petrov" "10" "Ivan"
    keys Return
    settle
}

# click X Y: a left click at client pixel X, Y of the main window.
click() {
    xdotool mousemove --window "$E2E_WIN" "$1" "$2" click 1
}

# click_start_ok, click_test_ok: a click on the registration screen's OK, on the
# test screen's.
click_start_ok() { click "${E2E_START_OK[@]}"; }
click_test_ok() { click "${E2E_TEST_OK[@]}"; }

# click_option TASK OPTION: a click on the circle of option 1 to 4 on the task's
# screen.
click_option() {
    click $(($(option_left "$1") + 8)) $((E2E_OPTION_TOPS[$2 - 1] + 8))
}

# answer_by_click TASK [OPTION]: a click on the option (the right one unless
# given), then on OK.
answer_by_click() {
    click_option "$1" "${2:-$(right_option "$1")}"
    click_test_ok
}

# Closing as a user does: a close request through the window manager
# (_NET_CLOSE_WINDOW, which openbox turns into WM_DELETE_WINDOW), or openbox's
# own Alt+F4, which closes the active window.
close_by_wm() { wmctrl -i -c "$E2E_WIN"; }
close_by_alt_f4() {
    wait_for 10 "the window to be active" is_active "$E2E_WIN"
    keys alt+F4
}
# A click on the close button of the title bar: openbox's default theme puts it
# rightmost, 11 pixels in from the frame's right edge, halfway down the bar.
close_by_button() {
    local x y w h l r t b
    read -r x y < <(client_origin "$E2E_WIN")
    read -r w h < <(client_size "$E2E_WIN")
    read -r l r t b < <(frame_extents "$E2E_WIN")
    xdotool mousemove $((x + w + r - 11)) $((y - t / 2)) click 1
}

# ---------------------------------------------------------------- the screen

# shot FILE: the whole screen.
shot() { "$IM_IMPORT" -window root "png:$1"; }

# settle: waits until the screen stops changing (two shots 0.2 s apart agree).
settle() {
    local a="$E2E_TMP/settle-a.png" b="$E2E_TMP/settle-b.png" i
    shot "$a"
    for i in $(seq 50); do
        sleep 0.2
        shot "$b"
        "$IM_COMPARE" -metric AE "$a" "$b" null: 2>/dev/null && return 0
        mv "$b" "$a"
    done
    fail "the screen did not settle"
}

# client_origin WIN: "X Y" of the window's client area on the screen.
client_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        END {print x, y}'
}
# client_size WIN: "W H" of the client area.
client_size() {
    xwininfo -id "$1" | awk '/^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h}'
}
# frame_extents WIN: "LEFT RIGHT TOP BOTTOM" of the frame the window manager adds.
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}

# client_shot FILE: the client area of the main window alone, so that its
# pixels are addressed in client coordinates.
client_shot() { window_shot "$E2E_WIN" "$1"; }

# framed_shot WIN FILE: the window with the frame around it.
framed_shot() {
    local x y w h l r t b
    read -r x y < <(client_origin "$1")
    read -r w h < <(client_size "$1")
    read -r l r t b < <(frame_extents "$1")
    shot "$E2E_TMP/screen.png"
    "$IM_CONVERT" "$E2E_TMP/screen.png" \
        -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "png:$2"
}

# pixel FILE X Y: the pixel's colour as "R,G,B" (0 to 255).
pixel() {
    "$IM_CONVERT" "$1" -format \
        "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]\n" info:
}

# count_colour FILE X Y W H R,G,B: how many pixels of the rectangle have the colour.
# The shot is taken in sRGB first: ImageMagick 7 keeps a grey PNG grey, and the
# colour laid over its copy would come out grey too (navy as black).
count_colour() {
    local total differ
    total=$(($4 * $5))
    differ=$("$IM_CONVERT" "$1" -colorspace sRGB -crop "${4}x${5}+${2}+${3}" +repage \
        \( +clone -fill "rgb($6)" -colorize 100 \) \
        -compose difference -composite -threshold 0 -format '%[fx:round(mean*w*h)]' info:)
    echo $((total - differ))
}

# crop FILE X Y W H OUT
crop() { "$IM_CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage "png:$6"; }

# rmse A B: the root mean square difference of two images of one size, 0 to 1.
rmse() {
    local out
    out=$("$IM_COMPARE" -metric RMSE "$1" "$2" null: 2>&1) || true
    sed -n 's/.*(\(.*\)).*/\1/p' <<<"$out"
}

# ------------------------------------------------------------- message boxes

# other_window: a visible window of the program besides the main window; sets
# E2E_BOX to it.
other_window() {
    E2E_BOX=$(xdotool search --onlyvisible --pid "$E2E_APP" 2>/dev/null |
        grep -vx "$E2E_WIN" | head -n1) || true
    [ -n "$E2E_BOX" ]
}
no_other_window() { ! other_window; }

# wait_box: waits for a message box to show and take the input; sets E2E_BOX.
wait_box() {
    wait_for 10 "a message box" other_window
    wait_for 10 "the message box to become active" is_active "$E2E_BOX"
    settle
}

# window_shot WIN FILE: the client area of the window.
window_shot() {
    local x y w h
    read -r x y < <(client_origin "$1")
    read -r w h < <(client_size "$1")
    shot "$E2E_TMP/screen.png"
    "$IM_CONVERT" "$E2E_TMP/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "png:$2"
}

# ink_line FILE: "W H X Y" of the dark pixels in the topmost band of rows that
# holds any: the first line of text in the picture.
ink_line() {
    local h top bottom ink="$E2E_TMP/ink.png"
    h=$("$IM_IDENTIFY" -format %h "$1")
    "$IM_CONVERT" "$1" -colorspace Gray -threshold 50% -negate "png:$ink"
    read -r top bottom < <("$IM_CONVERT" "$ink" -scale "1x${h}!" -depth 8 txt:- | awk -F'[,:]' '
        NR > 1 { y = $2; inked = ($0 !~ /#000000/) }
        NR > 1 && inked && top == "" { top = y }
        NR > 1 && !inked && top != "" && bottom == "" { bottom = y - 1 }
        END { if (top == "") exit 1; if (bottom == "") bottom = y; print top, bottom }') ||
        { echo "0 0 0 0"; return; }
    "$IM_CONVERT" "$ink" -crop "x$((bottom - top + 1))+0+${top}" +repage -format '%@' info: |
        sed 's/[x+]/ /g' | awk -v top="$top" '{print $1, $2, $3, $4 + top}'
}

# expect_box TEXT: a message box is up as a window of its own, with a blank
# title bar, no icon and the one line TEXT, drawn as this display draws it; Enter
# closes it and the main window takes the input again.
expect_box() {
    local want=$1 name r g b sat bw bh by ww wh
    wait_box
    xprop -id "$E2E_BOX" WM_NAME | grep -q '=' || fail "the message box has no title"
    while IFS= read -r name; do
        [[ "$name" =~ ^[[:space:]]*$ ]] || fail "the message box is titled \"$name\", not blank"
    done < <(xprop -id "$E2E_BOX" WM_NAME _NET_WM_NAME | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
    window_shot "$E2E_BOX" "$E2E_TMP/box.png"
    read -r bw bh _ by < <(ink_line "$E2E_TMP/box.png")
    [ "$bw" -gt 0 ] || fail "the message box shows no text"
    # An icon would stand beside the text, in colour.
    sat=$("$IM_CONVERT" "$E2E_TMP/box.png" -crop "x$((bh + 16))+0+$((by > 8 ? by - 8 : 0))" \
        +repage -colorspace HSL -channel G -separate +channel -format '%[fx:maxima]' info:)
    awk -v s="$sat" 'BEGIN { exit !(s < 0.2) }' || fail "the message box shows colour: an icon?"
    IFS=, read -r r g b < <(pixel "$E2E_TMP/box.png" 2 2)
    [ -x "$E2E_TEXT_IMAGE" ] || fail "missing text drawer: $E2E_TEXT_IMAGE"
    "$E2E_TEXT_IMAGE" "$want" "$(printf '#%02x%02x%02x' "$r" "$g" "$b")" "$E2E_TMP/want.png"
    read -r ww wh _ < <(ink_line "$E2E_TMP/want.png")
    if ((bw - ww < -1 || bw - ww > 1 || bh - wh < -1 || bh - wh > 1)); then
        fail "the message box's text is ${bw}x${bh} pixels, \"$want\" would be ${ww}x${wh}"
    fi
    keys Return
    wait_for 10 "the message box to close" no_other_window
    wait_for 10 "the window to take the input again" is_active "$E2E_WIN"
}

# ---------------------------------------------------------------- the log

# cp1251 TEXT: TEXT in Windows-1251 followed by CR LF, as the log holds a line.
cp1251_line() { printf '%s' "$1" | iconv -f UTF-8 -t CP1251; printf '\r\n'; }

# expect_log DRIVE EXPECTED-FILE: the log holds exactly the bytes of EXPECTED-FILE.
expect_log() {
    local log="$1/result/res.txt"
    [ -f "$log" ] || fail "no log at $log"
    cmp -s "$log" "$2" || fail "log differs from what was expected:
$(od -c "$log" | head -20)
expected:
$(od -c "$2" | head -20)"
}
