#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The administrators' form, fiztest-results --csv FILE...: the CSV of two small
# logs byte for byte, a file it can't read named on standard error with exit code
# 1 while the others are still written, and the usage forms. No display is used.
set -euo pipefail
prog=$(realpath "${1:?usage: $0 <fiztest-results> <fixtures directory>}")
cd "${2:?}"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0

# check NAME EXPECTED_CODE EXPECTED_STDOUT_FILE EXPECTED_STDERR -- ARGS...
check() {
    local name=$1 code=$2 stdout=$3 stderr=$4 actual=0
    shift 5
    "$prog" "$@" >"$out/stdout" 2>"$out/stderr" || actual=$?
    if [ "$actual" != "$code" ]; then
        echo "FAIL $name: exit code $actual, expected $code" >&2
        failures=$((failures + 1))
    fi
    if [ -n "$stdout" ] && ! cmp "$out/stdout" "$stdout" >&2; then
        echo "FAIL $name: standard output differs from $stdout" >&2
        failures=$((failures + 1))
    fi
    if [ "$(cat "$out/stderr")" != "$stderr" ]; then
        echo "FAIL $name: standard error is '$(cat "$out/stderr")', expected '$stderr'" >&2
        failures=$((failures + 1))
    fi
}

check two-logs 0 two_logs.csv "" -- --csv pc1.txt pc2.txt
check missing-file 1 two_logs.csv \
    'fiztest-results: Cannot open file "missing.txt". No such file or directory' \
    -- --csv pc1.txt missing.txt pc2.txt
check a-directory 1 two_logs.csv \
    'fiztest-results: Cannot open file ".". Is a directory' -- --csv pc1.txt . pc2.txt
check option-like-file-name 0 two_logs.csv "" -- --csv pc1.txt -- pc2.txt
check no-file 1 "" 'fiztest-results: --csv needs at least one log file' -- --csv
check unknown-option 1 "" 'fiztest-results: unknown option --tsv' -- --tsv pc1.txt

"$prog" --version >"$out/version"
grep -qx 'fiztest-results [0-9.]*' "$out/version" || { echo "FAIL version" >&2; failures=$((failures + 1)); }
"$prog" --help >"$out/help"
grep -q -- '--csv FILE' "$out/help" || { echo "FAIL help" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all CSV command-line checks passed"
exit $((failures > 0))
