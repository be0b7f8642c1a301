#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# fiztest-results.exe under Wine writes the same bytes as the Linux program for
# the same logs, but for the logs' names: --csv and --journal of two logs (one with lone LF and CR
# breaks, in a folder of a Cyrillic name such as C:\Журналы\8А), in a prefix
# of its own; a log that can't be read is named and left out with exit code 1,
# as on Linux.
# Usage: results_cli.sh FIZTEST-RESULTS.EXE LINUX-FIZTEST-RESULTS
#        (WINE_RUN, WINE_TEMPLATE_PREFIX as for window.sh)
set -euo pipefail
windows_results=$(realpath "${1:?usage: $0 <fiztest-results.exe> <fiztest-results>}")
linux_results=$(realpath "${2:?usage: $0 <fiztest-results.exe> <fiztest-results>}")
# shellcheck source=windows/tests/wine-lib.sh
source "$(dirname "$0")/wine-lib.sh"

wine_scratch results-cli "results command line"

# Log a lies below a Cyrillic folder, as C:\Журналы\8А\res.txt would.
a="Журналы/8А"
mkdir -p "$work/$a" "$work/b"
printf 'Иванов Пётр 7А -- 7\r\nСидоров Иван 8Б -- 5\nИванов Пётр 7А -- test fail\r' |
    iconv -f UTF-8 -t CP1251 >"$work/$a/res.txt"
printf 'Петрова Анна 7А -- 3\r\n  -- test fail\r\nСидоров Иван 8Б -- 6\r\n' |
    iconv -f UTF-8 -t CP1251 >"$work/b/res.txt"
# Beside it, its attempt record: the row of its first line, read from the
# Cyrillic folder too (the journal dates the attempt by it).
{
    printf '\xEF\xBB\xBF'
    printf 'Строка;Текст строки;Начало;Конец;Секунд;Компьютер;Учётная запись;Фамилия;Имя;Класс;'
    printf 'Результат;Задание 1;Верно 1;Задание 2;Верно 2;Задание 3;Верно 3;Задание 4;Верно 4;'
    printf 'Задание 5;Верно 5;Задание 6;Верно 6;Задание 7;Верно 7\r\n'
    printf '"1";"Иванов Пётр 7А -- 7";"2027-01-02T10:00:00+03:00";"2027-01-02T10:05:30+03:00";'
    printf '"330";"КАБИНЕТ-12";"ivanov";"Иванов";"Пётр";"7А";"7"'
    printf ';"%s";"да"' 2 3 1 4 2 3 1
    printf '\r\n'
} >"$work/$a/attempts.csv"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

for form in --csv --journal; do
    "$linux_results" "$form" "$work/$a/res.txt" "$work/b/res.txt" >"$work/linux$form"
    timeout -k 5 60 wine "$windows_results" "$form" "$(windows_path "$work/$a/res.txt")" \
        "$(windows_path "$work/b/res.txt")" >"$work/windows$form" 2>"$work/windows$form.err" ||
        fail "$form failed: $(cat "$work/windows$form.err")"
    [ -s "$work/linux$form" ] || fail "the Linux program wrote no $form"
    [ "$form" = --csv ] || grep -q ';2027-01-02' "$work/windows$form" ||
        fail "the attempt record beside the log in the Cyrillic folder was not read"
    # The CSV names each line's file as it was given: the same log by its two names.
    for log in "$a" b; do
        WP=$(windows_path "$work/$log/res.txt") LP="$work/$log/res.txt" \
            perl -pi -e 's/\Q$ENV{WP}\E/$ENV{LP}/g' "$work/windows$form"
    done
    cmp "$work/linux$form" "$work/windows$form" ||
        fail "$form differs from the Linux program's: $(diff <(od -c "$work/linux$form") \
            <(od -c "$work/windows$form") | head -5)"
    echo "ok: $form, $(wc -c <"$work/windows$form") bytes as on Linux"
done

status=0
timeout -k 5 60 wine "$windows_results" --csv "$(windows_path "$work/$a/res.txt")" \
    'C:\missing\res.txt' >"$work/partial" 2>"$work/partial.err" || status=$?
[ "$status" = 1 ] || fail "a missing log gave exit code $status"
grep -q 'missing' "$work/partial.err" || fail "the missing log is not named: $(cat "$work/partial.err")"
[ -s "$work/partial" ] || fail "the log that could be read was left out too"
echo "ok: a missing log named, exit code 1"
