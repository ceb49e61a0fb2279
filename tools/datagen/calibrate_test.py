#!/usr/bin/env python3
"""The calibration report's own test: on a program built with a planted
fault (tools/datagen/plant.py), the report must fail and name the cells (and
steps in time) the fault moves, and no other.

    python3 tools/datagen/calibrate_test.py plb-lpg-exhaust --zanto PLANTED_ZANTO \
        --tables FOLDER_OF_THE_PLANTED_TABLE --out FOLDER
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Per planted fault: the cells the report must name among its cells out of
# range, and the class and fuel every cell it names belongs to.
EXPECTED = {
    # Five times every made exhaust number of the public light buses' LPG
    # groups: their CO, HC and NOx g/km and starts, and their shares.
    "plb-lpg-exhaust": ([r"^PLB-L CO 20\d\d: ", r"^PLB-L HC 20C 20\d\d: ", r"^PLB-L NOx 20\d\d: ",
                         r"^PLB-L CO 20C 20\d\d: "], r"^PLB-L "),
    # Five times the made running-loss base of evaporative group 1: the
    # made part of its vehicles' running loss, cars' and motorcycles', and
    # with it the motorcycles' running loss, total and share of the HC.
    "evap-group1-runloss": ([r"^MC-G running loss made part 20\d\d: ", r"^PC-G running loss made part 20\d\d: "],
                            r"^(MC-G|PC-G) (running loss|total|HC share)"),
    # The taxis' survival rows of the earlier edition put back: the LPG
    # taxis' share kept from 2016 to 2017 falls, the territory's pollutants
    # step down with it, and the rows' one-year retention rises with age.
    "taxi-survival-rows": ([r"^TAXI-L kept 2017: ", r"^TAXI-L ST survival row: ", r"^TAXI-L LT survival row: "],
                           r"^(TAXI-|territory (CO|NOx|PM10|HC|CO2) 201[78]: )"),
}


def failures(text):
    """The cells the report lists as out of range, and the steps in time
    that fail."""
    lines = text.splitlines()
    out = []
    for head in ("Out of range (", "Steps in time ("):
        i = next((k for k, l in enumerate(lines) if l.startswith(head)), None)
        if i is None:
            continue
        for line in lines[i + 1:]:
            if not line.startswith("  "):
                break
            out.append(line.strip())
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("plant", choices=sorted(EXPECTED))
    ap.add_argument("--zanto", required=True)
    ap.add_argument("--tables", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args(argv)
    res = subprocess.run([sys.executable, os.path.join(HERE, "calibrate.py"), "--zanto", args.zanto,
                          "--tables", args.tables, "--out", args.out, "--no-plots", "--jobs", "2"],
                         capture_output=True, text=True)
    named = failures(res.stdout)
    wanted, belongs = EXPECTED[args.plant]
    faults = []
    if res.returncode != 1:
        faults.append("the report exits %d, not 1" % res.returncode)
    for w in wanted:
        if not any(re.search(w, f) for f in named):
            faults.append("no cell out of range matches %s" % w)
    faults += ["a cell the fault does not move: %s" % f for f in named if not re.search(belongs, f)]
    print("planted %s: the report names %d cells out of range or steps%s" % (
        args.plant, len(named), "".join("\n  " + f for f in named[:12])))
    if faults:
        print("FAILED:\n  " + "\n  ".join(faults))
        if res.returncode not in (0, 1):
            print(res.stdout[-3000:] + res.stderr[-3000:])
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
