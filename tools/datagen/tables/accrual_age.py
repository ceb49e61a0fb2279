"""Built-in annual mileage accrual by age (ACCRUAL_AGE): miles a vehicle of
each age 1..45 travels in a year, per fuel, vehicle class and sub-area 1..69.

The planes are built from a small family of curves, as the model has always
held them:

- light curves A - B ln(age), rounded to whole miles;
- scaled copies round(K * L(age)) of a whole-mile curve L (the base is
  rounded before it is scaled);
- stepped curves: one of six common base curves times a first factor,
  rounded, times a second factor, rounded, and in the older planes times the
  sub-area's K, rounded again; a held base value gives a held column value;
- the territory's curves (sub-area 43): the growth of the odometer
  A n^p over the year n, rounded;
- data curves (the heavy-vehicle curves of some older planes) that follow no
  rule: smooth falling curves with the stated held tails, made here from the
  common bases with a seeded warp.

Every rule is evaluated here in double precision; the table holds whole
miles and the loader copies them. A check at the end asserts the layout, the
shapes, the given values and the distinct-column counts on the rounded data.

Columns written per plane: outside basin 12 (sub-areas 39..47) fuels 1 and 2
of every class and fuel 3 of classes 1 and 17 (44 columns); in basin 12
every column, zeros included. Sub-area 70 is never written.
"""

import math
import random

from gentable import offsets
from tables.plane_common import ALL_COLUMNS, BASIN12, LEGACY_COLUMNS, check_layout, plane_cells

SEED = 1801

AGES = range(1, 46)
N_AGE, N_FUEL, N_CLASS, N_SA = 45, 3, 21, 70
OFF = offsets([N_AGE, N_FUEL, N_CLASS, N_SA])
TERRITORY = 43
LEGACY = [sa for sa in range(1, 70) if sa not in BASIN12]
DISTINCT_COLUMNS = 704  # across the whole array, the zero column included


def rnd(x):
    """Nearest whole mile (no value lies near a half mile)."""
    return int(math.floor(x + 0.5))


# ---------------------------------------------------------------- rules

def log_curve(a, b):
    return [rnd(a - b * math.log(n)) for n in AGES]


def scaled(k, base):
    return [rnd(k * v) for v in base]


def power_curve(a, p):
    return [rnd(a * (n ** p - (n - 1) ** p)) for n in AGES]


def held(fn, last):
    return [fn(min(n, last)) for n in AGES]


STEP_BASE = {
    1: held(lambda n: rnd(22587.02 - 832.518 * n + 1.9173 * n ** 2 + 0.1535 * n ** 3), 35),
    2: held(lambda n: rnd(23834.03 + 398.47 * n - 145.3 * n ** 2 + 6.141 * n ** 3 - 0.082 * n ** 4), 32),
    3: held(lambda n: rnd(76222.07 - 5758.304 * n + 178.08 * n ** 2 - 2.1268 * n ** 3), 33),
    4: [rnd(4103.8 * 0.936696 ** n) for n in AGES],
    18: [37739] * 45,
    20: [12715] * 45,
}


def stepped(base, kb, ka, k=None):
    out = [rnd(rnd(v * kb) * ka) for v in base]
    return out if k is None else [rnd(v * k) for v in out]


# Reference curves of sub-area 24 (shared by many planes).
REF3 = log_curve(19513.1, 3451.47)
REF4 = log_curve(19957.02, 3580.65)
REF5 = log_curve(20023.05, 3747.97)
REF21 = log_curve(5218.42, 632.66)
REF_DIESEL = [80705, 85152, 86460, 85386, 82571, 78547, 73755, 68546, 63199, 57926, 52881, 48169,
              43854, 39965, 36504, 33452, 30772, 28417, 26335, 24469, 22764, 21171, 19645, 18150,
              16662, 15164, 13653, 12136, 10629, 9159, 7759, 6467, 5324, 4369] + [3636] * 11

# Sub-area 24's stepped curves as stored (the stepped rule must give them).
REF24 = {
    "6p": [22421, 21570, 20725, 19886, 19056, 18234, 17422, 16620, 15831, 15053, 14289, 13539, 12805,
           12087, 11386, 10703, 10039, 9396, 8774, 8174, 7596, 7042, 6513, 6012, 5535, 5087, 4667,
           4276, 3916, 3588, 3291, 3030, 2801, 2608] + [2451] * 11,
    "6d": [24828, 24833, 24610, 24191, 23610, 22892, 22066, 21158, 20187, 19178, 18147, 17111, 16084,
           15081, 14111, 13182, 12302, 11476, 10703, 9986, 9325, 8714, 8148, 7618, 7116, 6631, 6146,
           5649, 5120, 4539, 3886] + [3136] * 14,
    "8p": [72796, 67397, 62339, 57608, 53192, 49077, 45250, 41699, 38409, 35367, 32562, 29979, 27604,
           25427, 23432, 21606, 19938, 18412, 17017, 15740, 14567, 13483, 12478, 11538, 10648, 9799,
           8972, 8158, 7343, 6513, 5658, 4760] + [3809] * 13,
    "16p": [3961, 3710, 3476, 3255, 3049, 2857, 2675, 2506, 2348, 2199, 2060, 1929, 1808, 1693, 1586,
            1485, 1392, 1304, 1222, 1144, 1071, 1004, 940, 880, 824, 772, 724, 678, 635, 594, 557,
            522, 488, 457, 428, 402, 376, 353, 330, 309, 289, 271, 254, 238, 223],
}

# ------------------------------------------------------ column layout

# The curve groups of a legacy plane and the columns (class, fuel) of each.
GROUPS = {
    "L1": [(1, 1), (1, 2), (1, 3)],
    "L2": [(2, 1), (2, 2), (17, 1), (17, 2), (17, 3)],
    "c3": [(3, 1), (3, 2)],
    "c4": [(4, 1), (4, 2)],
    "c5": [(5, 1), (5, 2)],
    "c21": [(21, 1), (21, 2)],
    "6p": [(6, 1), (7, 1), (14, 1), (18, 1)],
    "6d": [(6, 2), (7, 2), (14, 2), (18, 2)],
    "8p": [(c, 1) for c in (8, 9, 10, 11, 12, 13, 19)],
    "8d": [(c, 2) for c in (8, 9, 10, 11, 12, 13, 19)],
    "c15": [(15, 1), (15, 2)],
    "c20": [(20, 1), (20, 2)],
    "16p": [(16, 1)],
    "16d": [(16, 2)],
}
assert sorted(set(c for cols in GROUPS.values() for c in cols)) == LEGACY_COLUMNS


def legacy_plane(curves, own=None):
    """Places the group curves into the 44 columns; `own` overrides single
    columns (a split group)."""
    plane = {}
    for g, cols in GROUPS.items():
        for col in cols:
            plane[col] = list(curves[g])
    for col, v in (own or {}).items():
        plane[col] = list(v)
    return plane


# ---------------------------------------- made curves (no closed rule)

def warp(rng, amp):
    """A smooth multiplicative warp of the ages: 1 at age 1, drifting by a
    few per cent over the life with one gentle swell."""
    a = rng.uniform(-amp, amp)
    b = rng.uniform(-amp, amp) / 2
    ph = rng.uniform(0, math.pi)
    return [1 + a * (n - 1) / 44 + b * math.sin(math.pi * (n - 1) / 44 + ph) - b * math.sin(ph) for n in AGES]


def made_curve(rng, base, scale, hold, peak=1, amp=0.05, floor_value=None):
    """A curve shaped like `base` (times `scale`), warped, highest at age
    `peak`, falling every year to age `hold` and holding that value; when
    floor_value is given the held value is exactly it."""
    for _ in range(200):
        w = warp(rng, amp)
        v = [base[n - 1] * scale * w[n - 1] for n in AGES]
        if floor_value is not None:
            v = [x * floor_value / v[hold - 1] for x in v]
        out = [rnd(x) for x in v[:hold]] + [rnd(v[hold - 1])] * (45 - hold)
        if floor_value is not None:
            out[hold - 1:] = [floor_value] * (46 - hold)
        if shape_ok(out, peak, hold):
            return out
    raise AssertionError("no curve of the asked shape")


def shape_ok(v, peak, hold):
    if any(v[i] > v[i + 1] - 1 for i in range(peak - 1)):  # rising to the peak
        return False
    if any(v[i] <= v[i + 1] for i in range(peak - 1, hold - 1)):  # falling every year
        return False
    return all(x == v[hold - 1] for x in v[hold - 1:]) and min(v) > 0


def falling_rate_curve(rng, first, rate):
    """Class 16 petrol: falling by about `rate` a year from `first`."""
    r = [rate * (1 + rng.uniform(-0.04, 0.04)) for _ in AGES]
    v, x = [], float(first)
    for n in AGES:
        v.append(rnd(x))
        x *= 1 - (r[n - 1] + 0.002 * math.sin(n / 6.0))
    assert all(v[i] > v[i + 1] for i in range(44))
    return v


# --------------------------------------------------- the older planes

# Sub-area: K, first and second light base (A, B), constants of classes 15, 20.
OLD_TABLE = {
    24: (1, (19730, 4111.55), (20099, 4066.033), 38891, 13103),
    25: (1, (19730, 4111.55), (20099, 4066.033), 38485, 12967),
    26: (1, (19730, 4111.55), (20099, 4066.033), 38012, 12808),
    27: (0.964253, (17708, 3234.91), (19628, 3660.05), 37311, 12571),
    28: (1, (19146, 3607.257), (19175, 3633.9), 39643, 13356),
    29: (1, (25574, 6253.92), (25680, 6136.555), 37761, 12723),
    30: (0.9803535, (18378, 3578.17), (20175, 4062.31), 37068, 12489),
    31: (0.9753066, (19236, 3963.21), (20222, 4142.26), 35377, 11919),
    32: (1, (19730, 4111.55), (20099, 4066.033), 37205, 12535),
    33: (2.037903, (19973.06, 4095.69), (20977.88, 4281.17), 74650, 25150),
    34: (0.938438, (17674, 3077.49), (19338, 3486.18), 35700, 12028),
    35: (1, (19438, 3897.1), (21350, 4520.92), 38149, 12853),
    36: (1.0597665, (19146, 3607.257), (19175, 3633.9), 41612, 14020),
    37: (0.9674163, (21155, 4259.9), (22697, 4798.3), 36085, 12158),
    38: (1.139544, (18435, 3610.3), (19269, 3593.493), 46057, 15518),
    48: (1.060631, (20437, 4140.521), (20337, 3862.283), 45031, 15172),
    49: (1.1248933, (18931, 3740.79), (19975, 3922.42), 54025, 18201),
    50: (1.137636, (21221, 4333.99), (18946, 3135.515), 56874, 19162),
    51: (1.243546, (19207, 3684.76), (23851, 5337.1), 59286, 19975),
    52: (1.3096524, (21047, 4299.11), (21690, 4545.26), 70123, 23626),
    53: (1.076542, (20637, 4245.82), (20952, 4075.67), 47257, 15923),
    54: (0.956198, (20889, 4565.394), (21272, 4473.176), 38322, 12912),
    55: (0.94729652, (19194, 3473.4), (19325, 3225.3), 41782, 14077),
    56: (1, (18376, 3252.3), (17901, 2744.94), 37492, 12632),
    57: (1.0767525, (18052, 3392.73), (15824, 2083.41), 44899, 15128),
    58: (0.874647, (19610, 4152.13), (19030, 3442.95), 30054, 10125),
    59: (1.0068378, (18360, 3447.55), (17715, 2605.9), 35550, 11978),
    60: (1.034212, (18944, 3954.16), (19853, 3822.93), 35708, 12031),
    61: (1.177362, (20580, 4215.074), (20888, 3775.63), 40952, 13797),
    62: (0.95078, (20999, 4113.6861), (21057, 3797.8057), 35123, 11834),
    63: (1, (20999, 4113.6861), (21057, 3797.8057), 38567, 12994),
    64: (0.943655, (20580, 4215.074), (20888, 3775.63), 46177, 15558),
}
# Factors of classes 4, 5, 21 and the diesel of classes 8..13 and 19, where
# they are not the sub-area's K.
OLD_COLUMN_FACTORS = {
    53: (None, 1.07654, None, None),
    58: (1.196606, 1.1966, 1, 1.196603),
    59: (1.291802, 1.2918, 1, 1.291801),
    60: (1.096546, 1.0965478, 1, 1.096547),
    61: (1.047663, 1.047664, 1, 1.047663),
    62: (1.183936, 1.18394, 1, 1.1839396),
    64: (1.07414, 1.074145, 1, 1.074145),
}
OLD_STEPPED = {
    24: (1.036776, 0.993967), 25: (1.114723, 0.9148163), 26: (1.001227, 1.00602),
    28: (1.0766298, 0.975683), 29: (0.9998294, 1.000753), 30: (1.044548, 0.959176),
    31: (0.8958127, 1.072948), 32: (0.961488, 1.025324), 33: (0.957392, 1.0138306),
    34: (1.0019957, 1.006031), 35: (0.9836316, 1.027684), 36: (1.187675, 0.876022),
    37: (0.969767, 1.019187), 56: (1.04916, 0.9469146), 63: (0.972904, 1.050418),
}
CLASS17_FACTOR = {58: 0.8746485, 64: 0.943654}
OWN14_TO_HEAVY = {59: 1.291802, 60: 1.096548, 61: 1.047664, 62: 1.183938}


def old_plane(sa, rng):
    k, (a1, b1), (a2, b2), c15, c20 = OLD_TABLE[sa]
    f4, f5, f21, fd = OLD_COLUMN_FACTORS.get(sa, (None, None, None, None))
    cur = {
        "L1": scaled(k, log_curve(a1, b1)),
        "L2": scaled(k, log_curve(a2, b2)),
        "c3": scaled(k, REF3),
        "c4": scaled(f4 or k, REF4),
        "c5": scaled(f5 or k, REF5),
        "c21": scaled(f21 or k, REF21),
        "8d": scaled(fd or k, REF_DIESEL),
        "c15": [c15] * 45,
        "c20": [c20] * 45,
        "16d": [0] * 45,
    }
    if sa == 34:
        assert cur["8d"][5] == 73711
        cur["8d"][5] = 73712
    own = {}
    if sa in OLD_STEPPED:
        kb, ka = OLD_STEPPED[sa]
        for g, b in (("6p", 1), ("6d", 2), ("8p", 3), ("16p", 4)):
            cur[g] = stepped(STEP_BASE[b], kb, ka, k)
        assert stepped(STEP_BASE[18], kb, ka, k) == cur["c15"], sa
        assert stepped(STEP_BASE[20], kb, ka, k) == cur["c20"], sa
        if sa == 24:
            for g, v in REF24.items():
                assert cur[g] == v, g
        if sa == 33:
            assert cur["16p"][13] == 3250
            cur["16p"][13] = 7312
            c14 = list(cur["6p"])
            assert c14[30] == 6317
            c14[30] = 6318
            own[(14, 1)] = c14
    else:
        made_heavy(sa, k, cur, own, rng)
    if sa in CLASS17_FACTOR:
        c17 = scaled(CLASS17_FACTOR[sa], log_curve(a2, b2))
        diff = [n for n in AGES if c17[n - 1] != cur["L2"][n - 1]]
        assert diff == [{58: 14, 64: 9}[sa]], (sa, diff)
        for f in (1, 2, 3):
            own[(17, f)] = c17
    return legacy_plane(cur, own)


def made_heavy(sa, k, cur, own, rng):
    """The data curves of the older planes without stepped columns."""
    s = k * rng.uniform(0.97, 1.05)
    if sa == 51:
        cur["6p"] = sub_area_51_petrol(rng, s)
    elif sa == 50:
        cur["6p"] = made_curve(rng, STEP_BASE[1], s, 35, floor_value=3585)
    else:
        cur["6p"] = made_curve(rng, STEP_BASE[1], s, 35)
    cur["6d"] = made_curve(rng, STEP_BASE[2], s * rng.uniform(0.98, 1.02), 32, peak=2, amp=0.03)
    cur["8p"] = made_curve(rng, STEP_BASE[3], s * rng.uniform(0.98, 1.02), 33)
    cur["16p"] = falling_rate_curve(rng, rnd(STEP_BASE[4][0] * s * rng.uniform(0.98, 1.02)), 0.063)
    if sa in (58, 59, 60, 61, 62, 64):
        p14 = made_curve(rng, STEP_BASE[1], s * rng.uniform(0.9, 1.1), 35)
        d14 = made_curve(rng, STEP_BASE[2], s * rng.uniform(0.9, 1.1), 32, peak=2, amp=0.03)
        own[(14, 1)], own[(14, 2)] = p14, d14
        if sa in OWN14_TO_HEAVY:
            f = OWN14_TO_HEAVY[sa]
            cur["6p"], cur["6d"] = scaled(f, p14), scaled(f, d14)


def sub_area_51_petrol(rng, s):
    """Highest at age 3, falling to age 32 and holding 5248 from there, with
    the stored 19486 / 12504 / 18315 at ages 13 to 15."""
    anchors = {13: 19486, 15: 18315, 32: 5248}
    base = STEP_BASE[1]
    # Scale the first stepped base to meet the anchors, blending the scale
    # linearly between them.
    sc = {n: v / base[n - 1] for n, v in anchors.items()}
    v = []
    for n in AGES:
        if n <= 13:
            f = sc[13] * (1 + 0.004 * (13 - n))
        elif n <= 15:
            f = sc[13] + (sc[15] - sc[13]) * (n - 13) / 2
        elif n <= 32:
            f = sc[15] + (sc[32] - sc[15]) * (n - 15) / 17
        else:
            f = sc[32]
        v.append(rnd(base[min(n, 32) - 1] * f))
    v[0] = rnd(v[2] * 0.962)
    v[1] = rnd(v[2] * 0.984)
    v[13] = 12504
    for n, x in anchors.items():
        assert v[n - 1] == x, (n, v[n - 1])
    return v


# -------------------------------------------------- the territory's group

TERRITORY_RULE = {  # class: (A, p)
    1: (11234.46, 0.7905), 2: (98568, 1), 3: (22134.8, 0.8613), 4: (22662.9, 0.8613),
    5: (30870.53, 0.8613), 6: (20458.96, 0.9795), 7: (20468.6, 0.9795), 8: (62670, 1),
    9: (40778.8, 0.7085), 10: (36269.7, 0.7085), 11: (32807.33, 0.9166), 12: (27382.939, 0.9908),
    13: (27304.3, 0.9908), 14: (56491, 1), 15: (63219.884, 0.92965), 16: (7673.63, 0.7103),
}

# Sub-area: first light (A, B), second light (A, B), Kb, Ka.
GROUP12 = {
    39: ((16732.95, 2838.22), (17696.95, 2785.43), 0.9718865, 1.055298),
    40: ((17443.051, 3139.735), (17510.87, 2655.43), 1.0675536, 0.964966),
    41: ((15455.08, 2849.42), (17178.97, 2988.90), 1.086099, 0.97846),
    42: ((16552.01, 2718.73), (14165.99, 1302.68), 1.0164572, 0.9932307),
    44: ((15843.00, 2566.20), (15187.99, 1551.84), 1.165528, 1.026474),
    45: ((16530.97, 2904.24), (16850.03, 2575.79), 1.083371, 0.986953),
    46: ((19973.06, 4095.69), (20977.88, 4281.17), 0.920896, 1.09947),
    47: ((16240.08, 2774.35), (17709.02, 3027.496), 0.9889074, 0.999079),
}


def territory_plane():
    plane = {col: [0] * 45 for col in ALL_COLUMNS}
    for c, (a, p) in TERRITORY_RULE.items():
        v = power_curve(a, p)
        for f in (1, 2, 3):
            plane[(c, f)] = list(v)
    return plane


def group12_plane(sa):
    (a1, b1), (a2, b2), kb, ka = GROUP12[sa]
    plane = {col: [0] * 45 for col in ALL_COLUMNS}
    light1, light2 = log_curve(a1, b1), log_curve(a2, b2)
    put = [((1, 1), light1), ((1, 2), light1), ((1, 3), light1),
           ((2, 1), light2), ((2, 2), light2), ((2, 3), light2), ((3, 1), light2), ((3, 2), light2)]
    if sa == 39:
        put.append(((9, 3), light2))
    for c, v in ((4, REF3), (5, REF4), (6, REF5), (21, REF21)):
        put += [((c, 1), v), ((c, 2), v)]
    for c in (7, 8, 9, 17):
        put += [((c, 1), stepped(STEP_BASE[1], kb, ka)), ((c, 2), stepped(STEP_BASE[2], kb, ka))]
    for c in range(10, 17):
        put += [((c, 1), stepped(STEP_BASE[3], kb, ka)), ((c, 2), REF_DIESEL)]
    for c, b in ((18, 18), (20, 20)):
        put += [((c, 1), stepped(STEP_BASE[b], kb, ka)), ((c, 2), stepped(STEP_BASE[b], kb, ka))]
    put.append(((19, 1), stepped(STEP_BASE[4], kb, ka)))
    for col, v in put:
        plane[col] = list(v)
    return plane


# ---------------------------------------------- the remaining legacy planes

# Sub-area 1 at selected ages (the kind of curve every plane of these basins
# carries); its columns pass through these values.
SA1_AGES = [1, 2, 3, 5, 10, 20, 30, 35, 40, 45]
SA1_SAMPLES = {
    "L1": [23857, 19984, 17718, 14864, 10991, 7118, 4853, 3991, 3245, 2587],
    "L2": [20153, 17548, 16025, 14105, 11500, 8896, 7372, 6793, 6291, 5849],
    "c3": [19513, 17121, 15721, 13958, 11566, 9173, 7774, 7242, 6781, 6375],
    "c4": [19957, 17475, 16023, 14194, 11712, 9230, 7779, 7227, 6748, 6327],
    "c5": [20023, 17425, 15905, 13991, 11393, 8795, 7275, 6698, 6197, 5756],
    "6p": [22302, 21455, 20615, 18955, 14973, 8131, 3569, 2439, 2439, 2439],
    "6d": [24696, 24702, 24479, 23484, 19076, 9934, 4515, 3119, 3119, 3119],
    "8p": [72409, 67038, 62007, 52910, 35179, 15656, 6480, 3789, 3789, 3789],
    "8d": [80705, 85152, 86460, 82571, 57926, 24469, 9159, 3636, 3636, 3636],
    "c15": [38683] * 10,
    "16p": [3940, 3691, 3458, 3033, 2187, 1137, 591, 427, 307, 222],
    "16d": [0] * 10,
    "c20": [13033] * 10,
    "c21": [5218, 4780, 4523, 4200, 3762, 3323, 3067, 2969, 2885, 2810],
}


def through_samples(base, samples, hold=None):
    """The base curve scaled by a factor that runs linearly between the
    sampled ages, so the curve meets every sample; held from `hold`."""
    ratio = [s / b for s, b in zip(samples, (base[n - 1] for n in SA1_AGES))]
    out = []
    for n in AGES:
        i = max(j for j in range(len(SA1_AGES)) if SA1_AGES[j] <= n)
        if SA1_AGES[i] == n:
            out.append(samples[i])
            continue
        t = (n - SA1_AGES[i]) / (SA1_AGES[i + 1] - SA1_AGES[i])
        out.append(rnd(base[n - 1] * (ratio[i] + t * (ratio[i + 1] - ratio[i]))))
    if hold:
        out[hold - 1:] = [out[hold - 1]] * (46 - hold)
    return out


def sub_area_1_plane():
    s = SA1_SAMPLES
    cur = {
        "L1": through_samples(log_curve(23857, 5587.5), s["L1"]),
        "L2": through_samples(log_curve(20153, 3758.3), s["L2"]),
        "c3": REF3, "c4": REF4, "c5": REF5, "c21": REF21, "8d": REF_DIESEL,
        "6p": through_samples(STEP_BASE[1], s["6p"], 35),
        "6d": through_samples(STEP_BASE[2], s["6d"], 32),
        "8p": through_samples(STEP_BASE[3], s["8p"], 33),
        "16p": through_samples(STEP_BASE[4], s["16p"]),
        "c15": [38683] * 45, "c20": [13033] * 45, "16d": [0] * 45,
    }
    for g, v in s.items():
        assert [cur[g][n - 1] for n in SA1_AGES] == v, g
    return legacy_plane(cur)


# Sub-areas whose planes split groups of the common layout: the columns
# that carry a curve of their own.
SPLITS = {9: [(14, 1), (14, 2)], 17: [(17, 1), (17, 2), (17, 3)], 68: [(14, 1), (14, 2), (19, 1)]}
# Planes that carry the reference curves of classes 3, 4, 5 and the heavy
# diesel unscaled (sub-area 1 and 19 more), and the class 21 curve unscaled.
UNSCALED_REF = {1, 2, 3, 4, 5, 7, 8, 10, 11, 13, 14, 15, 16, 18, 19, 20, 21, 22, 65, 67}
UNSCALED_21 = UNSCALED_REF | {6, 12}
# Planes drawn with the same light-curve bases as an earlier plane (as
# sub-areas 24, 25, 26 and 32 of the older planes are): (from, to).
SHARED_BASES = [(2, 3), (2, 4), (2, 5), (10, 11), (10, 13), (10, 16), (14, 15), (19, 20), (7, 8),
                (18, 21), (65, 67)]


def made_plane(sa, rng, bases):
    """A legacy plane of the common family: light curves by the log rule
    scaled by the sub-area's K, stepped heavy curves, reference curves."""
    k = 1.0 if sa in UNSCALED_REF else round(rng.uniform(0.9, 1.2), 6)
    (a1, b1), (a2, b2) = bases
    kb, ka = round(rng.uniform(0.92, 1.12), 7), round(rng.uniform(0.93, 1.07), 7)
    cur = {
        "L1": scaled(k, log_curve(a1, b1)),
        "L2": scaled(k, log_curve(a2, b2)),
        "c3": scaled(k, REF3), "c4": scaled(k, REF4), "c5": scaled(k, REF5), "8d": scaled(k, REF_DIESEL),
        "c21": REF21 if sa in UNSCALED_21 else scaled(k if k != 1 else 1.05, REF21),
        "16d": [0] * 45,
    }
    for g, b in (("6p", 1), ("6d", 2), ("8p", 3), ("16p", 4), ("c15", 18), ("c20", 20)):
        cur[g] = stepped(STEP_BASE[b], kb, ka, k)
    own = {}
    for col in SPLITS.get(sa, []):
        c, f = col
        if c == 17:
            v = list(cur["L2"])
            v[20] -= 1
        elif c == 19:
            v = stepped(STEP_BASE[3], kb * 1.013, ka, k)
        else:
            v = stepped(STEP_BASE[f], kb * 0.968, ka, k)
        own[col] = v
    return legacy_plane(cur, own)


def light_bases(rng):
    a1 = round(rng.uniform(17500, 24500), 2)
    a2 = round(rng.uniform(17500, 24500), 2)
    return ((a1, round(a1 * rng.uniform(0.17, 0.23), 3)), (a2, round(a2 * rng.uniform(0.15, 0.21), 3)))


# ------------------------------------------------------------- build

def build():
    rng = random.Random(SEED)
    planes = {}
    for sa in OLD_TABLE:
        planes[sa] = old_plane(sa, rng)
    planes[TERRITORY] = territory_plane()
    for sa in GROUP12:
        planes[sa] = group12_plane(sa)
    planes[1] = sub_area_1_plane()
    bases = {}
    for sa in [s for s in LEGACY if s not in planes]:
        bases[sa] = light_bases(rng)
    bases[22] = (GROUP12[47][0], GROUP12[47][1])
    for a, b in SHARED_BASES:
        bases[b] = bases[a]
    for sa in sorted(bases):
        planes[sa] = made_plane(sa, rng, bases[sa])
    check(planes)
    return planes


def distinct_in(plane):
    return len(set(tuple(v) for v in plane.values()))


def check(planes):
    check_layout(planes, 45)
    for sa, p in planes.items():
        for v in p.values():
            assert all(isinstance(x, int) and x >= 0 for x in v), sa
    # Distinct curves per legacy plane: 14 in the common layout.
    extra = {33: 1, 58: 3, 64: 3, 59: 2, 60: 2, 61: 2, 62: 2, 9: 2, 17: 1, 68: 3}
    for sa in LEGACY:
        assert distinct_in(planes[sa]) == 14 + extra.get(sa, 0), (sa, distinct_in(planes[sa]))
    # No two planes alike, nor the petrol or diesel half of a basin-12 plane.
    keys = [tuple(tuple(p[c]) for c in sorted(p)) for p in planes.values()]
    assert len(set(keys)) == 69
    # Shapes of the heavy curves (the stated exceptions apart).
    for sa in LEGACY:
        p = planes[sa]
        if sa != 51:
            assert shape_ok(p[(6, 1)], 1, 35) or sa == 33, sa
        assert shape_ok(p[(6, 2)], 2, 32), sa
        assert shape_ok(p[(8, 1)], 1, 33), sa
        assert shape_ok(p[(8, 2)], 3, 35), sa
        v = p[(16, 1)]
        assert all(v[i] > v[i + 1] for i in range(44)) or sa == 33, sa
        assert p[(16, 2)] == [0] * 45
    # Counts over the older planes' unscaled reference curves.
    legacy_ref = sum(1 for sa in LEGACY if planes[sa][(3, 1)] == REF3 and planes[sa][(4, 1)] == REF4
                     and planes[sa][(5, 1)] == REF5 and planes[sa][(8, 2)] == REF_DIESEL)
    assert legacy_ref == 29, legacy_ref
    assert sum(1 for sa in LEGACY if planes[sa][(21, 1)] == REF21) == 37
    assert planes[22][(1, 1)] == planes[47][(1, 1)] and planes[22][(2, 1)] == planes[47][(2, 1)]
    cols = set()
    for p in planes.values():
        for v in p.values():
            cols.add(tuple(v))
    cols.add((0,) * 45)  # the unwritten columns and sub-area 70
    assert len(cols) == DISTINCT_COLUMNS, len(cols)
    total = sum(sum(v) for v in planes[TERRITORY].values())
    assert total == 61867416, total


def generate(out):
    planes = build()
    cells = plane_cells(planes, lambda i, c, f, sa: OFF(i + 1, f, c, sa))
    assert len(cells) == 144315, len(cells)
    out.table("ACCRUAL_AGE_DEFAULTS", N_AGE * N_FUEL * N_CLASS * N_SA, cells,
              comment="Annual accrual, miles: age 1..45, fuel 1..3, class 1..21, sub-area 1..70, first index "
                      "fastest. It lists the cells the load writes: 44 columns of each sub-area outside basin 12, "
                      "every column (zeros included) of sub-areas 39..47, nothing of sub-area 70. "
                      "Fill_Accrual_Area (fills.hpp) copies one sub-area's plane.")
