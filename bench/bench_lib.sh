# Shared by the benchmark scripts: timing and the verdict on a target.

# Best of three wall-clock times of a command, in seconds.
best_of_three() {
  local best="" start end
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    [[ -z $best || $((end - start)) -lt $best ]] && best=$((end - start))
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
# "met" where the measure is at most the target.
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "met" : "MISSED") }'; }
