#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root (nothing is
# installed on this machine), checks its files and metadata, and uses the
# program from there.
# Usage: debian_package_test.sh <build dir> <source dir>
set -uo pipefail
build=$1 source=$2
source "$(dirname "$0")/common.sh"

make_package "$build"
deb=$(ls "$work"/out/*.deb) || fail "no .deb made"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libcurl4 libqt6widgets6 qt6-qpa-plugins qt6-wayland fonts-ipafont-gothic; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Package) == pelinor ]] || fail "package name"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/Pelinor usr/bin/pelinor-cli usr/bin/pelinor-list usr/share/man/man1/Pelinor.1.gz \
  usr/share/man/man1/pelinor-cli.1.gz usr/share/man/man1/pelinor-list.1.gz \
  usr/share/doc/pelinor/copyright usr/share/doc/pelinor/changelog.gz \
  usr/share/bash-completion/completions/pelinor-cli usr/share/applications/org.pelinor.Pelinor.desktop \
  usr/share/applications/org.pelinor.PelinorList.desktop \
  usr/share/metainfo/org.pelinor.Pelinor.metainfo.xml usr/share/icons/hicolor/scalable/apps/org.pelinor.Pelinor.svg \
  usr/lib/systemd/user/pelinor-sync.service usr/lib/systemd/user/pelinor-sync.timer; do
  [[ -e "$root/$file" ]] || fail "missing /$file"
done
[[ -x "$root/usr/bin/Pelinor" && -x "$root/usr/bin/pelinor-list" ]] || fail "a program is not executable"
unexpected=$(cd "$root" && find . -type f |
  grep -vE '^\./usr/(bin/(Pelinor|pelinor-cli|pelinor-list)|lib/systemd/user/pelinor-sync\.(service|timer)|share/(applications|metainfo|icons|man/man1|bash-completion/completions|doc/pelinor)/)')
[[ -z "$unexpected" ]] || fail "unexpected files: $unexpected"

# The daily sync: a user timer, read as systemd reads it, that the package
# leaves off (nothing enables it, no maintainer script turns it on).
units="$root/usr/lib/systemd/user"
grep -qx 'ExecStart=/usr/bin/pelinor-cli register sync' "$units/pelinor-sync.service" || fail "the sync service's command"
grep -qx 'WantedBy=timers.target' "$units/pelinor-sync.timer" || fail "the sync timer's target"
if command -v systemd-analyze >/dev/null; then
  # As systemd reads them; the program is looked for where it will be installed.
  systemd-analyze verify --man=no "$units/pelinor-sync.service" "$units/pelinor-sync.timer" 2>&1 |
    grep -v '/usr/bin/pelinor-cli is not executable' | grep . && fail "the sync units"
fi
[[ -z $(find "$root" -path '*/etc/*') && -z $(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|prerm') ]] ||
  fail "the package turns something on"

desktop="$root/usr/share/applications/org.pelinor.Pelinor.desktop"
desktop-file-validate "$desktop" | grep -v 'hint:' | grep . && fail "desktop entry"
grep -qx 'Name=Pelinor' "$desktop" || fail "desktop entry name"
grep -q '^Comment\[ja\]=' "$desktop" && grep -q '^Comment=' "$desktop" || fail "desktop entry comments"
grep -qx 'Categories=Utility;Office;' "$desktop" || fail "desktop entry categories"
grep -qx 'Exec=Pelinor' "$desktop" || fail "desktop entry command"
# The list window's entry: its Japanese name, and "Open with" for CSV files
# hands it the file.
list_desktop="$root/usr/share/applications/org.pelinor.PelinorList.desktop"
desktop-file-validate "$list_desktop" | grep -v 'hint:' | grep . && fail "list window desktop entry"
grep -qx 'Name\[ja\]=Pelinor 一覧チェック' "$list_desktop" && grep -q '^Name=' "$list_desktop" || fail "list window entry names"
grep -qx 'Exec=pelinor-list %f' "$list_desktop" || fail "list window entry command"
grep -qx 'MimeType=text/csv;' "$list_desktop" || fail "list window entry file types"
grep -qx 'Icon=org.pelinor.Pelinor' "$list_desktop" || fail "list window entry icon"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.pelinor.Pelinor.metainfo.xml" >/dev/null || fail "AppStream metadata"
echo "ok: $(basename "$deb"): files, Depends ($depends) and metadata"

# Debian's own checker finds nothing to say, error or warning.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' | grep . && fail "lintian"
grep -q '^License: Expat' "$root/usr/share/doc/pelinor/copyright" || fail "copyright file"
zcat "$root/usr/share/doc/pelinor/changelog.gz" | sed -n 1p | grep "^pelinor ($(dpkg-deb -f "$deb" Version))" >/dev/null ||
  fail "the changelog is not of this version"
echo "ok: lintian accepts $(basename "$deb")"

# The manual pages read, and the completion offers the commands.
for page in Pelinor pelinor-cli pelinor-list; do
  MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | grep . && fail "$page manual page warnings"
done
[[ $(bash -c "source '$root/usr/share/bash-completion/completions/pelinor-cli'; COMP_WORDS=(pelinor-cli c); COMP_CWORD=1; _pelinor_cli; echo \${COMPREPLY[*]}") == "complete check" ]] ||
  fail "bash completion"

# The unpacked programs run.
bash "$source/tests/cli/cli_program_test.sh" "$root/usr/bin/pelinor-cli" || exit 1
bash "$source/tests/e2e/program_test.sh" "$root/usr/bin/Pelinor" || exit 1
bash "$source/tests/list_window/list_program_test.sh" "$root/usr/bin/pelinor-list" "$root/usr/bin/pelinor-cli"
