#!/usr/bin/env bash
# The built list program as a person starts it: with a file on its command
# line, Enter checks it, 「保存(&S)」 and Enter save the checked file under the
# offered name beside it, and that file is what pelinor-cli writes for it.
# With --drop it starts with no file and the file is dropped on its window
# as a file manager drops it, through XDND (under Wine, the X11 driver hands
# the drop to the program as WM_DROPFILES, as Windows does).
# Usage: list_program_test.sh [--drop] <program> <pelinor-cli> [launcher...]   (launcher: e.g. wine-run)
set -uo pipefail
source "$(dirname "$0")/../e2e/common.sh"

drop=false
[[ "$1" == --drop ]] && { drop=true; shift; }
program=$1
cli=$2
shift 2
launcher=("$@")
title="Pelinor 一覧チェック"
# A Japanese session: Wine takes the display language from the locale
# (scripts/install-deps generates it); Linux reads the same variable.
export LC_ALL=ja_JP.UTF-8
# Beside the program, so that a launcher finds the build tree.
work=$(mktemp -d "$(dirname "$program")/list-e2e.XXXXXX")
# The program starts in a process group of its own (setsid execs in place),
# which under Wine holds the Wine process too: ending the group closes a
# window a failure left, and nothing else of the machine's.
trap '[[ -n ${pid:-} ]] && kill -- -"$pid" 2>/dev/null; rm -rf "$work"' EXIT

printf '%s\n' 取引先,法人番号,請求日 甲社,9234567890123,2026-04-01 乙社,4456789012345,2026-04-02 丙社,12345,2026-04-03 \
  >"$work/取引先.csv"
# The file as the program names it: a Windows path under Wine.
arg="$work/取引先.csv"
[[ ${#launcher[@]} -gt 0 ]] && arg="Z:${arg//\//\\}"

if $drop; then
  setsid "${launcher[@]}" "$program" >"$work/out.log" 2>&1 &
else
  setsid "${launcher[@]}" "$program" "$arg" >"$work/out.log" 2>&1 &
fi
pid=$!
win=$(wait_window "$title" "$pid") || fail "the window did not open"
xdotool windowfocus --sync "$win"
if $drop; then
  # On the problem list, three quarters down the window.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  /usr/bin/python3 "$(dirname "$0")/xdnd_drop.py" "$win" $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4)) "$work/取引先.csv" ||
    fail "the window did not take the dropped file"
  # The file's field keeps the focus; tabbing back into it selects its text.
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers shift+Tab
  field=$(copy_next_field)
else
  # The file's field has the focus, its text selected.
  field=$(copy_selection)
fi
[[ "$field" == "$arg" ]] || fail "the file's field shows '$field', expected '$arg'"

# Enter checks the file; 「保存」 is disabled until the check ends, when the
# problem list (the band from 60 % to 88 % down the window) shows its rows.
# Alt+S is pressed once that band has changed and settled; were the check
# still running, it is pressed again when no file dialog has opened within
# 10 s. Every wait ends on what it waits for, its bound only on a failure.
eval "$(xdotool getwindowgeometry --shell "$win")"
picture() {
  import -window "$win" png:- 2>/dev/null |
    convert - -crop "${WIDTH}x$((HEIGHT * 28 / 100))+0+$((HEIGHT * 60 / 100))" rgb:- | md5sum
}
before=$(picture)
xdotool key --clearmodifiers Return
settled() {
  local last now
  for _ in $(seq 300); do
    now=$(picture)
    [[ "$now" != "$before" && "$now" == "${last:-}" ]] && return 0
    last=$now
    sleep 0.2
  done
  return 1
}
settled || fail "the window did not show the check's result"
dialog=""
for _ in $(seq 6); do
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers alt+s
  for _ in $(seq 100); do
    dialog=$(own_windows '.*' "$pid" | grep -vx "$win" | tail -n 1) && [[ -n "$dialog" ]] && break 2
    sleep 0.1
  done
done
[[ -n "$dialog" ]] || fail "「保存」 opened no file dialog"
# The dialog offers the name beside the file; Enter takes it.
xdotool windowfocus --sync "$dialog"
xdotool key --clearmodifiers Return
for _ in $(seq 300); do [[ -s "$work/取引先-checked.csv" ]] && break; sleep 0.1; done
[[ -s "$work/取引先-checked.csv" ]] || fail "nothing saved as 取引先-checked.csv beside the file"
"${launcher[@]}" "$cli" check --csv 2 "$arg" >"$work/expected.csv" 2>/dev/null
cmp "$work/取引先-checked.csv" "$work/expected.csv" || fail "the saved file is not pelinor-cli's"

xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers Escape
wait_exit "$pid"
if $drop; then how="given its file by a drop"; else how="started with its file"; fi
echo "ok: $how, checked, saved as pelinor-cli writes it"
