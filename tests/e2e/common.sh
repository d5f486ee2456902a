# Helpers for end-to-end tests that drive a built program through X with real
# keystrokes (xdotool) inside the Xvfb display that the test command starts.

[[ -n "${DISPLAY:-}" ]] || { echo "SKIP: no X display (run through scripts/with-xvfb)"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# Waits for a visible window whose title is exactly $1; prints its id.
wait_window() {
  local title=$1 id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | tail -n 1)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until no visible window has the title $1.
wait_window_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 10 s for process $1 to end; fails if it does not.
wait_exit() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }
    sleep 0.1
  done
  kill "$1" 2>/dev/null
  fail "process $1 did not end"
}

# The text of the control that Tab moves to: tabbing in selects it all, Ctrl+C
# copies it, and X's clipboard shows it.
copy_next_field() {
  printf '' | xclip -selection clipboard -i
  xdotool key --clearmodifiers Tab
  sleep 0.2
  xdotool key --clearmodifiers ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null
}
