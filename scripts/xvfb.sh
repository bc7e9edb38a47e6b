# Sourced: gives the caller an X display, starting a virtual one when none is set, and a private
# D-Bus session when none is open. Without a session every client would have libdbus fork
# dbus-launch from its D-Bus thread, and a forked child of a sanitizer build can hang for good on
# the allocator's lock, taking the client's start-up with it.
FENU_SESSION_PIDS=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 "${FENU_XVFB_SCREEN:-1600x1000x24}" -nolisten tcp >/dev/null 2>&1 &
      FENU_SESSION_PIDS="$!"
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      break
    fi
  done
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-daemon >/dev/null; then
  mapfile -t _fenu_bus < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
  if [ "${#_fenu_bus[@]}" -ge 2 ]; then
    export DBUS_SESSION_BUS_ADDRESS="${_fenu_bus[0]}"
    FENU_SESSION_PIDS="$FENU_SESSION_PIDS ${_fenu_bus[1]}"
  fi
  unset _fenu_bus
fi
if [ -n "$FENU_SESSION_PIDS" ]; then
  # shellcheck disable=SC2064  # the pids are fixed now
  trap "kill $FENU_SESSION_PIDS 2>/dev/null || true" EXIT
fi
