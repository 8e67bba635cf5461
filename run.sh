#!/usr/bin/env bash
# Sets up the machine, builds the project and starts the game: the desktop player when a
# display is present, otherwise a headless demo that saves a screenshot of each screen it
# reaches.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
# The same configuration as test.sh's release build, so neither rebuilds the other's work.
cmake -S . -B build/release -G Ninja -DPOPCORN_WERROR=ON -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/apps/player/popcorn "$@"
fi
shots=build/release/demo-screens
data=build/release/demo-data
rm -rf "$shots" "$data"
mkdir -p "$shots"
echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset): running the headless demo"
build/release/apps/runner/popcorn-headless --data "$data" --host offline --script apps/runner/demo.script \
  --seconds 32 --shot-scenes "$shots" --trace "$shots/trace.jsonl"
echo "run.sh: a screenshot of each screen the demo reached is in $shots/ (with its trace.jsonl)"
