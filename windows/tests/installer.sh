#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer under Wine, in a prefix of its own: a silent install puts the
# program and its picture in Program Files, the Start-menu entries (starting in
# the program's folder) and C:\result; a silent uninstall removes the program
# and its entries and leaves C:\result and the log in it as they were.
# Usage: installer.sh SETUP.EXE   (WINE_RUN, WINE_TEMPLATE_PREFIX as for window.sh)
set -euo pipefail
setup=$(realpath "${1:?usage: $0 <setup.exe>}")
# shellcheck source=windows/tests/wine-lib.sh
source "$(dirname "$0")/wine-lib.sh"

wine_scratch installer "installer"
drive="$WINEPREFIX/drive_c"
program="$drive/Program Files/fiztest"

wine_run() { timeout -k 5 120 wine "$@" </dev/null >>"$work/wine.log" 2>&1; }

# A log from earlier tests, which neither the install nor the uninstall touches.
mkdir -p "$drive/result"
printf 'Иванов Пётр 7А -- 7\r\n' >"$drive/result/res.txt"
cp "$drive/result/res.txt" "$work/log-before"

wine_run "$setup" /S || fail "the install failed ($(cat "$work/wine.log"))"
for file in fiztest.exe fiztest-results.exe pic/pic02.jpg uninstall.exe; do
    [ -f "$program/$file" ] || fail "not installed: $file"
done
cmp -s "$program/pic/pic02.jpg" "$(dirname "$0")/../../pic/pic02.jpg" || fail "pic02.jpg differs"
menu=$(find "$drive" -type d -name 'Физика' -path '*Start Menu/Programs*' | head -n1)
[ -n "$menu" ] || fail "no Start-menu folder"
entry="$menu/Физика - Контрольный тест.lnk"
[ -f "$entry" ] || fail "no entry for the test"
[ -f "$menu/Результаты теста.lnk" ] || fail "no entry for the results"
iconv -f UTF-16LE -t UTF-8 "$menu/desktop.ini" | tr -d '\r' |
    grep -qx 'Физика - Контрольный тест.lnk=Физика: Контрольный тест' ||
    fail "desktop.ini doesn't name the entry «Физика: Контрольный тест»"
# The entry starts the program in its own folder, where pic\pic02.jpg lies.
strings -a -el "$entry" | grep -qx 'C:\\Program Files\\fiztest' ||
    strings -a "$entry" | grep -qx 'C:\\Program Files\\fiztest' ||
    fail "the entry's working directory is not the program's folder"
[ -d "$drive/result" ] || fail "no C:\\result"
cmp -s "$drive/result/res.txt" "$work/log-before" || fail "the install changed the log"

# The uninstaller runs on as a copy of itself: wait for every process of the prefix.
wine_run "$program/uninstall.exe" /S || fail "the uninstall failed ($(cat "$work/wine.log"))"
timeout -k 5 60 wineserver --wait
for file in fiztest.exe fiztest-results.exe pic/pic02.jpg uninstall.exe; do
    [ ! -e "$program/$file" ] || fail "left after the uninstall: $file"
done
[ ! -e "$menu" ] || fail "the Start-menu folder is left: $(ls -A "$menu")"
cmp -s "$drive/result/res.txt" "$work/log-before" || fail "the uninstall changed or removed the log"
echo "ok: installed, uninstalled, the log kept"
