#!/usr/bin/env bash
# Cross-builds the Windows programs into build-windows/: fenu_app.exe, the development agent
# fenu.exe and the test suites, against the libraries of scripts/windows/deps.sh (built once
# per machine). The icons are recorded by icon_record of the Linux build in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
WIN_DIR=${WIN_BUILD_DIR:-build-windows}
prefix=$(scripts/windows/deps.sh | tail -n 1)
BUILD_DIR=${BUILD_DIR_LINUX:-build} BUILD_TARGETS=icon_record scripts/build.sh
# Built against other libraries (the recipe changed): started again, the compiler cache helps.
if [ -f "$WIN_DIR/build.ninja" ] && [ "$(cat "$WIN_DIR/.libraries" 2>/dev/null)" != "$prefix" ]; then
  rm -rf "$WIN_DIR"
fi
if [ ! -f "$WIN_DIR/build.ninja" ]; then
  # ctest runs each program under wine through the emulator, in prefixes kept in the build.
  cmake -S . -B "$WIN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DFENU_WIN_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DFENU_ICON_RECORDER="$root/${BUILD_DIR_LINUX:-build}/bin/icon_record" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/env;FENU_WIN_PREFIX=$prefix;FENU_WINE_BASE=$root/$WIN_DIR/wine;$root/scripts/windows/wine-run.sh" \
    -DFENU_WERROR=ON -DFENU_EXTRAS=OFF ${FENU_CMAKE_ARGS:-}
  echo "$prefix" >"$WIN_DIR/.libraries"
fi
cmake --build "$WIN_DIR" -j "${JOBS:-2}"
