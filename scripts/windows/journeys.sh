#!/usr/bin/env bash
# Makes the installer (scripts/windows/package.sh) and runs the journeys of the Windows program
# under wine in a prefix of their own: install, first start against the development agent,
# second start and links, start with Windows, portable copy, uninstall.
#   scripts/windows/journeys.sh          FENU_SKIP_BUILD=1 reuses build-windows/ as it is
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${WIN_BUILD_DIR:-build-windows}
installer=$(scripts/windows/package.sh | tail -n 1)
prefix=$(scripts/windows/deps.sh | tail -n 1)
work=$build/journeys
rm -rf "$work"
mkdir -p "$work"
# The development agent in a folder of its own with the DLLs it loads, as the demo ships apart.
agent=$work/agent
mkdir -p "$agent"
cp "$build/bin/fenu.exe" "$agent/"
search="$prefix/bin"
for runtime in libstdc++-6.dll libwinpthread-1.dll; do
  search="$search;$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$runtime)")")"
done
cmake -DPROGRAM="$agent/fenu.exe" -DDEST="$agent" -DOBJDUMP=x86_64-w64-mingw32-objdump "-DSEARCH=$search" \
  -DPLUGIN_DIR="$prefix/plugins" -DPLUGINS=imageformats/qjpeg -P cmake/deploy_pe.cmake >/dev/null
source scripts/xvfb.sh
python3 tests/journeys/windows_journeys.py "$installer" "$agent" "$work/run"
