#!/usr/bin/env bash
# pelinor-cli's throughput against `wc -l` on the same generated files in the
# same run: each figure is the best of five runs, with the files in the page
# cache. Prints each ratio, its target and the rate in MB/s.
# Usage: cli_bench.sh <pelinor-cli>
set -uo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "generating the inputs in $work ..."
awk 'BEGIN { for (i = 0; i < 5000000; i++) printf "%012d\n", (i * 7919 + 104729) % 1000000000000 }' >base.txt
"$cli" complete base.txt >numbers.txt
# A supplier master of ten columns, the number in the third, names and
# addresses in Japanese as accounting software exports them.
awk 'BEGIN {
  split("株式会社山田商事,有限会社佐藤製作所,合同会社ミライ,株式会社テクノ東京,一般社団法人さくら会", names, ",")
  split("東京都,大阪府,北海道,福岡県,愛知県", prefectures, ",")
  split("千代田区丸の内１－１－１,北区梅田２丁目３番,中央区北一条西４,博多区博多駅前３－２,名古屋市中区栄５", streets, ",")
  print "id,name,corporate_number,kana,prefecture,address,postcode,registered,amount,memo"
  for (i = 0; i < 1000000; i++) {
    n = i % 5 + 1
    base = sprintf("%012d", (i * 7919 + 104729) % 1000000000000)
    sum = 0
    for (d = 1; d <= 12; d++) sum += substr(base, d, 1) * (d % 2 ? 2 : 1)
    printf "%d,\"%s\",%d%s,ヤマダショウジ,%s,\"%s\",%03d-%04d,2024-%02d-%02d,%d,\"取引先, 第%d版\"\n",
      i, names[n], 9 - sum % 9, base, prefectures[n], streets[n], i % 1000, i % 10000, i % 12 + 1, i % 28 + 1, i * 37 % 1000000, i % 9
  }
}' >suppliers.csv
iconv -f UTF-8 -t CP932 suppliers.csv >suppliers-sjis.csv
"$cli" check --csv 3 suppliers.csv >/dev/null 2>"$work/check.log" || { echo "the generated CSV does not check: $(tail -n 3 "$work/check.log")"; exit 1; }

# Best of five wall-clock times of a command, in seconds.
best_of_five() {
  local best="" start end elapsed
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    elapsed=$(((end - start) / 1000))
    [[ -z "$best" || $elapsed -lt $best ]] && best=$elapsed
  done
  echo "$best"
}

measure() {
  local label=$1 target=$2 file=$3
  shift 3
  local ours wc_time bytes
  ours=$(best_of_five "$cli" "$@" "$file")
  wc_time=$(best_of_five wc -l "$file")
  bytes=$(stat -c %s "$file")
  awk -v label="$label" -v ours="$ours" -v wc="$wc_time" -v target="$target" -v bytes="$bytes" 'BEGIN {
    ratio = ours / wc
    printf "%-52s %7.3f s  wc -l %6.3f s  ratio %5.2fx (target %sx) %s  %6.0f MB/s\n",
      label, ours / 1e6, wc / 1e6, ratio, target, ratio <= target ? "met" : "MISSED", bytes / ours
  }'
}

measure "check, 5,000,000 ASCII numbers" 3 numbers.txt check
measure "complete, 5,000,000 ASCII base numbers" 3 base.txt complete
measure "check --csv 3, 1,000,000 rows x 10 columns, UTF-8" 6 suppliers.csv check --csv 3
measure "check --csv 3, the same in Shift_JIS" 8 suppliers-sjis.csv check --csv 3
