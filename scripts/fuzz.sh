#!/usr/bin/env bash
# Builds every libFuzzer target (clang, in build-fuzz) and runs each one for a
# bounded time on a scratch copy of its committed seed corpus, so the repository
# is never written to. Prints per target the executions done and any finding,
# keeps the inputs that failed, and exits non-zero when there is a finding.
#
# Usage: scripts/fuzz.sh [seconds per target]
# Environment:
#   FUZZ_SECONDS   seconds per target when no argument is given (default 30)
#   FUZZ_RUNS      also stop a target after this many executions (default: no limit)
#   FUZZ_JOBS      targets run at the same time (default: half the cores)
#   FUZZ_TARGETS   only targets whose name matches this extended regex
#   FUZZ_BUILD     build folder (default build-fuzz in the repository)
#   FUZZ_FINDINGS  where failing inputs and their logs are kept
#                  (default: fuzz-findings in the build folder)
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

SECONDS_PER_TARGET=${1:-${FUZZ_SECONDS:-30}}
RUNS=${FUZZ_RUNS:-0}
JOBS=${FUZZ_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
BUILD=${FUZZ_BUILD:-$QINGLAN_ROOT/build-fuzz}
FINDINGS=${FUZZ_FINDINGS:-$BUILD/fuzz-findings}
[[ $SECONDS_PER_TARGET =~ ^[0-9]+$ && $RUNS =~ ^[0-9]+$ && $JOBS =~ ^[1-9][0-9]*$ ]] ||
  die "seconds, FUZZ_RUNS and FUZZ_JOBS must be whole numbers"

ensure_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
configure_build "$BUILD" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQINGLAN_FUZZ=ON -DQINGLAN_BUILD_TESTS=OFF -DQINGLAN_BUILD_BENCH=OFF
build "$BUILD" fuzzers

scratch=$(mktemp -d)
files=
trap 'rm -rf "$scratch" ${files:+"$files"}' EXIT
trap 'exit 130' INT TERM
rm -rf "$FINDINGS"
mkdir -p "$FINDINGS"
# Targets that write files put them in TMPDIR: a folder of ours, in memory
# where the machine has it, removed at the end.
files=$(mktemp -d -p "$([[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "$scratch")")
export TMPDIR=$files
# Undefined behaviour is a finding even in targets built to recover from it.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1}

# build-fuzz/fuzz/<area>/<area>_<name>_fuzz has its seeds in
# fuzz/<area>/corpus/<name> and its extra flags, if any, in fuzz/<area>/<name>.flags.
seed_name() {
  local binary=$1 area name
  area=$(basename "$(dirname "$binary")")
  name=$(basename "$binary")
  name=${name%_fuzz}
  echo "$area/${name#"${area}"_}"
}

# Runs one target; writes "<executions> <findings>" to its result file.
run_target() {
  local binary=$1 seeds target work flags=()
  seeds=$(seed_name "$binary")
  target=$(basename "$binary")
  work=$scratch/$target
  mkdir -p "$work/corpus" "$work/artifacts"
  local corpus=$QINGLAN_ROOT/fuzz/${seeds%%/*}/corpus/${seeds#*/}
  if [[ -d $corpus ]]; then cp -r "$corpus/." "$work/corpus/"; fi
  local flag_file=$QINGLAN_ROOT/fuzz/$seeds.flags
  if [[ -f $flag_file ]]; then
    mapfile -t flags < <(grep -v '^[[:space:]]*\(#\|$\)' "$flag_file")
  fi
  local limits=(-max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -timeout=10)
  ((RUNS > 0)) && limits+=(-runs="$RUNS")
  local status=0
  (cd "$work" && "$binary" "${limits[@]}" "${flags[@]}" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" corpus >"$work/log" 2>&1) || status=$?
  local executions findings
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  findings=$(find "$work/artifacts" -type f | wc -l)
  if ((status != 0 && findings == 0)); then findings=1; fi
  if ((findings > 0)); then
    mkdir -p "$FINDINGS/$target"
    cp "$work/log" "$FINDINGS/$target/"
    cp -r "$work/artifacts/." "$FINDINGS/$target/"
  fi
  echo "${executions:-0} $findings" >"$work/result"
}

mapfile -t binaries < <(find "$BUILD/fuzz" -type f -name '*_fuzz' -perm -u+x | sort)
if [[ -n ${FUZZ_TARGETS:-} ]]; then
  mapfile -t binaries < <(printf '%s\n' "${binaries[@]}" | grep -E "$FUZZ_TARGETS" || true)
fi
((${#binaries[@]} > 0)) || die "no fuzz target found in $BUILD/fuzz"

log "fuzzing ${#binaries[@]} targets for ${SECONDS_PER_TARGET} s each, $JOBS at a time"
running=0
for binary in "${binaries[@]}"; do
  if ((running >= JOBS)); then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$binary" &
  running=$((running + 1))
done
wait || true

passed=0 failed=0
printf '%-36s %14s  %s\n' target executions findings
for binary in "${binaries[@]}"; do
  target=$(basename "$binary")
  read -r executions findings <"$scratch/$target/result" || { executions=0 findings=1; }
  note=none
  if ((findings > 0)); then
    failed=$((failed + 1))
    reason=$(grep -m1 -E 'property failed|ERROR:|runtime error|SUMMARY' "$FINDINGS/$target/log" || true)
    note="$findings in $FINDINGS/$target: ${reason:-see the log}"
  else
    passed=$((passed + 1))
  fi
  printf '%-36s %14s  %s\n' "$target" "$executions" "$note"
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
