#!/usr/bin/python3
"""The client as a screen reader drives it: the real fenu_app on the display, seen only through
the accessibility bus, against the development agent's demo network.

Every page of the sidebar is opened; on each, every control that takes the keyboard or can be
acted on must have a name, controls of one list must read apart, and Tab must follow the
reading order. Then a file is downloaded and followed to its end with accessible actions only.

Usage: walk.py BIN_DIR (it starts its own private session bus, and the accessibility bus in it).
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import a11y_session  # noqa: E402

import rules


if __name__ == "__main__":
    # On X the walk types on a display of its own: on a shared one, another test's window can
    # take the keyboard halfway through a page. On Wayland it types through the compositor's.
    if os.environ.get("FENU_A11Y_SESSION") != "1" and not os.environ.get("FENU_A11Y_WAYLAND"):
        sys.exit(a11y_session.on_own_display(lambda: a11y_session.in_private_session(__file__)))
    a11y_session.enter(__file__)
import pyatspi  # noqa: E402  (reads the bus address when loaded)

TAB = 0xFF09
ACTIONABLE_SKIP = {"SetFocus", "setfocus", "ScrollLeft", "ScrollRight", "ScrollUp", "ScrollDown"}
LIST_ROLES = {pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
              pyatspi.ROLE_TREE_TABLE}
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, flush=True)


def pump(seconds=0.0):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, probe, timeout=30.0):
    end = time.monotonic() + timeout
    last = ""
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception as error:  # the tree changes under us while a page builds
            found, last = None, " (%s)" % error
        if found:
            return found
        pump(0.1)
    raise TimeoutError("gave up waiting for " + what + last)


# --- reading the tree -------------------------------------------------------------------------

def states(acc):
    return acc.getState()


def showing(acc):
    s = states(acc)
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def action_names(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def act(acc, wanted=("Press", "press", "click", "Toggle", "toggle")):
    """Uses an object's own action, as a screen reader's "activate" does."""
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in wanted:
            action.doAction(i)
            return
    raise AssertionError("%s « %s » has no action among %s" % (acc.getRoleName(), acc.name, action_names(acc)))


def box(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def children(acc, limit=400):
    count = min(acc.childCount, limit)
    for i in range(count):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(acc, inside_list=None, item=None):
    """Every showing object below acc, with the list it belongs to and the list's item it is in."""
    for child in children(acc):
        try:
            if not showing(child):
                continue
        except Exception:
            continue
        own_item = child if inside_list is not None and same(acc, inside_list) else item
        yield child, inside_list, own_item
        owner = inside_list
        if child.getRole() in LIST_ROLES:
            owner, own_item = child, None
        yield from walk(child, owner, own_item)


def interactive(acc):
    s = states(acc)
    if s.contains(pyatspi.STATE_FOCUSABLE):
        return True
    return any(name not in ACTIONABLE_SKIP for name in action_names(acc))


def record(acc, owner=None, item=None):
    return {"role": acc.getRoleName(), "name": acc.name or "", "description": acc.description or "",
            "list": (owner.name or owner.getRoleName()) + "@" + owner.path if owner is not None else None,
            "box": box(acc), "acc": acc, "item": item}


def describe(r):
    return "%s « %s » at %s" % (r["role"], r["name"], r["box"][:2])


def find(root, predicate):
    for acc, _, _ in walk(root):
        if predicate(acc):
            return acc
    return None


# --- the application --------------------------------------------------------------------------

class Client:
    def __init__(self, bin_dir):
        self.bin_dir = bin_dir
        self.root = tempfile.mkdtemp(prefix="fenu-a11y-")
        self.home = os.path.join(self.root, "agent")
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.home)
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        # Qt 6.4 handed the address directly connects but never turns its bridge on: it finds
        # the bus through the (private) session instead.
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.update({
            "FENU_HOME": self.home, "FENU_PORT": "0", "HOME": self.root, "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"), "LANG": "C.UTF-8",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
        })
        # FENU_A11Y_PLATFORM names another platform for the client, FENU_A11Y_WAYLAND its
        # compositor (tests/wayland/ runs the walk on Wayland); the default is the X display.
        # This side keeps to X: libatspi makes no key events once WAYLAND_DISPLAY is set.
        if os.environ.get("FENU_A11Y_PLATFORM"):
            env["QT_QPA_PLATFORM"] = os.environ["FENU_A11Y_PLATFORM"]
        if os.environ.get("FENU_A11Y_WAYLAND"):
            env["WAYLAND_DISPLAY"] = os.environ["FENU_A11Y_WAYLAND"]
        self.env = env
        subprocess.run([os.path.join(bin_dir, "fenu"), "seed", "--demo"], env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=120)
        self.process = subprocess.Popen([os.path.join(bin_dir, "fenu_app")], env=env)

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def take_keyboard(self):
        """Gives the window the display's keyboard, as a window manager would when it is clicked:
        the virtual display has no window manager to do it. A compositor gives it itself."""
        if os.environ.get("FENU_A11Y_PLATFORM") == "wayland":
            return True
        listing = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
        for window in re.findall(r'^\s*(0x[0-9a-f]+) "Fenu"', listing, re.MULTILINE):
            owner = subprocess.run(["xprop", "-id", window, "_NET_WM_PID"], capture_output=True, text=True).stdout
            if owner.strip().endswith("= %d" % self.process.pid):
                x11 = ctypes.CDLL("libX11.so.6")
                x11.XOpenDisplay.restype = ctypes.c_void_p
                display = x11.XOpenDisplay(None)
                x11.XSetInputFocus(ctypes.c_void_p(display), ctypes.c_ulong(int(window, 16)), 2, 0)
                x11.XCloseDisplay(ctypes.c_void_p(display))
                return True
        return False

    def close(self):
        self._stop_agent()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def _stop_agent(self):
        try:
            with open(os.path.join(self.home, "api.token")) as f:
                token = f.read().strip()
            with open(os.path.join(self.home, "api.addr")) as f:
                addr = f.read().strip()
        except OSError:
            return
        request = urllib.request.Request("http://%s/api/shutdown" % addr, data=b"{}", method="POST",
                                         headers={"Authorization": "Bearer " + token,
                                                  "Content-Type": "application/json"})
        try:
            urllib.request.urlopen(request, timeout=5).read()
        except OSError:
            pass


class Focus:
    """Follows what has the keyboard, from the focus events the client sends."""

    def __init__(self):
        self.now = None
        self.changed = 0.0
        pyatspi.Registry.registerEventListener(self._on, "object:state-changed:focused")

    def _on(self, event):
        if event.detail1:
            self.now = event.source
            self.changed = time.monotonic()

    def settle(self, quiet=0.25, timeout=3.0):
        # Lists hand the keyboard on to a row a moment later: wait until it stays put.
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            pump(0.05)
            if time.monotonic() - self.changed >= quiet:
                break
        return self.now


class Announcements:
    """Alerts that appear, as a screen reader hears them."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self._on, "object:state-changed:showing")

    def _on(self, event):
        try:
            if event.detail1 and event.source.getRole() == pyatspi.ROLE_ALERT:
                self.heard.append(event.source.name)
        except Exception:
            pass


def same(a, b):
    return a is not None and b is not None and a.path == b.path


# --- the checks -------------------------------------------------------------------------------

def sidebar_entries(window):
    navigation = wait_for("the navigation", lambda: find(window, lambda a: a.name == "Navigation"))
    return [acc for acc, _, _ in walk(navigation) if acc.getRole() == pyatspi.ROLE_PAGE_TAB]


def is_current(entry):
    s = states(entry)
    return s.contains(pyatspi.STATE_CHECKED) or s.contains(pyatspi.STATE_SELECTED)


def settled_signature(window):
    def signature():
        return tuple(sorted((a.getRoleName(), a.name or "") for a, _, _ in walk(window) if interactive(a)))

    def stable():
        first = signature()
        pump(0.8)
        return first == signature() and first

    return wait_for("the page to settle", stable, timeout=40)


def check_names(page, window):
    records = [record(a, owner, item) for a, owner, item in walk(window) if interactive(a)]
    for r in rules.nameless(records):
        fail("%s: nameless %s" % (page, describe(r)))
    for group in rules.repeated_in_lists(records):
        fail("%s: %d controls of one list read « %s » (%s)" % (page, len(group), group[0]["name"], group[0]["role"]))
    return records


def tab_cycle(entry, entries, focus, chrome):
    """The stops Tab visits from the current sidebar entry until it comes back to the sidebar."""
    entry.queryComponent().grabFocus()
    start = wait_for("the sidebar entry to take the keyboard", lambda: same(focus.settle(), entry))
    del start
    stops = [entry]
    # Each step is measured when it is taken, both ends read at that moment: a page that
    # scrolls to show the new stop moves the previous one with it, so only their order counts.
    steps = []
    last_page_stop = None
    stuck = 0
    for _ in range(300):
        pyatspi.Registry.generateKeyboardEvent(TAB, None, pyatspi.KEY_SYM)
        now = focus.settle()
        if now is None or same(now, stops[-1]):
            stuck += 1
            if stuck == 3:
                fail("Tab stays on %s" % describe(record(stops[-1])))
                break
            continue
        stuck = 0
        if any(same(now, s) for s in stops):
            break
        if not any(same(now, c) for c in chrome):
            stops.append(now)
            if not any(same(now, e) for e in entries):
                if last_page_stop is not None:
                    steps.append((record(last_page_stop), record(now)))
                last_page_stop = now
    return stops, steps


def check_tab_order(page, entry, entries, focus, chrome, records):
    stops, steps = tab_cycle(entry, entries, focus, chrome)
    page_stops = [record(s) for s in stops if not any(same(s, e) for e in entries)]
    for a, b in steps:
        if rules.backward_steps([a, b]):
            fail("%s: Tab goes back from %s to %s" % (page, describe(a), describe(b)))
    # Whatever takes the keyboard on the page is reached with Tab; in a list, where arrows
    # choose the entry, that is every control of each entry Tab comes to.
    # A list (or the scroll area around it) that hands the keyboard straight to one of its
    # entries counts as reached with it.
    on_the_way = {s.path for s in stops}
    for stop in stops:
        parent = stop.parent
        while parent is not None and parent.path not in on_the_way:
            if parent.getRole() in (pyatspi.ROLE_FILLER, pyatspi.ROLE_SCROLL_PANE) or parent.getRole() in LIST_ROLES:
                on_the_way.add(parent.path)
            parent = parent.parent
    reached = lambda acc: acc.path in on_the_way
    reached_items = {r["item"].path for r in records if r["item"] is not None and reached(r["acc"])}
    for r in records:
        if not states(r["acc"]).contains(pyatspi.STATE_FOCUSABLE) or not enabled(r["acc"]) or reached(r["acc"]):
            continue
        if any(same(r["acc"], e) for e in entries + chrome):
            continue
        if r["list"] is not None and (r["item"] is None or r["item"].path not in reached_items):
            continue
        fail("%s: Tab never reaches %s" % (page, describe(r)))
    return page_stops


def open_page(entry, window):
    act(entry)
    wait_for("« %s » to be the current page" % entry.name, lambda: is_current(entry), timeout=15)
    settled_signature(window)


def enabled(acc):
    s = states(acc)
    return s.contains(pyatspi.STATE_SENSITIVE) and s.contains(pyatspi.STATE_ENABLED)


def walk_every_page(window, focus, chrome):
    # The entries come alive once the client has heard from the agent.
    wait_for("the sidebar to come alive", lambda: any(enabled(e) for e in sidebar_entries(window)), timeout=60)
    entries = sidebar_entries(window)
    if len(entries) < 4:
        fail("the sidebar shows %d entries" % len(entries))
    # Entries gated on an answer (the agents, once the user's record is in) may come while the
    # walk goes on: the sidebar is read again before each page, and every entry gets its turn.
    visited = set()
    while True:
        entries = sidebar_entries(window)
        entry = next((e for e in entries if e.name not in visited), None)
        if entry is None:
            break
        name = entry.name
        visited.add(name)
        if not enabled(entry):
            print("skip « %s »: not available" % name, flush=True)
            continue
        try:
            open_page(entry, window)
            others = [e for e in entries if not same(e, entry) and is_current(e)]
            if others:
                fail("« %s » and « %s » both say they are the current page" % (name, others[0].name))
            records = check_names(name, window)
            stops = check_tab_order(name, entry, sidebar_entries(window), focus, chrome, records)
        except TimeoutError as error:
            fail("%s: %s" % (name, error))
            continue
        if os.environ.get("FENU_A11Y_DUMP"):
            for r in records:
                print("  control %s%s" % (describe(r), " in " + r["list"] if r["list"] else ""))
            for r in stops:
                print("  stop %s" % describe(r))
        print("page « %s »: %d controls, %d Tab stops" % (name, len(records), len(stops)), flush=True)


def named(window, role, prefix):
    return find(window, lambda a: a.getRole() == role and (a.name or "").startswith(prefix))


def download_flow(window, announcements, focus, chrome):
    entries = sidebar_entries(window)
    shared = next(e for e in entries if e.name == "Partagé avec moi")
    open_page(shared, window)
    row = wait_for("the share row", lambda: named(window, pyatspi.ROLE_LIST_ITEM, "Photos vacances, "))
    for part in ("Léa Dubois", "PC de Léa", "Lecture", "En ligne"):
        if part not in row.name:
            fail("the share row « %s » does not say « %s »" % (row.name, part))
    act(row)
    for folder in ("Bretagne 2024", "Jour 1"):
        item = wait_for("the folder " + folder, lambda: named(window, pyatspi.ROLE_LIST_ITEM, folder))
        act(item)
        wait_for("the folder %s to open" % folder,
                 lambda: named(window, pyatspi.ROLE_LIST_ITEM, folder) is None)
    # The folder view is a page of its own for the reader: the same checks hold there.
    settled_signature(window)
    records = check_names("Dossier Jour 1", window)
    check_tab_order("Dossier Jour 1", shared, entries, focus, chrome, records)
    # Pressing a file selects it; its tick box then says so too.
    item = wait_for("the file", lambda: named(window, pyatspi.ROLE_LIST_ITEM, "Remparts"))
    act(item)
    wait_for("the file to be selected", lambda: states(item).contains(pyatspi.STATE_SELECTED))
    tick = next(c for c in children(item) if c.getRole() == pyatspi.ROLE_CHECK_BOX)
    if not states(tick).contains(pyatspi.STATE_CHECKED):
        fail("the selected file's tick box « %s » is not checked" % tick.name)
    download = wait_for("the download button", lambda: find(
        window, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "Télécharger"))
    act(download)
    wait_for("the download to be announced",
             lambda: any(text.startswith("Téléchargement lancé") for text in announcements.heard))
    transfers = next(e for e in sidebar_entries(window) if e.name == "Transferts")
    act(transfers)
    wait_for("Transferts to be the current page", lambda: is_current(transfers))
    done = wait_for("the transfer to end verified", lambda: find(
        window, lambda a: (a.name or "").startswith("Remparts") and "Terminé et vérifié" in (a.description or "")),
        timeout=120)
    print("download: « %s » — %s" % (done.name, done.description), flush=True)
    # Now with a transfer in it, the transfers page holds to the same checks.
    settled_signature(window)
    records = check_names("Transferts, après le téléchargement", window)
    check_tab_order("Transferts, après le téléchargement", transfers, entries, focus, chrome, records)


def main():
    bin_dir = sys.argv[1]
    client = Client(bin_dir)
    focus = Focus()
    announcements = Announcements()
    try:
        app = wait_for("fenu_app on the accessibility bus", client.application, timeout=60)
        # What the client says now, never what an earlier answer left in a cache.
        app.set_cache_mask(Atspi.Cache.NONE)
        window = wait_for("the window", lambda: next((w for w in children(app) if showing(w)), None), timeout=60)
        wait_for("the pages", lambda: find(window, lambda a: a.name == "Navigation"), timeout=60)
        wait_for("the window to take the keyboard", client.take_keyboard)
        title_bar = find(window, lambda a: a.name == "Fenu" and a.getRole() != pyatspi.ROLE_FRAME)
        chrome = [a for a, _, _ in walk(title_bar) if interactive(a)] if title_bar else []
        walk_every_page(window, focus, chrome)
        try:
            download_flow(window, announcements, focus, chrome)
        except (TimeoutError, StopIteration) as error:
            fail("download: %r" % error)
    except TimeoutError as error:
        fail(str(error))
    finally:
        client.close()
    if failures:
        print("%d accessibility faults" % len(failures), flush=True)
        return 1
    print("every page reads well", flush=True)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    sys.exit(main())
