#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end of the desktop session while the program runs, without a close: a
# signal, or the display lost. The program goes through the close handling once,
# never waits for anyone, and ends as the cause ends it: exit code 0 after the
# signals of a logout or shutdown (SIGTERM) and of a closed terminal (SIGHUP),
# death by the signal after Ctrl+C (SIGINT, 130) and Ctrl+\ (SIGQUIT, 131), exit
# code 1 once the X server is gone.
#
#     session_end.sh FIZTEST CASE
#
#   sigterm_mid_test     task 2 on screen: the test-fail line is appended, exit 0
#   sighup_mid_test      the same for SIGHUP
#   sigint_mid_test      the same for SIGINT, ending with 130
#   sigquit_mid_test     the same for SIGQUIT, ending with 131
#   display_mid_test     the same when the X server is killed, ending with 1
#   after_close          a close, then SIGTERM before the program is gone:
#                        still one test-fail line
#   after_result         the result recorded: nothing more is written
#   registration_no_log  nothing registered and no log yet: no file is made
#   error_box            the log can't be made (a directory stands in its place)
#                        and the error box is up: the signal ends the program
#                        all the same, the close's own error on stderr
E2E_CASE=${2:?usage: $0 FIZTEST CASE}
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

earlier_log() {
    mkdir -p "$1/result"
    cp1251_line "Сидоров Иван 8Б -- 5" >"$1/result/res.txt"
    cp "$1/result/res.txt" "$E2E_TMP/expected"
}

start_session
drive=$(new_drive)

# Each *_mid_test case: what ends the session, and the exit code it then expects.
declare -A exit_code=([sigterm]=0 [sighup]=0 [sigint]=130 [sigquit]=131 [display]=1)

end_session() {
    case $1 in
    # The X server goes away under the program, as at a logout that ends the
    # display before the programs on it.
    display) stop_pid "${E2E_PIDS[0]}" ;;
    *) kill -s "${1#sig}" "$E2E_APP" ;;
    esac
}

# SIGQUIT's default action would leave a core file in the checkout.
ulimit -c 0

case $E2E_CASE in
*_mid_test)
    cause=${E2E_CASE%_mid_test}
    [ -n "${exit_code[$cause]:-}" ] || fail "no such case: $E2E_CASE"
    earlier_log "$drive"
    start_app "$drive"
    register
    click_test_ok
    settle
    cp1251_line "Petrov Ivan 10 -- test fail" >>"$E2E_TMP/expected"
    end_session "$cause"
    expect_exit "${exit_code[$cause]}"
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
    click_test_ok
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
