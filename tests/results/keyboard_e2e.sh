#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's window by keyboard in a real X session with US English and
# Russian layouts, as on a school machine, the keys sent in either group:
#
# - latin, russian: with that layout selected, from the search field (reached
#   by Alt+П) Ctrl+E opens the CSV export, not the field's "end of line", and
#   Ctrl+P the print dialog; Alt+Ф opens «Файл», where О picks «Открыть…»; F10
#   opens «Файл» too (in the Russian layout Qt sees each Alt key as both its
#   letters, Alt+Ф and Alt+A, and one press still does one thing);
# - 96, 144, 192 (Xft.dpi, as a desktop sets 150 % and 200 %): on a 1366 x 768
#   screen the window, frame included, lies inside the screen (at 200 % drawn at
#   the largest scale that fits); maximised, its table's rows take 44 % of its
#   height or more at 100 % (27 % at 150 %), more again with the summary panel
#   hidden by F9;
# - contrast: in a high-contrast scheme (white on black, a navy selection) the
#   journal's text and the charts' bars are white.
# With a third argument the screenshots are kept there.
#
#     keyboard_e2e.sh FIZTEST-RESULTS CASE [SCREENSHOT-DIRECTORY]
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$1"
E2E_CASE=${2:?usage: $0 FIZTEST-RESULTS CASE [DIRECTORY]}
E2E_NAME="keyboard_e2e-$E2E_CASE"
shots=${3:-}

layouts=us,ru
[ "$E2E_CASE" != russian ] || layouts=ru,us
E2E_LAYOUTS=$layouts E2E_SCREEN=1366x768 start_session
case $E2E_CASE in
144 | 192) printf 'Xft.dpi: %s\n' "$E2E_CASE" | xrdb -merge ;;
contrast)
    # A high-contrast colour scheme as KDE writes it, which Qt reads itself on a
    # KDE desktop: white on black, the selection navy.
    mkdir -p "$XDG_CONFIG_HOME"
    for group in Window View Button Tooltip; do
        printf '[Colors:%s]\nBackgroundNormal=0,0,0\nBackgroundAlternate=20,20,20\n' "$group"
        printf 'ForegroundNormal=255,255,255\n'
    done >"$XDG_CONFIG_HOME/kdeglobals"
    printf '[Colors:Selection]\nBackgroundNormal=0,0,128\nForegroundNormal=255,255,255\n' \
        >>"$XDG_CONFIG_HOME/kdeglobals"
    export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
    ;;
esac
drive=$(new_drive)
mkdir -p "$drive/result"
for i in $(seq 40); do cp1251_line "Ученик$i Имя 7А -- $((i % 8))"; done >"$drive/result/res.txt"

start_results "$drive"
settle

# expect_other TITLE: a window of the program besides the main one shows, with
# TITLE (a dialog) or without one (an open menu).
expect_other() {
    wait_for 10 "${1:-a menu}" other_window
    local name
    name=$(xdotool getwindowname "$E2E_BOX" 2>/dev/null) || true
    if [ -n "$1" ]; then
        [ "$name" = "$1" ] || fail "«$name» opened, not «$1»"
    else
        [ "$name" = "" ] || [ "$name" = fiztest-results ] || fail "«$name» opened, not a menu"
    fi
}
# close_other: Escape closes it, and the main window takes the keys again (a
# key sent before that would go nowhere).
close_other() {
    keys Escape
    wait_for 10 "the window to close" no_other_window
    wait_for 10 "the window to take the input again" is_active "$E2E_WIN"
}

# table_rows FILE: "ROWS HEIGHT", the rows the table shows whole and the pixels
# its rows take, a part row at the bottom included, down a pixel column of its
# last, empty column: the bands of its two alternating row colours, white
# first, of 8 pixels or more. A whole row is as high as the first, within the
# pixel by which rows at 150 % differ; a lower band is the part row, the last.
table_rows() {
    local w h
    read -r w h < <(client_size "$E2E_WIN")
    "$IM_CONVERT" "$1" -crop "1x${h}+$((w - 40))+0" +repage -depth 8 txt:- |
        awk 'NR > 1 { print $3 }' | uniq -c | awk '
            { y += $1 }
            $1 < 8 { next }
            !started { if ($2 == "#FFFFFF") { started = 1; rows = 1; last = $2; high = $1; top = y - $1; bottom = y } next }
            alt == "" && $2 != "#FFFFFF" { alt = $2 }
            ($2 == "#FFFFFF" || $2 == alt) && $2 != last && $1 >= high - 2 && $1 <= high + 2 { rows++; last = $2; bottom = y; next }
            ($2 == "#FFFFFF" || $2 == alt) && $2 != last && $1 < high { bottom = y }
            { exit }
            END { print rows + 0, bottom - top }'
}

# active_is TITLE: the active window has the title.
active_is() { [ "$(xdotool getwindowname "$(xdotool getactivewindow)" 2>/dev/null)" = "$1" ]; }

# by_layout LATIN RUSSIAN: the key of this case's group.
by_layout() { if [ "$E2E_CASE" = latin ]; then echo "$1"; else echo "$2"; fi; }

case $E2E_CASE in
latin | russian)
    keys "$(by_layout alt+g alt+Cyrillic_pe)"
    type_text "$(by_layout x ч)"
    keys "$(by_layout ctrl+e ctrl+Cyrillic_u)"
    expect_other "Экспорт в CSV"
    close_other
    keys "$(by_layout ctrl+p ctrl+Cyrillic_ze)"
    expect_other "Печать"
    close_other
    keys "$(by_layout alt+a alt+Cyrillic_ef)"
    expect_other ""
    keys "$(by_layout j Cyrillic_o)"
    wait_for 10 "«Открыть журналы»" active_is "Открыть журналы"
    keys Escape
    wait_for 10 "the window to take the input again" is_active "$E2E_WIN"
    keys F10
    expect_other ""
    close_other
    ;;
96 | 144 | 192)
    read -r x y < <(client_origin "$E2E_WIN")
    read -r w h < <(client_size "$E2E_WIN")
    read -r l r t b < <(frame_extents "$E2E_WIN")
    ((x - l >= 0 && y - t >= 0 && x + w + r <= 1366 && y + h + b <= 768)) ||
        fail "the window, frame included, at $((x - l)),$((y - t)) size $((w + l + r))x$((h + t + b)) is not inside the screen"
    echo "the window's client area: ${w}x${h} screen pixels"
    [ -z "$shots" ] || { mkdir -p "$shots" && framed_shot "$E2E_WIN" "$shots/results-$E2E_CASE-dpi.png"; }
    # At 200 % its least size is more than the screen: it is drawn at the
    # largest scale that fits, and that is all.
    [ "$E2E_CASE" != 192 ] || { echo "PASS ($E2E_NAME)" && exit 0; }
    wmctrl -i -r "$E2E_WIN" -b add,maximized_vert,maximized_horz
    settle
    # The share of the window's height the table's rows take, in per cent, with
    # the panel shown and hidden: at 100 % 17 rows of Qt 6's font and 16 of Qt
    # 5's, which draws a row a pixel higher. At 150 % the summary panel keeps its
    # least height, and the table has more rows once F9 hides the panel.
    if [ "$E2E_CASE" = 96 ]; then least=(44 55); else least=(27 45); fi
    read -r w h < <(client_size "$E2E_WIN")
    for panel in shown hidden; do
        [ "$panel" = shown ] || { keys F9 && settle; }
        client_shot "$E2E_TMP/max.png"
        [ -z "$shots" ] || cp "$E2E_TMP/max.png" "$shots/results-$E2E_CASE-dpi-maximised-$panel.png"
        read -r rows height < <(table_rows "$E2E_TMP/max.png")
        echo "maximised at Xft.dpi $E2E_CASE, the panel $panel: $rows rows, $height of $h pixels"
        if [ "$panel" = shown ]; then want=${least[0]}; else want=${least[1]}; fi
        ((height * 100 >= want * h)) ||
            fail "maximised, the panel $panel, the table's $rows rows take $height of $h pixels, less than $want %"
    done
    ;;
contrast)
    # The journal's text in the scheme's white, and the charts' bars too, not in
    # the navy of the selection, dark on the black.
    client_shot "$E2E_TMP/contrast.png"
    [ -z "$shots" ] || { mkdir -p "$shots" && cp "$E2E_TMP/contrast.png" "$shots/results-contrast.png"; }
    read -r w h < <(client_size "$E2E_WIN")
    text=$(count_colour "$E2E_TMP/contrast.png" 0 $((h / 4)) $((w / 2)) $((h / 5)) 255,255,255)
    bars=$(count_colour "$E2E_TMP/contrast.png" $((w / 2)) $((h * 3 / 4)) $((w / 2)) $((h / 4)) \
        255,255,255)
    navy=$(count_colour "$E2E_TMP/contrast.png" 0 $((h * 3 / 4)) "$w" $((h / 4)) 0,0,128)
    echo "white text pixels $text, white chart pixels $bars, navy chart pixels $navy"
    ((text > 100)) || fail "the journal's text is not white: $text white pixels"
    ((bars > 2000 && navy == 0)) || fail "the bars are not white: $bars white, $navy navy pixels"
    ;;
*) fail "no such case: $E2E_CASE" ;;
esac
echo "PASS ($E2E_NAME)"
