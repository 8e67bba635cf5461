#!/usr/bin/env bash
# Plays N whole games of a route in one headless process and prints its resident memory
# (now and at its peak) after chosen games, with the growth of the peak from game 1.
#   bench/memory_games.sh [route|all (default plain-pan)] [games (default 100)]
#                         [size (default 240x320)] [build dir (default build/release)]
# 'all' plays the six routes in turn, one game each. The runner prints a line after every
# game (--memory); the full log is kept in $MEMORY_LOG when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
route=${1:-plain-pan}
games=${2:-100}
size=${3:-240x320}
build=${4:-build/release}
cmake --build "$build" --target popcorn-headless > /dev/null
data=$(mktemp -d)
log=${MEMORY_LOG:-$data/memory.log}
trap 'rm -rf "$data"' EXIT
echo "$build/apps/runner/popcorn-headless --size $size --data DIR --play $route --games $games --memory"
"$build/apps/runner/popcorn-headless" --size "$size" --data "$data/d" --play "$route" --games "$games" \
  --memory > "$log"
python3 - "$log" "$games" <<'PY'
import re, sys
log, games = sys.argv[1], int(sys.argv[2])
rows = {}
for line in open(log):
    m = re.search(r"game (\d+) \(([^)]*)\) done at ([\d.]+) s: resident (\d+) kB, peak (\d+) kB", line)
    if m:
        rows[int(m.group(1))] = (m.group(2), int(m.group(4)), int(m.group(5)))
if 1 not in rows:
    sys.exit("no game finished")
marks = sorted({g for g in (1, 2, 5, 10, 20, 50, 100, 200, 500, games) if g in rows})
base = rows[1][2]
print("%6s  %-17s %12s %12s %10s" % ("game", "route", "resident kB", "peak kB", "peak/game 1"))
for g in marks:
    route, rss, peak = rows[g]
    print("%6d  %-17s %12d %12d %+9.1f%%" % (g, route, rss, peak, 100.0 * (peak - base) / base))
PY
