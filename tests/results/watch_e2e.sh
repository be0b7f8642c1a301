#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's window in a real X session: it opens this account's log and a
# collected one, Ctrl+E exports the journal (one row per student) as CSV through
# the file dialog, typed as a user would; the real fiztest appends a line to the
# first log (a close on the registration screen), the window follows, and Ctrl+2
# then Ctrl+E export every attempt, the new line among them. With a third argument, a screenshot of the
# window is kept there as results.png.
#
#     watch_e2e.sh FIZTEST FIZTEST-RESULTS [SCREENSHOT-DIRECTORY]
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$1"
results=$(realpath "${2:?usage: $0 FIZTEST FIZTEST-RESULTS [DIRECTORY]}")
shots=${3:-}

start_session
drive=$(new_drive)
mkdir -p "$drive/result"
log="$drive/result/res.txt"
for line in "Сидоров Иван 10Б -- 7" "Иванов Пётр 7А -- 5" "Абрамов Лев 7А -- test fail" \
    "Петрова Анна 7А -- 6"; do cp1251_line "$line"; done >"$log"
for line in "Кузнецова Ольга 10Б -- 4" "Иванов Пётр 7А -- 6" "Орлов Максим 10Б -- 3"; do
    cp1251_line "$line"
done >"$drive/pc2.txt"

# This account's log and one collected from another machine, named as given.
(cd "$drive" && FIZTEST_DRIVE_C="$drive" QT_QPA_PLATFORM=xcb exec "$results" result/res.txt pc2.txt) \
    >"$E2E_TMP/results.log" 2>&1 &
viewer=$!
E2E_PIDS+=("$viewer")
viewer_up() {
    viewer_win=$(xdotool search --all --onlyvisible --pid "$viewer" --name '^Результаты теста$' |
        head -n1)
    [ -n "$viewer_win" ]
}
wait_for 20 "the window «Результаты теста»" viewer_up

pointer_away
settle
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    framed_shot "$viewer_win" "$shots/results.png"
fi

# export_csv FILE: Ctrl+E, the file's name typed into the dialog.
export_csv() {
    keys ctrl+e
    dialog_up() { xdotool search --all --onlyvisible --pid "$viewer" --name '^Экспорт в CSV$' >/dev/null; }
    wait_for 20 "the export dialog" dialog_up
    settle
    keys ctrl+a
    type_text "$1"
    keys Return
    wait_for 20 "the exported file" test -s "$1"
}

export_csv "$E2E_TMP/journal.csv"
expected="$E2E_TMP/expected-journal.csv"
{
    printf '\xEF\xBB\xBF'
    printf 'Класс;Фамилия;Имя;Отметка;Правильных ответов;Попыток;Дата\r\n'
    printf '%s\r\n' "7А;Абрамов;Лев;;не завершён;1;" "7А;Иванов;Пётр;5;6;2;" \
        "7А;Петрова;Анна;5;6;1;" "10Б;Кузнецова;Ольга;3;4;1;" "10Б;Орлов;Максим;2;3;1;" \
        "10Б;Сидоров;Иван;5;7;1;"
} >"$expected"
cmp "$E2E_TMP/journal.csv" "$expected" ||
    fail "the journal is not what the window should show: $(cat -A "$E2E_TMP/journal.csv")"

# fiztest closed on its registration screen appends "   -- test fail".
start_app "$drive"
close_by_wm
expect_exit 0
cmp -s <(tail -c 17 "$log") <(printf '   -- test fail\r\n') || fail "fiztest appended no line"
xdotool windowactivate --sync "$viewer_win"
settle

keys ctrl+2
csv="$E2E_TMP/export.csv"
export_csv "$csv"
expected="$E2E_TMP/expected.csv"
{
    printf '\xEF\xBB\xBF'
    printf 'Класс;Фамилия;Имя;Правильных ответов;Отметка;Дата;Время;Секунд;Компьютер;Файл;Строка;Примечание;Запись\r\n'
    printf '%s\r\n' ";;;не завершён;;;;;;result/res.txt;5;;   -- test fail" \
        "7А;Абрамов;Лев;не завершён;;;;;;result/res.txt;3;;Абрамов Лев 7А -- test fail" \
        "7А;Иванов;Пётр;5;4;;;;;result/res.txt;2;\"одна из 2 попыток, порядок неизвестен\";Иванов Пётр 7А -- 5" \
        "7А;Иванов;Пётр;6;5;;;;;pc2.txt;2;\"одна из 2 попыток, порядок неизвестен\";Иванов Пётр 7А -- 6" \
        "7А;Петрова;Анна;6;5;;;;;result/res.txt;4;;Петрова Анна 7А -- 6" \
        "10Б;Кузнецова;Ольга;4;3;;;;;pc2.txt;1;;Кузнецова Ольга 10Б -- 4" \
        "10Б;Орлов;Максим;3;2;;;;;pc2.txt;3;;Орлов Максим 10Б -- 3" \
        "10Б;Сидоров;Иван;7;5;;;;;result/res.txt;1;;Сидоров Иван 10Б -- 7"
} >"$expected"
cmp "$csv" "$expected" || fail "the export is not what the window should show: $(cat -A "$csv")"
echo "PASS ($E2E_NAME)"
