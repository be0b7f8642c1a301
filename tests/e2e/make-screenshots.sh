#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the window, framed, for the README, each checked against the
# window's layout before it is kept:
#
#   registration.png  the client area is 649 x 601 and the frame's top-left at
#                     257, 117; the three fields are white boxes exactly where
#                     they belong
#   task1.png         task 1's picture, as stored in the program, at 32, 276 of
#                     the client area (32, 96 of the lower panel) in its own size;
#                     the options at left 352
#   task2.png         pic/pic02.jpg in its place, unscaled
#   task3.png         no picture; the options moved to left 260
#
#     make-screenshots.sh FIZTEST [DIRECTORY]    (docs/screenshots by default)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"
out=${2:-$E2E_ROOT/docs/screenshots}
mkdir -p "$out"

start_session
start_app "$(new_drive)"

# Keep the pointer off the controls, so that nothing is drawn hovered.
pointer_away
settle

white="255,255,255"
shot="$E2E_TMP/client.png"

# expect_colour_in X Y W H COLOUR WHAT: every pixel of the rectangle has COLOUR.
expect_colour_in() {
    local n
    n=$(count_colour "$shot" "$1" "$2" "$3" "$4" "$5")
    [ "$n" -eq $(($3 * $4)) ] ||
        fail "$6: $(($3 * $4 - n)) of $(($3 * $4)) pixels of ${3}x${4}+${1}+${2} are not rgb($5)"
}
# expect_ink_in X Y W H WHAT: some pixel of the rectangle is not button face.
expect_ink_in() {
    [ "$(count_colour "$shot" "$1" "$2" "$3" "$4" "$face")" -lt $(($3 * $4)) ] ||
        fail "$5: nothing drawn in ${3}x${4}+${1}+${2}"
}
# expect_picture FILE: the picture stands unscaled at client 32, 276, with
# button face all round it.
expect_picture() {
    local w h diff
    read -r w h < <("$IM_IDENTIFY" -format '%w %h\n' "$1")
    crop "$shot" 32 276 "$w" "$h" "$E2E_TMP/shown.png"
    "$IM_CONVERT" "$1" -colorspace sRGB -type TrueColor "png24:$E2E_TMP/want.png"
    diff=$(rmse "$E2E_TMP/shown.png" "$E2E_TMP/want.png")
    awk -v d="$diff" 'BEGIN { exit !(d != "" && d < 0.02) }' ||
        fail "the picture at 32, 276 differs from ${1#"$E2E_ROOT"/} (RMSE ${diff:-?})"
    expect_colour_in 31 275 $((w + 2)) 1 "$face" "above the picture"
    expect_colour_in 31 $((276 + h)) $((w + 2)) 1 "$face" "below the picture"
    expect_colour_in 31 276 1 "$h" "$face" "left of the picture"
    expect_colour_in $((32 + w)) 276 1 "$h" "$face" "right of the picture"
}
# expect_options_at LEFT: the four option circles start at column LEFT.
expect_options_at() {
    local top
    for top in "${E2E_OPTION_TOPS[@]}"; do
        expect_colour_in $(($1 - 4)) "$top" 4 17 "$face" "left of the option at $1, $top"
        expect_ink_in "$1" "$top" 14 17 "the option circle at $1, $top"
    done
}

# ---------------------------------------------------------------- registration
read -r w h < <(client_size "$E2E_WIN")
[ "$w $h" = "${E2E_CLIENT_SIZE[*]}" ] ||
    fail "the client area is $w x $h, expected ${E2E_CLIENT_SIZE[0]} x ${E2E_CLIENT_SIZE[1]}"
read -r x y < <(client_origin "$E2E_WIN")
read -r l _ t _ < <(frame_extents "$E2E_WIN")
[ "$((x - l)) $((y - t))" = "${E2E_FRAME_AT[*]}" ] ||
    fail "the window's top-left is at $((x - l)), $((y - t)), expected ${E2E_FRAME_AT[0]}, ${E2E_FRAME_AT[1]}"

client_shot "$shot"
face=$(pixel "$shot" 100 100)
# Surname, first name, class: white inside (the caret aside), button face around.
for field in "224 176 190" "224 248 190" "272 320 100"; do
    read -r fx fy fw <<<"$field"
    expect_colour_in $((fx + 6)) "$fy" $((fw - 6)) 20 "$white" "the field at $fx, $fy"
    expect_colour_in $((fx - 2)) "$fy" 2 20 "$face" "left of the field at $fx, $fy"
    expect_colour_in $((fx + fw)) "$fy" 2 20 "$face" "right of the field at $fx, $fy"
    expect_colour_in "$fx" $((fy - 2)) "$fw" 2 "$face" "above the field at $fx, $fy"
    expect_colour_in "$fx" $((fy + 20)) "$fw" 2 "$face" "below the field at $fx, $fy"
done
framed_shot "$E2E_WIN" "$out/registration.png"

# ---------------------------------------------------------------- task 1
fill_registration
keys Return
settle
client_shot "$shot"
expect_picture "$E2E_ROOT/ui/task1.jpg"
expect_options_at "$(option_left 1)"
framed_shot "$E2E_WIN" "$out/task1.png"

# ---------------------------------------------------------------- task 2
answer_by_click 1
pointer_away
settle
client_shot "$shot"
expect_picture "$E2E_ROOT/pic/pic02.jpg"
expect_options_at "$(option_left 2)"
framed_shot "$E2E_WIN" "$out/task2.png"

# ---------------------------------------------------------------- task 3
answer_by_click 2
pointer_away
settle
client_shot "$shot"
read -r pw ph < <("$IM_IDENTIFY" -format '%w %h\n' "$E2E_ROOT/pic/pic02.jpg")
# Left of the options, which now stand at 260.
expect_colour_in 32 276 $((pw < 224 ? pw : 224)) "$ph" "$face" "where the picture was"
expect_options_at "$(option_left 3)"
framed_shot "$E2E_WIN" "$out/task3.png"

close_by_wm
expect_exit 0
echo "PASS ($E2E_NAME): screenshots in $out"
