#!/usr/bin/env bash
# The built program as a person uses it: start, type a number, Enter, read the
# result, Esc; a renamed copy titles its message box with its new name.
# Usage: program_test.sh <program> [launcher...]   (launcher: e.g. wine-run)
set -uo pipefail
source "$(dirname "$0")/common.sh"

program=$1
shift
launcher=("$@")
# Beside the program, so that a launcher finds the build tree from the copy too.
work=$(mktemp -d "$(dirname "$program")/e2e.XXXXXX")
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

# Starts executable $1, types $2 into its window and presses Enter; sets pid
# and win.
start_and_calculate() {
  "${launcher[@]}" "$1" >"$work/out.log" 2>&1 &
  pid=$!
  win=$(wait_window Pelinor "$pid") || fail "$(basename "$1"): the window did not open"
  xdotool windowfocus --sync "$win"
  xdotool type --delay 40 "$2"
  xdotool key --clearmodifiers Return
}

# 1. Compute a number.
start_and_calculate "$program" 123456789012
result=$(copy_next_field)
[[ "$result" == "7123456789012" ]] || fail "result field shows '$result', expected 7123456789012"
xdotool key --clearmodifiers Escape
wait_exit "$pid"
wait_window_gone "$win" || fail "a window was left behind"
echo "ok: 123456789012 -> $result, Esc ended the program"

# 2. A renamed executable names its message box after itself.
ext=""
[[ "$program" == *.exe ]] && ext=.exe
cp "$program" "$work/Renamed$ext"
start_and_calculate "$work/Renamed$ext" 123
box=$(wait_window Renamed "$pid") || fail "no message box titled 'Renamed'"
xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Return
wait_window_gone "$box" || fail "the message box did not close on Enter"
xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers Escape
wait_exit "$pid"
echo "ok: the renamed program's message box is titled 'Renamed'"
