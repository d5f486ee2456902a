#!/usr/bin/env bash
# Without a display the program stops at once with one clear line.
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$1" 2>&1 >/dev/null)
status=$?
[[ $status -ne 0 && $status -ne 124 ]] || fail "exit status $status"
[[ $(printf "%s\n" "$err" | wc -l) -eq 1 ]] || fail "expected one line, got: $err"
[[ "$err" == *"no display"* ]] || fail "$err"
echo "ok: $err"
