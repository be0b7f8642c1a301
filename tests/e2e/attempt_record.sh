#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole test taken in the real window by an ordinary account, with a wrong
# answer, a task left unanswered and an earlier line in the log: res.txt gains
# exactly the line it always did, byte for byte, and attempts.csv beside it one
# row naming that line by its number and text, with the registration's and the
# line's times, the seconds between them, the machine, the account, the
# identity as typed, the result and each task's option with whether it was
# right. The exit press then adds nothing to either file.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

start_session
as_student
drive=$(new_drive)
mkdir -p "$drive/result"
cp1251_line "Сидоров Иван 8Б -- 5" >"$drive/result/res.txt"
student_owns "$drive"
start_app "$drive"

type_registration "Иванов" "7А" "Пётр"
keys Return
settle
# Right, wrong (1), right, none, right, wrong (2), right: 4 of 7.
answers=(2 1 3 0 1 2 3)
for task in 1 2 3 4 5 6 7; do
    option=${answers[task - 1]}
    [ "$option" = 0 ] || click_option "$task" "$option"
    click_test_ok
    settle
done

{ cp1251_line "Сидоров Иван 8Б -- 5"; cp1251_line "Иванов Пётр 7А -- 4"; } >"$E2E_TMP/expected"
wait_for 10 "the result line" grep -q -- "-- 4" "$drive/result/res.txt"
expect_log "$drive" "$E2E_TMP/expected"

record=$drive/result/attempts.csv
[ -f "$record" ] || fail "no attempt record beside the log"
header="Строка;Текст строки;Начало;Конец;Секунд;Компьютер;Учётная запись;Фамилия;Имя;Класс;Результат;Задание 1;Верно 1;Задание 2;Верно 2;Задание 3;Верно 3;Задание 4;Верно 4;Задание 5;Верно 5;Задание 6;Верно 6;Задание 7;Верно 7"
[ "$(head -n1 "$record")" = $'\xEF\xBB\xBF'"$header"$'\r' ] ||
    fail "the record's first row is not its header: $(head -n1 "$record" | od -c | head -3)"
[ "$(wc -l <"$record")" = 2 ] || fail "the record holds other than a header and one row:
$(cat "$record")"
row=$(sed -n 2p "$record")
[[ $row == *$'\r' ]] || fail "the record's row doesn't end in CR LF"
IFS=';' read -r -a field <<<"${row%$'\r'}"
account=$(id -un)
[ "$(id -u)" != 0 ] || account=nobody
time_re='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$'
[[ ${field[2]} =~ $time_re && ${field[3]} =~ $time_re ]] ||
    fail "the start or end is no ISO time with offset: ${field[2]} ${field[3]}"
seconds=$(($(date -d "${field[3]}" +%s) - $(date -d "${field[2]}" +%s)))
if [ "${field[4]}" != "$seconds" ] || [ "$seconds" -lt 1 ] || [ "$seconds" -gt 120 ]; then
    fail "seconds ${field[4]}, from the times $seconds"
fi
want=(2 "Иванов Пётр 7А -- 4" "${field[2]}" "${field[3]}" "$seconds" "$(hostname)" "$account"
    Иванов Пётр 7А 4 2 да 1 нет 3 да "" "" 1 да 2 нет 3 да)
[ "${#field[@]}" = 24 ] || [ "${#field[@]}" = 25 ] || fail "the row has ${#field[@]} fields: $row"
for i in "${!want[@]}"; do
    [ "${field[i]:-}" = "${want[i]}" ] || fail "field $((i + 1)) is \"${field[i]:-}\", expected \"${want[i]}\""
done

cp "$record" "$E2E_TMP/record"
click_test_ok
expect_exit 0
expect_log "$drive" "$E2E_TMP/expected"
cmp -s "$record" "$E2E_TMP/record" || fail "the exit press changed the record"
echo "PASS ($E2E_NAME)"
