#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A Windows program of the project is linked statically: it imports no DLL
# beyond Windows' own.
# Usage: imports.sh PROGRAM.EXE
set -euo pipefail
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
windows_own='^(kernel32|user32|gdi32|comctl32|ole32|oleaut32|oleacc|windowscodecs|msvcrt|advapi32|shell32|uxtheme)\.dll$'
dlls=$("$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
[ -n "$dlls" ] || { echo "FAIL: no imports read from $1" >&2; exit 1; }
others=$(grep -vE "$windows_own" <<<"$dlls" || true)
[ -z "$others" ] || { echo "FAIL: $1 needs DLLs that Windows doesn't have: $others" >&2; exit 1; }
echo "ok: $(wc -l <<<"$dlls") DLLs, all Windows' own: $(tr '\n' ' ' <<<"$dlls")"
