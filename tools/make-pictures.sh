#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the task pictures from their drawings: ui/task1.svg becomes the
# baseline one-component grayscale ui/task1.jpg, pic/pic02.svg the baseline colour
# pic/pic02.jpg. The JPEGs are kept in the repository; run this after editing a
# drawing. Needs the Debian packages librsvg2-bin (rsvg-convert), imagemagick,
# fonts-dejavu-core, fonts-dejavu-extra (the italic serif) and fonts-liberation2
# (tools/install-deps --test).
#
#     tools/make-pictures.sh [DIRECTORY]
#
# writes ui/task1.jpg and pic/pic02.jpg below DIRECTORY, the checkout by default.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root}
mkdir -p "$out/ui" "$out/pic"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# ImageMagick itself, whatever else is called convert on the PATH.
convert=/usr/bin/convert

# Rendered on white at the drawing's own size, then written without metadata.
render() {
    rsvg-convert --background-color=white "$1" -o "$work/picture.png"
}

render "$root/ui/task1.svg"
"$convert" "$work/picture.png" -strip -colorspace Gray -type Grayscale -depth 8 \
    -interlace None -quality 92 "JPEG:$out/ui/task1.jpg"
# libjpeg marks its files JFIF 1.01; the task 1 picture is a JFIF 1.02 file, and
# the two differ in nothing but that byte of the header.
if [ "$(dd if="$out/ui/task1.jpg" bs=1 skip=6 count=5 2>/dev/null | od -An -c | tr -d ' ')" = 'JFIF\0' ]; then
    printf '\002' | dd of="$out/ui/task1.jpg" bs=1 seek=12 conv=notrunc 2>/dev/null
fi

render "$root/pic/pic02.svg"
"$convert" "$work/picture.png" -strip -type TrueColor -depth 8 -interlace None \
    -sampling-factor 2x2 -quality 90 "JPEG:$out/pic/pic02.jpg"
