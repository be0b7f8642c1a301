#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole window fits the screen at every scale: at 100 %, 125 %, 150 % and
# 200 % (Qt's QT_SCALE_FACTOR, and 150 % once more as a desktop sets it, by
# Xft.dpi) on a 1366 x 768 and a 1920 x 1080 screen. Where the window fits at the
# scale asked for it is drawn at that scale with its top-left at screen pixel
# 257, 117 (to a pixel); where it doesn't, it is drawn at the largest scale that fits, not
# below 100 %, and moved as far as it takes to lie inside the screen. Each
# case also answers task 1 by its OK button, which must be on the screen.
#
#     scaled_screens.sh FIZTEST [DIRECTORY]    screenshots kept there, if given
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"
out=${2:-}
[ -z "$out" ] || mkdir -p "$out"

# check SCREEN PERCENT [xft]: one case in a session of its own.
check() {
    local screen=$1 percent=$2 how=${3:-qt} sw sh x y w h l r t b scale drive
    E2E_NAME="scaled_screens ${screen} ${percent}% $how"
    E2E_SCREEN=$screen start_session
    IFS=x read -r sw sh <<<"$screen"
    if [ "$how" = xft ]; then
        printf 'Xft.dpi: %d\n' $((96 * percent / 100)) | xrdb -merge
    else
        export QT_SCALE_FACTOR
        QT_SCALE_FACTOR=$(awk -v p="$percent" 'BEGIN { print p / 100 }')
    fi
    drive=$(new_drive)
    start_app "$drive"
    unset QT_SCALE_FACTOR

    read -r x y < <(client_origin "$E2E_WIN")
    read -r w h < <(client_size "$E2E_WIN")
    read -r l r t b < <(frame_extents "$E2E_WIN")
    ((x - l >= 0 && y - t >= 0 && x + w + r <= sw && y + h + b <= sh)) ||
        fail "the window, frame included, at $((x - l)),$((y - t)) size $((w + l + r))x$((h + t + b)) is not inside the screen"
    # The scale the window is drawn at, in hundredths.
    scale=$((w * 100 / E2E_CLIENT_SIZE[0]))
    ((scale >= 99 && scale <= percent + 1)) || fail "drawn at ${scale}%, asked for ${percent}%"
    if ((scale >= percent - 1)); then
        # Qt places a window in whole pixels of its own scale: 257 is 205.6 at 125 %.
        local dx=$((x - l - E2E_FRAME_AT[0])) dy=$((y - t - E2E_FRAME_AT[1]))
        ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) ||
            fail "drawn at the scale asked for, but at $((x - l)),$((y - t)), not ${E2E_FRAME_AT[0]},${E2E_FRAME_AT[1]}"
    else
        # Scaled down only as far as it takes: a little more would not fit.
        ((h * 105 / 100 + t + b > sh || w * 105 / 100 + l + r > sw)) ||
            fail "drawn at ${scale}%, though a larger scale would fit"
    fi

    fill_registration
    keys Return
    settle
    [ -z "$out" ] || shot "$out/scaled-${screen}-${percent}${3:+-$3}.png"
    # BitBtn1's middle, scaled.
    click $((E2E_TEST_OK[0] * w / E2E_CLIENT_SIZE[0])) $((E2E_TEST_OK[1] * h / E2E_CLIENT_SIZE[1]))
    wait_for 10 "the answer to create the log" test -f "$drive/result/res.txt"
    close_by_wm
    expect_exit 0
    e2e_stop_session
}

for screen in 1366x768 1920x1080; do
    for percent in 100 125 150 200; do
        check "$screen" "$percent"
    done
done
check 1366x768 150 xft
E2E_NAME=scaled_screens
echo "PASS ($E2E_NAME)"
