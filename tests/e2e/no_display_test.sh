#!/usr/bin/env bash
# Without a display, or with one that cannot be reached, the program stops at
# once with one clear line naming what it tried, and status 1: no abort, no
# core file.
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
program=$1
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"

cases=(
  "|DISPLAY is not set"
  "DISPLAY=:99|DISPLAY=:99"
  "WAYLAND_DISPLAY=nowhere|WAYLAND_DISPLAY=nowhere"
  "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nowhere|QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY=nowhere"
  "QT_QPA_PLATFORM=no-such-platform|QT_QPA_PLATFORM=no-such-platform"
)
for case in "${cases[@]}"; do
  settings=${case%%|*} named=${case#*|}
  # shellcheck disable=SC2086  # the settings are words on purpose
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" $settings \
    timeout 60 "$program" 2>&1 >/dev/null)
  status=$?
  [[ $status -eq 1 ]] || fail "[$settings] exit status $status: $err"
  [[ $(printf "%s\n" "$err" | wc -l) -eq 1 ]] || fail "[$settings] expected one line, got: $err"
  [[ "$err" == *"no display"*"$named"* ]] || fail "[$settings] the line does not name $named: $err"
  echo "ok: [$settings] $err"
done
