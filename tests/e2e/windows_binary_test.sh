#!/usr/bin/env bash
# Pelinor.exe is a 64-bit GUI program with a Unicode entry point that needs
# no DLL beyond the system's.
set -uo pipefail
exe=$1
headers=$(x86_64-w64-mingw32-objdump -p "$exe") || { echo "FAIL: cannot read $exe"; exit 1; }
grep -q 'file format pei-x86-64' <<<"$headers" || { echo "FAIL: not x86-64"; exit 1; }
grep -qE 'Subsystem[[:space:]]+00000002' <<<"$headers" || { echo "FAIL: not a GUI program"; exit 1; }
dlls=$(grep 'DLL Name:' <<<"$headers" | awk '{print tolower($3)}' | sort | tr '\n' ' ')
for dll in $dlls; do
  case $dll in
    kernel32.dll | user32.dll | msvcrt.dll) ;;
    *) echo "FAIL: depends on $dll (all: $dlls)"; exit 1 ;;
  esac
done
x86_64-w64-mingw32-nm "$exe" | grep ' T wWinMain$' >/dev/null || { echo "FAIL: no wWinMain entry"; exit 1; }
echo "ok: x86-64 GUI program importing only: $dlls"
