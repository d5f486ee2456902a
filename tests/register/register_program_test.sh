#!/usr/bin/env bash
# The built pelinor-cli with a local register, as a user runs it: files in
# the NTA's shape (a zip with a stored and a deflated entry, UTF-8 and
# Shift_JIS, CR LF and LF, BOM and none), every status and keyword, name
# folding, difference files applied in date order, refused rows, and a
# register that survives a bad input, a killed import and a damaged index.
# Usage: register_program_test.sh <pelinor-cli> <nta_generator> [wine-run]
set -uo pipefail
program=$(realpath "$1")
generator=$(realpath "$2")
runner=${3:+$(realpath "$3")}
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
golden=$(realpath "$(dirname "${BASH_SOURCE[0]}")/golden")
cli() { ${runner:+"$runner"} "$program" "$@"; }
gen() { ${runner:+"$runner"} "$generator" "$@" || fail "the generator failed: $*"; }
python=/usr/bin/python3
# The register's current index file: the highest-numbered one.
index_of() { ls "$1" | grep -E '^register\.[0-9]+\.idx$' | sort -t. -k2,2n | tail -1 | sed "s|^|$1/|"; }

work=$(mktemp -d)
# Under Wine one server serves the whole script.
[[ -n $runner ]] && "$runner" --keep-server "$program"
trap 'kill $(jobs -p) 2>/dev/null; [[ -n $runner ]] && "$runner" --end-server "$program"; rm -rf "$work"' EXIT
cd "$work"

# Valid numbers, completed by the program itself.
read -r -d '' A B C D E F G <<<"$(printf '%012d\n' 100000000001 100000000002 100000000003 100000000004 100000000005 100000000006 100000000007 | cli complete | tr -d '\r')"
[[ ${#G} == 13 ]] || fail "completing the test numbers: $A $G"

# One row in the NTA's shape: row SEQ NUMBER PROCESS LATEST NAME UPDATED [CLOSED CAUSE SUCCESSOR];
# with no fields, one row for each line of them on the input, separated by tabs.
row() { gen row "$@"; }
zip_of() {  # zip_of ARCHIVE ENTRY... : the first entry deflated, the rest stored, a signature beside
  $python - "$@" <<'PY'
import sys, zipfile
archive, entries = sys.argv[1], sys.argv[2:]
with zipfile.ZipFile(archive, "w") as z:
    for i, name in enumerate(entries):
        z.write(name, compress_type=zipfile.ZIP_DEFLATED if i == 0 else zipfile.ZIP_STORED)
    z.writestr(entries[0] + ".asc", "-----BEGIN PGP SIGNATURE-----\n")
PY
}

# A full file in two parts: a zip (deflated UTF-8 with a BOM, and a stored
# Shift_JIS part), as prefecture files come.
{ printf '\xEF\xBB\xBF'; row 1 "$A" 01 1 "株式会社サンプル" 2026-11-30; row 2 "$B" 21 1 "有限会社閉店" 2026-11-30 2024-03-31 01
  row 3 "$C" 71 1 "株式会社合併済" 2026-11-30 2025-03-31 11 "$A"; row 4 7123456789013 01 1 "検査数字違い" 2026-11-30
  row 5 "$D" 01 1 "株式会社Ｔ＆Ｍ，本店" 2026-11-30; printf '6,%s,01\r\n' "$E"; } >13_tokyo_all_20261130.csv
{ row 1 "$E" 01 1 "ｶﾌﾞｼｷｶﾞｲｼｬ" 2026-11-30 | sed 's/ｶﾌﾞｼｷｶﾞｲｼｬ/株式会社大阪商店/'; } | tr -d '\r' | iconv -f UTF-8 -t CP932 >27_osaka_all_20261130.csv
zip_of 00_all_20261130.zip 13_tokyo_all_20261130.csv 27_osaka_all_20261130.csv || fail "making the zip"
cli register import --register reg 00_all_20261130.zip >out.txt 2>err.txt; status=$?
[[ $status == 0 ]] || fail "import: status $status, $(cat err.txt)"
grep -q "13_tokyo_all_20261130.csv:4: row refused: the corporate number '7123456789013' is not valid" err.txt &&
  grep -q "13_tokyo_all_20261130.csv:6: row refused: 3 columns, not 30" err.txt &&
  grep -q "13_tokyo_all_20261130.csv: 6 rows read, 2 refused" err.txt &&
  grep -q "27_osaka_all_20261130.csv: 1 row read, 0 refused" err.txt || fail "import reports: $(cat err.txt)"
cli register info --register reg >out.txt 2>err.txt || fail "info: $(cat err.txt)"
grep -q "^corporations: 5$" out.txt && grep -q "^import 2026-11-30 00_all_20261130.zip:27_osaka_all_20261130.csv: 1 row read, 0 refused$" out.txt ||
  fail "info: $(cat out.txt)"
echo "ok: import of a zip with both encodings, refused rows reported"

# The index's format, pinned: the committed index reads as it did, and the
# rows it was made from give it again byte for byte, on either platform.
mkdir golden-read && cp "$golden/register.1.idx" golden-read/
cli lookup --register golden-read $(cut -f1 "$golden/lookup.tsv") | tr -d '\r' >out.txt
cmp -s out.txt "$golden/lookup.tsv" || fail "the committed index reads otherwise: $(diff out.txt "$golden/lookup.tsv")"
cp "$golden/00_fixture_all_20261130.csv" .
cli register import --register golden-built 00_fixture_all_20261130.csv >out.txt 2>&1 || fail "the golden rows: $(cat out.txt)"
cmp golden-built/register.1.idx "$golden/register.1.idx" || fail "the index made from the golden rows differs from the committed one"
cmp golden-built/names.1.idx "$golden/names.1.idx" || fail "the name index made from the golden rows differs from the committed one"
cp "$golden/names.1.idx" golden-read/
cli find --register golden-read 株式会社サンプル サンプル 'ｻﾝﾌﾟﾙ(株)' サンプル株式会社 しんめい 合併 "Sample Holdings Inc." 2>err.txt |
  tr -d '\r' >out.txt
cmp -s out.txt "$golden/find.tsv" || fail "the committed name index reads otherwise: $(diff out.txt "$golden/find.tsv") $(cat err.txt)"
echo "ok: the committed index and name index read, and made again byte for byte"

# An index of format 2, before each record kept its file's date, reads as it
# did; an update writes the register again in the current format, its
# records' states as they were.
mkdir golden-2 golden-diff && cp "$golden/register-format-2.idx" golden-2/register.1.idx
cli lookup --register golden-2 $(cut -f1 "$golden/lookup.tsv") | tr -d '\r' >out.txt
cmp -s out.txt "$golden/lookup.tsv" || fail "an index of format 2 reads otherwise: $(diff out.txt "$golden/lookup.tsv")"
renamed=$(head -1 "$golden/lookup.tsv" | cut -f1)
row 1 "$renamed" 11 1 "株式会社改名済" 2026-12-01 >golden-diff/diff_20261201.csv
cli register update --register golden-2 golden-diff/diff_20261201.csv >out.txt 2>err.txt || fail "updating format 2: $(cat err.txt)"
[[ $(od -An -tu4 -j8 -N4 "$(index_of golden-2)" | tr -d ' ') == 3 ]] || fail "an update of format 2 wrote format $(od -An -tu4 -j8 -N4 "$(index_of golden-2)")"
cli lookup --register golden-2 $(cut -f1 "$golden/lookup.tsv") | tr -d '\r' >out.txt
diff <(sed 1d out.txt) <(sed 1d "$golden/lookup.tsv") >/dev/null && [[ $(head -1 out.txt | cut -f2,3) == "active	株式会社改名済" ]] ||
  fail "format 2 updated: $(diff out.txt "$golden/lookup.tsv")"
echo "ok: an index of format 2 read, and updated into the current format"

# lookup: every status, TSV and JSON, numbers as arguments and in a file.
cli lookup --register reg "$A" "$B" "$C" "$F" >out.txt 2>err.txt; status=$?
expected="$A	active	株式会社サンプル	サンプル	301	東京都千代田区丸の内１丁目１－１			
$B	closed	有限会社閉店	サンプル	301	東京都千代田区丸の内１丁目１－１	2024-03-31	01	
$C	closed	株式会社合併済	サンプル	301	東京都千代田区丸の内１丁目１－１	2025-03-31	11	$A
$F	not-registered							"
[[ $status == 1 && $(tr -d '\r' <out.txt) == "$expected" ]] || fail "lookup: status $status, $(cat out.txt) $(cat err.txt)"
# A blank line is answered in its place, as empty.
printf '%s\r\n\r\n%s\r\n' "$E" 7123456789013 >numbers.txt
cli lookup --json --register reg numbers.txt >out.txt 2>err.txt; status=$?
[[ $status == 1 && $(tr -d '\r' <out.txt | head -1) == "{\"corporateNumber\":\"$E\",\"status\":\"active\",\"name\":\"株式会社大阪商店\","* &&
   $(tr -d '\r' <out.txt | head -1) == *',"prefectureName":"東京都","cityName":"千代田区","streetNumber":"丸の内１丁目１－１","addressOutside":"",'* &&
   $(tr -d '\r' <out.txt | sed -n 2p) == '{"corporateNumber":"","status":"empty",'* &&
   $(tr -d '\r' <out.txt | sed -n 3p) == '{"corporateNumber":"7123456789013","status":"wrong-check-digit",'* ]] ||
  fail "lookup --json: status $status, $(cat out.txt) $(cat err.txt)"
[[ $(cli lookup --register reg "$A" "$D"; echo "status $?") == *"status 0" ]] || fail "lookup of registered numbers is not status 0"
echo "ok: lookup as TSV and JSON"

# check --register on a supplier list: names folded, every keyword.
{ printf '取引先,法人番号\r\n"㈱ｻﾝﾌﾟﾙ",%s\r\n' "$A"
  printf '"㈱Ｔ&M, 本店",%s\r\n別の会社,%s\r\n閉店,%s\r\n未登録,%s\r\n誤り,%s\r\n' "$D" "$E" "$C" "$F" 7123456789013; } >suppliers.csv
cli check --csv 法人番号 --register=reg --name-column 取引先 suppliers.csv >out.txt 2>err.txt; status=$?
expected="suppliers.csv:4: name-mismatch (registered as 株式会社大阪商店): $E
suppliers.csv:5: closed (closed 2025-03-31, dissolved by merger, successor $A): $C
suppliers.csv:6: not-registered: $F
suppliers.csv:7: wrong-check-digit (expected 6): 7123456789013"
[[ $status == 1 && $(grep '^suppliers' err.txt) == "$expected" ]] || fail "check --register: status $status, $(cat err.txt)"
[[ $(tr -d '\r' <out.txt | awk -F, 'NR > 1 { print $NF }' | tr '\n' ' ') == "ok ok name-mismatch closed not-registered wrong-check-digit " ]] ||
  fail "check --register's added column: $(cat out.txt)"
printf '%s\n' "$C" "$F" "$A" | cli check --register=reg >out.txt 2>err.txt; status=$?
[[ $status == 1 && $(cat out.txt) == "-:1: closed (closed 2025-03-31, dissolved by merger, successor $A): $C
-:2: not-registered: $F" ]] || fail "check --register on a plain list: status $status, $(cat out.txt)"
cli check --register=empty numbers.txt >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] && grep -q "no register in empty: import one with 'pelinor-cli register import --register-dir empty FILE'" err.txt ||
  fail "no register: status $status, $(cat err.txt)"
echo "ok: check --register with name folding"

# --register-dir names the folder on every command; PELINOR_REGISTER_DIR
# where no option does (under Wine too: wine-run passes it on).
cli register import --register-dir dir-reg 13_tokyo_all_20261130.csv >/dev/null 2>err.txt || fail "import --register-dir: $(cat err.txt)"
[[ $(cli lookup --register-dir dir-reg "$C" | cut -f2) == closed ]] || fail "lookup --register-dir"
[[ $(PELINOR_REGISTER_DIR=dir-reg cli register info | tr -d '\r' | grep '^corporations') == "corporations: 4" ]] || fail "info in PELINOR_REGISTER_DIR"
printf '%s\n' "$E" | PELINOR_REGISTER_DIR=dir-reg cli check --register >out.txt 2>/dev/null
[[ $(cat out.txt) == "-:1: not-registered: $E" ]] || fail "check --register in PELINOR_REGISTER_DIR: $(cat out.txt)"
[[ $(PELINOR_REGISTER_DIR=dir-reg cli check --register --register-dir reg <<<"$E" 2>&1) == *"0 invalid"* ]] ||
  fail "--register-dir does not win over PELINOR_REGISTER_DIR"
PELINOR_REGISTER_DIR=empty cli lookup "$A" >out.txt 2>err.txt
grep -qF "no register in empty: import one with 'pelinor-cli register import FILE'" err.txt || fail "no register in PELINOR_REGISTER_DIR: $(cat err.txt)"
echo "ok: --register-dir and PELINOR_REGISTER_DIR"

# update: difference files applied in date order, whichever order they are
# given in; several rows of one corporation; a withdrawal.
{ row 1 "$A" 11 0 "株式会社古い記録" 2026-12-02; row 2 "$A" 11 1 "株式会社最新" 2026-12-02; row 3 "$F" 01 1 "株式会社新設" 2026-12-02; } >diff_20261202.csv
{ row 1 "$A" 11 1 "株式会社中間" 2026-12-01; row 2 "$D" 99 1 "株式会社Ｔ＆Ｍ，本店" 2026-12-01; } >diff_20261201.csv
cli register update --register reg diff_20261202.csv diff_20261201.csv >out.txt 2>err.txt || fail "update: $(cat err.txt)"
cli lookup --register reg "$A" "$D" "$F" >out.txt 2>err.txt
[[ $(cut -f1-3 out.txt | tr '\n' ' ') == "$A	active	株式会社最新 $D	not-registered	 $F	active	株式会社新設 " ]] ||
  fail "update order: $(cat out.txt)"
cli register info --register reg >out.txt
grep -q "^update 2026-12-01 diff_20261201.csv: 2 rows read, 0 refused$" out.txt && grep -q "^corporations: 5$" out.txt &&
  [[ $(grep '^update' out.txt | cut -d' ' -f2 | tr -d '\r' | tr '\n' ' ') == "2026-12-01 2026-12-02 " ]] || fail "info after update: $(cat out.txt)"
echo "ok: update in date order with a withdrawal"

# A later run with older difference files changes nothing that a newer one
# set: not a rename, not a withdrawal, not a revival.
cp -r reg order
{ row 1 "$A" 11 1 "株式会社改名後" 2026-12-04; row 2 "$E" 99 1 "株式会社大阪商店" 2026-12-04; row 3 "$B" 22 1 "有限会社復活" 2026-12-04; } >diff_20261204.csv
{ row 1 "$A" 11 1 "株式会社改名前" 2026-12-03; row 2 "$E" 11 1 "株式会社大阪商店改" 2026-12-03
  row 3 "$B" 21 1 "有限会社閉店" 2026-12-03 2024-03-31 01; } >diff_20261203.csv
cli register update --register order diff_20261204.csv >out.txt 2>err.txt || fail "update 12-04: $(cat err.txt)"
cli register update --register order diff_20261203.csv >out.txt 2>err.txt; status=$?
[[ $status == 0 ]] && grep -q "3 rows skipped as older than the register's state of their corporations" err.txt ||
  fail "an older file applied later: status $status, $(cat err.txt)"
[[ $(cli lookup --register order "$A" "$E" "$B" | cut -f1-3 | tr -d '\r' | tr '\n' ' ') == "$A	active	株式会社改名後 $E	not-registered	 $B	active	有限会社復活 " ]] ||
  fail "an older file rolled the register back: $(cli lookup --register order "$A" "$E" "$B")"
echo "ok: an older difference file applied later changes nothing newer"

# Rows of one update date in two difference files: the later-dated file's
# row is the state, in one run, in date order, and in the other order too.
{ row 1 "$D" 11 1 "株式会社Ｔ＆Ｍ，本店" 2026-12-05; } >diff_20261205.csv
{ row 1 "$D" 71 1 "株式会社Ｔ＆Ｍ，本店" 2026-12-05 2026-12-05 11 "$A"; row 2 "$G" 01 1 "株式会社日付用" 2026-12-06; } >diff_20261206.csv
for runs in "diff_20261205.csv diff_20261206.csv" "diff_20261205.csv,diff_20261206.csv" "diff_20261206.csv,diff_20261205.csv"; do
  rm -rf tie && cp -r reg tie
  IFS=',' read -r -a each <<<"$runs"
  for files in "${each[@]}"; do
    cli register update --register tie $files >out.txt 2>err.txt || fail "update $files: $(cat err.txt)"
  done
  [[ $(cli lookup --register tie "$D" | cut -f2 | tr -d '\r') == closed ]] ||
    fail "one date in two files ($runs): $(cli lookup --register tie "$D")"
done
echo "ok: of one update date, the later file's row, whatever the order of the runs"

# Each command takes its own kind of file, told by the name or by the rows;
# the other kind leaves the register as it was.
cp "$(index_of order)" before-kind.idx
cp diff_20261202.csv changes.csv  # a row marked past: differences
{ row 1 "$A" 01 1 "株式会社古い" 2019-04-01; row 2 "$B" 01 1 "株式会社新しい" 2026-11-30; } >snapshot.csv  # years apart: a full file
for attempt in "import diff_20261201.csv|diff_20261201.csv holds one day's changes: apply it with 'pelinor-cli register update --register-dir order'" \
               "import changes.csv|changes.csv holds one day's changes" \
               "update 00_all_20261130.zip|00_all_20261130.zip holds the whole register: build the register anew from it with 'pelinor-cli register import --register-dir order'" \
               "update snapshot.csv|snapshot.csv holds the whole register"; do
  IFS='|' read -r command expected <<<"$attempt"
  cli register ${command% *} --register order "${command#* }" >out.txt 2>err.txt; status=$?
  [[ $status == 2 ]] && grep -qF "$expected" err.txt && grep -q "the register is unchanged" err.txt && cmp -s before-kind.idx "$(index_of order)" ||
    fail "register $command: status $status, $(cat err.txt)"
done
echo "ok: each command refuses the other kind of file"

# Leftovers of a killed writer go at the next writer's run, and so do the
# index files an import replaced.
: >order/register.41.idx.new
: >order/names.41.idx.new
cli register import --register order 13_tokyo_all_20261130.csv >/dev/null 2>err.txt || fail "import over leftovers: $(cat err.txt)"
newest=$(basename "$(index_of order)")
[[ $(ls order | grep -v '^register\.lock$' | LC_ALL=C sort | tr '\n' ' ') == "names.${newest#register.} $newest register.current " ]] ||
  fail "files left behind: $(ls order)"
echo "ok: leftovers and replaced index files removed"

# Where --register names something other than a folder, the message says so.
ln -s nowhere dangling
cli lookup --register "$(index_of order)" "$A" >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] && grep -qF "$(index_of order) is a file, not a folder: --register-dir names the folder that holds the register" err.txt ||
  fail "an index file as the folder: status $status, $(cat err.txt)"
cli register import --register dangling 13_tokyo_all_20261130.csv >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] && grep -qF "dangling $([[ -n $runner ]] && echo "is not a folder" || echo "is a link to nowhere, which does not exist")" err.txt || fail "a dangling link as the folder: status $status, $(cat err.txt)"
echo "ok: a file or a dangling link as the folder"

# Writers exclude each other: the second waits for the first, and the
# register is then the whole result of the second, an import's or an
# update's applied to what the first wrote. The first one's input comes
# through a FIFO that stays open until the second is seen waiting; its
# first 600 rows go ahead, more than a writer reads to learn which register
# a file is for before it starts its index.
wait_for() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done; return 1; }
mkfifo feed
seq 300000000000 300000000599 | cli complete | tr -d '\r' |
  awk '{ printf "%d\t%s\t01\t1\t株式会社先行%d\t2026-11-30\n", NR + 2, $0, NR }' | row >ahead.csv
for second in "import 13_tokyo_all_20261130.csv|4" "update diff_20261202.csv|604"; do
  IFS='|' read -r command expected <<<"$second"
  rm -rf race
  cli register import --register race - <feed >first.txt 2>&1 &
  first=$!
  exec 5>feed
  cat ahead.csv >&5
  wait_for 'ls race 2>/dev/null | grep -q "\.new$"' || fail "the first writer did not start"
  cli register ${command% *} --register race "${command#* }" >second.txt 2>&1 5>&- &
  second_writer=$!
  wait_for 'grep -qs "another import or update is writing the register in race; waiting for it to finish" second.txt' ||
    fail "the second writer ($command) did not wait: $(cat second.txt)"
  row 1 "$G" 01 1 "株式会社先の取り込み" 2026-11-30 >&5
  row 2 "$B" 01 1 "株式会社先の取り込み２" 2026-11-30 >&5
  exec 5>&-
  wait $first || fail "the first writer failed: $(cat first.txt)"
  wait $second_writer || fail "the second writer ($command) failed: $(cat second.txt)"
  grep -q "register: 602 corporations" first.txt && grep -q "register: $expected corporations" second.txt || fail "the writers' messages: $(cat first.txt second.txt)"
  cli register info --register race >out.txt 2>err.txt && grep -q "^corporations: $expected$" out.txt || fail "the register after two writers: $(cat out.txt err.txt)"
done
echo "ok: two writers at once, the second waiting"

# A reader keeps answering from the index it opened while an import
# replaces it (on Windows too, where no mapped file can be replaced).
cp -r reg readers
mkfifo numbers.fifo
cli lookup --register readers - <numbers.fifo >reader.txt 2>&1 &
reader=$!
exec 3>numbers.fifo
wait_for "grep -qs '$work/readers/register\.' /proc/[0-9]*/maps" || fail "the reader did not map the register"
cli register import --register readers 27_osaka_all_20261130.csv >out.txt 2>&1 || fail "import beside a reader: $(cat out.txt)"
printf '%s\n%s\n' "$A" "$B" >&3
exec 3>&-
wait $reader
[[ $(cut -f1-3 reader.txt | tr -d '\r' | tr '\n' ' ') == "$A	active	株式会社最新 $B	closed	有限会社閉店 " ]] || fail "the reader during an import: $(cat reader.txt)"
[[ $(cli lookup --register readers "$E" | cut -f3 | tr -d '\r') == "株式会社大阪商店" && $(cli lookup --register readers "$A" | cut -f2) == "not-registered" ]] ||
  fail "the register after the reader's import"
echo "ok: a reader during an import"

# A bad input leaves the register as it was: cut off inside a row, a damaged
# zip, one whose entry's CRC-32 alone is wrong, a file that is not the NTA's.
cp "$(index_of reg)" before.idx
row 1 "$G" 01 1 "株式会社途中" 2026-12-03 | head -c 100 >cut.csv
cp 00_all_20261130.zip damaged.zip
$python -c 'import sys; p = sys.argv[1]; b = bytearray(open(p, "rb").read()); b[60] ^= 0xFF; open(p, "wb").write(b)' damaged.zip
gen --rows 20000 >13_large_all_20261130.csv  # larger than the reader's first block
zip_of crc.zip 13_large_all_20261130.csv || fail "making crc.zip"
$python - <<'PY' || fail "damaging crc.zip"
b = bytearray(open("crc.zip", "rb").read())
b[b.index(b"PK\x01\x02") + 16] ^= 1  # the first entry's CRC-32 in the directory
open("crc.zip", "wb").write(b)
PY
for input in cut.csv damaged.zip crc.zip suppliers.csv; do
  cli register import --register reg "$input" >out.txt 2>err.txt; status=$?
  [[ $status == 2 ]] && grep -q "the register is unchanged" err.txt && cmp -s before.idx "$(index_of reg)" ||
    fail "a bad input ($input): status $status, $(cat err.txt)"
done
grep -q "suppliers.csv: it holds no rows of the NTA's register" err.txt || fail "a list that is not the NTA's: $(cat err.txt)"
cli register import --register reg cut.csv >out.txt 2>&1
grep -q "cut.csv:1: the file ends inside a row" out.txt || fail "a cut-off file is not named: $(cat out.txt)"
cli register import --register reg damaged.zip >out.txt 2>&1
grep -q "^pelinor-cli: damaged.zip:.*damaged archive: " out.txt || fail "a damaged zip is not named: $(cat out.txt)"
cli register import --register reg crc.zip >out.txt 2>&1
grep -qF "crc.zip:13_large_all_20261130.csv: damaged archive: 13_large_all_20261130.csv is damaged: its CRC-32 or size does not match" out.txt &&
  ! grep -q "ends inside a row" out.txt || fail "a wrong CRC-32 is not said as damage: $(cat out.txt)"
echo "ok: bad inputs leave the register unchanged"

# A damaged or foreign index is refused, never believed.
for damage in truncate append flip version; do
  index=$(index_of reg)
  cp before.idx "$index"
  case $damage in
    truncate) truncate -s -1 "$index"; why="truncated" ;;
    append) printf 'x' >>"$index"; why="it has bytes after its end" ;;
    flip) $python -c 'import sys; p = sys.argv[1]; b = bytearray(open(p, "rb").read()); b[-3] ^= 0x55; open(p, "wb").write(b)' "$index"
      why="its checksum does not match" ;;
    version) printf '\x09' | dd of="$index" bs=1 seek=8 conv=notrunc status=none; why="written in format 9, this version reads formats 1 to 3" ;;
  esac
  cli register info --register reg >out.txt 2>err.txt; status=$?
  [[ $status == 2 ]] && grep -qF "($why); import it again with 'pelinor-cli register import --register-dir reg FILE'" err.txt ||
    fail "a damaged index ($damage): status $status, $(cat err.txt)"
done
cp before.idx "$(index_of reg)"
echo "ok: damaged indexes refused"

# So is a register.current that no writer wrote (here naming a file outside
# the folder); the next import lists the folder's files again.
cp -r reg listed
printf 'pelinor registers 1\ncorporations ../before.idx\n' >listed/register.current
cli lookup --register listed "$A" >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] && grep -qF "register.current cannot be used (not a register file); import it again with 'pelinor-cli register import --register-dir listed FILE'" err.txt ||
  fail "a damaged register.current: status $status, $(cat out.txt err.txt)"
cli register import --register listed 27_osaka_all_20261130.csv >out.txt 2>&1 || fail "an import over a damaged register.current: $(cat out.txt)"
[[ $(cli lookup --register listed "$E" | cut -f3 | tr -d '\r') == "株式会社大阪商店" ]] || fail "the register after a damaged register.current"
echo "ok: a damaged register.current refused, and listed again by the next import"

# So is, to a writer, one naming a file that is not in the folder: an update
# goes by the folder's own files, and removes none of them.
cp -r reg named-gone
printf 'pelinor registers 1\ncorporations register.99.idx\n' >named-gone/register.current
cli register update --register named-gone diff_20261204.csv >out.txt 2>&1 || fail "an update over a register.current naming a missing file: $(cat out.txt)"
[[ $(cli lookup --register named-gone "$A" "$C" | cut -f2,3 | tr -d '\r' | tr '\n' ' ') == "active	株式会社改名後 closed	株式会社合併済 " ]] ||
  fail "the register after an update over a register.current naming a missing file: $(ls named-gone) $(cli lookup --register named-gone "$A" 2>&1)"
echo "ok: a register.current naming a missing file, listed again by the next update"

# A file large enough to be read by two threads, one half each.
seq 200000000000 200000019999 | cli complete | tr -d '\r' >many.txt
awk '{ printf "%d\t%s\t01\t1\t株式会社大量%d\t2026-11-30\n", NR, $0, NR }' many.txt | row >many.csv
(($(wc -c <many.csv) > 4 * 1024 * 1024)) || fail "many.csv is too small to be split"
cli register import --register many many.csv >out.txt 2>err.txt || fail "a large import: $(cat err.txt)"
cli lookup --register many many.txt | tr -d '\r' | cut -f3 >names.txt
[[ $(sed -n '1p;20000p' names.txt | tr '\n' ' ') == "株式会社大量1 株式会社大量20000 " && $(sort -u names.txt | wc -l) == 20000 ]] ||
  fail "a large import's answers: $(head -3 names.txt)"
echo "ok: a file read by two threads"

[[ -n $runner ]] && { # Under Wine: the register in the user's local application data.
  cli register import 00_all_20261130.zip >/dev/null 2>err.txt || fail "import to the default place: $(cat err.txt)"
  cli register info >out.txt 2>err.txt || fail "info in the default place: $(cat err.txt)"
  grep -qiE '^register: C:\\users\\[^\\]*\\AppData\\Local\\Pelinor\\register\.[0-9]+\.idx' out.txt || fail "the default place under Wine: $(cat out.txt)"
  echo "ok: the register in %LOCALAPPDATA%\\Pelinor"
  exit 0
}

# The default place on Linux.
# A full disk (here a limit on the file's size): the write fails, the new
# file is removed and the register stays as it was.
cp "$(index_of reg)" before-full.idx
cp many.csv many_all_20261130.csv
(ulimit -f 64 && trap '' XFSZ && "$program" register import --register reg many_all_20261130.csv) >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] && grep -q "cannot write the register in reg: File too large" err.txt && grep -q "the register is unchanged" err.txt &&
  cmp -s before-full.idx "$(index_of reg)" && ! ls reg | grep '\.new$' >/dev/null || fail "a full disk: status $status, $(cat err.txt)"
echo "ok: a full disk"

XDG_DATA_HOME=$work/data cli register import 13_tokyo_all_20261130.csv >/dev/null 2>&1 && [[ -f data/pelinor/register.1.idx ]] ||
  fail "XDG_DATA_HOME is not the default place"
HOME=$work/home XDG_DATA_HOME= cli register import 13_tokyo_all_20261130.csv >/dev/null 2>&1 && [[ -f home/.local/share/pelinor/register.1.idx ]] ||
  fail "~/.local/share is not the default place"
env -u HOME -u XDG_DATA_HOME "$program" lookup --help | grep "default: none: XDG_DATA_HOME and HOME are unset" >/dev/null ||
  fail "the help without HOME: $(env -u HOME -u XDG_DATA_HOME "$program" lookup --help)"
echo "ok: the default places"

# An import killed midway leaves the register answering.
mkfifo slow.fifo
"$program" register import --register reg slow.fifo >/dev/null 2>&1 &  # the program itself, to be killed
importer=$!
exec 4>slow.fifo
# More than a pipe holds: once it is written, the importer has read a part
# of it, and it waits, midway, for the rest (the pipe stays open).
seq 1 2000 | awk -v number="$A" '{ printf "%d\t%s\t11\t1\t株式会社途中\t2026-12-04\n", $0, number }' | row >&4
kill -9 $importer
wait $importer 2>/dev/null
exec 4>&-
cmp -s before.idx "$(index_of reg)" || fail "a killed import changed the register"
[[ $(cli lookup --register reg "$A" | cut -f3) == "株式会社最新" ]] || fail "the register after a killed import does not answer"
echo "ok: a killed import"

# Thousands of generated rows in both encodings, every answer checked; the
# larger file is read by two threads.
gen --rows 20000 --bom --expect expect1.tsv >gen-utf8.csv
gen --rows 2000 --first 20000 --encoding cp932 --lf --expect expect2.tsv >gen-sjis.csv
cli register import --register gen gen-utf8.csv gen-sjis.csv >out.txt 2>err.txt || fail "generated import: $(cat err.txt)"
cat expect1.tsv expect2.tsv | sort >expected.tsv
cut -f1 expected.tsv | cli lookup --register gen | cut -f1-3 | sort >got.tsv
cmp -s expected.tsv got.tsv || fail "generated register answers differ: $(diff expected.tsv got.tsv | head -5)"
echo "ok: 22000 generated rows, every answer"

# A file whose middle falls inside a quoted field with line breaks: the
# halves are found again, and line numbers stay those of the file.
gen --rows 16000 --expect expect3.tsv >rows.csv
long_name=$(for i in $(seq 1 2000); do printf '株式会社改行%s\r\n' "$i"; done)
row 1 "$G" 01 1 "$long_name" 2026-11-30 >long.csv
# The long row goes where it covers the middle; the third row after it
# gets a broken number.
$python - <<'PY' || fail "assembling quoted.csv"
rows = open("rows.csv", "rb").read().splitlines(keepends=True)
long = open("long.csv", "rb").read()
total = sum(map(len, rows)) + len(long)
before, k = 0, 0
while before + len(rows[k]) + len(long) / 2 < total / 2:
    before += len(rows[k])
    k += 1
rows[k + 2] = rows[k + 2].replace(b",", b",x", 1)
data = b"".join(rows[:k]) + long + b"".join(rows[k:])
middle = data.index(b"\n", len(data) // 2)
assert before < middle < before + len(long), "the middle is not inside the long row"
open("quoted.csv", "wb").write(data)
broken_line = b"".join(rows[:k]).count(b"\n") + long.count(b"\n") + 3
open("broken.txt", "w").write(f"{broken_line} {k + 3}\n")
PY
read -r refused_line broken_row <broken.txt
cli register import --register quoted quoted.csv >out.txt 2>err.txt || fail "quoted import: $(cat err.txt)"
grep -q "quoted.csv: 16001 rows read, 1 refused" err.txt && grep -q "quoted.csv:$refused_line: row refused: the corporate number" err.txt ||
  fail "quoted import's report (line $refused_line): $(cat err.txt)"
sed "${broken_row}d" expect3.tsv | sort >expected.tsv
cut -f1 expected.tsv | cli lookup --register quoted | cut -f1-3 | sort >got.tsv
cmp -s expected.tsv got.tsv || fail "quoted register answers differ: $(diff expected.tsv got.tsv | head -5)"
[[ $(cli lookup --register quoted "$G" | cut -f3) == "株式会社改行1  株式会社改行2  "* ]] || fail "the long row: $(cli lookup --register quoted "$G" | head -c 200)"
echo "ok: the middle inside a quoted line break"
