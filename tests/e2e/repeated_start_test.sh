#!/usr/bin/env bash
# Starts and closes the program many times in a row; every start must open the
# window and every Esc must end the process, leaving nothing behind.
# Usage: repeated_start_test.sh <times> <program> [launcher...]
set -uo pipefail
source "$(dirname "$0")/common.sh"

times=$1 program=$2
shift 2
launcher=("$@")
name=$(basename "$program")

for ((i = 1; i <= times; i++)); do
  "${launcher[@]}" "$program" >/dev/null 2>&1 &
  pid=$!
  win=$(wait_window Pelinor) || fail "start $i: the window did not open"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers Escape
  wait_exit "$pid"
  wait_window_gone Pelinor || fail "start $i: the window stayed"
done

sleep 0.5
# A process of the program carries its file name as its command name.
left=$(pgrep -x -- "${name:0:15}" || true)
[[ -z "$left" ]] || fail "processes left behind: $(ps -o pid,args -p "${left//$'\n'/,}")"
echo "ok: started and closed $times times, nothing left behind"
