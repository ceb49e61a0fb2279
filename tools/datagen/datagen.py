#!/usr/bin/env python3
"""Generates the built-in data tables of the model.

Each module of tables/ that defines generate(out) contributes tables; the
modules run in name order, each with its own fixed seed, so the output is the
same on every machine. The output is C++ source under src/data/defaults/
(gen_<name>.cpp), committed with this generator; a test runs the generator
again and checks that nothing changed.

    python3 tools/datagen/datagen.py                 # writes src/data/defaults/
    python3 tools/datagen/datagen.py --out DIR       # writes DIR instead
"""

import argparse
import importlib
import os
import pkgutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gentable import Output  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(HERE, "..", "..", "src", "data", "defaults"))
    ap.add_argument("--only", help="run only this module of tables/")
    args = ap.parse_args(argv)

    import tables
    names = sorted(m.name for m in pkgutil.iter_modules(tables.__path__))
    if args.only:
        names = [n for n in names if n == args.only]
    for name in names:
        mod = importlib.import_module("tables." + name)
        if not hasattr(mod, "generate"):
            continue
        out = Output(os.path.abspath(args.out), name)
        mod.generate(out)
        out.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
