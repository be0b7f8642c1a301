#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Closing the window, by the close requests a user makes through the window
# manager, at each point of a run; every one ends the program with exit code 0.
#
#     close.sh FIZTEST CASE
#
#   mid_test               task 4 on screen: the test-fail line is appended to
#                          the earlier lines, the identity as typed, blanks and all
#   after_result           the result recorded (answered by keyboard alone):
#                          nothing more is written
#   registration_no_log    nothing registered and no log yet: no file is made
#   registration_with_log  nothing registered, a log exists: the test-fail line
#                          with empty identity fields, whatever the fields hold
#   unreadable_log         task 2 on screen, res.txt of mode 000, the program run
#                          as an ordinary account: the error report once, then
#                          the program ends, the log as it was
#   unsearchable_dir       the same with the result directory of mode 000
#   directory_log          a directory where res.txt should be, a close on the
#                          registration screen: the same
E2E_CASE=${2:?usage: $0 FIZTEST CASE}
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

# An earlier line in the log, which every append keeps.
earlier_log() {
    mkdir -p "$1/result"
    cp1251_line "Сидоров Иван 8Б -- 5" >"$1/result/res.txt"
    cp "$1/result/res.txt" "$E2E_TMP/expected"
}

# expect_report_then_end: the close shows the default error report, titled with
# the program's name; once it is closed the program ends without another.
expect_report_then_end() {
    wait_box
    xprop -id "$E2E_BOX" WM_NAME | grep -q '= "fiztest"' ||
        fail "the error report is not titled \"fiztest\": $(xprop -id "$E2E_BOX" WM_NAME)"
    keys Return
    expect_exit 0
}

start_session
drive=$(new_drive)

case $E2E_CASE in
mid_test)
    earlier_log "$drive"
    start_app "$drive"
    type_registration " Петров " "10" "Анна Мария"
    keys Return
    settle
    answer_by_click 1 2
    answer_by_click 2 1
    answer_by_click 3 3
    settle
    cp1251_line " Петров  Анна Мария 10 -- test fail" >>"$E2E_TMP/expected"
    close_by_wm
    expect_exit 0
    expect_log "$drive" "$E2E_TMP/expected"
    ;;
after_result)
    start_app "$drive"
    type_registration "Smirnova" "11" "Olga"
    keys Return
    settle
    # Each task: Tab to OK (no option is checked, so none is a tab stop), an
    # arrow round to option 1, Space to check it, Enter to answer. Option 1 is
    # right for tasks 5 and 6 only.
    for _ in 1 2 3 4 5 6 7; do
        keys Tab Down space Return
    done
    cp1251_line "Smirnova Olga 11 -- 2" >"$E2E_TMP/expected"
    wait_for 10 "the result line" test -s "$drive/result/res.txt"
    settle
    expect_log "$drive" "$E2E_TMP/expected"
    close_by_alt_f4
    expect_exit 0
    expect_log "$drive" "$E2E_TMP/expected"
    ;;
registration_no_log)
    start_app "$drive"
    type_text "Иванов"
    close_by_button
    expect_exit 0
    [ -z "$(ls -A "$drive")" ] || fail "the close left files behind: $(ls -AR "$drive")"
    ;;
registration_with_log)
    earlier_log "$drive"
    start_app "$drive"
    fill_registration
    # Empty surname, name and class: "" " " "" " " "" " -- " "test fail".
    cp1251_line "   -- test fail" >>"$E2E_TMP/expected"
    close_by_alt_f4
    expect_exit 0
    expect_log "$drive" "$E2E_TMP/expected"
    ;;
unreadable_log | unsearchable_dir)
    as_student
    earlier_log "$drive"
    student_owns "$drive"
    locked="$drive/result/res.txt"
    [ "$E2E_CASE" = unsearchable_dir ] && locked="$drive/result"
    start_app "$drive"
    register
    answer_by_click 1 2
    settle
    chmod 000 "$locked"
    close_by_wm
    expect_report_then_end
    [ "$(stat -c %a "$locked")" = 0 ] || fail "the mode of $locked changed"
    chmod u+rwx "$locked"
    expect_log "$drive" "$E2E_TMP/expected"
    ;;
directory_log)
    mkdir -p "$drive/result/res.txt"
    start_app "$drive"
    close_by_wm
    expect_report_then_end
    [ -z "$(ls -A "$drive/result/res.txt")" ] || fail "the directory in the log's place changed"
    ;;
*)
    fail "no such case: $E2E_CASE"
    ;;
esac
echo "PASS ($E2E_NAME)"
