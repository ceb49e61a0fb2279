#!/usr/bin/env python3
"""Calibration report of the built-in data: the fleet's emissions as the built
program computes them, beside what measured fleets show.

Runs the built `zanto` on scenarios it writes (the One-County territory,
calendar years 2000, 2010, 2020, 2030 and 2040, annual, no I/M: the planning
inventory with the detailed model-year file, and the fleet rates by soak time
and temperature), then writes into the output folder

- calibration.txt: fleet g/km per class group and pollutant (exhaust =
  running + start) and g per vehicle and day of the evaporative processes,
  each beside its reference range, cells out of range marked "<<" (low) or
  ">>" (high), cells a built-in number of the model puts out of range marked
  "given" with that table named; then the shape checks, with the shape
  cases that a built-in number of the model accounts for listed apart as
  given;
- fleet_by_year.png: g/km of each class group against calendar year;
- model_years.png: g/km by model year of petrol cars and heavy diesel trucks.

The reference ranges, their sources and the cells and shape cases that are
given are in calibration/ranges.json beside this script.

    python3 tools/datagen/calibrate.py [--zanto build/release/app/zanto] [--out build/calibration]

Exit status 0 when no cell is out of range (other than given ones) and every
shape holds, 1 otherwise.
"""

import argparse
import csv
import json
import math
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

YEARS = (2000, 2010, 2020, 2030, 2040)
EXHAUST = ("CO2", "NOx", "CO", "HC", "PM10")
EVAP = ("diurnal", "hot soak", "running loss", "resting loss")
SHAPE_POLS = ("CO", "HC", "NOx", "PM10")
KM_PER_MILE = 1.609344

HEADER = """ZantoVQ42-Header
    Version 3 1 0 0
    Scenario-Count 1
    VQUNITS Y
End-Header
"""

SCENARIO = """Begin-Scenario 1
    Title {title} {cy}
    Program-Mode {mode}
    Area-Method One-County
    Area-Type ZUR
    Area-Number 38 [Tarvessia]
    HC-Mode TOG
    PM-Mode PM10
    CYr {cy}
    BYr -1
    MYr All
    Vehicles All
    Season Annual
{options}End-Scenario
"""
TALVEK_OPTIONS = """    Talvek-Reports TVK_Standard CSV_Standard Detail_ModelYear
    Talvek-Daily
    Talvek-Speeds 5
"""
ZANTO_OPTIONS = """    Zanto-Reports RTL
    Zanto-Speed 30
    Zanto-Temps {temps}
    Zanto-RH 50
"""
RATE_TEMPS = (0, 15, 30)
RATE_YEARS = (2000, 2020, 2040)


# ---------------------------------------------------------------- running

def write_and_run(zanto, folder, name, text):
    path = os.path.join(folder, name + ".inp")
    with open(path, "w") as f:
        f.write(HEADER + text)
    res = subprocess.run([zanto, "-BATCH", name + ".inp"], cwd=folder, capture_output=True, text=True)
    log = ""
    if os.path.exists(path[:-4] + ".log"):
        with open(path[:-4] + ".log", errors="replace") as f:
            log = f.read()
    elif os.path.exists(path + ".log"):
        with open(path + ".log", errors="replace") as f:
            log = f.read()
    if res.returncode != 0:
        raise SystemExit("zanto failed on %s (status %d):\n%s%s\n%s" %
                         (path, res.returncode, res.stdout[-2000:], res.stderr[-2000:], log[-2000:]))
    return log


def run_all(zanto, folder, jobs):
    if os.path.isdir(folder):
        shutil.rmtree(folder)      # the report's own run folder: no stale reports or logs
    os.makedirs(folder)
    talvek = TALVEK_OPTIONS
    rates = ZANTO_OPTIONS.format(temps=" ".join(str(t) for t in RATE_TEMPS))
    tasks = [("cal%d" % cy, SCENARIO.format(title="Calibration", mode="Talvek", cy=cy, options=talvek))
             for cy in YEARS]
    tasks += [("rates%d" % cy, SCENARIO.format(title="Calibration rates", mode="Zanto", cy=cy, options=rates))
              for cy in RATE_YEARS]
    with ThreadPoolExecutor(max_workers=jobs) as ex:
        logs = list(ex.map(lambda t: write_and_run(zanto, folder, *t), tasks))
    return dict(zip((t[0] for t in tasks), logs))


# ---------------------------------------------------------------- reading

def read_tkn(path):
    """Records of the detailed inventory file: list of dicts keyed by the
    column line's names."""
    rows = []
    cols = None
    with open(path, newline="") as f:
        for rec in csv.reader(f):
            if not rec or rec[0].startswith("#"):
                continue
            if rec[0] == "RecType":
                cols = [c.strip() for c in rec]
                continue
            if cols is None:
                continue
            rows.append(dict(zip(cols, (v.strip() for v in rec))))
    return cols, rows


def num(v):
    try:
        return float(v)
    except (TypeError, ValueError):
        return 0.0


class Columns:
    """Which columns of the detailed file hold each pollutant and process."""

    def __init__(self, cols):
        self.cols = cols

    def find(self, pollutant, process):
        want = [c for c in self.cols if c.lower().startswith(pollutant.lower() + "_") and
                process.lower() in c.lower()]
        return want

    def sum(self, row, pollutant, processes):
        return sum(num(row.get(c)) for p in processes for c in self.find(pollutant, p))


def load_year(folder, cy):
    cols, rows = read_tkn(os.path.join(folder, "cal%d.tkn.csv" % cy))
    return Columns(cols), rows


# ---------------------------------------------------------------- figures

def class_code(rec):
    return rec.get("Veh", "").strip()


def reference_range(ranges, table, group, item, cy):
    """Range of a cell in a calendar year: the given years stand, the years
    between are interpolated geometrically (the ranges are factors)."""
    cells = ranges[table].get(group, {}).get(item)
    if cells is None:
        return None
    ys = ranges["range_years"]
    if cy <= ys[0]:
        return tuple(cells[0])
    for i in range(len(ys) - 1):
        if ys[i] <= cy <= ys[i + 1]:
            f = (cy - ys[i]) / float(ys[i + 1] - ys[i])
            lo = [cells[i][k] for k in (0, 1)]
            hi = [cells[i + 1][k] for k in (0, 1)]

            def mix(a, b):
                if a <= 0.0 or b <= 0.0:
                    return a + (b - a) * f
                return math.exp(math.log(a) + (math.log(b) - math.log(a)) * f)
            return mix(lo[0], hi[0]), mix(lo[1], hi[1])
    return tuple(cells[-1])


POL_NAMES = {"CO2": "CO2", "NOx": "NOx", "CO": "CO", "HC": None, "PM10": "PM10"}


def hc_name(cols):
    for c in cols.cols:
        for n in ("TOG", "THC", "VOC", "ROG", "CH4"):
            if c.upper().startswith(n + "_"):
                return n
    return "TOG"


def group_sums(ranges, cols, rows, level="Vh"):
    """{group: {'VKT', 'Pop', 'Trips', pollutant: exhaust grams per day,
    process: evaporative grams per day}} from the class records of a year."""
    groups = ranges["groups"]
    hc = hc_name(cols)
    out = {}
    for g, spec in groups.items():
        acc = {"VKT": 0.0, "Pop": 0.0, "Trips": 0.0}
        for r in rows:
            if r.get("RecType") != level or r.get("Period", "Day") not in ("Day", ""):
                continue
            if r.get("Tech") != spec["fuel"]:
                continue
            if class_number(r) not in spec["classes"]:
                continue
            add_row(acc, cols, r, hc)
        out[g] = acc
    return out


def add_row(acc, cols, r, hc):
    for k in ("VKT", "Pop", "Trips"):
        acc[k] = acc.get(k, 0.0) + num(r.get(k))
    for p in EXHAUST:
        name = hc if p == "HC" else p
        acc[p] = acc.get(p, 0.0) + cols.sum(r, name, ("RUNEX", "STREX")) * 1.0e6
    for e in EVAP:
        acc[e] = acc.get(e, 0.0) + cols.sum(r, hc, (EVAP_COL[e],)) * 1.0e6


EVAP_COL = {"diurnal": "DIURN", "hot soak": "HTSK", "running loss": "RUNLS", "resting loss": "RESTL"}
CLASS_CODES = ["PC", "TAXI", "LGV3", "LGV4", "LGV6", "HGV7", "HGV8", "PLB", "PV4", "PV5",
               "NFB6", "NFB7", "NFB8", "FBSD", "FBDD", "MC"]


def class_number(r):
    v = class_code(r)
    if v.isdigit():
        return int(v)
    for i, c in enumerate(CLASS_CODES, start=1):
        if v.upper() == c:
            return i
    return 0


def given_note(ranges, table, group, item):
    for g in ranges.get("given", []):
        if g["table"] == table and g["group"] == group and g["item"] == item:
            return g["why"]
    return None


def mark(value, rng):
    if rng is None:
        return ""
    if value < rng[0] * (1 - 1e-6):
        return "<<"
    if value > rng[1] * (1 + 1e-6):
        return ">>"
    return ""


def fmt(v):
    if v == 0.0:
        return "0"
    if abs(v) >= 100:
        return "%.0f" % v
    if abs(v) >= 1:
        return "%.2f" % v
    return "%.3g" % v


def fleet_tables(ranges, years):
    """Rows of the exhaust and evaporative tables and the count of cells out
    of range (given ones apart)."""
    lines = []
    notes = {}
    counts = {"out": 0, "given": 0}

    def judge(v, rng, kind, g, item):
        """The cell's mark: "" in range, "given" where a given number puts it
        out (its note kept), else "<<" or ">>"."""
        m = mark(v, rng)
        if m:
            why = given_note(ranges, kind, g, item)
            if why:
                notes[(g, item)] = why
                counts["given"] += 1
                return "given"
            counts["out"] += 1
        return m

    lines.append("Exhaust (running + start), g/km; range of measured fleets in brackets")
    lines.append("%-8s %-6s" % ("group", "pol") + "".join("%24s" % cy for cy in YEARS))
    for g in ranges["groups"]:
        for p in EXHAUST:
            if reference_range(ranges, "exhaust_g_per_km", g, p, 2000) is None:
                continue
            cells = []
            for cy in YEARS:
                acc = years[cy][g]
                v = acc[p] / acc["VKT"] if acc["VKT"] > 0 else 0.0
                rng = reference_range(ranges, "exhaust_g_per_km", g, p, cy)
                m = judge(v, rng, "exhaust", g, p)
                cells.append("%24s" % ("%s %s[%s-%s]" % (m, fmt(v), fmt(rng[0]), fmt(rng[1]))))
            lines.append("%-8s %-6s" % (g, p) + "".join(cells))
    lines.append("")
    lines.append("Evaporative HC, g per vehicle and day")
    lines.append("%-8s %-13s" % ("group", "process") + "".join("%24s" % cy for cy in YEARS))
    for g, per in ranges["evap_g_per_vehicle_day"].items():
        for item in list(EVAP) + ["total"]:
            cells = []
            for cy in YEARS:
                acc = years[cy][g]
                grams = sum(acc[e] for e in EVAP) if item == "total" else acc[item]
                v = grams / acc["Pop"] if acc["Pop"] > 0 else 0.0
                rng = reference_range(ranges, "evap_g_per_vehicle_day", g, item, cy)
                m = judge(v, rng, "evap", g, item)
                text = "%s %s" % (m, fmt(v))
                if rng is not None:
                    text += "[%s-%s]" % (fmt(rng[0]), fmt(rng[1]))
                cells.append("%24s" % text)
            lines.append("%-8s %-13s" % (g, item) + "".join(cells))
    if notes:
        lines.append("")
        lines.append("Given: built-in numbers of the model that alone put these cells out of range")
        for (g, item), why in sorted(notes.items()):
            lines.append("  %s %s: %s" % (g, item, why))
    return lines, counts["out"], counts["given"]


# ---------------------------------------------------------------- shapes

def model_year_rates(ranges, cols, rows):
    """{(class, fuel, model year): {'VKT', 'Pop', pollutant: g/km}}."""
    hc = hc_name(cols)
    out = {}
    for r in rows:
        if r.get("RecType") != "MY" or r.get("Period", "Day") not in ("Day", ""):
            continue
        my = r.get("MdlYr", "")
        if not my.isdigit():
            continue
        acc = {}
        add_row(acc, cols, r, hc)
        rates = {"VKT": acc["VKT"], "Pop": acc["Pop"]}
        for p in EXHAUST:
            rates[p] = acc[p] / acc["VKT"] if acc["VKT"] > 0 else 0.0
        # CO2 of the running exhaust alone: the start CO2 per km follows the
        # trips per km, which change with a vehicle's yearly mileage.
        rates["CO2"] = cols.sum(r, "CO2", ("RUNEX",)) * 1.0e6 / acc["VKT"] if acc["VKT"] > 0 else 0.0
        out[(class_number(r), r.get("Tech"), int(my))] = rates
    totals = {}
    for (cls, fuel, my), r in out.items():
        totals[(cls, fuel)] = totals.get((cls, fuel), 0.0) + r["Pop"]
    for (cls, fuel, my), r in out.items():
        t = totals[(cls, fuel)]
        r["share"] = r["Pop"] / t if t > 0 else 0.0
    return out


MIN_SHARE = 0.002   # cohorts of fewer vehicles are left out of the model-year shapes


def oldest_model_year(rates, cls, fuel):
    ys = [m for (c, f, m) in rates if c == cls and f == fuel]
    return min(ys) if ys else None


def shape_newer_cleaner(by_year, tol):
    """Within a class and fuel, the model year ten years newer at the same age
    (ten calendar years later) emits no more; CO2 no more than 10 % more."""
    faults = []
    for i in range(len(YEARS) - 1):
        c0, c1 = YEARS[i], YEARS[i + 1]
        if c1 - c0 != 10:
            continue
        r0, r1 = by_year[c0], by_year[c1]
        for (cls, fuel, my), a in r0.items():
            if fuel == "TOT" or a["VKT"] <= 0.0 or a["share"] < MIN_SHARE:
                continue
            b = r1.get((cls, fuel, my + 10))
            if b is None or b["VKT"] <= 0.0 or b["share"] < MIN_SHARE:
                continue
            if my == oldest_model_year(r0, cls, fuel) or my + 10 == oldest_model_year(r1, cls, fuel):
                continue     # the first model year also carries the older vehicles
            for p in SHAPE_POLS + ("CO2",):
                limit = a[p] * (1.10 if p == "CO2" else 1.0 + tol)
                if b[p] > limit + 1e-9:
                    faults.append((b[p] / a[p] if a[p] > 0 else float("inf"), cls, fuel, p, c0 - my, my, my + 10,
                                   a[p], b[p], c0, c1))
    return sorted(faults, reverse=True)


def exhaust_rows():
    """{(class, model year): {group: percent}} of the built-in exhaust
    technology-group fractions."""
    cells = read_gen_table("tg_fractions", "EXH_TG_FRAC_DEFAULTS")
    rows = {}
    for o, v in cells.items():
        g, rest = o % 330 + 1, o // 330
        y, c = rest % 76 + 1965, rest // 76 + 1
        if v:
            rows.setdefault((c, y), {})[g] = v
    return rows


def restart_given(fault, rows, given):
    """The entry of given_newer that explains a case of the newer-model-year
    shape, or None: the older model year has vehicles of a group whose
    odometer restarts with the repair programme, and in the older calendar
    year the restart lies behind them (as the basic-rate step applies it:
    from the restart year on, for model years before it, NOx of taxis
    excepted from 2015), so at the same age they run on younger catalysts."""
    _, cls, fuel, p, _, my, _, _, _, c0, _ = fault
    for g in given:
        start = g["restart_year_of_2013"] if c0 == 2013 else g["restart_year"]
        if c0 < start or my >= start:
            continue
        if p == "NOx" and any(e["class"] == cls and c0 >= e["from"] for e in g.get("nox_excepted", [])):
            continue
        if any(grp in g["groups"] for grp in rows.get((cls, my), {})):
            return g
    return None


def shape_life(by_year, tol, given_falls=()):
    """A model year's CO2 changes by less than 10 % over the calendar years;
    its pollutants do not fall as it ages."""
    co2, fall = [], []
    keys = set()
    for cy in YEARS:
        keys.update(k for k, v in by_year[cy].items() if k[1] != "TOT" and v["VKT"] > 0)
    for key in sorted(keys):
        cls, fuel, my = key
        seq = [(cy, by_year[cy][key]) for cy in YEARS
               if key in by_year[cy] and by_year[cy][key]["VKT"] > 0 and by_year[cy][key]["share"] >= MIN_SHARE
               and my != oldest_model_year(by_year[cy], cls, fuel)]
        vals = [r["CO2"] for _, r in seq if r["CO2"] > 0]
        if len(vals) >= 2 and max(vals) / min(vals) - 1.0 >= 0.10:
            co2.append((max(vals) / min(vals) - 1.0, cls, fuel, my))
        for p in SHAPE_POLS:
            if (fuel, p) in given_falls:
                continue
            for (ca, a), (cb, b) in zip(seq, seq[1:]):
                if b[p] < a[p] * (1.0 - tol) - 1e-9:
                    fall.append((1.0 - b[p] / a[p], cls, fuel, my, p, ca, cb, a[p], b[p]))
    return sorted(co2, reverse=True), sorted(fall, reverse=True)


def shape_old_share(by_year, age):
    """Share of each class's vehicles (every fuel) that are `age` years or older."""
    out = []
    for cy in YEARS:
        pop = {}
        old = {}
        for (cls, fuel, my), r in by_year[cy].items():
            if fuel == "TOT":
                continue
            pop[cls] = pop.get(cls, 0.0) + r["Pop"]
            if cy - my >= age:
                old[cls] = old.get(cls, 0.0) + r["Pop"]
        for cls in sorted(pop):
            if pop[cls] > 0:
                out.append((old.get(cls, 0.0) / pop[cls], cy, cls))
    return sorted(out, reverse=True)


def read_gen_table(module, name):
    """{raw offset: value} of a committed generated table."""
    path = os.path.join(ROOT, "src", "data", "defaults", "gen_%s.cpp" % module)
    with open(path) as f:
        text = f.read()

    def array(suffix):
        key = name + "_" + suffix + "[] = {"
        i = text.index(key) + len(key)
        j = text.index("};", i)
        return [v.strip().rstrip("f") for v in text[i:j].replace("\n", " ").split(",") if v.strip()]
    runs = [int(v) for v in array("runs")]
    values = [float(v) for v in array("values")]
    cells, k = {}, 0
    for start, length in zip(runs[0::2], runs[1::2]):
        for o in range(start, start + length):
            cells[o] = values[k]
            k += 1
    return cells


def trip_minutes():
    """Mean trip duration (minutes, bin values) of each class and fuel with a
    trip-duration distribution, over the whole day; a trip lasts its bin's
    upper end (the bins hold the trips up to their value)."""
    bins = read_gen_table("hourly", "TRIP_DUR_BINS_DEFAULTS")
    pct = read_gen_table("hourly", "TRIP_DUR_PCT_DEFAULTS")
    nb = len(bins)
    mins = [bins[i] for i in range(nb)]
    sums = {}
    for o, v in pct.items():
        b = o % nb
        rest = o // nb
        h, rest = rest % 24, rest // 24
        cls, fuel = rest % 21 + 1, rest // 21 + 1
        s = sums.setdefault((cls, fuel), [0.0, 0.0])
        s[0] += v
        s[1] += v * mins[b]
    return {k: s[1] / s[0] for k, s in sums.items() if s[0] > 0}


def read_rtl(path):
    """{(table number, pollutant, temperature C): (columns [(class, tech)],
    [(row value, [cells])])} of the detailed rate report."""
    blocks = {}
    table = pol = temp = None
    cols = None
    with open(path, newline="") as f:
        lines = list(csv.reader(f))
    i = 0
    while i < len(lines):
        rec = [c.strip() for c in lines[i]]
        i += 1
        if not rec:
            continue
        if len(rec) > 4 and rec[4].startswith("Table"):
            table = rec[4].split(":")[0].split()[-1]
            continue
        if rec[0].startswith("Pollutant Name:"):
            pol = rec[0].split(":", 1)[1].strip()
            t = rec[4].split(":", 1)[1].strip() if len(rec) > 4 and ":" in rec[4] else ""
            temp = int(t[:-1]) if t.endswith("C") and t[:-1].lstrip("-").isdigit() else None
            continue
        if rec[0] in ("Speed", "Time") and i < len(lines):
            techs = [c.strip() for c in lines[i]]
            i += 1
            cols = list(zip(rec[1:], techs[1:]))
            blocks[(table, pol, temp)] = (cols, [])
            continue
        if cols is not None and rec[0].isdigit() and (table, pol, temp) in blocks:
            blocks[(table, pol, temp)][1].append((int(rec[0]), [num(c) for c in rec[1:len(cols) + 1]]))
    return blocks


def start_shapes(folder):
    """Faults of the start emissions by soak time (TOG and CO rise with the
    soak) and by temperature (starts fall as it gets warmer), of every class
    and catalyst column with starts, in the rate runs."""
    given = json_given_starts()
    soak, temp = [], []
    for cy in RATE_YEARS:
        path = os.path.join(folder, "rates%d.rtl.csv" % cy)
        if not os.path.exists(path):
            return None
        blocks = read_rtl(path)
        for pol in ("Total Organic Gases", "Carbon Monoxide"):
            by_temp = {}
            for t in RATE_TEMPS:
                cols, rows = blocks.get(("2", pol, t), (None, None))
                if cols is None:
                    continue
                by_temp[t] = rows
                for k, (cls, tech) in enumerate(cols):
                    if tech not in ("NCAT", "CAT") or cls == "ALL":
                        continue
                    for (m0, a), (m1, b) in zip(rows, rows[1:]):
                        if b[k] < a[k] * 0.99 - 1e-4:
                            if tech == "NCAT" and m1 <= given.get((pol, "NCAT"), 0):
                                continue
                            soak.append("%d %s %s %s at %d C: %.4f g at %d min, %.4f g at %d min"
                                        % (cy, pol, cls, tech, t, a[k], m0, b[k], m1))
            for t0, t1 in zip(RATE_TEMPS, RATE_TEMPS[1:]):
                if t0 not in by_temp or t1 not in by_temp:
                    continue
                cols = blocks[("2", pol, t0)][0]
                for (m, a), (_, b) in zip(by_temp[t0], by_temp[t1]):
                    for k, (cls, tech) in enumerate(cols):
                        if tech in ("NCAT", "CAT") and b[k] > a[k] * 1.01 + 1e-4:
                            temp.append("%d %s %s %s soak %d min: %.4f g at %d C, %.4f g at %d C"
                                        % (cy, pol, cls, tech, m, a[k], t0, b[k], t1))
    return soak, temp


def json_given_starts():
    with open(os.path.join(HERE, "calibration", "ranges.json")) as f:
        ranges = json.load(f)
    return {(g["pollutant"], g["column"]): g["up_to_minutes"] for g in ranges.get("given_starts", [])}


# ---------------------------------------------------------------- plots

def import_matplotlib():
    """matplotlib, also from Debian's python3-matplotlib when the python3 on
    the path is another installation of the same version."""
    try:
        import matplotlib
    except ImportError:
        debian = "/usr/lib/python3/dist-packages"
        if debian in sys.path or not os.path.isdir(os.path.join(debian, "matplotlib")):
            raise SystemExit("matplotlib is missing: install python3-matplotlib (tools/install-deps.sh)")
        sys.path.append(debian)
        import matplotlib
    return matplotlib


def plots(ranges, years, by_year, folder):
    matplotlib = import_matplotlib()
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    groups = list(ranges["groups"])
    colours = dict(zip(groups, plt.rcParams["axes.prop_cycle"].by_key()["color"]))
    fig, axes = plt.subplots(2, 3, figsize=(15, 9))
    for ax, p in zip(axes.flat, EXHAUST):
        for g in groups:
            vals = [years[cy][g][p] / years[cy][g]["VKT"] if years[cy][g]["VKT"] > 0 else float("nan")
                    for cy in YEARS]
            if all(v == 0.0 for v in vals):
                continue
            ax.plot(YEARS, vals, "o-", color=colours[g], label=g)
            rng = [reference_range(ranges, "exhaust_g_per_km", g, p, cy) for cy in YEARS]
            if rng[0] is not None:
                ax.fill_between(YEARS, [r[0] for r in rng], [r[1] for r in rng], color=colours[g], alpha=0.12)
        ax.set_yscale("log")
        ax.set_title("%s exhaust, g/km (bands: measured fleets)" % p)
        ax.set_xlabel("calendar year")
        ax.grid(True, which="both", alpha=0.3)
    ax = axes.flat[5]
    for g in ranges["evap_g_per_vehicle_day"]:
        vals = [sum(years[cy][g][e] for e in EVAP) / years[cy][g]["Pop"] for cy in YEARS]
        ax.plot(YEARS, vals, "o-", color=colours[g], label=g + " evaporative")
        rng = [reference_range(ranges, "evap_g_per_vehicle_day", g, "total", cy) for cy in YEARS]
        ax.fill_between(YEARS, [r[0] for r in rng], [r[1] for r in rng], color=colours[g], alpha=0.12)
    ax.set_yscale("log")
    ax.set_title("evaporative HC, g per vehicle-day")
    ax.set_xlabel("calendar year")
    ax.grid(True, which="both", alpha=0.3)
    handles, labels = [], []
    for a in axes.flat:
        for h, l in zip(*a.get_legend_handles_labels()):
            if l not in labels:
                handles.append(h)
                labels.append(l)
    fig.legend(handles, labels, loc="lower center", ncol=len(labels))
    fig.suptitle("Fleet emissions by class group, One-County territory, no I/M")
    fig.tight_layout(rect=(0, 0.05, 1, 0.96))
    fig.savefig(os.path.join(folder, "fleet_by_year.png"), dpi=90)
    plt.close(fig)

    fig, axes = plt.subplots(2, 5, figsize=(20, 8))
    for row, (cls, fuel, title) in enumerate(((1, "GAS", "private cars, petrol"),
                                              (7, "DSL", "heavy goods vehicles > 15 t, diesel"))):
        for ax, p in zip(axes[row], EXHAUST):
            for cy in YEARS:
                pts = sorted((my, r[p]) for (c, f, my), r in by_year[cy].items()
                             if c == cls and f == fuel and r["VKT"] > 0
                             and my != oldest_model_year(by_year[cy], c, f))
                if pts:
                    ax.plot([m for m, _ in pts], [v for _, v in pts], ".-", label="CY %d" % cy)
            ax.set_yscale("log")
            ax.set_title("%s: %s g/km" % (title, p), fontsize=9)
            ax.set_xlabel("model year")
            ax.grid(True, which="both", alpha=0.3)
    axes[0][0].legend(fontsize=8)
    fig.suptitle("Exhaust g/km by model year (each line one calendar year)")
    fig.tight_layout(rect=(0, 0, 1, 0.96))
    fig.savefig(os.path.join(folder, "model_years.png"), dpi=80)
    plt.close(fig)


# ---------------------------------------------------------------- main

def shape_lines(ranges, by_year, starts):
    sh = ranges["shapes"]
    lines, failed = [], 0
    tol = sh["rate_tolerance"]

    def verdict(name, faults, show, fmt_fault):
        nonlocal failed
        lines.append("%s: %s" % (name, "holds" if not faults else "FAILS (%d cases)" % len(faults)))
        if faults:
            failed += 1
        for f in faults[:show]:
            lines.append("    " + fmt_fault(f))

    def newer_case(f):
        return "class %d %s %s at %d %s old: MY %d in %d %s g/km, MY %d in %d %s g/km (x%.2f)" % (
            f[1], f[2], f[3], f[4], "year" if f[4] == 1 else "years", f[5], f[9], fmt(f[7]), f[6], f[10],
            fmt(f[8]), f[0])

    given_newer = ranges.get("given_newer", [])
    rows = exhaust_rows() if given_newer else {}
    newer, restarted = [], []
    for f in shape_newer_cleaner(by_year, tol):
        g = restart_given(f, rows, given_newer)
        (restarted if g else newer).append((f, g))
    verdict("Newer model year at the same age no dirtier (CO, HC, NOx, PM10 within %d %%; running CO2 within"
            " 10 %%; cohorts of %.1f %% of the class and fuel or more)" % (round(100 * tol), 100 * MIN_SHARE),
            [f for f, _ in newer], 12, newer_case)
    for why in sorted({g["why"] for _, g in restarted}):
        cases = [f for f, g in restarted if g["why"] == why]
        lines.append("    given: %d %s left out (%s)" % (len(cases), "case" if len(cases) == 1 else "cases", why))
        for f in cases[:12]:
            lines.append("      " + newer_case(f))
    given_falls = {(g["fuel"], g["pollutant"]): g["why"] for g in ranges.get("given_falls", [])}
    co2, fall = shape_life(by_year, tol, given_falls)
    verdict("A model year's running CO2 changes by less than %d %% over its life" % round(100 * sh["co2_life_change_max"]),
            co2, 8, lambda f: "class %d %s MY %d: %+.1f %%" % (f[1], f[2], f[3], 100 * f[0]))
    by_why = {}
    for (fuel, p), why in sorted(given_falls.items()):
        by_why.setdefault(why, []).append("%s %s" % (fuel, p))
    for why, items in by_why.items():
        lines.append("    given: %s left out (%s)" % (", ".join(items), why))
    verdict("A model year's pollutants do not fall as it ages", fall, 8,
            lambda f: "class %d %s MY %d %s: %s g/km in %d, %s in %d" % (f[1], f[2], f[3], f[4], fmt(f[7]), f[5],
                                                                          fmt(f[8]), f[6]))
    old = shape_old_share(by_year, sh["old_age"])
    lines.append("Largest shares of vehicles %d years or older: %s" % (
        sh["old_age"], ", ".join("class %d %d %.1f %%" % (c, cy, 100 * s) for s, cy, c in old[:4])))
    verdict("Fewer than %d %% of a class %d years or older" % (round(100 * sh["old_share_max"]), sh["old_age"]),
            [o for o in old if o[0] >= sh["old_share_max"]], 8,
            lambda f: "class %d in %d: %.1f %%" % (f[2], f[1], 100 * f[0]))
    trips = trip_minutes()
    lo, hi = sh["trip_minutes"]
    lines.append("Mean trip minutes: " + ", ".join("class %d fuel %d %.1f" % (c, f, m)
                                                  for (c, f), m in sorted(trips.items()) if c in (1, 16)))
    verdict("Car and motorcycle trips last %d-%d minutes on average" % (lo, hi),
            [(m, c, f) for (c, f), m in sorted(trips.items()) if c in (1, 16) and not lo <= m <= hi], 4,
            lambda f: "class %d fuel %d: %.1f minutes" % (f[1], f[2], f[0]))
    if starts is not None:
        soak, temp = starts
        for g in ranges.get("given_starts", []):
            lines.append("    given: %s %s up to %d minutes left out (%s)"
                         % (g["pollutant"], g["column"], g["up_to_minutes"], g["why"]))
        verdict("Start emissions rise with soak time", soak, 8, lambda f: f)
        verdict("Start emissions fall with temperature", temp, 8, lambda f: f)
    return lines, failed


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--zanto", default=os.path.join(ROOT, "build", "release", "app", "zanto"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "calibration"))
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--no-run", action="store_true", help="use the reports already in the output folder")
    args = ap.parse_args(argv)
    with open(os.path.join(HERE, "calibration", "ranges.json")) as f:
        ranges = json.load(f)
    out = os.path.abspath(args.out)
    runs = os.path.join(out, "runs")
    if not args.no_run:
        if not os.access(args.zanto, os.X_OK):
            raise SystemExit("no built program at %s (build the zanto target first)" % args.zanto)
        logs = run_all(os.path.abspath(args.zanto), runs, args.jobs)
        bad = [n for n, log in logs.items() if "population without tech frac" in log.lower()]
        if bad:
            print("note: the logs of %s have \"population without tech frac\" lines" % ", ".join(bad))
    years, by_year = {}, {}
    for cy in YEARS:
        cols, rows = load_year(runs, cy)
        years[cy] = group_sums(ranges, cols, rows)
        by_year[cy] = model_year_rates(ranges, cols, rows)
    lines = ["Calibration of the built-in data: One-County territory, annual, no I/M", ""]
    table, out_count, given_count = fleet_tables(ranges, years)
    lines += table
    lines += ["", "Shapes"]
    starts = start_shapes(runs)
    shapes, failed = shape_lines(ranges, by_year, starts)
    lines += shapes
    lines += ["", "Summary: %d cells out of range, %d given cells out of range, %d shapes fail"
              % (out_count, given_count, failed)]
    lines += ["", "Reference ranges: " + "; ".join(ranges["sources"])]
    text = "\n".join(lines) + "\n"
    with open(os.path.join(out, "calibration.txt"), "w") as f:
        f.write(text)
    plots(ranges, years, by_year, out)
    sys.stdout.write(text)
    print("Written: %s, fleet_by_year.png, model_years.png" % os.path.join(out, "calibration.txt"))
    return 0 if out_count == 0 and failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
