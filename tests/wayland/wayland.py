#!/usr/bin/python3
"""fenu_app as a native Wayland client of a weston of its own (compositor.py), against the
development agent's demo network.

A start hidden, then a second start that must hand over to it; the window as the compositor
maps it (size, app id, the demo network's pages, one picture of each); a drag of the title bar
and of a corner, which the compositor must carry out; and the dialogs, each a child of the
window that opens, takes the keyboard and closes.

Usage: wayland.py BIN_DIR SHOTS_DIR (inside a private session bus with its accessibility bus).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "a11y"))

import a11y_session  # noqa: E402

if __name__ == "__main__":
    a11y_session.enter(__file__)

import pyatspi  # noqa: E402  (reads the bus address when loaded)

import walk  # noqa: E402  (its reading of the tree; its checks stay in walk.py)
from walk import act, children, fail, failures, find, sidebar_entries, wait_for  # noqa: E402
from compositor import HEIGHT, WIDTH, Compositor, wait_until  # noqa: E402

# The desktop entry's name, which ties the window to its icon and its entry.
APP_ID = os.environ.get("FENU_APP_ID", "fr.fenu.Fenu")
WINDOW_SIZE = (1200, 780)


def titled(shown, title):
    """Qt on Wayland adds the application's name to a window's title: « Aller à… — Fenu »."""
    return shown is not None and (shown == title or shown.startswith(title + " — "))


class Requests:
    """What the client asked of the compositor, from its own protocol log (WAYLAND_DEBUG): each
    toplevel by title, with its parent, and the moves and resizes it asked for."""

    LINE = re.compile(r"-> (xdg_surface|xdg_toplevel)@(\d+)\.(\w+)\((.*)\)$")

    def __init__(self, path):
        self.path = path

    def read(self):
        toplevels, current = [], {}
        with open(self.path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = self.LINE.search(line.rstrip("\n"))
                if not m:
                    continue
                kind, oid, request, args = m.groups()
                if kind == "xdg_surface" and request == "get_toplevel":
                    made = re.search(r"new id xdg_toplevel@(\d+)", args)
                    entry = {"title": None, "parent": None, "moves": 0, "resizes": 0, "id": made.group(1)}
                    current[made.group(1)] = entry
                    toplevels.append(entry)
                    continue
                entry = current.get(oid)
                if kind != "xdg_toplevel" or entry is None:
                    continue
                if request == "set_title":
                    entry["title"] = args.strip('"')
                elif request == "set_parent":
                    parent = re.search(r"xdg_toplevel@(\d+)", args)
                    entry["parent"] = current.get(parent.group(1)) if parent else None
                elif request == "move":
                    entry["moves"] += 1
                elif request == "resize":
                    entry["resizes"] += 1
                elif request == "destroy":
                    current.pop(oid, None)
        return toplevels

    def main_window(self):
        return next((t for t in self.read() if t["title"] == "Fenu" and t["parent"] is None), None)

    def titled(self, title):
        return [t for t in self.read() if titled(t["title"], title)]


class Client:
    def __init__(self, bin_dir, compositor):
        self.bin_dir = bin_dir
        self.compositor = compositor
        self.root = tempfile.mkdtemp(prefix="fenu-wayland-client-")
        self.home = os.path.join(self.root, "agent")
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.home)
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, **compositor.client_env())
        # As a Wayland session starts it: Qt chooses its platform from the session's type, with
        # an X display at hand as XWayland would offer it.
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.update({
            "FENU_HOME": self.home, "FENU_PORT": "0", "HOME": self.root, "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"), "LANG": "C.UTF-8",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
            "XDG_SESSION_TYPE": "wayland",
        })
        self.env = env
        subprocess.run([os.path.join(bin_dir, "fenu"), "seed", "--demo"], env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=120)
        self.requests = Requests(os.path.join(self.root, "protocol.log"))
        self.log = open(self.requests.path, "w")
        self.process = subprocess.Popen([os.path.join(bin_dir, "fenu_app"), "--hidden"],
                                        env=dict(env, WAYLAND_DEBUG="client"), stderr=self.log)

    def second_start(self):
        second = subprocess.run([os.path.join(self.bin_dir, "fenu_app")], env=self.env, timeout=30,
                                capture_output=True, text=True)
        return second.returncode

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def main_view(self):
        return next((v for v in self.compositor.toplevels(self.process.pid) if v.title == "Fenu"), None)

    def close(self):
        try:
            with open(os.path.join(self.home, "api.token")) as f:
                token = f.read().strip()
            with open(os.path.join(self.home, "api.addr")) as f:
                addr = f.read().strip()
            request = urllib.request.Request("http://%s/api/shutdown" % addr, data=b"{}", method="POST",
                                             headers={"Authorization": "Bearer " + token,
                                                      "Content-Type": "application/json"})
            urllib.request.urlopen(request, timeout=5).read()
        except OSError:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        # The agent saves its state as it ends: only then is its folder ours to remove.
        try:
            wait_until("the agent to end", lambda: not processes_of(self.home), timeout=10)
        except TimeoutError:
            for pid in processes_of(self.home):
                os.kill(pid, signal.SIGKILL)
        self.log.close()
        shutil.rmtree(self.root, ignore_errors=True)


def processes_of(home):
    """The processes started for the data folder home (the client and the agent it started)."""
    wanted = b"\0FENU_HOME=" + os.fsencode(home) + b"\0"
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if wanted in b"\0" + f.read():
                    found.append(int(pid))
        except OSError:
            pass
    return found


def settle_view(client, probe, what, timeout=10.0):
    """The main window's view once probe accepts it and it has stopped changing."""
    last = [None]

    def steady():
        view = client.main_view()
        if view is None or not probe(view):
            last[0] = None
            return None
        key = (view.x, view.y, view.width, view.height)
        if last[0] == key:
            return view
        last[0] = key
        return None
    return wait_until(what, steady, timeout=timeout, step=0.15)


def check_handover(client):
    app = wait_for("fenu_app on the accessibility bus", client.application, timeout=60)
    if client.compositor.toplevels(client.process.pid):
        fail("a hidden start maps a window")
    code = client.second_start()
    if code != 0:
        fail("the second start ends with %d" % code)
    try:
        wait_until("the first start's window after the second start", client.main_view, timeout=20)
    except TimeoutError as error:
        fail(str(error))
        raise
    if client.process.poll() is not None:
        fail("the first start ended")
    return app


def check_window(client):
    view = settle_view(client, lambda v: True, "the window to settle")
    if (view.width, view.height) != WINDOW_SIZE:
        fail("the window maps at %dx%d, not %dx%d" % ((view.width, view.height) + WINDOW_SIZE))
    if view.app_id != APP_ID:
        fail("the window's app id is « %s », not « %s »" % (view.app_id, APP_ID))
    print("window: %r, app id %s" % (view, view.app_id), flush=True)
    return view


def check_no_opengl(client):
    # The client paints every pixel itself: an OpenGL driver in its memory is start-up time and
    # memory spent for nothing.
    with open("/proc/%d/maps" % client.process.pid) as maps:
        mapped = sorted({line.split()[-1] for line in maps if "/" in line})
    # The dispatch libraries come with Qt's own; a vendor's library or a driver means one was loaded.
    drivers = [path for path in mapped if any(mark in path for mark in ("/dri/", "libEGL_", "libGLX_", "libgbm"))]
    if drivers:
        fail("the client mapped an OpenGL driver: %s" % ", ".join(drivers))


def shoot_pages(client, window, shots):
    os.makedirs(shots, exist_ok=True)
    for old in os.listdir(shots):
        os.remove(os.path.join(shots, old))
    wait_for("the sidebar to come alive", lambda: any(walk.enabled(e) for e in sidebar_entries(window)), timeout=60)
    wait_for("the demo network's shares", lambda: walk.named(window, pyatspi.ROLE_LIST_ITEM, "Photos vacances, "))
    pages = [e.name for e in sidebar_entries(window) if walk.enabled(e)]
    for n, name in enumerate(pages, 1):
        entry = next(e for e in sidebar_entries(window) if e.name == name)
        walk.open_page(entry, window)
        path = os.path.join(shots, "%02d-%s.png" % (n, picture_name(name)))
        client.compositor.screenshot(path)
        colours = subprocess.run(["identify", "-format", "%k", path], capture_output=True, text=True).stdout
        if not colours.isdigit() or int(colours) < 64:
            fail("the picture of « %s » is nearly blank (%s colours)" % (name, colours))
    print("pictures: %d pages in %s" % (len(pages), shots), flush=True)
    return pages


def check_drag(client, compositor):
    start = settle_view(client, lambda v: True, "the window before the drag")
    moves = client.requests.main_window()["moves"]
    # Towards the middle of the screen, wherever weston first put the window.
    dx = 150 if start.x < (WIDTH - start.width) / 2 else -150
    dy = 80 if start.y < (HEIGHT - start.height) / 2 else -80
    x, y = start.x + 320, start.y + 20      # the title bar, away from its mark and buttons
    compositor.pointer("mousemove", str(x), str(y), "mousedown", "1")
    for step in range(1, 11):
        compositor.pointer("mousemove", str(x + dx * step // 10), str(y + dy * step // 10))
        time.sleep(0.03)
    compositor.pointer("mouseup", "1")
    try:
        moved = settle_view(client, lambda v: (v.x, v.y) != (start.x, start.y), "the window to follow the drag", 5)
    except TimeoutError:
        fail("dragging the title bar by (%d, %d) leaves the window at (%d, %d)" % (dx, dy, start.x, start.y))
        return
    if abs(moved.x - start.x - dx) > 3 or abs(moved.y - start.y - dy) > 3:
        fail("dragging the title bar by (%d, %d) moves the window by (%d, %d)"
             % (dx, dy, moved.x - start.x, moved.y - start.y))
    asked = client.requests.main_window()["moves"] - moves
    if asked != 1:
        fail("the drag asked the compositor %d times to move the window" % asked)
    # Let go, the pointer goes on alone.
    compositor.pointer("mousemove", str(x + dx + 60), str(y + dy + 40))
    compositor.pointer("mousemove", str(x + dx + 90), str(y + dy + 70))
    after = settle_view(client, lambda v: True, "the window after the drag")
    if (after.x, after.y) != (moved.x, moved.y):
        fail("the window follows the pointer after the button is up: (%d, %d) to (%d, %d)"
             % (moved.x, moved.y, after.x, after.y))
    print("drag: (%d, %d) to (%d, %d)" % (start.x, start.y, moved.x, moved.y), flush=True)


def check_resize(client, compositor):
    start = settle_view(client, lambda v: True, "the window before the resize")
    # The corner with room beyond it, grown by (100, 60).
    right = start.x + start.width + 100 <= WIDTH
    bottom = start.y + start.height + 60 <= HEIGHT
    x = start.x + start.width - 2 if right else start.x + 1
    y = start.y + start.height - 2 if bottom else start.y + 1
    dx, dy = (100 if right else -100), (60 if bottom else -60)
    compositor.pointer("mousemove", str(x), str(y), "mousedown", "1")
    for step in range(1, 11):
        compositor.pointer("mousemove", str(x + dx * step // 10), str(y + dy * step // 10))
        time.sleep(0.03)
    compositor.pointer("mouseup", "1")
    try:
        grown = settle_view(client, lambda v: v.width > start.width, "the window to follow the resize", 5)
    except TimeoutError:
        fail("dragging a corner by (%d, %d) leaves the window at %dx%d" % (dx, dy, start.width, start.height))
        return
    expected = (start.x + min(dx, 0), start.y + min(dy, 0), start.width + 100, start.height + 60)
    if any(abs(a - b) > 3 for a, b in zip((grown.x, grown.y, grown.width, grown.height), expected)):
        fail("dragging a corner by (%d, %d) makes %r of %r" % (dx, dy, grown, start))
    asked = client.requests.main_window()["resizes"]
    if asked != 1:
        fail("the resize asked the compositor %d times" % asked)
    compositor.pointer("mousemove", "5", "5")
    print("resize: %r to %r" % (start, grown), flush=True)


def picture_name(text):
    plain = unicodedata.normalize("NFKD", text.lower()).encode("ascii", "ignore").decode()
    return re.sub(r"[^a-z]+", "-", plain).strip("-")


def check_dialog(client, compositor, app, title, open_it, close_it, shots, from_window=True):
    main = settle_view(client, lambda v: True, "the window before « %s »" % title)
    # The keyboard is back on the window once the dialog before has gone.
    if from_window:
        wait_for("the window to have the keyboard before « %s »" % title, lambda: any(
            w.name == "Fenu" and walk.states(w).contains(pyatspi.STATE_ACTIVE) for w in children(app)), timeout=10)
    before = len(client.requests.titled(title))
    open_it()
    try:
        view = wait_until("« %s » to open" % title, lambda: next(
            (v for v in compositor.toplevels(client.process.pid) if titled(v.title, title)), None), timeout=15)
    except TimeoutError as error:
        fail("%s; the client's windows: %r; it asked for %r" % (error, compositor.toplevels(client.process.pid),
                                                             [t["title"] for t in client.requests.read()]))
        return
    asked = client.requests.read()
    main_request = next(t for t in asked if t["title"] == "Fenu" and t["parent"] is None)
    made = [t for t in asked if titled(t["title"], title)]
    # One new toplevel; one that the dialog before opened may be there before this one looks.
    made = made[before:] if from_window else made[-1:]
    if len(made) != 1 or made[0]["parent"] is not main_request:
        fail("« %s » is not a child of the window: %r" % (title, made))
    # Where it goes is weston's choice (a toplevel has no say in its place on Wayland); that it
    # belongs to the window is the client's part, and that it takes the keyboard.
    dx, dy = view.centre[0] - main.centre[0], view.centre[1] - main.centre[1]
    try:
        wait_for("« %s » to take the keyboard" % title, lambda: any(
            w.name == title and walk.states(w).contains(pyatspi.STATE_ACTIVE) for w in children(app)), timeout=10)
    except TimeoutError as error:
        fail(str(error))
    compositor.screenshot(os.path.join(shots, "dialog-%s.png" % picture_name(title)))
    close_it()
    try:
        wait_until("« %s » to close" % title, lambda: not any(
            titled(v.title, title) for v in compositor.toplevels(client.process.pid)), timeout=10)
    except TimeoutError as error:
        fail(str(error))
    print("dialog « %s »: %dx%d, centre off by (%+.0f, %+.0f)" % (title, view.width, view.height, dx, dy), flush=True)


def button(window, name, prefix=False):
    return wait_for("the button « %s »" % name, lambda: find(window, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                    and ((a.name or "").startswith(name) if prefix else a.name == name)), timeout=15)


def dialog_button(app, title, name):
    def probe():
        frame = next((w for w in children(app) if w.name == title and walk.showing(w)), None)
        return frame and find(frame, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == name)
    return wait_for("« %s » in « %s »" % (name, title), probe, timeout=15)


def go_to(window, page):
    walk.open_page(next(e for e in sidebar_entries(window) if e.name == page), window)


def check_dialogs(client, compositor, app, window, pages, shots):
    key = lambda *keys: (lambda: compositor.pointer("key", "--clearmodifiers", *keys))
    check_dialog(client, compositor, app, "Raccourcis clavier", key("F1"), key("Escape"), shots)
    check_dialog(client, compositor, app, "Aller à…", key("ctrl+k"), key("Escape"), shots)
    go_to(window, "Réglages")
    check_dialog(client, compositor, app, "Quitter le réseau ?",
                 lambda: act(button(window, "Quitter le réseau")), key("Escape"), shots)
    go_to(window, "Mes partages")
    check_dialog(client, compositor, app, "Modifier le partage",
                 lambda: act(button(window, "Modifier « ", prefix=True)),
                 lambda: act(dialog_button(app, "Modifier le partage", "Annuler")), shots)
    if "Administration" not in pages:
        fail("no Administration page to create a code from")
        return
    go_to(window, "Administration")
    tab = wait_for("the invitations tab", lambda: find(window, lambda a: (a.name or "").startswith(
        "Invitations au réseau") and a.getRole() in (pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PUSH_BUTTON)))
    act(tab)
    check_dialog(client, compositor, app, "Nouvelle invitation au réseau",
                 lambda: act(button(window, "Nouvelle invitation")),
                 lambda: act(dialog_button(app, "Nouvelle invitation au réseau", "Créer le code")), shots)
    check_dialog(client, compositor, app, "Code créé", lambda: None, key("Escape"), shots, from_window=False)


def main():
    bin_dir, shots = sys.argv[1], sys.argv[2]
    begun = time.monotonic()
    compositor = Compositor()
    client = None
    try:
        client = Client(bin_dir, compositor)
        app = check_handover(client)
        app.set_cache_mask(walk.Atspi.Cache.NONE)
        check_window(client)
        window = wait_for("the window", lambda: next((w for w in children(app) if walk.showing(w)), None), timeout=60)
        wait_for("the pages", lambda: find(window, lambda a: a.name == "Navigation"), timeout=60)
        pages = shoot_pages(client, window, shots)
        check_drag(client, compositor)
        check_resize(client, compositor)
        check_dialogs(client, compositor, app, window, pages, shots)
        check_no_opengl(client)
    except TimeoutError as error:
        fail(str(error))
    finally:
        if client is not None:
            client.close()
        compositor.close()
    print("took %.0f s" % (time.monotonic() - begun), flush=True)
    if failures:
        print("%d faults on Wayland" % len(failures), flush=True)
        return 1
    print("the client is at home on Wayland", flush=True)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    sys.exit(main())
