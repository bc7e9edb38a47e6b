#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# The compiler cache (ccache, shared between checkouts), mold and the precompiled headers are
# set up by CMake itself; line tables are all the debug information tests and runs need.
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFENU_LINE_TABLES=ON ${FENU_CMAKE_ARGS:-}
fi
# BUILD_TARGETS builds only those (the Windows build takes its host tool from here).
cmake --build "$BUILD_DIR" -j "${JOBS:-2}" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
