#!/usr/bin/env bash
# The invoice issuers' register on a generated register of 5 million issuers
# in the NTA's shape (individuals, corporations in several files,
# associations; cancelled, expired, re-registered and deleted numbers) and
# its difference files: import against the shell's floor for extracting and
# sorting the numbers, measured in turn (bench_lib.sh), resident memory against the index's size, a million
# T-numbers with dates checked a second, and a 10,000-row invoice list with
# dates and names from a cold start. Prints ratios, beside the corporate
# register's (register_bench.sh).
# Usage: invoice_bench.sh <pelinor-cli> <invoice_generator> [issuers]
set -uo pipefail
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
cli=$(realpath "$1")
generator=$(realpath "$2")
issuers=${3:-5000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$here/bench_lib.sh"

echo "generating $issuers invoice issuers in $work ..."
mkdir data
"$generator" "$issuers" 1 data --days 30 >/dev/null
cat data/*_all_*.csv >all.csv
rows=$(wc -l <all.csv)

floor() { cut -d, -f2 all.csv | LC_ALL=C sort >/dev/null; }
import_all() { "$cli" register import --register-dir reg data/k_all_*.csv data/h_all_*.csv data/j_all_*.csv; }

print_load
in_turn import_all floor : "${BENCH_IMPORT_PAIRS:-5}"
printf '%-44s %7s s  cut|sort %7s s  ratio %5.2fx (pairs %.2f-%.2f, target 1x) %s\n' "invoice import, $rows rows" "$turn_ours" \
  "$turn_floor" "$turn_ratio" "$turn_low" "$turn_high" "$(verdict "$turn_ratio" 1)"
seconds=$(best_of_three "$cli" register update --register-dir reg data/diff_*.csv)
printf '%-44s %7s s\n' "invoice update, 30 difference files" "$seconds"

/usr/bin/time -f %M -o rss.txt "$cli" register import --register-dir reg data/k_all_*.csv data/h_all_*.csv data/j_all_*.csv >/dev/null 2>&1
index_bytes=$(stat -c %s "$(ls reg/invoice.*.idx | sort -t. -k2,2n | tail -1)")
awk -v kb="$(cat rss.txt)" -v index_size="$index_bytes" 'BEGIN {
  ratio = sprintf("%.2f", kb * 1024 / (index_size + 64 * 1048576)) + 0  # judged as printed
  printf "%-44s %7.0f MB  index %7.0f MB  ratio %5.2fx of index + 64 MiB (target 0.5x) %s\n", "invoice import, resident memory",
    kb * 1024 / 1e6, index_size / 1e6, ratio, ratio <= 0.5 ? "met" : "MISSED"
}'

# A million T-numbers with dates, in an order of their own, the index in
# the page cache.
"$cli" register update --register-dir reg data/diff_*.csv >/dev/null 2>&1
cut -d, -f2 all.csv | tr -d '"' | awk 'BEGIN { srand(3) } { d = 2023 + int(rand() * 4); printf "%s,%d-%02d-%02d\n", $1, d, 1 + int(rand() * 12), 1 + int(rand() * 28) }' |
  sort -R --random-source=all.csv | head -n 1000000 >dated.csv
sed -i '1i number,date' dated.csv
count=$(($(wc -l <dated.csv) - 1))
seconds=$(median_time "$cli" check --register --register-dir reg --csv number --date-column date dated.csv)
awk -v n="$count" -v s="$seconds" -v runs="$bench_pairs" -v issuers="$issuers" 'BEGIN {
  rate = n / s
  printf "%-44s %7.3f s  %9.0f numbers/s  ratio %5.2fx (target 1x a million a second) %s, median of %d runs, %d issuers\n",
    "check of " n " T-numbers with dates, warm", s, rate, rate / 1e6, (rate >= 1e6 ? "met" : "MISSED"), runs, issuers
}'

# A 10,000-row invoice list with dates and names, the page cache dropped
# where this user may (root), else as warm as it is.
{ echo "supplier,number,date"; awk -F, 'NR <= 10000 { print "株式会社サンプル," $1 "," $2 }' <(tail -n +2 dated.csv); } >list.csv
sync; echo 3 >/proc/sys/vm/drop_caches 2>/dev/null && cold=cold || cold=warm
seconds=$(best_of_three "$cli" check --register --register-dir reg --csv number --date-column date --name-column supplier list.csv)
printf '%-44s %7s s  ratio %5sx (target well under 1 s) %s\n' "10,000-row invoice list, $cold" "$seconds" \
  "$(awk -v s="$seconds" 'BEGIN { printf "%.2f", s / 1 }')" "$(verdict "$seconds" 1)"
