#!/usr/bin/env bash
# Builds the Windows programs (scripts/windows/build.sh) and runs every suite that is not
# Linux-only under wine, on the virtual display.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/steps.sh
step "windows build" scripts/windows/build.sh
source scripts/xvfb.sh
step "windows suites" ctest --test-dir "${WIN_BUILD_DIR:-build-windows}" --output-on-failure --timeout 600 -j 2 "$@"
steps_report
