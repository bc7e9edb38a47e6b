#!/usr/bin/env bash
# Starts fenu_app.exe under wine again and again (100 times unless told), against the
# development agent of the Linux build, each start ending by itself 0.8 s after its first
# frame; says how many never ended (a hang at exit) or never drew.
#   scripts/windows/start-quit.sh [COUNT]      after scripts/windows/build.sh
set -uo pipefail
cd "$(dirname "$0")/../.."
count=${1:-100}
build=${WIN_BUILD_DIR:-build-windows}
prefix=$(scripts/windows/deps.sh | tail -n 1)
source scripts/xvfb.sh
home=$(mktemp -d)
logs=$(mktemp -d)
FENU_HOME=$home build/bin/fenu seed --demo >/dev/null || exit 1
FENU_HOME=$home build/bin/fenu serve --port 0 >/dev/null 2>&1 &
agent=$!
trap 'kill $agent 2>/dev/null; rm -rf "$home" "$logs"' EXIT
for _ in $(seq 50); do [ -f "$home/api.addr" ] && break; sleep 0.1; done

hangs=0 undrawn=0 failed=0
started=$(date +%s)
for i in $(seq "$count"); do
  rc=0
  FENU_HOME=$home FENU_PROBE_FIRST_FRAME=1 FENU_WINE_LIMIT=${FENU_WINE_LIMIT:-60} \
    FENU_WIN_PREFIX=$prefix FENU_WINE_BASE=$PWD/$build/wine \
    scripts/windows/wine-run.sh "$build/bin/fenu_app.exe" >"$logs/$i.txt" 2>&1 || rc=$?
  if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    hangs=$((hangs + 1))
    echo "start $i: did not end"
  elif [ "$rc" != 0 ]; then
    failed=$((failed + 1))
    echo "start $i: ended with $rc"
  fi
  grep -q '^first-frame' "$logs/$i.txt" || { undrawn=$((undrawn + 1)); echo "start $i: no first frame"; }
done
took=$(($(date +%s) - started))
echo "start-quit: $count starts in $took s: $hangs did not end, $failed ended with an error, $undrawn drew nothing"
[ "$hangs" = 0 ] && [ "$failed" = 0 ] && [ "$undrawn" = 0 ]
