#!/usr/bin/env bash
# Makes the Windows installer from the cross build: build-windows/packages/fenu-VERSION-win64.exe
# (CPack's NSIS generator with Debian's makensis). The client, its DLLs, plugins and assets;
# the development agent stays out. Prints the installer's path last.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${WIN_BUILD_DIR:-build-windows}
[ "${FENU_SKIP_BUILD:-}" = 1 ] || scripts/windows/build.sh
command -v makensis >/dev/null || { echo "package: makensis missing: run scripts/setup.sh" >&2; exit 1; }
out=$build/packages
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$build/cpack.log" 2>&1 || { cat "$build/cpack.log"; exit 1; }
# The project CPack handed to makensis, kept for reading what the uninstaller removes.
cp "$out/_CPack_Packages/win64/NSIS/project.nsi" "$out/project.nsi"
rm -rf "$out/_CPack_Packages"
ls "$out"/fenu-*-win64.exe
