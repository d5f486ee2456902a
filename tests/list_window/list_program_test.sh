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
# Under Wine, ending the prefix's server also closes a window a failure left.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"; ((${#launcher[@]})) && "${launcher[@]}" --end-server "$program"' EXIT

printf '%s\n' 取引先,法人番号,請求日 甲社,9234567890123,2026-04-01 乙社,4456789012345,2026-04-02 丙社,12345,2026-04-03 \
  >"$work/取引先.csv"
# The file as the program names it: a Windows path under Wine.
arg="$work/取引先.csv"
[[ ${#launcher[@]} -gt 0 ]] && arg="Z:${arg//\//\\}"

if $drop; then
  "${launcher[@]}" "$program" >"$work/out.log" 2>&1 &
else
  "${launcher[@]}" "$program" "$arg" >"$work/out.log" 2>&1 &
fi
pid=$!
win=$(wait_window "$title") || fail "the window did not open"
xdotool windowfocus --sync "$win"
sleep 0.5
if $drop; then
  # On the problem list, three quarters down the window.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  /usr/bin/python3 "$(dirname "$0")/xdnd_drop.py" "$win" $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4)) "$work/取引先.csv" ||
    fail "the window did not take the dropped file"
  sleep 0.5
  # The file's field keeps the focus; tabbing back into it selects its text.
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers shift+Tab
  field=$(copy_next_field)
else
  # The file's field has the focus, its text selected.
  printf '' | xclip -selection clipboard -i
  xdotool key --clearmodifiers ctrl+c
  sleep 0.3
  field=$(xclip -o -selection clipboard 2>/dev/null)
fi
[[ "$field" == "$arg" ]] || fail "the file's field shows '$field', expected '$arg'"

xdotool key --clearmodifiers Return
sleep 1.5
xdotool key --clearmodifiers alt+s
sleep 2
xdotool key --clearmodifiers Return
for _ in $(seq 50); do [[ -s "$work/取引先-checked.csv" ]] && break; sleep 0.2; done
[[ -s "$work/取引先-checked.csv" ]] || fail "nothing saved as 取引先-checked.csv beside the file"
"${launcher[@]}" "$cli" check --csv 2 "$arg" >"$work/expected.csv" 2>/dev/null
cmp "$work/取引先-checked.csv" "$work/expected.csv" || fail "the saved file is not pelinor-cli's"

xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers Escape
wait_exit "$pid"
if $drop; then how="given its file by a drop"; else how="started with its file"; fi
echo "ok: $how, checked, saved as pelinor-cli writes it"
