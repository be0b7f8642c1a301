#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's window by keyboard with the Orca screen reader running, checked
# by what Orca would speak (its debug log): Tab reaches the journal, whose name
# and size are said; Down reads the next student's row, cell by cell; Tab goes
# on to the student's attempts and to the summary, whose rows are read the same
# way, and to the chart, whose figures are said in words.
#
#     screen_reader_e2e.sh FIZTEST-RESULTS
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$1"
# shellcheck source=tests/e2e/orca.sh
source "$(dirname "$0")/../e2e/orca.sh"

start_session
start_orca
drive=$(new_drive)
mkdir -p "$drive/result"
for line in "Иванов Пётр 7А -- 5" "Петрова Анна 7А -- 6" "Сидоров Иван 10Б -- 7"; do
    cp1251_line "$line"
done >"$drive/result/res.txt"

start_results "$drive"
expect_said "Класс: combo box"

# tab_to NAME: Tab, as often as it takes for Orca to name the control; after
# each, Orca has spoken of the control the focus reached before the next.
tab_to() {
    local i before
    for i in $(seq 10); do
        before=$(utterances)
        keys Tab
        wait_for 20 "Orca to speak of the next control" said_since "$before"
        ! said "$1" || return 0
    done
    expect_said "$1"
}

# Orca 48 speaks a table cell that takes the focus without the table around it:
# its speech for a cell builds the table's name and size, then drops them. There
# the journal is known by its first row.
orca_drops_table=false
dpkg --compare-versions "$(dpkg-query -W -f '${Version}' orca)" ge 48 && orca_drops_table=true

# The journal: its name and size, then the next student's row.
if $orca_drops_table; then
    tab_to "not selected Иванов"
else
    tab_to "Журнал: ученики"
    expect_said "table with 3 rows"
fi
keys Down
expect_said "Петрова"
expect_said "Анна"
# Tab leaves the table for her attempts, then the summary: 7А, 10Б and all.
tab_to "Попытки ученика"
tab_to "Сводка по классам"
keys Down
expect_said "10Б"
keys Down
expect_said "Все классы"
tab_to "Диаграмма правильных ответов"
expect_said "5 правильных — 1; 6 правильных — 1; 7 правильных — 1"
echo "PASS ($E2E_NAME)"
