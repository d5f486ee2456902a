#!/usr/bin/env bash
# The list window as a screen reader hears it: started with a file on its
# command line and the accessibility bus of a private D-Bus session, read
# from outside the process over AT-SPI (list_screen_reader_check.py).
# Usage: list_screen_reader_test.sh <pelinor-list>
set -uo pipefail
source "$(dirname "$0")/../e2e/common.sh"
program=$1
check=$(dirname "$0")/list_screen_reader_check.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' 取引先,法人番号,請求日 甲社,9234567890123,2026-04-01 乙社,4456789012345,2026-04-02 丙社,12345,2026-04-03 \
  >"$work/取引先.csv"

dbus-run-session -- bash -c '
  source "$(dirname "$1")/../e2e/common.sh"
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" "$3" 2>/dev/null &
  pid=$!
  win=$(wait_window "Pelinor 一覧チェック" "$pid") || fail "the window did not open"
  /usr/bin/python3 "$1" "$win" || { kill "$pid"; exit 1; }
  wait_exit "$pid"
  kill %1 2>/dev/null
' list-screen-reader "$check" "$program" "$work/取引先.csv" \
  2> >(grep -v -e 'fd limit' -e 'Activating service' -e 'Successfully activated' -e 'SpiRegistry' >&2)
