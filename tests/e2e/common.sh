# Helpers for end-to-end tests that drive a built program through X with real
# keystrokes (xdotool) inside the Xvfb display that the test command starts.

[[ -n "${DISPLAY:-}" ]] || { echo "SKIP: no X display (run through scripts/with-xvfb)"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# Prints process $1 and every process descended from it, comma-separated: a
# launcher (wine-run) starts the program as its child, and Wine's process
# owns the window.
process_tree() {
  local all=$1 level=$1
  while level=$(pgrep -d, -P "$level") && [[ -n "$level" ]]; do all+=,$level; done
  echo "$all"
}

# Prints the visible windows titled exactly $1 that processes of the tree of
# $2 own (_NET_WM_PID), so that a window of the same name that another
# program shows on the display is never taken for ours.
own_windows() {
  local pid
  for pid in $(process_tree "$2" | tr , ' '); do
    xdotool search --all --onlyvisible --pid "$pid" --name "^${1}\$" 2>/dev/null
  done
}

# Waits up to 60 s, a bound only a failure reaches, for a visible window
# titled exactly $1 of process $2 (or its descendants); prints its id.
wait_window() {
  local id
  for _ in $(seq 600); do
    id=$(own_windows "$1" "$2" | tail -n 1)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to 30 s until window $1 (one wait_window found) is shown no more:
# closed or hidden. (By its id: under Wine the process that owns it is no
# longer the launcher's child once the launcher has ended.)
wait_window_gone() {
  for _ in $(seq 300); do
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 30 s for process $1 to end; fails if it does not.
wait_exit() {
  for _ in $(seq 300); do
    kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }
    sleep 0.1
  done
  kill "$1" 2>/dev/null
  fail "process $1 did not end"
}

# The text of the control that Tab moves to: tabbing in selects it all, Ctrl+C
# copies it, and X's clipboard shows it. The program takes the keys in the
# order sent; the copy shows once it has handled them (up to 10 s; an empty
# field gives an empty text then).
copy_next_field() {
  xdotool key --clearmodifiers Tab
  copy_selection
}

# The text selected in the focused control, copied with Ctrl+C.
copy_selection() {
  local text=""
  printf '' | xclip -selection clipboard -i
  xdotool key --clearmodifiers ctrl+c
  for _ in $(seq 100); do
    text=$(xclip -o -selection clipboard 2>/dev/null) && [[ -n "$text" ]] && break
    sleep 0.1
  done
  printf '%s' "$text"
}
