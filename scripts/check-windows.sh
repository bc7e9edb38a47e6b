#!/usr/bin/env bash
# Cross-compiles the Windows-only pieces of the shell (plain Win32, no Qt) and the portable
# arithmetic they use, so a break shows on Linux before it reaches a Windows build.
set -euo pipefail
cd "$(dirname "$0")/.."
CXX=${MINGW_CXX:-x86_64-w64-mingw32-g++}
if ! command -v "$CXX" >/dev/null 2>&1; then
  echo "check-windows: $CXX not found (scripts/setup.sh installs mingw-w64)" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for source in shell/win/*.cpp shell/frame_math.cpp; do
  "$CXX" -std=c++20 -Wall -Wextra -Werror -c "$source" -o "$out/$(basename "$source").o"
done
echo "check-windows: shell/win compiles for Windows"
