#!/usr/bin/env bash
# register sync of a generated edition of realistic size (5.8 million
# corporations, 4 million invoice rows, and the days of differences after
# them) from the local imitation of both sites, against downloading the same
# files with curl (a fresh page and its token for each of the corporate
# site's files, as the site asks) and importing them by hand with
# `register import` and `register update`. Prints the ratio (target 1.2x).
# Usage: sync_bench.sh <pelinor-cli> <nta_generator> <invoice_generator> [corporations] [invoice rows]
set -uo pipefail
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

if [[ ${1:-} != --inner ]]; then
  cli=$(realpath "$1")
  corporations=${4:-5800000}
  invoices=${5:-4000000}
  echo "generating an edition of $corporations corporations and $invoices invoice rows ..."
  # The editions of September and October 2026 (the days after October's come
  # from the one before it) and the days after them, as the sites list
  # them on 2026-11-12 (the sites' own default day).
  exec python3 "$here/../tests/sync/with_nta_sites.py" --nta-generator "$2" --invoice-generator "$3" \
    --corporate-rows "$corporations" --invoice-rows "$invoices" --months 2026-09,2026-10 -- bash "$0" --inner "$cli"
fi

cli=$2
source "$here/bench_lib.sh"
corporate=$PELINOR_TEST_CORPORATE_SITE
invoice=$PELINOR_TEST_INVOICE_SITE
token_field=jp.go.nta.houjin_bangou.framework.web.common.CNSFWTokenProcessor.request.token
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
control() { curl -sf --noproxy '*' "$corporate/__control/$1"; }
seconds_of() {  # COMMAND...: its wall-clock time in seconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>>log.txt || { echo "failed: $*: $(tail -n 3 log.txt)" >&2; return 1; }
  end=$(date +%s%N)
  awk -v ns="$((end - start))" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

ours=$(seconds_of "$cli" register sync --register-dir ours --corporate-site "$corporate" --invoice-site "$invoice") ||
  exit 1

# By hand: what the sites list today, each file fetched with curl.
by_hand() {
  mkdir -p files
  # The full editions, and the days after each (those the sync took).
  control listing | awk -F'\t' '{ row[NR] = $0; site[NR] = $1; kind[NR] = $2; date[NR] = $3 }
    $2 == "full" && $3 > edition[$1] { edition[$1] = $3 }
    END { for (i = 1; i <= NR; ++i) if (kind[i] == "full" || date[i] > edition[site[i]]) print row[i] }' >listing.tsv
  while IFS=$'\t' read -r site kind date number name size crc; do
    if [[ $site == corporate ]]; then
      local page=sabun
      [[ $kind == full ]] && page=zenken
      curl -sf -c jar -b jar "$corporate/download/$page/" -o page.html || return 1
      local token
      token=$(sed -n "s/.*name=\"$token_field\" value=\"\([^\"]*\)\".*/\1/p" page.html)
      curl -sf -b jar -c jar --data-urlencode "$token_field=$token" -d event=download -d "selDlFileNo=$number" \
        -A "curl" -o "files/$name" "$corporate/download/$page/index.html" || return 1
    else
      local page=sabun query="dlFilKanriNo=$number&type=01"
      [[ $kind == full ]] && page=zenken
      [[ $kind == full ]] && query="$query&jinkakukbn=$(kind_of "$name")"
      curl -sf -A "curl" -o "files/$name" "$invoice/download/$page/dlfile?$query" || return 1
    fi
  done <listing.tsv
  "$cli" register import --register-dir theirs files/00_zenkoku_all_*.zip files/[hjk]_all_*.zip &&
    "$cli" register update --register-dir theirs files/diff_*.zip
}
kind_of() { case $1 in k_*) echo 1 ;; h_*) echo 2 ;; j_*) echo 3 ;; esac; }
theirs=$(seconds_of by_hand) || exit 1

# The same registers either way: the same files, the same counts.
sources() { "$cli" register info --register-dir "$1" | sed -n 's/^\(import\|update\) \([^ ]*\) .*:\([^:]*\.csv\): \(.*\)$/\1 \2 \3 \4/p' | sort; }
[[ $(sources ours) == "$(sources theirs)" ]] || echo "the registers differ: $(diff <(sources ours) <(sources theirs) | head)"
ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
printf '%-44s %7s s  curl + import %7s s  ratio %5sx (target 1.2x) %s\n' \
  "register sync, $(grep -c . listing.tsv) files" "$ours" "$theirs" "$ratio" "$(verdict "$ratio" 1.2)"
