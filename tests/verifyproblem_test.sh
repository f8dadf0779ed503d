#!/bin/sh
# SPDX-License-Identifier: MIT
# The package as problemtools' verifyproblem judges it: written by
# vesk-package into a fresh folder, it must get no error and no warning.
#
#   verifyproblem_test.sh VERIFYPROBLEM WORK_DIR VESK_PACKAGE [ITS ARGUMENTS]
#
# Status 77 (skipped) when verifyproblem cannot run on this machine, with
# the reason; under CI=true that is a failure instead.
set -u
tool=$1 work=$2
shift 2

. "$(dirname "$0")/skip.sh"

[ -n "$tool" ] || skip "verifyproblem" "no verifyproblem found; set VESK_VERIFYPROBLEM to its path"
[ -x "$tool" ] || skip "verifyproblem" "\"$tool\" is not an executable; set VESK_VERIFYPROBLEM to verifyproblem"
rm -rf "$work" && mkdir -p "$work" || exit 1
"$@" "$work/vesk" || { echo "vesk-package failed" >&2; exit 1; }
# Its support programs are built on first use into a cache of this build,
# so the run starts from nothing in a fresh build folder.
VESK_PROBLEMTOOLS_CACHE="$work/../problemtools-cache" \
  "$tool" -p config data validators submissions -l warning "$work/vesk" >"$work/log" 2>&1
status=$?
cat "$work/log"
[ "$status" -ne 77 ] || skip "verifyproblem" "$(tail -n 1 "$work/log")"
last=$(tail -n 1 "$work/log")
if [ "$last" != "vesk tested: 0 errors, 0 warnings" ]; then
  echo "verifyproblem ended with status $status and \"$last\"," \
    "not \"vesk tested: 0 errors, 0 warnings\"" >&2
  exit 1
fi
