#!/usr/bin/env bash
# Builds the whole program and every test with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs the tests there; any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
source scripts/steps.sh
# Benchmarks and picture tools are left out: they test nothing.
step "sanitizer build" env BUILD_DIR=build-asan \
  FENU_CMAKE_ARGS="-DFENU_WERROR=ON -DFENU_SANITIZE=ON -DFENU_EXTRAS=OFF" scripts/build.sh
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$ROOT/scripts/sanitizers.supp"
source scripts/xvfb.sh
# The Windows programs (cross-compiled, run under wine) and the package checks do not build
# with the sanitizers: the normal test run covers them. It covers the Wayland session and Orca's
# reading of the journey too: the only code of ours that the Wayland session alone reaches, the
# drag's fallback, tst_shell_window runs here, and the client code Orca relies on runs here in its
# unit tests and in the accessibility walk.
step "sanitizer suites" ctest --test-dir build-asan --output-on-failure --timeout 900 -j 2 \
  -E '^(win_|desktop_entry_valid|metainfo_valid|package_installs|tst_wayland|tst_a11y_walk_wayland|tst_a11y_orca)' "$@"
steps_report
