#!/usr/bin/env python3
"""Pictures of the Windows program under wine: the installed program against the development
agent, each page of the sidebar and the joining screen, light and dark, at 100 % and at 150 %
(wine's LogPixels), into OUT as windows-PAGE-APPEARANCE[@150].png.

    windows_gallery.py INSTALLER.exe AGENT_FOLDER WORK_FOLDER OUT"""

import shutil
import subprocess
import sys
import time
from pathlib import Path

from wine_session import (JourneyFailed, Probe, click_until, inside, scroll_into_view, settled, wait_for, widgets,
                          xdotool)
from windows_journeys import DATA, PROGRAM, Suite

PAGES = [("remote", "Partagé avec moi"), ("shares", "Mes partages"), ("agents", "Agents"),
         ("people", "Personnes"), ("transfers", "Transferts"), ("settings", "Réglages"),
         ("admin", "Administration")]


def shoot(state, path: Path, rect=None):
    left, top, width, height = rect or state["geometry"]
    # The screen holds nothing but the window: no window manager, no desktop.
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}", "+repage", str(path)],
                   check=True, timeout=60)


def pages(suite: Suite, appearance: str, suffix: str, out: Path):
    probe = Probe(suite.work / f"gallery-{appearance}{suffix}.json")
    env = dict(suite.program_env(probe), FENU_APPEARANCE=appearance)
    # The agent runs before the client: on a busy machine it may need more than the client's
    # few seconds to answer, and the pictures are not about that.
    addr = suite.prefix.drive_c(DATA) / "api.addr"
    addr.unlink(missing_ok=True)
    # The agent before was killed: its lock names a process id that a new wine server hands out
    # again, often to the client, and the agent would take it for itself still running.
    (suite.prefix.drive_c(DATA) / "agent.lock").unlink(missing_ok=True)
    suite.prefix.start(["C:\\FenuDemo\\fenu.exe", "serve"], {"FENU_PORT": "0"}, suite.log)
    wait_for("the agent's address", addr.exists, 60)
    app = suite.prefix.start([PROGRAM], env, suite.log)
    try:
        probe.wait("the demo network", lambda s: s["visible"] and widgets(s, object="share"), 90)
        time.sleep(2)
        for slot, title in PAGES:
            open_page(probe, slot, title)
            # What the page loads arrives within a poll or two.
            time.sleep(2.5)
            shoot(probe.read(), out / f"windows-{slot}-{appearance}{suffix}.png")
        dialogs(suite, appearance, suffix, out, probe)
    finally:
        suite.prefix.kill_all()
        app.wait(30)


def dialog_rect(state, dialog):
    """The dialog with the margin its shadow is drawn in, kept on the screen."""
    x, y, w, h = dialog["rect"]
    margin = round(24 * state["ratio"])
    left, top = max(0, x - margin), max(0, y - margin)
    return [left, top, w + x - left + margin, h + y - top + margin]


def dialogs(suite: Suite, appearance: str, suffix: str, out: Path, probe: Probe):
    """The quick switcher, the send dialog of files handed over by a second start, the share
    editor, an agent's folder picker and a confirmation, each shot where it shows over the window."""
    def shot(name, object_name, open_it):
        open_it()
        state = probe.wait(f"the dialog {object_name}", lambda s: any(w.get("shown") for w in widgets(s, object=object_name)), 30)
        # Its opening animation and what it loads.
        time.sleep(1.5)
        state = probe.read()
        found = [w for w in widgets(state, object=object_name) if w.get("shown")]
        if not found:
            raise JourneyFailed(f"the dialog {object_name} went before its picture")
        shoot(state, out / f"windows-{name}-{appearance}{suffix}.png", dialog_rect(state, found[0]))
        xdotool("key", "Escape")
        probe.wait(f"the dialog {object_name} closed", lambda s: not widgets(s, object=object_name), 15)

    xdotool("key", "ctrl+k")
    shot("switcher", "quickSwitcher", lambda: None)
    files = [suite.prefix.drive_c(f"C:\\FenuJourney\\{name}") for name in ("Itinéraire.gpx", "Photo du sommet.jpg")]
    for path in files:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(b"0" * 2048)
    shot("send", "sendDialog",
         lambda: suite.prefix.run([PROGRAM, "--send"] + ["C:\\FenuJourney\\" + p.name for p in files], timeout=60))

    def edit_share():
        open_page(probe, "shares", "Mes partages")
        button = settled(probe, "a share's edit button",
                         lambda s: next((w for w in widgets(s, object="edit") if w.get("shown")), None))
        click_until(probe, "the share editor", button, lambda s: widgets(s, object="shareEditor"))
    shot("share-editor", "shareEditor", edit_share)

    def pick_folder():
        open_page(probe, "agents", "Agents")
        row = settled(probe, "an agent's row",
                      lambda s: next((w for w in widgets(s, object="agentRow") if w.get("shown")), None))
        click_until(probe, "the agent's page", row,
                    lambda s: any(w.get("shown") for w in widgets(s, object="agentDetail")))

        def share_button(s):
            detail = [w for w in widgets(s, object="agentDetail") if w.get("shown")]
            return next((w for w in widgets(s, object="share") if w.get("shown") and detail and inside(w, detail[0])), None)
        button = settled(probe, "the agent's share button", share_button)
        click_until(probe, "the folder picker", button, lambda s: widgets(s, object="folderPicker"))
    shot("folder-picker", "folderPicker", pick_folder)

    def revoke():
        open_page(probe, "settings", "Réglages")
        scroll_into_view(probe, "a device's revoke button", lambda s: next(iter(widgets(s, object="revoke")), None))
        button = settled(probe, "a device's revoke button",
                         lambda s: next((w for w in widgets(s, object="revoke") if w.get("shown")), None))
        click_until(probe, "the confirmation", button, lambda s: widgets(s, object="confirmDialog"))
    shot("confirm", "confirmDialog", revoke)


def open_page(probe: Probe, slot: str, title: str):
    state = probe.read()
    sidebar = widgets(state, object="sidebar")
    item = [w for w in widgets(state, name=title) if sidebar and inside(w, sidebar[0])]
    if not item:
        raise JourneyFailed(f"no {title} in the sidebar")
    click_until(probe, f"the page {title}", item[0],
                lambda s: any(w.get("shown") for w in widgets(s, object=f"page-{slot}")))


def joining(suite: Suite, appearance: str, suffix: str, out: Path):
    # A fresh data location: the agent is not enrolled, the joining screen shows.
    probe = Probe(suite.work / f"joining-{appearance}{suffix}.json")
    env = dict(suite.program_env(probe), FENU_APPEARANCE=appearance,
               FENU_HOME=f"C:\\FenuJoining-{appearance}{suffix}")
    suite.prefix.drive_c(env["FENU_HOME"]).mkdir(exist_ok=True)
    app = suite.prefix.start([PROGRAM], env, suite.log)
    try:
        probe.wait("the joining screen", lambda s: s["visible"] and widgets(s, object="joining"), 90)
        time.sleep(2)
        shoot(probe.read(), out / f"windows-joining-{appearance}{suffix}.png")
    finally:
        suite.prefix.kill_all()
        app.wait(30)


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    installer, agent, work, out = (Path(a).resolve() for a in sys.argv[1:])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    out.mkdir(parents=True, exist_ok=True)
    suite = Suite(installer, agent, work)
    suite.install()
    suite.prefix.kill_all()
    for dpi, suffix in ((96, ""), (144, "@150")):
        done = suite.prefix.run(["reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                                 "/d", str(dpi), "/f"])
        if done.returncode != 0:
            raise JourneyFailed("could not set LogPixels")
        suite.prefix.kill_all()
        for appearance in ("light", "dark"):
            pages(suite, appearance, suffix, out)
            joining(suite, appearance, suffix, out)
    print(f"gallery: {len(list(out.glob('windows-*.png')))} pictures in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
