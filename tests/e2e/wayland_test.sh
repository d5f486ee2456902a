#!/usr/bin/env bash
# The program on Wayland: a real compositor (weston, nested in the test's X
# display, since its headless back end takes no input) and Qt's Wayland
# plugin. Started and closed with Esc many times in a row, every process ends
# within a few seconds; and a number typed in is calculated.
# Usage: wayland_test.sh <times> <Pelinor>
set -uo pipefail
source "$(dirname "$0")/common.sh"
# Weston's window carries no process id: the test runs in an X display of
# its own, where the only Weston window is its own.
if [[ -z ${PELINOR_WAYLAND_OWN_DISPLAY:-} ]]; then
  PELINOR_WAYLAND_OWN_DISPLAY=1 exec "$(dirname "$0")/../../scripts/with-xvfb" bash "$0" "$@"
fi
times=$1 program=$2
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$runtime"' EXIT

XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --socket=pelinor-wayland \
  --width=640 --height=480 >"$runtime/weston.log" 2>&1 &
compositor=""
for _ in $(seq 100); do
  # Weston names its window only in _NET_WM_NAME, which xdotool's --name misses.
  compositor=$(xdotool search --classname '^weston' 2>/dev/null | head -n 1) && [[ -n "$compositor" ]] && break
  sleep 0.1
done
[[ -n "$compositor" ]] || fail "weston did not start: $(tail -n 5 "$runtime/weston.log")"

# Starts the program on the compositor; returns once its window is mapped
# (the compositor configured it and the program acknowledged); sets pid.
start_on_wayland() {
  env -u DISPLAY WAYLAND_DISPLAY=pelinor-wayland XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=client "$program" 2>"$runtime/client.log" &
  pid=$!
  for _ in $(seq 100); do
    grep -q 'ack_configure' "$runtime/client.log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended at start: $(grep -v '^\[' "$runtime/client.log" | tail -n 3)"
    sleep 0.1
  done
  fail "the window was not mapped"
}

# Keys go to the compositor's X window, which hands them to the focused client.
keys() {
  xdotool windowfocus --sync "$compositor"
  xdotool "$@"
}

# Waits up to 5 s, a bound only a hang exceeds, for the process to end.
ended_in_time() {
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    sleep 0.1
  done
  return 1
}

# Typed into and read back as a screen reader reads it: Wayland offers no
# way to read another program's field from outside but the accessibility bus.
export -f start_on_wayland fail
export runtime program
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_on_wayland
  /usr/bin/python3 "$1" "$2" --calculate-only || exit 1
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.1; done
  fail "the process did not end after Esc"
' wayland "$(dirname "$0")/screen_reader_check.py" "$compositor" 2> >(grep -v -e 'fd limit' -e 'Activating service' \
  -e 'Successfully activated' -e 'SpiRegistry' >&2) || fail "the program did not calculate on Wayland"
echo "ok: opened, calculated and closed on Wayland"

# Without protocol tracing here: it slows the teardown, and the hang hides.
# Esc is sent once the compositor shows something it did not show before the
# start (the program's window drawn); an Esc that came too early (the panel's
# clock turned, say) is sent again, and only a process that ignores both (its
# window gone, its teardown stuck) counts as hung.
shown() { import -window "$compositor" rgb:- 2>/dev/null | md5sum; }
# Waits up to 30 s for the compositor to show other than $1.
window_drawn() {
  for _ in $(seq 300); do
    [[ "$(shown)" != "$1" ]] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Each start in a session of its own, so that a process left behind is told
# apart from a copy of the program running elsewhere on the machine.
hung=0
sessions=()
for ((i = 1; i <= times; i++)); do
  before=$(shown)
  setsid env -u DISPLAY WAYLAND_DISPLAY=pelinor-wayland XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=wayland \
    "$program" 2>/dev/null &
  pid=$!
  sessions+=("$pid")
  window_drawn "$before"
  keys key --clearmodifiers Escape
  ended_in_time && continue
  keys key --clearmodifiers Escape
  ended_in_time && continue
  hung=$((hung + 1))
  kill -9 "$pid" 2>/dev/null
done
((hung == 0)) || fail "$hung of $times starts never ended after Esc"
for session in "${sessions[@]}"; do
  [[ -z "$(pgrep -s "$session" -x "$(basename "$program")")" ]] || fail "a process was left behind"
done
echo "ok: $times starts on Wayland, each ended within 5 s of Esc"
