#!/usr/bin/env python3
"""What a person does with the Windows program, run under wine from outside it: the installer
run silently, the program started from its start-menu shortcut against the development agent
it starts itself, a second start and "fenu:" links, start with Windows from "Réglages", a
portable copy, the frameless window moved, resized, maximised and restored, the system's folder
and file dialogs, the taskbar progress of a download, the tray icon with its menu and balloons,
and the uninstaller. All of it runs in one wine desktop, wine's explorer managing the windows. Each journey says what it checked or why it failed; the
suite fails when one does.

    windows_journeys.py INSTALLER.exe AGENT_FOLDER WORK_FOLDER POST_MESSAGE.exe

AGENT_FOLDER holds the development agent fenu.exe with its DLLs: it is put on wine's search
path, never beside the installed program, so the client finds it the way it finds an agent
installed on its own. POST_MESSAGE.exe (tests/journeys/win/post_message.c) posts the system's
messages that wine never sends."""

import shutil
import subprocess
import sys
import time
import traceback
from pathlib import Path

from wine_session import (SCREEN, AgentApi, JourneyFailed, Prefix, Probe, click, click_until, click_widget,
                          double_click, drag, inside, key, pointer_to, scroll_into_view, settled, type_text, wait_for,
                          widgets, x_windows)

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
# What the journeys hand the system's dialogs: a folder for what arrives, a file to send.
JOURNEY_DIR = "C:\\FenuJourney"
RECEPTION = JOURNEY_DIR + "\\Arrivees"
TO_SEND = JOURNEY_DIR + "\\carnet de route.txt"
# ITaskbarList3's progress flags, as the probe reports the calls.
TBPF_NOPROGRESS, TBPF_NORMAL = 0, 2


def near(moved, dragged):
    """Whether a move or resize followed a drag, but for the first pixels of it."""
    return dragged - 25 <= moved <= dragged + 2


def overlaps(a, b):
    ax, ay, aw, ah = a["rect"]
    bx, by, bw, bh = b["rect"]
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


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
    def __init__(self, installer: Path, agent_folder: Path, work: Path, helper: Path | None = None):
        self.installer = installer
        self.helper = helper  # post_message.exe, for the system's messages wine never sends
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
            # The screen as the failure left it, kept with the failed prefix.
            subprocess.run(["import", "-window", "root", str(self.work / f"failed-{number}-{len(self.results)}.png")],
                           timeout=60, check=False)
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
        self.prefix.use_desktop()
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
        earlier = resized["geometry"]
        double_click(grab[0] + 140, grab[1] + 90)
        maximised = self.state("the window maximised by a double click on its title", lambda s: s["maximized"], 15)
        # The maximise button has become the restore button, in the title bar laid out anew.
        restore = self.state("the button \"Restaurer\" at the maximised window's corner",
                             lambda s: [w for w in widgets(s, class_="WinButton", name="Restaurer")
                                        if w["rect"][0] > s["geometry"][2] - 200], 15)
        title = widgets(restore, object="titleBar")[0]
        double_click(title["rect"][0] + title["rect"][2] // 3, title["rect"][1] + title["rect"][3] // 2)
        self.state("the earlier place and size back after a second double click",
                   lambda s: not s["maximized"] and s["geometry"] == earlier, 15)
        maximise = [w for w in widgets(self.probe.read(), class_="WinButton", name="Agrandir")]
        self.check(maximise, "no \"Agrandir\" button on the restored window")
        state = click_until(self.probe, "the window maximised by its button", maximise[0], lambda s: s["maximized"])
        button = [w for w in widgets(state, class_="WinButton", name="Restaurer")]
        self.check(button, "no \"Restaurer\" button on the maximised window")
        click_until(self.probe, "the earlier place and size back by \"Restaurer\"", button[0],
                    lambda s: not s["maximized"] and s["geometry"] == earlier)
        return (f"moved to {moved['geometry'][:2]}, resized to {earlier[2:]}, maximised to {maximised['geometry']}"
                " and restored to the earlier geometry, by a double click and by the buttons")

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

    def open_page(self, title, slot):
        state = self.probe.read()
        sidebar = widgets(state, object="sidebar")
        item = [w for w in widgets(state, name=title) if sidebar and inside(w, sidebar[0])]
        self.check(item, f"no \"{title}\" in the sidebar")
        return click_until(self.probe, f"the page {title}", item[0],
                           lambda s: any(w.get("shown") for w in widgets(s, object=f"page-{slot}")))

    def open_share(self, name):
        """A share of "Partagé avec moi" opened, from its list (back from a share open before)."""
        self.open_page("Partagé avec moi", "remote")

        def row():
            state = self.probe.read()
            rows = [w for w in widgets(state, object="share") if w["name"].startswith(name + ",") and w.get("shown")]
            if rows:
                return rows[0]
            back = widgets(state, object="back")
            if back and back[0].get("enabled"):
                click_widget(back[0])
                time.sleep(1)
            return None
        return click_until(self.probe, f"the share {name}", wait_for(f"the share {name} in the list", row, 30),
                           lambda s: any(w.get("name") == name for w in widgets(s, object="shareName")))

    def api(self):
        return AgentApi(self.prefix.drive_c(DATA))

    def answer_dialog(self, what, control, path, attempts=3):
        """Clicks the control (a widget, or what gives it from a state) until the system's dialog
        opens (wine now and then takes a click for the activation alone), types the path into it
        and Enter, as a person does; the dialog must then go."""
        for attempt in range(1, attempts + 1):
            before = x_windows()
            # Found again each time: the page may have moved under it since (a banner, a toast).
            widget = settled(self.probe, what, control) if callable(control) else control
            click_widget(widget)
            try:
                dialog = wait_for(what, lambda: next((w for w, n in x_windows().items() if w not in before and n), None),
                                  10 if attempts > 1 else 30)
                break
            except JourneyFailed:
                print(f"  no {what} after a click at {widget['rect']}", flush=True)
                if attempt == attempts:
                    raise
        name = x_windows().get(dialog)
        time.sleep(1)
        # The name field has the focus when the dialog opens.
        type_text(path)
        key("Return")
        wait_for(f"the dialog \"{name}\" closed", lambda: dialog not in x_windows(), 20)
        return name

    def dialogs(self):
        """A folder for what arrives chosen in the system's folder dialog, a file sent through the
        system's file dialog."""
        folder = self.prefix.drive_c(RECEPTION)
        folder.mkdir(parents=True, exist_ok=True)
        sent = self.prefix.drive_c(TO_SEND)
        sent.write_text("Étape 1 : Villard-de-Lans → Corrençon\n" * 200, encoding="utf-8")

        self.open_page("Réglages", "settings")
        def find(s):
            # The banners above the pages lie over the top of a scrolled page, which still counts
            # it as shown: a button under one is not in view yet.
            button = next(iter(widgets(s, object="changeDownloadDir")), None)
            banners = [w for name in ("securityBanner", "updateBanner") for w in widgets(s, object=name)]
            if button and any(overlaps(button, banner) for banner in banners):
                return dict(button, shown=False)
            return button
        scroll_into_view(self.probe, "the \"Changer…\" button of the reception folder", find)
        picked = self.answer_dialog("the folder dialog", find, RECEPTION)
        status = wait_for("the agent's reception folder changed",
                          lambda: (lambda st: st if st["download_dir"].lower() == RECEPTION.lower() else None)(self.api().call("GET", "/api/status")), 20)
        self.state("the new folder on the settings page",
                   lambda s: any(RECEPTION.lower() in (w.get("text") or w.get("name") or "").lower()
                                 for w in widgets(s, object="downloadDir")), 20)

        # A share open for writing, its "Envoyer" menu, "Envoyer des fichiers…".
        self.open_share("Documents famille")
        send = self.state("its \"Envoyer\" button", lambda s: widgets(s, object="send"), 20)
        send = widgets(send, object="send")[0]
        menu = click_until(self.probe, "the send menu", send, lambda s: widgets(s, object="sendMenu"))
        entry = [c for c in widgets(menu, object="sendMenu")[0]["commands"] if c["text"] == "Envoyer des fichiers…"]
        self.check(entry and "rect" in entry[0], "no \"Envoyer des fichiers…\" in the send menu")
        # A menu's command once: a second click would land on the page under the closed menu.
        opened = self.answer_dialog("the file dialog", entry[0], TO_SEND, attempts=1)

        def uploaded():
            for t in self.api().call("GET", "/api/transfers"):
                if t["direction"] == "upload" and t["local_path"].replace("/", "\\").lower() == TO_SEND.lower():
                    return t if t["state"] == "done" else None
            return None
        upload = wait_for("the upload of the file typed into the dialog, done", uploaded, 60)
        return (f"folder dialog \"{picked}\" → the agent receives in {status['download_dir']}; "
                f"file dialog \"{opened}\" → {upload['name']} sent ({upload['size']} bytes)")

    def taskbar(self):
        """The taskbar button's progress through a download, as the program's calls carried it,
        and all of it again when the system makes the button anew."""
        api = self.api()
        # Some ten seconds for the share's 50 MB: long enough for values between the ends.
        api.call("POST", "/sim/rate", {"rate": 5_000_000})
        state = self.open_share("Films et vidéos")
        button = widgets(state, object="downloadFolder")
        self.check(button, "no button to download the share's folder")
        click_widget(button[0])

        def moving(s):
            sent = s["taskbarSent"]
            return (sent["state"] == TBPF_NORMAL and 0 < sent["value"] < 1000
                    and sent["overlay"] == "1 transfert en cours")
        during = self.state("the taskbar button's bar between its ends, with its badge", moving, 30)
        before = during["taskbarSent"]
        # Wine's taskbar never says it made the button anew: the system's message is posted here.
        posted = self.prefix.run([JOURNEY_DIR + "\\post_message.exe", str(during["pid"]), "Fenu", "TaskbarButtonCreated"])
        self.check(posted.returncode == 0, f"the message reached no window: {posted.stdout!r}")
        again = self.state("everything set again on the button made anew",
                           lambda s: s["taskbarSent"]["reapplied"] == before["reapplied"] + 1
                           and s["taskbarSent"]["whole"] == before["whole"] + 1 and moving(s), 15)
        ended = self.state("the bar and the badge gone once the download ended",
                           lambda s: s["taskbarSent"]["state"] == TBPF_NOPROGRESS and s["taskbarSent"]["overlay"] == "", 60)
        self.check(ended["taskbarSent"]["failed"] == 0, f"{ended['taskbarSent']['failed']} taskbar calls failed")
        arrived = self.prefix.drive_c(RECEPTION) / "Films et vidéos"
        self.check(arrived.is_dir() and any(arrived.rglob("*")), "the download is not in the folder chosen in the dialog")
        self.download_ended = ended
        return (f"bar at {before['value']}‰ with \"{before['overlay']}\", set again in full at "
                f"{again['taskbarSent']['value']}‰, cleared at the end; "
                f"{len(list(arrived.rglob('*')))} files in {RECEPTION}")

    def tray_icon(self, button=1):
        """Wine's taskbar has its notification area in its bottom-right corner; ours is its only icon."""
        width, height = (int(n) for n in SCREEN.split("x"))
        click(width - 11, height - 10, button)

    def tray_command(self, text, what, done, attempts=3):
        """The command of the tray icon's menu, until done() gives something (wine now and then
        takes the first click for the menu's activation alone)."""
        def menu(s):
            return s["trayHost"]["menuShown"] and s["trayHost"]["menu"]
        for attempt in range(1, attempts + 1):
            self.tray_icon(button=3)
            try:
                state = self.state("the tray icon's menu", menu, 3)
                command = [c for c in state["trayHost"]["menu"] if c["text"] == text and "rect" in c]
                self.check(command, f"no \"{text}\" in the tray menu: {state['trayHost']['menu']}")
                x, y, w, h = command[0]["rect"]
                # Left of its middle: wine's tooltip of the icon may lie over the right end. The
                # pointer rests on the command first, so the menu has it active when the click comes.
                pointer_to(x + 40, y + h // 2 - 3)
                time.sleep(0.3)
                click(x + 40, y + h // 2)
                return wait_for(what, done, 10)
            except JourneyFailed as missed:
                print(f"  {text}: {missed}", flush=True)
                if attempt == attempts:
                    raise
                key("Escape")

    def tray(self):
        """A balloon when a download ends, hide on close, the icon and a second start showing the
        window again, the icon's menu: the reception folder, then quitting."""
        ended = getattr(self, "download_ended", None)
        self.check(ended, "no download ended before (journey 8)")
        self.check(["Téléchargement terminé", "Films et vidéos"] in ended["trayHost"]["latestBalloons"],
                   f"no balloon for the download: {ended['trayHost']['latestBalloons']}")
        state = self.probe.read()
        self.check(state["trayHost"]["menuFont"] == "Nunito", f"the tray menu draws in {state['trayHost']['menuFont']}")

        close = [w for w in widgets(state, name="Fermer") if w["class"] == "WinButton"]
        self.check(close, "no \"Fermer\" button in the title bar")
        click_until(self.probe, "the window hidden by its close button", close[0], lambda s: not s["visible"])
        self.check(self.app.poll() is None, "the program ended on close")
        self.check(self.probe.read()["tray"], "the tray icon went with the window")
        self.tray_icon()
        self.state("the window shown again by a click on the tray icon", lambda s: s["visible"] and s["active"], 15)
        click_until(self.probe, "the window hidden again", close[0], lambda s: not s["visible"])
        second = self.prefix.run([PROGRAM], timeout=60, extra_env=self.program_env(Probe(self.work / "second.json")))
        self.check(second.returncode == 0, f"the second start ended with {second.returncode}")
        self.state("the hidden window shown by a second start", lambda s: s["visible"] and s["active"], 15)

        before = x_windows()
        name = RECEPTION.rsplit("\\", 1)[1]
        folder = self.tray_command("Ouvrir le dossier de réception", "Explorer's window on the reception folder",
                                   lambda: next((w for w, n in x_windows().items() if n == name and w not in before), None))
        subprocess.run(["xdotool", "windowclose", folder], timeout=30)
        self.tray_command("Quitter Fenu", "the program ended by \"Quitter Fenu\"", lambda: self.app.poll() is not None)
        self.check(self.app.returncode == 0, f"the program ended with {self.app.returncode}")
        return ("balloon \"Téléchargement terminé\", hidden on close and shown from the icon and a second start, "
                "the reception folder opened, quit from the menu")

    # --- the whole run --------------------------------------------------------------------

    def prepare_agent(self):
        demo = self.prefix.drive_c("C:\\FenuDemo")
        shutil.copytree(self.agent_folder, demo)
        self.prefix.drive_c(JOURNEY_DIR).mkdir(parents=True, exist_ok=True)
        if self.helper:
            shutil.copy(self.helper, self.prefix.drive_c(JOURNEY_DIR + "\\post_message.exe"))
        seeded = self.prefix.run(["C:\\FenuDemo\\fenu.exe", "seed", "--demo"], timeout=120)
        self.prefix.wait_idle()
        self.check(seeded.returncode == 0, f"the agent could not seed the demo: {seeded.stdout[-400:]!r}")

    def run(self):
        if self.journey(1, "silent install, started from the start menu", self.install):
            self.journey(2, "the agent started by the client, the demo network shown", self.agent)
            self.journey(4, "second start and fenu: links", self.second_start)
            self.journey(7, "start with Windows in Réglages", self.autostart)
            self.journey(7, "portable copy", self.portable)
            self.journey(3, "title bar drag, corner resize, maximise and restore", self.frame)
            self.journey(6, "the system's folder and file dialogs", self.dialogs)
            self.journey(8, "the taskbar progress of a download", self.taskbar)
            # Last on the running program: it ends with "Quitter Fenu".
            self.journey(5, "tray icon, its menu, hide on close, balloon", self.tray)
            self.journey(9, "silent uninstall", self.uninstall)
        self.prefix.kill_all()
        failed = [r for r in self.results if not r[2]]
        print(f"journeys: {len(self.results) - len(failed)} passed, {len(failed)} failed", flush=True)
        return 1 if failed else 0


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    installer, agent, work, helper = (Path(a).resolve() for a in sys.argv[1:])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    return Suite(installer, agent, work, helper).run()


if __name__ == "__main__":
    sys.exit(main())
