#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while from its seed corpus in fuzz/corpus/.
# Stops at the first crash; the input that causes it is kept in build-fuzz/crashes/.
#   scripts/fuzz.sh                  every target, 10 minutes each
#   scripts/fuzz.sh 30               every target, 30 seconds each (what the test command runs)
#   scripts/fuzz.sh 3600 listing     one target for an hour
#   FUZZ_RUNS=10000000 scripts/fuzz.sh 7200
#                                    every target until ten million inputs (or two hours) each
#   FUZZ_SEED=1 scripts/fuzz.sh 30   the same inputs at every run, from the committed seeds only
#   FUZZ_SANITIZERS=undefined scripts/fuzz.sh 3600
#                                    two to three times faster, in build-fuzz-undefined/
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
EACH=${1:-600}
[ $# -gt 0 ] && shift
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(listing reply channel prefs address confine)
SANITIZERS=${FUZZ_SANITIZERS:-address,undefined}
if [ "$SANITIZERS" = address,undefined ]; then
  BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
else
  BUILD=${FUZZ_BUILD_DIR:-build-fuzz-${SANITIZERS//,/-}}
fi

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFENU_FUZZ=ON -DFENU_FUZZ_SANITIZERS="$SANITIZERS" -DFENU_WERROR=ON
fi
cmake --build "$BUILD" -j "${JOBS:-2}" --target "${TARGETS[@]/#/fuzz_}"

# Without allocation stacks the runs go about six times faster (recording them dominates); a
# crashing input run again alone, as below, gets its full report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:malloc_context_size=0}
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$ROOT/scripts/sanitizers.supp"
# The preferences and confinement targets write their files under TMPDIR: memory is much faster.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$BUILD/crashes"
SCRATCH=
if [ -n "${FUZZ_SEED:-}" ]; then
  # A fixed seed replays the same inputs only from the same corpus: what earlier runs found is
  # left out, and this run's finds are thrown away.
  SCRATCH=$(mktemp -d)
  trap 'rm -rf "$SCRATCH"' EXIT
fi
# One target per core at a time: each still has a core of its own, so it meets as many inputs
# in its time as alone, and the whole takes half as long on two cores.
PARALLEL=${FUZZ_JOBS:-$(nproc)}
LOGS=$BUILD/logs
mkdir -p "$LOGS"
fuzz_one() {
  local target=$1
  # New inputs go to the build's own corpus; the committed seeds are only read.
  local corpus=${SCRATCH:-$BUILD/corpus}/$target
  mkdir -p "$corpus"
  local dict=()
  case $target in
    listing|reply|prefs) dict=(-dict=fuzz/json.dict) ;;
    confine) dict=(-dict=fuzz/confine.dict) ;;
  esac
  local runs=()
  [ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")
  [ -n "${FUZZ_SEED:-}" ] && runs+=(-seed="$FUZZ_SEED")
  echo "fuzz: $target for ${EACH}s${FUZZ_RUNS:+ or $FUZZ_RUNS inputs}${FUZZ_SEED:+, seed $FUZZ_SEED}"
  local rc=0
  "$BUILD/bin/fuzz_$target" -max_total_time="$EACH" "${runs[@]}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$BUILD/crashes/$target-" "${dict[@]}" "$corpus" "fuzz/corpus/$target" \
    > "$LOGS/$target.log" 2>&1 || rc=$?
  echo "$rc" > "$LOGS/$target.rc"
}
rm -f "$LOGS"/*.rc
for target in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait
failed=()
for target in "${TARGETS[@]}"; do
  echo "---- fuzz_$target"
  cat "$LOGS/$target.log"
  [ "$(cat "$LOGS/$target.rc" 2>/dev/null)" = 0 ] || failed+=("$target")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${failed[*]} failed (inputs in $BUILD/crashes/, logs in $LOGS/)" >&2
  exit 1
fi
echo "fuzz: ${TARGETS[*]} ran ${EACH}s each without a crash"
