#!/usr/bin/env bash
# The register on a generated national file of 5.8 million rows in the NTA's
# format: import against the shell's floor for extracting and sorting the
# numbers (`cut -d, -f2 | LC_ALL=C sort`), measured in turn (bench_lib.sh),
# its resident memory against the index's size, the index's bytes a record,
# lookups a second (the median of several runs), and a 10,000-line supplier
# list checked from a cold start. Prints ratios.
# Usage: register_bench.sh <pelinor-cli> <nta_generator> [rows]
set -uo pipefail
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
cli=$(realpath "$1")
generator=$(realpath "$2")
rows=${3:-5800000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$here/bench_lib.sh"

echo "generating $rows rows in $work ..."
"$generator" --rows "$rows" --expect expected.tsv >00_zenkoku_all_20261130.csv
"$generator" --rows "$rows" --encoding cp932 >00_zenkoku_sjis_all_20261130.csv

floor() { cut -d, -f2 "$import_file" | LC_ALL=C sort >/dev/null; }
# An import into a new folder (the last one removed before it, untimed),
# and one replacing the register it made (which also frees the old file's
# pages).
fresh_count=0
new_folder() { rm -rf fresh*; fresh_count=$((fresh_count + 1)); }
import_new() { "$cli" register import --register "fresh$fresh_count" "$import_file"; }
import_replacing() { "$cli" register import --register reg "$import_file"; }
import_pairs=${BENCH_IMPORT_PAIRS:-5}

print_load
for import_file in 00_zenkoku_all_20261130.csv 00_zenkoku_sjis_all_20261130.csv; do
  target=1.0
  [[ $import_file == *sjis* ]] && target=1.5
  for kind in new replacing; do
    if [[ $kind == new ]]; then in_turn import_new floor new_folder "$import_pairs"; rm -rf fresh*
    else in_turn import_replacing floor : "$import_pairs"; fi
    printf '%-44s %7s s  cut|sort %7s s  ratio %5.2fx (pairs %.2f-%.2f, target %sx) %s\n' "register import, $import_file, $kind" \
      "$turn_ours" "$turn_floor" "$turn_ratio" "$turn_low" "$turn_high" "$target" "$(verdict "$turn_ratio" "$target")"
  done
done

# Resident memory of one import against the index it writes.
"$cli" register import --register reg 00_zenkoku_all_20261130.csv >/dev/null 2>&1 || { echo "register import failed" >&2; exit 1; }
/usr/bin/time -f %M -o rss.txt "$cli" register import --register reg 00_zenkoku_all_20261130.csv >/dev/null 2>&1 ||
  { echo "register import failed" >&2; exit 1; }
index_bytes=$(stat -c %s "$(ls reg/register.*.idx | sort -t. -k2,2n | tail -1)")
awk -v kb="$(cat rss.txt)" -v index_size="$index_bytes" 'BEGIN {
  ratio = sprintf("%.2f", kb * 1024 / (index_size + 64 * 1048576)) + 0  # judged as printed
  printf "%-44s %7.0f MB  index %7.0f MB  ratio %5.2fx of index + 64 MiB (target 0.5x) %s\n", "register import, resident memory",
    kb * 1024 / 1e6, index_size / 1e6, ratio, ratio <= 0.5 ? "met" : "MISSED"
}'
per_record=$("$cli" register info --register reg | sed -n 's/^text: .*besides it, \([0-9]*\) bytes a record$/\1/p')
printf '%-44s %7s B  ratio %5sx (target 60 B + text) %s\n' "index, bytes a record besides the text" "$per_record" \
  "$(awk -v a="$per_record" 'BEGIN { printf "%.2f", a / 60 }')" "$(verdict "$per_record" 60)"

# Lookups once the index is in the page cache: a million numbers in an
# order of their own.
awk 'NR % 3 != 0 { print $1 } NR % 3 == 0 { print substr($1, 1, 12) (substr($1, 13) + 1) % 10 }' expected.tsv |
  head -n 1000000 | sort -R --random-source=expected.tsv >numbers.txt
count=$(wc -l <numbers.txt)
for command in lookup check; do
  extra=()
  [[ $command == check ]] && extra=(--register=reg)
  [[ $command == lookup ]] && extra=(--register reg)
  seconds=$(median_time "$cli" "$command" "${extra[@]}" numbers.txt)
  awk -v n="$count" -v s="$seconds" -v c="$command" -v runs="$bench_pairs" 'BEGIN {
    rate = n / s
    printf "%-44s %7.3f s  %9.0f numbers/s  ratio %5.2fx (target 1x a million a second) %s, median of %d runs\n",
      c " of " n " numbers, warm", s, rate, rate / 1e6, (rate >= 1e6 ? "met" : "MISSED"), runs
  }'
done

# A supplier list of 10,000 lines with names, from a cold start: the page
# cache dropped where this machine lets us.
awk -F'\t' 'NR <= 10000 { gsub(/株式会社/, "(株)", $3); printf "%d,\"%s\",%s\n", NR, $3, $1 }' expected.tsv >suppliers.csv
cold=warm
sync && echo 3 >/proc/sys/vm/drop_caches 2>/dev/null && cold=cold
start=$(date +%s%N)
"$cli" check --csv 3 --no-header --register=reg --name-column 2 suppliers.csv >/dev/null 2>check.log
end=$(date +%s%N)
grep -q "10000 records read" check.log || echo "the supplier list did not check: $(tail -n 2 check.log)"
awk -v ns="$((end - start))" -v cold="$cold" 'BEGIN {
  s = ns / 1e9
  printf "%-44s %7.3f s  ratio %5.2fx (target well under 1 s) %s\n", "check --name-column, 10,000 lines, " cold, s, s, s < 1 ? "met" : "MISSED"
}'
grep -c ": closed (closed " check.log | awk '{ print "  (of them " $1 " reported as closed, as generated; no other report)" }'
grep -v ": closed (closed \|records read" check.log | head -n 3 || true  # nothing else is the good case
