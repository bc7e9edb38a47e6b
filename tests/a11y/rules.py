"""What the accessibility walk holds every page to, on plain records so it can be tried alone.

A record is a dict: "role", "name", "description", "box" (x, y, width, height on the screen)
and, for list members, "list" (the list they belong to).
"""

from collections import defaultdict


def nameless(records):
    """The controls a screen reader would announce with nothing to say."""
    return [r for r in records if not r["name"].strip()]


def repeated_in_lists(records):
    """Controls of one list that read the same: same role, name and description."""
    seen = defaultdict(list)
    for r in records:
        if r.get("list") is not None:
            seen[(r["list"], r["role"], r["name"], r.get("description", ""))].append(r)
    return [group for group in seen.values() if len(group) > 1]


def _overlap(a_start, a_len, b_start, b_len):
    return a_start < b_start + b_len and b_start < a_start + a_len


def goes_back(before, after):
    """True when Tab moves from `before` to a stop a reader would have met earlier: one that
    stands wholly above it in the same column, or wholly to its left on the same line."""
    ax, ay, aw, ah = before
    bx, by, bw, bh = after
    above = by + bh <= ay and _overlap(ax, aw, bx, bw)
    left = bx + bw <= ax and _overlap(ay, ah, by, bh)
    return above or left


def backward_steps(stops):
    """The Tab steps, among consecutive stops, that go against the reading order."""
    return [(a, b) for a, b in zip(stops, stops[1:]) if goes_back(a["box"], b["box"])]
