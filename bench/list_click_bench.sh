#!/usr/bin/env bash
# The list window's answer to a click while a gigabyte file is checked, on
# its real window in a private X display (Xvfb): list_click_bench of the
# Linux build (Qt), or, given scripts/wine-run, of the Windows build under
# Wine. Prints the worst and the median click against 100 ms.
# Usage: list_click_bench.sh <list_click_bench> [launcher...]   (launcher: e.g. scripts/wine-run)
set -uo pipefail
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
bench=$(realpath "$1")
shift
launcher=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The folder as the program names it: a Windows path under Wine.
folder=$work
[[ ${#launcher[@]} -gt 0 ]] && folder="Z:${work//\//\\}"
QT_QPA_PLATFORM=xcb "$here/../scripts/with-xvfb" "${launcher[@]}" "$bench" "$folder" 2>/dev/null | tr -d '\r' |
  grep '^list window'
