#!/bin/sh
# SPDX-License-Identifier: MIT
# The single file vesk-check-testlib.cpp as a judge system builds it, with
# that system's own testlib.h and its own command line, then the front ends'
# tables through it, called as that system calls it (vesk-frontends --host).
#
#   testlib_hosts_test.sh HOST TESTLIB_DIR SINGLE_FILE WORK_DIR VESK_FRONTENDS [ITS FLAGS] BIN_DIR
#
# HOST is polygon, cms or domjudge; TESTLIB_DIR holds HOST/testlib.h.
# Status 77 (skipped) when there is no testlib.h or no compiler for it, with
# the reason; under CI=true that is a failure instead.
set -u
host=$1 testlib=$2 single=$3 work=$4 frontends=$5
shift 5

. "$(dirname "$0")/skip.sh"

[ -f "$testlib/$host/testlib.h" ] ||
  skip "the $host checker" "no $host/testlib.h in \"$testlib\"; set VESK_TESTLIB_DIR to the folder of the three"
command -v g++ >/dev/null 2>&1 || skip "the $host checker" "no g++, which each of these systems compiles with"
# As each system builds it: the one file beside its testlib.h, alone in a
# folder, under the name and the command line that system uses.
rm -rf "$work" && mkdir -p "$work" || exit 1
cp "$single" "$work/check.cpp" && cp "$testlib/$host/testlib.h" "$work/" || exit 1
case $host in
  polygon) build="g++ -std=gnu++17 -O2 -o check check.cpp" program=check ;;
  cms) build="g++ -x c++ -O2 -static -DCMS -o checker check.cpp" program=checker ;;
  domjudge) build="g++ -Wall -O2 -std=gnu++20 check.cpp -o run" program=run ;;
  *) echo "unknown host \"$host\"" >&2; exit 2 ;;
esac
echo "+ $build"
(cd "$work" && $build) || { echo "the $host build failed" >&2; exit 1; }
exec "$frontends" --gtest_filter='*TestlibHost*' --host "$host" --host-checker "$work/$program" "$@"
