#!/usr/bin/env bash
# `pelinor-cli register sync` as a user runs it, against the local imitation
# of both sites (started by with_nta_sites.py): into an empty folder, again
# the same day, a week and two months later, a dry run; the site refusing
# the token, a file cut short, a stalled server (a minute, the program's
# low-speed limit), a server that is down, a page of another shape, plain
# http elsewhere than this machine, and natively a proxy and the program
# killed while it downloads and while its import waits for the registers'
# lock. The library's own tests (sync_run_test.cpp)
# cover each misbehaviour in depth; these judge the command's words, its
# exit status and the registers it leaves.
# Usage: cli_sync_test.sh <pelinor-cli> [wine-run]
set -uo pipefail
program=$(realpath "$1")
runner=${2:+$(realpath "$2")}
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cli() { ${runner:+"$runner"} "$program" "$@"; }
[[ -n ${PELINOR_TEST_CORPORATE_SITE:-} ]] || fail "run through tests/sync/with_nta_sites.py"
corporate=$PELINOR_TEST_CORPORATE_SITE
invoice=$PELINOR_TEST_INVOICE_SITE
control() { curl -sf --noproxy '*' "$corporate/__control/$1" || fail "the sites' control: $1"; }
sites=(--corporate-site "$corporate" --invoice-site "$invoice")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# The registers' index files are byte for byte those of `before` (the
# downloads folder keeps only what a later run may still need).
same_registers() { diff <(cd "$1" && md5sum -- *.idx) <(cd before && md5sum -- *.idx) >/dev/null; }
# The files the sites sent: requests for a file, not for a listing page.
files_served() { control log | awk -F'\t' '$4 == "POST" || $5 ~ /dlfile$/' | wc -l; }
# The newest date `register info` lists for a register (info's lines "KIND DATE NAME: ...").
newest() { cli register info --register-dir "$1" | awk -v which="$2" '
  /^register:/ { r = "corporate" } /^invoice register:/ { r = "invoice" }
  r == which && ($1 == "import" || $1 == "update") && $2 > d { d = $2 } END { print d }'; }
# The newest day's file each site lists today, as the server says.
listed_newest() { control listing | awk -F'\t' -v site="$1" '$1 == site && $2 == "diff" && $3 > d { d = $3 } END {
  print substr(d, 1, 4) "-" substr(d, 5, 2) "-" substr(d, 7, 2) }'; }

# Into an empty folder: both registers, a full edition and the days after it.
control reset >/dev/null
cli register sync --register-dir reg "${sites[@]}" >out.txt 2>err.txt; status=$?
[[ $status == 0 ]] || fail "first sync: status $status: $(cat err.txt)"
[[ ! -s err.txt ]] || fail "a first sync says more than its lines: $(cat err.txt)"
[[ $(wc -l <out.txt) == 2 ]] || fail "a first sync gives one line per register: $(cat out.txt)"
grep -q '^corporate register: imported the data through 2026-11-11: [0-9]* files downloaded' out.txt ||
  fail "first sync, corporate: $(cat out.txt)"
grep -q '^invoice register: imported the data through 2026-11-11: [0-9]* files downloaded' out.txt ||
  fail "first sync, invoice: $(cat out.txt)"
[[ $(newest reg corporate) == "$(listed_newest corporate)" && $(newest reg invoice) == "$(listed_newest invoice)" ]] ||
  fail "the registers' newest files are not the sites' newest: $(cli register info --register-dir reg)"
cli register info --register-dir reg >info.txt
grep -q '^出典：国税庁法人番号公表サイト（国税庁）$' info.txt || fail "register info credits no source"
[[ -n $(control log | awk -F'\t' '$7 !~ /^Pelinor\//') ]] && fail "a request without the program's name as User-Agent"
echo "ok: a first sync into an empty folder"

# Again the same day: nothing downloaded, the registers current.
cp -r reg before
control reset >/dev/null
cli register sync --register-dir reg "${sites[@]}" >out.txt 2>err.txt; status=$?
[[ $status == 0 && $(cat out.txt) == $'corporate register: current, data through 2026-11-11\ninvoice register: current, data through 2026-11-11' ]] ||
  fail "the same day: status $status: $(cat out.txt) $(cat err.txt)"
[[ $(files_served) == 0 ]] || fail "the same day, files were downloaded: $(control log)"
same_registers reg || fail "the same day changed the registers"
echo "ok: a second sync the same day downloads nothing"

# In Japanese (natively: Wine takes its language from elsewhere).
[[ -n $runner ]] || env LC_ALL=ja_JP.UTF-8 "$program" register sync --register-dir reg "${sites[@]}" >out.txt 2>err.txt; status=$?
[[ -n $runner ]] || { [[ $status == 0 ]] && grep -q '^法人番号の登録簿: 最新です（2026-11-11 までのデータ）$' out.txt; } ||
  fail "the same day in Japanese: $(cat out.txt) $(cat err.txt)"
echo "ok: in Japanese"

# A dry run a week later lists the days with their sizes and changes nothing.
control "set?today=20261119" >/dev/null
rm -rf before && cp -r reg before
cli register sync --dry-run --corporate --register-dir reg "${sites[@]}" >out.txt 2>err.txt; status=$?
[[ $status == 0 ]] || fail "dry run: status $status: $(cat err.txt)"
grep -q '^corporate register: would download 5 files, about [0-9.]* [KM]B (the register is complete through 2026-11-11)$' out.txt ||
  fail "dry run's first line: $(cat out.txt)"
grep -q '^  the differences of 2026-11-12: file [0-9]* ([0-9.]*[KM]B)$' out.txt || fail "dry run's days: $(cat out.txt)"
grep -q 'invoice' out.txt && fail "--corporate synced the invoice register too: $(cat out.txt)"
[[ $(files_served) == 0 ]] && same_registers reg || fail "the dry run downloaded or changed something"
echo "ok: a dry run lists what it would download"

# The week later: the days after the register, applied once.
control reset >/dev/null && control "set?today=20261119" >/dev/null
cli register sync --register-dir reg "${sites[@]}" >out.txt 2>err.txt; status=$?
[[ $status == 0 && ! -s err.txt ]] || fail "a week later: status $status: $(cat err.txt)"
grep -q '^corporate register: updated from 2026-11-11 to 2026-11-18: 5 files downloaded' out.txt ||
  fail "a week later: $(cat out.txt)"
[[ $(newest reg corporate) == 2026-11-18 ]] || fail "a week later, the register's newest file: $(newest reg corporate)"
updates=$(cli register info --register-dir reg | grep -c '^update .*:diff_20261112\.csv:')
[[ $updates == 2 ]] || fail "diff_20261112 applied $updates times across both registers, not once each"
echo "ok: a week later"

# Refusals leave the registers as they were, each said in one line.
refused() {  # MODES EXPECTED-TEXT [OPTIONS...]
  local modes=$1 expected=$2; shift 2
  rm -rf before && cp -r reg before
  control reset >/dev/null && control "set?today=20261126&$modes" >/dev/null
  cli register sync --register-dir reg "$@" >out.txt 2>err.txt; status=$?
  [[ $status == 2 ]] || fail "$modes: status $status: $(cat out.txt)"
  grep -qF -- "$expected" err.txt || fail "$modes: not said: $expected: $(cat err.txt)"
  [[ $(grep -c '^pelinor-cli: corporate register: not brought up to date: .*; the register is as it was (data through 2026-11-18)$' err.txt) == 1 ]] ||
    fail "$modes: the register's standing not said: $(cat err.txt)"
  same_registers reg || fail "$modes changed the registers"
}
refused "reject_token=1" "a web page came instead (the site refused the request)" --corporate "${sites[@]}"
refused "shape=other" "pelinor-cli: corporate register: not brought up to date: the NTA's page could not be read: $corporate/download/sabun/ (" --corporate "${sites[@]}"
refused "cut=1" "the connection ended before the file was complete" --corporate "${sites[@]}"
refused "" "http://127.0.0.1:1/download/sabun/: cannot connect" --corporate --corporate-site http://127.0.0.1:1
refused "stall=1" "the transfer stalled" --corporate "${sites[@]}"
echo "ok: the token rejected, a page of another shape, a file cut short, a server down, a stalled server"

# Through the proxy HTTPS_PROXY names (natively: Windows takes the system's
# settings): the program asks it for the site, and still trusts no
# certificate the system does not (the test CA's, here), unless NO_PROXY
# names the host.
if [[ -z $runner ]]; then
  control reset >/dev/null
  HTTPS_PROXY=$PELINOR_TEST_PROXY "$program" register sync --corporate --register-dir reg \
    --corporate-site "$PELINOR_TEST_TRUSTED_SITE" >out.txt 2>err.txt; status=$?
  [[ $status == 2 ]] && grep -q 'the secure connection failed' err.txt || fail "through the proxy: $status $(cat err.txt)"
  [[ -n $(control log | awk -F'\t' -v target="${PELINOR_TEST_TRUSTED_SITE#https://}" '$1 == "proxy" && $4 == target') ]] ||
    fail "the proxy was not asked for $PELINOR_TEST_TRUSTED_SITE: $(control log)"
  control reset >/dev/null
  HTTPS_PROXY=$PELINOR_TEST_PROXY NO_PROXY=localhost "$program" register sync --corporate --register-dir reg \
    --corporate-site "$PELINOR_TEST_TRUSTED_SITE" >out.txt 2>err.txt
  [[ -n $(control log | awk -F'\t' '$1 == "proxy"') ]] && fail "NO_PROXY=localhost still went through the proxy"
  echo "ok: through a proxy, NO_PROXY"
fi

# After those, the sync of the same week goes through, each day once.
control reset >/dev/null && control "set?today=20261126" >/dev/null
cli register sync --register-dir reg "${sites[@]}" >out.txt 2>err.txt; status=$?
[[ $status == 0 ]] && grep -q '^corporate register: updated from 2026-11-18 to 2026-11-25' out.txt ||
  fail "the sync after the refusals: status $status: $(cat out.txt) $(cat err.txt)"
[[ $(cli register info --register-dir reg | grep -c '^update .*:diff_20261119\.csv:') == 2 ]] || fail "a day applied twice"
echo "ok: the next sync after refusals"

# Plain http elsewhere than this machine is refused before anything is asked.
cli register sync --register-dir reg --corporate-site http://www.houjin-bangou.nta.go.jp >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] && grep -q "^pelinor-cli: --corporate-site http://www.houjin-bangou.nta.go.jp: plain http is accepted for this machine's own address only" err.txt ||
  fail "plain http elsewhere: status $status: $(cat err.txt)"
echo "ok: plain http only to this machine"

# Two months later the days no longer reach back: the full edition again.
control reset >/dev/null && control "set?today=20270129" >/dev/null
cli register sync --dry-run --register-dir reg "${sites[@]}" >out.txt 2>err.txt
grep -q '^corporate register: the difference files listed no longer reach back to 2026-11-25: the full edition is downloaded again$' out.txt ||
  fail "two months later, the dry run: $(cat out.txt)"
cli register sync --register-dir reg "${sites[@]}" >out.txt 2>err.txt; status=$?
[[ $status == 0 ]] && grep -q '^corporate register: imported the data through 2027-01-28' out.txt ||
  fail "two months later: status $status: $(cat out.txt) $(cat err.txt)"
cli register info --register-dir reg >info.txt
grep -q '^import .*:00_zenkoku_all_202612[0-9][0-9]\.csv:' info.txt || fail "two months later, no full edition"
echo "ok: two months later, a full reload"

# Killed while it downloads (natively: a kill under Wine is Wine's own
# affair): the registers stay, and the next run completes from where it was.
if [[ -z $runner ]]; then
  control reset >/dev/null && control "set?today=20261112&rate=3000" >/dev/null
  "$program" register sync --register-dir killed "${sites[@]}" >out.txt 2>err.txt &
  pid=$!
  for _ in $(seq 600); do
    compgen -G 'killed/downloads/corporate/*.part' >/dev/null && break
    sleep 0.05
  done
  kill -KILL $pid; wait $pid 2>/dev/null
  compgen -G 'killed/register.*.idx' >/dev/null && fail "a register was made by a killed download"
  control "set?rate=0" >/dev/null
  cli register sync --register-dir killed "${sites[@]}" >out.txt 2>err.txt; status=$?
  [[ $status == 0 && $(wc -l <out.txt) == 2 ]] || fail "after a kill: status $status: $(cat out.txt) $(cat err.txt)"
  compgen -G 'killed/downloads/*/*.part' >/dev/null && fail "a part left behind: $(ls killed/downloads/*)"
  echo "ok: killed while downloading"

  # Killed while its import waits for another writer of the registers: the
  # files it had downloaded and checked serve the next sync, which asks the
  # site for none of them again.
  control reset >/dev/null
  mkdir -p waited
  cli register sync --dry-run --corporate --register-dir waited "${sites[@]}" >plan.txt
  planned=$(sed -n 's/^corporate register: would download \([0-9]*\) files.*/\1/p' plan.txt)
  # This shell holds the writers' lock (the program started without it).
  exec 9>waited/register.lock
  flock 9
  "$program" register sync --corporate --register-dir waited "${sites[@]}" >out.txt 2>err.txt 9>&- &
  pid=$!
  for _ in $(seq 600); do
    [[ $(grep -c . waited/downloads/corporate/downloaded.tsv 2>/dev/null) == "$planned" ]] && break
    sleep 0.05
  done
  [[ $(grep -c . waited/downloads/corporate/downloaded.tsv) == "$planned" ]] || fail "the $planned files were not kept"
  for _ in $(seq 600); do grep -q 'waiting for it to finish' err.txt && break; sleep 0.05; done
  grep -q "^pelinor-cli: another import or update is writing the register in waited; waiting for it to finish$" err.txt ||
    fail "the wait for the other writer is not said: $(cat err.txt)"
  kill -KILL $pid; wait $pid 2>/dev/null
  exec 9>&-
  compgen -G 'waited/register.*.idx' >/dev/null && fail "a register was made by a sync killed before its import"
  control reset >/dev/null
  cli register sync --corporate --register-dir waited "${sites[@]}" >out.txt 2>err.txt; status=$?
  [[ $status == 0 ]] && grep -q '^corporate register: imported the data through 2026-11-11: 0 files downloaded' out.txt ||
    fail "after a kill before the import: status $status: $(cat out.txt) $(cat err.txt)"
  [[ $(files_served) == 0 ]] || fail "the kept files were downloaded again: $(control log)"
  echo "ok: killed while its import waited"
fi
echo "ok: register sync"
