#!/usr/bin/env bash
# Builds the Windows ZIP, checks that it holds exactly Pelinor.exe,
# pelinor-cli.exe, the read-me and the licence, and runs both unpacked under
# Wine.
# Usage: windows_zip_test.sh <build dir> <source dir>
set -uo pipefail
build=$1 source=$2
source "$(dirname "$0")/common.sh"

make_package "$build"
zip=$(ls "$work"/out/*.zip) || fail "no .zip made"
contents=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[[ "$contents" == "LICENSE.txt Pelinor.exe README.txt pelinor-cli.exe " ]] || fail "ZIP holds: $contents"
unzip -q "$zip" -d "$work/unpacked"
echo "ok: $(basename "$zip") holds $contents"
bash "$source/tests/e2e/program_test.sh" "$work/unpacked/Pelinor.exe" "$source/scripts/wine-run" || exit 1
bash "$source/tests/cli/cli_program_test.sh" "$work/unpacked/pelinor-cli.exe" "$source/scripts/wine-run"
