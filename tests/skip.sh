# SPDX-License-Identifier: MIT
# Sourced by the tests that need a tool from outside the tree:
#   skip WHAT REASON
# ends the test as skipped (status 77) with the reason, or, under CI=true,
# where every such tool must run, as failed.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "$1 cannot run, and CI=true: $2" >&2
    exit 1
  fi
  echo "skipped: $2"
  exit 77
}
