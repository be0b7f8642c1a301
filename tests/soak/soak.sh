#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak test of the real program: COPIES copies at once (default 4), each in an X
# session of its own, make RUNS full runs in a row each (default 50) against one
# log, by real key presses and clicks (see copy.sh). Afterwards the log holds
# exactly one line per run, each one of the expected lines in Windows-1251 with
# CR LF, each copy's lines in the order of its runs, and not one process the test
# started (the program, Xvfb, openbox) is left.
#
#     soak.sh FIZTEST            (SOAK_COPIES and SOAK_RUNS override the counts)
# The processes are looked for in the test's own session, so it makes one.
if [ "$(ps -o sid= -p $$ | tr -d ' ')" != "$$" ]; then
    exec setsid --wait "$BASH" "$0" "$@"
fi
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$1"
copies=${SOAK_COPIES:-4} runs=${SOAK_RUNS:-50}
here=$(cd "$(dirname "$0")" && pwd)
drive=$(new_drive)

started=$SECONDS
copy_pids=()
for copy in $(seq "$copies"); do
    "$BASH" "$here/copy.sh" "$E2E_PROG" "$copy" "$runs" "$drive" &
    copy_pids+=($!)
    E2E_PIDS+=($!)
done
failed=0
for pid in "${copy_pids[@]}"; do
    wait "$pid" || failed=1
done
E2E_PIDS=()
[ "$failed" = 0 ] || fail "a copy failed (see above)"
echo "$((copies * runs)) runs in $((SECONDS - started)) s"

# Nothing the copies started is still there: they all stay in this session.
mapfile -t left < <(pgrep -l -s $$ | awk '$2 ~ /^(fiztest|Xvfb|openbox)$/ {print $1}')
[ "${#left[@]}" = 0 ] || fail "processes left behind: $(ps -o pid=,comm= -p "${left[*]}" || true)"

log=$drive/result/res.txt
[ -f "$log" ] || fail "no log at $log"
for copy in $(seq "$copies"); do
    for run in $(seq "$runs"); do
        cp1251_line "Петров$copy Пётр$run ${copy}Б -- 7"
    done
done >"$E2E_TMP/expected"
[ "$(tail -c 2 "$log" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the log does not end in CR LF"
LC_ALL=C sort "$E2E_TMP/expected" >"$E2E_TMP/expected.sorted"
LC_ALL=C sort "$log" >"$E2E_TMP/log.sorted"
cmp -s "$E2E_TMP/expected.sorted" "$E2E_TMP/log.sorted" ||
    fail "the log's $(wc -l <"$log") lines are not the $((copies * runs)) expected; missing:
$(LC_ALL=C comm -23 "$E2E_TMP/expected.sorted" "$E2E_TMP/log.sorted" | iconv -f CP1251 -t UTF-8 | head)
unexpected (od -c):
$(LC_ALL=C comm -13 "$E2E_TMP/expected.sorted" "$E2E_TMP/log.sorted" | od -c | head -20)"
# Each copy's runs came one after another, so its lines are in their order.
for copy in $(seq "$copies"); do
    iconv -f CP1251 -t UTF-8 "$log" | tr -d '\r' | awk -v c="Петров$copy" '
        $1 == c { n++; if ($2 != "Пётр" n) { print "line " NR ": " $0; exit 1 } }' ||
        fail "copy $copy's lines are out of the order of its runs"
done
echo "PASS ($E2E_NAME): $((copies * runs)) lines, none lost or torn, no process left"
