#!/usr/bin/env bash
# The built pelinor-cli with the invoice issuers' register, as a user runs
# it on generated files in the NTA's shape: full files and daily
# differences, alone and mixed with the corporations' files in one import;
# each register left alone by an import of the other; every number of the
# answer key judged on each of its boundary days; bad input leaving both
# registers as they were.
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
trap '[[ -n $runner ]] && "$runner" --end-server "$program"; rm -rf "$work"' EXIT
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

# A day's difference file under a name of its own is told by its rows: it
# holds deletions, which no full file does. import refuses it and leaves
# the register as it was; update takes it. A small full file whose rows
# were all updated on one day, under a name of its own, is imported.
deletions=$(grep -l '^[0-9]*,"T[0-9]*",99,' data/diff_*.csv | head -1)
[[ -n $deletions ]] || fail "no difference file with a deletion: $(ls data)"
cp "$deletions" sabun.csv
cp -r reg sabun-reg
invoice_before=$(index_of sabun-reg invoice)
cp "$invoice_before" invoice.before
cli register import --register-dir sabun-reg sabun.csv >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] && grep -qF "sabun.csv holds one day's changes: apply it with 'pelinor-cli register update --register-dir sabun-reg'" err.txt &&
  grep -q "the register is unchanged" err.txt && cmp -s invoice.before "$(index_of sabun-reg invoice)" ||
  fail "a difference file under another name given to import: status $status, $(cat err.txt)"
cli register update --register-dir sabun-reg sabun.csv >out.txt 2>err.txt || fail "update of sabun.csv: $(cat err.txt)"
head -5 data/j_all_20261130.csv | awk -F, -v OFS=, '{ $9 = "2026-11-20"; print }' >zenken.csv
cli register import --register-dir zenken-reg zenken.csv >out.txt 2>err.txt || fail "a small full file of one day: $(cat err.txt)"
grep -q "invoice register: 5 registration periods" err.txt || fail "a small full file of one day: $(cat err.txt)"
echo "ok: a difference file under another name is refused by import, a small full file of one day taken"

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
  grep -q "odd_all_20261130.csv: 3 rows taken, 2 refused" err.txt || fail "refused rows: $(cat err.txt)"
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

[[ -n $runner ]] && { # Under Wine: both registers in the user's local application data.
  cli register import data/k_all_20261130.csv >/dev/null 2>err.txt || fail "import to the default place: $(cat err.txt)"
  cli register info >out.txt 2>err.txt || fail "info in the default place: $(cat err.txt)"
  grep -qiE '^invoice register: C:\\users\\[^\\]*\\AppData\\Local\\Pelinor\\invoice\.[0-9]+\.idx' out.txt ||
    fail "the default place under Wine: $(cat out.txt)"
  echo "ok: the invoice register in %LOCALAPPDATA%\\Pelinor"
}
exit 0
