#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The printout read back page by page (the PDF export, pdftotext): A4, each class
# on pages of its own, every page headed by the test, the class, the date and the
# column titles, the class's figures and the signature line at its end, and no
# block for the lines closed before registration. Skips without pdftotext,
# unless under CI.
#
#     print_pages.sh WRITE-EXPORT
set -euo pipefail
writer=$(realpath "${1:?usage: $0 WRITE-EXPORT}")
if ! command -v pdftotext >/dev/null; then
    [ "${CI:-}" = "true" ] && { echo "FAIL: pdftotext is missing (poppler-utils)" >&2; exit 1; }
    echo "SKIP: pdftotext is missing (tools/install-deps --test installs poppler-utils)"
    exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

# 8А long enough for two pages, 8Б short, and a line closed before registration.
{
    for i in $(seq 1 45); do printf 'Ученик%02d Иван 8А -- %d\r\n' "$i" $((i % 8)); done
    printf '   -- test fail\r\n'
    for i in 1 2 3; do printf 'Ученица%d Анна 8 б -- %d\r\n' "$i" $((i + 4)); done
} | iconv -f UTF-8 -t CP1251 >"$out/res.txt"
"$writer" "$out/journal.pdf" "$out/res.txt"

pdfinfo "$out/journal.pdf" | grep -q 'A4' || fail "the page is not A4: $(pdfinfo "$out/journal.pdf")"
pages=$(pdfinfo "$out/journal.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" -ge 3 ] || fail "$pages pages, expected 8А on two or more and 8Б on its own"
today=$(date +%d.%m.%Y)
for page in $(seq 1 "$pages"); do
    text=$(pdftotext -layout -f "$page" -l "$page" "$out/journal.pdf" -)
    for heading in "Физика: Контрольный тест 0.8" "Дата: $today" "Фамилия" "Отметка"; do
        grep -qF "$heading" <<<"$text" || fail "page $page has no «$heading»"
    done
    klass=$(grep -o 'Класс 8[АБ]' <<<"$text" | head -n1)
    [ -n "$klass" ] || fail "page $page names no class"
    # Each page holds one class only.
    if [ "$klass" = "Класс 8А" ] && grep -q Ученица <<<"$text"; then
        fail "page $page mixes 8Б into 8А"
    fi
    echo "$klass" >>"$out/classes"
done
text=$(pdftotext -layout "$out/journal.pdf" -)
grep -q 'Учеников: 45; с результатом: 45' <<<"$text" || fail "no summary of 8А"
grep -q 'Учеников: 3; с результатом: 3' <<<"$text" || fail "no summary of 8Б"
[ "$(grep -c 'Подпись учителя' <<<"$text")" = 2 ] || fail "not one signature line per class"
[ "$(tail -n1 "$out/classes")" = "Класс 8Б" ] || fail "8Б does not end the printout"
grep -q 'без класса' <<<"$text" && fail "a block for the lines without a class"

# The review of mistakes on one page, a row per task (the log has no records).
"$writer" --tasks "$out/tasks.pdf" "$out/res.txt"
text=$(pdftotext -layout "$out/tasks.pdf" -)
grep -q 'Разбор ошибок' <<<"$text" || fail "the review has no title"
grep -q 'Классы: 8А, 8Б' <<<"$text" || fail "the review names no classes"
grep -q 'Учтено учеников: 0 из 48 (у остальных нет записи попытки)' <<<"$text" ||
    fail "the review does not say whose answers it holds"
[ "$(grep -cE '^ *[1-7] +0 +0 +—' <<<"$text")" = 7 ] || fail "the review has not a row per task"

[ "$failures" -eq 0 ] && echo "all printout checks passed"
exit $((failures > 0))
