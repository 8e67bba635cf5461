# Helpers for playing the desktop player by hand-made mouse events, as a person would, and
# looking at each screen: source this file in bash once the player's window is open.
#
#   Xvfb :99 -screen 0 1280x1100x24 &
#   export DISPLAY=:99
#   build/release/apps/player/popcorn --data /tmp/walk-data &
#   . tools/window_walk.sh      # (export WALK_DIR first to put the shots elsewhere)
#   walk_shot title            # $WALK_DIR/title.png (default /tmp/walk), the window only
#   walk_tap 447 690           # a click at window pixel (447, 690)
#   walk_drag 627 650 250 450  # press, move in 20 steps, release
#   walk_path 200,640 600,640 200,660   # press at the first point, move through the rest
#
# Needs xdotool, xwininfo and ImageMagick's import (Debian: xdotool, x11-utils,
# imagemagick); nothing in the build or the tests uses this file.

: "${DISPLAY:?set DISPLAY to the X display of the player}"
walk_dir=${WALK_DIR:-/tmp/walk}
mkdir -p "$walk_dir"
WALK_WIN=$(xdotool search --name "My Game" | head -1)
read -r WALK_W WALK_H WALK_X WALK_Y < <(xwininfo -id "$WALK_WIN" | awk '
  /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
  /Width:/ {w = $2} /Height:/ {h = $2} END {print w, h, x, y}')

walk_shot() { import -window root -crop "${WALK_W}x${WALK_H}+${WALK_X}+${WALK_Y}" +repage "$walk_dir/$1.png"; }

walk_tap() {
    xdotool mousemove --window "$WALK_WIN" "$1" "$2" mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

# walk_drag X1 Y1 X2 Y2 [STEPS] [SECONDS PER STEP]: the game sees a press, moves, a release.
walk_drag() {
    local n=${5:-20} d=${6:-0.03} i
    xdotool mousemove --window "$WALK_WIN" "$1" "$2" mousedown 1
    sleep 0.1
    for ((i = 1; i <= n; i++)); do
        xdotool mousemove --window "$WALK_WIN" $(($1 + ($3 - $1) * i / n)) $(($2 + ($4 - $2) * i / n))
        sleep "$d"
    done
    sleep 0.15
    xdotool mouseup 1
}

walk_path() {
    local first=1 p
    for p in "$@"; do
        xdotool mousemove --window "$WALK_WIN" "${p%,*}" "${p#*,}"
        if ((first)); then xdotool mousedown 1; first=0; fi
        sleep 0.04
    done
    sleep 0.1
    xdotool mouseup 1
}
