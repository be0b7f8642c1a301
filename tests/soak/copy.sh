#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One copy of the soak test: RUNS full runs of the program, one after another, in
# an X session of its own, all appending to the log on DRIVE. Each run registers
# "Петров<COPY> Пётр<RUN> <COPY>Б", answers the seven tasks right (a click on the
# option, Enter), presses "Выход" and must end with exit code 0.
#
#     copy.sh FIZTEST COPY RUNS DRIVE
E2E_CASE=${2:?usage: $0 FIZTEST COPY RUNS DRIVE} # names the copy in its messages
source "$(dirname "$0")/../e2e/lib.sh" "$1"
copy=$2 runs=${3:?} drive=${4:?}

start_session

# Client coordinates of the options' circles (left 352 for tasks 1 and 2, 260
# from task 3 on).
option_top=(0 268 316 364 412)
correct=(0 2 2 3 4 1 1 3)
answer() { # TASK
    local left=360
    [ "$1" -ge 3 ] && left=268
    click "$left" "${option_top[${correct[$1]}]}"
    keys Return
}

for run in $(seq "$runs"); do
    start_app "$drive"
    # The Tab order is surname, class, first name.
    type_text "Петров$copy"
    keys Tab
    type_text "${copy}Б"
    keys Tab
    type_text "Пётр$run"
    keys Return
    for task in 1 2 3 4 5 6 7; do
        answer "$task"
    done
    # The focus is on an option: Enter presses the button, now "Выход".
    keys Return
    expect_exit 0
done
echo "PASS ($E2E_NAME): $runs runs"
