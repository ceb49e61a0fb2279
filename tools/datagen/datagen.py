#!/usr/bin/env python3
"""Generates the built-in data tables of the model.

Each module of tables/ that defines generate(out) contributes tables; the
modules run in name order, each with its own fixed seed, so the output is the
same on every machine. The output is C++ source under src/data/defaults/
(gen_<name>.cpp), committed with this generator; a test runs the generator
again and checks that nothing changed.

    python3 tools/datagen/datagen.py                 # writes src/data/defaults/
    python3 tools/datagen/datagen.py --out DIR       # writes DIR instead
    python3 tools/datagen/datagen.py --jobs 4        # four modules at a time

With --jobs each module runs in a fresh process of its own, as --only runs
it, so its output depends on nothing another module did before it.
"""

import argparse
import importlib
import os
import pkgutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gentable import Output  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(HERE, "..", "..", "src", "data", "defaults"))
    ap.add_argument("--only", help="run only this module of tables/")
    ap.add_argument("--jobs", type=int, default=1, help="modules run side by side, each in a process of its own")
    args = ap.parse_args(argv)

    import tables
    names = sorted(m.name for m in pkgutil.iter_modules(tables.__path__))
    if args.only:
        names = [n for n in names if n == args.only]
    if args.jobs > 1 and len(names) > 1:
        return run_side_by_side(names, os.path.abspath(args.out), args.jobs)
    for name in names:
        mod = importlib.import_module("tables." + name)
        if not hasattr(mod, "generate"):
            continue
        out = Output(os.path.abspath(args.out), name)
        mod.generate(out)
        out.close()
    return 0


# The modules that take longest start first, so that the run does not end
# waiting for one of them.
LONGEST_FIRST = ["basic_rates", "hourly", "regime_growth"]


def run_side_by_side(names, out, jobs):
    order = [n for n in LONGEST_FIRST if n in names] + [n for n in names if n not in LONGEST_FIRST]
    waiting = list(order)
    running = []
    failed = []
    while waiting or running:
        while waiting and len(running) < jobs:
            name = waiting.pop(0)
            cmd = [sys.executable, os.path.abspath(__file__), "--out", out, "--only", name]
            running.append((name, subprocess.Popen(cmd)))
        time.sleep(0.02)
        for name, proc in list(running):
            if proc.poll() is not None:
                running.remove((name, proc))
                if proc.returncode != 0:
                    failed.append(name)
    if failed:
        print("datagen: modules failed: " + ", ".join(sorted(failed)), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
