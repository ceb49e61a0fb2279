"""Built-in regime-growth tables and regime-fraction polynomials of the
exhaust technology groups.

REGG_TAB (calendar years 2015 on) holds, per exhaust group, pollutant and
regime (Normal, Moderate, High, Very High, Super High), an odometer bin width
W in units of 10,000 miles (element 0) and the percentage of the group's
vehicles in the regime in each of 30 odometer bins (elements 1..30, bin k
centred on (k - 0.5) W). The width is the same for the five regimes of a
group and pollutant and follows the group's service life: motorcycles
0.50006..0.9, petrol cars 1.0..2.0, light diesels 1.5..3.5, LPG taxis and
buses 2.5..5.0, heavy diesels 3.5..9.5378.

The emitting regimes grow with the odometer, smoothly and never falling:
Moderate like a square root, High nearly linearly, Very High linearly, Super
High faster than linearly; their size follows the group's durability (strong
growth for non-catalyst petrol, weak for advanced three-way catalysts but in
NOx, which a three-way catalyst loses first as it ages; for
diesels weak in THC and CO, which have no Moderate and no Very High regime,
strong in PM, and strong in NOx behind an SCR system). Normal takes the rest
of 100 plus a small rounding excess, so some early bins exceed 100. SOx, Pb
and CO2 do not depend on the regime: Normal holds 100 in every bin.
Evaporative HC, TOG, VOC and CH4 have no table (width 0), nor have the
groups without data.

REGG_TAB_2014 and REGG_TAB_PRE2014 hold the tables of the earlier data
releases: the same except for the groups of the modern catalyst and SCR
technologies in THC, CO and NOx, whose emitting regimes grew 12 and 25
percent faster in those releases. They are written as those records only;
the loader copies REGG_TAB under them first.

REGFRAC_COEF holds, per group, pollutant and regime, the least-squares fit
c1 + c2 x + c3 x^2 + c4 sqrt(x) (percent, x the odometer) of the REGG_TAB
values at the bin centres, with the regimes stored from Super High first to
Normal last.
"""

import math
import random

from gentable import f32, offsets
from tables import fitting

SEED = 8111

GROUPS = 330
BINS = 30
W_MIN = 0.50006
W_MAX = 9.5378

# Exhaust groups by catalyst code and fuel letter (groups not listed have no data).
EXH_ATTRS = [
    ("NONE", "G", [(1, 3), (32, 32), (76, 76), (260, 267), (270, 271), (274, 275), (277, 277)]),
    ("OXID", "G", [(4, 6), (268, 268), (272, 272), (276, 276)]),
    ("TWCC", "G", [(7, 10), (33, 33)]),
    ("TWCF", "G", [(11, 11), (13, 13), (15, 18), (34, 34), (143, 144), (232, 237), (269, 269),
                   (273, 273), (278, 278)]),
    ("ATWC", "G", [(23, 24), (26, 26), (28, 31), (35, 39), (41, 41)]),
    ("ATWC", "L", [(12, 12), (14, 14), (19, 22), (25, 25), (27, 27), (40, 40), (47, 47)]),
    ("TWCF", "L", [(48, 52), (56, 56), (58, 58), (140, 142), (149, 152)]),
    ("NONE", "D", [(42, 46), (53, 55), (57, 57), (59, 61), (63, 63), (65, 65), (67, 74), (78, 92),
                   (94, 103), (106, 115), (117, 117), (119, 133), (136, 136), (153, 161), (163, 163),
                   (165, 165), (170, 193), (195, 196), (200, 203), (205, 211), (216, 223), (225, 225),
                   (227, 227), (230, 231), (240, 251)]),
    ("SCR ", "D", [(62, 62), (64, 64), (66, 66), (93, 93), (104, 105), (116, 116), (118, 118),
                   (134, 135), (137, 139), (162, 162), (164, 164), (166, 166), (194, 194), (204, 204),
                   (215, 215), (224, 224), (226, 226), (228, 229)]),
]

REGIME_POLS = (1, 2, 3, 6)       # THC, CO, NOx, PM: regimes matter
FLAT_POLS = (5, 7, 10)           # SOx, Pb, CO2: all Normal
EARLIER_POLS = (1, 2, 3)         # pollutants revised between the data releases
EARLIER_GROWTH = {"2014": 1.12, "PRE2014": 1.25}

# Durability: size of the emitting regimes at the end of the table, by
# catalyst code, fuel and pollutant (a scale of about 0.3 to 2).
STRENGTH = {
    ("NONE", "G"): {1: 1.8, 2: 1.9, 3: 1.2, 6: 1.0},
    ("OXID", "G"): {1: 1.5, 2: 1.6, 3: 1.1, 6: 0.9},
    ("TWCC", "G"): {1: 0.9, 2: 1.3, 3: 0.85, 6: 0.7},
    ("TWCF", "G"): {1: 0.7, 2: 0.9, 3: 0.7, 6: 0.5},
    ("ATWC", "G"): {1: 0.5, 2: 0.6, 3: 2.0, 6: 0.4},
    ("ATWC", "L"): {1: 0.6, 2: 0.7, 3: 0.6, 6: 0.3},
    ("TWCF", "L"): {1: 0.9, 2: 1.0, 3: 0.8, 6: 0.3},
    ("NONE", "D"): {1: 0.4, 2: 0.4, 3: 0.6, 6: 1.6},
    ("SCR ", "D"): {1: 0.3, 2: 0.3, 3: 1.4, 6: 0.5},
}
MODERN = {("TWCF", "G"), ("ATWC", "G"), ("ATWC", "L"), ("TWCF", "L"), ("SCR ", "D")}


def attrs():
    a = {}
    for cat, fuel, ranges in EXH_ATTRS:
        for lo, hi in ranges:
            for g in range(lo, hi + 1):
                assert g not in a
                a[g] = (cat, fuel)
    return a


def width(rng, g, cat, fuel):
    if g == 260:
        return W_MIN
    if g == 229:
        return W_MAX
    if 260 <= g <= 278:
        lo, hi = 0.52, 0.9
    elif fuel == "G":
        lo, hi = 1.0, 2.0
    elif fuel == "L":
        lo, hi = 2.5, 5.0
    elif 170 <= g <= 196:
        lo, hi = 1.5, 3.5
    else:
        lo, hi = 3.5, 9.5
    return round(rng.uniform(lo, hi), 4)


def growth_params(rng, strength, no_mod_vhigh):
    """(a, b, power) of regimes 2..5: share = a + b t^power, t in 0..1."""
    def jig():
        return rng.uniform(0.8, 1.2)
    s = strength
    p = {2: (1.0 * s * jig(), 8.0 * s * jig(), 0.5), 3: (0.5 * s * jig(), 6.0 * s * jig(), 0.8),
         4: (0.2 * s * jig(), 4.0 * s * jig(), 1.0), 5: (0.1 * s * jig(), 5.0 * s * jig(), 1.3)}
    if no_mod_vhigh:
        p[2] = (0.0, 0.0, 1.0)
        p[4] = (0.0, 0.0, 1.0)
    return p


def record(params, growth, excess):
    """Regime 1..5 -> 30 bin percentages."""
    rec = {}
    for r in (2, 3, 4, 5):
        a, b, pw = params[r]
        rec[r] = [round(a + growth * b * ((k - 0.5) / BINS) ** pw, 2) for k in range(1, BINS + 1)]
    rec[1] = [round(100.0 + excess - sum(rec[r][k] for r in (2, 3, 4, 5)), 2) for k in range(BINS)]
    return rec


def fit(xs, ys):
    """Least-squares c1 + c2 x + c3 x^2 + c4 sqrt(x) through the points."""
    basis = [lambda x: 1.0, lambda x: x, lambda x: x * x, lambda x: math.sqrt(x)]
    n = len(basis)
    a = [[sum(basis[i](x) * basis[j](x) for x in xs) for j in range(n)] for i in range(n)]
    b = [sum(basis[i](x) * y for x, y in zip(xs, ys)) for i in range(n)]
    c = fitting.solve(a, b)
    return [float("%.6g" % v) for v in c]


def build():
    rng = random.Random(SEED)
    current, earlier, widths = {}, {"2014": {}, "PRE2014": {}}, {}
    for g, (cat, fuel) in sorted(attrs().items()):
        w = width(rng, g, cat, fuel)
        widths[g] = w
        for p in REGIME_POLS:
            params = growth_params(rng, STRENGTH[(cat, fuel)][p], fuel == "D" and p in (1, 2))
            excess = rng.uniform(0.2, 1.2) if rng.random() < 0.3 else rng.uniform(-0.5, 0.5)
            current[(g, p)] = record(params, 1.0, excess)
            if (cat, fuel) in MODERN and p in EARLIER_POLS:
                for name, growth in EARLIER_GROWTH.items():
                    earlier[name][(g, p)] = record(params, growth, excess)
        for p in FLAT_POLS:
            current[(g, p)] = {1: [100.0] * BINS, 2: [0.0] * BINS, 3: [0.0] * BINS, 4: [0.0] * BINS,
                               5: [0.0] * BINS}
    return current, earlier, widths


def check(current, earlier, widths):
    ws = [f32(w) for w in widths.values()]
    assert min(ws) == f32(W_MIN) and max(ws) == f32(W_MAX)
    over_100 = 0
    for tables in [current] + list(earlier.values()):
        for (g, p), rec in tables.items():
            for r in range(1, 6):
                assert all(v >= 0.0 for v in rec[r]), (g, p, r)
                if r > 1:
                    assert all(rec[r][k] <= rec[r][k + 1] for k in range(BINS - 1)), (g, p, r)
            assert min(rec[1]) > 20.0, (g, p)
            over_100 += sum(1 for v in rec[1] if v > 100.0)
    assert over_100 > 0
    for name, tables in earlier.items():
        for key, rec in tables.items():
            assert rec[5][-1] > current[key][5][-1], (name, key)


def generate(out):
    current, earlier, widths = build()
    check(current, earlier, widths)
    shape = [31, 5, 11, GROUPS]
    off = offsets(shape, [0, 1, 1, 1])
    count = 31 * 5 * 11 * GROUPS

    def cells_of(tables, keep_zeros):
        cells = {}
        for (g, p), rec in tables.items():
            for r in range(1, 6):
                cells[off(0, r, p, g)] = widths[g]
                for k in range(1, BINS + 1):
                    v = rec[r][k - 1]
                    if v != 0.0 or keep_zeros:
                        cells[off(k, r, p, g)] = v
        return cells

    out.table("REGG_TAB_DEFAULTS", count, cells_of(current, False),
              comment="element 0..30, regime 1..5, pollutant 1..11, group 1..330; zero cells left out")
    out.table("REGG_TAB_2014_CHANGES", count, cells_of(earlier["2014"], True),
              comment="the records of the 2014 table that differ from REGG_TAB_DEFAULTS")
    out.table("REGG_TAB_PRE2014_CHANGES", count, cells_of(earlier["PRE2014"], True),
              comment="the records of the table before 2014 that differ from REGG_TAB_DEFAULTS")

    coef = offsets([4, 5, 11, GROUPS])
    cells = {}
    for (g, p), rec in current.items():
        xs = [(k - 0.5) * widths[g] for k in range(1, BINS + 1)]
        for r in range(1, 6):
            c = [100.0, 0.0, 0.0, 0.0] if p in FLAT_POLS and r == 1 else (
                [0.0] * 4 if p in FLAT_POLS else fit(xs, rec[r]))
            for k in range(4):
                if c[k] != 0.0:
                    cells[coef(k + 1, 6 - r, p, g)] = c[k]
    out.table("REGFRAC_COEF_DEFAULTS", 4 * 5 * 11 * GROUPS, cells,
              comment="coefficient 1..4, regime stored Super High (1) to Normal (5), pollutant, group; percent")
