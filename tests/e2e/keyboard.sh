#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test by keyboard, one case per way of choosing, each scored by its
# result line. Every task screen starts on its first option, unchecked: Enter
# alone answers nothing, Space checks the first option, and an arrow checks the
# option it reaches, so arrows and Enter score 7.
#
#     keyboard.sh FIZTEST CASE    CASE: arrows, arrows_back, space, enter
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"
case_name=${2:?usage: $0 FIZTEST CASE}
E2E_NAME="keyboard $case_name"

# answer TASK: the keys that answer the task in this case.
answer() {
    local k i
    k=$(right_option "$1")
    case $case_name in
    arrows) # Down to the right option; to the first one by Down and Up
        if ((k == 1)); then keys Down Up; fi
        for ((i = 1; i < k; i++)); do keys Down; done ;;
    arrows_back) # right past it to the last option, then back Up
        keys Down Down Down
        for ((i = 4; i > k; i--)); do keys Up; done ;;
    space) # the first option, right for tasks 5 and 6 only
        keys space ;;
    enter) ;; # nothing chosen
    *) fail "unknown case $case_name" ;;
    esac
}
declare -A score=([arrows]=7 [arrows_back]=7 [space]=2 [enter]=0)

start_session
drive=$(new_drive)
start_app "$drive"
fill_registration
keys Return
for task in 1 2 3 4 5 6 7; do
    settle
    answer "$task"
    keys Return
done
cp1251_line "Иванов Пётр 7А -- ${score[$case_name]}" >"$E2E_TMP/expected"
wait_for 10 "the result line" test -s "$drive/result/res.txt"
expect_log "$drive" "$E2E_TMP/expected"
settle
keys Return
expect_exit 0
echo "PASS ($E2E_NAME)"
