#!/usr/bin/env bash
# Runs each screen of the scene benchmark against its overdraw floor in interleaved rounds
# (every pair once per round, screen then floor in one process) and prints, per screen and
# size, the frame times and the median and range of frame / floor over the rounds. The
# first round also searches each screen for its busiest moment, so it takes longest.
#   bench/compare_scenes.sh [build dir] [name filter (regex, default all)] [rounds (default 5)]
# Adding a screen: see the header of bench/scene_bench.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
filter=${2:-.}
rounds=${3:-5}
cmake --build "$build" --target scene_bench > /dev/null
bench="$build/scene_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The pairs, as "Class/WxH".
mapfile -t pairs < <("$bench" --benchmark_list_tests | sed -n 's|^BM_Scene/\([^/]*/[0-9x]*\).*|\1|p' |
  grep -E -- "$filter" || true)
[ ${#pairs[@]} -gt 0 ] || { echo "no screen matches $filter" >&2; exit 1; }
# Each screen's moment is searched for in the first round and measured again in the others.
export SCENE_BENCH_MOMENTS="$out/moments"
for ((r = 1; r <= rounds; r++)); do
  started=$SECONDS
  for p in "${pairs[@]}"; do
    "$bench" --benchmark_filter="^BM_(Scene|Floor)/$p/" --benchmark_format=json \
      --benchmark_min_time=1 > "$out/$r-${p//\//_}.json" 2>/dev/null || true
  done
  echo "round $r of $rounds: $((SECONDS - started)) s" >&2
done
python3 - "$out" "$rounds" "${pairs[@]}" <<'PY'
import json, os, statistics, sys
out, rounds, pairs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
print("%-40s %9s %9s %8s %6s %6s %7s %7s %7s %12s %7s %7s" % (
    "screen", "frame ms", "floor ms", "overdraw", "calls", "binds", "allocs", "driver", "at s", "frame/floor",
    "[min", "max]"))
for p in pairs:
    frames, floors, ratios, extra = [], [], [], {}
    for r in range(1, rounds + 1):
        path = os.path.join(out, "%d-%s.json" % (r, p.replace("/", "_")))
        try:
            runs = json.load(open(path))["benchmarks"]
        except (OSError, ValueError):
            continue
        t = {}
        for b in runs:
            if "error_occurred" in b:
                continue
            kind = b["name"].split("/")[0]
            t[kind] = b["real_time"]
            if kind == "BM_Scene":
                extra = b
        if "BM_Scene" in t and "BM_Floor" in t:
            frames.append(t["BM_Scene"])
            floors.append(t["BM_Floor"])
            ratios.append(t["BM_Scene"] / t["BM_Floor"])
    if not ratios:
        print("%-40s  no result" % p)
        continue
    print("%-40s %9.2f %9.2f %8.2f %6d %6d %7.2f %7.1f %7.1f %12.2f %7.2f %7.2f" % (
        p, statistics.median(frames), statistics.median(floors), extra.get("overdraw", 0),
        int(extra.get("draw_calls", 0)), int(extra.get("binds", 0)), extra.get("allocs_per_frame", 0),
        extra.get("driver_allocs", 0), extra.get("at_second", 0), statistics.median(ratios), min(ratios),
        max(ratios)))
print("(%d rounds; medians; frame/floor taken within each round)" % rounds)
PY
