#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The administrators' forms, fiztest-results --csv FILE... and --journal: the CSV
# of two small logs byte for byte, a file it can't read named on standard error
# with exit code 1 while the others are still written, the journal of two
# machines' logs with and without their attempt records, and the usage forms. No
# display is used.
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

# Formulas are guarded in --csv too.
"$prog" --csv journal/pc1/res.txt >"$out/guarded"
grep -aqx "9В;'=1+1;Хакер;7;да;journal/pc1/res.txt;6;'=1+1 Хакер 9В -- 7"$'\r' "$out/guarded" ||
    { echo "FAIL csv-formula-guard" >&2; failures=$((failures + 1)); }

# pc2's log first: the records' times still put Ёлкин's 4 on pc1 before his 2.
check journal-best 0 journal/journal_best.csv "" -- --journal journal/pc2/res.txt journal/pc1/res.txt
check journal-last 0 journal/journal_last.csv "" -- \
    --journal --attempt last journal/pc2/res.txt journal/pc1/res.txt
check journal-missing 1 journal/journal_best.csv \
    'fiztest-results: Cannot open file "missing.txt". No such file or directory' \
    -- --journal journal/pc2/res.txt missing.txt journal/pc1/res.txt
# The same logs without records: no dates, and first goes by the order given.
mkdir "$out/pc1" "$out/pc2"
cp journal/pc1/res.txt "$out/pc1/"
cp journal/pc2/res.txt "$out/pc2/"
check journal-without-records 0 journal/journal_first_without_records.csv "" -- \
    --journal --attempt first "$out/pc2/res.txt" "$out/pc1/res.txt"
check attempt-unknown 1 "" 'fiztest-results: --attempt takes best, first or last' -- \
    --journal --attempt worst pc1.txt
check attempt-without-journal 1 "" 'fiztest-results: --attempt goes with --journal' -- \
    --csv --attempt last pc1.txt
check journal-no-file 1 "" 'fiztest-results: --journal needs at least one log file' -- --journal

"$prog" --version >"$out/version"
grep -qx 'fiztest-results [0-9.]*' "$out/version" || { echo "FAIL version" >&2; failures=$((failures + 1)); }
"$prog" --help >"$out/help"
grep -q -- '--csv FILE' "$out/help" || { echo "FAIL help" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all CSV command-line checks passed"
exit $((failures > 0))
