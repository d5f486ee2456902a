#!/usr/bin/env bash
# The program carries its dialog as compiled-in data, not the resource
# script reader: no reader symbol and none of the script's keywords in it.
# Usage: no_script_reader_test.sh <Pelinor>
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
program=$1
symbols=$(nm -C "$program") || fail "nm cannot read $program"
[[ "$symbols" == *"resources::FindDialogTemplate"* ]] || fail "no compiled-in dialog templates in $program"
reader=$(grep -E 'resource_script|ParseDialogTemplate|Lexer|ScriptError' <<<"$symbols")
[[ -z "$reader" ]] || fail "the script reader is in the program: $reader"
keywords=$(strings "$program" | grep -E 'DIALOGEX|code_page|PUSHBUTTON|EDITTEXT')
[[ -z "$keywords" ]] || fail "resource script text in the program: $keywords"
echo "ok: $(basename "$program") holds the dialog templates and no script reader"
