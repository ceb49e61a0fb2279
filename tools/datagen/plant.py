#!/usr/bin/env python3
"""Plants a known fault in a made table, for the test of the calibration
report: runs one generator module as datagen.py does, but changes the cells
of the named fault as the module hands its tables to the writer (after the
module's own checks): multiplies them by the fault's factor, or puts back
values of an earlier edition of the table; and writes the module's gen_*.cpp
into a folder of its own. A program built with that file in place of the
committed one carries the fault; the report run on it must fail, naming the
cells the fault moves.

    python3 tools/datagen/plant.py plb-lpg-exhaust --out DIR
    python3 tools/datagen/plant.py evap-group1-runloss --out DIR
    python3 tools/datagen/plant.py taxi-survival-rows --out DIR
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


# The taxis' survival rows of the edition before the rows were made from the
# curves of the base population (age 0..45; petrol, diesel, LPG): a life of
# 8.5 years (0.82 of it on LPG), below a falling floor from which the
# scrappage falls with age.
EARLIER_TAXI_ROWS = {
    "ST_SURVIVAL_DEFAULTS": (
        "1.0, 0.9967, 0.9777, 0.9328, 0.8566, 0.7501, 0.6206, 0.4809, 0.3462, 0.2296, 0.1393, 0.0766, 0.038, 0.0168, "
        "0.0066, 0.0023, 0.000694, 0.000183, 0.000121, 9.37e-05, 7.26e-05, 5.63e-05, 4.36e-05, 3.38e-05, 2.61e-05, "
        "2.03e-05, 1.57e-05, 1.22e-05, 9.41e-06, 7.29e-06, 5.65e-06, 4.38e-06, 3.39e-06, 2.63e-06, 2.03e-06, "
        "1.58e-06, 1.22e-06, 9.45e-07, 7.32e-07, 5.67e-07, 4.39e-07, 3.4e-07, 2.64e-07, 2.04e-07, 1.58e-07, 1.23e-07",
        "1.0, 0.9964, 0.9748, 0.9235, 0.8365, 0.7161, 0.573, 0.4239, 0.287, 0.176, 0.0968, 0.0473, 0.0203, 0.0076, "
        "0.0025, 0.000686, 0.000162, 0.000121, 9.21e-05, 7.02e-05, 5.36e-05, 4.09e-05, 3.12e-05, 2.38e-05, 1.82e-05, "
        "1.39e-05, 1.06e-05, 8.06e-06, 6.15e-06, 4.69e-06, 3.58e-06, 2.73e-06, 2.08e-06, 1.59e-06, 1.21e-06, "
        "9.26e-07, 7.06e-07, 5.39e-07, 4.11e-07, 3.14e-07, 2.39e-07, 1.83e-07, 1.39e-07, 1.06e-07, 8.11e-08, 6.19e-08",
        "1.0, 0.9943, 0.9634, 0.8949, 0.7859, 0.6444, 0.4877, 0.337, 0.2104, 0.1176, 0.0582, 0.0253, 0.0096, 0.0031, "
        "0.000879, 0.000209, 0.000107, 8e-05, 5.95e-05, 4.43e-05, 3.3e-05, 2.46e-05, 1.83e-05, 1.36e-05, 1.02e-05, "
        "7.56e-06, 5.63e-06, 4.19e-06, 3.12e-06, 2.33e-06, 1.73e-06, 1.29e-06, 9.61e-07, 7.15e-07, 5.33e-07, "
        "3.97e-07, 2.95e-07, 2.2e-07, 1.64e-07, 1.22e-07, 9.09e-08, 6.77e-08, 5.04e-08, 3.75e-08, 2.79e-08, 2.08e-08"),
    "LT_SURVIVAL_DEFAULTS": (
        "1.0, 0.9966, 0.9785, 0.938, 0.8712, 0.7788, 0.666, 0.5417, 0.4168, 0.3018, 0.2046, 0.1293, 0.0758, 0.041, "
        "0.0204, 0.0093, 0.0039, 0.0015, 0.000499, 0.000153, 0.000103, 8.13e-05, 6.41e-05, 5.06e-05, 3.99e-05, "
        "3.14e-05, 2.48e-05, 1.95e-05, 1.54e-05, 1.21e-05, 9.57e-06, 7.54e-06, 5.95e-06, 4.69e-06, 3.7e-06, "
        "2.91e-06, 2.3e-06, 1.81e-06, 1.43e-06, 1.13e-06, 8.87e-07, 6.99e-07, 5.51e-07, 4.35e-07, 3.43e-07, 2.7e-07",
        "1.0, 0.9962, 0.9764, 0.9323, 0.8603, 0.7616, 0.6426, 0.5137, 0.3868, 0.2728, 0.1793, 0.1092, 0.0614, 0.0317, "
        "0.015, 0.0064, 0.0025, 0.000875, 0.000276, 0.000114, 8.9e-05, 6.96e-05, 5.45e-05, 4.26e-05, 3.34e-05, "
        "2.61e-05, 2.04e-05, 1.6e-05, 1.25e-05, 9.79e-06, 7.66e-06, 6e-06, 4.69e-06, 3.67e-06, 2.87e-06, 2.25e-06, "
        "1.76e-06, 1.38e-06, 1.08e-06, 8.43e-07, 6.6e-07, 5.16e-07, 4.04e-07, 3.16e-07, 2.48e-07, 1.94e-07",
        "1.0, 0.9941, 0.9637, 0.8978, 0.7943, 0.6605, 0.5113, 0.3652, 0.2387, 0.1417, 0.0758, 0.0362, 0.0154, 0.0058, "
        "0.0019, 0.000544, 0.000135, 9.2e-05, 6.91e-05, 5.19e-05, 3.9e-05, 2.93e-05, 2.2e-05, 1.65e-05, 1.24e-05, "
        "9.3e-06, 6.98e-06, 5.24e-06, 3.94e-06, 2.96e-06, 2.22e-06, 1.67e-06, 1.25e-06, 9.4e-07, 7.06e-07, 5.3e-07, "
        "3.98e-07, 2.99e-07, 2.24e-07, 1.68e-07, 1.26e-07, 9.5e-08, 7.13e-08, 5.35e-08, 4.02e-08, 3.02e-08"),
    "VQ25_SURVIVAL_DEFAULTS": (
        "1.0, 0.9953, 0.974, 0.9306, 0.8636, 0.775, 0.6701, 0.5562, 0.442, 0.3352, 0.2419, 0.1658, 0.1076, 0.066, "
        "0.0382, 0.0208, 0.0106, 0.0051, 0.0023, 0.000951, 0.00037, 0.000134, 7.56e-05, 6e-05, 4.77e-05, 3.79e-05, "
        "3.01e-05, 2.39e-05, 1.9e-05, 1.51e-05, 1.2e-05, 9.5e-06, 7.55e-06, 6e-06, 4.76e-06, 3.78e-06, 3e-06, "
        "2.39e-06, 1.89e-06, 1.51e-06, 1.2e-06, 9.49e-07, 7.54e-07, 5.99e-07, 4.76e-07, 3.78e-07",
        "1.0, 0.996, 0.9762, 0.9333, 0.8645, 0.7711, 0.6589, 0.5367, 0.4147, 0.3028, 0.2079, 0.1338, 0.0804, 0.0449, "
        "0.0233, 0.0111, 0.0049, 0.002, 0.000732, 0.000247, 0.000103, 8.1e-05, 6.39e-05, 5.03e-05, 3.97e-05, "
        "3.13e-05, 2.46e-05, 1.94e-05, 1.53e-05, 1.21e-05, 9.51e-06, 7.5e-06, 5.91e-06, 4.66e-06, 3.67e-06, "
        "2.89e-06, 2.28e-06, 1.8e-06, 1.42e-06, 1.12e-06, 8.8e-07, 6.94e-07, 5.47e-07, 4.31e-07, 3.4e-07, 2.68e-07",
        "1.0, 0.9937, 0.963, 0.8984, 0.7988, 0.6711, 0.5285, 0.3874, 0.2626, 0.1635, 0.093, 0.0481, 0.0224, 0.0094, "
        "0.0035, 0.0012, 0.000348, 0.000103, 7.78e-05, 5.88e-05, 4.45e-05, 3.36e-05, 2.54e-05, 1.92e-05, 1.45e-05, "
        "1.1e-05, 8.29e-06, 6.27e-06, 4.74e-06, 3.58e-06, 2.71e-06, 2.05e-06, 1.55e-06, 1.17e-06, 8.84e-07, "
        "6.68e-07, 5.05e-07, 3.82e-07, 2.89e-07, 2.18e-07, 1.65e-07, 1.25e-07, 9.42e-08, 7.12e-08, 5.38e-08, 4.07e-08"),
}


def taxi_survival_rows(name, off, v):
    """The taxis' rows (class 2, every fuel) of the three survival tables
    (age 0..45, class 21, fuel 3, first index fastest) as the earlier
    edition had them."""
    rows = EARLIER_TAXI_ROWS.get(name)
    a, rest = off % 46, off // 46
    cls, fuel = rest % 21 + 1, rest // 21 + 1
    if rows is None or cls != 2:
        return None
    return float(rows[fuel - 1].split(", ")[a])


def times(cells_of, factor):
    """A fault that multiplies the cells of cells_of by the factor."""
    return lambda name, off, v: v * factor if cells_of(name, off) and v != 0.0 else None


# name: (module, the change of a cell: its new value, or None for a cell the
# fault leaves)
PLANTS = {
    "plb-lpg-exhaust": ("basic_rates", times(plb_lpg_exhaust, 5.0)),
    "evap-group1-runloss": ("evap_rates", times(evap_group1_runloss, 5.0)),
    "taxi-survival-rows": ("survival", taxi_survival_rows),
}


class PlantedOutput(Output):
    """The writer of a module, changing the cells of the fault."""

    def __init__(self, folder, module, change):
        super().__init__(folder, module)
        self.change = change
        self.planted = 0

    def table(self, name, count, cells, ctype="float", comment=""):
        if ctype == "float":
            moved = {}
            for o, v in cells.items():
                w = self.change(name, o, v)
                if w is not None and w != v:
                    moved[o] = w
            self.planted += len(moved)
            cells = {**cells, **moved}
        super().table(name, count, cells, ctype, comment)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("plant", choices=sorted(PLANTS))
    ap.add_argument("--out", required=True, help="folder of the planted gen_<module>.cpp")
    args = ap.parse_args(argv)
    module, change = PLANTS[args.plant]
    mod = importlib.import_module("tables." + module)
    out = PlantedOutput(os.path.abspath(args.out), module, change)
    mod.generate(out)
    if out.planted == 0:
        raise SystemExit("plant %s: no cell of the fault in module %s" % (args.plant, module))
    out.close()
    print("plant %s: %d cells of %s changed in %s" % (args.plant, out.planted, module,
                                                      os.path.join(args.out, "gen_%s.cpp" % module)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
