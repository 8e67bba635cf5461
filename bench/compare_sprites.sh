#!/usr/bin/env bash
# Runs the sprite benchmark (ours and SDL's renderer, headless) and its SFML peer (under
# Xvfb) one after the other on this machine's software GL, and prints the frame-time ratio
# of ours to each peer: below 1 means ours is faster.
#   bench/compare_sprites.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
# The peers' packages: SFML 2.5 and Xvfb (SDL2 is the engine's own).
missing=()
for p in libsfml-dev xvfb; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target sprite_bench sfml_sprite_bench > /dev/null
out=$(mktemp -d)
args=(--benchmark_min_time=1 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
      --benchmark_format=json)
"$build/sprite_bench" "${args[@]}" > "$out/ours.json" 2>/dev/null
if command -v xvfb-run > /dev/null; then
  xvfb-run -a -s "-screen 0 1024x1100x24" "$build/sfml_sprite_bench" "${args[@]}" > "$out/sfml.json" 2>/dev/null || true
fi
python3 - "$out" <<'PY'
import json, os, sys
out = sys.argv[1]
times = {}
for name in ("ours.json", "sfml.json"):
    path = os.path.join(out, name)
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        continue
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median" and "error_occurred" not in b:
            times[b["run_name"]] = b["real_time"]
print("%-14s %7s %9s %9s %9s %9s %9s" % ("case", "N", "ours ms", "SDL ms", "SFML ms", "ours/SDL", "ours/SFML"))
for case in ("OneTexture", "FourTextures"):
    for n in (1000, 10000):
        o = times.get("BM_Ours_%s/%d" % (case, n))
        s = times.get("BM_SDLRenderer_%s/%d" % (case, n))
        f = times.get("BM_SFML_%s/%d" % (case, n))
        fmt = lambda v: "%9.2f" % v if v else "%9s" % "-"
        ratio = lambda a, b: "%9.2f" % (a / b) if a and b else "%9s" % "-"
        print("%-14s %7d %s %s %s %s %s" % (case, n, fmt(o), fmt(s), fmt(f), ratio(o, s), ratio(o, f)))
PY
rm -rf "$out"
