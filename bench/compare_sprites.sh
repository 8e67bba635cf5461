#!/usr/bin/env bash
# Runs the sprite benchmark (ours and SDL's renderer, headless) and its SFML peer (under
# Xvfb) one after the other on this machine's software GL, and prints the frame-time ratio
# of ours to each peer: below 1 means ours is faster.
#   bench/compare_sprites.sh [build dir]
set -euo pipefail
build=${1:-build/release}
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
