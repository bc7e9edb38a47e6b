# Sourced: gives the caller an X display, starting a virtual one when none is set.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 "${FENU_XVFB_SCREEN:-1600x1000x24}" -nolisten tcp >/dev/null 2>&1 &
      FENU_XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      trap 'kill $FENU_XVFB_PID 2>/dev/null || true' EXIT
      break
    fi
  done
fi
