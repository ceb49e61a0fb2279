"""Exhaust correction-factor coefficients of the technology groups.

TMPR_COEF_DEFAULTS (k 3, basic mode 10, pollutant 11, group 330, regime set 3):
temperature coefficients c1, c2, c3. Catalyst petrol and LPG groups of the
light classes use them as a cubic in (T - 75): 1 + c1 dT + c2 dT^2 + c3 dT^3;
the other groups and classes as exponents, e^(c1 dT) below 75 F and
e^(c2 dT) from 75 F; PM as a quadratic in T itself, c1 + c2 T + c3 T^2.

Rules of the made values:
- non-zero only for THC, CO and NOx (modes 1 to 5) and PM (mode 2), and only
  for groups with attributes; mode 7 (idle) is zero everywhere.
- the seven given rows of groups 1 and 10 stand exactly; the other groups'
  rows are those of group 1 (exponent form) or group 10 (cubic form) by the
  form the classes that hold the group read, scaled by a factor of each
  group, pollutant and mode: cold raises THC and CO, most in the start
  modes, least in running; NOx rises mildly in the cold. The start modes 3 and 4 share one row, so that the
  start emissions rise with the soak time at every temperature: a start
  after a long soak is a cold start, so in the cold it reacts as the group's
  cold-start mode 1 does (the same factor at 23 F), and in the heat it keeps
  falling (a start at 104 F emits 0.75 of the HC, 0.7 of the CO and 0.9 of
  the NOx of a start at 75 F), never rising from 20 to 110 F, in the form
  the classes that hold the group read it (the cubic in the light classes
  other than motorcycles for catalyst petrol and LPG groups, else the
  exponents). The starts of the classes outside the unified cycle blend in
  mode 1 for short soaks: the groups those classes hold take the start row
  in mode 1 as well.
- PM mode 2 is (1, 0, 0) (no temperature effect) in every group with
  attributes but group 62, whose PM rises as it gets colder.
- regime sets 2 and 3 equal set 1 but in 31 of the 36,300 (mode, pollutant,
  group) cells of the running modes, where the Moderate and Super High rates
  react more strongly.

NOX_HUM_BASE_DEFAULTS and NOX_HUM_COEF_DEFAULTS (basic mode 10, group 330,
regime set 3): the specific humidity (grains per pound) at which the group's
NOx rates hold, and the humidity coefficient. Base 75 for most groups, 57.5
to 59.1 for some petrol, LPG and diesel groups; coefficient -0.0047 for the
petrol and LPG groups and some diesel groups, -0.0026 for most diesel groups;
both 0 in modes 6 to 10 and for groups without attributes.

FUEL_EFFECT_G_DEFAULTS and FUEL_EFFECT_D_DEFAULTS (basic mode 10, pollutant
11, variant 8, group 330): the seasonal-fuel factors (1.0 for THC, CO, NOx,
modes 1 to 5 of the petrol and LPG groups and of groups 75 and 77, which have
no attributes and no step reaches; 0 elsewhere) and the diesel-programme
factors (diesel groups only, NOx and PM, modes 1 to 5; one of two programme
patterns per group, the given rows).
"""

import math
import random

from gentable import f32, offsets
from tables import fitting
from tables.tg_fractions import exhaust_rows

SEED = 4121
NG = 330

# Exhaust attributes: (catalyst code, fuel letter, group spans).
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

CAT = {}
FUEL = {}
for cat, fuel, spans in EXH_ATTRS:
    for a, b in spans:
        for g in range(a, b + 1):
            CAT[g] = cat
            FUEL[g] = fuel
GROUPS = sorted(CAT)

THC, CO, NOX, PM = 1, 2, 3, 6

# Given rows, regime set 1: (group, pollutant, mode) -> (c1, c2, c3).
GIVEN_TMPR = {
    (1, THC, 2): (-0.011131, 0.0048358, 0.0),
    (1, THC, 1): (-0.029798, 0.004427, 0.0),
    (1, CO, 2): (-0.014584, 0.014943, 0.0),
    (1, NOX, 2): (-0.005859, 0.0, 0.0),
    (10, THC, 2): (0.002845, 4.439e-05, 5.637e-07),
    (10, CO, 1): (-0.03282, 0.001126, 1.608e-05),
    (10, NOX, 2): (-0.00428, 0.0002846, 4.18e-06),
}
PM_ODD_GROUP = 62
PM_ODD_ROW = (1.9, -0.012, 0.0)  # 1.0 at 75 F, 1.42 at 40 F, 0.7 at 100 F
DIFFERING_CELLS = 31

# Template rows by form (exponent, cubic), pollutant and mode: the given rows
# where they exist, else made from them with the mode's strength.
EXP_TEMPLATE = {
    THC: {1: (-0.029798, 0.004427), 2: (-0.011131, 0.0048358), 3: (-0.016, 0.0046),
          4: (-0.027, 0.0044), 5: (-0.011131, 0.0048358)},
    CO: {1: (-0.036, 0.0130), 2: (-0.014584, 0.014943), 3: (-0.020, 0.0140),
         4: (-0.033, 0.0132), 5: (-0.014584, 0.014943)},
    NOX: {1: (-0.0072, 0.0), 2: (-0.005859, 0.0), 3: (-0.0064, 0.0), 4: (-0.0070, 0.0), 5: (-0.005859, 0.0)},
}
CUBIC_TEMPLATE = {
    THC: {1: (-0.03050, 0.000980, 1.45e-05), 2: (0.002845, 4.439e-05, 5.637e-07),
          3: (-0.01200, 0.000420, 6.2e-06), 4: (-0.02900, 0.000930, 1.38e-05),
          5: (0.002845, 4.439e-05, 5.637e-07)},
    CO: {1: (-0.03282, 0.001126, 1.608e-05), 2: (-0.00650, 0.000190, 2.6e-06),
         3: (-0.01500, 0.000510, 7.3e-06), 4: (-0.03100, 0.001060, 1.51e-05),
         5: (-0.00650, 0.000190, 2.6e-06)},
    NOX: {1: (-0.00610, 0.000300, 4.4e-06), 2: (-0.00428, 0.0002846, 4.18e-06),
          3: (-0.00500, 0.000290, 4.3e-06), 4: (-0.00600, 0.000300, 4.4e-06),
          5: (-0.00428, 0.0002846, 4.18e-06)},
}


def cubic_form(g):
    return CAT[g] != "NONE" and FUEL[g] in ("G", "L")


def tmpr_value(row, t, cubic):
    dt = t - 75.0
    if cubic:
        return ((row[2] * dt + row[1]) * dt + row[0]) * dt + 1.0
    return pow(2.718281828459045, (row[0] if t < 75.0 else row[1]) * dt)


def plausible(row, cubic):
    """Positive and moderate from 20 to 110 F."""
    return all(0.3 <= tmpr_value(row, float(t), cubic) <= 6.0 for t in range(20, 111, 5))


# A start at 104 F against one at 75 F, by pollutant; the cold end of the
# start rows is held at the factor of the group's mode-1 row at 23 F, and the
# cubic rows level off at 110 F.
START_HOT = {THC: 0.75, CO: 0.7, NOX: 0.9}
START_COLD_T, START_HOT_T, START_FLAT_T = 23.0, 104.0, 110.0


# Classes measured on the unified cycle (their starts blend modes 3 and 4
# only), and the classes that read the cubic form of a catalyst petrol or LPG
# group (the light classes but motorcycles).
UC_CLASSES = {1, 2, 3, 4, 9, 16}
CUBIC_CLASSES = {1, 2, 3, 4, 9}


def held_by():
    """{group: classes whose built-in exhaust fractions hold it}."""
    held = {}
    for (c, _), row in exhaust_rows().items():
        for g in row:
            held.setdefault(g, set()).add(c)
    return held


def start_row(row1, cubic, p):
    """The row of the start modes 3 and 4 from the group's mode-1 row."""
    cold = tmpr_value(row1, START_COLD_T, cubic)
    hot = START_HOT[p]
    if cubic:
        dc, dh, df = START_COLD_T - 75.0, START_HOT_T - 75.0, START_FLAT_T - 75.0
        c = fitting.solve([[dc, dc ** 2, dc ** 3], [dh, dh ** 2, dh ** 3], [1.0, 2.0 * df, 3.0 * df ** 2]],
                          [cold - 1.0, hot - 1.0, 0.0])
        row = tuple(f32(v) for v in c)
    else:
        # At most the plausible 6 times the 75 F start at 20 F.
        row = (max(row1[0], f32(-math.log(6.0) / 55.0)), f32(math.log(hot) / (START_HOT_T - 75.0)), 0.0)
    vals = [tmpr_value(row, float(t), cubic) for t in range(20, 111)]
    assert plausible(row, cubic) and all(b <= a for a, b in zip(vals, vals[1:])), (row1, row)
    return row


def read_cubic(g, held):
    """True where every class that holds the group (a car, if none does)
    reads its rows as the cubic."""
    return cubic_form(g) and held.get(g, set()) <= CUBIC_CLASSES


def made_row(rng, g, p, m, held):
    cubic = read_cubic(g, held)
    base = (CUBIC_TEMPLATE if cubic else EXP_TEMPLATE)[p][m]
    while True:
        s = rng.uniform(0.8, 1.2)
        row = tuple(f32(c * s) for c in base) + ((0.0,) if not cubic else ())
        if plausible(row, cubic):
            return row


def generate_tmpr(out, rng):
    off = offsets([3, 10, 11, NG, 3])
    held = held_by()
    set1 = {}
    for g in GROUPS:
        for p in (THC, CO, NOX):
            for m in range(1, 6):
                row = GIVEN_TMPR.get((g, p, m))
                set1[(g, p, m)] = tuple(f32(c) for c in row) if row else made_row(rng, g, p, m, held)
        set1[(g, PM, 2)] = tuple(f32(c) for c in (PM_ODD_ROW if g == PM_ODD_GROUP else (1.0, 0.0, 0.0)))
    # One row in both start modes, so that start emissions never fall where
    # a soak passes from short to long: cold as the cold-start mode 1, falling
    # on through the heat.
    for g in GROUPS:
        classes = held.get(g, set())
        cubic = read_cubic(g, held)
        assert not (cubic_form(g) and classes & CUBIC_CLASSES and classes - CUBIC_CLASSES), g
        for p in (THC, CO, NOX):
            row = start_row(set1[(g, p, 1)], cubic, p)
            modes = (1, 3, 4) if classes - UC_CLASSES else (3, 4)
            for m in modes:
                assert (g, p, m) not in GIVEN_TMPR
                set1[(g, p, m)] = row
    # The cells whose Moderate and Super High sets react more strongly (not
    # the start modes, which keep one row in every set).
    def stronger(row, s):
        return tuple(f32(c * s) for c in row)
    candidates = sorted(k for k, row in set1.items() if k[1] != PM and k not in GIVEN_TMPR and k[2] not in (1, 3, 4) and
                        all(plausible(stronger(row, s), read_cubic(k[0], held)) for s in (1.15, 1.3)))
    differing = set(rng.sample(candidates, DIFFERING_CELLS))
    cells = {}
    for (g, p, m), row in set1.items():
        for r in (1, 2, 3):
            use = row
            if r > 1 and (g, p, m) in differing:
                use = stronger(row, 1.15 if r == 2 else 1.3)
            for k, c in enumerate(use):
                if c != 0.0:
                    cells[off(k + 1, m, p, g, r)] = c
    out.table("TMPR_COEF_DEFAULTS", 3 * 10 * 11 * NG * 3, cells,
              comment="k 3, mode 10, pollutant 11, group 330, regime set 3: c1, c2, c3")


def generate_nox_hum(out, rng):
    off = offsets([10, NG, 3])
    low_base = set()
    for fuel, count in (("G", 8), ("L", 4), ("D", 10)):
        pool = [g for g in GROUPS if FUEL[g] == fuel]
        low_base.update(rng.sample(pool, count))
    diesel = [g for g in GROUPS if FUEL[g] == "D"]
    diesel_petrol_coef = set(rng.sample(diesel, 12))
    base_cells, coef_cells = {}, {}
    for g in GROUPS:
        base = f32(round(rng.uniform(57.5, 59.1), 1)) if g in low_base else 75.0
        coef = -0.0026 if FUEL[g] == "D" and g not in diesel_petrol_coef else -0.0047
        for m in range(1, 6):
            for r in (1, 2, 3):
                base_cells[off(m, g, r)] = base
                coef_cells[off(m, g, r)] = f32(coef)
    out.table("NOX_HUM_BASE_DEFAULTS", 10 * NG * 3, base_cells,
              comment="mode 10, group 330, regime set 3: grains of water per pound of dry air")
    out.table("NOX_HUM_COEF_DEFAULTS", 10 * NG * 3, coef_cells,
              comment="mode 10, group 330, regime set 3: per grain")


D_ROWS = {
    NOX: [(1, 1, 0.876, 0.876, 1, 1, 1, 1), (1, 1, 0.944, 0.944, 1, 1, 0.95, 0.95)],
    PM: [(1, 0.961, 0.794, 0.7622, 1, 1, 0.85, 0.8075), (1, 0.899, 0.899, 0.863, 1, 1, 0.899, 0.863)],
}


def generate_fuel(out):
    off = offsets([10, 11, 8, NG])
    g_cells = {}
    for g in [g for g in GROUPS if FUEL[g] in ("G", "L")] + [75, 77]:
        for p in (THC, CO, NOX):
            for m in range(1, 6):
                for k in range(1, 9):
                    g_cells[off(m, p, k, g)] = 1.0
    out.table("FUEL_EFFECT_G_DEFAULTS", 10 * 11 * 8 * NG, g_cells,
              comment="mode 10, pollutant 11, variant 8, group 330: pairs for fuel-month codes 1, 2")
    d_cells = {}
    diesel = [g for g in GROUPS if FUEL[g] == "D"]
    for i, g in enumerate(diesel):
        pattern = i % 2  # the two programme patterns alternate over the diesel groups
        for p in (NOX, PM):
            row = D_ROWS[p][pattern]
            for m in range(1, 6):
                for k in range(1, 9):
                    d_cells[off(m, p, k, g)] = f32(row[k - 1])
    out.table("FUEL_EFFECT_D_DEFAULTS", 10 * 11 * 8 * NG, d_cells,
              comment="mode 10, pollutant 11, variant 8, group 330: programme fuel 1-4, other fuel 5-8")


def generate(out):
    rng = random.Random(SEED)
    generate_tmpr(out, rng)
    generate_nox_hum(out, rng)
    generate_fuel(out)
