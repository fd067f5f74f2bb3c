#!/usr/bin/env bash
# Builds the fuzz build (build-fuzz: the whole project under clang 14 with the fuzzer's
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer), replays every kept crash and
# seed (ctest -L fuzz), then runs each fuzz target of fuzz/ for a bounded time and prints
# its executions per second and the inputs it ran. Exits 1 when a target crashed, naming
# the input that crashed it (keep it in fuzz/regressions/<target>/ with the fix).
#
#   scripts/fuzz.sh [--seconds N] [--parallel] [--jobs N] [--no-build] [TARGET...]
#
# --seconds: each target's run (default 20). --parallel: every target at once (one core
# each) instead of one after another. --jobs: build jobs (default: every core).
# TARGET: only these (the names of fuzz/CMakeLists.txt, such as level_file).
# KERBSIDE_FUZZ_BUILD_DIR picks another build folder. Each target's work folder is
# <build>/fuzz-runs/<target>/: corpus/ (the seeds, and what the runs found), crashes/, log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=20
jobs=$(nproc)
build=1
parallel=0
only=()
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --parallel) parallel=1; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) only+=("$1"); shift ;;
  esac
done
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: --seconds takes a whole number" >&2; exit 2; }

dir=${KERBSIDE_FUZZ_BUILD_DIR:-build-fuzz}
if ((build)); then
  bash scripts/install-deps.sh
  cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKERBSIDE_FUZZ=ON -DKERBSIDE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$dir" -j "$jobs"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="use_tls=0:suppressions=$root/tests/lsan.supp"

# The kept crashes and the seeds, each run once.
ctest --test-dir "$dir" -L fuzz --output-on-failure -j "$jobs" --timeout 600

# The targets and their seeds, as fuzz/CMakeLists.txt lists them.
mapfile -t targets <"$dir/fuzz/targets.txt"
if ((${#only[@]})); then targets=("${only[@]}"); fi

# One target's run; its status goes to <work>/status.
run_target() {
  local t=$1 work="$dir/fuzz-runs/$1" dict status=0
  mkdir -p "$work/corpus" "$work/crashes"
  while read -r f; do
    [[ -f "$f" ]] && cp -f "$f" "$work/corpus/"
  done <"$dir/fuzz/seeds_$t.txt"
  dict=$(head -1 "$dir/fuzz/dict_$t.txt")
  touch "$work/started"
  "$dir/fuzz/fuzz_$t" "$work/corpus" -max_total_time="$seconds" -timeout=60 -max_len=65536 \
    ${dict:+-dict="$dict"} -print_final_stats=1 -artifact_prefix="$work/crashes/" \
    >"$work/log" 2>&1 || status=$?
  echo "$status" >"$work/status"
}

# Its figures, and what crashed it.
report_target() {
  local t=$1 work="$dir/fuzz-runs/$1" execs rate corpus status
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
  corpus=$(find "$work/corpus" -type f | wc -l)
  status=$(cat "$work/status")
  printf '%-14s %10s %12s %8s\n' "$t" "${rate:-?}" "${execs:-?}" "$corpus"
  if ((status != 0)); then
    failed=1
    echo "fuzz.sh: $t failed (status $status); its log: $work/log" >&2
    find "$work/crashes" -type f -newer "$work/started" -exec echo "fuzz.sh: crashing input:" {} \; >&2
    grep -m 5 -E 'ERROR|runtime error|SUMMARY' "$work/log" >&2 || true
  fi
}

for t in "${targets[@]}"; do
  [[ -x "$dir/fuzz/fuzz_$t" ]] || { echo "fuzz.sh: no fuzz target $t" >&2; exit 2; }
done
failed=0
if ((parallel)); then
  echo "fuzz.sh: ${#targets[@]} targets at once, $seconds s each"
  for t in "${targets[@]}"; do run_target "$t" & done
  wait
fi
printf '%-14s %10s %12s %8s\n' target exec/s inputs corpus
for t in "${targets[@]}"; do
  ((parallel)) || run_target "$t"
  report_target "$t"
done
exit $failed
