#!/usr/bin/env bash
# The program opens with its whole frame, title bar included, centred in the
# work area and wholly inside it: under a window manager, on a normal screen
# and on one just large enough for the frame.
# Usage: placement_test.sh <Pelinor> <scripts/with-xvfb>
#   (each screen is a display of its own, started through with-xvfb)
set -uo pipefail
program=$1

if [[ $# -eq 2 ]]; then
  with_xvfb=$2
  sizes=$(mktemp)
  trap 'rm -f "$sizes"' EXIT
  PELINOR_SCREEN=1280x800 FRAME_SIZE_FILE=$sizes "$with_xvfb" bash "$0" "$program" || exit 1
  read -r width height <"$sizes"
  PELINOR_SCREEN=$((width + 40))x$((height + 1)) "$with_xvfb" bash "$0" "$program"
  exit
fi
source "$(dirname "$0")/common.sh"

# Prints the frame's geometry as "x y width height": the window's own plus
# the frame extents the window manager announces.
frame_of() {
  local extents
  eval "$(xdotool getwindowgeometry --shell "$1")"
  for _ in $(seq 50); do
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$' | tr -d ' ')
    [[ -n "$extents" ]] && break
    sleep 0.1
  done
  IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
  echo "$((X - left)) $((Y - top)) $((WIDTH + left + right)) $((HEIGHT + top + bottom))"
}

screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
screen_width=${screen%x*} screen_height=${screen#*x}
"$program" >/dev/null 2>&1 &
pid=$!
win=$(wait_window Pelinor) || fail "the window did not open"
sleep 1  # framed and placed
read -r x y width height <<<"$(frame_of "$win")"
xdotool windowfocus --sync "$win" key --clearmodifiers Escape
wait_exit "$pid"

echo "screen ${screen_width}x${screen_height}, frame ${width}x${height} at $x,$y"
((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)) || fail "the frame is not wholly on the screen"
if ((width + 2 <= screen_width && height + 2 <= screen_height)); then
  ((2 * x + width - screen_width <= 2 && screen_width - 2 * x - width <= 2)) || fail "not centred across: x=$x"
  ((2 * y + height - screen_height <= 2 && screen_height - 2 * y - height <= 2)) || fail "not centred down: y=$y"
fi
echo "$width $height" >"${FRAME_SIZE_FILE:-/dev/null}"
echo "ok: the frame is centred and wholly on the screen"
