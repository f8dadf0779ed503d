#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the checker with libFuzzer for a given time.
#
#   fuzz/run.sh [SECONDS] [WORKERS]
#
# Builds build-fuzz/ with clang, starts from the corpus in fuzz/corpus (named
# seeds, and inputs found earlier in fuzz/corpus/found) and keeps what it
# finds in build-fuzz/corpus. Crashing inputs are written to
# build-fuzz/crash-*. To keep the inputs that add coverage:
#   (cd build-fuzz && ./fuzz/vesk-fuzz -merge=1 ../fuzz/corpus/found corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
workers=${2:-4}
CXX=clang++ cmake -S . -B build-fuzz -DVESK_FUZZ=ON -DVESK_TESTS=OFF >/dev/null
cmake --build build-fuzz --target vesk-fuzz -j "$(nproc)"
mkdir -p build-fuzz/corpus
cd build-fuzz
exec ./fuzz/vesk-fuzz -fork="$workers" -max_total_time="$seconds" -max_len=16384 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus ../fuzz/corpus
