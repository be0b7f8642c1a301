#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One copy of the soak test: RUNS full runs of the program, one after another, in
# an X session of its own, all appending to the log on DRIVE. Each run registers
# "Петров<COPY> Пётр<RUN> <COPY>Б", answers the seven tasks right (a click on the
# option, Enter), presses "Выход" and must end with exit code 0.
#
#     copy.sh FIZTEST COPY RUNS DRIVE
E2E_CASE=${2:?usage: $0 FIZTEST COPY RUNS DRIVE} # names the copy in its messages
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$1"
copy=$2 runs=${3:?} drive=${4:?}

start_session

for run in $(seq "$runs"); do
    start_app "$drive"
    type_registration "Петров$copy" "${copy}Б" "Пётр$run"
    keys Return
    for task in 1 2 3 4 5 6 7; do
        click_option "$task" "$(right_option "$task")"
        keys Return
    done
    # The focus is on an option: Enter presses the button, now "Выход".
    keys Return
    expect_exit 0
done
echo "PASS ($E2E_NAME): $runs runs"
