#!/usr/bin/env python3
"""Calibration report of the built-in data: the fleet's emissions as the built
program computes them, beside what measured fleets show.

Runs the built `zanto` on scenarios it writes (the One-County territory,
annual, no I/M): the planning inventory of every fifth calendar year from
2000 to 2040 with the detailed model-year and technology-group records, the
fleet rates of the same years by soak time at -5 to 40 C, and the calendar
years 2002 to 2040 one after the other with the population dump, as given
and without the programmes the options DCVS and XE4D switch off. Then it
writes into the output folder

- calibration.txt: for every class and fuel that carries vehicles in a
  calendar year, its fleet g/km of each pollutant (exhaust = running +
  start), its g per start after a 12-hour soak at 20 C and at -5 C, and, for
  the petrol classes, its g per vehicle and day of each evaporative process
  and their total, each beside its reference range; then each class and
  fuel's share of the territory's total of each pollutant beside its share
  of the vehicle-km, a class and fuel failing whose share of CO, HC or NOx
  is more than five times its share of the vehicle-km unless its own rates
  are in range. A cell out of range is "given" only where the report shows
  it: the cell is split into the part of the numbers the model gives
  outright (the evaporative groups of calibration/ranges.json, whose given
  numbers are checked against the committed tables; the start factors that
  diesel groups do not have) and the part of the made numbers, among them
  the made numbers of a given evaporative group, which are judged as made
  with their own range; the cell is given when the made part is in range
  and the given part alone lies out on the same side. Both parts are
  printed. Every other cell out of range fails. Then the shape checks, each
  case a given number accounts for listed apart with the table, and that
  table checked too; then the judgement of time: the territory's pollutants
  and their change from one year to the next, each class and fuel's share
  of new vehicles and share kept from the year before, 2002-2040, a step that
  neither the run without the programmes nor a given number explains
  failing, and the survival rows' one-year retention, which must never rise
  with age;
- calibration.md: the cells of 2000, 2020 and 2040 as Markdown tables;
- fleet_by_year.png, model_years.png, evaporative.png,
  starts_by_temperature.png and territory_by_year.png: every exhaust cell's
  place in its range by calendar year, g/km by model year, the evaporative
  processes of the petrol classes, the starts by temperature, and the
  territory's pollutants by calendar year.

    python3 tools/datagen/calibrate.py [--zanto build/release/app/zanto] [--out build/calibration]

Exit status 0 when no cell is out of range other than the given ones, no
class and fuel carries more than its share allows, every shape holds and no
step in time fails, 1 otherwise.
"""

import argparse
import csv
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

YEARS = tuple(range(2000, 2041, 5))
EXHAUST = ("CO2", "NOx", "CO", "HC", "PM10")
EVAP = ("hot soak", "running loss", "diurnal", "resting loss")
EVAP_COL = {"diurnal": "DIURN", "hot soak": "HTSK", "running loss": "RUNLS", "resting loss": "RESTL"}
SHAPE_POLS = ("CO", "HC", "NOx", "PM10")
RATE_TEMPS = tuple(range(-5, 41, 5))
RATE_YEARS = YEARS           # the rates runs: the starts of every calendar year of the report
SHAPE_RATE_YEARS = (2000, 2020, 2040)   # the years whose starts the shapes and the plot follow
START_POLS = ("Total Organic Gases", "Carbon Monoxide", "Oxides of Nitrogen")
START_SHORT = {"Total Organic Gases": "HC", "Carbon Monoxide": "CO", "Oxides of Nitrogen": "NOx"}
START_CELL_POLS = ("CO", "HC", "NOx")
START_SOAK = 720             # minutes: the soak of the start cells
START_TEMPS = (20, -5)       # C: the start cells
CLASS_CODES = ["PC", "TAXI", "LGV3", "LGV4", "LGV6", "HGV7", "HGV8", "PLB", "PV4", "PV5",
               "NFB6", "NFB7", "NFB8", "FBSD", "FBDD", "MC"]
FUEL_OF_TECH = {"GAS": "G", "DSL": "D", "LPG": "L"}
FUEL_WORDS = ("GAS", "DSL", "LPG")
SHARE_PROCESSES = ("RUNEX", "STREX", "DIURN", "HTSK", "RUNLS", "RESTL")
MIN_SHARE = 0.002   # cohorts of fewer vehicles are left out of the model-year shapes
TERRITORY = 43      # the territory's sub-area

# Folders whose gen_<module>.cpp files the report reads before the committed
# ones (--tables, for a planted copy of a table).
TABLE_DIRS = []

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
TALVEK_OPTIONS = """    Talvek-Reports TVK_Standard CSV_Standard Detail_ModelYear Detail_TechGroup
    Talvek-Daily
    Talvek-Speeds 5
"""
TIME_YEARS = tuple(range(2002, 2041))
TIME_OPTIONS = """    Talvek-Reports CSV_Standard
    Talvek-Daily
    Talvek-Speeds 5
"""
# The runs of the time judgement: as given, and without the programmes that
# options switch off (the phase-out and life limit of old diesel commercial
# vehicles; the EuroIVDCV programme and the programme years).
TIME_RUNS = (("time", ()), ("time_without", ("-DCVS", "-XE4D")))
# The territory's pollutants it follows: (name, the block of the CSV planning
# report that holds it).
TIME_POLS = (("CO", "Carbon Monoxide"), ("NOx", "Oxides of Nitrogen"), ("PM10", "PM10"), ("HC", "Total Organic Gas"),
             ("CO2", "Carbon Dioxide"))
ZANTO_OPTIONS = """    Zanto-Reports RTL
    Zanto-Speed 30
    Zanto-Temps {temps}
    Zanto-RH 50
"""


# ---------------------------------------------------------------- running

def write_and_run(zanto, folder, name, text, switches=()):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".inp")
    with open(path, "w") as f:
        f.write(HEADER + text)
    res = subprocess.run([zanto, "-BATCH"] + list(switches) + [name + ".inp"], cwd=folder, capture_output=True,
                         text=True)
    if res.returncode != 0:
        log = ""
        if os.path.exists(path[:-4] + ".log"):
            with open(path[:-4] + ".log", errors="replace") as f:
                log = f.read()
        raise SystemExit("zanto failed on %s (status %d):\n%s%s\n%s" %
                         (path, res.returncode, res.stdout[-2000:], res.stderr[-2000:], log[-2000:]))


def run_all(zanto, folder, jobs):
    if os.path.isdir(folder):
        shutil.rmtree(folder)      # the report's own run folder: no stale reports or logs
    os.makedirs(folder)
    rates = ZANTO_OPTIONS.format(temps=" ".join(str(t) for t in RATE_TEMPS))
    # The years of the time judgement one after the other in one run each, as
    # given and without the programmes, each in a folder of its own (the
    # population dump has a fixed name); they take longest and start first.
    years = " ".join(str(cy) for cy in TIME_YEARS)
    tasks = [(os.path.join(folder, run), "time", SCENARIO.format(title="Calibration years", mode="Talvek", cy=years,
                                                                 options=TIME_OPTIONS), ("-MYCY",) + switches)
             for run, switches in TIME_RUNS]
    tasks += [(folder, "rates%d" % cy, SCENARIO.format(title="Calibration rates", mode="Zanto", cy=cy, options=rates),
               ()) for cy in RATE_YEARS]
    tasks += [(folder, "cal%d" % cy, SCENARIO.format(title="Calibration", mode="Talvek", cy=cy, options=TALVEK_OPTIONS),
               ()) for cy in YEARS]
    with ThreadPoolExecutor(max_workers=jobs) as ex:
        list(ex.map(lambda t: write_and_run(zanto, *t), tasks))


# ---------------------------------------------------------------- reading

def num(v):
    try:
        return float(v)
    except (TypeError, ValueError):
        return 0.0


def read_tkn(path):
    """Column names and records (dicts) of the detailed inventory file."""
    rows, cols = [], None
    with open(path, newline="") as f:
        for rec in csv.reader(f):
            if not rec or rec[0].startswith("#"):
                continue
            if rec[0] == "RecType":
                cols = [c.strip() for c in rec]
                continue
            if cols is not None:
                rows.append(dict(zip(cols, (v.strip() for v in rec))))
    return cols, rows


def class_number(r):
    v = r.get("Veh", "").strip()
    return CLASS_CODES.index(v) + 1 if v in CLASS_CODES else 0


def hc_name(cols):
    for c in cols:
        for n in ("TOG", "THC", "VOC", "ROG"):
            if c.upper().startswith(n + "_"):
                return n
    return "TOG"


class Year:
    """The records of one calendar year's inventory, summed the ways the
    report needs them (grams per day)."""

    def __init__(self, folder, cy):
        self.cy = cy
        cols, rows = read_tkn(os.path.join(folder, "cal%d.tkn.csv" % cy))
        self.hc = hc_name(cols)
        self.cols = cols
        day = [r for r in rows if r.get("Period", "Day") in ("Day", "")]
        self.vh = [r for r in day if r["RecType"] == "Vh"]
        self.my = [r for r in day if r["RecType"] == "MY" and r.get("MdlYr", "").isdigit()]
        self.tg = [r for r in day if r["RecType"] == "TG" and r.get("MdlYr", "").isdigit()]

    def grams(self, r, pol, processes):
        name = self.hc if pol == "HC" else pol
        return sum(num(r.get("%s_%s" % (name, p))) for p in processes) * 1.0e6


def group_exhaust(year, spec):
    """{'VKT', pollutant: g} of a class group (exhaust: running + start)."""
    acc = {"VKT": 0.0, "Pop": 0.0, "Trips": 0.0}
    for r in year.vh:
        if r["Tech"] == spec["fuel"] and class_number(r) in spec["classes"]:
            for k in ("VKT", "Pop", "Trips"):
                acc[k] += num(r[k])
            for p in EXHAUST:
                acc[p] = acc.get(p, 0.0) + year.grams(r, p, ("RUNEX", "STREX"))
    return acc


def group_share_totals(year):
    """{(class number, fuel word): {'VKT', pollutant: g}} of every class and
    fuel, each pollutant over its exhaust and evaporative processes, and the
    territory's totals under (0, 'ALL')."""
    out = {}
    for r in year.vh:
        if r["Tech"] not in FUEL_WORDS:
            continue
        acc = out.setdefault((class_number(r), r["Tech"]), {})
        tot = out.setdefault((0, "ALL"), {})
        for a in (acc, tot):
            a["VKT"] = a.get("VKT", 0.0) + num(r["VKT"])
            for p in EXHAUST:
                a[p] = a.get(p, 0.0) + year.grams(r, p, SHARE_PROCESSES)
    return out


def column_trips(year):
    """{(class code, rate column): trips} of the exhaust technology groups,
    by the columns of the rate report: NCAT and CAT (petrol without and with
    a catalyst), DSL and LPG."""
    attrs = exhaust_group_attrs()
    out = {}
    for r in year.tg:
        t = r["Tech"]
        if not t.startswith("Ex"):
            continue
        cat, fuel = attrs[int(t[2:])]
        col = {"D": "DSL", "L": "LPG"}.get(fuel, "NCAT" if cat == "NONE" else "CAT")
        k = (r["Veh"], col)
        out[k] = out.get(k, 0.0) + num(r["Trips"])
    return out


def group_trips(year, code, groups):
    """Trips of the exhaust technology groups of a class among `groups`."""
    return sum(num(r["Trips"]) for r in year.tg
               if r["Veh"] == code and r["Tech"].startswith("Ex") and int(r["Tech"][2:]) in groups)


def evap_parts(year, spec, given_keys, group1):
    """Per process: [grams, vehicles] of all the class's petrol vehicles, of
    those whose evaporative group's numbers for the process are made
    ("made"), and of those whose numbers are given ("given"), the grams of
    these split into the part their group's made numbers give
    ("given_made") and the rest ("given_only")."""
    out = {}
    for e in EVAP:
        acc = {"all": [0.0, 0.0], "made": [0.0, 0.0], "given": [0.0, 0.0], "given_made": 0.0}
        for r in year.tg:
            if not r["Tech"].startswith("Ev") or class_number(r) not in spec["classes"]:
                continue
            g = int(r["Tech"][2:])
            grams = year.grams(r, "HC", (EVAP_COL[e],))
            pop = num(r["Pop"])
            part = "given" if (g, e) in given_keys else "made"
            for k in ("all", part):
                acc[k][0] += grams
                acc[k][1] += pop
            if part == "given" and grams > 0.0:
                acc["given_made"] += grams * group1.made_share(e, class_number(r), year.cy - int(r["MdlYr"]) + 1)
        acc["given_only"] = acc["given"][0] - acc["given_made"]
        out[e] = acc
    return out


# ---------------------------------------------------------------- tables of the data

_GEN_CACHE = {}


def read_gen_table(module, name):
    """{raw offset: value} of a committed generated table (or of the copy in
    a folder of TABLE_DIRS)."""
    path = next((p for p in (os.path.join(d, "gen_%s.cpp" % module) for d in TABLE_DIRS) if os.path.exists(p)),
                os.path.join(ROOT, "src", "data", "defaults", "gen_%s.cpp" % module))
    key = (path, name)
    if key in _GEN_CACHE:
        return _GEN_CACHE[key]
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
    _GEN_CACHE[key] = cells
    return cells


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def source_text(rel):
    with open(os.path.join(ROOT, rel)) as f:
        return f.read()


def exhaust_rows():
    """{(class, model year): {group: percent}} of the built-in exhaust
    technology-group fractions."""
    rows = {}
    for o, v in read_gen_table("tg_fractions", "EXH_TG_FRAC_DEFAULTS").items():
        g, rest = o % 330 + 1, o // 330
        y, c = rest % 76 + 1965, rest // 76 + 1
        if v:
            rows.setdefault((c, y), {})[g] = v
    return rows


def exhaust_group_fuels():
    from tables.tg_fractions import EXH_GROUP_FUEL
    return EXH_GROUP_FUEL


def exhaust_group_attrs():
    """{group: (catalyst code, fuel letter)} of the exhaust groups with data."""
    from tables.regime_growth import attrs
    return attrs()


class Checks:
    """The given numbers the report relies on, each checked against the
    committed table or source that holds it; a mismatch is a failure."""

    def __init__(self):
        self.lines = []
        self.failed = 0

    def table_values(self, what, module, table, first, values):
        cells = read_gen_table(module, table)
        got = [cells.get(first + i, 0.0) for i in range(len(values))]
        ok = all(f32(a) == f32(b) for a, b in zip(got, values))
        self.note(ok, "%s: %s[%d..%d] = %s" % (what, table, first, first + len(values) - 1,
                                               ", ".join(fmt_exact(v) for v in got)))
        return ok

    def source_has(self, what, rel, pattern):
        ok = re.search(pattern, source_text(rel)) is not None
        self.note(ok, "%s: in %s" % (what, rel))
        return ok

    def note(self, ok, text):
        if not ok:
            self.failed += 1
        self.lines.append(("  checked: " if ok else "  MISMATCH: ") + text)


def fmt_exact(v):
    return "%.7g" % v


# ---------------------------------------------------------------- ranges

def reference_range(cells, years, cy):
    """Range of a cell in a calendar year: the given years stand, the years
    between are interpolated geometrically (the ranges are factors); a bound
    of 0 stays 0. A year the reference gives no range for (a fuel not yet in
    the fleet then) takes the range of the nearest year it gives."""
    known = [(y, c) for y, c in zip(years, cells) if c is not None]
    years, cells = [y for y, _ in known], [c for _, c in known]
    if cy <= years[0]:
        return tuple(cells[0])
    for i in range(len(years) - 1):
        if years[i] <= cy <= years[i + 1]:
            f = (cy - years[i]) / float(years[i + 1] - years[i])

            def mix(a, b):
                if a <= 0.0 or b <= 0.0:
                    return a + (b - a) * f
                return math.exp(math.log(a) + (math.log(b) - math.log(a)) * f)
            return tuple(mix(cells[i][k], cells[i + 1][k]) for k in (0, 1))
    return tuple(cells[-1])


def mark(value, rng):
    if rng is None or value is None:
        return ""
    if value < rng[0] * (1 - 1e-6):
        return "<<"
    if value > rng[1] * (1 + 1e-6):
        return ">>"
    return ""


def fmt(v):
    if v is None:
        return "-"
    if v == 0.0:
        return "0"
    if abs(v) >= 100:
        return "%.0f" % v
    if abs(v) >= 10:
        return "%.1f" % v
    if abs(v) >= 1:
        return "%.2f" % v
    return "%.3g" % v


def fmt_range(rng):
    def short(v):
        return "0" if v == 0 else "%.2g" % v if v < 10 else "%.0f" % v
    return "%s-%s" % (short(rng[0]), short(rng[1]))


# ---------------------------------------------------------------- the made numbers of evaporative group 1

class Group1:
    """What of evaporative group 1's losses its made numbers give, worked out
    from the committed tables as the evaporative step forms the losses:

    - running loss: a trip loses the base rate (the made zero-mile rate,
      odometer deterioration and age slope of each regime) times the trip's
      length over 25 minutes, but at least once, and the given trip
      coefficients times its minutes, at most 350 g, and never below 0; the
      made share is the base's, over the class's trip durations of the day
      and the regimes of the age (the given fraction rows), a regime's base
      below 0 taking from the given part;
    - resting and diurnal losses: above the break each regime's curve is the
      given cubic plus the made constant, which is to join it to the given
      low line at the break; the made part is what the constant adds beyond
      that join, over the territory's hours of the year (the hours of a
      rising temperature for the diurnal loss, the others for the resting
      loss).

    The temperature, vapour-pressure and ethanol factors scale a regime's
    whole loss and are left out."""

    GROUP = 1
    CURVE_MODE = {"resting loss": 3, "diurnal": 6}
    CURVE_TABLE = {"resting loss": "EV_REST_TCOEF_DEFAULTS", "diurnal": "EV_DIUR_TCOEF_DEFAULTS"}

    def __init__(self):
        from tables.basic_rates import class_odometers
        g = self.GROUP
        self.frac = read_gen_table("evap_rates", "EV_REGFRAC_COEF_DEFAULTS")
        ber = [(read_gen_table("evap_rates", "BER_EVAP_ZM_R%d" % r), read_gen_table("evap_rates", "BER_EVAP_DR_R%d" % r))
               for r in range(1, 6)]

        def per_regime(table):
            cells = read_gen_table("evap_rates", table)
            return [cells.get((r - 1) + 5 * (g - 1), 0.0) for r in range(1, 6)]
        self.age_coef = per_regime("EV_AGE_COEF_DEFAULTS")
        self.trip_a = per_regime("EV_RUNLS_TRIP_A_DEFAULTS")
        self.trip_b = per_regime("EV_RUNLS_TRIP_B_DEFAULTS")
        self.zm = {m: [z.get(3 + 11 * ((m - 1) + 10 * (g - 1)), 0.0) for z, _ in ber] for m in (2, 3, 6)}
        self.dr = {m: [d.get(3 + 11 * ((m - 1) + 10 * (g - 1)), 0.0) for _, d in ber] for m in (2, 3, 6)}
        self.curves = {}
        for e, table in self.CURVE_TABLE.items():
            cells = read_gen_table("evap_rates", table)
            self.curves[e] = [[cells.get((i - 1) + 4 * ((r - 1) + 5 * (g - 1)), 0.0) for i in range(1, 5)]
                              for r in range(1, 6)]
        self.bins = read_gen_table("hourly", "TRIP_DUR_BINS_DEFAULTS")
        self.trip_pct = read_gen_table("hourly", "TRIP_DUR_PCT_DEFAULTS")
        temps = read_gen_table("climate", "TEMP_PROFILE_DEFAULTS")
        self.temps = [[temps.get((h - 1) + 24 * ((m - 1) + 15 * (TERRITORY - 1)), 0.0) for h in range(1, 25)]
                      for m in range(1, 13)]
        self.odometers = class_odometers()
        self.cache = {}

    def fractions(self, mode, age):
        """The regime fractions of the group at an age (the evaporative
        regime-fraction curves, normalised as the model does)."""
        g = self.GROUP
        f = []
        for r in range(1, 6):
            c = [self.frac.get((i - 1) + 4 * ((6 - r - 1) + 5 * ((mode - 1) + 10 * (g - 1))), 0.0) for i in range(1, 5)]
            if r <= 2:
                v = min(c[0] + c[1] * age + c[2] * age * age, c[3])
            else:
                v = c[0] / (c[1] + c[2] * math.exp(c[3] * age)) if c[1] + c[2] > 0 else 0.0
            f.append(max(v, 0.0))
        s = sum(f) or 1.0
        return f if 0.9999995 < s < 1.0000005 else [v / s for v in f]

    def joins(self, process):
        """Per regime: the made constant of the curve and the constant that
        joins the given cubic to the given low line at the break."""
        m = self.CURVE_MODE[process]
        out = []
        for r in range(1, 6):
            c = [f32(v) for v in self.curves[process][r - 1]]
            brk, start = (70.0, 40.0) if r == 3 else (65.0, 55.0)
            out.append((f32(self.zm[m][r - 1]), f32(c[3] * (brk - start) - (c[2] * brk ** 3 + c[1] * brk ** 2 + c[0] * brk))))
        return out

    def made_share(self, process, cls, age):
        key = (process, cls if process == "running loss" else 0, age)
        if key not in self.cache:
            self.cache[key] = (self.runloss_share(cls, age) if process == "running loss"
                               else self.curve_share(process, age))
        return self.cache[key]

    def trip_weights(self, cls):
        nb = len(self.bins)
        w = [0.0] * nb
        for h in range(24):
            for k in range(nb):
                w[k] += self.trip_pct.get(k + nb * (h + 24 * (cls - 1)), 0.0)
        s = sum(w)
        return [v / s for v in w] if s > 0 else w

    def runloss_share(self, cls, age):
        odo = self.odometers[cls][min(age, 45) - 1]
        f = self.fractions(2, age)
        w = self.trip_weights(cls)
        made = given = 0.0
        for r in range(5):
            if f[r] <= 0.0:
                continue
            base = self.age_coef[r] * age + self.zm[2][r] + self.dr[2][r] * 10000.0 * odo
            a, b = self.trip_a[r], self.trip_b[r]
            mr = gr = 0.0
            for k, wk in enumerate(w):
                if wk <= 0.0:
                    continue
                t = self.bins[k]
                if t <= 25:
                    dm, dg = 0.0, (b * t + a) * t
                else:
                    dm, dg = (t / 25.0 - 1.0) * base, ((a * 25.0 + b * 625.0) * t) / 25.0
                if dm + dg > 350.0 - base and dm + dg > 0.0:
                    s = (350.0 - base) / (dm + dg)
                    dm, dg = dm * s, dg * s
                if base + dm + dg < 0.0:
                    continue
                mr += wk * (base + dm)
                gr += wk * dg
            # A base below 0 (group 1's Normal: the minutes before its fuel
            # warms, which the order of the corrected regimes asks of the
            # given coefficients) only takes from what the given
            # coefficients lose: it is part of their loss, not a made one.
            if mr < 0.0:
                gr += mr
                mr = 0.0
            made += f[r] * mr
            given += f[r] * gr
        return made / (made + given) if made + given > 0.0 else 0.0

    def curve_share(self, process, age):
        f = self.fractions(self.CURVE_MODE[process], age)
        joins = self.joins(process)
        made = total = 0.0
        for temps in self.temps:
            for h in range(24):
                t, before = temps[h], temps[h - 1]
                rising = (t - before) / (t + before) > 2.0e-5 if t + before != 0 else False
                if rising != (process == "diurnal"):
                    continue
                t = min(t, 110.0)
                for r in range(5):
                    if f[r] <= 0.0:
                        continue
                    c = self.curves[process][r]
                    b, join = joins[r]
                    brk, start = (70.0, 40.0) if r == 2 else (65.0, 55.0)
                    tl = max(start, t)
                    if tl > brk:
                        total += f[r] * (c[2] * tl ** 3 + c[1] * tl ** 2 + c[0] * tl + b)
                        made += f[r] * (b - join)
                    else:
                        total += f[r] * c[3] * (tl - start)
        return made / total if total > 0.0 else 0.0

    def lines(self, given_keys):
        """What the report takes as the group's made numbers, and the joins."""
        g = self.GROUP
        out = []
        if (g, "running loss") in given_keys:
            out.append("  group %d's made running-loss numbers (the base a trip loses at least once, and per 25 minutes of a "
                       "longer trip): zero-mile %s g, deterioration %s g per mile, age slope %s g a year (Normal, "
                       "Moderate, High)" % (g, ", ".join(fmt_exact(v) for v in self.zm[2][:3]),
                                             ", ".join(fmt_exact(v) for v in self.dr[2][:3]),
                                             ", ".join(fmt_exact(v) for v in self.age_coef[:3])))
        for e in ("resting loss", "diurnal"):
            if (g, e) in given_keys:
                out.append("  group %d's made %s constants (Normal, Moderate, High) %s; the constants that join the "
                           "given curves to their low lines at the break %s" % (
                               g, e, ", ".join(fmt_exact(b) for b, _ in self.joins(e)[:3]),
                               ", ".join(fmt_exact(j) for _, j in self.joins(e)[:3])))
        return out


# ---------------------------------------------------------------- fleet cells

class Cells:
    """The exhaust, start and evaporative cells of every class and fuel,
    their verdicts, the class and fuel shares and the lines of the tables."""

    def __init__(self, ranges, years, curves, checks):
        self.ranges = ranges
        self.years = years
        self.curves = curves
        self.lines = []
        self.given_cells = {}
        self.out = 0
        self.given = 0
        self.failures = []    # the cells out of range, named
        self.values = {}      # (kind, group, item, cy) -> (value, made part, given part)
        self.verdicts = {}    # (kind, group, item, cy) -> "", "given", "<<" or ">>"
        self.ranges_of = {}   # (kind, group, item, cy) -> the range the cell was judged against
        self.given_keys, self.given_why = self.given_evaporative(checks)
        self.group1 = Group1()
        d = ranges["given_starts_diesel"]
        self.diesel_starts_ok = checks.source_has(d["what"], d["source"], d["pattern"])
        self.share_lines = []
        self.share_out = 0
        self.table_rows = []
        self.given_starts = {}    # class and fuel -> [(year, cell, value, made part)]
        self.new_fleets = self.given_new_fleets(checks)
        self.new_fleet_lines = []

    def given_evaporative(self, checks):
        """{(evaporative group, process)} whose numbers are given, each with
        its table checked, and the reason per key."""
        keys, why = set(), {}
        for e in self.ranges["given_evaporative"]:
            ok = all(checks.table_values("evaporative group %d %s" % (e["group"], t["what"]), t["module"],
                                         t["table"], t["first"], t["values"]) for t in e["tables"])
            if ok:
                for p in e["processes"]:
                    keys.add((e["group"], p))
                    why[(e["group"], p)] = e["why"]
        return keys, why

    def given_new_fleets(self, checks):
        """{(class and fuel, calendar year): entry} of the fleets the given
        growth rates make new (given_new_fleets), each with its growth rates
        checked in the committed table."""
        out = {}
        for e in self.ranges.get("given_new_fleets", []):
            gr = e["growth"]
            first = (gr["first_year"] - 1969) + 73 * ((e["class"] - 1) + 21 * ((e["fuel"] - 1) + 3 * (TERRITORY - 1)))
            if checks.table_values("%s: the growth rates of %d-%d" % (e["group"], gr["first_year"], gr["first_year"] +
                                                                        len(gr["values"]) - 1),
                                   gr["module"], gr["table"], first, gr["values"]):
                out[(e["group"], e["calendar_year"])] = e
        return out

    def new_fleet(self, g, spec, p, cy, v, rng, accs, rows):
        """True where the cell is low because its fleet is new by the given
        growth rates: at least first_year_share_min of it in its first year
        by them and in the run, and the same vehicles' cell of the next
        report year in range."""
        e = self.new_fleets.get((g, cy))
        if e is None or p not in e["pollutants"] or mark(v, rng) != "<<":
            return False
        gr = e["growth"]
        older = 1.0 + gr["values"][cy - 1 - gr["first_year"]]   # the fleet of the year before, of this year's
        code, word = CLASS_CODES[e["class"] - 1], FUEL_WORDS[e["fuel"] - 1]
        mys = [(int(r["MdlYr"]), num(r["Pop"])) for r in self.years[cy].my if r["Veh"] == code and r["Tech"] == word]
        pop = sum(n for _, n in mys)
        first = sum(n for m, n in mys if m == cy) / pop if pop > 0 else 0.0
        nxt = cy + (YEARS[1] - YEARS[0])
        later = accs.get(nxt)
        v_next = later[p] / later["VKT"] if later and later["VKT"] > 0 else None
        in_range = v_next is not None and not mark(v_next, reference_range(rows[p], self.ranges["range_years"], nxt))
        ok = 1.0 - older >= e["first_year_share_min"] and first >= e["first_year_share_min"] and in_range
        if ok:
            self.new_fleet_lines.append(
                "  %s %s %d: %s g/km [%s]: %s of its vehicles of model year %d; the given growth rates leave %s of the "
                "fleet on the road in %d; in %d: %s g/km, in range (%s)" % (
                    g, p, cy, fmt(v), fmt_range(rng), pct(first), cy, pct(older), cy - 1, nxt, fmt(v_next), e["why"]))
        return ok

    def verdict(self, key, value, rng, made, given, made_extra=()):
        """"" in range; "given" where the made part is in range (or there
        are no made vehicles), every made part of a given group is within
        its upper end (made_extra: (value, upper end)) and the given part
        alone lies out on the same side; else the mark of the failing
        cell."""
        m = mark(value, rng)
        self.ranges_of[key] = rng
        v = ""
        if m:
            if (given is not None and mark(given, rng) == m and (made is None or not mark(made, rng))
                    and all(x is None or x <= hi * (1 + 1e-6) for x, hi in made_extra)):
                self.given += 1
                v = "given"
            else:
                self.fail(key, value, rng, m)
                v = m
        self.verdicts[key] = v
        return v

    def fail(self, key, value, rng, m):
        kind, g, item, cy = key
        unit = {"exhaust": "g/km", "start": "g", "evap": "g/day", "made": "g/day"}[kind]
        self.out += 1
        self.failures.append("%s %s %d: %s %s %s [%s]" % (g, item, cy, fmt(value), unit, m, fmt_range(rng)))

    def row(self, label, cells):
        """A row of the table being built: its label and a cell per year."""
        self.table_rows.append((label, cells))

    def flush(self):
        """The rows of the table, each cell as wide as the widest of the
        table and one space."""
        width = max([11] + [len(c) + 1 for _, cells in self.table_rows for c in cells])
        label = max(len(l) for l, _ in self.table_rows)
        for l, cells in self.table_rows:
            self.lines.append(("%-*s" % (label, l) + "".join("%*s" % (width, c) for c in cells)).rstrip())
        self.table_rows = []

    def groups_with(self, key):
        return [(g, spec) for g, spec in self.ranges["groups"].items() if key in spec]

    def exhaust_rows_of(self, spec):
        """{pollutant: cells} of a class and fuel: its reference row and, for
        a pollutant the row lacks, the row of the nearest group."""
        R = self.ranges["exhaust_g_per_km"]
        rows = dict(R[spec["exhaust"]])
        for p, row in spec.get("nearest", {}).items():
            rows[p] = R[row][p]
        return rows

    def unranged(self):
        """Every class and fuel with vehicles in a calendar year has a group."""
        have = {(c, spec["fuel"]) for spec in self.ranges["groups"].values() for c in spec["classes"]}
        for cy in YEARS:
            for r in self.years[cy].vh:
                if r["Tech"] in FUEL_WORDS and num(r["VKT"]) > 0 and (class_number(r), r["Tech"]) not in have:
                    self.out += 1
                    self.failures.append("%s %s %d: vehicles without a range" % (r["Veh"], r["Tech"], cy))

    def exhaust(self):
        R = self.ranges
        self.lines.append("Exhaust (running + start), g/km, of every class and fuel with vehicles; the line below each "
                          "row: the range of measured fleets (- no reference)")
        self.row("%-8s %-5s" % ("group", "pol"), [str(cy) for cy in YEARS])
        for g, spec in R["groups"].items():
            rows = self.exhaust_rows_of(spec)
            accs = {cy: group_exhaust(self.years[cy], spec) for cy in YEARS}
            if all(a["VKT"] <= 0 for a in accs.values()):
                continue
            for p in EXHAUST:
                cells = rows.get(p)
                vals, rngs = [], []
                for cy in YEARS:
                    acc = accs[cy]
                    if acc["VKT"] <= 0:
                        vals.append("-")
                        rngs.append("")
                        continue
                    v = acc[p] / acc["VKT"]
                    rng = reference_range(cells, R["range_years"], cy) if cells else None
                    self.values[("exhaust", g, p, cy)] = (v, None, None)
                    made, given = v, None
                    if rng and self.new_fleet(g, spec, p, cy, v, rng, accs, rows):
                        made, given = None, v     # all of the cell's place below the range is the fleet's age
                    verdict = self.verdict(("exhaust", g, p, cy), v, rng, made, given) if rng else ""
                    vals.append("%s%s" % (fmt(v), "*" if verdict == "given" else verdict))
                    rngs.append(fmt_range(rng) if rng else "-")
                self.row("%-8s %-5s" % (g, p), vals)
                self.row("", rngs)
        self.flush()
        self.unranged()

    def start_value(self, cy, code, cols, trips, pol, temp):
        """The trip-weighted start of the columns at the soak of the cells."""
        tot = sum(trips.get((code, c), 0.0) for c in cols)
        if tot <= 0:
            return None
        v = 0.0
        for c in cols:
            pts = self.curves.get((cy, pol, code, c), {}).get(temp, [])
            g = next((x for m, x in pts if m == START_SOAK), 0.0)
            v += trips.get((code, c), 0.0) / tot * g
        return v

    def starts(self):
        R = self.ranges
        cold = R["starts_cold_factor"]
        d = R["given_starts_diesel"]
        self.lines.append("")
        self.lines.append("Starts, g per start after a %d-minute soak, at 20 C (range: measured fleets) and -5 C (range: up "
                          "to %d times the 20 C range and the cell's own 20 C value); diesel: the groups without a start "
                          "factor (given) apart from the others" % (START_SOAK, cold))
        self.row("%-8s %-9s" % ("group", "pol"), [str(cy) for cy in YEARS])
        name = {"Total Organic Gases": "HC", "Carbon Monoxide": "CO", "Oxides of Nitrogen": "NOx"}
        pol_of = {v: k for k, v in name.items()}
        trips = {cy: column_trips(self.years[cy]) for cy in YEARS}
        scr = [g for g, (cat, fuel) in exhaust_group_attrs().items() if fuel == "D" and cat == "SCR "]
        for g, spec in R["groups"].items():
            code = CLASS_CODES[spec["classes"][0] - 1]
            diesel = spec["fuel"] == "DSL"
            cols = {"GAS": ("NCAT", "CAT"), "DSL": ("DSL",), "LPG": ("LPG",)}[spec["fuel"]]
            rows = R["starts_g_per_start"]["diesel" if diesel else "petrol or LPG"]
            if all(self.start_value(cy, code, cols, trips[cy], "Carbon Monoxide", 20) is None for cy in YEARS):
                continue
            for p in START_CELL_POLS:
                if p not in rows:
                    continue
                warm = {}
                for temp in START_TEMPS:
                    vals, rngs = [], []
                    for cy in YEARS:
                        v = self.start_value(cy, code, cols, trips[cy], pol_of[p], temp)
                        if v is None:
                            vals.append("-")
                            rngs.append("")
                            continue
                        rng = reference_range(rows[p], R["range_years"], cy)
                        if temp == 20:
                            warm[cy] = v
                        else:
                            rng = (rng[0], cold * rng[1])
                        made, given = v, None
                        if diesel and self.diesel_starts_ok:
                            # The groups without a start factor start at 0 g; the
                            # SCR groups' NOx is the made part.
                            share = group_trips(self.years[cy], code, scr) / sum(
                                trips[cy].get((code, c), 0.0) for c in cols) if p == "NOx" else 0.0
                            made = v / share if share > 0 else None
                            given = 0.0
                        key = ("start", g, "%s %dC" % (p, temp), cy)
                        self.values[key] = (v, made if diesel else None, given)
                        verdict = self.verdict(key, v, rng, made, given)
                        if temp != 20 and verdict in ("", "given") and v > cold * warm[cy] * (1 + 1e-6):
                            # More than the factor times its own 20 C start.
                            if verdict == "given":
                                self.given -= 1
                            self.fail(key, v, (0.0, cold * warm[cy]), ">>")
                            verdict = self.verdicts[key] = ">>"
                        vals.append("%s%s" % (fmt(v), "*" if verdict == "given" else verdict))
                        rngs.append(fmt_range(rng))
                        if verdict == "given":
                            self.given_starts.setdefault(g, []).append((cy, "%s %dC" % (p, temp), v, made))
                    self.row("%-8s %-9s" % (g, "%s %dC" % (p, temp)), vals)
                    self.row("", rngs)
        self.flush()
        self.lines.append("  (* given: %s)" % d["why"])

    def evaporative(self):
        R = self.ranges
        self.lines.append("")
        self.lines.append("Evaporative HC, g per vehicle and day, of every petrol class with vehicles; the line below "
                          "each row: the range of measured fleets; \"made part\": what the made numbers of a given "
                          "evaporative group give its vehicles (up to the upper end)")
        self.row("%-8s %-13s" % ("group", "process"), [str(cy) for cy in YEARS])
        for g, spec in self.groups_with("evap"):
            items = R["evap_g_per_vehicle_day"][spec["evap"]]
            scale = spec.get("evap_scale", 1)
            parts = {cy: evap_parts(self.years[cy], spec, self.given_keys, self.group1) for cy in YEARS}
            if all(parts[cy][EVAP[0]]["all"][1] <= 0 for cy in YEARS):
                continue
            for item in list(EVAP) + ["total"]:
                vals, rngs, made_vals = [], [], []
                any_made_part = False
                # The made numbers of a given group (its vehicles those of
                # uncontrolled fuel systems) up to what a measured vehicle of
                # their technology shows: the fleet of the reference's year.
                made_rng = (0.0, reference_range(items[item], R["range_years"], R["made_part_year"])[1] * scale)
                for cy in YEARS:
                    if parts[cy][EVAP[0]]["all"][1] <= 0:
                        vals.append("-")
                        rngs.append("")
                        made_vals.append("")
                        continue
                    v, made, given, g1made, share = split_value(parts[cy], item)
                    rng = reference_range(items[item], R["range_years"], cy)
                    rng = (rng[0], rng[1] * scale)
                    self.values[("evap", g, item, cy)] = (v, made, given)
                    made_mark = ""
                    if g1made is not None:
                        any_made_part = True
                        mkey = ("made", g, item + " made part", cy)
                        self.values[mkey] = (g1made, None, None)
                        made_mark = self.verdict(mkey, g1made, made_rng, g1made, None)
                    m = self.verdict(("evap", g, item, cy), v, rng, made, given, ((g1made, made_rng[1]),))
                    vals.append("%s%s" % (fmt(v), "*" if m == "given" else m))
                    rngs.append(fmt_range(rng))
                    made_vals.append("%s%s" % (fmt(g1made), made_mark) if g1made is not None else "-")
                    if m == "given":
                        self.given_cells.setdefault((g, item), []).append(
                            "%d: %s g [%s], made vehicles %s, given vehicles %s of which made part %s (%s of the "
                            "vehicles)" % (cy, fmt(v), fmt_range(rng), fmt(made), fmt((given or 0.0) + (g1made or 0.0)),
                                           fmt(g1made), pct(share)))
                self.row("%-8s %-13s" % (g, item), vals)
                self.row("", rngs)
                if any_made_part:
                    self.row("%-8s %-13s" % ("", "made part"), made_vals)
        self.flush()

    def shares(self):
        """Each class and fuel's share of the territory's total of each
        pollutant beside its share of the vehicle-km; a share of CO, HC or
        NOx more than the factor times the vehicle-km share fails unless the
        class and fuel's own cells of the pollutant are in range (or
        given)."""
        R = self.ranges
        factor = R["share_factor"]
        judged = R["share_pollutants"]
        self.share_lines.append("Shares of the territory's totals (exhaust and evaporative), percent: each class and "
                                "fuel's share of the vehicle-km and of each pollutant; ! more than %g times its share "
                                "of the vehicle-km (%s) and its own rates not in range: fails; + more than %g times, "
                                "its own rates in range" % (factor, ", ".join(judged), factor))
        for cy in YEARS:
            tot = group_share_totals(self.years[cy])
            all_ = tot.get((0, "ALL"))
            if not all_ or all_["VKT"] <= 0:
                continue
            self.share_lines.append("  %d %-8s" % (cy, "") + "".join("%9s" % p for p in ("VKT",) + EXHAUST))
            for g, spec in R["groups"].items():
                acc = {}
                for c in spec["classes"]:
                    for k, v in tot.get((c, spec["fuel"]), {}).items():
                        acc[k] = acc.get(k, 0.0) + v
                if acc.get("VKT", 0.0) <= 0:
                    continue
                vkt = acc["VKT"] / all_["VKT"]
                cells = ["%9s" % fmt(100 * vkt)]
                for p in EXHAUST:
                    s = acc.get(p, 0.0) / all_[p] if all_.get(p, 0.0) > 0 else 0.0
                    flag = ""
                    if p in judged and s > factor * vkt:
                        if self.own_in_range(g, p, cy):
                            flag = "+"
                        else:
                            flag = "!"
                            self.share_out += 1
                            self.failures.append("%s %s share %d: %s %% of the territory's %s from %s %% of its "
                                                 "vehicle-km" % (g, p, cy, fmt(100 * s), p, fmt(100 * vkt)))
                    cells.append("%9s" % (fmt(100 * s) + flag))
                self.share_lines.append("       %-8s" % g + "".join(cells))

    def own_in_range(self, g, p, cy):
        """The class and fuel's cells of the pollutant in the year are judged
        and all in range or given."""
        keys = [k for k in self.verdicts if k[1] == g and k[3] == cy and (
            (k[0] == "exhaust" and k[2] == p) or (k[0] == "start" and k[2].split()[0] == p)
            or (p == "HC" and k[0] in ("evap", "made")))]
        return bool(keys) and all(self.verdicts[k] in ("", "given") for k in keys)

    def given_text(self):
        """The given cells, by class and fuel and item, each with both parts
        (g per vehicle-day of the vehicles of each part), then the given
        numbers behind them."""
        lines = []
        if self.new_fleet_lines:
            lines.append("  New fleets (the cell below the range by the fleet's age, which the given growth rates set):")
            lines += ["    " + l.strip() for l in self.new_fleet_lines]
        if self.given_starts:
            lines.append("  Diesel starts (given part: the groups without a start factor, 0 g; made part: the SCR "
                         "groups' NOx):")
        for g, cases in self.given_starts.items():
            zero = [(cy, item) for cy, item, v, made in cases if v == 0.0 and made is None]
            items = []
            for item in sorted({i for _, i in zero}):
                ys = [cy for cy, i in zero if i == item]
                items.append("%s %s" % (item, years_text(ys)))
            rest = ["%s %d: %s g, the SCR groups %s" % (item, cy, fmt(v), fmt(made))
                    for cy, item, v, made in cases if not (v == 0.0 and made is None)]
            lines.append("      %s: 0 g: %s%s" % (g, "; ".join(items), "; " + "; ".join(rest) if rest else ""))
        for (g, item), cases in self.given_cells.items():
            groups = sorted({k[0] for k in self.given_keys if item in ("total", k[1])})
            lines.append("  %s %s (given part: evaporative group %s):" % (g, item, ", ".join(map(str, groups))))
            for i in range(0, len(cases), 2):
                lines.append("      " + "; ".join(cases[i:i + 2]))
        whys = []
        for k in sorted(self.given_keys, key=lambda k: (k[0], EVAP.index(k[1]))):
            if self.given_why[k] not in whys:
                whys.append(self.given_why[k])
        lines += ["  " + w for w in whys]
        lines += self.group1.lines(self.given_keys)
        return lines


def markdown_table(ranges, cells, years=(2000, 2020, 2040)):
    """The cells of some calendar years as Markdown tables, one row per class
    and fuel, each cell its values in those years: * given, ! out of range,
    in brackets a value the reference gives no range for, - no vehicles."""
    R = ranges
    tables = (("exhaust", "Exhaust (running + start), g/km", EXHAUST),
              ("start", "Starts after a 12-hour soak at 20 C, g", tuple("%s 20C" % p for p in START_CELL_POLS)),
              ("evap", "Evaporative HC, g per vehicle and day", tuple(EVAP) + ("total",)))
    out = []
    for kind, title, items in tables:
        rows = [g for g in R["groups"] if any(k[0] == kind and k[1] == g for k in cells.values)]
        heads = [i.replace(" 20C", "") for i in items]
        out += ["", "%s, %s:" % (title, " / ".join(str(cy) for cy in years)), "",
                "| class and fuel | " + " | ".join(heads) + " |", "|---|" + "---|" * len(items)]
        for g in rows:
            row = []
            for item in items:
                texts = []
                for cy in years:
                    key = (kind, g, item, cy)
                    if key not in cells.values:
                        texts.append("-")
                        continue
                    v = fmt(cells.values[key][0])
                    verdict = cells.verdicts.get(key)
                    texts.append("(%s)" % v if verdict is None else v + {"": "", "given": "*"}.get(verdict, "!"))
                row.append(" / ".join(texts))
            out.append("| %s | %s |" % (g, " | ".join(row)))
    return "\n".join(out[1:]) + "\n"


def split_value(parts, item):
    """(value, made vehicles, given part, made part of the given vehicles,
    given share of the vehicles) of a cell, g per vehicle-day: each part over
    its own vehicles (None without vehicles); a total sums the processes'
    parts."""
    procs = EVAP if item == "total" else (item,)
    v = made = given = g1made = 0.0
    has_made = has_given = False
    share = 0.0
    for e in procs:
        a = parts[e]
        v += a["all"][0] / a["all"][1] if a["all"][1] > 0 else 0.0
        if a["made"][1] > 0:
            made += a["made"][0] / a["made"][1]
            has_made = True
        if a["given"][1] > 0:
            given += a["given_only"] / a["given"][1]
            g1made += a["given_made"] / a["given"][1]
            has_given = True
            share = max(share, a["given"][1] / a["all"][1])
    return (v, made if has_made else None, given if has_given else None, g1made if has_given else None, share)


def years_text(ys):
    """Calendar years as runs of the report's years: "2000-2040", "2000, 2010"."""
    out, run = [], []
    for y in list(ys) + [None]:
        if run and (y is None or YEARS.index(y) != YEARS.index(run[-1]) + 1):
            out.append(str(run[0]) if len(run) == 1 else "%d-%d" % (run[0], run[-1]))
            run = []
        if y is not None:
            run.append(y)
    return ", ".join(out)


def pct(x):
    return "%.1f %%" % (100.0 * x)


# ---------------------------------------------------------------- model-year shapes

def model_year_rates(year):
    """{(class, fuel, model year): {'VKT', 'Pop', 'share', pollutant: g/km}};
    CO2 of the running exhaust alone (the start CO2 per km follows the trips
    per km, which change with a vehicle's yearly mileage)."""
    out = {}
    for r in year.my:
        if r["Tech"] == "TOT":
            continue
        vkt = num(r["VKT"])
        rates = {"VKT": vkt, "Pop": num(r["Pop"])}
        for p in EXHAUST:
            rates[p] = year.grams(r, p, ("RUNEX", "STREX")) / vkt if vkt > 0 else 0.0
        rates["CO2"] = year.grams(r, "CO2", ("RUNEX",)) / vkt if vkt > 0 else 0.0
        out[(class_number(r), r["Tech"], int(r["MdlYr"]))] = rates
    totals = {}
    for (cls, fuel, my), r in out.items():
        totals[(cls, fuel)] = totals.get((cls, fuel), 0.0) + r["Pop"]
    for (cls, fuel, my), r in out.items():
        t = totals[(cls, fuel)]
        r["share"] = r["Pop"] / t if t > 0 else 0.0
    return out


def oldest_model_year(rates, cls, fuel):
    ys = [m for (c, f, m) in rates if c == cls and f == fuel and rates[(c, f, m)]["Pop"] > 0]
    return min(ys) if ys else None


def counted(rates, key):
    r = rates.get(key)
    return r is not None and r["VKT"] > 0 and r["share"] >= MIN_SHARE and key[2] != oldest_model_year(rates, *key[:2])


def shape_newer_cleaner(by_year, tol):
    """Within a class and fuel, the model year ten years newer at the same
    age (ten calendar years later) emits no more; running CO2 no more than
    10 % more."""
    faults = []
    for c0 in YEARS:
        c1 = c0 + 10
        if c1 not in by_year:
            continue
        r0, r1 = by_year[c0], by_year[c1]
        for (cls, fuel, my), a in r0.items():
            b = r1.get((cls, fuel, my + 10))
            if not counted(r0, (cls, fuel, my)) or not counted(r1, (cls, fuel, my + 10)):
                continue
            for p in SHAPE_POLS + ("CO2",):
                limit = a[p] * (1.10 if p == "CO2" else 1.0 + tol)
                if b[p] > limit + 1e-9:
                    faults.append((b[p] / a[p] if a[p] > 0 else float("inf"), cls, fuel, p, c0 - my + 1, my, my + 10,
                                   a[p], b[p], c0, c1))
    return sorted(faults, reverse=True)


def restart_given(fault, rows, given):
    """The repair-reset entry that explains a case of the newer-model-year
    shape, or None: the older model year has vehicles of a group whose
    odometer restarts with the repair programme, and in the older calendar
    year the restart lies behind them (from the restart year on, for model
    years before it, NOx of taxis excepted from 2015), so at the same age
    they run on younger catalysts."""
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


class DieselPrograms:
    """What lowers a diesel model year's rates as it ages: the replacement
    programmes and the programme years of the built-in fleet (calendar years,
    model years and groups per class, checked against the source), and the
    diesel-programme factors of FUEL_EFFECT_D by calendar-year group."""

    def __init__(self, spec, checks):
        self.spec = spec
        self.ok = True
        src = source_text(spec["source"])
        for prog in spec["programmes"]:
            block = re.search(r"%s\[\] = \{(.*?)\};" % re.escape(prog["list"]), src, re.S)
            listed = {}
            if block:
                for cls, gs in re.findall(r"VehClass::(\w+), \{([\d, ]+)\}", block.group(1)):
                    listed[CLASS_CODES.index(cls) + 1] = sorted(int(x) for x in gs.split(","))
            want = {CLASS_CODES.index(k) + 1: sorted(v) for k, v in prog["groups"].items()}
            checks.note(listed == want, "%s: the groups of %s per class" % (prog["name"], prog["list"]))
            self.ok = self.ok and listed == want
        self.d = read_gen_table("exh_cf", "FUEL_EFFECT_D_DEFAULTS")
        fe = spec["fuel_effect_d"]
        fuels = exhaust_group_fuels()
        bad = []
        for p, pi in fe["pollutants"].items():
            want = [[f32(v) for v in row] for row in fe["rows"][p]]
            for g, letter in fuels.items():
                if letter != "D":
                    continue
                for m in range(1, 6):
                    got = [f32(self.at(m, pi, k, g)) for k in range(1, 9)]
                    if got not in want:
                        bad.append((p, g, m))
        checks.note(not bad, "FUEL_EFFECT_D: every diesel group's NOx and PM rows of modes 1-5 are one of the given "
                             "rows %s" % ("" if not bad else "(not: %s)" % bad[:5]))

    def at(self, m, pi, k, g):
        return self.d.get((m - 1) + 10 * ((pi - 1) + 11 * ((k - 1) + 8 * (g - 1))), 0.0)

    def programme(self, cls, my, ca, cb, row):
        for prog in self.spec["programmes"]:
            y0, y1 = prog["calendar_years"]
            m0, m1 = prog["model_years"]
            groups = prog["groups"].get(CLASS_CODES[cls - 1], [])
            if ca < y1 and cb >= y0 and (m0 is None or m0 <= my <= m1) and any(g in row for g in groups):
                return prog["name"]
        return None

    def fuel_bound(self, p, ca, cb, row, fuels):
        """The largest fall of pollutant p the diesel-programme factors of
        the row's diesel groups give between the calendar years (0 where
        they lie in one calendar-year group)."""
        spec = self.spec["fuel_effect_d"]
        if p not in spec["pollutants"]:
            return 0.0
        ka, kb = (sum(1 for y in spec["year_groups_from"] if c >= y) for c in (ca, cb))
        if ka == kb:
            return 0.0
        pi = spec["pollutants"][p]
        worst = 1.0
        for g in row:
            if fuels.get(g) != "D":
                continue
            for m in range(1, 6):
                for half in (0, 4):
                    a, b = self.at(m, pi, ka + 1 + half, g), self.at(m, pi, kb + 1 + half, g)
                    if a > 0:
                        worst = min(worst, b / a)
        return 1.0 - worst


def restart_between(case, rows, reset):
    """The repair-reset entry when a model year's fall lies across the
    restart: the model year is older than the restart, the later calendar
    year at or after it, and its row holds a reset group (NOx of the
    excepted classes from their year left out)."""
    _, cls, fuel, my, p, ca, cb, _, _ = case
    start = reset["restart_year"]
    if not (my < start and ca < start <= cb):
        return None
    if p == "NOx" and any(e["class"] == cls and cb >= e["from"] for e in reset.get("nox_excepted", [])):
        return None
    return reset if any(g in reset["groups"] for g in rows.get((cls, my), {})) else None


def shape_life(by_year, tol, rows, fuels, progs, reset):
    """A model year's running CO2 changes by less than 10 % over the
    calendar years; its pollutants do not fall as it ages, except a diesel
    model year that a replacement programme or the programme years touch
    (its groups listed, its model years, the programme's calendar years) and
    a diesel NOx or PM fall no larger than FUEL_EFFECT_D gives between
    calendar-year groups."""
    co2, fall, excused = [], [], []
    keys = set()
    for cy in YEARS:
        keys.update(k for k, v in by_year[cy].items() if v["VKT"] > 0)
    for key in sorted(keys):
        cls, fuel, my = key
        seq = [(cy, by_year[cy][key]) for cy in YEARS if counted(by_year[cy], key)]
        vals = [r["CO2"] for _, r in seq if r["CO2"] > 0]
        if len(vals) >= 2 and max(vals) / min(vals) - 1.0 >= 0.10:
            co2.append((max(vals) / min(vals) - 1.0, cls, fuel, my))
        row = rows.get((cls, my), {})
        for p in SHAPE_POLS:
            for (ca, a), (cb, b) in zip(seq, seq[1:]):
                if not b[p] < a[p] * (1.0 - tol) - 1e-9:
                    continue
                drop = 1.0 - b[p] / a[p]
                case = (drop, cls, fuel, my, p, ca, cb, a[p], b[p])
                why = "RepairResetGroup" if restart_between(case, rows, reset) else None
                if why is None and fuel == "DSL":
                    why = progs.programme(cls, my, ca, cb, row)
                    bound = progs.fuel_bound(p, ca, cb, row, fuels)
                    if why is None and bound > 0 and drop <= bound + tol:
                        why = "FUEL_EFFECT_D (fall up to %.1f %%)" % (100 * bound)
                (excused if why else fall).append(case + (why,) if why else case)
    return sorted(co2, reverse=True), sorted(fall, reverse=True), sorted(excused, reverse=True)


def forced_old_cohorts(spec, rows, fuels, checks):
    """The model years of a class and fuel that hold the vehicles of the
    first base year and must be older than a model year: a model year m can
    hold them only when the exhaust rows of m and m + 1 both have a group of
    the fuel (the base year's ages repeat one model year on in the next
    base year). Returns {(class, fuel word): last such model year}."""
    out = {}
    for f in spec:
        cls, letter, y = CLASS_CODES.index(f["class"]) + 1, f["fuel"], f["base_year"]
        has = [m for m in range(1965, y + 1)
               if any(fuels.get(g) == letter for g in rows.get((cls, m), {}))
               and any(fuels.get(g) == letter for g in rows.get((cls, m + 1), {}))]
        last_fit = max(has) if has else None
        # The model years with a group of the fuel that the base year's
        # vehicles can reach are all of the old run (no gap after it).
        run_end = None
        for m in sorted(has):
            if run_end is None or m == run_end + 1:
                run_end = m
        checks.note(last_fit == run_end == f["last_model_year"],
                    "%s %s: the base year %d's vehicles fit model years up to %s only (exhaust rows of the "
                    "fuel in both m and m + 1)" % (f["class"], f["fuel"], y, last_fit))
        out[(cls, {"D": "DSL", "G": "GAS", "L": "LPG"}[letter])] = (f["last_model_year"], f["why"])
    return out


def shape_old_share(by_year, age, forced):
    """Share of each class's vehicles (every fuel) that are `age` years or
    older; with the forced cohorts set apart: (share, year, class, share
    without the forced cohorts or None)."""
    out = []
    for cy in YEARS:
        pop, old, fpop, fold = {}, {}, {}, {}
        for (cls, fuel, my), r in by_year[cy].items():
            pop[cls] = pop.get(cls, 0.0) + r["Pop"]
            is_old = cy - my + 1 > age
            if is_old:
                old[cls] = old.get(cls, 0.0) + r["Pop"]
            last = forced.get((cls, fuel))
            if last is not None and my <= last[0]:
                fpop[cls] = fpop.get(cls, 0.0) + r["Pop"]
                if is_old:
                    fold[cls] = fold.get(cls, 0.0) + r["Pop"]
        for cls in sorted(pop):
            if pop[cls] > 0:
                rest = None
                if cls in fpop:
                    p = pop[cls] - fpop[cls]
                    rest = (old.get(cls, 0.0) - fold.get(cls, 0.0)) / p if p > 0 else 0.0
                out.append((old.get(cls, 0.0) / pop[cls], cy, cls, rest))
    return sorted(out, key=lambda o: o[0], reverse=True)


# ---------------------------------------------------------------- activity

def trip_minutes():
    """Mean trip duration (minutes, the bins' values) of each class and fuel
    with a trip-duration distribution, over the whole day: the duration the
    running loss is worked out at."""
    bins = read_gen_table("hourly", "TRIP_DUR_BINS_DEFAULTS")
    pct_ = read_gen_table("hourly", "TRIP_DUR_PCT_DEFAULTS")
    nb = len(bins)
    sums = {}
    for o, v in pct_.items():
        b, rest = o % nb, o // nb
        rest //= 24
        cls, fuel = rest % 21 + 1, rest // 21 + 1
        s = sums.setdefault((cls, fuel), [0.0, 0.0])
        s[0] += v
        s[1] += v * bins[b]
    return {k: s[1] / s[0] for k, s in sums.items() if s[0] > 0}


def trip_speeds(years, minutes):
    """{(class, fuel word): [(year, km per trip, minutes, km/h)]} of every
    class and fuel with trips."""
    out = {}
    for cy in YEARS:
        for r in years[cy].vh:
            fw = r["Tech"]
            if fw == "TOT" or num(r["Trips"]) <= 0:
                continue
            cls = class_number(r)
            fuel = {"GAS": 1, "DSL": 2, "LPG": 3}[fw]
            m = minutes.get((cls, fuel))
            if not m:
                continue
            km = num(r["VKT"]) / num(r["Trips"])
            out.setdefault((cls, fw), []).append((cy, km, m, km / (m / 60.0)))
    return out


# ---------------------------------------------------------------- starts

def read_rtl(path):
    """{(table number, pollutant, temperature C): ([(class, tech)], [(minutes,
    [cells])])} of the detailed rate report."""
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


def start_curves(folder):
    """{(year, pollutant, class, tech): {temperature: [(minutes, g)]}} of the
    start emissions of every class and catalyst column with starts."""
    out = {}
    for cy in RATE_YEARS:
        blocks = read_rtl(os.path.join(folder, "rates%d.rtl.csv" % cy))
        for (table, pol, temp), (cols, rows) in blocks.items():
            if table != "2" or pol not in START_POLS or temp is None:
                continue
            for k, (cls, tech) in enumerate(cols):
                if cls == "ALL" or tech == "ALL" or not any(r[1][k] for r in rows):
                    continue
                out.setdefault((cy, pol, cls, tech), {})[temp] = [(m, r[k]) for m, r in rows]
    return out


def given_soak_minima(spec, checks):
    """{(pollutant, tech): (minutes, why)}: the soak time up to which a given
    soak curve falls (the vertex c1 / (-2 c2) of its quadratic part), its
    coefficients checked in the source."""
    out = {}
    for g in spec:
        c0, c1, c2 = g["coefficients"]
        pattern = r"\{%sf?, %sf?, %sf?," % tuple(re.escape(x) for x in g["coefficient_text"])
        if checks.source_has("%s %s soak curve (%s)" % (g["pollutant"], g["column"], ", ".join(g["coefficient_text"])),
                             g["source"], pattern):
            out[(g["pollutant"], g["column"])] = (-c1 / (2.0 * c2), g["why"])
    return out


def shape_starts(curves, minima, tol):
    """Faults: starts that fall with soak time (beyond a given minimum) and
    starts that rise with temperature (12-hour soak and every soak time)."""
    soak, soak_given, temp = [], [], []
    for (cy, pol, cls, tech), by_t in sorted(curves.items()):
        for t, pts in sorted(by_t.items()):
            for (m0, a), (m1, b) in zip(pts, pts[1:]):
                if pol != "Oxides of Nitrogen" and b < a * (1 - tol) - 1e-4:
                    text = "%d %s %s %s at %d C: %.4f g at %d min, %.4f g at %d min" % (
                        cy, START_SHORT[pol], cls, tech, t, a, m0, b, m1)
                    g = minima.get((pol, tech))
                    if g and m0 < g[0]:
                        soak_given.append((text, g[1]))
                    else:
                        soak.append(text)
        ts = sorted(by_t)
        for t0, t1 in zip(ts, ts[1:]):
            for (m, a), (_, b) in zip(by_t[t0], by_t[t1]):
                if b > a * (1 + tol) + 1e-4:
                    temp.append("%d %s %s %s soak %d min: %.4f g at %d C, %.4f g at %d C" % (
                        cy, START_SHORT[pol], cls, tech, m, a, t0, b, t1))
    return soak, soak_given, temp


# ---------------------------------------------------------------- speed records

def speed_records(spec, checks):
    """The given speed-correction records that give a negative factor in a
    bin the lookups evaluate: each found in the committed table, with the
    groups that hold it."""
    from tables.scf_eqn import HI, LO
    types = read_gen_table("scf_eqn", "SCF_EQN_TYPES")
    coefs = read_gen_table("scf_eqn", "SCF_EQN_COEFS")
    cells = read_gen_table("scf_eqn", "SCF_EQN_CELLS")
    groups = list(LO) + list(HI)
    lines = []
    for s in spec:
        want = [s["type"]] + [f32(v) for v in s["coefficients"]]
        idx = [i for i in range(len(types))
               if int(types[i]) == want[0] and all(f32(coefs.get(6 * i + k, 0.0)) == want[1 + k] for k in range(6))]
        held = sorted({groups[(c // 27) % len(groups)] for c, v in cells.items() if idx and int(v) == idx[0]})
        checks.note(bool(idx) and held == s["groups"],
                    "speed record type %d (%s): in groups %s" % (s["type"], ", ".join(fmt_exact(v) for v in
                                                                                    s["coefficients"][:3]), held))
        lines.append("    given: type %d (%s) in groups %s: %s" % (
            s["type"], ", ".join(fmt_exact(v) for v in s["coefficients"] if v), compact(held), s["why"]))
    return lines


def compact(nums):
    out, run = [], []
    for n in nums + [None]:
        if run and (n is None or n != run[-1] + 1):
            out.append(str(run[0]) if len(run) == 1 else "%d-%d" % (run[0], run[-1]))
            run = []
        if n is not None:
            run.append(n)
    return ", ".join(out)


# ---------------------------------------------------------------- shapes

def shape_lines(ranges, years, by_year, curves, checks):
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

    def given_block(cases, show, fmt_case):
        by_why = {}
        for c, why in cases:
            by_why.setdefault(why, []).append(c)
        for why, cs in by_why.items():
            lines.append("    given: %d %s left out (%s)" % (len(cs), "case" if len(cs) == 1 else "cases", why))
            for c in cs[:show]:
                lines.append("      " + fmt_case(c))

    rows = exhaust_rows()
    fuels = exhaust_group_fuels()

    # Newer model years.
    def newer_case(f):
        return "class %d %s %s at %d %s old: MY %d in %d %s g/km, MY %d in %d %s g/km (x%.2f)" % (
            f[1], f[2], f[3], f[4], "year" if f[4] == 1 else "years", f[5], f[9], fmt(f[7]), f[6], f[10],
            fmt(f[8]), f[0])
    reset = sh["given_newer"]
    src = source_text(reset["source"])
    listed = sorted(int(x) for x in re.findall(r"case (\d+):", src[src.index("bool RepairResetGroup"):][:400]))
    checks.note(listed == sorted(reset["groups"]), "the repair-reset groups %s: in %s" % (listed, reset["source"]))
    newer, restarted = [], []
    for f in shape_newer_cleaner(by_year, tol):
        g = restart_given(f, rows, [reset])
        (restarted if g else newer).append((f, g))
    verdict("Newer model year at the same age no dirtier (CO, HC, NOx, PM10 within %d %%; running CO2 within"
            " 10 %%; cohorts of %.1f %% of the class and fuel or more)" % (round(100 * tol), 100 * MIN_SHARE),
            [f for f, _ in newer], 12, newer_case)
    given_block([(f, g["why"]) for f, g in restarted], 6, newer_case)

    # Life.
    progs = DieselPrograms(sh["diesel_programmes"], checks)
    co2, fall, excused = shape_life(by_year, tol, rows, fuels, progs, reset)
    verdict("A model year's running CO2 changes by less than %d %% over its life" % round(100 * sh["co2_life_change_max"]),
            co2, 8, lambda f: "class %d %s MY %d: %+.1f %%" % (f[1], f[2], f[3], 100 * f[0]))

    def fall_case(f):
        return "class %d %s MY %d %s: %s g/km in %d, %s in %d (-%.0f %%)" % (
            f[1], f[2], f[3], f[4], fmt(f[7]), f[5], fmt(f[8]), f[6], 100 * f[0])
    verdict("A model year's pollutants do not fall as it ages (by more than %d %%)" % round(100 * tol), fall, 8,
            fall_case)
    given_block([(f[:9], "the repair reset: the odometers of the groups listed restart in %d" % reset["restart_year"]
                  if f[9] == "RepairResetGroup" else "diesel, %s" % f[9]) for f in excused], 3, fall_case)

    # Old vehicles.
    forced = forced_old_cohorts(sh["forced_old_cohorts"], rows, fuels, checks)
    old = shape_old_share(by_year, sh["old_age"], forced)
    limit = sh["old_share_max"]
    lines.append("Largest shares of vehicles %d years or older: %s" % (
        sh["old_age"], ", ".join("class %d %d %.1f %%" % (c, cy, 100 * s) for s, cy, c, _ in old[:4])))
    over = [o for o in old if o[0] >= limit]
    verdict("Fewer than %d %% of a class %d years or older" % (round(100 * limit), sh["old_age"]),
            [o for o in over if o[3] is None or o[3] >= limit], 8,
            lambda f: "class %d in %d: %.1f %%" % (f[2], f[1], 100 * f[0]))
    given_block([(o, forced[(o[2], "DSL")][1] if (o[2], "DSL") in forced else "")
                 for o in over if o[3] is not None and o[3] < limit], 9,
                lambda f: "class %d in %d: %.1f %%, without the forced cohorts %.1f %%" % (
                    f[2], f[1], 100 * f[0], 100 * f[3]))

    # Activity.
    minutes = trip_minutes()
    speeds = trip_speeds(years, minutes)
    bad, rows_out = [], []
    for (cls, fw), seq in sorted(speeds.items()):
        rng = sh["trip_speed_kmh"].get(CLASS_CODES[cls - 1], sh["trip_speed_kmh"]["other"])
        lo = min(s[3] for s in seq)
        hi = max(s[3] for s in seq)
        rows_out.append("%s %s %.0f-%.0f km/h (%.1f km in %.1f min)" % (
            CLASS_CODES[cls - 1], fw, lo, hi, seq[0][1], seq[0][2]))
        if lo < rng[0] or hi > rng[1]:
            bad.append("%s %s: %.1f-%.1f km/h against %s-%s" % (CLASS_CODES[cls - 1], fw, lo, hi, rng[0], rng[1]))
    lines.append("Average trip speed (km per trip of the runs over the mean trip duration of the data), 2000-2040:")
    for i in range(0, len(rows_out), 4):
        lines.append("    " + "; ".join(rows_out[i:i + 4]))
    verdict("Trip speeds within the measured range of the class (%s)" % ", ".join(
        "%s %s-%s km/h" % (k, v[0], v[1]) for k, v in sh["trip_speed_kmh"].items()), bad, 8, lambda f: f)
    lo, hi = sh["trip_minutes"]
    tm, tm_given = [], []
    for (cls, fw), seq in sorted(speeds.items()):
        if CLASS_CODES[cls - 1] not in sh["trip_minutes_classes"]:
            continue
        srange = sh["trip_speed_kmh"][CLASS_CODES[cls - 1]]
        for cy, km, m, v in seq:
            if lo <= m <= hi:
                continue
            # The trip's length at the class's measured speeds.
            at = (60.0 * km / srange[1], 60.0 * km / srange[0])
            case = "%s %s %d: %.1f minutes (%.1f km a trip: %.1f-%.1f minutes at %s-%s km/h)" % (
                CLASS_CODES[cls - 1], fw, cy, m, km, at[0], at[1], srange[0], srange[1])
            if at[1] < lo or at[0] > hi:
                tm_given.append((case, sh["trip_km_why"]))
            else:
                tm.append(case)
    verdict("Car and motorcycle trips last %d-%d minutes on average" % (lo, hi), tm, 6, lambda f: f)
    given_block(tm_given, 2, lambda f: f)

    # Starts.
    minima = given_soak_minima(sh["given_starts"], checks)
    soak, soak_given, temp = shape_starts(curves, minima, 0.01)
    verdict("Start emissions (HC, CO) rise with soak time", soak, 8, lambda f: f)
    given_block(soak_given, 2, lambda f: f)
    verdict("Start emissions (HC, CO, NOx) fall with temperature from %d to %d C" % (RATE_TEMPS[0], RATE_TEMPS[-1]),
            temp, 10, lambda f: f)

    # Speed records.
    lines.append("Speed-correction records with a negative factor in a bin the lookups evaluate (every record is "
                 "evaluated with the model's equations by the data tests, which fail on any other):")
    lines += speed_records(sh["given_negative_speed_records"], checks)
    return lines, failed


# ---------------------------------------------------------------- time

def read_territory(path):
    """{calendar year: {pollutant: t/day}} of the territory: the last column
    (ALL-TOT) of the CSV planning report, summed over each pollutant's
    processes (CO2 in thousand t/day)."""
    out = {}
    cy = block = None
    with open(path, newline="") as f:
        for rec in csv.reader(f):
            if not rec:
                continue
            head = rec[0].strip()
            m = re.match(r"Scen Year: (\d+)", head)
            if m:
                cy, block = int(m.group(1)), None
                continue
            if len(rec) == 1 and "Emissions" in head:
                block = next((p for p, title in TIME_POLS if head.startswith(title)), None)
                continue
            if cy is None or block is None or len(rec) < 3 or not head or head.startswith("-"):
                continue
            try:
                v = float(rec[-1])
            except ValueError:
                continue
            out.setdefault(cy, {}).setdefault(block, 0.0)
            out[cy][block] += v
    return out


def read_population_dump(path):
    """{(class, fuel, calendar year): {model year: vehicles}} of the model-year
    by calendar-year dump of a run of calendar years: each population build's
    own year (a forecast build lists the years from the base year up to it)."""
    fuels = {"MYTot(GAS)": 1, "MYTot(DSL)": 2, "MYTot(LPG)": 3}
    builds, cur, cls, fuel, head = [], None, 0, None, []
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0].startswith("MYCY for vehicle"):
                last, cls = cls, int(fields[0].split()[-1])
                if cur is None or cls <= last:     # the next build starts again at its first class
                    cur = {}
                    builds.append(cur)
                continue
            if fields[0] == "MYCY":
                fuel, head = fuels.get(fields[2]), [int(x) for x in fields[3:]]
                continue
            if fuel and len(fields) > 2 and fields[0] == "" and fields[1].strip().isdigit():
                row = {my: float(v) for my, v in zip(head, fields[3:]) if v.strip()}
                cur.setdefault((cls, fuel), {})[int(fields[1])] = row
    out = {}
    for b in builds:
        last = max(cy for rows in b.values() for cy in rows)
        for (c, fu), rows in b.items():
            if last in rows:
                out[(c, fu, last)] = rows[last]
    return out


def turnover(pop):
    """{(class, fuel or 0 for the class): {calendar year: (vehicles, new share,
    share kept from the year before)}}: new, the vehicles of the year's own
    model year over all; kept, the others over all of the year before."""
    sums = {}
    for (c, fu, cy), row in pop.items():
        tot = sum(row.values())
        new = row.get(cy, 0.0)
        for key in ((c, fu), (c, 0)):
            a = sums.setdefault(key, {}).setdefault(cy, [0.0, 0.0])
            a[0] += tot
            a[1] += new
    out = {}
    for key, by_year in sums.items():
        out[key] = {}
        for cy, (tot, new) in by_year.items():
            prev = by_year.get(cy - 1, [0.0])[0]
            out[key][cy] = (tot, new / tot if tot > 0 else None, (tot - new) / prev if prev > 0 else None)
    return out


def median(xs):
    xs = sorted(xs)
    n = len(xs)
    return xs[n // 2] if n % 2 else 0.5 * (xs[n // 2 - 1] + xs[n // 2])


def territory_steps(terr, pol):
    """{calendar year: (change, step)}: the change from the year before and
    the change less the median change of the two years before and the two
    after."""
    change = {cy: terr[cy][pol] / terr[cy - 1][pol] - 1.0 for cy in TIME_YEARS[1:]
              if terr.get(cy - 1, {}).get(pol, 0.0) > 0 and cy in terr}
    out = {}
    for cy, d in change.items():
        near = [change[y] for y in (cy - 2, cy - 1, cy + 1, cy + 2) if y in change]
        out[cy] = (d, d - median(near))
    return out


def group_name(cls, fuel):
    return "%s-%s" % (CLASS_NAMES[cls - 1], "GDL"[fuel - 1]) if fuel else CLASS_NAMES[cls - 1]


CLASS_NAMES = CLASS_CODES + ["P1", "P2", "P3", "P4", "P5"]


class TimeJudgement:
    """The territory's pollutants and the fleet's turnover by calendar year,
    their steps and the verdict on each (time of ranges.json)."""

    def __init__(self, ranges, runs, checks):
        self.spec = ranges["time"]
        self.terr = {run: read_territory(os.path.join(runs, run, "time.csv")) for run, _ in TIME_RUNS}
        self.turn = {run: turnover(read_population_dump(os.path.join(runs, run, "MYrCYrDump.txt")))
                     for run, _ in TIME_RUNS}
        self.causes = [g for g in self.spec["given"] if self.check_cause(g, checks)]
        self.failures = []
        self.given = []
        self.lines = []
        self.marks = {}     # (what, group or pollutant, year) -> "!" fails, "*" given

    # -- the given causes

    def check_cause(self, g, checks):
        c = g["check"]
        what = "%s (years %d-%d)" % (g["what"], g["years"][0], g["years"][1])
        if c["kind"] == "source":
            return checks.source_has(what, c["source"], c["pattern"])
        if c["kind"] == "repeat":
            cells = read_gen_table(c["module"], c["table"])
            n = 45 * 21 * 3
            ok = all(cells.get(o + n, 0.0) == cells.get(o, 0.0) for o in range(n))
            checks.note(ok, "%s: every cell of 2003 equals its cell of 2002 in %s" % (what, c["table"]))
            return ok
        raise SystemExit("time: no check of the kind %s" % c["kind"])

    def cause_of(self, kind, name, cy):
        """The given cause of a step: kind "pol" (name a pollutant) or
        "share" (name a class and fuel, or a class)."""
        for g in self.causes:
            y0, y1 = g.get("share_years", g["years"]) if kind == "share" else g["years"]
            if not y0 <= cy <= y1:
                continue
            if kind == "pol":
                if g.get("pollutants") == "all" or name in g.get("pollutants", ()):
                    return g
                continue
            code, _, letter = name.partition("-")
            classes, fuels = g.get("classes"), g.get("fuels")
            if classes is None:
                continue
            # A class's new share over its fuels: the programmes of one fuel
            # move the sales of the class.
            if (classes == "all" or code in classes) and (fuels == "all" or not letter or letter in fuels):
                return g
        return None

    # -- the steps

    def share_steps(self, run):
        """{("kept" or "new", group, year): (value, value of the year before)}
        of every step of the run's turnover: a class and fuel's kept share
        off the year before's by more than kept_step_max, a class's new share
        more than new_ratio_max times and new_rise_max above the year
        before's (in the years of new_years); judged where the class (and fuel) has min_vehicles or more
        in the year and the two before."""
        sp = self.spec
        out = {}
        for (c, fu), by_year in self.turn[run].items():
            for cy in TIME_YEARS[1:]:
                rows = [by_year.get(cy - k) for k in (0, 1, 2)]
                if any(r is None or r[0] < sp["min_vehicles"] for r in rows):
                    continue
                (_, new, kept), (_, new0, kept0) = rows[0], rows[1]
                name = group_name(c, fu)
                if fu and kept is not None and kept0 is not None and abs(kept - kept0) > sp["kept_step_max"]:
                    out[("kept", name, cy)] = (kept, kept0)
                if (not fu and sp["new_years"][0] <= cy <= sp["new_years"][1] and new > sp["new_ratio_max"] * new0
                        and new - new0 > sp["new_rise_max"]):
                    out[("new", name, cy)] = (new, new0)
        return out

    def pol_steps(self, run):
        out = {}
        for pol, _ in TIME_POLS:
            for cy, (d, step) in territory_steps(self.terr[run], pol).items():
                if abs(step) > self.spec["step_max"]:
                    out[("territory", pol, cy)] = (d, step)
        return out

    def judge(self):
        without = {**self.share_steps("time_without"), **self.pol_steps("time_without")}
        steps = {**self.share_steps("time"), **self.pol_steps("time")}
        for key in sorted(steps, key=lambda k: (k[2], k[0], k[1])):
            what, name, cy = key
            text = self.step_text(key, steps[key])
            if key not in without:
                self.marks[key] = "*"
                self.given.append((text, "the programmes the run without them leaves out (DCVS, XE4D): no step there"))
                continue
            g = self.cause_of("pol" if what == "territory" else "share", name, cy)
            if g is not None:
                self.marks[key] = "*"
                self.given.append((text, "%s: %s" % (g["what"], g["why"])))
            else:
                self.marks[key] = "!"
                self.failures.append(text)

    def step_text(self, key, vals):
        what, name, cy = key
        if what == "territory":
            d, step = vals
            return "territory %s %d: %+.1f %% from %d, %+.1f points off the changes around it" % (
                name, cy, 100 * d, cy - 1, 100 * step)
        v, v0 = vals
        return "%s %s %d: %.1f %% of the vehicles, %.1f %% in %d" % (name, what, cy, 100 * v, 100 * v0, cy - 1)

    # -- the report

    def report(self):
        sp = self.spec
        L = self.lines
        L.append("Time: the territory and its fleet by calendar year, %d-%d, in one run of the years as given and one "
                 "without the programmes the options DCVS and XE4D switch off (the phase-out and life limit of old "
                 "diesel commercial vehicles, the EuroIVDCV programme and the programme years)" % (
                     TIME_YEARS[0], TIME_YEARS[-1]))
        L.append("The territory, t/day (CO2: thousand t/day), the change from the year before and the step (the "
                 "change less the median change of the two years before and the two after, points); a step over %d "
                 "points fails (!) unless given (*: none in the run without the programmes, or a given number below)"
                 % round(100 * sp["step_max"]))
        head = "year " + "".join("%24s" % ("%s  change   step" % p) for p, _ in TIME_POLS)
        for run, title in (("time", "as given"), ("time_without", "without the programmes")):
            L.append("  " + title + ":")
            L.append("  " + head)
            steps = {p: territory_steps(self.terr[run], p) for p, _ in TIME_POLS}
            for cy in TIME_YEARS:
                cells = []
                for p, _ in TIME_POLS:
                    v = self.terr[run].get(cy, {}).get(p)
                    if v is None:
                        cells.append("%24s" % "-")
                        continue
                    if cy in steps[p]:
                        d, st = steps[p][cy]
                        mark = self.marks.get(("territory", p, cy), "") if run == "time" else ""
                        cells.append("%9s %+6.1f%% %+6.1f%-1s" % (fmt(v), 100 * d, 100 * st, mark))
                    else:
                        cells.append("%9s %15s" % (fmt(v), ""))
                L.append("  %d " % cy + "".join("%24s" % c for c in cells).rstrip())
        L.append("")
        L.append("Turnover, as given: each class and fuel's share of new vehicles (of the year's own model year) and "
                 "share kept from the year before, percent, and each class's share of new vehicles over its fuels; a "
                 "kept share more than %d points off the year before's, or in %d-%d a class's new share more than %g "
                 "times and %d points above the year before's, is a step: ! fails, * given; classes and fuels of "
                 "fewer than %d vehicles in the year or the two before are not judged (.)" % (
                     round(100 * sp["kept_step_max"]), sp["new_years"][0], sp["new_years"][1], sp["new_ratio_max"],
                     round(100 * sp["new_rise_max"]), sp["min_vehicles"]))
        turn = self.turn["time"]
        keys = sorted((k for k, v in turn.items() if any(r[0] > 0 for r in v.values())),
                      key=lambda k: (k[0], k[1] if k[1] else 9))
        for part in (TIME_YEARS[:20], TIME_YEARS[20:]):
            L.append("  %-12s" % "" + "".join("%6d" % cy for cy in part))
            for c, fu in keys:
                name = group_name(c, fu)
                for what in (("new", "kept") if fu else ("new",)):
                    cells = []
                    for cy in part:
                        r = turn[(c, fu)].get(cy)
                        v = None if r is None else (r[1] if what == "new" else r[2])
                        if v is None or r[0] <= 0:
                            cells.append("%6s" % "-")
                            continue
                        small = any(turn[(c, fu)].get(cy - k, (sp["min_vehicles"],))[0] < sp["min_vehicles"]
                                    for k in (0, 1, 2))
                        mark = self.marks.get((what, name, cy), "." if small else "")
                        cells.append("%6s" % ("%.1f%s" % (100 * v, mark)))
                    L.append("  %-7s %-4s" % (name, what) + "".join(cells))
        L.append("")
        first, change = 2017, 2022
        for cy, title in ((first, "First forecast year against the last base year, %d against %d" % (first, first - 1)),
                          (change, "Short-term to long-term survival rates, %d against %d" % (change, change - 1))):
            fails = [f for f in self.failures if (" %d:" % cy) in f]
            L.append("%s: %s" % (title, "holds" if not fails else "FAILS (%d cases)" % len(fails)))
            rows = []
            for (c, fu) in keys:
                r, r0 = turn[(c, fu)].get(cy), turn[(c, fu)].get(cy - 1)
                if not fu or r is None or r0 is None or r[0] < sp["min_vehicles"] or None in (r[2], r0[2]):
                    continue
                rows.append("%s kept %.1f (%.1f), new %.1f (%.1f)" % (group_name(c, fu), 100 * r[2], 100 * r0[2],
                                                                   100 * r[1], 100 * r0[1]))
            for i in range(0, len(rows), 4):
                L.append("    " + "; ".join(rows[i:i + 4]))
            chg = []
            for p, _ in TIME_POLS:
                d = territory_steps(self.terr["time"], p).get(cy)
                d0 = territory_steps(self.terr["time"], p).get(cy - 1)
                if d and d0:
                    chg.append("%s %+.1f %% (%+.1f %%)" % (p, 100 * d[0], 100 * d0[0]))
            L.append("    the territory: " + ", ".join(chg) + " (in brackets: the year before)")
        L.append("Every step %d-%d: %s" % (TIME_YEARS[1], TIME_YEARS[-1],
                                           "holds" if not self.failures else "FAILS (%d cases)" % len(self.failures)))
        for f in self.failures[:20]:
            L.append("    " + f)
        by_why = {}
        for text, why in self.given:
            by_why.setdefault(why, []).append(text)
        for why, cases in by_why.items():
            L.append("    given: %d %s (%s)" % (len(cases), "case" if len(cases) == 1 else "cases", why))
            for t in cases[:4]:
                L.append("      " + t)

    # -- the survival rows

    def survival_rows(self):
        """The forecast's survival rows (the committed tables, or those of
        --tables): every row with data starts at 1, never rises, holds no
        zero, and its one-year retention S(a) / S(a - 1), worked out in
        single precision as the forecast does, never rises with age."""
        bad = []
        for name in ("ST_SURVIVAL_DEFAULTS", "LT_SURVIVAL_DEFAULTS", "VQ25_SURVIVAL_DEFAULTS"):
            cells = read_gen_table("survival", name)
            short = name.split("_")[0]
            for fu in (1, 2, 3):
                for c in range(1, 22):
                    row = [f32(cells.get(a + 46 * ((c - 1) + 21 * (fu - 1)), 0.0)) for a in range(46)]
                    if not any(row):
                        continue
                    where = "%s %s survival row" % (group_name(c, fu), short)
                    if row[0] != 1.0 or any(not 0.0 < v <= 1.0 for v in row):
                        bad.append("%s: not 1 at age 0, or a value outside (0, 1]" % where)
                        continue
                    ret = [f32(row[a] / row[a - 1]) for a in range(1, 46)]
                    rise = next((a for a in range(2, 46) if ret[a - 1] > ret[a - 2] or row[a] > row[a - 1]), None)
                    if rise is not None:
                        bad.append("%s: the one-year retention rises with age, %.3g from age %d, %.3g from age %d" % (
                            where, ret[rise - 2], rise - 1, ret[rise - 1], rise))
        self.lines.append("Survival rows of the forecast (ST, LT, VQ25): the one-year retention never rises with age "
                          "(scrappage never falls as a model year ages): %s" % (
                              "holds" if not bad else "FAILS (%d rows)" % len(bad)))
        for b in bad[:12]:
            self.lines.append("    " + b)
        self.failures += bad


def time_plot(judgement, folder, plt):
    """territory_by_year.png: the territory's pollutants by calendar year, as
    given and without the programmes, the steps that fail marked; and the
    turnover of the larger petrol and LPG classes."""
    fig, axes = plt.subplots(2, 3, figsize=(18, 10))
    for ax, (p, title) in zip(axes.flat, TIME_POLS):
        for run, style, label in (("time", "o-", "as given"), ("time_without", "x--", "without the programmes")):
            terr = judgement.terr[run]
            ys = [cy for cy in TIME_YEARS if p in terr.get(cy, {})]
            ax.plot(ys, [terr[cy][p] for cy in ys], style, ms=3, label=label)
        bad = [k[2] for k, m in judgement.marks.items() if k[0] == "territory" and k[1] == p and m == "!"]
        if bad:
            terr = judgement.terr["time"]
            ax.plot(bad, [terr[cy][p] for cy in bad], "o", ms=10, mfc="none", color="red", label="step that fails")
        ax.axvline(2016.5, color="grey", ls=":")
        ax.axvline(2021.5, color="grey", ls=":")
        ax.set_title("%s, %s" % (title, "thousand t/day" if p == "CO2" else "t/day"), fontsize=10)
        ax.set_xlabel("calendar year")
        ax.set_ylim(bottom=0)
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=8)
    ax = axes.flat[5]
    turn = judgement.turn["time"]
    big = sorted((k for k, v in turn.items() if k[1] in (1, 3) and v.get(2016, (0,))[0] >= 1000),
                 key=lambda k: -turn[k][2016][0])
    for i, key in enumerate(big):
        ys = [cy for cy in TIME_YEARS if turn[key].get(cy, (0, None, None))[2] is not None]
        ax.plot(ys, [100 * turn[key][cy][2] for cy in ys], "-", color="C%d" % i, label="%s kept" % group_name(*key))
        ys = [cy for cy in TIME_YEARS if turn[key].get(cy, (0, None, None))[1] is not None]
        ax.plot(ys, [100 * turn[key][cy][1] for cy in ys], "--", color="C%d" % i, label="%s new" % group_name(*key))
    ax.axvline(2016.5, color="grey", ls=":")
    ax.axvline(2021.5, color="grey", ls=":")
    ax.set_title("Petrol and LPG classes of 1,000 vehicles or more: kept (solid), new (dashed), %", fontsize=10)
    ax.set_xlabel("calendar year")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize=7, ncol=2)
    fig.suptitle("The territory's emissions by calendar year, One-County territory, annual, no I/M (2002-2016 the "
                 "base data years, from 2017 the forecast; dotted: the last base year and the last year of the "
                 "short-term survival rates)")
    fig.tight_layout(rect=(0, 0, 1, 0.96))
    fig.savefig(os.path.join(folder, "territory_by_year.png"), dpi=70)
    plt.close(fig)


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


def place_in_range(v, rng):
    """Where a value lies in its range: 0 at the lower end, 1 at the upper,
    on a log scale (a range from 0 linearly)."""
    lo, hi = rng
    if lo > 0 and v > 0:
        return (math.log(v) - math.log(lo)) / (math.log(hi) - math.log(lo))
    return v / hi if hi > 0 else float("nan")


def plots(ranges, cells, by_year, curves, judgement, folder):
    matplotlib = import_matplotlib()
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    R = ranges
    groups = list(R["groups"])
    cmap = plt.get_cmap("tab20")
    colours = {g: cmap(i % 20) for i, g in enumerate(groups)}
    styles = {g: "-" if i < 20 else "--" for i, g in enumerate(groups)}

    fig, axes = plt.subplots(2, 3, figsize=(16, 10))
    panels = [("exhaust", p, "%s exhaust g/km" % p) for p in EXHAUST] + [("evap", "total", "evaporative HC, g per vehicle-day")]
    for ax, (kind, item, title) in zip(axes.flat, panels):
        ax.axhspan(0.0, 1.0, color="tab:green", alpha=0.08)
        for g in groups:
            pts = [(cy, place_in_range(cells.values[(kind, g, item, cy)][0], cells.ranges_of[(kind, g, item, cy)]))
                   for cy in YEARS if (kind, g, item, cy) in cells.ranges_of]
            if pts:
                ax.plot([c for c, _ in pts], [min(max(v, -0.5), 1.5) for _, v in pts], "o", ls=styles[g], ms=3,
                        color=colours[g], label=g)
        ax.set_ylim(-0.55, 1.55)
        ax.set_title(title, fontsize=10)
        ax.set_ylabel("place in the range (0 lower end, 1 upper)", fontsize=8)
        ax.set_xlabel("calendar year")
        ax.grid(True, alpha=0.3)
    legend_below(fig, axes, ncol=9)
    fig.suptitle("Every class and fuel's fleet emissions within the ranges of measured fleets (log scale; the band: "
                 "in range), One-County territory, no I/M")
    fig.tight_layout(rect=(0, 0.1, 1, 0.96))
    fig.savefig(os.path.join(folder, "fleet_by_year.png"), dpi=80)
    plt.close(fig)

    fig, axes = plt.subplots(2, 5, figsize=(20, 8))
    for row, (cls, fuel, title) in enumerate(((1, "GAS", "private cars, petrol"),
                                              (7, "DSL", "heavy goods vehicles > 15 t, diesel"))):
        for ax, p in zip(axes[row], EXHAUST):
            for cy in YEARS[::2]:
                pts = sorted((my, r[p]) for (c, f, my), r in by_year[cy].items()
                             if c == cls and f == fuel and r["VKT"] > 0 and r[p] > 0
                             and my != oldest_model_year(by_year[cy], c, f))
                if pts:
                    ax.plot([m for m, _ in pts], [v for _, v in pts], ".-", label="CY %d" % cy)
            ax.set_yscale("log")
            ax.set_title("%s: %s g/km" % (title, p), fontsize=10)
            ax.set_xlabel("model year")
            ax.grid(True, which="both", alpha=0.3)
    axes[0][0].legend(fontsize=8)
    fig.suptitle("Exhaust g/km by model year (each line one calendar year)")
    fig.tight_layout(rect=(0, 0, 1, 0.96))
    fig.savefig(os.path.join(folder, "model_years.png"), dpi=70)
    plt.close(fig)

    evap_groups = [g for g, _ in cells.groups_with("evap") if ("evap", g, "total", YEARS[-1]) in cells.values
                   or any(("evap", g, "total", cy) in cells.values for cy in YEARS)]
    cols = min(4, len(evap_groups))
    rows = (len(evap_groups) + cols - 1) // cols
    fig, axes = plt.subplots(rows, cols, figsize=(6 * cols, 4.8 * rows), squeeze=False)
    pcol = dict(zip(EVAP, ["tab:red", "tab:blue", "tab:green", "tab:purple"]))
    for ax, g in zip(axes.flat, evap_groups):
        for e in EVAP:
            keys = [("evap", g, e, cy) for cy in YEARS]
            ys = [cy for cy, k in zip(YEARS, keys) if k in cells.values]
            vals = [cells.values[k] for k in keys if k in cells.values]
            ax.plot(ys, [v[0] for v in vals], "o-", ms=4, color=pcol[e], label=e)
            ax.plot(ys, [v[1] if v[1] is not None else float("nan") for v in vals], "x--", color=pcol[e], alpha=0.6)
            ax.plot(ys, [cells.ranges_of[k][1] for k in keys if k in cells.values], ":", color=pcol[e], alpha=0.8)
        ax.set_yscale("log")
        ax.set_title("%s: g per vehicle-day" % R["groups"][g]["title"], fontsize=10)
        ax.set_xlabel("calendar year")
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(fontsize=8)
    for ax in list(axes.flat)[len(evap_groups):]:
        ax.axis("off")
    fig.suptitle("Evaporative processes of the petrol classes (dashed: the vehicles whose numbers for the process are "
                 "made; dotted: the upper end of the range)")
    fig.tight_layout(rect=(0, 0, 1, 0.95))
    fig.savefig(os.path.join(folder, "evaporative.png"), dpi=70)
    plt.close(fig)

    shown = [("PC", "CAT"), ("PC", "NCAT"), ("TAXI", "LPG"), ("MC", "NCAT"), ("MC", "CAT"), ("LGV4", "DSL"),
             ("PLB", "LPG"), ("PV5", "LPG")]
    fig, axes = plt.subplots(1, 3, figsize=(18, 5.5))
    for ax, pol in zip(axes, START_POLS):
        for i, (cls, tech) in enumerate(shown):
            for cy, style in zip(SHAPE_RATE_YEARS, ("-", "--", ":")):
                by_t = curves.get((cy, pol, cls, tech))
                if not by_t:
                    continue
                ts = sorted(by_t)
                ax.plot(ts, [by_t[t][-1][1] for t in ts], style, marker="o", ms=3, color="C%d" % i,
                        label="%s %s %d" % (cls, tech, cy))
        ax.set_yscale("log")
        ax.set_title("%s per start after a 12-hour soak, g" % START_SHORT[pol])
        ax.set_xlabel("temperature, C")
        ax.grid(True, which="both", alpha=0.3)
    axes[0].legend(fontsize=7, ncol=2)
    fig.suptitle("Starts by temperature (solid 2000, dashed 2020, dotted 2040)")
    fig.tight_layout(rect=(0, 0, 1, 0.94))
    fig.savefig(os.path.join(folder, "starts_by_temperature.png"), dpi=80)
    plt.close(fig)
    time_plot(judgement, folder, plt)


def legend_below(fig, axes, ncol=None):
    handles, labels = [], []
    for a in axes.flat:
        for h, l in zip(*a.get_legend_handles_labels()):
            if l not in labels:
                handles.append(h)
                labels.append(l)
    fig.legend(handles, labels, loc="lower center", ncol=ncol or len(labels), fontsize=9 if ncol else None)


# ---------------------------------------------------------------- main

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--zanto", default=os.path.join(ROOT, "build", "release", "app", "zanto"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "calibration"))
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--no-run", action="store_true", help="use the reports already in the output folder")
    ap.add_argument("--no-plots", action="store_true", help="write the report only")
    ap.add_argument("--tables", action="append", default=[],
                    help="a folder of gen_<module>.cpp files read before the committed ones (a planted copy)")
    args = ap.parse_args(argv)
    TABLE_DIRS[:] = [os.path.abspath(d) for d in args.tables]
    _GEN_CACHE.clear()
    with open(os.path.join(HERE, "calibration", "ranges.json")) as f:
        ranges = json.load(f)
    out = os.path.abspath(args.out)
    runs = os.path.join(out, "runs")
    if not args.no_run:
        if not os.access(args.zanto, os.X_OK):
            raise SystemExit("no built program at %s (build the zanto target first)" % args.zanto)
        run_all(os.path.abspath(args.zanto), runs, args.jobs)
    years = {cy: Year(runs, cy) for cy in YEARS}
    by_year = {cy: model_year_rates(years[cy]) for cy in YEARS}
    curves = start_curves(runs)
    shape_curves = {k: v for k, v in curves.items() if k[0] in SHAPE_RATE_YEARS}
    checks = Checks()

    cells = Cells(ranges, years, curves, checks)
    cells.exhaust()
    cells.starts()
    cells.evaporative()
    cells.shares()
    lines = ["Calibration of the built-in data: One-County territory, annual, no I/M, %d-%d" % (YEARS[0], YEARS[-1]),
             ""] + cells.lines
    lines.append("  (* given: the cell is out of range, its made part in range; >> high, << low: fails)")
    if cells.given_cells or cells.new_fleet_lines:
        lines += ["", "Given cells: out of range by the numbers the model gives outright; made part: the cell over "
                  "the other vehicles, and what the made numbers of a given group give its vehicles"]
        lines += cells.given_text()
    lines += [""] + cells.share_lines
    shapes, failed = shape_lines(ranges, years, by_year, shape_curves, checks)
    lines += ["", "Shapes"] + shapes
    judgement = TimeJudgement(ranges, runs, checks)
    judgement.judge()
    judgement.report()
    judgement.survival_rows()
    lines += [""] + judgement.lines
    lines += ["", "Given numbers the report relies on, checked against the committed tables and sources:"]
    lines += checks.lines
    if cells.failures:
        lines += ["", "Out of range (%d):" % len(cells.failures)] + ["  " + f for f in cells.failures]
    if judgement.failures:
        lines += ["", "Steps in time (%d):" % len(judgement.failures)] + ["  " + f for f in judgement.failures]
    lines += ["", "Summary: %d cells out of range, %d given cells out of range, %d class and fuel shares above the "
              "vehicle-km rule, %d shapes fail, %d steps in time fail (%d given), %d given numbers not as the tables "
              "hold them" % (cells.out, cells.given, cells.share_out, failed, len(judgement.failures),
                             len(judgement.given), checks.failed)]
    lines += ["", "Reference ranges: " + "; ".join(ranges["sources"])]
    text = "\n".join(lines) + "\n"
    with open(os.path.join(out, "calibration.txt"), "w") as f:
        f.write(text)
    with open(os.path.join(out, "calibration.md"), "w") as f:
        f.write(markdown_table(ranges, cells))
    if not args.no_plots:
        plots(ranges, cells, by_year, shape_curves, judgement, out)
    sys.stdout.write(text)
    print("Written: %s%s" % (os.path.join(out, "calibration.txt"),
                             "" if args.no_plots else
                             " and fleet_by_year.png, model_years.png, evaporative.png, starts_by_temperature.png, "
                             "territory_by_year.png"))
    ok = cells.out == 0 and cells.share_out == 0 and failed == 0 and not judgement.failures and checks.failed == 0
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
