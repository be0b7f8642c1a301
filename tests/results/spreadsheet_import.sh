#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The exports as a spreadsheet reads them: LibreOffice Calc, headless, opens the
# journal's and the attempts' CSV with its default import (fields split on ",",
# ";" and Tab) and the XLSX workbook, and writes every sheet back as plain text;
# each value must stand in its own column as written, and none may have been run
# as a formula. Skips without soffice, unless under CI.
#
#     spreadsheet_import.sh FIZTEST-RESULTS WRITE-EXPORT
set -euo pipefail
prog=$(realpath "${1:?usage: $0 FIZTEST-RESULTS WRITE-EXPORT}")
writer=$(realpath "${2:?}")
if ! command -v soffice >/dev/null; then
    if [ "${CI:-}" = "true" ]; then
        echo "FAIL: soffice is missing (tools/install-deps --test installs libreoffice-calc-nogui)" >&2
        exit 1
    fi
    echo "SKIP: soffice is missing (tools/install-deps --test installs libreoffice-calc-nogui)"
    exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export HOME="$out/home"
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

# A log whose names hold what spreadsheets misread: formulas, the separators,
# quotes, a leading minus and an at sign.
mkdir "$out/pc1"
for line in "=1+1 Хакер 9В -- 7" "Иванова Анна,Мария 9В -- 3" "-Минус @Собака 9В -- 5" \
    'О"Коннор Шон;Патрик 9В -- 6' "+7 Плюс 9В -- test fail" "Смирнов Олег 8А -- 4"; do
    printf '%s\r\n' "$line" | iconv -f UTF-8 -t CP1251
done >"$out/pc1/res.txt"

"$prog" --journal "$out/pc1/res.txt" >"$out/journal.csv"
(cd "$out" && "$prog" --csv pc1/res.txt) >"$out/attempts.csv"
"$writer" "$out/journal.xlsx" "$out/pc1/res.txt"

# calc IN FILTER: IN converted to Tab-separated UTF-8 text without quotes, every
# sheet of a workbook in a file of its own (NAME-SHEET.txt).
calc() {
    local input=$1 filter=$2
    soffice -env:UserInstallation="file://$out/profile" --headless ${filter:+--infilter="$filter"} \
        --convert-to 'csv:Text - txt - csv (StarCalc):9,0,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$out/calc" "$input" >"$out/soffice.log" 2>&1 ||
        { cat "$out/soffice.log" >&2; fail "soffice could not convert $input"; }
}
# expect FILE ROW...: the converted file, row by row (fields joined by Tab).
expect() {
    local file=$1
    shift
    if [ ! -f "$file" ]; then
        fail "$file was not written: $(ls "$out/calc")"
        return
    fi
    if ! diff <(printf '%s\n' "$@") <(tr -d '\r' <"$file") >&2; then
        fail "$(basename "$file") is not what was exported"
    fi
}
T=$'\t'

# LibreOffice's own default for a CSV file: split on comma, semicolon and Tab.
calc "$out/journal.csv" "CSV:44/59/9,34,76,1"
calc "$out/attempts.csv" "CSV:44/59/9,34,76,1"
calc "$out/journal.xlsx" ""
ls "$out/calc" >"$out/sheets"

journal_rows=(
    "Класс${T}Фамилия${T}Имя${T}Отметка${T}Правильных ответов${T}Попыток${T}Дата"
    "8А${T}Смирнов${T}Олег${T}3${T}4${T}1${T}"
    "9В${T}'+7${T}Плюс${T}${T}не завершён${T}1${T}"
    "9В${T}'-Минус${T}'@Собака${T}4${T}5${T}1${T}"
    "9В${T}'=1+1${T}Хакер${T}5${T}7${T}1${T}"
    "9В${T}Иванова${T}Анна,Мария${T}2${T}3${T}1${T}"
    "9В${T}О\"Коннор${T}Шон;Патрик${T}5${T}6${T}1${T}"
)
# The CSV guard keeps the leading "'" the spreadsheet shows as text.
expect "$out/calc/journal-journal.csv" "${journal_rows[@]}"
expect "$out/calc/attempts-attempts.csv" \
    "Класс${T}Фамилия${T}Имя${T}Правильных ответов${T}Завершён${T}Файл${T}Строка${T}Запись" \
    "9В${T}'=1+1${T}Хакер${T}7${T}да${T}pc1/res.txt${T}1${T}'=1+1 Хакер 9В -- 7" \
    "9В${T}Иванова${T}Анна,Мария${T}3${T}да${T}pc1/res.txt${T}2${T}Иванова Анна,Мария 9В -- 3" \
    "9В${T}'-Минус${T}'@Собака${T}5${T}да${T}pc1/res.txt${T}3${T}'-Минус @Собака 9В -- 5" \
    "9В${T}О\"Коннор${T}Шон;Патрик${T}6${T}да${T}pc1/res.txt${T}4${T}О\"Коннор Шон;Патрик 9В -- 6" \
    "9В${T}'+7${T}Плюс${T}${T}нет${T}pc1/res.txt${T}5${T}'+7 Плюс 9В -- test fail" \
    "8А${T}Смирнов${T}Олег${T}4${T}да${T}pc1/res.txt${T}6${T}Смирнов Олег 8А -- 4"
# The workbook holds strings as strings: no guard needed, none run.
expect "$out/calc/journal-9В.csv" \
    "Класс${T}Фамилия${T}Имя${T}Отметка${T}Правильных ответов${T}Попыток${T}Дата" \
    "9В${T}+7${T}Плюс${T}${T}не завершён${T}1${T}" \
    "9В${T}-Минус${T}@Собака${T}4${T}5${T}1${T}" \
    "9В${T}=1+1${T}Хакер${T}5${T}7${T}1${T}" \
    "9В${T}Иванова${T}Анна,Мария${T}2${T}3${T}1${T}" \
    "9В${T}О\"Коннор${T}Шон;Патрик${T}5${T}6${T}1${T}"
# The summary sheet: figures as numbers, one row per class and one for all.
expect "$out/calc/journal-Сводка.csv" \
    "Класс${T}Учеников${T}С результатом${T}Только незавершённые${T}Без попыток${T}Попыток${T}Отметка 5${T}Отметка 4${T}Отметка 3${T}Отметка 2${T}Средняя отметка" \
    "8А${T}1${T}1${T}0${T}0${T}1${T}0${T}0${T}1${T}0${T}3" \
    "9В${T}5${T}4${T}1${T}0${T}5${T}2${T}1${T}0${T}1${T}4" \
    "Все классы${T}6${T}5${T}1${T}0${T}6${T}2${T}1${T}1${T}1${T}3.8"
grep -qx 'journal-8А.csv' "$out/sheets" || fail "no sheet for 8А: $(cat "$out/sheets")"

[ "$failures" -eq 0 ] && echo "all spreadsheet import checks passed"
exit $((failures > 0))
