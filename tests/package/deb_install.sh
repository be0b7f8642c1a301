#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package on this machine: builds it with cpack, checks it with
# lintian and against its changelog, installs it with apt, starts the installed
# program as its launcher does (in the launcher's directory, by the launcher's
# command from the PATH) in an X session of its own, takes a whole test with real
# key presses and clicks, checks the line in the log, takes another from the home
# directory as a terminal would start it, and removes the package again with
# whatever apt pulled in for it.
# Needs root; skips (exit 77) otherwise, or when a fiztest package is installed.
# Usage: deb_install.sh BUILD-DIR
set -euo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: installing the package needs root (CI runs as root)"
    exit 77
fi
# One run at a time on the machine, whichever build directory it comes from.
exec 9>/run/lock/fiztest-package-test.lock
flock -w 250 9 || { echo "FAIL: another package test held the lock for 250 s" >&2; exit 1; }
if dpkg-query -W -f='${Status}' fiztest 2>/dev/null | grep -q "ok installed"; then
    echo "SKIP: a fiztest package is installed already; it is left alone"
    exit 77
fi

pkg=$(mktemp -d "${TMPDIR:-/tmp}/fiztest-deb.XXXXXX")
installed=""
pulled=""
remove_package() {
    if [ -n "$installed" ]; then
        # shellcheck disable=SC2086
        # Purged, so that the spool it made goes too.
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=60 \
            fiztest $pulled >"$pkg/remove.log" 2>&1 ||
            { cat "$pkg/remove.log" >&2; echo "FAIL: apt-get purge" >&2; }
        installed=""
    fi
    rm -rf "$pkg"
}
trap remove_package EXIT
die() { echo "FAIL: $*" >&2; exit 1; }

# The package, built from this build. Its maintainer is whoever makes it; the
# test stands in with an address of the domain reserved for examples.
DEBFULLNAME="fiztest package test" DEBEMAIL=package-test@example.org \
    cpack --config "$build/CPackConfig.cmake" -B "$pkg" >"$pkg/cpack.log" 2>&1 ||
    { cat "$pkg/cpack.log" >&2; die "cpack"; }
debs=("$pkg"/fiztest_0.8.*_amd64.deb)
{ [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ]; } ||
    die "cpack made no fiztest_0.8.x_amd64.deb: $(ls "$pkg")"
deb=${debs[0]}

# What an archive asks of a package: lintian finds no error and no warning, and
# no binary lacks a hardening feature (those tags are only informational). With
# AppStream 1.0, lintian's check of the metainfo fails for the home page the
# project doesn't have; package_install_tree validates the metainfo itself.
suppress=()
appstreamcli --version | grep -q 'version: 0\.' ||
    suppress=(--suppress-tags appstream-metadata-validation-failed)
lintian --fail-on error,warning --display-info "${suppress[@]}" "$deb" >"$pkg/lintian.log" 2>&1 ||
    { cat "$pkg/lintian.log" >&2; die "lintian"; }
! grep -E '^[EWI]: .*hardening-' "$pkg/lintian.log" >&2 || die "a binary is built without hardening"
# The changelog's latest entry is this version, released on the metainfo's date.
dpkg-deb -x "$deb" "$pkg/tree"
zcat "$pkg/tree/usr/share/doc/fiztest/changelog.gz" >"$pkg/changelog"
changelog_version=$(dpkg-parsechangelog -l "$pkg/changelog" -S Version)
[ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] ||
    die "the changelog's latest entry is $changelog_version, the package $(dpkg-deb -f "$deb" Version)"
changelog_date=$(date -u -d "$(dpkg-parsechangelog -l "$pkg/changelog" -S Date)" +%F)
grep -qF "date=\"$changelog_date\"" "$pkg"/tree/usr/share/metainfo/*.metainfo.xml ||
    die "the metainfo's release date is not the changelog's $changelog_date"
depends=$(dpkg-deb -f "$deb" Depends)
for want in fonts-liberation2 fonts-dejavu-core qt6-qpa-plugins libqt6widgets6 libjpeg62-turbo; do
    grep -qE "(^|, )$want( |,|$)" <<<"$depends" || die "Depends lacks $want: $depends"
done
! dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '^\./usr/' | grep -q . ||
    die "the package installs outside /usr"

# Installed with apt, as on a school machine; what apt adds besides is noted, to
# be removed again with the package.
dpkg-query -W -f='${Package}\n' | sort >"$pkg/before"
installed=yes
(cd "$pkg" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=60 \
    "./$(basename "$deb")") >"$pkg/install.log" 2>&1 ||
    { cat "$pkg/install.log" >&2; die "apt-get install"; }
dpkg-query -W -f='${Package}\n' | sort >"$pkg/after"
pulled=$(comm -13 "$pkg/before" "$pkg/after" | grep -vx fiztest || true)
# The spool of held results, for the group users alone.
[ "$(stat -c %a:%U:%G /var/spool/fiztest 2>&1)" = 2770:root:users ] ||
    die "the spool is not 2770 root:users: $(stat -c %a:%U:%G /var/spool/fiztest 2>&1)"

# The test's launcher among the package's: the one that starts fiztest.
launcher=$(dpkg -L fiztest | grep '^/usr/share/applications/.*\.desktop$' |
    xargs grep -lx 'Exec=fiztest' | head -n1) || true
[ -n "$launcher" ] || die "no launcher in the package runs fiztest"
command=$(sed -n 's/^Exec=//p' "$launcher")
workdir=$(sed -n 's/^Path=//p' "$launcher")
{ [ "$command" = fiztest ] && [ "$workdir" = /usr/share/fiztest ]; } ||
    die "the launcher runs \"$command\" in \"$workdir\""
program=$(command -v "$command") || die "$command is not on the PATH"

# The installed program in an X session; the harness's own clean-up runs first.
# shellcheck source=tests/e2e/lib.sh
source "$here/../e2e/lib.sh" "$program"
trap 'e2e_cleanup; remove_package' EXIT
start_session
(cd "$workdir" && unset FIZTEST_DRIVE_C && exec "$command") >"$E2E_TMP/app.log" 2>&1 &
# shellcheck disable=SC2034 # read by the clean-up of lib.sh
E2E_APP=$!
wait_for 20 "the window \"$E2E_CAPTION\"" main_window_up
wait_for 10 "the window to become active" is_active "$E2E_WIN"
settle
xprop -id "$E2E_WIN" WM_CLASS | grep -qF "\"$(sed -n 's/^StartupWMClass=//p' "$launcher")\"" ||
    fail "the window's WM_CLASS ($(xprop -id "$E2E_WIN" WM_CLASS)) does not match the launcher"

# Registration, then the seven right options.
type_registration "Иванов" "8Б" "Пётр"
keys Return
settle
for task in 1 2 3 4 5 6 7; do
    answer_by_click "$task"
    settle
    no_other_window || fail "a message box came up after task $task"
done
cp1251_line "Иванов Пётр 8Б -- 7" >"$E2E_TMP/expected"
expect_log "$HOME" "$E2E_TMP/expected"
click_test_ok
expect_exit 0

# From a terminal in the home directory, where no pic/ lies: task 2's picture
# is the package's own, so no task brings a message box.
(cd "$HOME" && unset FIZTEST_DRIVE_C && exec "$command") >"$E2E_TMP/app.log" 2>&1 &
E2E_APP=$!
wait_for 20 "the window \"$E2E_CAPTION\"" main_window_up
wait_for 10 "the window to become active" is_active "$E2E_WIN"
settle
type_registration "Петрова" "9А" "Анна"
keys Return
settle
for task in 1 2 3 4 5 6 7; do
    answer_by_click "$task"
    settle
    no_other_window || fail "started in the home directory, a message box came up after task $task"
done
cp1251_line "Петрова Анна 9А -- 7" >>"$E2E_TMP/expected"
expect_log "$HOME" "$E2E_TMP/expected"
click_test_ok
expect_exit 0
echo "package $(basename "$deb"): installed, full tests from the launcher and the home directory, removed"
