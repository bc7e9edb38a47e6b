#!/usr/bin/python3
"""The desktop opens "fenu:" links with the client. In a scratch desktop data folder holding the
client's desktop entry (its Exec pointed at the built program), "xdg-open" (or "gio open") on a
joining link starts fenu_app with the joining screen filled in, and nothing is sent until the
button is pressed; once the device has joined, a friend link opened the same way reaches the
running client over the single-instance socket, fills the friend field on its tab, and the
second launch ends. The client is read through the accessibility bus, as walk.py does.

Usage: open_link.py BIN_DIR DESKTOP_ENTRY
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import a11y_session  # noqa: E402

if __name__ == "__main__":
    a11y_session.enter(__file__)
import pyatspi  # noqa: E402  (reads the bus address when loaded)

import walk  # noqa: E402

COORDINATOR = "https://coordinateur.exemple.fr:7443"
JOIN_CODE = "DEMO-FENU-JOIN"
JOIN_LINK = "fenu:rejoindre?coordinateur=https%3A%2F%2Fcoordinateur.exemple.fr%3A7443&code=" + JOIN_CODE
FRIEND_CODE = "FN-4821-7730-1964"
FRIEND_LINK = "fenu:ami?code=" + FRIEND_CODE


class Started:
    """The client as the desktop started it: not a child of this script, known by its id."""

    def __init__(self, pid):
        self.pid = pid

    def alive(self):
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def terminate(self):
        os.kill(self.pid, signal.SIGTERM)

    def kill(self):
        os.kill(self.pid, signal.SIGKILL)

    def wait(self, timeout):
        end = time.monotonic() + timeout
        while self.alive():
            if time.monotonic() > end:
                raise subprocess.TimeoutExpired("fenu_app", timeout)
            time.sleep(0.1)


class DesktopClient(walk.Client):
    """A fresh home, and a desktop of its own that knows the client as the handler of fenu:."""

    def __init__(self, bin_dir, entry):
        self.bin_dir = bin_dir
        self.program = os.path.realpath(os.path.join(bin_dir, "fenu_app"))
        self.root = tempfile.mkdtemp(prefix="fenu-link-")
        self.home = os.path.join(self.root, "agent")
        runtime = os.path.join(self.root, "runtime")
        data = os.path.join(self.root, "data")
        config = os.path.join(self.root, "config")
        applications = os.path.join(data, "applications")
        os.makedirs(self.home)
        os.makedirs(runtime, mode=0o700)
        os.makedirs(applications)
        os.makedirs(config)
        name = os.path.basename(entry)
        with open(entry) as f:
            text = f.read()
        # The entry as installed, but for the program's place.
        with open(os.path.join(applications, name), "w") as f:
            f.write(text.replace("\nExec=fenu_app ", "\nExec=%s " % self.program))
        with open(os.path.join(config, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/fenu=%s\n" % name)
        subprocess.run(["update-desktop-database", applications], check=True)
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.update({
            "FENU_HOME": self.home, "FENU_PORT": "0", "HOME": self.root, "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": config, "XDG_DATA_HOME": data, "XDG_DATA_DIRS": data,
            "XDG_CURRENT_DESKTOP": "X-Generic", "LANG": "C.UTF-8", "BROWSER": "false",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
        })
        self.env = env
        self.process = None
        self.openers = []

    def open(self, link):
        """Opens the link as a desktop does. Without a desktop session xdg-open runs the handler in
        the foreground and waits for it, so the opener is left running and the test waits for the
        client instead."""
        opener = ["gio", "open", link] if shutil.which("gio") else ["xdg-open", link]
        self.openers.append(subprocess.Popen(opener, env=self.env, stdin=subprocess.DEVNULL,
                                             stdout=subprocess.DEVNULL, start_new_session=True))

    def running(self):
        """The built client's processes."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                if (os.path.realpath("/proc/%s/exe" % entry) == self.program and self._ours(entry)
                        and Started(int(entry)).alive()):
                    found.append(int(entry))
            except OSError:
                continue
        return found

    def _ours(self, pid):
        """Started for this test's home, not another suite's run of the same program."""
        with open("/proc/%s/environ" % pid, "rb") as f:
            return ("FENU_HOME=" + self.home).encode() in f.read().split(b"\0")

    def close(self):
        """Ends whatever the links started, found or not, and the openers still waiting."""
        if self.process is None:
            self._stop_agent()
        else:
            super().close()
        for pid in self.running():
            try:
                Started(pid).kill()
            except ProcessLookupError:
                pass
        for opener in self.openers:
            if opener.poll() is None:
                try:
                    os.killpg(opener.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            opener.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def text_of(acc):
    return acc.queryText().getText(0, -1)


def field(window, name):
    return walk.find(window, lambda a: a.getRole() == pyatspi.ROLE_TEXT and a.name == name)


def check(condition, text):
    if not condition:
        walk.fail(text)


def main():
    client = DesktopClient(sys.argv[1], sys.argv[2])
    try:
        client.open(JOIN_LINK)
        pid = walk.wait_for("fenu_app started by the link", lambda: client.running(), timeout=30)[0]
        client.process = Started(pid)
        app = walk.wait_for("fenu_app on the accessibility bus", client.application, timeout=60)
        app.set_cache_mask(Atspi.Cache.NONE)
        window = walk.wait_for("the window", lambda: next((w for w in walk.children(app) if walk.showing(w)), None),
                               timeout=60)
        coordinator = walk.wait_for("the coordinator filled in", lambda: (
            lambda f: f if f is not None and text_of(f) == COORDINATOR else None)(
                field(window, "Adresse du coordinateur")), timeout=60)
        check(text_of(field(window, "Code d'invitation")) == JOIN_CODE, "the code is not filled in")
        check(text_of(field(window, "Ton nom")) == "", "the name was filled in")
        print("joining screen filled in by %s" % JOIN_LINK, flush=True)

        # Nothing was sent: the device joins only once the button is pressed.
        name = field(window, "Ton nom")
        name.queryEditableText().setTextContents("Léa")
        check(coordinator.getState().contains(pyatspi.STATE_SHOWING), "the joining screen went away by itself")
        walk.act(walk.find(window, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "Rejoindre"))
        # The sidebar is always there: the pages are there once the joining screen has gone.
        walk.wait_for("the pages after joining", lambda: field(window, "Adresse du coordinateur") is None
                      and walk.find(window, lambda a: a.name == "Actualiser"), timeout=60)

        client.open(FRIEND_LINK)
        friend = walk.wait_for("the friend field filled in", lambda: walk.find(
            window, lambda a: a.getRole() == pyatspi.ROLE_TEXT and text_of(a) == FRIEND_CODE), timeout=30)
        check(friend.name == "Ajouter un ami avec son code", "the code went into « %s »" % friend.name)
        walk.wait_for("the second launch to end", lambda: client.running() == [pid], timeout=30)
        print("a second link reached the running client: friend field filled in", flush=True)
    except (TimeoutError, subprocess.SubprocessError) as error:
        walk.fail(str(error))
    finally:
        client.close()
    return 1 if walk.failures else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    sys.exit(main())
