#!/usr/bin/env bash
# Fuzzes the checker with libFuzzer for a given time.
#
#   fuzz/run.sh [SECONDS] [WORKERS]
#
# Builds build-fuzz/ with clang, starts from the seed corpus in fuzz/corpus
# and keeps what it finds in build-fuzz/corpus. Crashing inputs are written
# to build-fuzz/crash-*; copy interesting new inputs into fuzz/corpus.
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
