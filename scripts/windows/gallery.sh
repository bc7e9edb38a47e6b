#!/usr/bin/env bash
# Remakes docs/gallery/windows/: each page of the installed Windows program under wine and its
# joining screen, light and dark, at 100 % and 150 %. Not part of the test command.
#   scripts/windows/gallery.sh           FENU_SKIP_BUILD=1 reuses build-windows/ as it is
set -euo pipefail
cd "$(dirname "$0")/../.."
work=${WIN_BUILD_DIR:-build-windows}/gallery
installer=$(scripts/windows/package.sh | tail -n 1)
scripts/windows/demo-agent.sh "$work/agent"
# Room for the window at 150 %, on a screen of its own.
unset DISPLAY
export FENU_XVFB_SCREEN=2000x1300x24
source scripts/xvfb.sh
rm -f docs/gallery/windows/*.png
python3 tests/journeys/windows_gallery.py "$installer" "$work/agent" "$work/run" docs/gallery/windows
rm -rf "$work/run"
# The Windows part of docs/gallery.md, after the Linux part that scripts/gallery.sh writes.
sed -i '/^## Windows$/,$d' docs/gallery.md
sed -i -e :a -e '/^\n*$/{$d;N;ba' -e '}' docs/gallery.md
scripts/windows/gallery-table.sh >>docs/gallery.md
