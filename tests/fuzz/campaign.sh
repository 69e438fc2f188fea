#!/usr/bin/env bash
# A long fuzzing campaign over the fuzz preset's targets: each runs for SECONDS with the
# sanitizers it was built with, JOBS at a time, its corpus kept in build/fuzz/campaign/TARGET
# (so a later campaign goes on from there). Afterwards every input that adds coverage to the
# committed seeds is merged into tests/fuzz/seeds/TARGET, so the short runs of the test
# command start where the long ones ended. Prints per target the inputs run, the coverage
# reached and any finding (the crashing input is kept beside its corpus).
#
#   tests/fuzz/campaign.sh SECONDS JOBS [TARGET...]     (all targets when none are named)
set -uo pipefail
cd "$(dirname "$0")/../.."
if [ $# -lt 2 ]; then
  echo "usage: $0 SECONDS JOBS [TARGET...]" >&2
  exit 2
fi
SECONDS_EACH=$1
JOBS=$2
shift 2
BIN=build/fuzz/bin
OUT=build/fuzz/campaign
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(cd "$BIN" && ls fuzz_*)
mkdir -p "$OUT"

# The largest input each target is given, as the test command gives it.
max_len() { sed -n "s/^tarnwick_fuzz_target($1 [^ ]* \([0-9]*\) .*/\1/p" tests/fuzz/CMakeLists.txt; }

run_one() {
  local target=$1 corpus=$OUT/$1
  mkdir -p "$corpus" "tests/fuzz/seeds/$target"
  "$BIN/$target" -max_total_time="$SECONDS_EACH" -max_len="$(max_len "$target")" -len_control=0 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$corpus-" \
    "$corpus" "tests/fuzz/seeds/$target" >"$OUT/$target.log" 2>&1
  echo "$?" >"$OUT/$target.status"
}
export -f run_one max_len
export SECONDS_EACH BIN OUT
printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one {}'

failed=0
for target in "${targets[@]}"; do
  status=$(cat "$OUT/$target.status")
  # Only what the committed seeds do not already cover is added.
  "$BIN/$target" -merge=1 -max_len="$(max_len "$target")" "tests/fuzz/seeds/$target" \
    "$OUT/$target" >"$OUT/$target.merge.log" 2>&1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$OUT/$target.log")
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$OUT/$target.log" | tail -n 1)
  added=$(sed -n 's/.*MERGE-OUTER: \([0-9]*\) new files.*/\1/p' "$OUT/$target.merge.log")
  echo "$target: exit $status, ${runs:-?} inputs, ${coverage:-no coverage line}, ${added:-0} seeds added"
  if [ "$status" -ne 0 ]; then
    failed=1
    grep -m 3 -E 'ERROR|SUMMARY|Test unit written' "$OUT/$target.log" | sed 's/^/    /'
  fi
done
exit "$failed"
