#!/usr/bin/env bash
# The resource compiler as the build runs it: the real script compiles; a
# broken one stops with "file:line: error: ..." and no output written.
# Usage: resource_compiler_test.sh <pelinor-rc> <res dir>
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
compiler=$1 res=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$compiler" "$res/Pelinor.rc" "$res/resource.h" "$work/good.cpp" || fail "the real script does not compile"
grep -q "std::span<const DialogTemplate> ProgramDialogTemplates()" "$work/good.cpp" || fail "no table in the output"

cp "$res"/* "$work/"
sed -i 's/ES_AUTOHSCROLL/ES_WHATEVER/' "$work/Pelinor.rc"
"$compiler" "$work/Pelinor.rc" "$work/resource.h" "$work/broken.cpp" 2>"$work/err"; status=$?
((status == 1)) || fail "a broken script gave status $status"
[[ $(cat "$work/err") == "$work/Pelinor.rc:18: error: unknown symbol 'ES_WHATEVER'" ]] || fail "message: $(cat "$work/err")"
[[ ! -e "$work/broken.cpp" ]] || fail "output written for a broken script"

cp "$res/Pelinor.rc" "$work/Pelinor.rc"
sed -i 's/#define IDC_RESULT 1002/#define IDC_RESULT (1002/' "$work/resource.h"
"$compiler" "$work/Pelinor.rc" "$work/resource.h" "$work/broken.cpp" 2>"$work/err"; status=$?
((status == 1)) || fail "a broken header gave status $status"
[[ $(cat "$work/err") == "$work/resource.h:13: error: #define IDC_RESULT: expected ')', found 'end of script'" ]] || fail "message: $(cat "$work/err")"
echo "ok: the real script compiles; a broken script or header names its file and line"
