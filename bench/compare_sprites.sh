#!/usr/bin/env bash
# Runs the sprite benchmark (ours and SDL's own GLES2 renderer side by side, headless, on
# this machine's software GL) and prints the frame-time ratio of ours to SDL's: below 1
# means ours is faster.
#   bench/compare_sprites.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target sprite_bench > /dev/null
out=$(mktemp -d)
"$build/sprite_bench" --benchmark_min_time=1 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json > "$out/ours.json" 2>/dev/null
python3 - "$out/ours.json" <<'PY'
import json, sys
times = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median" and "error_occurred" not in b:
        times[b["run_name"]] = b["real_time"]
print("%-14s %7s %9s %9s %9s" % ("case", "N", "ours ms", "SDL ms", "ours/SDL"))
for case in ("OneTexture", "FourTextures"):
    for n in (1000, 10000):
        o = times.get("BM_Ours_%s/%d" % (case, n))
        s = times.get("BM_SDLRenderer_%s/%d" % (case, n))
        fmt = lambda v: "%9.2f" % v if v else "%9s" % "-"
        ratio = "%9.2f" % (o / s) if o and s else "%9s" % "-"
        print("%-14s %7d %s %s %s" % (case, n, fmt(o), fmt(s), ratio))
PY
rm -rf "$out"
