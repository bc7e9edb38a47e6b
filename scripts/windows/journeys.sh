#!/usr/bin/env bash
# Makes the installer (scripts/windows/package.sh) and runs the journeys of the Windows program
# under wine in a prefix of their own: install, first start against the development agent,
# second start and links, start with Windows, portable copy, the window frame, the system's
# dialogs, the taskbar progress, the tray icon, uninstall.
#   scripts/windows/journeys.sh          FENU_SKIP_BUILD=1 reuses build-windows/ as it is
set -euo pipefail
cd "$(dirname "$0")/../.."
work=${WIN_BUILD_DIR:-build-windows}/journeys
installer=$(scripts/windows/package.sh | tail -n 1)
scripts/windows/demo-agent.sh "$work/agent"
# What the system would post and wine never does, for the journeys to post themselves.
helper=$work/post_message.exe
x86_64-w64-mingw32-gcc -municode -O1 -Wall -Wextra -Werror -static -o "$helper" tests/journeys/win/post_message.c
# Always a virtual display of their own: the journeys move the pointer and press keys.
unset DISPLAY
source scripts/xvfb.sh
python3 tests/journeys/windows_journeys.py "$installer" "$work/agent" "$work/run" "$helper"
# A wine prefix takes most of a gigabyte; one that failed stays to be looked at.
rm -rf "$work/run"
