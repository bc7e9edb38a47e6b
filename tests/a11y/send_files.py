#!/usr/bin/python3
"""Files sent from a file manager's entry: with the client running against the development
agent's demo network, "fenu_app --send A B" (what the entries run) hands the files over and
ends; the running client asks where, through "Envoyer 2 fichiers vers…", read and pressed
through the accessibility bus; a drop box is chosen and both files arrive in that share's
folder on the simulated device, byte for byte. Nothing is sent before the choice.

Usage: send_files.py BIN_DIR
"""

import glob
import os
import signal
import subprocess
import sys

import a11y_session

if __name__ == "__main__":
    a11y_session.enter(__file__)
import pyatspi  # noqa: E402  (reads the bus address when loaded)

import walk  # noqa: E402
from walk import act, children, find, showing, wait_for  # noqa: E402

DROP_BOX = "Boîte de dépôt"


def arrived(home, name):
    found = glob.glob(os.path.join(glob.escape(home), "**", DROP_BOX, name), recursive=True)
    return found[0] if found else None


def main():
    bin_dir = sys.argv[1]
    client = walk.Client(bin_dir)
    try:
        app = wait_for("fenu_app on the accessibility bus", client.application, timeout=60)
        window = wait_for("the window", lambda: next((w for w in children(app) if showing(w)), None), timeout=60)
        wait_for("the pages", lambda: find(window, lambda a: a.name == "Navigation"), timeout=60)

        files = {"Note d'été.txt": "Rendez-vous samedi, 14 h.\n".encode(), "photo 1.jpg": os.urandom(300_000)}
        outside = os.path.join(client.root, "Bureau")
        os.makedirs(outside)
        for name, data in files.items():
            with open(os.path.join(outside, name), "wb") as f:
                f.write(data)
        # As the entries start it: from the folder the files are in, their names as given.
        second = subprocess.run([os.path.join(bin_dir, "fenu_app"), "--send"] + list(files), cwd=outside,
                                env=client.env, timeout=60, capture_output=True, text=True)
        if second.returncode != 0:
            walk.fail("the second launch ended with %d: %s" % (second.returncode, second.stderr[-800:]))

        dialog = wait_for("the send dialog", lambda: next(
            (w for w in children(app) if (w.name or "") == "Envoyer 2 fichiers vers…" and showing(w)), None)
            or find(app, lambda a: (a.name or "") == "Envoyer 2 fichiers vers…" and a.getRole() == pyatspi.ROLE_DIALOG),
            timeout=30)
        walk.check_names("Envoyer 2 fichiers vers…", dialog)
        query = wait_for("the search field", lambda: find(dialog, lambda a: a.name == "Chercher un partage"))
        targets = wait_for("the shares", lambda: find(
            dialog, lambda a: a.getRole() == pyatspi.ROLE_LIST_ITEM and (a.name or "").startswith(DROP_BOX)))
        if "Dépôt seul" not in targets.name:
            walk.fail("the drop box reads « %s »" % targets.name)
        if any(arrived(client.home, name) for name in files):
            walk.fail("a file arrived before the user chose where")
        query.queryEditableText().setTextContents("dépôt")
        wait_for("the search to narrow the list", lambda: len([
            a for a, _, _ in walk.walk(dialog) if a.getRole() == pyatspi.ROLE_LIST_ITEM]) == 1)
        send = wait_for("the send button", lambda: find(
            dialog, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "Envoyer"))
        act(send)
        for name, data in files.items():
            path = wait_for("%s in the drop box" % name, lambda: arrived(client.home, name), timeout=120)
            wait_for("%s whole" % name, lambda: os.path.getsize(path) == len(data), timeout=60)
            with open(path, "rb") as f:
                if f.read() != data:
                    walk.fail("%s arrived altered" % name)
        print("sent: %s reached « %s »" % (", ".join(files), DROP_BOX), flush=True)
    except TimeoutError as error:
        walk.fail(str(error))
    finally:
        client.close()
    return 1 if walk.failures else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    sys.exit(main())
