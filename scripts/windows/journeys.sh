#!/usr/bin/env bash
# Makes the installer (scripts/windows/package.sh) and runs the journeys of the Windows program
# under wine in a prefix of their own: install, first start against the development agent,
# second start and links, start with Windows, portable copy, uninstall.
#   scripts/windows/journeys.sh          FENU_SKIP_BUILD=1 reuses build-windows/ as it is
set -euo pipefail
cd "$(dirname "$0")/../.."
work=${WIN_BUILD_DIR:-build-windows}/journeys
installer=$(scripts/windows/package.sh | tail -n 1)
scripts/windows/demo-agent.sh "$work/agent"
# Always a virtual display of their own: the journeys move the pointer and press keys.
unset DISPLAY
source scripts/xvfb.sh
python3 tests/journeys/windows_journeys.py "$installer" "$work/agent" "$work/run"
# A wine prefix takes most of a gigabyte; one that failed stays to be looked at.
rm -rf "$work/run"
