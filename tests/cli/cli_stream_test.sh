#!/usr/bin/env bash
# pelinor-cli on inputs too big to hold: a generated input (1 GiB natively)
# streams with flat resident memory, a 100 MB line is one wrong record, and a
# progress line appears on a terminal only.
# Usage: cli_stream_test.sh <pelinor-cli> <largest resident KiB> <input MiB>
set -uo pipefail
program=$(realpath "$1")
limit_kib=$2
input_bytes=$(($3 << 20))
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Numbers generated on the fly; resident memory sampled as it runs.
mkfifo "$work/input"
yes 7123456789012 | head -c "$input_bytes" >"$work/input" &
"$program" check --all <"$work/input" >/dev/null 2>"$work/err" &
pid=$!
peak=0
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  [[ -n "$rss" && "$rss" -gt "$peak" ]] && peak=$rss
  sleep 0.05
done
wait "$pid"; status=$?
# A last line cut short by head is the one wrong record.
cut=$((input_bytes % 14 != 0))
[[ $status == "$cut" ]] || fail "status $status after $3 MiB: $(cat "$work/err")"
summary="$(((input_bytes + 13) / 14)) records read, $cut invalid"
[[ $(tail -n 1 "$work/err") == "$summary" ]] || fail "summary: $(tail -n 1 "$work/err"), not $summary"
((peak > 0 && peak <= limit_kib)) || fail "resident memory reached $peak KiB (limit $limit_kib KiB)"
echo "ok: $3 MiB streamed; resident memory at most $peak KiB"

# One line of 100 MB: a wrong record, and the next line still read.
{ head -c 100000000 /dev/zero | tr '\0' 7; printf '\n7123456789012\n'; } >"$work/long.txt"
"$program" check "$work/long.txt" >"$work/out" 2>"$work/err"; status=$?
[[ $status == 1 ]] || fail "status $status on a 100 MB line"
[[ $(head -c 200 "$work/out") == "$work/long.txt:1: wrong-length (record longer than 1 MiB): 777"* ]] || fail "$(head -c 200 "$work/out")"
[[ $(tail -n 1 "$work/err") == "2 records read, 1 invalid" ]] || fail "summary: $(cat "$work/err")"
echo "ok: a 100 MB line"

# Progress: on a terminal after a second, never into a file or pipe.
slow_input() { for _ in $(seq 15); do yes 7123456789012 | head -n 2000; sleep 0.1; done; }
slow_input | "$program" check 2>"$work/err" >/dev/null
grep -q 'MB/s' "$work/err" && fail "progress written to a file"
script -qec "bash -c 'for _ in \$(seq 15); do yes 7123456789012 | head -n 2000; sleep 0.1; done | $program check >/dev/null'" /dev/null >"$work/tty"
grep -q 'MB/s' "$work/tty" || fail "no progress on a terminal: $(cat -v "$work/tty")"
grep -q '30000 records read, 0 invalid' "$work/tty" || fail "no summary on a terminal: $(cat -v "$work/tty")"
echo "ok: progress on a terminal only"
