#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
FENU_CMAKE_ARGS="-DFENU_WERROR=ON" scripts/build.sh
source scripts/xvfb.sh
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure --timeout 600 -j 2 "$@")
# Every fuzz target briefly, from its seeds and with a fixed seed, so that the same commit
# gives the same verdict; scripts/fuzz.sh alone runs them longer on fresh inputs.
FUZZ_SEED=${FUZZ_SEED:-1} scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
