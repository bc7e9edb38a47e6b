#!/usr/bin/env bash
# Builds the client and the development agent, then runs the client against it.
#   scripts/run.sh          an enrolled demo network (kept in .run/demo)
#   scripts/run.sh --fresh  a new, not yet enrolled home, to show the joining screen
# Without a display it starts a virtual one, saves a screenshot and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
source scripts/demo.sh
build_programs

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

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  exec "$BIN/fenu_app"
fi

source scripts/xvfb.sh
mkdir -p screenshots
shot="$ROOT/screenshots/run-$(date +%Y%m%d-%H%M%S).png"
shoot_client "$BIN/fenu_app" "$shot"
stop_agent
echo "run: screenshot saved to $shot"
