#!/usr/bin/env bash
# Sprite drawing, ours against SDL's renderer and SFML, like for like: the workload of
# bench/SpriteWorkload.h (1080x1920, 32x32 sprites, opacity 128, turned i % 360, bilinear),
# each program drawing into an X window of the same size on one Xvfb server (Mesa's
# software GL) and finishing every frame's drawing (glFinish, no present: the X server's
# copy of a 1080x1920 window cost as much as the drawing and hid it). The three run in turn, each in its own process,
# for every case in every round; the ratios are taken within a round and the median and
# range over the rounds are printed: below 1 means ours is faster. With one texture a bare
# GL program runs too (sprite_bench.cpp's floor: the same quads prebuilt, one call, the
# plainest shader; and the clear alone): floor/peer is the best ratio any renderer could
# reach drawing those pixels on this GL.
#   bench/compare_sprites.sh [build dir] [rounds (default 5)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
rounds=${2:-5}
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
trap 'rm -rf "$out"' EXIT
cat > "$out/rounds.sh" <<SH
set -u
for ((r = 1; r <= $rounds; r++)); do
  for c in OneTexture/1000 OneTexture/10000 FourTextures/1000 FourTextures/10000; do
    peers="Ours SDLRenderer SFML"
    [ "\${c%%/*}" = OneTexture ] && peers="\$peers Floor Clear"
    for peer in \$peers; do
      bin="$build/sprite_bench"
      [ \$peer = SFML ] && bin="$build/sfml_sprite_bench"
      "\$bin" --benchmark_filter="^BM_\${peer}_\$c/" --benchmark_min_time=2 --benchmark_format=json \
        > "$out/\$r-\$peer-\${c/\//-}.json" 2>/dev/null || true
    done
  done
done
SH
xvfb-run -a -s "-screen 0 1200x2000x24" bash "$out/rounds.sh"
python3 - "$out" "$rounds" <<'PY'
import json, os, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])
def time(r, peer, case):
    try:
        for b in json.load(open(os.path.join(out, "%d-%s-%s.json" % (r, peer, case.replace("/", "-")))))["benchmarks"]:
            if "error_occurred" not in b:
                return b["real_time"]
    except (OSError, ValueError):
        pass
    return None
def span(v):
    return "%5.2f [%4.2f-%4.2f]" % (statistics.median(v), min(v), max(v)) if v else "%16s" % "-"
def ratios(t, a, b):
    return [x / y for x, y in zip(t[a], t[b]) if x and y]
peers = ("Ours", "SDLRenderer", "SFML", "Floor", "Clear")
print("%-20s %9s %9s %9s %9s %9s  %-18s %-18s %-18s %-18s" % (
    "case", "ours ms", "SDL ms", "SFML ms", "floor ms", "clear ms", "ours/SDL", "ours/SFML", "floor/SDL",
    "floor/SFML"))
for case in ("OneTexture/1000", "OneTexture/10000", "FourTextures/1000", "FourTextures/10000"):
    t = {p: [time(r, p, case) for r in range(1, rounds + 1)] for p in peers}
    med = lambda v: "%9.2f" % statistics.median([x for x in v if x]) if any(v) else "%9s" % "-"
    print("%-20s %s %s %s %s %s  %-18s %-18s %-18s %-18s" % (
        case, med(t["Ours"]), med(t["SDLRenderer"]), med(t["SFML"]), med(t["Floor"]), med(t["Clear"]),
        span(ratios(t, "Ours", "SDLRenderer")), span(ratios(t, "Ours", "SFML")),
        span(ratios(t, "Floor", "SDLRenderer")), span(ratios(t, "Floor", "SFML"))))
print("(%d rounds; frame times are medians; ratios taken within each round: median [min-max]; floor: the"
      " same quads prebuilt, one call, plainest shader; clear: the frame's clear alone)" % rounds)
PY
