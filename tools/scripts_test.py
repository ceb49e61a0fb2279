#!/usr/bin/env python3
"""Checks of the project's own scripts, each run from a copy in a folder of
its own with stand-ins for the programs it calls (cmake, ctest, the virtual
display, apt-get, mount): test.sh says how far each pass came at least every
so often while the pass runs (a build's per cent, the tests done so far),
the desktop pass does not wait for a window manager that has ended, and
.ci/run says so before it installs a package on the machine."""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
# The folders of the system's own programs (bash, awk, python3, ...), never
# the superuser's (where a real debootstrap may be).
SYSTEM_PATH = "/usr/bin:/bin"


def write(path, text, executable=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if executable:
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


# A build of ten steps, a few tenths of a second each, as cmake --build
# prints it; configuring prints nothing.
FAKE_CMAKE = """#!/bin/bash
[ "$1" = --build ] || exit 0
for pc in 9 18 27 36 45 54 63 72 81 90 100; do
  echo "[ $pc%] Building CXX object step$pc.o"
  sleep 0.3
done
"""

# Six tests, one of them failing, as ctest prints them, and their JUnit file.
FAKE_CTEST = """#!/bin/bash
junit=""
while [ $# -gt 0 ]; do
  [ "$1" = --output-junit ] && junit=$2
  shift
done
cases=""
for k in 1 2 3 4 5 6; do
  sleep 0.4
  if [ "$k" = 4 ]; then
    echo "$k/6 Test #$k: case$k ...........***Failed    0.40 sec"
    cases="$cases<testcase name=\\"case$k\\" status=\\"fail\\"><system-out>x</system-out></testcase>"
  else
    echo "$k/6 Test #$k: case$k ...........   Passed    0.40 sec"
    cases="$cases<testcase name=\\"case$k\\" status=\\"run\\"><system-out>x</system-out></testcase>"
  fi
done
[ -z "$junit" ] || echo "<testsuite>$cases</testsuite>" > "$junit"
exit 8
"""

# The virtual display runs the command it is given; openbox runs its
# start-up command and waits to be ended.
FAKE_XVFB_RUN = """#!/bin/bash
while [ $# -gt 0 ] && [ "$1" != bash ]; do shift; done
exec "$@"
"""
FAKE_OPENBOX = """#!/bin/bash
[ "$1" = --startup ] && sh -c "$2"
exec sleep 600
"""
# Every package counts as installed.
FAKE_DPKG_QUERY = """#!/bin/bash
echo "install ok installed"
"""


class TestShProgress(unittest.TestCase):
    def test_each_pass_says_how_far_it_came_while_it_runs(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree = os.path.join(tmp, "tree")
            for f in ("test.sh", "tools/install-deps.sh", "tools/desktop-tests.sh", "tools/ctest_summary.py"):
                os.makedirs(os.path.dirname(os.path.join(tree, f)), exist_ok=True)
                shutil.copy(os.path.join(ROOT, f), os.path.join(tree, f))
            fakes = os.path.join(tmp, "bin")
            for name, text in (("cmake", FAKE_CMAKE), ("ctest", FAKE_CTEST), ("xvfb-run", FAKE_XVFB_RUN),
                               ("openbox", FAKE_OPENBOX), ("xauth", "#!/bin/bash\n"),
                               ("dpkg-query", FAKE_DPKG_QUERY)):
                write(os.path.join(fakes, name), text, executable=True)
            env = {"PATH": fakes + ":" + SYSTEM_PATH, "HOME": tmp, "LANG": "C.UTF-8",
                   "ZANTO_PROGRESS_SECONDS": "1"}
            start = time.monotonic()
            proc = subprocess.Popen(["bash", os.path.join(tree, "test.sh")], cwd=tree, env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            lines = []
            with proc.stdout:
                for line in proc.stdout:
                    lines.append((time.monotonic() - start, line.rstrip("\n")))
            proc.wait(timeout=120)
            if os.environ.get("SCRIPTS_TEST_SHOW"):
                print("\n".join(f"{t:6.2f} {line}" for t, line in lines))
            text = "\n".join(line for _, line in lines)
            self.assertIn("==== test.sh summary", text)

            # Each pass gave progress lines of its own kind, with its time so far.
            for build in ("release build", "sanitizer build"):
                self.assertRegex(text, r"(?m)^  " + build + r": \d+% built \(0m0\ds so far\)$")
            for tests in ("release tests", "desktop tests", "sanitizer tests"):
                self.assertRegex(text, r"(?m)^  " + tests + r": \d of 6 tests done, [01] failed \(0m0\ds so far\)$")
            # The per cent grows as the build goes on.
            per_cent = [int(m) for m in re.findall(r"(?m)^  release build: (\d+)% built", text)]
            self.assertEqual(per_cent, sorted(per_cent))
            self.assertGreater(len(per_cent), 1)

            # No silence longer than a few of the lines' intervals while the passes run.
            times = [t for t, line in lines]
            gaps = [b - a for a, b in zip(times, times[1:])]
            self.assertLess(max(gaps), 5.0, "\n".join(f"{t:6.2f} {line}" for t, line in lines))
            # Nothing of a ticker is left behind the script.
            time.sleep(1.5)
            left = subprocess.run(["pgrep", "-f", os.path.join(tree, "test.sh")], capture_output=True, text=True)
            self.assertEqual(left.stdout, "")

    def test_the_lines_come_at_least_every_minute_by_default(self):
        with open(os.path.join(ROOT, "test.sh"), encoding="utf-8") as f:
            m = re.search(r"every=\$\{ZANTO_PROGRESS_SECONDS:-(\d+)\}", f.read())
        self.assertIsNotNone(m)
        self.assertLess(int(m.group(1)), 60)


class DesktopTestsTest(unittest.TestCase):
    def test_an_openbox_that_ends_before_it_starts_fails_the_pass_at_once(self):
        # The wait for the window manager follows it: one that has ended is
        # not waited for, and no test runs without it.
        with tempfile.TemporaryDirectory() as tmp:
            tree = os.path.join(tmp, "tree")
            os.makedirs(os.path.join(tree, "tools"))
            shutil.copy(os.path.join(ROOT, "tools", "desktop-tests.sh"), os.path.join(tree, "tools"))
            fakes = os.path.join(tmp, "bin")
            for name, text in (("xvfb-run", FAKE_XVFB_RUN), ("xauth", "#!/bin/bash\n"),
                               ("openbox", "#!/bin/bash\nexit 1\n"),
                               ("ctest", "#!/bin/bash\necho 'ctest ran'\n")):
                write(os.path.join(fakes, name), text, executable=True)
            env = {"PATH": fakes + ":" + SYSTEM_PATH, "HOME": tmp, "LANG": "C.UTF-8"}
            run = subprocess.run(["bash", os.path.join(tree, "tools", "desktop-tests.sh")], cwd=tree, env=env,
                                 capture_output=True, text=True)
            out = run.stdout + run.stderr
            self.assertEqual(run.returncode, 1, out)
            self.assertIn("desktop tests: openbox ended before it started on the virtual display", out)
            self.assertNotIn("ctest ran", out)


# apt-get and mount stand in: apt-get notes its arguments, and its install
# makes the program; no mount is allowed, so the script then runs the
# test.sh of its copy in place.
FAKE_APT_GET = """#!/bin/bash
echo "$*" >> "$FAKES/apt-get.calls"
case " $* " in
  *" install "*) printf '#!/bin/bash\\n' > "$FAKES/debootstrap"; chmod +x "$FAKES/debootstrap" ;;
esac
"""
FAKE_ID = """#!/bin/bash
[ "$1" = -u ] && { echo 0; exit 0; }
exec /usr/bin/id "$@"
"""


class CiRunTest(unittest.TestCase):
    def test_it_says_so_before_it_installs_a_package_on_the_machine(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree = os.path.join(tmp, "tree")
            os.makedirs(os.path.join(tree, ".ci"))
            shutil.copy(os.path.join(ROOT, ".ci", "run"), os.path.join(tree, ".ci", "run"))
            write(os.path.join(tree, "test.sh"), "#!/bin/bash\necho 'test.sh ran'\n", executable=True)
            fakes = os.path.join(tmp, "bin")
            for name, text in (("apt-get", FAKE_APT_GET), ("id", FAKE_ID), ("mount", "#!/bin/bash\nexit 32\n")):
                write(os.path.join(fakes, name), text, executable=True)
            env = {"PATH": fakes + ":" + SYSTEM_PATH, "HOME": tmp, "LANG": "C.UTF-8", "FAKES": fakes,
                   "ZANTO_CI_DIR": os.path.join(tmp, "ci")}
            run = subprocess.run(["bash", os.path.join(tree, ".ci", "run")], cwd=tree, env=env,
                                 capture_output=True, text=True, timeout=120)
            out = run.stdout + run.stderr
            if "no Debian 12 apt sources on this machine" in out:
                self.skipTest("this machine has no Debian 12 apt sources, which .ci/run reads first")
            said = out.find("ci: installing the package debootstrap on this machine")
            self.assertGreaterEqual(said, 0, out)
            self.assertIn("ci: debootstrap installed on this machine", out)
            with open(os.path.join(fakes, "apt-get.calls"), encoding="utf-8") as f:
                self.assertIn("install -y debootstrap", f.read())
            self.assertIn("ci: no fresh root (mounts are not allowed here): running ./test.sh in place", out)
            self.assertTrue(out.rstrip().endswith("test.sh ran"), out)


# A stand-in zanto: writes a report beside the input file, its text the
# input's second line, with a run date.
FAKE_ZANTO = """#!/bin/bash
input=$2
{ sed -n 2p "$input"; echo "run 2024/01/02 03:04:05"; } > "${input%.inp}.out"
"""


class GoldenTest(unittest.TestCase):
    """The golden check of the reports, on a tree of two cases."""

    def tree(self, tmp):
        tree = os.path.join(tmp, "tree")
        os.makedirs(os.path.join(tree, "tools", "golden"))
        shutil.copy(os.path.join(ROOT, "tools", "golden", "golden.py"), os.path.join(tree, "tools", "golden"))
        write(os.path.join(tree, "tests", "golden", "big.inp"), "header\nsame\n")
        write(os.path.join(tree, "examples", "small.inp"), "header\nfirst\n")
        zanto = os.path.join(tmp, "zanto")
        write(zanto, FAKE_ZANTO, executable=True)
        return tree, zanto

    def golden(self, tree, zanto, *args):
        return subprocess.run([sys.executable, os.path.join(tree, "tools", "golden", "golden.py"), "--zanto", zanto,
                               "--jobs", "1", *args], cwd=tree, capture_output=True, text=True, timeout=60,
                              env={"PATH": SYSTEM_PATH, "HOME": tree, "LANG": "C.UTF-8", "TMPDIR": tree})

    def test_a_failure_keeps_the_reports_that_differ_and_says_how_to_read_and_record(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree, zanto = self.tree(tmp)
            self.assertEqual(self.golden(tree, zanto, "--update").returncode, 0)
            run = self.golden(tree, zanto)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            self.assertIn("golden: 2 passed, 0 failed", run.stdout)
            self.assertNotIn("zanto_golden_differing_", " ".join(os.listdir(tree)))

            write(os.path.join(tree, "examples", "small.inp"), "header\nsecond\n")
            run = self.golden(tree, zanto)
            out = run.stdout
            self.assertEqual(run.returncode, 1, out + run.stderr)
            self.assertIn("report differs: small/small.out", out)
            self.assertIn("golden: 1 passed, 1 failed", out)
            # The report that differs is kept, its run date masked; the other not.
            kept = re.search(r"The reports of this run that differ are in (\S+)/\.", out)
            self.assertIsNotNone(kept, out)
            with open(os.path.join(kept.group(1), "small", "small.out"), encoding="utf-8") as f:
                self.assertEqual(f.read(), "second\nrun yyyy/mm/dd hh:mm:ss\n")
            self.assertFalse(os.path.exists(os.path.join(kept.group(1), "big")))
            # Read the diff first: the commands that keep the earlier reports
            # and compare them, then the one that records the hashes.
            self.assertIn("Read the diff before recording anything", out)
            keep_old = f"golden.py --zanto OLD/zanto --only small --keep {kept.group(1)}.before"
            self.assertIn(keep_old, out)
            self.assertIn(f"diff -r {kept.group(1)}.before {kept.group(1)}", out)
            self.assertLess(out.find(keep_old), out.find("--update"))
            self.assertIn(f"python3 tools/golden/golden.py --zanto {zanto} --update", out)

            # --keep keeps every report of the run.
            keep = os.path.join(tmp, "kept")
            run = self.golden(tree, zanto, "--only", "big", "--keep", keep)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            self.assertEqual(os.listdir(keep), ["big"])


if __name__ == "__main__":
    unittest.main()
