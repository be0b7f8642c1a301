# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# For the scripts that run Windows programs under Wine: a Wine prefix of the
# script's own, a copy of the build's template (WINE_TEMPLATE_PREFIX, made once
# by wine-run, WINE_RUN), so that each case has its own drive C: and its own
# wineserver, and the server's end.

: "${WINE_RUN:?}" "${WINE_TEMPLATE_PREFIX:?}"

# Wine 10 (Debian 13) aborts at its start ("free(): invalid pointer") whenever
# TMPDIR is set: the scratch folders are made below it, and Wine never sees it.
wine_tmp=${TMPDIR:-/tmp}
unset TMPDIR

# private_prefix DIR: WINEPREFIX is DIR from here on, with Wine's own messages,
# Mono and Gecko installers and menu entries off.
private_prefix() {
    "$WINE_RUN" "$WINE_TEMPLATE_PREFIX" cmd /c exit 0 >/dev/null
    export WINEPREFIX="$1" WINEDEBUG=-all WINEARCH=win64 \
        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    cp -a "$WINE_TEMPLATE_PREFIX" "$WINEPREFIX"
}

# stop_wine: ends the prefix's wineserver and whatever still runs in it.
stop_wine() { timeout 20 wineserver -k 2>/dev/null || true; }

# wine_scratch NAME WHAT: $work, a folder of the script's own with a Wine prefix
# in it (WINEPREFIX), both gone when the script ends; and fail MESSAGE, which
# ends the case naming WHAT.
wine_scratch() {
    work=$(mktemp -d "$wine_tmp/fiztest-$1.XXXXXX")
    scratch_what=$2
    trap 'stop_wine; rm -rf "$work"' EXIT
    private_prefix "$work/prefix"
    # shellcheck disable=SC2317 # called by the script that made the scratch
    fail() {
        echo "FAIL ($scratch_what): $*" >&2
        exit 1
    }
}
