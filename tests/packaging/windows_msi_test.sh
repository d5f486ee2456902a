#!/usr/bin/env bash
# The Windows installer as an administrator deploys it, in the build's own
# Wine prefix: a silent install puts the programs, the licence and a
# Start-menu shortcut in place and one entry under Apps & features; the
# installed program runs; the same version again, and a higher one over it,
# leave one copy; a silent removal leaves nothing of it.
# Usage: windows_msi_test.sh <build dir> <source dir>
set -uo pipefail
build=$1 source=$2
source "$(dirname "$0")/common.sh"
work=$(mktemp -d "$build/msi-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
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
shortcuts=("$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pelinor.lnk"
  "$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Pelinor.lnk")
shortcut_count() { local n=0 s; for s in "${shortcuts[@]}"; do [[ -f "$s" ]] && n=$((n + 1)); done; echo "$n"; }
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
msiinfo export "$work/Pelinor-$version.msi" Property | grep -q $'^ARPPRODUCTICON\tPelinor.ico' || fail "no ARPPRODUCTICON"

msiexec /i "$work/Pelinor-$version.msi" || fail "silent install"
for file in Pelinor.exe pelinor-cli.exe LICENSE.txt; do
  [[ -f "$installed/$file" ]] || fail "not installed: $file"
done
[[ $(ls "$installed" | wc -l) == 3 ]] || fail "unexpected files: $(ls "$installed")"
[[ $(shortcut_count) == 1 ]] || fail "no Start-menu shortcut named Pelinor"
[[ $(entries) == "$version The Pelinor developers" ]] || fail "Apps & features shows: $(entries)"
ls "$prefix"/drive_c/windows/Installer/*/Pelinor.ico >/dev/null 2>&1 || fail "the product icon is not in the installer's cache"
echo "ok: installed $version silently: programs, licence, shortcut, one entry with icon, version and publisher"

bash "$source/tests/e2e/program_test.sh" "$installed/Pelinor.exe" "$source/scripts/wine-run" || fail "the installed program"

msiexec /i "$work/Pelinor-$version.msi" || fail "installing the same version again"
[[ $(entries | wc -l) == 1 ]] || fail "two copies after installing $version again: $(entries)"
msiexec /i "$work/Pelinor-$higher.msi" || fail "installing $higher over $version"
[[ $(entries) == "$higher The Pelinor developers" ]] || fail "after $higher, Apps & features shows: $(entries)"
echo "ok: the same version again and $higher over it leave one copy"

msiexec /x "$work/Pelinor-$higher.msi" || fail "silent removal"
[[ ! -e "$installed" ]] || fail "left behind: $(ls "$installed")"
[[ $(shortcut_count) == 0 ]] || fail "the shortcut was left behind"
[[ -z $(entries) ]] || fail "the Apps & features entry was left behind"
echo "ok: removed silently, nothing left"
