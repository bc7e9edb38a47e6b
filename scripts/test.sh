#!/usr/bin/env bash
# Installs, builds and runs every test, printing the time each step took.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
step setup scripts/setup.sh
step build env FENU_CMAKE_ARGS="-DFENU_WERROR=ON" scripts/build.sh
source scripts/xvfb.sh
step suites ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --timeout 600 -j 2 "$@"
# Every fuzz target briefly, from its seeds and with a fixed seed, so that the same commit
# gives the same verdict; scripts/fuzz.sh alone runs them longer on fresh inputs.
step fuzz env FUZZ_SEED="${FUZZ_SEED:-1}" scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
steps_report
