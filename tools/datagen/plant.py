#!/usr/bin/env python3
"""Plants a known fault in a made table, for the test of the calibration
report: runs one generator module as datagen.py does, but multiplies the
cells of the named fault by its factor as the module hands its tables to the
writer (after the module's own checks), and writes the module's gen_*.cpp
into a folder of its own. A program built with that file in place of the
committed one carries the fault; the report run on it must fail, naming the
cells the fault moves.

    python3 tools/datagen/plant.py plb-lpg-exhaust --out DIR
    python3 tools/datagen/plant.py evap-group1-runloss --out DIR
"""

import argparse
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gentable import Output  # noqa: E402

GROUPS = 330


def ber_cell(off):
    """(pollutant, basic mode, group) of a raw offset of a basic-rate table
    (pollutant 11, basic mode 10, group 330, first index fastest)."""
    return off % 11 + 1, (off // 11) % 10 + 1, off // 110 + 1


PLB_LPG_GROUPS = (48, 49, 50, 51, 56, 58)


def plb_lpg_exhaust(name, off):
    """THC, CO and NOx of every mode and regime, zero-mile rate and
    deterioration, of the public light buses' LPG exhaust groups."""
    if not name.startswith(("BER_ZM_EXH_R", "BER_DR_EXH_R")):
        return False
    p, _, g = ber_cell(off)
    return p in (1, 2, 3) and g in PLB_LPG_GROUPS


def evap_group1_runloss(name, off):
    """The made running-loss numbers of evaporative group 1: the base of
    every regime (zero-mile rate and deterioration, pollutant 4, mode 2) and
    its age slopes."""
    if name.startswith(("BER_EVAP_ZM_R", "BER_EVAP_DR_R")):
        return ber_cell(off) == (4, 2, 1)
    if name == "EV_AGE_COEF_DEFAULTS":    # regime 5, group 330
        return off // 5 == 0
    return False


# name: (module, the cells of the fault, factor)
PLANTS = {
    "plb-lpg-exhaust": ("basic_rates", plb_lpg_exhaust, 5.0),
    "evap-group1-runloss": ("evap_rates", evap_group1_runloss, 5.0),
}


class PlantedOutput(Output):
    """The writer of a module, multiplying the cells of the fault."""

    def __init__(self, folder, module, cells_of, factor):
        super().__init__(folder, module)
        self.cells_of = cells_of
        self.factor = factor
        self.planted = 0

    def table(self, name, count, cells, ctype="float", comment=""):
        if ctype == "float":
            moved = {o: v * self.factor for o, v in cells.items() if self.cells_of(name, o) and v != 0.0}
            self.planted += len(moved)
            cells = {**cells, **moved}
        super().table(name, count, cells, ctype, comment)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("plant", choices=sorted(PLANTS))
    ap.add_argument("--out", required=True, help="folder of the planted gen_<module>.cpp")
    args = ap.parse_args(argv)
    module, cells_of, factor = PLANTS[args.plant]
    mod = importlib.import_module("tables." + module)
    out = PlantedOutput(os.path.abspath(args.out), module, cells_of, factor)
    mod.generate(out)
    if out.planted == 0:
        raise SystemExit("plant %s: no cell of the fault in module %s" % (args.plant, module))
    out.close()
    print("plant %s: %d cells of %s times %g in %s" % (args.plant, out.planted, module, factor,
                                                       os.path.join(args.out, "gen_%s.cpp" % module)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
