#!/bin/sh
# SPDX-License-Identifier: MIT
# The Polygon package as a DOMjudge organiser takes it: written by
# vesk-package --polygon, converted by Polygon2DOMjudge (p2d), whose
# testlib.h gives the checker DOMjudge's convention, then judged by
# problemtools' verifyproblem. The accepted submission must get AC and each
# wrong one WA, with no judging error, and no error beyond the two that every
# p2d conversion gets: no input validator (p2d converts none), and no
# statement. p2d adds the statement only with --with-statement, and then as
# problem_statement/problem.pdf, which the legacy format does not count as
# one (it counts problem.tex and problem.LANG.tex), so that error stays.
# Where pdflatex made the package's PDF (always under CI=true), p2d must
# find it in problem.xml, as --with-statement would take it.
#
#   p2d_test.sh POLYGON_TO_ICPC VERIFYPROBLEM WORK_DIR VESK_PACKAGE [ITS ARGUMENTS]
#
# Status 77 (skipped) when p2d or verifyproblem cannot run on this machine,
# with the reason; under CI=true that is a failure instead.
set -u
p2d=$1 tool=$2 work=$3
shift 3

. "$(dirname "$0")/skip.sh"

[ -x "$p2d" ] || skip "p2d or verifyproblem" "no polygon-to-icpc at \"$p2d\"; set VESK_POLYGON_TO_ICPC to it"
[ -x "$tool" ] || skip "p2d or verifyproblem" "no verifyproblem at \"$tool\"; set VESK_VERIFYPROBLEM to it"
rm -rf "$work" && mkdir -p "$work" || exit 1
"$@" "$work/polygon/vesk" --polygon || { echo "vesk-package failed" >&2; exit 1; }
"$p2d" "$work/polygon/vesk" "$work/icpc" >"$work/p2d.log" 2>&1
status=$?
cat "$work/p2d.log"
[ "$status" -ne 77 ] || skip "p2d or verifyproblem" "$(tail -n 1 "$work/p2d.log")"
[ "$status" -eq 0 ] || { echo "polygon-to-icpc ended with status $status" >&2; exit 1; }
converted=$(tail -n 1 "$work/p2d.log")
pdf="$work/polygon/vesk/statements/.pdf/english/problem.pdf"
if [ -f "$pdf" ] || [ "${CI:-}" = true ]; then
  [ -f "$pdf" ] || { echo "no $pdf, and CI=true: pdflatex must be there" >&2; exit 1; }
  ! grep -q 'Can not find statement' "$work/p2d.log" ||
    { echo "p2d finds no PDF statement in problem.xml" >&2; exit 1; }
fi
[ -d "$converted" ] || { echo "polygon-to-icpc names no folder: \"$converted\"" >&2; exit 1; }

VESK_PROBLEMTOOLS_CACHE="$work/../problemtools-cache" \
  "$tool" -p config data validators submissions -- "$converted" >"$work/log" 2>&1
status=$?
cat "$work/log"
[ "$status" -ne 77 ] || skip "p2d or verifyproblem" "$(tail -n 1 "$work/log")"

failed=0
fail() { echo "$1" >&2; failed=1; }
errors=$(grep '^ERROR' "$work/log" | sort)
expected=$(printf '%s\n' "ERROR Names exist for languages without problem statements: en" \
  "ERROR No input format validators found" | sort)
[ "$errors" = "$expected" ] || fail "errors other than p2d's two: $errors"
grep -Eq '^ *AC submission vesk-solve\.cpp .* OK: AC' "$work/log" ||
  fail "the accepted submission is not AC"
for wrong in greedy order reuse; do
  grep -Eq "^ *WA submission $wrong\\.cpp .* OK: WA" "$work/log" ||
    fail "the wrong submission $wrong.cpp is not WA"
done
! grep -Eq '\bJE\b|[Jj]udge error' "$work/log" || fail "a judging error"
last=$(tail -n 1 "$work/log")
[ "$last" = "vesk tested: 2 errors, 2 warnings" ] ||
  fail "verifyproblem ended with \"$last\", not \"vesk tested: 2 errors, 2 warnings\""
exit $failed
