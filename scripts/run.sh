#!/usr/bin/env bash
# Builds the client and the development agent, then runs the client against it.
#   scripts/run.sh          an enrolled demo network (kept in .run/demo)
#   scripts/run.sh --fresh  a new, not yet enrolled home, to show the joining screen
# Without a display it starts a virtual one, saves a screenshot and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scripts/setup.sh
scripts/build.sh
BIN="$ROOT/${BUILD_DIR:-build}/bin"

if [ "${1:-}" = "--fresh" ]; then
  export FENU_HOME="$ROOT/.run/fresh-$(date +%s)"
  mkdir -p "$FENU_HOME"
else
  export FENU_HOME="$ROOT/.run/demo"
  mkdir -p "$FENU_HOME"
  if [ -x "$BIN/fenu" ] && [ ! -f "$FENU_HOME/.seeded" ]; then
    "$BIN/fenu" seed --demo && touch "$FENU_HOME/.seeded"
  fi
fi
echo "run: FENU_HOME=$FENU_HOME"

stop_agent() {
  if [ -f "$FENU_HOME/api.token" ]; then
    addr=$(cat "$FENU_HOME/api.addr" 2>/dev/null || echo 127.0.0.1:53530)
    # The token goes to curl in a private file, never on its command line where any user sees it.
    headers=$(mktemp)
    chmod 600 "$headers"
    printf 'Authorization: Bearer %s\n' "$(tr -d '[:space:]' < "$FENU_HOME/api.token")" > "$headers"
    curl -s -m 3 -X POST -H @"$headers" \
         -H 'Content-Type: application/json' -d '{}' "http://$addr/api/shutdown" >/dev/null || true
    rm -f "$headers"
  fi
}

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  exec "$BIN/fenu_app"
fi

source scripts/xvfb.sh
mkdir -p screenshots
shot="$ROOT/screenshots/run-$(date +%Y%m%d-%H%M%S).png"
"$BIN/fenu_app" &
app=$!
sleep "${FENU_SHOT_DELAY:-10}"
# Only the window: without a window manager it sits alone on the virtual screen.
import -display "$DISPLAY" -window Fenu "$shot" 2>/dev/null || import -display "$DISPLAY" -window root "$shot"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
stop_agent
echo "run: screenshot saved to $shot"
