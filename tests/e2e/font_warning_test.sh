#!/usr/bin/env bash
# With no font that has Japanese, the program says so once on stderr, naming
# the package to install, and still opens; with one, it says nothing.
# Usage: font_warning_test.sh <Pelinor>
set -uo pipefail
source "$(dirname "$0")/common.sh"
program=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF

# Runs the program with the given environment settings until its window
# shows, closes it, and leaves what it said in $work/err.
open_and_close() {
  env "$@" "$program" 2>"$work/err" &
  local pid=$!
  local win
  win=$(wait_window Pelinor "$pid") || fail "the window did not open ($(cat "$work/err"))"
  xdotool windowfocus --sync "$win" key --clearmodifiers Escape
  wait_exit "$pid"
}

open_and_close FONTCONFIG_FILE="$work/fonts.conf"
warnings=$(grep -c 'no installed font shows Japanese text.*fonts-ipafont-gothic' "$work/err")
[[ $warnings == 1 ]] || fail "expected one warning, got: $(cat "$work/err")"
open_and_close
grep -q 'font' "$work/err" && fail "a warning with Japanese fonts installed: $(cat "$work/err")"
echo "ok: one warning naming fonts-ipafont-gothic without a Japanese font, none with one"
