#!/usr/bin/env bash
# The Windows list window as a Windows screen reader hears it: its controls'
# names read through Active Accessibility (oleacc) from another process,
# under Wine, against list_control_names.tsv. Wine's oleacc names an edit by
# the label before it and a button by its caption, as Windows does, but a
# combo box by its selection and a list view not at all: for those two the
# check reads the label before them, the text Windows names them by.
# Usage: list_accessible_names_test.sh <PelinorList.exe> <accessible_names.exe> <wine-run>
set -uo pipefail
source "$(dirname "$0")/../e2e/common.sh"
program=$1
reader=$2
launcher=$3
title="Pelinor 一覧チェック"
# A Japanese session, as the names are read in Japanese: Wine takes the
# display language from the locale (scripts/install-deps generates it).
export LC_ALL=ja_JP.UTF-8
# Ends the prefix's Wine server, and so a window left open by a failure.
# In a process group of its own (setsid execs in place), which holds the Wine
# process too: ending the group closes a window a failure left, and nothing
# else of the machine's.
trap '[[ -n ${pid:-} ]] && kill -- -"$pid" 2>/dev/null' EXIT

setsid "$launcher" "$program" >/dev/null 2>&1 &
pid=$!
win=$(wait_window "$title" "$pid") || fail "the window did not open"
read_names=$("$launcher" "$reader" "$title" "$win" | tr -d '\r') || fail "accessible_names could not read the window"

heard=()
while IFS= read -r line; do  # (not read's own split: it would merge the empty field's two tabs)
  class=${line%%$'\t'*} rest=${line#*$'\t'}
  name=${rest%%$'\t'*} label=${rest#*$'\t'}
  case $class in
    ComboBox | SysListView32) heard+=("$label") ;;
    *) heard+=("$name") ;;
  esac
  [[ -n "${heard[-1]}" ]] || fail "control $((${#heard[@]})), a $class, has no name"
done <<<"$read_names"

expected=()
while IFS=$'\t' read -r _ name; do expected+=("$name"); done < <(grep -v '^#' "$(dirname "$0")/list_control_names.tsv")
# Controls the table does not know are held only to having a name (above).
known=()
for name in "${heard[@]}"; do
  for want in "${expected[@]}"; do [[ "$name" == "$want" ]] && { known+=("$name"); break; }; done
done
[[ "$(printf '%s|' "${known[@]}")" == "$(printf '%s|' "${expected[@]}")" ]] || fail "the controls are named: ${heard[*]}; expected: ${expected[*]}"
echo "ok: ${#heard[@]} controls named: ${heard[*]}"

xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers Escape
wait_exit "$pid"
