#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The attempt record opened as a teacher opens it, in LibreOffice Calc (without
# its window): imported as UTF-8 with ";" between fields, each value lands in
# its column, Cyrillic intact, quoted fields whole, and the guarded formula
# stays text. Calc writes the sheet back out as tab-separated text, which is
# compared cell by cell. Skipped, with a message, where Calc is missing, but
# under CI (CI=true) that fails.
#
#     record_in_calc.sh RECORD_SAMPLE
set -euo pipefail
sample=${1:?usage: $0 RECORD_SAMPLE}
if ! command -v soffice >/dev/null; then
    if [ "${CI:-}" = true ]; then
        echo "FAIL: no soffice (tools/install-deps --test installs libreoffice-calc-nogui)" >&2
        exit 1
    fi
    echo "SKIP: no soffice; tools/install-deps --test installs libreoffice-calc-nogui"
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/fiztest-calc.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/drive"
"$sample" "$work/drive"
# A profile of its own, so that runs at the same time don't share one.
soffice -env:UserInstallation="file://$work/profile" --headless \
    --infilter='CSV:59,34,76,1' --convert-to 'csv:Text - txt - csv (StarCalc):9,34,76,1' \
    --outdir "$work/out" "$work/drive/result/attempts.csv" >"$work/soffice.log" 2>&1 ||
    { cat "$work/soffice.log" >&2; exit 1; }
[ -s "$work/out/attempts.csv" ] || { cat "$work/soffice.log" >&2; echo "FAIL: Calc wrote nothing" >&2; exit 1; }

# cell ROW COLUMN: the cell's text as Calc exported it, its quotes taken off.
cell() {
    awk -F'\t' -v r="$1" -v c="$2" 'NR == r {
        v = $c
        if (v ~ /^".*"$/) { v = substr(v, 2, length(v) - 2); gsub(/""/, "\"", v) }
        print v }' "$work/out/attempts.csv"
}
failed=0
expect() { # ROW COLUMN TEXT
    local got
    got=$(cell "$1" "$2")
    [ "$got" = "$3" ] || { echo "FAIL: row $1, column $2: \"$got\", expected \"$3\"" >&2; failed=1; }
}
awk -F'\t' 'NF != 25 { print "FAIL: row " NR " has " NF " columns, not 25"; bad = 1 } END { exit bad }' \
    "$work/out/attempts.csv" >&2 || failed=1
[ "$(wc -l <"$work/out/attempts.csv")" = 3 ] || { echo "FAIL: not a header and two rows" >&2; failed=1; }

expect 1 1 "Строка"
expect 1 7 "Учётная запись"
expect 1 25 "Верно 7"
# The finished test: a ";", quotes and a comma inside fields, and a formula.
expect 2 1 1
expect 2 2 "Д'Арк; \"Жанна\" =1+1 8,Б -- 4"
expect 2 8 "Д'Арк; \"Жанна\""
expect 2 9 "'=1+1"
expect 2 10 "8,Б"
expect 2 11 4
tasks=(2 да 1 нет 3 да "" "" 1 да 2 нет 3 да)
for i in "${!tasks[@]}"; do expect 2 $((12 + i)) "${tasks[i]}"; done
# The test closed at task 3.
expect 3 1 2
expect 3 2 "Ёлкин Иван 9В -- test fail"
expect 3 8 "Ёлкин"
expect 3 9 "Иван"
expect 3 10 "9В"
expect 3 11 "test fail"
tasks=(2 да 4 нет "" "" "" "" "" "" "" "" "" "")
for i in "${!tasks[@]}"; do expect 3 $((12 + i)) "${tasks[i]}"; done
for row in 2 3; do
    for column in 3 4; do
        [[ $(cell "$row" "$column") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$ ]] ||
            { echo "FAIL: row $row, column $column is no time: $(cell "$row" "$column")" >&2; failed=1; }
    done
    expect "$row" 6 "$(hostname)"
    expect "$row" 7 "$(id -un)"
done
[ "$failed" = 0 ] || { echo "--- as Calc wrote it:" >&2; cat "$work/out/attempts.csv" >&2; exit 1; }
echo "PASS: the record's cells as LibreOffice Calc reads them"
