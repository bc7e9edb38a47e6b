#!/usr/bin/python3
"""The walk's rules on small made-up pages, so a rule that lets faults through shows here."""

import unittest

import rules


def control(name, box=(0, 0, 10, 10), role="push button", owner=None, description=""):
    return {"role": role, "name": name, "description": description, "list": owner, "box": box}


class Rules(unittest.TestCase):
    def test_nameless_controls_are_found(self):
        found = rules.nameless([control("Actualiser"), control(""), control("  ")])
        self.assertEqual(len(found), 2)

    def test_repeats_count_within_one_list_only(self):
        records = [
            control("Ajouter aux favoris", owner="Partages"),
            control("Ajouter aux favoris", owner="Partages"),
            control("Ajouter aux favoris", owner="Récents"),
            control("Ajouter aux favoris"),
            control("Ajouter aux favoris"),
            # What tells two controls apart may be their description.
            control("Photo.jpg", owner="Transferts", description="En cours"),
            control("Photo.jpg", owner="Transferts", description="Terminé"),
        ]
        groups = rules.repeated_in_lists(records)
        self.assertEqual([(g[0]["list"], len(g)) for g in groups], [("Partages", 2)])

    def test_tab_order_against_reading_order(self):
        side = (0, 100, 200, 40)        # a side panel entry, left of the tools
        tool = (220, 100, 300, 40)      # the tool line to its right
        row = (220, 160, 600, 60)       # a row below the tools
        button = (700, 170, 30, 30)     # a button inside that row
        cases = [
            ("left to right on one line", side, tool, False),
            ("down the page", tool, row, False),
            ("into a row's own button", row, button, False),
            ("from a row's button to the next row", button, (220, 230, 600, 60), False),
            ("from the end of a column to the top of the next", (0, 400, 200, 40), tool, False),
            ("back left on the same line", tool, side, True),
            ("back up the same column", row, tool, True),
        ]
        for what, before, after, backwards in cases:
            with self.subTest(what):
                self.assertEqual(rules.goes_back(before, after), backwards)

    def test_backward_steps_name_the_pair(self):
        stops = [{"box": (220, 100, 300, 40)}, {"box": (0, 100, 200, 40)}, {"box": (0, 160, 200, 40)}]
        self.assertEqual(rules.backward_steps(stops), [(stops[0], stops[1])])


if __name__ == "__main__":
    unittest.main()
