#!/usr/bin/env bash
# Builds the Windows ZIP, checks that it holds exactly Pelinor.exe,
# PelinorList.exe, pelinor-cli.exe, the zlib DLL these two need, the read-me
# and the licence, and runs the three unpacked under Wine.
# Usage: windows_zip_test.sh <build dir> <source dir>
set -uo pipefail
build=$1 source=$2
source "$(dirname "$0")/common.sh"

make_package "$build"
# One Wine server for the whole script, so that no program starts just as
# an idle one is exiting.
"$source/scripts/wine-run" --keep-server --build-dir "$build"
trap '"$source/scripts/wine-run" --end-server --build-dir "$build"; rm -rf "$work"' EXIT
zip=$(ls "$work"/out/*.zip) || fail "no .zip made"
contents=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[[ "$contents" == "LICENSE.txt Pelinor.exe PelinorList.exe README.txt pelinor-cli.exe zlib1.dll " ]] || fail "ZIP holds: $contents"
unzip -q "$zip" -d "$work/unpacked"
echo "ok: $(basename "$zip") holds $contents"
# Wine has a zlib1.dll of its own, so running them proves nothing of this:
# every DLL a program imports is Windows' own or in the ZIP.
for exe in "$work"/unpacked/*.exe; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case $dll in
      kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | shell32.dll | ole32.dll | advapi32.dll | \
        msvcrt.dll | uxtheme.dll | shlwapi.dll | oleaut32.dll | imm32.dll | winhttp.dll) ;;
      *) [[ -f "$work/unpacked/$dll" ]] || fail "$(basename "$exe") imports $dll, which the ZIP lacks" ;;
    esac
  done
done
bash "$source/tests/e2e/program_test.sh" "$work/unpacked/Pelinor.exe" "$source/scripts/wine-run" || exit 1
bash "$source/tests/cli/cli_program_test.sh" "$work/unpacked/pelinor-cli.exe" "$source/scripts/wine-run" || exit 1
bash "$source/tests/list_window/list_program_test.sh" "$work/unpacked/PelinorList.exe" "$work/unpacked/pelinor-cli.exe" \
  "$source/scripts/wine-run"
