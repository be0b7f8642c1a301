#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix with `cmake --install` and checks the
# tree a desktop expects: the program, task 2's picture in the data directory the
# launcher starts in, a valid launcher and metainfo of one id for each program,
# the icon in the hicolor theme, the manual pages and the copyright file.
# Usage: install_tree.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1 source=$2

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fiztest-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/usr"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" ||
    { cat "$tmp/install.log" >&2; fail "cmake --install"; }

[ -x "$prefix/bin/fiztest" ] || fail "no program at bin/fiztest"
data="$prefix/share/fiztest"
cmp -s "$data/pic/pic02.jpg" "$source/pic/pic02.jpg" || fail "share/fiztest/pic/pic02.jpg differs"

# The project has no home page (docs/packaging.md), which AppStream 1.0 warns of
# (0.16 doesn't, nor knows the tag).
homepage=()
appstreamcli --version | grep -q 'version: 0\.' || homepage=(--override=url-homepage-missing=info)
# Launchers and metainfo: each program's metainfo names a launcher of its id,
# both valid; fiztest's launcher starts the program from the PATH in the data
# directory of this prefix.
id=io.github.fiztest.fiztest
for want in "$id fiztest" "io.github.fiztest.results fiztest-results"; do
    read -r app binary <<<"$want"
    metainfo="$prefix/share/metainfo/$app.metainfo.xml"
    [ -f "$metainfo" ] || fail "no metainfo $app.metainfo.xml"
    grep -qF "<id>$app</id>" "$metainfo" || fail "the metainfo's id is not $app"
    grep -qF "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $app.desktop"
    grep -qF "<binary>$binary</binary>" "$metainfo" || fail "$app.metainfo.xml does not provide $binary"
    [ -f "$prefix/share/applications/$app.desktop" ] || fail "no launcher $app.desktop"
    appstreamcli validate --no-net --pedantic "${homepage[@]}" "$metainfo" ||
        fail "appstreamcli validate $app"
done
metainfos=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metainfos[@]} = 2 ] || fail "not exactly the two programs' metainfo files: ${metainfos[*]}"
desktop="$prefix/share/applications/$id.desktop"
for launcher in "$prefix"/share/applications/*.desktop; do
    desktop-file-validate "$launcher" || fail "desktop-file-validate ${launcher##*/}"
done
grep -qx "Exec=fiztest" "$desktop" || fail "the launcher does not run fiztest from the PATH"
grep -qx "Path=$data" "$desktop" || fail "the launcher does not start in $data"
grep -qx "Icon=$id" "$desktop" || fail "the launcher's icon is not $id"

# The icon: the 16-colour 32 x 32 picture, the bigger sizes pixel for pixel.
icons="$prefix/share/icons/hicolor"
small="$icons/32x32/apps/$id.png"
colours=$(identify -format '%k' "$small")
((colours >= 4 && colours <= 16)) || fail "the 32 x 32 icon has $colours colours"
for size in 48 64 128 256; do
    icon="$icons/${size}x$size/apps/$id.png"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "$icon is not $size x $size"
done
for size in 64 128 256; do
    convert "$icons/${size}x$size/apps/$id.png" -sample 32x32 "png:$tmp/back.png"
    compare -metric AE "$small" "$tmp/back.png" null: 2>/dev/null ||
        fail "the $size x $size icon is not the 32 x 32 one enlarged"
done

# Every program has a manual page in English and one in Russian, each rendering
# without warnings; fiztest's pages name the log, the picture and the variable.
for program in "$prefix"/bin/*; do
    for dir in man1 ru/man1; do
        page="$prefix/share/man/$dir/$(basename "$program").1.gz"
        [ -f "$page" ] || fail "no manual page ${page#"$prefix/"}"
        zcat "$page" | groff -k -man -Tutf8 -ww -z 2>"$tmp/groff.log"
        [ ! -s "$tmp/groff.log" ] || { cat "$tmp/groff.log" >&2; fail "${page#"$prefix/"} has warnings"; }
    done
done
for entry in "man1 FILES ENVIRONMENT" "ru/man1 ФАЙЛЫ ОКРУЖЕНИЕ"; do
    read -r dir files environment <<<"$entry"
    zcat "$prefix/share/man/$dir/fiztest.1.gz" | groff -k -man -Tutf8 -P-cbou 2>/dev/null >"$tmp/page.txt"
    for want in FIZTEST_DRIVE_C "result/res.txt" "$data/pic/pic02.jpg"; do
        grep -qF -- "$want" "$tmp/page.txt" || fail "the $dir manual page does not mention $want"
    done
    { grep -q "^$files" "$tmp/page.txt" && grep -q "^$environment" "$tmp/page.txt"; } ||
        fail "the $dir manual page lacks $files or $environment"
done

# The licence: a machine-readable copyright file in the documentation directory.
copyright="$prefix/share/doc/fiztest/copyright"
[ -f "$copyright" ] || fail "no share/doc/fiztest/copyright"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
    fail "the copyright file is not in the machine-readable format"
echo "install tree under $prefix: ok"
