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

# Prints the frame's geometry as "x y width height" from X's own record: the
# client's absolute position and size (xwininfo) grown by the frame extents
# the window manager announces. (xdotool's position adds the title bar to the
# client's y a second time under openbox, so it is not used.)
frame_from_x() {
  local info extents left right top bottom
  for _ in $(seq 50); do
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9, ]*$' | tr -d ' ')
    [[ -n "$extents" ]] && break
    sleep 0.1
  done
  IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
  info=$(xwininfo -id "$1") || return 1
  awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
    /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
    END {print x - l, y - t, w + l + r, h + t + b}' <<<"$info"
}

# Prints "x y width height" of what the screen shows that it did not show in
# the picture $1, taken before the window opened: the frame as drawn. A
# border of unchanged pixels keeps a frame that touches the screen's edge
# from being taken for the background.
drawn_since() {
  local now box
  now=$(mktemp --suffix=.png)
  import -window root "$now" || { rm -f "$now"; return 1; }
  box=$(convert "$1" "$now" -compose difference -composite -bordercolor black -border 1 -format '%@' info:)
  rm -f "$now"
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  echo "$((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1)) ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
screen_width=${screen%x*} screen_height=${screen#*x}
empty=$(mktemp --suffix=.png)
trap 'rm -f "$empty"' EXIT
import -window root "$empty" || fail "no picture of the empty screen"
"$program" >/dev/null 2>&1 &
pid=$!
win=$(wait_window Pelinor "$pid") || fail "the window did not open"
# Framed and placed once the frame is drawn where X records it (up to 20 s).
for _ in $(seq 100); do
  recorded=$(frame_from_x "$win") || fail "xwininfo does not know the window"
  drawn=$(drawn_since "$empty") || drawn=""
  [[ $recorded == "$drawn" ]] && break
  sleep 0.1
done
[[ -n $drawn ]] || fail "nothing new on the screen"
xdotool windowfocus --sync "$win" key --clearmodifiers Escape
wait_exit "$pid"

echo "screen ${screen_width}x${screen_height}; frame by xwininfo: $recorded; as drawn: $drawn"
[[ $recorded == "$drawn" ]] || fail "xwininfo and the screen disagree on where the frame is"
read -r x y width height <<<"$recorded"
((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)) || fail "the frame is not wholly on the screen"
if ((width + 2 <= screen_width && height + 2 <= screen_height)); then
  ((2 * x + width - screen_width <= 2 && screen_width - 2 * x - width <= 2)) || fail "not centred across: x=$x"
  ((2 * y + height - screen_height <= 2 && screen_height - 2 * y - height <= 2)) || fail "not centred down: y=$y"
fi
echo "$width $height" >"${FRAME_SIZE_FILE:-/dev/null}"
echo "ok: the frame is centred and wholly on the screen"
