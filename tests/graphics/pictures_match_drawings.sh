#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The JPEGs in the repository are what tools/make-pictures.sh makes of their
# drawings today: a drawing edited without its picture rebuilt, or a picture
# touched by hand, differs by more than the rendering of another point release
# of the libraries would.
# Usage: pictures_match_drawings.sh SOURCE-DIR
set -eu
source=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/fiztest-pictures.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

"$source/tools/make-pictures.sh" "$tmp"
status=0
for picture in ui/task1.jpg pic/pic02.jpg; do
    # compare prints the normalised difference in brackets, 0 to 1.
    diff=$(/usr/bin/compare -metric RMSE "$source/$picture" "$tmp/$picture" null: 2>&1 |
        sed -n 's/.*(\(.*\)).*/\1/p') || true
    if awk -v d="$diff" 'BEGIN { exit !(d != "" && d < 0.01) }'; then
        echo "$picture: its drawing, RMSE $diff"
    else
        echo "FAIL: $picture is not what its drawing makes (RMSE ${diff:-?}); run tools/make-pictures.sh" >&2
        status=1
    fi
done
exit $status
