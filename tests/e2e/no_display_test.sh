#!/usr/bin/env bash
# Without a display the program stops at once with one clear line.
set -uo pipefail
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$1" 2>&1 >/dev/null)
status=$?
[[ $status -ne 0 && $status -ne 124 ]] || { echo "FAIL: exit status $status"; exit 1; }
[[ $(printf '%s\n' "$err" | wc -l) -eq 1 ]] || { echo "FAIL: expected one line, got:"; echo "$err"; exit 1; }
[[ "$err" == *"no display"* ]] || { echo "FAIL: '$err'"; exit 1; }
echo "ok: $err"
