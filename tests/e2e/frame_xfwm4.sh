#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's frame under xfwm4, a window manager that draws what the Motif
# hints ask for: the caption holds the title and, of the program's own buttons,
# the close button alone, with no icon (window-menu button) at its left and no
# minimise or maximise button. xfwm4 adds its shade (roll-up) button to every
# window whatever the hints ask; it is the one other mark the caption may carry.
# The close button closes the window, and the frame's top-left corner stands at
# 257, 117.
#
#     frame_xfwm4.sh FIZTEST [SCREENSHOT]    (keeps the framed window there)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

E2E_WM=xfwm4 start_session
start_app "$(new_drive)"
pointer_away
settle

framed="$E2E_TMP/framed.png"
framed_shot "$E2E_WIN" "$framed"
[ -z "${2:-}" ] || { mkdir -p "$(dirname "$2")" && cp "$framed" "$2"; }
read -r x y < <(client_origin "$E2E_WIN")
read -r w _ < <(client_size "$E2E_WIN")
read -r l r t _ < <(frame_extents "$E2E_WIN")
[ "$((x - l)) $((y - t))" = "${E2E_FRAME_AT[*]}" ] ||
    fail "the frame's top-left corner is at $((x - l)), $((y - t)), not ${E2E_FRAME_AT[0]}, ${E2E_FRAME_AT[1]}"

# The marks on the caption: runs of columns, less than 8 apart, where a pixel of
# the bar's middle rows is not the bar's own colour; the frame's sides excluded.
width=$((w + l + r))
bar=$(pixel "$framed" $((width / 4)) $((t / 2)))
marks=$("$IM_CONVERT" "$framed" -crop "$((width - l - r))x$((t - 8))+$l+4" +repage \
    -fuzz 12% -fill white -opaque "rgb($bar)" -fill black +opaque white \
    -colorspace Gray -scale "$((width - l - r))x1!" -depth 8 txt:- |
    awk -F'[,:]' -v l="$l" 'NR > 1 && $0 !~ /#FFFFFF/ { print $1 + l }' |
    awk 'NR == 1 { s = $1 } NR > 1 && $1 > p + 8 { print s, p; s = $1 } { p = $1 }
        END { if (NR) print s, p }')
mapfile -t runs <<<"$marks"
[ ${#runs[@]} = 3 ] ||
    fail "the caption carries ${#runs[@]} marks (columns: $(tr '\n' ';' <<<"$marks")), not the title, the shade and the close button"
read -r title_from title_to <<<"${runs[0]}"
((title_from < width / 2 && title_to > width / 2)) ||
    fail "the caption's first mark (columns $title_from to $title_to) is not the centred title: an icon at its left?"
read -r close_from close_to <<<"${runs[2]}"
[ $((width - r - close_to)) -le 16 ] || fail "the caption's last mark ends $((width - r - close_to)) pixels in from the right"

# The rightmost mark is the close button: a click on it closes the window.
xdotool mousemove $((x - l + (close_from + close_to) / 2)) $((y - t / 2)) click 1
expect_exit 0
echo "xfwm4 frame: title, shade and close button only; the close button closes"
