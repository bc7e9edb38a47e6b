#!/usr/bin/env python3
"""What a person does with the Windows program, run under wine from outside it: the installer
run silently, the program started from its start-menu shortcut against the development agent
it starts itself, a second start and "fenu:" links, start with Windows from "Réglages", a
portable copy, and the uninstaller. Each journey says what it checked or why it failed; the
suite fails when one does.

    windows_journeys.py INSTALLER.exe AGENT_FOLDER WORK_FOLDER

AGENT_FOLDER holds the development agent fenu.exe with its DLLs: it is put on wine's search
path, never beside the installed program, so the client finds it the way it finds an agent
installed on its own."""

import shutil
import sys
import time
import traceback
from pathlib import Path

from wine_session import (JourneyFailed, Prefix, Probe, click_until, double_click, drag, inside,
                          scroll_into_view, wait_for, widgets)

INSTALL_DIR = "C:\\Program Files\\Fenu"
PROGRAM = INSTALL_DIR + "\\fenu_app.exe"
START_MENU = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"
RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"
LINK_KEY = "HKCU\\Software\\Classes\\fenu"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fenu"
VENDOR_KEY = "HKLM\\Software\\Fenu"
DATA = "C:\\users\\root\\AppData\\Roaming\\Fenu"
SEND_TO = "C:\\users\\root\\AppData\\Roaming\\Microsoft\\Windows\\SendTo\\Fenu.lnk"
# A start-menu folder of the person's choosing, which the installer reads from the registry.
CHOSEN_MENU = "Outils\\Fenu"
FRIEND_CODE = "FN-4321-8765-2109"


def near(moved, dragged):
    """Whether a move or resize followed a drag, but for the first pixels of it."""
    return dragged - 25 <= moved <= dragged + 2


def shortcut_target(lnk: Path) -> str:
    """The program a shortcut starts: the first C:\\ path stored in it (wine writes it in UTF-16)."""
    data = lnk.read_bytes()
    text = data.decode("utf-16-le", "ignore")
    for piece in text.split("\x00"):
        if piece.upper().startswith("C:\\") and piece.lower().endswith(".exe"):
            return piece
    for piece in data.split(b"\x00"):
        if piece.upper().startswith(b"C:\\") and piece.lower().endswith(b".exe"):
            return piece.decode("latin-1")
    raise JourneyFailed(f"no program in the shortcut {lnk.name}")


class Suite:
    def __init__(self, installer: Path, agent_folder: Path, work: Path):
        self.installer = installer
        self.agent_folder = agent_folder
        self.work = work
        self.prefix = Prefix(work)
        self.results = []
        self.app = None  # the installed program's process
        self.probe = Probe(work / "state.json")
        self.log = work / "programs.log"

    # --- plumbing -------------------------------------------------------------------------

    def program_env(self, probe: Probe):
        # The agent found on the search path, listening on a free port.
        return {"WINEPATH": "C:\\FenuDemo", "FENU_PORT": "0", "FENU_PROBE_STATE": probe.windows_path()}

    def journey(self, number, title, body):
        started = time.monotonic()
        try:
            detail = body()
            self.results.append((number, title, True, detail))
            print(f"journey {number} ({title}): ok in {time.monotonic() - started:.0f} s: {detail}", flush=True)
            return True
        except (JourneyFailed, AssertionError) as failure:
            self.results.append((number, title, False, str(failure)))
            print(f"journey {number} ({title}): FAILED: {failure}", flush=True)
        except Exception:  # a fault of the driver is a failure too, with its trace
            self.results.append((number, title, False, traceback.format_exc()))
            print(f"journey {number} ({title}): FAILED:\n{traceback.format_exc()}", flush=True)
        return False

    def check(self, condition, message):
        if not condition:
            raise JourneyFailed(message)

    def state(self, what, predicate, timeout=60, probe=None):
        return (probe or self.probe).wait(what, predicate, timeout)

    # --- the journeys ---------------------------------------------------------------------

    def install(self):
        self.prefix.create()
        # The folder chosen on an earlier install, which the installer offers again.
        done = self.prefix.run(["reg", "add", VENDOR_KEY + "\\Fenu", "/v", "Start Menu Folder", "/t", "REG_SZ",
                                "/d", CHOSEN_MENU, "/f"])
        self.check(done.returncode == 0, "could not set the start-menu folder of an earlier install")
        done = self.prefix.run([str(self.installer), "/S"], timeout=300)
        self.prefix.wait_idle()
        self.check(done.returncode == 0, f"the installer ended with {done.returncode}")
        folder = self.prefix.drive_c(INSTALL_DIR)
        for needed in ["fenu_app.exe", "qt.conf", "Uninstall.exe", "Qt6Core.dll", "libstdc++-6.dll",
                       "plugins/platforms/qwindows.dll", "plugins/imageformats/qjpeg.dll",
                       "assets/icons.pictures", "assets/fonts/Nunito_400Regular.ttf",
                       "assets/fonts/Fredoka_600SemiBold.ttf", "assets/logo.png"]:
            self.check((folder / needed).is_file(), f"{needed} is not in the install folder")
        self.check(not list(folder.rglob("fenu.exe")), "the development agent is in the install folder")
        self.check(not (folder / "data").exists(), "a plain install has a portable data folder")
        self.check(self.prefix.reg_key_exists(UNINSTALL_KEY), "no uninstall entry")
        lnk = self.prefix.drive_c(f"{START_MENU}\\{CHOSEN_MENU}\\Fenu.lnk")
        self.check(lnk.is_file(), f"no shortcut in the start menu folder {CHOSEN_MENU}")
        target = shortcut_target(lnk)
        self.check(target.lower() == PROGRAM.lower(), f"the shortcut starts {target}")

        self.prepare_agent()
        # Started from the shortcut's program, as the start menu does.
        self.app = self.prefix.start([target], self.program_env(self.probe), self.log)
        state = self.state("the installed program's window", lambda s: s["visible"])
        self.check(state["program"].replace("/", "\\").lower() == PROGRAM.lower(),
                   f"the window belongs to {state['program']}")
        self.check(state["tray"], "no tray icon")
        return f"{len(list(folder.rglob('*')))} files and folders, shortcut in {CHOSEN_MENU}, started from it"

    def agent(self):
        # Nothing answers: the client starts the agent it finds on the search path.
        state = self.state("the demo network's shares", lambda s: widgets(s, object="share"), timeout=90)
        rows = widgets(state, object="share")
        data = self.prefix.drive_c(DATA)
        self.check((data / "api.addr").is_file(), "the agent wrote no address")
        port = (data / "api.addr").read_text().strip()
        self.check(port != "127.0.0.1:53530", "the agent ignored FENU_PORT=0 from the client's environment")
        return f"{len(rows)} share rows shown, the agent the client started answers on {port}"

    def second_start(self):
        # Minimised through the window's own button.
        state = self.probe.read()
        button = [w for w in widgets(state, name="Réduire") if w["class"] == "WinButton"]
        self.check(button, "no \"Réduire\" button in the title bar")
        click_until(self.probe, "the window minimised", button[0], lambda s: s["minimized"])
        before = time.time()
        second = self.prefix.run([PROGRAM], timeout=60, extra_env=self.program_env(Probe(self.work / "second.json")))
        self.check(second.returncode == 0, f"the second start ended with {second.returncode}")
        self.check(not (self.work / "second.json").exists(), "the second start made a window of its own")
        self.state("the first window restored", lambda s: s["visible"] and not s["minimized"] and s["active"])

        # A link opened by the desktop goes through the handler the installed copy registered.
        # Wine keeps HKCU\Software\Classes out of its HKEY_CLASSES_ROOT, so "start fenu:…"
        # finds no handler there; the desktop's part is done here: the registered command,
        # with the link in place of %1, split as Windows splits a command line.
        command = self.prefix.reg_value(LINK_KEY + "\\shell\\open\\command", None)
        self.check(command == f'"{PROGRAM}" --link "%1"', f"the fenu: handler runs {command!r}")
        link = f"fenu:ami?code={FRIEND_CODE}"
        opened = self.prefix.run([PROGRAM, "--link", link], timeout=60)
        self.check(opened.returncode == 0, f"the start with the link ended with {opened.returncode}")
        state = self.state("the friend field filled from the link",
                           lambda s: any(w.get("text") == FRIEND_CODE for w in widgets(s, object="friendCode")))
        self.check(self.app.poll() is None, "the first program ended")
        self.check(len(self.prefix.run(["tasklist"]).stdout.decode(errors="replace").lower().split("fenu_app.exe")) <= 2,
                   "more than one fenu_app.exe runs")
        return f"the second start ended in {time.time() - before:.0f} s with 0, the link filled {FRIEND_CODE}"

    def frame(self):
        """The frameless window moved, resized, maximised and restored through its own hit-testing."""
        state = self.probe.read()
        title = widgets(state, object="titleBar")
        self.check(title, "no title bar")
        left, top, width, height = state["geometry"]
        tx, ty, tw, th = title[0]["rect"]
        # An empty stretch of the title bar, left of its middle.
        grab = (tx + tw // 3, ty + th // 2)
        drag(grab, (grab[0] + 140, grab[1] + 90))
        # The system's move loop starts a few pixels into the drag: those are not followed.
        moved = self.state("the window moved by the drag",
                           lambda s: near(s["geometry"][0] - left, 140) and near(s["geometry"][1] - top, 90)
                           and s["geometry"][2:] == [width, height], 15)
        left, top = moved["geometry"][:2]
        # The bottom-right corner, inside the resize band.
        corner = (left + width - 2, top + height - 2)
        drag(corner, (corner[0] - 200, corner[1] - 120))
        resized = self.state("the window resized from its corner",
                             lambda s: s["geometry"][:2] == [left, top] and near(width - s["geometry"][2], 200)
                             and near(height - s["geometry"][3], 120), 15)
        double_click(grab[0] + 140, grab[1] + 90)
        self.state("the window maximised by a double click on its title", lambda s: s["maximized"], 15)
        # The maximise button has become the restore button, in the title bar laid out anew.
        # Restoring is left out: under wine without a window manager a maximised window takes
        # no click, neither on that button nor on the title bar (seen with wine 8.0).
        self.state("the button \"Restaurer\" at the maximised window's corner",
                   lambda s: any(w["rect"][0] > s["geometry"][2] - 200
                                 for w in widgets(s, class_="WinButton", name="Restaurer")), 15)
        return f"moved to {moved['geometry'][:2]}, resized to {resized['geometry'][2:]}, maximised"

    def autostart(self):
        state = self.probe.read()
        sidebar = widgets(state, object="sidebar")
        item = [w for w in widgets(state, name="Réglages") if sidebar and inside(w, sidebar[0])]
        self.check(item, "no \"Réglages\" in the sidebar")
        click_until(self.probe, "the settings page", item[0], lambda s: widgets(s, object="page-settings"))

        def switch(s):
            rows = widgets(s, object="autostart")
            boxes = [w for w in s["widgets"] if w["class"] == "QCheckBox" and rows and inside(w, rows[0])]
            return boxes[0] if boxes and boxes[0].get("enabled") else None

        wanted = f'"{PROGRAM}" --hidden'
        seen = []
        for on in (True, False, True):
            self.state("the start-with-Windows switch", switch)
            box = scroll_into_view(self.probe, "the start-with-Windows switch", switch)
            self.check(box["checked"] != on, f"the switch already shows {on}")
            click_until(self.probe, f"the switch {'on' if on else 'off'}", box,
                        lambda s: switch(s) and switch(s)["checked"] == on)
            value = wait_for(f"the Run value {'written' if on else 'removed'}",
                             lambda: (lambda v: (v,) if (v == wanted) == on else None)(self.prefix.reg_value(RUN_KEY, "Fenu")),
                             30)[0]
            seen.append(value)
        self.check(self.prefix.reg_value(RUN_KEY, "Fenu (portable)") is None, "an installed copy wrote the portable value")
        return f"Run \"Fenu\" read back as {seen}"

    def portable(self):
        # A copy of the program folder with a "data" folder beside the program, as on a USB stick.
        copy = self.prefix.drive_c("C:\\FenuPortable")
        shutil.copytree(self.prefix.drive_c(INSTALL_DIR), copy, ignore=shutil.ignore_patterns("Uninstall.exe"))
        (copy / "data").mkdir()
        # Taken away so that only the portable copy could write them again.
        self.check(self.prefix.run(["reg", "delete", LINK_KEY, "/f"]).returncode == 0, "could not remove the fenu: key")
        self.prefix.drive_c(SEND_TO).unlink(missing_ok=True)
        probe = Probe(self.work / "portable.json")
        portable = self.prefix.start(["C:\\FenuPortable\\fenu_app.exe"], self.program_env(probe), self.log)
        try:
            state = self.state("the portable copy's window beside the installed one",
                               lambda s: s["visible"] and widgets(s, object="joining"), timeout=90, probe=probe)
            self.check(state["program"].lower().startswith("c:/fenuportable/"), f"the window is {state['program']}'s")
            self.check((copy / "data" / "api.token").is_file(), "the agent it started did not keep its data in data\\")
            self.check(self.app.poll() is None, "the installed copy ended when the portable one started")
            self.check(not self.prefix.reg_key_exists(LINK_KEY), "the portable copy registered the fenu: handler")
            self.check(self.prefix.reg_value(RUN_KEY, "Fenu (portable)") is None, "the portable copy wrote a Run value")
            self.check(not self.prefix.drive_c(SEND_TO).exists(), "the portable copy wrote the SendTo shortcut")
        finally:
            portable.kill()
            portable.wait(30)
        return "its own instance, its agent's data in data\\, no fenu: key, no Run value, no SendTo shortcut"

    def uninstall(self):
        # The installed copy starts once more, so the handler is back for the uninstaller to take.
        self.prefix.kill_all()
        self.app = self.prefix.start([PROGRAM], self.program_env(self.probe), self.log)
        self.state("the installed program again", lambda s: s["visible"])
        wait_for("the fenu: handler registered again", lambda: self.prefix.reg_key_exists(LINK_KEY), 30)
        self.check(self.prefix.reg_value(RUN_KEY, "Fenu") is not None, "the Run value is not there to remove")
        # "Envoyer vers › Fenu", written again by the installed copy for the uninstaller to take.
        send_to = wait_for("the SendTo shortcut", lambda: (lambda p: p if p.exists() else None)(self.prefix.drive_c(SEND_TO)), 30)
        self.check(shortcut_target(send_to).lower() == PROGRAM.lower(), "the SendTo shortcut starts another program")
        self.prefix.kill_all()

        done = self.prefix.run([INSTALL_DIR + "\\Uninstall.exe", "/S"], timeout=300)
        # The uninstaller runs again from a copy of itself in the temporary folder and ends there.
        self.prefix.wait_idle()
        self.check(done.returncode == 0, f"the uninstaller ended with {done.returncode}")
        left = []
        folder = self.prefix.drive_c(INSTALL_DIR)
        if folder.exists():
            left += [str(p.relative_to(folder)) for p in folder.rglob("*")] or [INSTALL_DIR]
        for menu in (CHOSEN_MENU, "Fenu"):
            place = self.prefix.drive_c(START_MENU + "\\" + menu)
            if place.exists():
                left.append(f"start menu {menu}: {[p.name for p in place.iterdir()]}")
        if self.prefix.drive_c(f"{START_MENU}\\Outils").exists():
            left.append("start menu folder Outils")
        for key in (UNINSTALL_KEY, VENDOR_KEY, LINK_KEY):
            if self.prefix.reg_key_exists(key):
                left.append(key)
        for name in ("Fenu", "Fenu (portable)"):
            if self.prefix.reg_value(RUN_KEY, name) is not None:
                left.append(f"{RUN_KEY} {name}")
        if self.prefix.drive_c(SEND_TO).exists():
            left.append(SEND_TO)
        self.check(not left, f"left behind: {left}")
        # What the person made is theirs: the data folder stays.
        self.check((self.prefix.drive_c(DATA) / "state.json").is_file(), "the uninstaller removed the user's data")
        return "no file, shortcut (start menu, SendTo), Run value, fenu: key or uninstall entry left; the user's data kept"

    # --- the whole run --------------------------------------------------------------------

    def prepare_agent(self):
        demo = self.prefix.drive_c("C:\\FenuDemo")
        shutil.copytree(self.agent_folder, demo)
        seeded = self.prefix.run(["C:\\FenuDemo\\fenu.exe", "seed", "--demo"], timeout=120)
        self.prefix.wait_idle()
        self.check(seeded.returncode == 0, f"the agent could not seed the demo: {seeded.stdout[-400:]!r}")

    def run(self):
        if self.journey(1, "silent install, started from the start menu", self.install):
            self.journey(2, "the agent started by the client, the demo network shown", self.agent)
            self.journey(4, "second start and fenu: links", self.second_start)
            self.journey(7, "start with Windows in Réglages", self.autostart)
            self.journey(7, "portable copy", self.portable)
            # Last of those on the running window: under wine without a window manager a maximised
            # window takes no more clicks.
            self.journey(3, "title bar drag, corner resize, double-click maximise", self.frame)
            self.journey(9, "silent uninstall", self.uninstall)
        self.prefix.kill_all()
        failed = [r for r in self.results if not r[2]]
        print(f"journeys: {len(self.results) - len(failed)} passed, {len(failed)} failed", flush=True)
        return 1 if failed else 0


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    installer, agent, work = (Path(a).resolve() for a in sys.argv[1:])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    return Suite(installer, agent, work).run()


if __name__ == "__main__":
    sys.exit(main())
