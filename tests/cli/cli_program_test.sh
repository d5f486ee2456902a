#!/usr/bin/env bash
# The built pelinor-cli on real files as a user runs it: file names (a
# Japanese one too), standard input, exit statuses, a Shift_JIS CSV saved the
# way Excel saves it, and output bytes exactly as they went in.
# Usage: cli_program_test.sh <pelinor-cli> [wine-run]
set -uo pipefail
program=$(realpath "$1")
runner=${2:+$(realpath "$2")}
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cli() { ${runner:+"$runner"} "$program" "$@"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Exit statuses, several files and standard input, a missing file.
printf '123456789012\n835678256246\n' >good.txt
printf '7123456789012\r\nT5835678256246\r\n' >numbers.txt
printf '7123456789013\n' >bad.txt
cli check numbers.txt >out.txt 2>err.txt; status=$?
[[ $status == 0 && ! -s out.txt ]] || fail "check of valid numbers: status $status, $(cat out.txt)"
cli complete good.txt - <good.txt >out.txt 2>err.txt; status=$?
[[ $status == 0 && $(cat out.txt) == $'7123456789012\n5835678256246\n7123456789012\n5835678256246' ]] ||
  fail "complete of two inputs: status $status, $(cat out.txt)"
cli check numbers.txt bad.txt >out.txt 2>err.txt; status=$?
[[ $status == 1 && $(cat out.txt) == "bad.txt:1: wrong-check-digit (expected 6): 7123456789013" ]] ||
  fail "check of a wrong number: status $status, $(cat out.txt)"
cli check numbers.txt missing.txt bad.txt >out.txt 2>err.txt; status=$?
[[ $status == 2 && $(cat out.txt) == bad.txt:1:* ]] || fail "a missing file: status $status, $(cat out.txt)"
grep -q '^pelinor-cli: missing.txt: cannot open: ' err.txt || fail "a missing file is not named: $(cat err.txt)"
mkdir somefolder
cli check somefolder bad.txt >out.txt 2>err.txt; status=$?
[[ $status == 2 && $(cat out.txt) == bad.txt:1:* ]] || fail "a folder as input: status $status, $(cat out.txt)"
grep -q '^pelinor-cli: somefolder: cannot open: Is a directory' err.txt || fail "a folder as input is not refused: $(cat err.txt)"
cli check --bogus >out.txt 2>err.txt; status=$?
[[ $status == 2 ]] || fail "a usage error gives status $status"
[[ $(cli --version) == "pelinor-cli "[0-9]* ]] || fail "--version"
echo "ok: exit statuses, files, a folder and standard input"

# A Shift_JIS CSV with CR LF, as Excel saves it, under a Japanese file name;
# every byte but the added column comes back unchanged.
printf '取引先名,会社法人等番号,住所\r\n"株式会社　テスト, 本社",0104-01-012345,東京都千代田区\r\n有限会社サンプル,１２３４５６７８９０１２,"大阪府\r\n大阪市"\r\n' |
  iconv -f UTF-8 -t CP932 >'取引先.csv' || fail "iconv"
cli complete --csv 会社法人等番号 --name 法人番号 '取引先.csv' >out.csv 2>err.txt; status=$?
expected=$(printf '取引先名,会社法人等番号,住所,法人番号\r\n"株式会社　テスト, 本社",0104-01-012345,東京都千代田区,9010401012345\r\n有限会社サンプル,１２３４５６７８９０１２,"大阪府\r\n大阪市",7123456789012\r\n' |
  iconv -f UTF-8 -t CP932 | od -An -tx1)
[[ $status == 0 && $(od -An -tx1 out.csv) == "$expected" ]] || fail "Shift_JIS CSV: status $status, $(iconv -f CP932 out.csv)"
echo "ok: Shift_JIS CSV with a Japanese file name"

# Excel's 「Unicode テキスト」: UTF-16LE with BOM, TAB-separated, CR LF; then
# one stray byte appended, as `echo >>` leaves.
utf16() { iconv -f UTF-8 -t UTF-16LE; }
printf '\xef\xbb\xbf取引先\t法人番号\r\n"株式会社　テスト"\t7123456789012\r\n' | utf16 >unicode.txt || fail "iconv"
cli check --csv 法人番号 unicode.txt >out.txt 2>err.txt; status=$?
expected=$(printf '\xef\xbb\xbf取引先\t法人番号\tcheck\r\n"株式会社　テスト"\t7123456789012\tok\r\n' | utf16 | od -An -tx1)
[[ $status == 0 && $(od -An -tx1 out.txt) == "$expected" ]] || fail "UTF-16 TSV: status $status, $(cat err.txt)"
printf '\n' >>unicode.txt
cli check --csv 法人番号 unicode.txt >out.txt 2>err.txt; status=$?
expected=$(printf '\xef\xbb\xbf取引先\t法人番号\tcheck\r\n"株式会社　テスト"\t7123456789012\tok\r\n\xef\xbf\xbd\tbad-encoding' | utf16 | od -An -tx1)
[[ $status == 1 && $(od -An -tx1 out.txt) == "$expected" ]] || fail "UTF-16 TSV with a stray byte: status $status, $(cat err.txt)"
echo "ok: Excel's Unicode text, also with a stray byte"

# lookup judges bytes invalid in the encoding as check does.
printf '1,7123456789012,01,0,2024-04-01,2015-10-05,"株式会社サンプル",,301,"東京都","千代田区","丸の内１丁目１－１",,13,101,1000005,,,,,,,2015-10-05,1,"Sample Co., Ltd.","Tokyo","1-1-1, Marunouchi",,"サンプル",0\r\n' >rows.csv
cli register import --register reg rows.csv >out.txt 2>err.txt || fail "register import: $(cat err.txt)"
printf '7123456789012\n\xff7123456789012\n' >lookup.txt
cli lookup --register reg lookup.txt >out.txt 2>err.txt; status=$?
[[ $status == 1 && $(tr -d '\r' <out.txt | cut -f2) == $'active\nbad-encoding' ]] || fail "lookup of a bad byte: status $status, $(cat out.txt)"
echo "ok: lookup says bad-encoding"
