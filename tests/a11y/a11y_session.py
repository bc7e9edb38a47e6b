"""The private session bus and accessibility bus a script that reads the client through the
accessibility bus runs in."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib


def in_private_session(script):
    """Runs the script again inside a session bus of its own, with a runtime folder of its own
    where the accessibility bus puts its socket; returns its exit code, or None when inside."""
    if os.environ.get("FENU_A11Y_SESSION") == "1":
        return None
    runtime = tempfile.mkdtemp(prefix="fenu-a11y-run-")
    env = dict(os.environ, FENU_A11Y_SESSION="1", XDG_RUNTIME_DIR=runtime)
    try:
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(script)] + sys.argv[1:],
                               env=env)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def on_own_display(run):
    """Runs `run` with a virtual display of its own: the keys this test types go to the window
    that has the display's keyboard, which no other test on a shared display may take."""
    for n in range(130, 170):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            break
    server = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                break
            time.sleep(0.05)
        os.environ["DISPLAY"] = ":%d" % n
        return run()
    finally:
        server.terminate()
        server.wait()


def a11y_bus_address():
    # The private session's accessibility bus (started on demand), so this side never wanders
    # onto another one named on the display.
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None)
    return reply.unpack()[0]


def enter(script):
    """Outside the private session: runs the script inside one and exits with its code. Inside:
    names the accessibility bus for pyatspi, which reads it when loaded."""
    outer = in_private_session(script)
    if outer is not None:
        sys.exit(outer)
    os.environ["AT_SPI_BUS_ADDRESS"] = a11y_bus_address()
