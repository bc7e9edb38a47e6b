"""A wine prefix of its own, the programs started in it, and what the journeys read back: the
registry through wine's "reg", the window through the program's state probe, the pointer and
keys through xdotool on the X display wine draws on."""

import json
import os
import shutil
import subprocess
import time
import urllib.request
from pathlib import Path

WINE = os.environ.get("FENU_WINE64", "/usr/lib/wine/wine64")
WINESERVER = str(Path(WINE).parent / "wineserver")


DESKTOP_KEY = "HKCU\\Software\\Wine\\Explorer"
# The virtual display of scripts/xvfb.sh.
SCREEN = "x".join(os.environ.get("FENU_XVFB_SCREEN", "1600x1000x24").split("x")[:2])


class JourneyFailed(Exception):
    pass


class Prefix:
    def __init__(self, root: Path):
        self.root = root
        self.path = root / "prefix"
        self.env = dict(os.environ)
        self.env.update(
            WINEPREFIX=str(self.path),
            WINEDEBUG="-all",
            # No Gecko or Mono installer, and no menu entries on the host for our shortcuts.
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
        )
        for name in list(self.env):
            if name.startswith("FENU_") or name.startswith("QT_"):
                del self.env[name]

    def create(self):
        shutil.rmtree(self.path, ignore_errors=True)
        self.root.mkdir(parents=True, exist_ok=True)
        subprocess.run([WINE, "wineboot", "-i"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=180)
        self.wait_idle()

    def use_desktop(self):
        """Every program in one wine desktop the size of the screen, wine's own explorer managing
        the windows with a taskbar and its notification area: without a window manager, wine
        leaves a maximised window's X window as it was, and the window takes no more clicks."""
        for key, name, data in ((DESKTOP_KEY, "Desktop", "Default"), (DESKTOP_KEY + "\\Desktops", "Default", SCREEN)):
            done = self.run(["reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", data, "/f"], timeout=60)
            if done.returncode != 0:
                raise JourneyFailed(f"could not set {key} {name}")

    def drive_c(self, windows_path: str) -> Path:
        """The host path of a C:\\ path of the prefix."""
        assert windows_path[:3].upper() == "C:\\", windows_path
        return self.path / "drive_c" / windows_path[3:].replace("\\", "/")

    def run(self, args, timeout=120, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        return subprocess.run([WINE] + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, stdin=subprocess.DEVNULL)

    def start(self, args, extra_env=None, log=None):
        env = dict(self.env, **(extra_env or {}))
        out = open(log, "ab") if log else subprocess.DEVNULL
        return subprocess.Popen([WINE] + args, env=env, stdout=out, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL)

    def wait_idle(self, timeout=120):
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=timeout)

    def kill_all(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, stderr=subprocess.DEVNULL)
        self.wait_idle()

    def reg_value(self, key: str, name: str | None):
        """The data of a registry value as "reg query" shows it, None when it is absent."""
        args = ["reg", "query", key] + (["/ve"] if name is None else ["/v", name])
        done = self.run(args, timeout=60)
        if done.returncode != 0:
            return None
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            parts = line.strip().split("    ")
            parts = [p for p in parts if p]
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                return parts[2].strip() if len(parts) > 2 else ""
        return None

    def reg_key_exists(self, key: str) -> bool:
        return self.run(["reg", "query", key], timeout=60).returncode == 0


def wait_for(what: str, probe, timeout: float, interval=0.25):
    """Polls probe until it gives something true; fails the journey with what it waited for."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        try:
            last = probe()
        except (OSError, ValueError, KeyError):
            last = None
        if last:
            return last
        time.sleep(interval)
    raise JourneyFailed(f"waited {timeout:.0f} s for {what}")


class Probe:
    """The state file a program writes with FENU_PROBE_STATE set."""

    def __init__(self, path: Path):
        self.path = path

    def windows_path(self) -> str:
        return "Z:" + str(self.path).replace("/", "\\")

    def read(self):
        return json.loads(self.path.read_text(encoding="utf-8"))

    def fresh(self, since: float):
        """The state once written after `since` (a time.time()), else None."""
        if not self.path.exists() or self.path.stat().st_mtime < since:
            return None
        return self.read()

    def wait(self, what, predicate, timeout=60):
        since = time.time()
        return wait_for(what, lambda: (lambda s: s if s and predicate(s) else None)(self.fresh(since)), timeout)


def widgets(state, **match):
    """The widgets whose entries equal the given ones ("class_" for "class")."""
    found = []
    for widget in state.get("widgets", []):
        if all(widget.get(key.rstrip("_")) == value for key, value in match.items()):
            found.append(widget)
    return found


def inside(inner, outer):
    x, y, w, h = inner["rect"]
    ox, oy, ow, oh = outer["rect"]
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def centre(widget):
    x, y, w, h = widget["rect"]
    return x + w // 2, y + h // 2


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=30).stdout.decode().split()


def pointer_to(x, y):
    # Not "--sync": xdotool then waits some 15 s for a move that is not needed.
    xdotool("mousemove", x, y)
    time.sleep(0.15)


def click(x, y, button=1, repeat=1):
    pointer_to(x, y)
    xdotool("click", "--repeat", repeat, "--delay", 80, button)


def click_widget(widget):
    click(*centre(widget))


def drag(start, end, steps=12):
    """Presses the left button at start, moves to end in steps, lets go there."""
    pointer_to(*start)
    xdotool("mousedown", 1)
    time.sleep(0.3)
    for i in range(1, steps + 1):
        xdotool("mousemove", start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        time.sleep(0.05)
    time.sleep(0.3)
    xdotool("mouseup", 1)
    time.sleep(0.3)


def double_click(x, y):
    pointer_to(x, y)
    xdotool("click", "--repeat", 2, "--delay", 80, 1)


def click_until(probe, what, widget, predicate, attempts=3, wait=10):
    """Clicks the widget until the state shows predicate; wine now and then takes a click for
    the window's activation alone. A click that lands late shows as a state gone past."""
    for attempt in range(1, attempts + 1):
        click_widget(widget)
        try:
            return probe.wait(what, predicate, wait)
        except JourneyFailed:
            if attempt == attempts:
                raise


def scroll_into_view(probe, what, find, timeout=30):
    """Turns the wheel over the window's content until the widget that find(state) gives shows."""
    def step():
        state = probe.read()
        widget = find(state)
        if widget and widget.get("shown"):
            return widget
        left, top, width, height = state["geometry"]
        x, y = left + width * 3 // 5, top + height * 3 // 5
        pointer_to(x, y)
        # Up for a widget above the middle of the window (the page scrolled past it), else down.
        up = widget and widget["rect"][1] < top + height // 2
        xdotool("click", "--repeat", 3, "--delay", 60, 4 if up else 5)
        time.sleep(0.5)
        return None
    return wait_for(what + " in view", step, timeout, interval=0.1)


def key(*names):
    xdotool("key", "--delay", 60, *names)
    time.sleep(0.2)


def type_text(text):
    xdotool("type", "--delay", 40, text)
    time.sleep(0.2)


def settled(probe, what, find, timeout=15):
    """The widget find(state) gives once it shows and stays in one place for a second and a half:
    a page scrolled by the wheel goes on moving a while after the last turn, and one whose answers
    arrive lays itself out again."""
    last = []

    def still():
        widget = find(probe.read())
        rect = widget["rect"] if widget and widget.get("shown") else None
        last.append(rect)
        return widget if rect and last[-6:] == [rect] * 6 else None
    return wait_for(what + " at rest", still, timeout, interval=0.25)


def x_windows():
    """The visible X windows by id, with their names: wine's own dialogs and Explorer's
    folders, which the program's probe cannot see."""
    found = {}
    for wid in xdotool("search", "--onlyvisible", "--name", ""):
        name = subprocess.run(["xdotool", "getwindowname", wid], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=30).stdout.decode("utf-8", "replace").strip()
        found[wid] = name
    return found


class AgentApi:
    """The agent's HTTP interface, with the address and token it wrote in its data folder."""

    def __init__(self, data: Path):
        self.addr = (data / "api.addr").read_text().strip()
        self.token = (data / "api.token").read_text().strip()

    def call(self, method, path, body=None):
        request = urllib.request.Request(
            f"http://{self.addr}{path}", method=method,
            data=None if body is None else json.dumps(body).encode(),
            headers={"Authorization": "Bearer " + self.token, "Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=15) as answer:
            text = answer.read()
        return json.loads(text) if text else None
