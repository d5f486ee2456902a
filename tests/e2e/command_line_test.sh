#!/usr/bin/env bash
# The program reads no command line: Qt's own options given to it change
# nothing. -platform offscreen would keep the window off the X display, and
# -stylesheet would paint it red.
# Usage: command_line_test.sh <Pelinor>
set -uo pipefail
source "$(dirname "$0")/common.sh"
program=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
printf '* { background: rgb(255, 0, 0); color: rgb(255, 0, 0); }\n' >"$work/red.qss"

"$program" -platform offscreen -stylesheet "$work/red.qss" -platformpluginpath "$work" >"$work/out.log" 2>&1 &
pid=$!
win=$(wait_window Pelinor "$pid") || fail "no window on the X display: the options were read ($(cat "$work/out.log"))"
xdotool windowfocus --sync "$win"
# Read once the window is painted: mostly light in the usual colours, or
# partly red were the style sheet applied (an unpainted one is black).
red=1 light=0
for _ in $(seq 100); do
  import -window "$win" "$work/window.png"
  red=$(convert "$work/window.png" -fill black +opaque 'rgb(255,0,0)' -fill white -opaque 'rgb(255,0,0)' -format '%[fx:mean]' info:)
  light=$(convert "$work/window.png" -colorspace Gray -format '%[fx:mean]' info:)
  awk -v red="$red" -v light="$light" 'BEGIN { exit !(red >= 0.01 || light > 0.5) }' && break
  sleep 0.1
done
awk -v red="$red" -v light="$light" 'BEGIN { exit !(red >= 0.01 || light > 0.5) }' || fail "the window was never painted"
awk -v red="$red" 'BEGIN { exit !(red < 0.01) }' || fail "the style sheet was applied: $red of the window is red"
xdotool key --clearmodifiers Escape
wait_exit "$pid"
echo "ok: -platform, -stylesheet and -platformpluginpath changed nothing"
