# Makes the package of the build tree $1 with CPack into a fresh folder inside
# it; sets work (removed on exit) and prints nothing unless CPack fails.
make_package() {
  work=$(mktemp -d "$1/package-test.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cpack --config "$1/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
}

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
