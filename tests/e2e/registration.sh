#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Registration with real keys, then a whole test answered by clicks and Enter:
#
# - the missing field is reported in a message box of its own (blank title, no
#   icon, the first empty field's message), one field at a time in the order
#   surname, first name, class, whether OK is clicked or Enter pressed in a field;
# - Tab walks surname, class, first name, OK and round again: what is typed
#   after each Tab ends up in the log in the field the order says;
# - the class field takes two characters, Cyrillic typed as such;
# - the first answer creates the empty log; the seventh appends the result line
#   in Windows-1251 with CR LF; the exit press then ends the program with exit
#   code 0 and adds nothing.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

start_session
drive=$(new_drive)
start_app "$drive"

# Nothing typed yet: the focus is in the surname field.
keys Return
expect_box "Введите фамилию"
click_start_ok
expect_box "Введите фамилию"

# The click left the focus on OK; Tab wraps round to the surname field.
keys Tab
type_text "Иванов"
keys Return
expect_box "Введите имя"

# Tab, Tab: past the (empty) class field to the first name.
keys Tab Tab
type_text "Пётр"
keys Return
expect_box "Введите класс"

# Back to the class field; a third character is refused.
keys shift+Tab
type_text "7АБ"
# On to the first name, to OK, and press it.
keys Tab Tab space

# The test screen: task 1, nothing written yet.
settle
[ ! -e "$drive/result" ] || fail "the log directory exists before the first answer"

answer_by_click 1
wait_for 10 "the log to be created" test -f "$drive/result/res.txt"
[ ! -s "$drive/result/res.txt" ] || fail "the log is not empty after the first answer"

# Tasks 2 to 7: OK by click and by Enter in turn (Enter with an option focused).
for task in 2 3 4 5 6 7; do
    click_option "$task" "$(right_option "$task")"
    if ((task % 2)); then click_test_ok; else keys Return; fi
done

cp1251_line "Иванов Пётр 7А -- 7" >"$E2E_TMP/expected"
wait_for 10 "the result line" test -s "$drive/result/res.txt"
settle
expect_log "$drive" "$E2E_TMP/expected"

# The button now reads "Выход": pressing it ends the program, writing nothing.
app_running || fail "the program ended before the exit press"
click_test_ok
expect_exit 0
expect_log "$drive" "$E2E_TMP/expected"
echo "PASS ($E2E_NAME)"
