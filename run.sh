#!/usr/bin/env bash
# Sets up the machine, builds the project and starts the desktop game.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
if [ -x build/release/apps/player/popcorn ]; then
  exec build/release/apps/player/popcorn "$@"
fi
echo "run.sh: the desktop player is not built yet; the engine and its tests are."
