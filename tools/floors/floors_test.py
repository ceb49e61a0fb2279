#!/usr/bin/env python3
"""Checks of the floor check on a copy of the tree: the tree as it stands
passes; an include planted a floor up fails and is named, also through an
included file of any name; a climb that DEVELOPERS.md lists passes, and a
listed climb the code no longer has fails. The build's check: a copy of the
project configured with CMake fails to build on a planted climb, in a fresh
build folder and in a built one, and runs the check only when a file it read
changed."""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import floors  # noqa: E402


# How long a build of the copy may go on printing nothing before it is taken
# as stuck and ended: a build that works prints each of its steps, however
# slowly a machine busy with other work makes it go, and no clock bounds it
# while it does (the test's own limit in CTest bounds the whole).
SILENCE_LIMIT = 600


def run_while_it_prints(command, cwd):
    """Runs the command to its end; its status and its output and errors
    together. A failure when it has printed nothing for SILENCE_LIMIT
    seconds (it is then ended)."""
    proc = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    out = []
    last = [time.monotonic()]

    def read():
        for line in proc.stdout:
            out.append(line)
            last[0] = time.monotonic()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    while reader.is_alive():
        reader.join(timeout=1)
        if reader.is_alive() and time.monotonic() - last[0] > SILENCE_LIMIT:
            proc.kill()
            proc.wait()
            reader.join()
            raise AssertionError("%s printed nothing for %d s and was ended; its output:\n%s"
                                 % (" ".join(command), SILENCE_LIMIT, "".join(out)))
    return proc.wait(), "".join(out)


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

    def test_a_climb_through_an_included_file_of_any_name_fails(self):
        # The included file is checked against its own folder's floor, and
        # named with the line of its include.
        cases = [
            ("src/engine/work/work_arrays.cpp", "engine/work/arrays.ipp", "run/run_status.hpp",
             "src/run over src/engine/work"),
            ("src/scenario/scen_rec.cpp", "scenario/fields.def", "engine/work/work_arrays.hpp",
             "src/engine/work over src/scenario"),
            ("src/core/messages.cpp", "core/message_texts.tbl", "data/reset.hpp", "src/data over src/core"),
            # Reached through an included header, from another folder.
            ("src/reports/report_output.hpp", "reports/fields.inl", "run/run_status.hpp",
             "src/run over src/reports"),
        ]
        for includer, included, header, floors_named in cases:
            with self.subTest(included=included):
                self.assertTrue(os.path.isfile(self.path("src/" + header)), header)
                with open(self.path("src/" + included), "w", encoding="utf-8") as f:
                    f.write('// planted\n#include "core/index_types.hpp"\n#include "%s"\n' % header)
                append(self.path(includer), '#include "%s"\n' % included)
                faults = floors.check(self.dir)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith("src/%s:3: includes %s" % (included, header)), faults[0])
                self.assertIn(floors_named, faults[0])
                replace_in(self.path(includer), '#include "%s"\n' % included, "")
                # Included by nothing, it is no part of the program.
                self.assertEqual(floors.check(self.dir), [])
                os.remove(self.path("src/" + included))

    def test_the_stamp_is_written_when_the_rule_holds_and_goes_with_a_fault(self):
        stamp = os.path.join(self.dir, "out dir", "floors.stamp")
        self.assertEqual(floors.main(["--root", self.dir, "--stamp", stamp, "--quiet"]), 0)
        self.assertTrue(os.path.isfile(stamp))
        append(self.path("src/core/messages.cpp"), '#include "scenario/scen_rec.hpp"\n')
        self.assertEqual(floors.main(["--root", self.dir, "--stamp", stamp, "--quiet"]), 1)
        self.assertFalse(os.path.exists(stamp))

    def test_the_program_fails_with_status_one_and_passes_with_zero(self):
        self.assertEqual(floors.main(["--root", self.dir]), 0)
        append(self.path("src/data/reset.cpp"), '#include "engine/work/work_arrays.hpp"\n')
        self.assertEqual(floors.main(["--root", self.dir]), 1)


class BuildCheck(unittest.TestCase):
    """The project's build on a copy of it, without tests, benchmarks or the
    desktop: the floor check comes before the platform library, on which
    every library and program is built."""

    BROKEN = "floors: 1 include(s) break the floor rule"
    CHECKING = "Checking the floor rule of the includes"

    def setUp(self):
        for tool in ("cmake", "make", "g++"):
            self.assertIsNotNone(shutil.which(tool), "%s is not installed (tools/install-deps.sh)" % tool)
        self.dir = tempfile.mkdtemp(prefix="floors-build-")
        self.src = os.path.join(self.dir, "project")
        os.makedirs(os.path.join(self.src, "tools", "floors"))
        for name in ("CMakeLists.txt", "DEVELOPERS.md"):
            shutil.copy(os.path.join(ROOT, name), self.src)
        shutil.copy(os.path.join(ROOT, "tools", "floors", "floors.py"), os.path.join(self.src, "tools", "floors"))
        for top in ("cmake", "src", "app"):
            shutil.copytree(os.path.join(ROOT, top), os.path.join(self.src, top))
        self.ipp = os.path.join(self.src, "src", "core", "planted.ipp")
        self.includer = os.path.join(self.src, "src", "core", "messages.cpp")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_cmake(self, *args):
        return run_while_it_prints(["cmake", *args], self.dir)

    def configure(self, build):
        status, out = self.run_cmake("-S", self.src, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                                     "-DZANTO_BUILD_TESTS=OFF", "-DZANTO_BUILD_BENCH=OFF", "-DZANTO_DESKTOP=OFF",
                                     "-DZANTO_BUILD_FUZZ=OFF", "-DZANTO_SANITIZE=OFF")
        self.assertEqual(status, 0, out)

    def build(self, build, target="zanto_platform"):
        return self.run_cmake("--build", build, "--target", target, "-j", "2")

    def plant(self, climbing):
        with open(self.ipp, "w", encoding="utf-8") as f:
            f.write('#include "core/index_types.hpp"\n')
            if climbing:
                f.write('#include "scenario/scen_rec.hpp"\n')

    def objects(self, build):
        found = []
        for dirpath, _, filenames in os.walk(build):
            found += [f for f in filenames if f.endswith((".o", ".obj", ".a"))]
        return found

    def test_a_climb_fails_a_fresh_build_before_anything_is_compiled(self):
        self.plant(True)
        append(self.includer, '#include "core/planted.ipp"\n')
        build = os.path.join(self.dir, "fresh")
        self.configure(build)
        for target in ("zanto_platform", "zanto_model", "zanto"):
            with self.subTest(target=target):
                status, out = self.build(build, target)
                self.assertNotEqual(status, 0, out)
                self.assertIn("src/core/planted.ipp:2: includes scenario/scen_rec.hpp, a floor above", out)
                self.assertIn(self.BROKEN, out)
        self.assertEqual(self.objects(build), [])

    def test_a_climb_fails_a_built_tree_and_the_check_runs_only_after_a_change(self):
        self.plant(False)
        append(self.includer, '#include "core/planted.ipp"\n')
        build = os.path.join(self.dir, "built")
        self.configure(build)
        status, out = self.build(build)
        self.assertEqual(status, 0, out)
        self.assertIn(self.CHECKING, out)
        # Nothing changed: the check does not run.
        status, out = self.build(build)
        self.assertEqual(status, 0, out)
        self.assertNotIn(self.CHECKING, out)
        # Only the included file changes, to climb.
        self.plant(True)
        status, out = self.build(build)
        self.assertNotEqual(status, 0, out)
        self.assertIn("src/core/planted.ipp:2: includes scenario/scen_rec.hpp", out)
        # It fails again until the climb is gone.
        status, out = self.build(build)
        self.assertNotEqual(status, 0, out)
        self.plant(False)
        status, out = self.build(build)
        self.assertEqual(status, 0, out)
        # A new source file with a climb, included by nothing.
        with open(os.path.join(self.src, "src", "platform", "planted.cpp"), "w", encoding="utf-8") as f:
            f.write('#include "core/messages.hpp"\n')
        status, out = self.build(build)
        self.assertNotEqual(status, 0, out)
        self.assertIn("src/platform/planted.cpp:1: includes core/messages.hpp, a floor above", out)


if __name__ == "__main__":
    unittest.main()
