#!/usr/bin/python3
"""The download journey as a blind person takes it: the real fenu_app on the display, Orca
reading it, and only keys pressed (shortcuts, Tab, arrows, Space, Enter, typing).

What Orca says goes to a file, one utterance a line; each step names what must be heard after
its keys, and the run fails naming every utterance that was not.

Usage: orca_journey.py BIN_DIR (it starts its own private session bus, and the accessibility bus
in it). FENU_ORCA_DEBUG=FILE keeps Orca's own debug log there, to see why it said something or not.
"""

import os
import re
import signal
import subprocess
import sys
import time

import a11y_session



if __name__ == "__main__":
    if os.environ.get("FENU_A11Y_SESSION") != "1":
        sys.exit(a11y_session.on_own_display(lambda: a11y_session.in_private_session(__file__)))
    a11y_session.enter(__file__)
import pyatspi  # noqa: E402  (reads the bus address when loaded)
from gi.repository import Atspi  # noqa: E402

import walk  # noqa: E402
from walk import children, find, named, pump, showing, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
STARTED = time.monotonic()
missing = []
# A row as Orca reads it when it takes the keyboard: its name, then its place in the list.
THEN = "\n"
ROW = r"^%s\b.*" + THEN + r"^\d+ of \d+\.?$"


class Orca:
    """Orca with its speech written to a file, in a home of its own."""

    def __init__(self, root):
        self.root = os.path.join(root, "orca")
        home = os.path.join(self.root, "home")
        os.makedirs(home)
        self.speech = os.path.join(self.root, "speech.txt")
        open(self.speech, "w").close()
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), LANG="C.UTF-8")
        args = ["/usr/bin/python3", os.path.join(HERE, "orca_speech.py"), os.path.join(self.root, "prefs"), self.speech]
        if os.environ.get("FENU_ORCA_DEBUG"):
            args.append(os.environ["FENU_ORCA_DEBUG"])
        self.log = open(os.path.join(self.root, "orca.log"), "w")
        self.process = subprocess.Popen(args, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.journal = []   # (step, line) for the closing print

    def lines(self):
        with open(self.speech, encoding="utf-8") as f:
            return f.read().splitlines()

    def mark(self):
        return len(self.lines())

    def heard(self, since, pattern):
        """The first line since `since` that matches; a pattern made of parts joined by THEN
        matches that many lines in a row (Orca speaks a row's place apart from its name)."""
        parts = [re.compile(p) for p in pattern.split(THEN)]
        lines = self.lines()[since:]
        for i in range(len(lines) - len(parts) + 1):
            if all(part.search(lines[i + k]) for k, part in enumerate(parts)):
                return " / ".join(lines[i:i + len(parts)])
        return None

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


def key(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--delay", "60", name], check=True)
        pump(0.15)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
    pump(0.15)


class Step:
    """Keys pressed, then what Orca must say after them (each a pattern and its meaning)."""

    def __init__(self, orca, title):
        self.orca, self.title = orca, title
        self.since = orca.mark()
        print("— %s (%.0f s)" % (title, time.monotonic() - STARTED), flush=True)

    def expect(self, meaning, pattern, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            line = self.orca.heard(self.since, pattern)
            if line is not None:
                return line
            pump(0.1)
        missing.append("%s: Orca did not say %s (/%s/)" % (self.title, meaning, pattern))
        print("MISSING: " + missing[-1], flush=True)
        return None

    def done(self):
        for line in self.orca.lines()[self.since:]:
            print("  « %s »" % line, flush=True)


def focused_is(focus, predicate, timeout=5.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        now = focus.settle(quiet=0.2, timeout=1.0)
        try:
            if now is not None and predicate(now):
                return now
        except Exception:
            pass
        pump(0.05)
    return None


def tab_to(focus, predicate, limit=25, back=False):
    """Presses Tab (or Shift+Tab) until what has the keyboard is what is wanted."""
    for _ in range(limit):
        now = focus.settle(quiet=0.2, timeout=1.0)
        try:
            if now is not None and predicate(now):
                return now
        except Exception:
            pass
        key("shift+Tab" if back else "Tab")
    return None


def arrow_to(focus, predicate, limit=30):
    for _ in range(limit):
        now = focus.settle(quiet=0.2, timeout=1.0)
        try:
            if now is not None and predicate(now):
                return now
        except Exception:
            pass
        key("Down")
    return None


def name_of(acc):
    return acc.name or ""


def journey(window, orca, focus, client):
    entries = walk.sidebar_entries(window)
    names = [e.name for e in entries]
    # The sidebar's first two pages, each by its shortcut: its name is heard.
    step = Step(orca, "Ctrl+2 ouvre « %s »" % names[1])
    key("ctrl+2")
    step.expect("the name of the page « %s »" % names[1], r"^(notification )?%s\.?$" % re.escape(names[1]))
    step.done()
    step = Step(orca, "Ctrl+1 ouvre « %s »" % names[0])
    key("ctrl+1")
    step.expect("the name of the page « %s »" % names[0], r"^(notification )?%s\.?$" % re.escape(names[0]))
    step.done()

    # Into the list of shares: each row says its name and its place.
    step = Step(orca, "Tab jusqu'à la liste des partages, puis Bas")
    row = tab_to(focus, lambda a: a.getRole() == pyatspi.ROLE_LIST_ITEM)
    if row is None:
        missing.append("Tab never reached a row of the shares")
        return
    first = name_of(row)
    step.expect("the focused row's name and place « %s … N of M »" % first.split(",")[0],
                ROW % re.escape(first.split(",")[0]))
    key("Down")
    second = focused_is(focus, lambda a: a.getRole() == pyatspi.ROLE_LIST_ITEM and name_of(a) != first)
    if second is not None:
        step.expect("the next row's name and place « %s … N of M »" % name_of(second).split(",")[0],
                    ROW % re.escape(name_of(second).split(",")[0]))
    key("Up")
    step.done()

    # The favourite star of the row: its state is heard as it changes, both ways.
    step = Step(orca, "Tab jusqu'à l'étoile, Espace deux fois")
    star = tab_to(focus, lambda a: "favoris" in name_of(a), limit=4)
    if star is None:
        missing.append("Tab never reached the favourite star of the row")
    else:
        on = orca.mark()
        key("space")
        step.expect("the star's new state (checked)", r"^(?!not ).*\b(checked|pressed)\b")
        step.since = on
        time.sleep(0.3)
        off = orca.mark()
        key("space")
        step.since = off
        step.expect("the star's state back (not checked)", r"\bnot (checked|pressed)\b")
        step.since = on
    step.done()

    # A dialog: its title, then its first field.
    step = Step(orca, "Ctrl+K ouvre « Aller à… »")
    key("ctrl+k")
    step.expect("the dialog's title « Aller à… »", r"Aller à…")
    step.expect("its first field", r"^Aller à…? dialog\.?$" + THEN + r"\b(entry|text)\.?$")
    type_text("Photos vacances")
    pump(0.5)
    key("Return")
    wait_for("the dialog to close", lambda: find(window.getApplication(), lambda a: a.getRole() == pyatspi.ROLE_DIALOG) is None,
             timeout=10)
    # The virtual display has no window manager to give the keyboard back to the window.
    wait_for("the window to take the keyboard again", client.take_keyboard)
    step.done()

    # In the share, down to the file, selected, then downloaded: the toast is heard.
    step = Step(orca, "Le partage : Bretagne 2024, Jour 1, Remparts")
    in_folder = lambda a: a.getRole() == pyatspi.ROLE_LIST_ITEM and (a.parent.name or "") == "Contenu du dossier"
    folder_list = tab_to(focus, in_folder)
    for folder in ("Bretagne 2024", "Jour 1"):
        item = arrow_to(focus, lambda a: a.getRole() == pyatspi.ROLE_LIST_ITEM and name_of(a).startswith(folder))
        if item is None:
            missing.append("arrows never reached the folder " + folder)
            return
        step.expect("the folder row « %s … N of M »" % folder, ROW % re.escape(folder))
        key("Return")
        wait_for("the folder %s to open" % folder,
                 lambda: named(window, pyatspi.ROLE_LIST_ITEM, folder) is None, timeout=15)
        pump(0.5)
        tab_to(focus, in_folder)
    del folder_list
    item = arrow_to(focus, lambda a: a.getRole() == pyatspi.ROLE_LIST_ITEM and name_of(a).startswith("Remparts"))
    if item is None:
        missing.append("arrows never reached the file Remparts")
        return
    step.expect("the file row « Remparts … N of M »", ROW % "Remparts")
    key("space")
    step.done()
    step = Step(orca, "Maj+Tab jusqu'à Télécharger, Espace")
    # The bar of the selection stands above the list: back with Shift+Tab.
    button = tab_to(focus, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and name_of(a) == "Télécharger",
                    limit=6, back=True)
    if button is None:
        missing.append("Tab never reached the button Télécharger")
        return
    # Space presses a button; Enter does only in a dialog, on its default button.
    pressed = orca.mark()
    key("space")
    step.expect("the toast « Téléchargement lancé… »", r"Téléchargement lancé")
    held = focus.settle()
    step.done()

    # The download ends while the keyboard stays where it was: it is heard all the same.
    step = Step(orca, "Attendre la fin du téléchargement")
    # A small file may be done before the toast is heard: counted from the press.
    step.since = pressed
    step.expect("« Terminé et vérifié »", r"Terminé et vérifié", timeout=90)
    if held is not None and not walk.same(focus.now, held):
        missing.append("the end of the download moved the keyboard to %s" % name_of(focus.now))
    step.done()


def main():
    bin_dir = sys.argv[1]
    client = walk.Client(bin_dir)
    focus = walk.Focus()
    orca = None
    try:
        app = wait_for("fenu_app on the accessibility bus", client.application, timeout=60)
        app.set_cache_mask(Atspi.Cache.NONE)
        window = wait_for("the window", lambda: next((w for w in children(app) if showing(w)), None), timeout=60)
        wait_for("the pages", lambda: find(window, lambda a: a.name == "Navigation"), timeout=60)
        wait_for("the sidebar to come alive",
                 lambda: any(walk.enabled(e) for e in walk.sidebar_entries(window)), timeout=60)
        orca = Orca(client.root)
        start = Step(orca, "Orca démarre")
        if start.expect("that it is on", r"Screen reader on", timeout=30) is None:
            return 1
        wait_for("the window to take the keyboard", client.take_keyboard)
        pump(1.0)
        journey(window, orca, focus, client)
    except TimeoutError as error:
        missing.append(str(error))
    finally:
        if orca is not None:
            orca.close()
        client.close()
    if missing:
        print("%d utterances missing:" % len(missing), flush=True)
        for text in missing:
            print("  " + text, flush=True)
        return 1
    print("Orca said everything the journey needs", flush=True)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    sys.exit(main())
