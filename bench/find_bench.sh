#!/usr/bin/env bash
# find on the generated national register (5.8 million corporations) and a
# generated invoice issuers' register (4 million issuers): the name index's
# build against the rest of `register import`, its size against the
# register's, one find of an exact name from a cold start, and a list of
# 10,000 names against `check --register` on the same 10,000 numbers.
# Prints ratios.
# Usage: find_bench.sh <pelinor-cli> <nta_generator> <invoice_generator> <name_index_build> [rows] [issuers]
set -uo pipefail
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
cli=$(realpath "$1")
generator=$(realpath "$2")
invoice_generator=$(realpath "$3")
name_index_build=$(realpath "$4")
rows=${5:-5800000}
issuers=${6:-4000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$here/bench_lib.sh"

echo "generating $rows corporations and $issuers invoice issuers in $work ..."
"$generator" --rows "$rows" --expect expected.tsv >00_zenkoku_all_20261130.csv
mkdir data
"$invoice_generator" "$issuers" 1 data --days 0 >/dev/null

newest() { ls "$1" | grep -E "^$2\.[0-9]+\.idx$" | sort -t. -k2,2n | tail -1 | sed "s|^|$1/|"; }
# The page cache dropped where this machine lets us.
drop_caches() { sync && echo 3 >/proc/sys/vm/drop_caches 2>/dev/null; }

# The build: `register import` with it, and the name index built alone from
# the register the import wrote (a second, independent timing of the same
# work); the import without it is the difference.
for register in corporations invoice; do
  if [[ $register == corporations ]]; then
    inputs=(00_zenkoku_all_20261130.csv); prefix=register
  else
    inputs=(data/k_all_*.csv data/h_all_*.csv data/j_all_*.csv); prefix=invoice
  fi
  import=$(best_of_three "$cli" register import --register-dir "reg-$register" "${inputs[@]}")
  index=$(newest "reg-$register" "$prefix")
  alone=$(for _ in 1 2 3; do "$name_index_build" "$index" alone.idx; done | sort -n | head -1)
  awk -v all="$import" -v names="$alone" -v what="$register" 'BEGIN {
    share = names / (all - names)
    printf "%-44s %7.3f s  import without it %7.3f s  ratio %5.2fx (target 0.30x) %s\n", "name index build, " what,
      names, all - names, share, share <= 0.30 ? "met" : "MISSED"
  }'
  names_file=$(dirname "$index")/$( [[ $register == corporations ]] && echo names || echo invoice-names ).${index##*/$prefix.}
  awk -v n="$(stat -c %s "$names_file")" -v r="$(stat -c %s "$index")" -v what="$register" 'BEGIN {
    printf "%-44s %7.1f MB  register %7.1f MB  ratio %5.2fx (target 0.40x) %s\n", "name index size, " what, n / 1e6,
      r / 1e6, n / r, n / r <= 0.40 ? "met" : "MISSED"
  }'
  cmp -s "$names_file" alone.idx || echo "  the name index built alone differs from the import's"
done
cp reg-invoice/invoice* reg-corporations/

# One find of an exact name, from a cold start: the program started anew,
# the page cache dropped where this machine lets us (best of three); the
# name's best candidate (--corporate --limit 1), and as the command runs
# unasked (both registers, ten candidates, the names that begin with it too).
name=$(awk -F'\t' -v middle="$((rows / 2))" 'NR == middle { print $3 }' expected.tsv)
cold_find() {
  cold=warm
  best=""
  for _ in 1 2 3; do
    drop_caches && cold=cold
    start=$(date +%s%N)
    "$cli" find --register-dir reg-corporations "$@" "$name" >find.txt 2>/dev/null
    end=$(date +%s%N)
    [[ -z $best || $((end - start)) -lt $best ]] && best=$((end - start))
  done
  grep -q "	exact$" find.txt || echo "  find did not find $name exactly: $(cat find.txt)"
}
cold_find --corporate --limit 1
awk -v ns="$best" -v cold="$cold" 'BEGIN {
  ms = ns / 1e6
  printf "%-44s %7.1f ms  ratio %5.2fx (target 20 ms) %s\n", "find of one exact name, " cold, ms, ms / 20, ms <= 20 ? "met" : "MISSED"
}'
cold_find
awk -v ns="$best" -v cold="$cold" 'BEGIN {
  printf "%-44s %7.1f ms  (no target: ten candidates of both registers)\n", "find of the same, unasked, " cold, ns / 1e6
}'

# A list of 10,000 names against check --register of their 10,000 numbers.
awk -F'\t' 'NR % 580 == 1 { printf "\"%s\",%s\n", $3, $1 }' expected.tsv | head -n 10000 >suppliers.csv
theirs=$(best_of_three "$cli" check --csv 2 --no-header --register=reg-corporations suppliers.csv)
ours=$(best_of_three "$cli" find --register-dir reg-corporations --corporate --csv 1 --no-header suppliers.csv)
awk -v a="$ours" -v b="$theirs" 'BEGIN {
  printf "%-44s %7.3f s  check --register %7.3f s  ratio %5.2fx (target 3x) %s\n", "find --csv, 10,000 names, warm", a, b,
    a / b, a / b <= 3 ? "met" : "MISSED"
}'
"$cli" find --register-dir reg-corporations --corporate --csv 1 --no-header suppliers.csv 2>find.log |
  awk -F, '{ print $NF }' | sort | uniq -c | awk '{ printf "  %s %s", $1, $2 } END { print "" }'
