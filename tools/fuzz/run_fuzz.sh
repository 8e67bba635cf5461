#!/usr/bin/env bash
# Builds the web-document fuzz target with clang (libFuzzer, ASan, UBSan) in build/fuzz and
# runs it for a bounded time over the seed corpus in tools/fuzz/corpus.
#   tools/fuzz/run_fuzz.sh [SECONDS]     (default 60; CI runs it with a small number)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPOPCORN_BENCH=OFF \
  -DCMAKE_PROJECT_INCLUDE="$root/tools/fuzz/fuzz.cmake" > /dev/null
cmake --build "$root/build/fuzz" --target web_documents_fuzz
work="$root/build/fuzz/corpus"
mkdir -p "$work"
"$root/build/fuzz/web_documents_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  "$work" "$root/tools/fuzz/corpus"
