#!/bin/bash
# The end of the desktop session while the program runs: the signal a logout or
# shutdown sends (SIGTERM) or a closed terminal's (SIGHUP). The program goes
# through the close handling once, never waits for anyone, and ends with exit
# code 0.
#
#     session_end.sh FIZTEST CASE
#
#   sigterm_mid_test     task 2 on screen: the test-fail line is appended
#   sighup_mid_test      the same for SIGHUP
#   after_close          a close, then SIGTERM before the program is gone:
#                        still one test-fail line
#   after_result         the result recorded: nothing more is written
#   registration_no_log  nothing registered and no log yet: no file is made
#   error_box            the log can't be made (a directory stands in its place)
#                        and the error box is up: the signal ends the program
#                        all the same, the close's own error on stderr
E2E_CASE=${2:?usage: $0 FIZTEST CASE}
source "$(dirname "$0")/lib.sh" "$1"

test_ok=(565 560)

earlier_log() {
    mkdir -p "$1/result"
    cp1251_line "Сидоров Иван 8Б -- 5" >"$1/result/res.txt"
    cp "$1/result/res.txt" "$E2E_TMP/expected"
}

register() {
    type_text "Petrov"
    keys Tab
    type_text "10"
    keys Tab
    type_text "Ivan"
    keys Return
    settle
}

start_session
drive=$(new_drive)

case $E2E_CASE in
sigterm_mid_test | sighup_mid_test)
    earlier_log "$drive"
    start_app "$drive"
    register
    click "${test_ok[@]}"
    settle
    cp1251_line "Petrov Ivan 10 -- test fail" >>"$E2E_TMP/expected"
    if [ "$E2E_CASE" = sighup_mid_test ]; then kill -HUP "$E2E_APP"; else kill -TERM "$E2E_APP"; fi
    expect_exit 0
    expect_log "$drive" "$E2E_TMP/expected"
    ;;
after_close)
    earlier_log "$drive"
    start_app "$drive"
    register
    cp1251_line "Petrov Ivan 10 -- test fail" >>"$E2E_TMP/expected"
    # The signal follows the close at once; whichever the program sees first,
    # the line is written once.
    close_by_wm
    kill -TERM "$E2E_APP" 2>/dev/null || true
    expect_exit 0
    expect_log "$drive" "$E2E_TMP/expected"
    ;;
after_result)
    start_app "$drive"
    register
    for _ in 1 2 3 4 5 6 7; do
        keys Tab Down space Return
    done
    cp1251_line "Petrov Ivan 10 -- 2" >"$E2E_TMP/expected"
    wait_for 10 "the result line" test -s "$drive/result/res.txt"
    settle
    expect_log "$drive" "$E2E_TMP/expected"
    kill -TERM "$E2E_APP"
    expect_exit 0
    expect_log "$drive" "$E2E_TMP/expected"
    ;;
registration_no_log)
    start_app "$drive"
    type_text "Иванов"
    kill -TERM "$E2E_APP"
    expect_exit 0
    [ -z "$(ls -A "$drive")" ] || fail "the signal left files behind: $(ls -AR "$drive")"
    ;;
error_box)
    mkdir -p "$drive/result/res.txt"
    start_app "$drive"
    register
    click "${test_ok[@]}"
    wait_box
    kill -TERM "$E2E_APP"
    expect_exit 0
    [ -d "$drive/result/res.txt" ] || fail "the directory in the log's place is gone"
    grep -q "Cannot open file \"$drive/result/res.txt\"" "$E2E_TMP/app.log" ||
        fail "no error on stderr"
    ;;
*)
    fail "no such case: $E2E_CASE"
    ;;
esac
echo "PASS ($E2E_NAME)"
