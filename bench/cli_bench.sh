#!/usr/bin/env bash
# pelinor-cli's throughput against `wc -l` on the same generated files,
# measured in turn (bench_lib.sh): ours and wc -l one after the other on the
# same warm file, several pairs, the median of the pairs' ratios. Prints
# each ratio with the spread of its pairs, its target, "met" or "MISSED", and
# both rates.
# Usage: cli_bench.sh <pelinor-cli>
set -uo pipefail
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$here/bench_lib.sh"

echo "generating the inputs in $work ..."
awk 'BEGIN { for (i = 0; i < 5000000; i++) printf "%012d\n", (i * 7919 + 104729) % 1000000000000 }' >base.txt
"$cli" complete base.txt >numbers.txt
# A supplier list as accounting software exports it (supplier_list.awk).
awk -v rows=1000000 -f "$here/supplier_list.awk" >suppliers.csv
iconv -f UTF-8 -t CP932 suppliers.csv >suppliers-sjis.csv
for file in suppliers.csv suppliers-sjis.csv; do
  "$cli" check --csv 3 "$file" >/dev/null 2>"$work/check.log" || { echo "$file does not check: $(tail -n 3 "$work/check.log")"; exit 1; }
done
print_load

measure() {
  local label=$1 target=$2
  shift 2
  bench_file=${*: -1}
  ours_args=("$@")
  ours() { "$cli" "${ours_args[@]}"; }
  floor() { wc -l "$bench_file"; }
  in_turn ours floor
  awk -v label="$label" -v ratio="$turn_ratio" -v low="$turn_low" -v high="$turn_high" -v target="$target" \
    -v ours="$turn_ours" -v wc="$turn_floor" -v bytes="$(stat -c %s "$bench_file")" -v pairs="$bench_pairs" 'BEGIN {
    printf "%-54s ratio %5.2fx (pairs %.2f-%.2f, target %sx) %-6s  ours %6.3f s %6.0f MB/s, wc -l %6.3f s %6.0f MB/s, %d pairs\n",
      label, ratio, low, high, target, ratio <= target ? "met" : "MISSED", ours, bytes / ours / 1e6, wc, bytes / wc / 1e6, pairs
  }'
}

# Instructions an item by callgrind, which no load on the machine moves:
# a run on a sample less a run on an empty file (the program's start).
instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | sed -n 's/.*refs: *//p' | tr -d ,; }
count() {
  local label=$1 items=$2 sample=$3 empty=$4
  shift 4
  local full none
  full=$(instructions "$cli" "$@" "$sample")
  none=$(instructions "$cli" "$@" "$empty")
  awk -v label="$label" -v full="$full" -v none="$none" -v n="$items" 'BEGIN {
    printf "%-54s %7.0f instructions each (callgrind, %d of them)\n", label, (full - none) / n, n }'
}

measure "check, 5,000,000 ASCII numbers" 2 check numbers.txt
measure "complete, 5,000,000 ASCII base numbers" 2 complete base.txt
measure "check --csv 3, a supplier list, 1,000,000 rows, UTF-8" 4 check --csv 3 suppliers.csv
measure "check --csv 3, the same in Shift_JIS" 5 check --csv 3 suppliers-sjis.csv

if command -v valgrind >/dev/null; then
  head -n 1000000 numbers.txt >numbers-sample.txt
  head -n 1000000 base.txt >base-sample.txt
  awk -v rows=100000 -f "$here/supplier_list.awk" >suppliers-sample.csv
  iconv -f UTF-8 -t CP932 suppliers-sample.csv >suppliers-sample-sjis.csv
  head -n 1 suppliers-sample.csv >header.csv
  head -n 1 suppliers-sample-sjis.csv >header-sjis.csv
  : >empty.txt
  count "check, a line of a number" 1000000 numbers-sample.txt empty.txt check
  count "complete, a line of a base number" 1000000 base-sample.txt empty.txt complete
  count "check --csv 3, a row of the supplier list, UTF-8" 100000 suppliers-sample.csv header.csv check --csv 3
  count "check --csv 3, a row of it in Shift_JIS" 100000 suppliers-sample-sjis.csv header-sjis.csv check --csv 3
else
  echo "valgrind is not installed: no instruction counts"
fi
