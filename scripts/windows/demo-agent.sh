#!/usr/bin/env bash
# Puts the development agent of the Windows build into FOLDER with the DLLs and the image
# plugin it loads: a folder of its own, as the demo ships apart from the client.
#   scripts/windows/demo-agent.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${WIN_BUILD_DIR:-build-windows}
agent=$1
prefix=$(scripts/windows/deps.sh | tail -n 1)
rm -rf "$agent"
mkdir -p "$agent"
cp "$build/bin/fenu.exe" "$agent/"
search="$prefix/bin"
for runtime in libstdc++-6.dll libwinpthread-1.dll; do
  search="$search;$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$runtime)")")"
done
cmake -DPROGRAM="$agent/fenu.exe" -DDEST="$agent" -DOBJDUMP=x86_64-w64-mingw32-objdump "-DSEARCH=$search" \
  -DPLUGIN_DIR="$prefix/plugins" -DPLUGINS=imageformats/qjpeg -P cmake/deploy_pe.cmake >/dev/null
