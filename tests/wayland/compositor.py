"""A Wayland session of the test's own: Debian's weston on its X11 backend inside a private
virtual X display.

The headless backend has no seat, so nothing could press the title bar or type a key: on the X11
backend the private display's test extension (xdotool, and the accessibility bus's own key
events) is weston's pointer and keyboard. The client itself is a native Wayland client of this
weston. The debug protocol is on, for the scene graph (where each window is, as the compositor
sees it) and for the screenshooter.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

# Room around the 1200 × 780 window wherever weston puts it, to drag and grow it.
WIDTH, HEIGHT = 1920, 1200
WESTON_INI = """[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff303446
[keyboard]
keymap_layout=us
"""

VIEW = re.compile(r"View \d+ \(role ([^,]+), PID (\d+), surface ID \d+, (.*), 0x[0-9a-f]+\):\n"
                  r"\s+position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")


class View:
    def __init__(self, match):
        self.role, pid, self.label, x0, y0, x1, y1 = match.groups()
        self.pid = int(pid)
        self.x, self.y = int(x0), int(y0)
        self.width, self.height = int(x1) - self.x, int(y1) - self.y
        title = re.match(r"top-level window '(.*)' of (\S+)$", self.label)
        self.title, self.app_id = (title.group(1), title.group(2)) if title else (None, None)

    @property
    def centre(self):
        return (self.x + self.width / 2, self.y + self.height / 2)

    def __repr__(self):
        return "%s « %s » at (%d, %d) %dx%d" % (self.role, self.title, self.x, self.y, self.width, self.height)


def wait_until(what, probe, timeout=30.0, step=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(step)
    raise TimeoutError("gave up waiting for " + what)


class Compositor:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="fenu-wayland-")
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self._processes = []
        self.display = self._start_xvfb()
        with open(os.path.join(self.root, "weston.ini"), "w") as f:
            f.write(WESTON_INI)
        self.log = os.path.join(self.root, "weston.log")
        self._start([
            "weston", "--backend=x11-backend.so", "--use-pixman", "--width=%d" % WIDTH, "--height=%d" % HEIGHT,
            "--socket=wayland-fenu", "--debug", "--config=" + os.path.join(self.root, "weston.ini"),
            "--log=" + self.log], {"DISPLAY": self.display, "XDG_RUNTIME_DIR": self.runtime})
        self.socket = os.path.join(self.runtime, "wayland-fenu")
        wait_until("weston's socket", lambda: os.path.exists(self.socket))
        # Ready once the shell has put its background up.
        wait_until("weston's desktop shell", lambda: any(v.label.startswith("background") for v in self.views()))
        # Weston's X11 seat takes the X pointer's motions, not its place, and starts at (0, 0):
        # once the X pointer is pushed into that corner too, both say the same place.
        self.pointer("mousemove", "0", "0")

    def _start(self, command, env):
        process = subprocess.Popen(command, env=dict(os.environ, **env), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._processes.append(process)
        return process

    def _start_xvfb(self):
        for n in range(160, 220):
            if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
                continue
            process = self._start(["Xvfb", ":%d" % n, "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
                                   "-nolisten", "tcp"], {})
            try:
                wait_until("the virtual display", lambda: os.path.exists("/tmp/.X11-unix/X%d" % n)
                           or process.poll() is not None, timeout=10)
            except TimeoutError:
                pass
            if process.poll() is None and os.path.exists("/tmp/.X11-unix/X%d" % n):
                return ":%d" % n
            self._processes.remove(process)
            process.kill()
            process.wait()
        raise RuntimeError("no free X display number")

    def client_env(self):
        """What a client of this compositor is started with: the Wayland socket by its full path,
        so it needs no runtime folder of ours; the X display only carries the input. (No
        XDG_SESSION_TYPE: it is the client's to say, not the tools'.)"""
        return {"WAYLAND_DISPLAY": self.socket, "DISPLAY": self.display}

    def _tool(self, command, **kwargs):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket, DISPLAY=self.display)
        return subprocess.run(command, env=env, capture_output=True, text=True, timeout=20, **kwargs)

    def views(self):
        """Every view of the scene graph, top first within each layer."""
        return [View(m) for m in VIEW.finditer(self._tool(["weston-debug", "scene-graph"]).stdout)]

    def toplevels(self, pid):
        return [v for v in self.views() if v.role == "xdg_toplevel" and v.pid == pid]

    def screenshot(self, path):
        """The compositor's own picture of its output, saved at path."""
        folder = tempfile.mkdtemp(dir=self.root)
        self._tool(["weston-screenshooter"], cwd=folder)
        shots = wait_until("the screenshot", lambda: os.listdir(folder), timeout=10)
        shutil.move(os.path.join(folder, shots[0]), path)
        os.rmdir(folder)

    def pointer(self, *steps):
        """xdotool steps on the private display, which is weston's seat."""
        self._tool(["xdotool"] + list(steps), check=True)

    def close(self):
        for process in reversed(self._processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if os.environ.get("FENU_WAYLAND_KEEP"):
            print("compositor's folder kept: " + self.root, flush=True)
        else:
            shutil.rmtree(self.root, ignore_errors=True)


def run_walk(command):
    """Runs the accessibility walk (command) with a fresh compositor for its client; returns its
    exit code. The walk itself stays an X client of the private display, the one that carries
    its key events into weston: libatspi makes none once WAYLAND_DISPLAY is set."""
    compositor = Compositor()
    try:
        env = dict(os.environ, DISPLAY=compositor.display, FENU_A11Y_PLATFORM="wayland",
                   FENU_A11Y_WAYLAND=compositor.socket)
        env.pop("WAYLAND_DISPLAY", None)
        # The keyboard goes where the pointer is: onto weston's window.
        compositor.pointer("mousemove", str(WIDTH - 5), str(HEIGHT - 5))
        return subprocess.call(command, env=env)
    finally:
        compositor.close()
