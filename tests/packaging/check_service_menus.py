#!/usr/bin/env python3
"""check_service_menus.py FILE...: Dolphin's service menus as its menu reads them.

They are no freedesktop entries (Type=Service), so desktop-file-validate refuses them by
design; this reads each the way the context menu does: a service of the popup menu for some
file types, whose every listed action has a name, an icon and a command of ours, handed the
selected paths in the form our command line takes."""
import configparser
import re
import sys

EXPECTED = {"--send": "%F", "--share-folder": "%f"}


def check(path):
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    with open(path, encoding="utf-8") as handle:
        parser.read_file(handle)
    entry = parser["Desktop Entry"]
    problems = []
    if entry.get("Type") != "Service":
        problems.append("Type is not Service")
    if "KonqPopupMenu/Plugin" not in entry.get("X-KDE-ServiceTypes", "").split(","):
        problems.append("not a popup menu service")
    if not [m for m in entry.get("MimeType", "").split(";") if m]:
        problems.append("no file type")
    actions = [a for a in entry.get("Actions", "").split(";") if a]
    if not actions:
        problems.append("no action")
    for action in actions:
        group = f"Desktop Action {action}"
        if group not in parser:
            problems.append(f"action {action} has no group")
            continue
        section = parser[group]
        for key in ("Name", "Icon", "Exec"):
            if not section.get(key):
                problems.append(f"action {action} lacks {key}")
        words = section.get("Exec", "").split()
        if len(words) != 3 or words[0] != "fenu_app" or EXPECTED.get(words[1]) != words[2]:
            problems.append(f"action {action} runs {' '.join(words)!r}")
    for group in parser.sections():
        if group != "Desktop Entry" and not re.fullmatch(r"Desktop Action [A-Za-z0-9-]+", group):
            problems.append(f"unknown group {group}")
    return problems


failed = False
for name in sys.argv[1:]:
    for problem in check(name):
        print(f"{name}: {problem}", file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)
