#!/usr/bin/env bash
# Builds the Debian packages into build/packages/: fenu-client (the client, its menu entry and
# icons) and fenu-demo (the development agent and the fenu-demo command that runs the client
# against it). Install with: sudo apt install ./build/packages/fenu-client_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
out=${BUILD_DIR:-build}/packages
rm -rf "$out"
cpack --config "${BUILD_DIR:-build}/CPackConfig.cmake" -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
