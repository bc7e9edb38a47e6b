# Sourced: helpers for the scripts that run the client against the development agent in
# $FENU_HOME.

# Installs what is missing, builds, and names the folder of the built programs $BIN.
build_programs() {
  scripts/setup.sh
  scripts/build.sh
  BIN="$(pwd)/${BUILD_DIR:-build}/bin"
}

# Asks the agent of $FENU_HOME to stop, when it has ever started there.
stop_agent() {
  if [ -f "$FENU_HOME/api.token" ]; then
    local addr headers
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

# shoot_client PROGRAM FILE: starts the client, waits FENU_SHOT_DELAY seconds (10) and saves
# its window on $DISPLAY as FILE, then ends it.
shoot_client() {
  local app
  "$1" &
  app=$!
  sleep "${FENU_SHOT_DELAY:-10}"
  # Only the window: without a window manager it sits alone on the virtual screen.
  import -display "$DISPLAY" -window Fenu "$2" 2>/dev/null || import -display "$DISPLAY" -window root "$2"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
