# Shared by the benchmark scripts: timing, the comparison with a floor and
# the verdict on a target.
#
# A ratio to a floor is measured in turn: the floor and ours run one after
# the other on the same file, A B A B …, after one unmeasured run of each
# (the file is then in the page cache), and the figure is the median of the
# pairs' ratios. A load that comes and goes then falls on both sides of a
# pair alike, where the best of a few runs of each, taken minutes apart,
# compares a quiet moment of one with a busy one of the other.

# Pairs a ratio is the median of; BENCH_PAIRS overrides.
bench_pairs=${BENCH_PAIRS:-9}

# Wall-clock time of one run of a command, output discarded, in
# nanoseconds; bash's own clock, so that no process of the timing's own
# runs within it.
time_once() {
  local start end
  start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null 2>&1
  end=${EPOCHREALTIME/[.,]/}
  echo $(((end - start) * 1000))
}

# The median of the numbers given as arguments.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# in_turn OURS FLOOR [PREPARE] [PAIRS]: runs the commands (shell functions
# or programs, no arguments: wrap them) in turn, PAIRS pairs (bench_pairs
# unless given), PREPARE untimed before each run of ours, and sets
#   turn_ratio   the median of the pairs' ratios ours / floor
#   turn_low turn_high   the lowest and highest pair ratio
#   turn_ours turn_floor the median times of each, in seconds
in_turn() {
  local ours=$1 floor=$2 prepare=${3:-:} pairs=${4:-$bench_pairs} a b i
  local -a ratios=() a_times=() b_times=()
  "$floor" >/dev/null 2>&1
  "$prepare" >/dev/null 2>&1
  "$ours" >/dev/null 2>&1
  for ((i = 0; i < pairs; i++)); do
    # Which goes first alternates too, so that neither always follows the other.
    "$prepare" >/dev/null 2>&1
    if ((i % 2 == 0)); then a=$(time_once "$ours"); b=$(time_once "$floor")
    else b=$(time_once "$floor"); a=$(time_once "$ours"); fi
    a_times+=("$a")
    b_times+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
  done
  # Rounded as printed, so that the verdict judges the figure shown.
  turn_ratio=$(awk -v r="$(median "${ratios[@]}")" 'BEGIN { printf "%.2f", r }')
  turn_low=$(printf '%s\n' "${ratios[@]}" | sort -g | head -n 1)
  turn_high=$(printf '%s\n' "${ratios[@]}" | sort -g | tail -n 1)
  turn_ours=$(awk -v ns="$(median "${a_times[@]}")" 'BEGIN { printf "%.3f", ns / 1e9 }')
  turn_floor=$(awk -v ns="$(median "${b_times[@]}")" 'BEGIN { printf "%.3f", ns / 1e9 }')
}

# The median wall-clock time of bench_pairs runs of a command after one
# unmeasured run, in seconds: for rates, which have no floor beside them.
median_time() {
  local -a times=()
  local i
  "$@" >/dev/null 2>&1
  for ((i = 0; i < bench_pairs; i++)); do times+=("$(time_once "$@")"); done
  awk -v ns="$(median "${times[@]}")" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# Best of three wall-clock times of a command, in seconds: for what runs
# once a state (a cold cache, a new folder) and has no floor beside it.
best_of_three() {
  local best="" elapsed
  for _ in 1 2 3; do
    elapsed=$(time_once "$@")
    [[ -z $best || $elapsed -lt $best ]] && best=$elapsed
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# "met" where the measure is at most the target.
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "met" : "MISSED") }'; }

# The machine's load as the run starts: a ratio means most on an idle machine.
print_load() {
  printf 'load average %s (1, 5, 15 min) on %s cores, %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)" \
    "$(date -u '+%Y-%m-%d %H:%M UTC')"
}
