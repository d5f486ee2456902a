#!/usr/bin/env bash
# The program as a screen reader hears it: started with the accessibility bus
# of a private D-Bus session, read from outside the process over AT-SPI.
# Usage: screen_reader_test.sh <Pelinor>
set -uo pipefail
source "$(dirname "$0")/common.sh"
program=$1
check=$(dirname "$0")/screen_reader_check.py

dbus-run-session -- bash -c '
  source "$(dirname "$1")/common.sh"
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" 2>/dev/null &
  pid=$!
  win=$(wait_window Pelinor "$pid") || fail "the window did not open"
  /usr/bin/python3 "$1" "$win" || { kill "$pid"; exit 1; }
  wait_exit "$pid"
  kill %1 2>/dev/null
' screen-reader "$check" "$program" 2> >(grep -v -e 'fd limit' -e 'Activating service' -e 'Successfully activated' -e 'SpiRegistry' >&2)
