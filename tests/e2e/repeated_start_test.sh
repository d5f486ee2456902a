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

# Each start gets a session of its own (setsid execs in place here, so the pid
# is the program's), so that what is left behind is told apart from another
# copy of the program a user or another test has running on the machine.
sessions=()
for ((i = 1; i <= times; i++)); do
  setsid "${launcher[@]}" "$program" >/dev/null 2>&1 &
  pid=$!
  sessions+=("$pid")
  win=$(wait_window Pelinor "$pid") || fail "start $i: the window did not open"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers Escape
  wait_exit "$pid"
  wait_window_gone "$win" || fail "start $i: the window stayed"
done

# A process of the program carries its file name as its command name; one of
# ours is in one of the sessions started above.
left=""
for _ in $(seq 50); do
  left=""
  for session in "${sessions[@]}"; do
    left+=$(pgrep -s "$session" -x -- "${name:0:15}" || true)
  done
  [[ -z "$left" ]] && break
  sleep 0.1
done
[[ -z "$left" ]] || fail "processes left behind: $(ps -o pid,args -p "${left//$'\n'/,}")"
echo "ok: started and closed $times times, nothing left behind"
