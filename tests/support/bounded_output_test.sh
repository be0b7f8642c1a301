#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bounded-output: a test that never stops printing is cut at the bound and
# fails at once (rather than at its timeout), and a test within the bound keeps
# its output and its exit status.
#
#     bounded_output_test.sh BOUNDED-OUTPUT
set -uo pipefail
bounded=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

out=$(FIZTEST_OUTPUT_LIMIT=1000 timeout 10 bash "$bounded" yes 'Received signal 11')
status=$?
[ "$status" -eq 3 ] || fail "a flood ended with status $status, not 3"
[ "${#out}" -lt 1200 ] || fail "a flood left ${#out} bytes past a bound of 1000"
grep -q 'output cut after 1000 bytes' <<<"$out" || fail "a flood's cut is not said: $out"

out=$(FIZTEST_OUTPUT_LIMIT=1000 bash "$bounded" sh -c 'echo out; echo err >&2; exit 5')
status=$?
[ "$status" -eq 5 ] || fail "a test's status 5 came back as $status"
[ "$out" = "out
err" ] || fail "a test's output came back as: $out"
echo "bounded-output: a flood is cut, a test's own output and status are kept"
