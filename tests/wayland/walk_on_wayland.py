#!/usr/bin/python3
"""Runs the accessibility walk with a weston of its own (compositor.py), whose client then
starts as a Wayland client of it (FENU_A11Y_PLATFORM, FENU_A11Y_WAYLAND).

Usage: walk_on_wayland.py COMMAND [ARGUMENT...]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compositor import run_walk  # noqa: E402

if __name__ == "__main__":
    sys.exit(run_walk(sys.argv[1:]))
