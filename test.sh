#!/usr/bin/env bash
# Sets up the machine, builds the project twice (release with warnings as errors, and
# ASan+UBSan) and runs every test in both builds. The sanitizer build leaves out every
# optional benchmark peer (SFML), so the path without them is compiled on every run
# wherever this runs. The release build uses the flags of run.sh, so either script reuses
# what the other built. Last, a brief fuzz run.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
jobs=$(nproc)
build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DPOPCORN_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
}
build build/release -DCMAKE_BUILD_TYPE=Release
build build/asan -DCMAKE_BUILD_TYPE=Debug -DPOPCORN_SANITIZE=ON -DCMAKE_DISABLE_FIND_PACKAGE_SFML=ON
status=0
ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 600 || status=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 900 || status=1
# A brief run of the document and picture fuzz target (clang with libFuzzer, build/fuzz),
# so that it keeps building and finding nothing.
tools/fuzz/run_fuzz.sh 15 || status=1
exit $status
