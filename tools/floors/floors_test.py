#!/usr/bin/env python3
"""Checks of the floor check on a copy of the tree: the tree as it stands
passes; an include planted a floor up fails and is named; a climb that
DEVELOPERS.md lists passes, and a listed climb the code no longer has fails."""

import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import floors  # noqa: E402


def copy_tree(dest):
    shutil.copy(os.path.join(ROOT, "DEVELOPERS.md"), dest)
    for top in ("src", "app"):
        shutil.copytree(os.path.join(ROOT, top), os.path.join(dest, top),
                        ignore=shutil.ignore_patterns("*.txt", "*.md", "*.json", "*.py"))


def append(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text)


def replace_in(path, old, new):
    with open(path, encoding="utf-8") as f:
        s = f.read()
    assert old in s, (path, old)
    with open(path, "w", encoding="utf-8") as f:
        f.write(s.replace(old, new))


class FloorCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="floors-")
        copy_tree(self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, rel):
        return os.path.join(self.dir, rel)

    def test_the_tree_as_it_stands_keeps_to_its_floors(self):
        self.assertEqual(floors.check(self.dir), [])

    def test_an_include_a_floor_up_fails_and_is_named(self):
        cases = [
            ("src/scenario/scen_rec.cpp", "engine/work/work_arrays.hpp", "src/engine/work over src/scenario"),
            ("src/scenario/scen_rec.cpp", "data/reset.hpp", "src/data over src/scenario"),
            ("src/core/messages.cpp", "scenario/scen_rec.hpp", "src/scenario over src/core"),
            ("src/engine/work/work_arrays.hpp", "engine/rates/zanto_calc.hpp", "src/engine/rates over src/engine/work"),
            ("src/reports/report_output.cpp", "run/run_status.hpp", "src/run over src/reports"),
            ("src/ui/dialogs/placement.cpp", "ui/wizard/wizard.hpp", "src/ui/wizard over src/ui/dialogs"),
            ("src/ui/wizard/tab_set.cpp", "ui/editors/activity_editor.hpp", "src/ui/editors over src/ui/wizard"),
        ]
        for rel, header, floors_named in cases:
            with self.subTest(file=rel, header=header):
                self.assertTrue(os.path.isfile(self.path("src/" + header)), header)
                with open(self.path(rel), encoding="utf-8") as f:
                    lines = len(f.readlines())
                append(self.path(rel), '#include "%s"\n' % header)
                faults = floors.check(self.dir)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith("%s:%d: includes %s" % (rel, lines + 1, header)), faults[0])
                self.assertIn(floors_named, faults[0])
                replace_in(self.path(rel), '#include "%s"\n' % header, "")

    def test_a_climb_on_the_list_passes_and_a_listed_climb_gone_fails(self):
        rel = "src/scenario/scen_rec.cpp"
        append(self.path(rel), '#include "data/reset.hpp"\n')
        replace_in(self.path("DEVELOPERS.md"), "<!-- sanctioned-climbs -->\n| File | Includes | Why |\n|---|---|---|\n",
                   "<!-- sanctioned-climbs -->\n| File | Includes | Why |\n|---|---|---|\n"
                   "| `scenario/scen_rec.cpp` | `data/reset.hpp` | a planted reason |\n")
        self.assertEqual(floors.check(self.dir), [])
        replace_in(self.path(rel), '#include "data/reset.hpp"\n', "")
        faults = floors.check(self.dir)
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("src/scenario/scen_rec.cpp: DEVELOPERS.md sanctions its include of src/data/reset.hpp", faults[0])

    def test_a_file_on_no_floor_fails(self):
        os.makedirs(self.path("src/extra"))
        with open(self.path("src/extra/stray.cpp"), "w", encoding="utf-8") as f:
            f.write('#include "core/messages.hpp"\n')
        faults = floors.check(self.dir)
        self.assertEqual(faults, ["src/extra/stray.cpp: on no floor (add its folder to the floors of DEVELOPERS.md)"])

    def test_the_program_fails_with_status_one_and_passes_with_zero(self):
        self.assertEqual(floors.main(["--root", self.dir]), 0)
        append(self.path("src/data/reset.cpp"), '#include "engine/work/work_arrays.hpp"\n')
        self.assertEqual(floors.main(["--root", self.dir]), 1)


if __name__ == "__main__":
    unittest.main()
