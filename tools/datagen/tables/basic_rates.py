"""Built-in basic emission-rate coefficients of the exhaust technology groups.

BER_ZM (zero-mile rate) and BER_DR (deterioration per 10,000 miles of
odometer), one pair of tables per regime (Normal, Moderate, High, Very High,
Super High), each by pollutant, basic mode and technology group. Rates are in
grams per mile, idle (mode 7) in grams per hour. Only the exhaust pollutants
of the groups with a fuel letter are written (THC, CO, NOx, SOx, PM, Pb and
CO2), in the basic modes the basic-rate step reads: 1 to 5 and 7, for PM also
8 and 9 (tyre and brake wear). Evaporative HC (pollutant 4) comes from its own
module.

How the values are made:
- A bag-2 Normal level per group and pollutant from the group's technology:
  catalyst code and fuel letter, the vehicle kind (car or van, motorcycle,
  LPG bus, light, medium or heavy diesel) and, for diesels, the emission
  stage of the first model year that carries the group. A small jitter per
  group and pollutant (+-8%) keeps groups of one technology apart.
- Mode multipliers: cold bags (1, 4) above the hot bags (2, 3, 5) for THC
  and CO, by far with a catalyst; idle in grams per hour. The start NOx of an
  SCR group (NOx mode 1) is held at 0.6 to 4.5.
- Regime multipliers on the zero-mile rate, only in the regimes that the
  group's regime-growth tables populate (diesel THC and CO have no Moderate
  and no Very High regime; SOx, Pb and CO2 have only Normal); the other
  regimes hold 0.
- Deterioration only in Normal and Super High, never negative. The Normal
  rate at 450,000 miles stays below the next populated regime's rate, so the
  rates never fall from Normal to Super High at any odometer 0..45.
- PM of catalyst groups that are not diesel, modes 1 and 4, is evaluated as
  z e^(d x) with the odometer capped at 19.82: there d is a growth rate,
  kept so that e^(19.82 d) stays below 3.
- Tyre and brake wear (PM modes 8 and 9) by vehicle kind, 0.006 to 0.027,
  the same in every regime and without deterioration.
- Pb only for non-catalyst petrol (leaded fuel) and as a trace for diesels
  without after-treatment; 0 with a catalyst (SCR included).
"""

import math
import random

from gentable import f32, offsets
from tables import regime_growth

SEED = 8112
GROUPS = 330
POLS = (1, 2, 3, 5, 6, 7, 10)
THC, CO, NOX, SOX, PM, PB, CO2 = POLS
PM_CAP_LIN, PM_CAP_EXP = 33.23, 19.82

# First model year that carries each exhaust group in the built-in fractions
# (groups not listed: see default_first_year).
FIRST_YEAR = {
    1: 1965, 8: 1976, 9: 1980, 10: 1980, 13: 1987, 15: 1993, 16: 1965, 17: 1980, 18: 1995, 19: 2000,
    20: 2002, 21: 2010, 22: 2015, 23: 1994, 24: 2000, 25: 2017, 26: 1995, 27: 2024, 28: 1997, 29: 1985,
    30: 2010, 31: 2000, 33: 1990, 36: 1997, 37: 2007, 38: 2021, 39: 2013, 41: 2015, 44: 1965, 45: 1984,
    46: 1990, 47: 2033, 48: 1983, 49: 1997, 50: 2002, 51: 2008, 54: 1965, 55: 1983, 56: 2013, 57: 1992,
    58: 2019, 59: 1999, 60: 2004, 61: 2004, 62: 2004, 63: 2004, 64: 2019, 65: 2026, 66: 2031, 71: 1990,
    73: 2000, 79: 1988, 80: 1995, 81: 2000, 82: 2005, 83: 2010, 84: 2015, 85: 2023, 87: 1965, 88: 1981,
    89: 1990, 91: 1965, 92: 1985, 93: 2002, 95: 2030, 97: 1991, 98: 2004, 99: 2009, 100: 2013,
    101: 2024, 102: 2009, 103: 2022, 104: 2028, 105: 2035, 107: 1965, 109: 1985, 110: 1991, 111: 2004,
    112: 2009, 114: 2018, 116: 2030, 118: 2036, 119: 1965, 121: 1985, 122: 1991, 124: 1965, 125: 1984,
    126: 1990, 127: 2001, 128: 2006, 129: 2000, 130: 2004, 131: 2004, 132: 2012, 133: 2016, 134: 2025,
    135: 2004, 136: 2020, 137: 2024, 138: 2034, 139: 2025, 140: 1997, 141: 1997, 142: 2007, 149: 2012,
    150: 2018, 151: 2027, 154: 1965, 155: 1983, 157: 1992, 159: 1999, 160: 2004, 161: 2004, 162: 2004,
    163: 2004, 164: 2019, 165: 2026, 166: 2031, 171: 2000, 172: 2002, 173: 2004, 174: 2005, 175: 2006,
    176: 2008, 177: 2016, 179: 1986, 180: 1994, 181: 1995, 182: 1997, 183: 2006, 184: 2011, 185: 2016,
    187: 1965, 188: 1990, 189: 1997, 190: 2002, 191: 2002, 192: 2011, 193: 2017, 194: 2025, 195: 2025,
    196: 2033, 200: 1997, 201: 1997, 202: 2012, 203: 2018, 204: 2027, 215: 1965, 217: 1987, 219: 1996,
    220: 1999, 221: 1999, 222: 1999, 223: 1999, 224: 2002, 226: 2003, 227: 2001, 228: 2000, 229: 2001,
    263: 1965, 266: 1999, 277: 2009, 278: 2020,
}


def in_spans(g, spans):
    return any(lo <= g <= hi for lo, hi in spans)


LIGHT_DIESEL = [(70, 74), (78, 85), (95, 95), (170, 185), (195, 196)]
MEDIUM_DIESEL = [(86, 92), (97, 98), (102, 104), (119, 122), (127, 128), (132, 134), (139, 139),
                 (186, 194), (200, 211)]
MOTORCYCLE = [(260, 278)]
# Heavy diesels (buses and lorries above 16 t): every other diesel group.


def kind_of(g, cat, fuel):
    if fuel == "D":
        if in_spans(g, LIGHT_DIESEL):
            return "light"
        if in_spans(g, MEDIUM_DIESEL):
            return "medium"
        return "heavy"
    if in_spans(g, MOTORCYCLE):
        return "moto"
    if fuel == "L" and cat == "TWCF":
        return "lpgbus"
    return "car"


def default_first_year(cat, fuel):
    return {"NONE": 1970 if fuel != "D" else 2000, "OXID": 1978, "TWCC": 1985, "TWCF": 1992,
            "ATWC": 2002, "SCR ": 2006}[cat]


# Diesel emission stages by first model year: bag-2 Normal THC, CO, NOx, PM
# of a heavy diesel (g/mile).
STAGES = [  # (until model year, THC, CO, NOx, PM)
    (1992, 2.0, 8.0, 18.0, 0.80),
    (1996, 1.4, 6.0, 14.0, 0.60),
    (2000, 1.0, 4.5, 12.0, 0.35),
    (2005, 0.6, 3.0, 9.0, 0.25),
    (2009, 0.4, 2.0, 7.0, 0.13),
    (2013, 0.2, 1.2, 4.0, 0.05),
    (9999, 0.1, 0.5, 1.0, 0.01),
]
LIGHT_STAGES = [  # light diesel cars and vans
    (1992, 0.40, 1.5, 1.20, 0.30),
    (1996, 0.30, 1.2, 1.00, 0.15),
    (2000, 0.20, 0.9, 0.90, 0.10),
    (2005, 0.12, 0.6, 0.80, 0.06),
    (2009, 0.08, 0.4, 0.50, 0.03),
    (2013, 0.05, 0.3, 0.35, 0.005),
    (9999, 0.03, 0.2, 0.12, 0.002),
]

# Petrol and LPG bag-2 Normal levels (g/mile): THC, CO, NOx, PM, CO2.
PETROL_LEVELS = {
    ("NONE", "car"): (3.5, 50.0, 2.8, 0.05, 480.0),
    ("OXID", "car"): (1.2, 15.0, 2.0, 0.03, 430.0),
    ("TWCC", "car"): (0.5, 6.0, 0.9, 0.015, 400.0),
    ("TWCF", "car"): (0.15, 2.5, 0.35, 0.008, 360.0),
    ("ATWC", "car"): (0.03, 0.7, 0.045, 0.003, 310.0),
    ("NONE", "moto"): (2.5, 15.0, 0.3, 0.05, 120.0),
    ("OXID", "moto"): (1.0, 8.0, 0.3, 0.03, 115.0),
    ("TWCF", "moto"): (0.3, 3.0, 0.15, 0.01, 110.0),
    ("TWCC", "moto"): (0.5, 4.0, 0.2, 0.015, 112.0),
}
LPG_LEVELS = {
    ("ATWC", "car"): (0.05, 0.8, 0.08, 0.002, 330.0),
    ("TWCF", "car"): (0.2, 2.0, 0.3, 0.005, 340.0),
    ("TWCF", "lpgbus"): (0.3, 4.0, 1.0, 0.01, 800.0),
    ("ATWC", "lpgbus"): (0.1, 2.0, 0.5, 0.008, 780.0),
}
DIESEL_CO2 = {"light": 300.0, "medium": 900.0, "heavy": 1900.0}
DIESEL_SCALE = {"medium": 0.55, "heavy": 1.0}
WEAR = {"car": (0.008, 0.012), "moto": (0.006, 0.0065), "lpgbus": (0.012, 0.018),
        "light": (0.008, 0.012), "medium": (0.012, 0.018), "heavy": (0.024, 0.027)}
PB_NONCAT = 0.03
PB_DIESEL = 2.0e-5
SOX_PER_CO2 = {"G": 3.0e-5, "L": 5.0e-6, "D": 1.0e-5}

# Mode multipliers on the bag-2 level: modes 1, 2, 3, 4, 5, 7 (7 in g/hour
# per g/mile).
MODES = (1, 2, 3, 4, 5, 7)
MODE_MULT = {
    (THC, "cat"): {1: 6.0, 2: 1.0, 3: 1.6, 4: 5.0, 5: 1.1, 7: 12.0},
    (THC, "noncat"): {1: 1.5, 2: 1.0, 3: 1.1, 4: 1.4, 5: 1.0, 7: 12.0},
    (THC, "diesel"): {1: 1.4, 2: 1.0, 3: 1.1, 4: 1.3, 5: 1.0, 7: 10.0},
    (CO, "cat"): {1: 5.0, 2: 1.0, 3: 1.5, 4: 4.5, 5: 1.1, 7: 12.0},
    (CO, "noncat"): {1: 1.6, 2: 1.0, 3: 1.1, 4: 1.5, 5: 1.0, 7: 12.0},
    (CO, "diesel"): {1: 1.4, 2: 1.0, 3: 1.1, 4: 1.3, 5: 1.0, 7: 10.0},
    (NOX, "cat"): {1: 1.8, 2: 1.0, 3: 1.2, 4: 1.7, 5: 1.05, 7: 6.0},
    (NOX, "noncat"): {1: 1.1, 2: 1.0, 3: 1.05, 4: 1.1, 5: 1.0, 7: 4.0},
    (NOX, "diesel"): {1: 1.1, 2: 1.0, 3: 1.05, 4: 1.1, 5: 1.0, 7: 4.0},
    (PM, "any"): {1: 2.0, 2: 1.0, 3: 1.2, 4: 1.9, 5: 1.0, 7: 4.0},
    (SOX, "any"): {1: 1.12, 2: 1.0, 3: 1.04, 4: 1.1, 5: 1.0, 7: 6.0},
}
SCR_START_NOX = (0.6, 4.5)

# Zero-mile rate of each regime relative to Normal (0: regime not populated).
REGIME_MULT = {
    (THC, "cat"): (1.0, 3.0, 8.0, 20.0, 50.0),
    (THC, "noncat"): (1.0, 1.5, 2.5, 4.0, 7.0),
    (THC, "diesel"): (1.0, 0.0, 3.0, 0.0, 8.0),
    (CO, "cat"): (1.0, 3.0, 8.0, 20.0, 50.0),
    (CO, "noncat"): (1.0, 1.5, 2.5, 4.0, 7.0),
    (CO, "diesel"): (1.0, 0.0, 3.0, 0.0, 8.0),
    (NOX, "cat"): (1.0, 3.0, 6.0, 10.0, 15.0),
    (NOX, "noncat"): (1.0, 1.4, 2.0, 3.0, 4.5),
    (NOX, "diesel"): (1.0, 1.2, 1.5, 2.0, 3.0),
    (PM, "cat"): (1.0, 2.0, 4.0, 8.0, 15.0),
    (PM, "noncat"): (1.0, 2.0, 4.0, 8.0, 15.0),
    (PM, "diesel"): (1.0, 1.5, 2.5, 4.0, 8.0),
}
FLAT = (1.0, 0.0, 0.0, 0.0, 0.0)
CO2_DETERIORATION = 0.002   # share of the zero-mile rate per 10,000 miles
NORMAL_REACH = 0.6          # share of the gap to the next regime the Normal rate closes by 45
SUPER_GROWTH = 0.5          # Super High deterioration, share of its zero-mile rate per 45
EXP_LIMIT = 0.9 * math.log(3.0) / PM_CAP_EXP


def tech_of(cat, fuel):
    if fuel == "D":
        return "diesel"
    return "noncat" if cat == "NONE" else "cat"


def stage_levels(table, year):
    return next(row[1:] for row in table if year <= row[0])


def bag2_levels(g, cat, fuel, kind):
    """Bag-2 Normal level of THC, CO, NOx, PM and CO2 (g/mile)."""
    if fuel == "D":
        year = FIRST_YEAR.get(g, default_first_year(cat, fuel))
        if kind == "light":
            thc, co, nox, pm = stage_levels(LIGHT_STAGES, year)
        else:
            s = DIESEL_SCALE[kind]
            thc, co, nox, pm = (v * s for v in stage_levels(STAGES, year))
        return thc, co, nox, pm, DIESEL_CO2[kind]
    if fuel == "L":
        return LPG_LEVELS[(cat, kind)]
    return PETROL_LEVELS[(cat, kind)]


def modes_of(p):
    return MODES + ((8, 9) if p == PM else ())


def exponential(p, fuel, cat, mode):
    return p == PM and fuel != "D" and mode <= 5 and cat != "NONE" and mode in (1, 4)


def group_cells(g, cat, fuel, rng):
    """{(p, mode): ([zm r1..r5], [dr r1..r5])} of one group."""
    kind = kind_of(g, cat, fuel)
    tech = tech_of(cat, fuel)
    thc, co, nox, pm, co2 = bag2_levels(g, cat, fuel, kind)
    level = {THC: thc, CO: co, NOX: nox, PM: pm, CO2: co2}
    jig = {p: rng.uniform(0.92, 1.08) for p in (THC, CO, NOX, PM, CO2)}
    out = {}
    for p in POLS:
        for mode in modes_of(p):
            if p == PM and mode in (8, 9):
                w = WEAR[kind][mode - 8]
                out[(p, mode)] = ([w] * 5, [0.0] * 5)
                continue
            if p in (SOX, PB, CO2):
                mm = MODE_MULT[(SOX, "any")][mode]
                if mode == 7 and kind == "heavy":
                    mm = 3.0
                base_co2 = co2 * jig[CO2]
                if p == CO2:
                    z = base_co2 * mm
                elif p == SOX:
                    z = base_co2 * mm * SOX_PER_CO2[fuel]
                else:
                    z = (0.0 if cat != "NONE" else PB_NONCAT if fuel == "G" else PB_DIESEL) * mm
                d = z * CO2_DETERIORATION if p == CO2 else 0.0
                out[(p, mode)] = ([z, 0.0, 0.0, 0.0, 0.0], [d, 0.0, 0.0, 0.0, 0.0])
                continue
            mm = MODE_MULT[(p, "any")] if p == PM else MODE_MULT[(p, tech)]
            z1 = level[p] * jig[p] * mm[mode]
            if p == NOX and cat == "SCR " and mode in (1, 4):
                z1 = min(max(0.45 * level[p] * jig[p], SCR_START_NOX[0]), SCR_START_NOX[1])
            rm = REGIME_MULT[(p, tech)]
            zm = [z1 * m for m in rm]
            nxt = next(m for m in rm[1:] if m > 0.0)
            dr = [0.0] * 5
            if exponential(p, fuel, cat, mode):
                dr[0] = NORMAL_REACH * math.log(nxt) / PM_CAP_EXP
                dr[4] = min(2.0 * dr[0], EXP_LIMIT)
            else:
                dr[0] = z1 * NORMAL_REACH * (nxt - 1.0) / 45.0
                dr[4] = zm[4] * SUPER_GROWTH / 45.0
            out[(p, mode)] = (zm, dr)
    return out


def rate(z, d, p, fuel, cat, mode, x):
    """The step's rate form at odometer x."""
    if p == PM and fuel != "D" and mode <= 5:
        if cat == "NONE" or mode not in (1, 4):
            return d * min(x, PM_CAP_LIN) + z
        return z * math.exp(d * min(x, PM_CAP_EXP))
    return d * x + z


def populated(p, fuel):
    if p in (SOX, PB, CO2):
        return (1,)
    if fuel == "D" and p in (THC, CO):
        return (1, 3, 5)
    return (1, 2, 3, 4, 5)


def check(cells, attrs):
    for g, (cat, fuel) in attrs.items():
        for (p, mode), (zm, dr) in cells[g].items():
            zm, dr = [f32(v) for v in zm], [f32(v) for v in dr]
            assert all(v >= 0.0 for v in zm + dr), (g, p, mode)
            assert dr[1] == dr[2] == dr[3] == 0.0, (g, p, mode)
            pop = populated(p, fuel)
            for r in pop:
                if not (p == PB and cat != "NONE"):
                    assert zm[r - 1] > 0.0, (g, p, mode, r)
            if exponential(p, fuel, cat, mode):
                assert math.exp(PM_CAP_EXP * dr[0]) < 3.0 and math.exp(PM_CAP_EXP * dr[4]) < 3.0
            for x in range(0, 46):
                rs = [rate(zm[r - 1], dr[r - 1], p, fuel, cat, mode, x) for r in pop]
                if p in (THC, CO, NOX, PM):
                    assert all(a <= b * (1 + 1e-6) for a, b in zip(rs, rs[1:])), (g, p, mode, x)
        if cat != "NONE":
            assert all(cells[g][(PB, m)][0][0] == 0.0 for m in MODES), g


def build():
    rng = random.Random(SEED)
    attrs = regime_growth.attrs()
    cells = {g: group_cells(g, cat, fuel, rng) for g, (cat, fuel) in sorted(attrs.items())}
    check(cells, attrs)
    return cells


def generate(out):
    cells = build()
    off = offsets([11, 10, GROUPS])
    count = 11 * 10 * GROUPS
    for which, k in (("ZM", 0), ("DR", 1)):
        for r in range(1, 6):
            tab = {}
            for g, per in cells.items():
                for (p, mode), pair in per.items():
                    v = pair[k][r - 1]
                    if v != 0.0:
                        tab[off(p, mode, g)] = v
            if not tab:
                continue
            out.table("BER_%s_EXH_R%d" % (which, r), count, tab,
                      comment="regime %d: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out"
                      % r)
