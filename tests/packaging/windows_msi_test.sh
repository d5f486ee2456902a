#!/usr/bin/env bash
# The Windows installer as an administrator deploys it, in the build's own
# Wine prefix: a silent install puts the programs, the zlib DLL, the licence
# and the Start-menu shortcuts (Pelinor, Pelinor 一覧チェック) in place and
# one entry under Apps & features; the installed programs run; the same
# version again, and a higher one over it,
# leave one copy; a silent removal leaves nothing of it.
# Usage: windows_msi_test.sh <build dir> <source dir>
set -uo pipefail
build=$1 source=$2
source "$(dirname "$0")/common.sh"
work=$(mktemp -d "$build/msi-test.XXXXXX")
# One Wine server for the whole script, so that no program starts just as
# an idle one is exiting.
"$source/scripts/wine-run" --keep-server --build-dir "$build"
trap '"$source/scripts/wine-run" --end-server --build-dir "$build"; rm -rf "$work"' EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
IFS=. read -r major minor patch <<<"$version"
higher="$major.$minor.$((patch + 1))"
"$source/scripts/make-msi" "$build" "$version" "$work/Pelinor-$version.msi" || fail "make-msi $version"
"$source/scripts/make-msi" "$build" "$higher" "$work/Pelinor-$higher.msi" || fail "make-msi $higher"

wine_in_build() { "$source/scripts/wine-run" --build-dir "$build" "$@"; }
msiexec() { wine_in_build msiexec "$1" "Z:$(realpath "$2" | tr / '\\')" /qn; }
prefix="$build/wineprefix"
installed="$prefix/drive_c/Program Files/Pelinor"
# The all-users Start menu; Wine's installer puts per-machine shortcuts in
# the installing user's, so either counts.
menus=("$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
  "$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs")
# shortcut_count [NAME]: how many of the two menus hold NAME.lnk (Pelinor.lnk).
shortcut_count() { local n=0 m; for m in "${menus[@]}"; do [[ -f "$m/${1:-Pelinor}.lnk" ]] && n=$((n + 1)); done; echo "$n"; }
list_shortcut="Pelinor 一覧チェック"
# The Apps & features entries named Pelinor: "version publisher" per line.
entries() {
  wine_in_build reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ {name=""; version=""; publisher=""}
         /DisplayName/ {name=$NF} /DisplayVersion/ {version=$NF} /Publisher/ {sub(/.*REG_SZ[ \t]+/, ""); publisher=$0}
         /^$/ && name == "Pelinor" {print version, publisher; name=""}
         END {if (name == "Pelinor") print version, publisher}'
}

# Apps & features shows the product's icon (ARPPRODUCTICON), which the
# installer keeps in its cache.
# (grep reads each table to its end: grep -q would stop early, and msiinfo,
# cut short, would fail the pipeline.)
msiinfo export "$work/Pelinor-$version.msi" Property | grep $'^ARPPRODUCTICON\tPelinor.ico' >/dev/null || fail "no ARPPRODUCTICON"
# The list window's shortcut, named in Japanese, starts PelinorList.exe,
# which installs with the zlib DLL it needs.
msiinfo export "$work/Pelinor-$version.msi" Shortcut | grep >/dev/null $'\tProgramMenuFolder\t'"$list_shortcut"$'\t[^\t]*\t\\[#PelinorListExe\\]\t' ||
  fail "no Start-menu shortcut to PelinorList.exe: $(msiinfo export "$work/Pelinor-$version.msi" Shortcut)"
for file in PelinorList.exe zlib1.dll; do
  msiinfo export "$work/Pelinor-$version.msi" File | cut -f3 | grep -x "$file" >/dev/null || fail "the File table lacks $file"
done

msiexec /i "$work/Pelinor-$version.msi" || fail "silent install"
for file in Pelinor.exe PelinorList.exe pelinor-cli.exe zlib1.dll LICENSE.txt; do
  [[ -f "$installed/$file" ]] || fail "not installed: $file"
done
[[ $(ls "$installed" | wc -l) == 5 ]] || fail "unexpected files: $(ls "$installed")"
[[ $(shortcut_count) == 1 ]] || fail "no Start-menu shortcut named Pelinor"
[[ $(shortcut_count "$list_shortcut") == 1 ]] || fail "no Start-menu shortcut named $list_shortcut: $(ls "${menus[@]}" 2>&1)"
grep -saqF 'Pelinor\PelinorList.exe' "${menus[@]/%//$list_shortcut.lnk}" ||
  fail "the shortcut $list_shortcut does not start PelinorList.exe"
[[ $(entries) == "$version The Pelinor developers" ]] || fail "Apps & features shows: $(entries)"
ls "$prefix"/drive_c/windows/Installer/*/Pelinor.ico >/dev/null 2>&1 || fail "the product icon is not in the installer's cache"
echo "ok: installed $version silently: programs, licence, shortcut, one entry with icon, version and publisher"

bash "$source/tests/e2e/program_test.sh" "$installed/Pelinor.exe" "$source/scripts/wine-run" || fail "the installed program"
# The installed list window opens (the ZIP's test uses the same program on
# a file) and Esc closes it; in a Japanese session, since Wine takes the
# display language from the locale.
(
  source "$source/tests/e2e/common.sh"
  LC_ALL=ja_JP.UTF-8 "$source/scripts/wine-run" "$installed/PelinorList.exe" >/dev/null 2>&1 &
  pid=$!
  win=$(wait_window "$list_shortcut" "$pid") || { kill "$pid"; fail "the installed list window did not open"; }
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers Escape
  wait_exit "$pid"
) || exit 1
echo "ok: the installed list window opens and closes"

msiexec /i "$work/Pelinor-$version.msi" || fail "installing the same version again"
[[ $(entries | wc -l) == 1 ]] || fail "two copies after installing $version again: $(entries)"
msiexec /i "$work/Pelinor-$higher.msi" || fail "installing $higher over $version"
[[ $(entries) == "$higher The Pelinor developers" ]] || fail "after $higher, Apps & features shows: $(entries)"
echo "ok: the same version again and $higher over it leave one copy"

msiexec /x "$work/Pelinor-$higher.msi" || fail "silent removal"
[[ ! -e "$installed" ]] || fail "left behind: $(ls "$installed")"
[[ $(shortcut_count) == 0 && $(shortcut_count "$list_shortcut") == 0 ]] || fail "a shortcut was left behind"
[[ -z $(entries) ]] || fail "the Apps & features entry was left behind"
echo "ok: removed silently, nothing left"
