#!/usr/bin/env bash
# The built pelinor-cli with the invoice issuers' register, as a user runs
# it on generated files in the NTA's shape: full files and daily
# differences, alone and mixed with the corporations' files in one import;
# each register left alone by an import of the other; every number of the
# answer key judged on each of its boundary days; bad input leaving both
# registers as they were; a damaged index refused.
# Usage: invoice_program_test.sh <pelinor-cli> <invoice_generator> <nta_generator> [wine-run]
set -uo pipefail
program=$(realpath "$1")
invoices=$(realpath "$2")
corporations=$(realpath "$3")
runner=${4:+$(realpath "$4")}
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cli() { ${runner:+"$runner"} "$program" "$@"; }
run() { ${runner:+"$runner"} "$@"; }
index_of() { ls "$1" | grep -E "^$2\.[0-9]+\.idx$" | sort -t. -k2,2n | tail -1 | sed "s|^|$1/|"; }

work=$(mktemp -d)
# Under Wine one server serves the whole script.
[[ -n $runner ]] && "$runner" --keep-server "$program"
trap 'kill $(jobs -p) 2>/dev/null; [[ -n $runner ]] && "$runner" --end-server "$program"; rm -rf "$work"' EXIT
cd "$work"
mkdir data
run "$invoices" 2000 11 data >/dev/null || fail "generating the invoice files"
run "$corporations" --rows 40 >corp_all_20261130.csv || fail "generating a corporate file"

# Invoice files alone make the invoice register and no other.
cli register import --register-dir reg data/*_all_*.csv >out.txt 2>err.txt || fail "import: $(cat err.txt)"
grep -q "invoice register: [0-9]* registration periods" err.txt || fail "import's message: $(cat err.txt)"
[[ -z $(index_of reg register) && -n $(index_of reg invoice) ]] || fail "the files: $(ls reg)"
cli register info --register-dir reg >out.txt 2>err.txt && grep -q "^invoice register: " out.txt &&
  grep -q "^checksums: every block intact" out.txt || fail "info: $(cat out.txt err.txt)"
echo "ok: invoice files alone make the invoice register"

# The corporations' file and the invoice files in one import, the zip's
# entries among them: both registers written.
/usr/bin/python3 - data/h_all_20261130_001.csv data/h_all_20261130_002.csv <<'PY' || fail "making the zip"
import sys, zipfile
with zipfile.ZipFile("h_all_20261130.zip", "w") as z:
    for name in sys.argv[1:]:
        z.write(name, name.split("/")[-1], compress_type=zipfile.ZIP_DEFLATED)
PY
cli register import --register-dir both corp_all_20261130.csv h_all_20261130.zip data/k_all_20261130.csv \
  data/j_all_20261130.csv >out.txt 2>err.txt || fail "a mixed import: $(cat err.txt)"
grep -q "^pelinor-cli: register: 40 corporations" err.txt && grep -q "^pelinor-cli: invoice register: " err.txt ||
  fail "a mixed import's messages: $(cat err.txt)"
corporate=$(index_of both register)
cp "$corporate" corporate.before
echo "ok: a mixed import writes both registers"

# Updates touch only the register their files are for.
cli register update --register-dir both data/diff_*.csv >out.txt 2>err.txt || fail "update: $(cat err.txt)"
cmp -s corporate.before "$(index_of both register)" || fail "an invoice update changed the corporate register"
cli register update --register-dir reg data/diff_*.csv >/dev/null 2>err.txt || fail "update: $(cat err.txt)"
numbers=$(cut -f1 data/expected.tsv | sort -u | head -300)
cli lookup --register-dir reg --history $numbers >before.txt 2>&1
# An older difference applied again changes nothing newer.
cli register update --register-dir reg data/diff_20261201.csv >/dev/null 2>err.txt || fail "an older update: $(cat err.txt)"
cli lookup --register-dir reg --history $numbers >after.txt 2>&1
[[ -s before.txt ]] && cmp -s before.txt after.txt || fail "an older difference file changed the register: $(diff before.txt after.txt | head -5)"
echo "ok: updates apply to their own register, older ones change nothing"

# A day's invoice changes, zipped as the NTA ships them, given to import
# where only the corporations' register is: update cannot apply them, so
# what works is said; where the invoice register is, update is named.
/usr/bin/python3 - data/diff_20261201.csv <<'PY' || fail "making the difference zip"
import sys, zipfile
with zipfile.ZipFile("diff_20261201.zip", "w") as z:
    z.write(sys.argv[1], "diff_20261201.csv", compress_type=zipfile.ZIP_DEFLATED)
PY
cli register import --register-dir corp corp_all_20261130.csv >/dev/null 2>err.txt || fail "corporate import: $(cat err.txt)"
cli register import --register-dir corp diff_20261201.zip >out.txt 2>&1; status=$?
[[ $status == 2 ]] && grep -qF "diff_20261201.zip holds one day's changes, and there is no register yet to apply them to: import the NTA's full files first with 'pelinor-cli register import --register-dir corp FILE...', or download the register with 'pelinor-cli register sync --register-dir corp'" out.txt &&
  ! grep -q "register update" out.txt || fail "a day's invoice changes without their register: status $status, $(cat out.txt)"
cli register import --register-dir reg diff_20261201.zip >out.txt 2>&1; status=$?
[[ $status == 2 ]] && grep -qF "diff_20261201.zip holds one day's changes: apply it with 'pelinor-cli register update --register-dir reg'" out.txt ||
  fail "a day's invoice changes beside their register: status $status, $(cat out.txt)"
echo "ok: a day's zipped changes given to import say what works, by the register they are for"

# A day's difference file under a name of its own is told by its rows: it
# holds deletions, which no full file does. import refuses it and leaves
# the register as it was; update takes it. A small full file whose rows
# were all updated on one day, under a name of its own, is imported.
refused_import() {  # refused_import FILE WHY: import of FILE into sabun-reg refused, saying WHY, the register as it was
  local before=$(index_of sabun-reg invoice) status
  cp "$before" invoice.before
  cli register import --register-dir sabun-reg "$1" >out.txt 2>err.txt; status=$?
  [[ $status == 2 ]] && grep -qF "$2" err.txt && grep -q "the register is unchanged" err.txt &&
    cmp -s invoice.before "$(index_of sabun-reg invoice)" || fail "$1 given to import: status $status, $(cat err.txt)"
}
deletions=$(grep -l '^[0-9]*,"T[0-9]*",99,' data/diff_*.csv | head -1)
[[ -n $deletions ]] || fail "no difference file with a deletion: $(ls data)"
cp "$deletions" sabun.csv
cp -r reg sabun-reg
refused_import sabun.csv "sabun.csv holds one day's changes: apply it with 'pelinor-cli register update --register-dir sabun-reg'"
cli register update --register-dir sabun-reg sabun.csv >out.txt 2>err.txt || fail "update of sabun.csv: $(cat err.txt)"
head -5 data/j_all_20261130.csv | awk -F, -v OFS=, '{ $9 = "2026-11-20"; print }' >zenken.csv
cli register import --register-dir zenken-reg zenken.csv >out.txt 2>err.txt || fail "a small full file of one day: $(cat err.txt)"
grep -q "invoice register: 5 registration periods" err.txt || fail "a small full file of one day: $(cat err.txt)"
# One without a deletion is not told by its rows alone; but an import would
# replace the register there with it, and a file not shown to be a full one
# never does that.
quiet=$(grep -L '^[0-9]*,"T[0-9]*",99,' data/diff_*.csv | head -1)
[[ -n $quiet ]] || fail "no difference file without a deletion: $(ls data)"
cp "$quiet" sabun2.csv
refused_import sabun2.csv "sabun2.csv would replace the whole register, but neither its name nor its rows show it to be a full file"
echo "ok: a difference file under another name is refused by import, a small full file of one day taken"

# Rows of one update date in two difference files: the later-dated file's
# row is the state, in one run, in date order, and in the other order too.
mkdir tie-files
changed() {  # changed LINE PROCESS UPDATED CANCELLED: a row of the full file, changed
  sed -n "$1p" data/j_all_20261130.csv | awk -F, -v OFS=, -v p="$2" -v u="$3" -v c="$4" '{ $3 = p; $7 = 1; $9 = u; $10 = c; print }'
}
tied=$(sed -n 1p data/j_all_20261130.csv | cut -d, -f2 | tr -d '"')
changed 1 02 2026-12-05 "" >tie-files/diff_20261205.csv
{ changed 1 04 2026-12-05 2026-12-04; changed 2 02 2026-12-06 ""; } >tie-files/diff_20261206.csv
printf 'number,date\n%s,2026-12-31\n' "$tied" >tied.csv
for runs in "tie-files/diff_20261205.csv tie-files/diff_20261206.csv" "tie-files/diff_20261205.csv,tie-files/diff_20261206.csv" \
            "tie-files/diff_20261206.csv,tie-files/diff_20261205.csv"; do
  rm -rf tie && cp -r reg tie
  IFS=',' read -r -a each <<<"$runs"
  for files in "${each[@]}"; do
    cli register update --register-dir tie $files >out.txt 2>err.txt || fail "update $files: $(cat err.txt)"
  done
  cli check --register --register-dir tie --csv number --date-column date --all tied.csv >checked.csv 2>err.txt
  [[ $(tr -d '\r' <checked.csv | awk -F, 'NR == 2 { print $NF }') == cancelled ]] ||
    fail "one date in two files ($runs): $(cat checked.csv err.txt)"
done
echo "ok: of one update date, the later file's row, whatever the order of the runs"

# Every number of the answer key, on each of its days: registered is ok;
# a deleted number is no issuer.
{ echo "number,date"; awk -F'\t' '{ print $1 "," $2 }' data/expected.tsv; } >invoices.csv
cli check --register --register-dir reg --csv number --date-column date --all invoices.csv >checked.csv 2>err.txt
awk -F'\t' '{ s = $3; if (s == "registered") s = "ok"; if (s == "deleted") s = "not-an-issuer"; print s }' data/expected.tsv >wanted.txt
tr -d '\r' <checked.csv | awk -F, 'NR > 1 { print $NF }' >verdicts.txt
[[ $(wc -l <wanted.txt) -gt 1000 ]] && cmp -s wanted.txt verdicts.txt ||
  fail "the answer key: $(diff wanted.txt verdicts.txt | head -5) $(head -3 err.txt)"
echo "ok: $(wc -l <wanted.txt) answers of the key"

# Rows that are not the register's are refused with their line and why,
# and the rest taken.
# Another check digit on line 4, a column short on line 5.
{ head -3 data/j_all_20261130.csv
  sed -n 4p data/j_all_20261130.csv | awk -F'"T' '{ d = substr($2, 1, 1); printf "%s\"T%d%s\n", $1, (d + 1) % 10, substr($2, 2) }'
  sed -n 5p data/j_all_20261130.csv | cut -d, -f1-23; } >odd_all_20261130.csv
cli register import --register-dir odd odd_all_20261130.csv >out.txt 2>err.txt || fail "import with refused rows: $(cat err.txt)"
grep -q "odd_all_20261130.csv:4: row refused: the registration number 'T[0-9]*' is not valid" err.txt &&
  grep -q "odd_all_20261130.csv:5: row refused: 23 columns, not 24" err.txt &&
  grep -q "odd_all_20261130.csv: 5 rows read, 2 refused" err.txt || fail "refused rows: $(cat err.txt)"
echo "ok: rows that are not the register's refused with their lines"

# Bad input leaves both registers as they were: a file cut inside a row, an
# update without an invoice register.
head -c 5000 data/k_all_20261130.csv >cut_all_20261130.csv
cli register import --register-dir both cut_all_20261130.csv corp_all_20261130.csv >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] && grep -q "the register is unchanged" err.txt && cmp -s corporate.before "$(index_of both register)" ||
  fail "a cut file: status $status, $(cat err.txt)"
mkdir corp_only
cli register import --register-dir corp_only corp_all_20261130.csv >/dev/null 2>&1
cli register update --register-dir corp_only data/diff_20261202.csv >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] && grep -q "no invoice register in corp_only" err.txt || fail "an update without an invoice register: $status $(cat err.txt)"
echo "ok: bad input leaves both registers as they were"

# Both registers switch together. An import of both, stopped after each of
# its steps in turn (a file renamed into place, register.current committed,
# an old file removed), leaves readers both registers of the import before
# or both of this one, never one of each, and find answers from the name
# index of each; and the next writer of the corporations' register alone
# leaves one file of each register with its name index and nothing else. So from a folder an earlier version wrote too, which has no
# register.current.
run "$corporations" --rows 40 --first 1000 >corp2_all_20261130.csv || fail "generating a second corporate file"
cli register import --register-dir gen1 corp_all_20261130.csv data/j_all_20261130.csv >/dev/null 2>err.txt ||
  fail "the first import of both: $(cat err.txt)"
[[ -f gen1/register.current ]] || fail "no register.current: $(ls gen1)"
cp -r gen1 numbered && rm numbered/register.current
both_sources() {  # the files each register was made from, as a reader of both sees them
  cli register info --register-dir "$1" 2>&1 | grep -oE '[a-z0-9]+_all_20261130\.csv' | sort | tr '\n' ' '
}
old_pair="corp_all_20261130.csv j_all_20261130.csv " new_pair="corp2_all_20261130.csv k_all_20261130.csv "
[[ $(both_sources gen1) == "$old_pair" && $(both_sources numbered) == "$old_pair" ]] || fail "the first import's sources: $(both_sources gen1)"
only_files() {  # one index file of each register with its name index, register.current and the lock
  local corporations invoices
  corporations=$(basename "$(index_of "$1" register)") invoices=$(basename "$(index_of "$1" invoice)")
  [[ $(ls "$1" | LC_ALL=C sort | tr '\n' ' ') == "invoice-names.${invoices#invoice.} $invoices names.${corporations#register.} $corporations register.current register.lock " ]]
}
finds() {  # find, by the name index of the register file a reader opens, the name of a number in that file
  local name
  name=$(cli lookup --register-dir "$1" "$2" 2>lookup.txt | cut -f"$3")
  [[ -n $name ]] || { echo "lookup $2 gave no name: $(cat lookup.txt)" >found.txt; return 1; }
  cli find --register-dir "$1" "--$4" "$name" >found.txt 2>&1 && grep -q "	$2	" found.txt
}
corporate_number=$(sed -n 1p corp_all_20261130.csv | cut -d, -f2) corporate2=$(sed -n 1p corp2_all_20261130.csv | cut -d, -f2)
invoice_number=$(sed -n 2p data/j_all_20261130.csv | cut -d, -f2 | tr -d '"') invoice2=$(sed -n 2p data/k_all_20261130.csv | cut -d, -f2 | tr -d '"')
# The second import's invoice issuers are individuals, whose names the NTA
# does not publish: its invoice register, found by no name, answers that.
named_invoice=$(grep -m1 -E '^([^,]*,){18}"[^"]' data/j_all_20261130.csv | cut -d, -f2 | tr -d '"')
named_name=$(cli lookup --register-dir gen1 "$named_invoice" | cut -f4)
finds_both() {  # $2: a corporate number of the import a reader sees; $3 its invoice issuers' named one, if any
  finds "$1" "$2" 3 corporate || return 1
  [[ -n $3 ]] && { finds "$1" "$3" 4 invoice; return; }
  cli find --register-dir "$1" --invoice "$named_name" >found.txt 2>&1
  [[ $? == 1 ]] && grep -q "no candidate" found.txt
}
for base in gen1 numbered; do
  stopped=0 saw_old=0 saw_new=0
  for step in $(seq 1 20); do
    rm -rf killed && cp -r $base killed
    PELINOR_EXIT_AFTER_STEP=$step cli register import --register-dir killed corp2_all_20261130.csv data/k_all_20261130.csv \
      >out.txt 2>&1; status=$?
    [[ $status == 0 ]] && break
    [[ $status == 3 ]] || fail "the import stopped after step $step of $base: status $status, $(cat out.txt)"
    stopped=$((stopped + 1))
    seen=$(both_sources killed)
    case $seen in
      "$old_pair") saw_old=1 pair=("$corporate_number" "$named_invoice") ;;
      "$new_pair") saw_new=1 pair=("$corporate2" "") ;;
      *) fail "after step $step of $base a reader sees '$seen', not both of one import: $(ls killed)" ;;
    esac
    finds_both killed "${pair[@]}" || fail "after step $step of $base find does not answer from what a reader sees: $(cat found.txt) $(ls killed)"
    cli register import --register-dir killed corp_all_20261130.csv >out.txt 2>&1 || fail "the next writer after step $step: $(cat out.txt)"
    only_files killed || fail "after step $step of $base and a writer of one register: $(ls killed)"
    finds killed "$corporate_number" 3 corporate || fail "find after step $step of $base and a writer of one register: $(cat found.txt)"
    [[ $(both_sources killed) == "corp_all_20261130.csv ${seen#* }" ]] || fail "the next writer after step $step: $(both_sources killed)"
  done
  # Four renames (two name indexes, two registers), the commit and four
  # removals; from an earlier version's folder, its listing first.
  (( stopped >= 9 && saw_old && saw_new )) || fail "$base: stopped after $stopped steps, old seen $saw_old, new seen $saw_new"
  [[ $(both_sources killed) == "$new_pair" ]] && only_files killed && finds_both killed "$corporate2" "" ||
    fail "the whole import of $base: $(ls killed)"
done
echo "ok: an import of both stopped after each step leaves both registers of one import"

# An old invoice file a killed writer left (it removes the old files after
# its commit) goes with the next writer of the corporations' register alone.
cp "$(index_of both invoice)" both/invoice.1.idx
cli register import --register-dir both corp_all_20261130.csv >out.txt 2>&1 || fail "a writer of one register: $(cat out.txt)"
only_files both || fail "an old invoice file left by a writer of the corporations' register: $(ls both)"
echo "ok: a writer of one register removes both registers' leftovers"

# A reader keeps both registers it opened while imports replace them (on
# Windows too, where a mapped file cannot be removed), and the writer after
# it has gone removes what stayed.
wait_for() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done; return 1; }
cp -r gen1 live
asked=$(printf '%s\n' "$corporate_number" "$invoice_number" "$corporate2" "$invoice2")
mkfifo live.fifo
cli lookup --register-dir live - <live.fifo >live.txt 2>&1 &
reader=$!
exec 6>live.fifo
wait_for "grep -qs '$work/live/invoice\.' /proc/[0-9]*/maps && grep -qs '$work/live/register\.[0-9]' /proc/[0-9]*/maps" ||
  fail "the reader did not map both registers"
cli register import --register-dir live corp2_all_20261130.csv data/k_all_20261130.csv >out.txt 2>&1 || fail "an import beside a reader: $(cat out.txt)"
cli register import --register-dir live corp_all_20261130.csv >out.txt 2>&1 || fail "a second import beside a reader: $(cat out.txt)"
printf '%s\n' "$asked" >&6
exec 6>&-
wait $reader
cli lookup --register-dir gen1 $asked >gen1.txt 2>&1
cli lookup --register-dir killed $asked >new.txt 2>&1
[[ -s live.txt ]] && cmp -s live.txt gen1.txt && ! cmp -s gen1.txt new.txt ||
  fail "the reader during imports: $(cat live.txt), before them: $(cat gen1.txt)"
cli register import --register-dir live corp_all_20261130.csv >out.txt 2>&1 || fail "the writer after the reader: $(cat out.txt)"
only_files live || fail "files left after the reader had gone: $(ls live)"
echo "ok: a reader keeps both registers it opened while imports replace them"

# A damaged invoice index stops lookup and check with one line naming it and
# how to make it again: one bit flipped in the number of a block's first
# record, the number then asked.
cp -r reg broken
index=$(index_of broken invoice)
number=$(/usr/bin/python3 - "$index" <<'PY'
import struct, sys
p = sys.argv[1]
b = bytearray(open(p, "rb").read())
count, size = struct.unpack_from("<QQ", b, 16)
records_at, = struct.unpack_from("<Q", b, 72)
at = records_at + 128 * ((size - records_at) // count)
key, = struct.unpack_from("<Q", b, at)
b[at + 2] ^= 0x10  # bit 20: the number's lowest bit
open(p, "wb").write(b)
print("T%013d" % (key >> 20))
PY
) || fail "damaging the index"
printf 'number,date\n%s,2026-12-01\n' "$number" >asked.csv
for command in lookup check; do
  if [[ $command == lookup ]]; then cli lookup --register-dir broken "$number" >out.txt 2>err.txt; status=$?
  else cli check --register --register-dir broken --csv number --date-column date --all asked.csv >out.txt 2>err.txt; status=$?; fi
  [[ $status == 2 && $(grep -c "cannot be used" err.txt) == 1 ]] &&
    grep -qF "$(basename "$index") cannot be used (its checksum does not match); import it again with 'pelinor-cli register import --register-dir broken FILE'" err.txt &&
    ! grep -q "$number" out.txt || fail "$command of a damaged invoice index: status $status, $(cat out.txt err.txt)"
done
echo "ok: a damaged invoice index stops lookup and check"

[[ -n $runner ]] && { # Under Wine: both registers in the user's local application data.
  cli register import data/k_all_20261130.csv >/dev/null 2>err.txt || fail "import to the default place: $(cat err.txt)"
  cli register info >out.txt 2>err.txt || fail "info in the default place: $(cat err.txt)"
  grep -qiE '^invoice register: C:\\users\\[^\\]*\\AppData\\Local\\Pelinor\\invoice\.[0-9]+\.idx' out.txt ||
    fail "the default place under Wine: $(cat out.txt)"
  echo "ok: the invoice register in %LOCALAPPDATA%\\Pelinor"
}
exit 0
