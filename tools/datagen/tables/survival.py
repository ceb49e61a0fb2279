"""Built-in vehicle survival rates: the fraction of a model year's vehicles
still registered at each age 0..45, per vehicle class and fuel.

Each row with data follows a Weibull scrappage curve S(a) = exp(-(a/L)^k)
with a characteristic life L and shape k typical of the class (taxis wear
out in under ten years, heavy lorries and buses run for twenty), held above a
falling floor for the few vehicles kept as classics or spares, and
rounded to four decimals (three significant digits below 0.001). The floor
starts at 1.2 % and falls every year (see floor_rate), so that fewer than 5 %
of any class are 25 years or older and the old model years keep thinning out. Rows start at 1.0 at age 0, never increase and hold
no zero. Rows without data (classes and fuels the fleet does not have) are
zero at every age.

Three tables: long-term rates, short-term rates (recent registrations:
slightly earlier scrappage), and the rates of the earlier model edition,
which also cover the placeholder classes.
"""

import math
import random

from gentable import f32, offsets

SEED = 4105

# Characteristic life L (years) and shape k per class 1..21 and fuel
# (petrol, diesel, LPG); the placeholder classes 17..21 borrow the life of
# the real class they stand beside.
LIFE = {
    1: (18.0, 3.1), 2: (8.5, 2.6), 3: (16.5, 3.0), 4: (16.0, 3.0), 5: (17.0, 2.9),
    6: (19.0, 2.8), 7: (20.0, 2.7), 8: (14.0, 2.8), 9: (15.0, 3.0), 10: (14.5, 2.9),
    11: (17.5, 3.2), 12: (18.5, 3.2), 13: (19.5, 3.1), 14: (18.0, 3.4), 15: (19.0, 3.4),
    16: (13.0, 2.4), 17: (17.0, 3.0), 18: (18.0, 3.0), 19: (15.0, 2.9), 20: (16.0, 3.0),
    21: (16.5, 3.0),
}
FUEL_LIFE = {1: 1.0, 2: 0.94, 3: 0.82}  # diesel and LPG conversions retire earlier


def no_data_lt(cls, fuel):
    return cls >= 17 or (fuel == 3 and cls not in (1, 2, 8, 9, 10))


def no_data_vq25(cls, fuel):
    return fuel == 3 and cls in (3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 18, 20, 21)


def floor_rate(life):
    """Yearly fall of the floor: classes that wear out in under ten years
    (taxis) keep hardly any old vehicles; in the others the last few vehicles
    of a model year thin out by 6 % a year, so that a small model year keeps
    a share of a vehicle to the table's last age."""
    return 2.0 / life if life < 10.0 else 0.06


def curve(life, shape):
    row = []
    for a in range(46):
        s = math.exp(-((a / life) ** shape))
        v = max(s, 0.012 * math.exp(-floor_rate(life) * a))
        row.append(round(v, 4) if v >= 0.001 else float("%.3g" % v))
    row[0] = 1.0
    return row


def table(rng, no_data, life_scale, shape_scale):
    rows = {}
    for fuel in (1, 2, 3):
        for cls in range(1, 22):
            if no_data(cls, fuel):
                rows[(cls, fuel)] = [0.0] * 46
                continue
            life, shape = LIFE[cls]
            life *= FUEL_LIFE[fuel] * life_scale * (1 + rng.uniform(-0.04, 0.04))
            shape *= shape_scale * (1 + rng.uniform(-0.03, 0.03))
            rows[(cls, fuel)] = curve(life, shape)
    return rows


def check(rows, no_data, zero_rows):
    assert sum(1 for (c, f) in rows if no_data(c, f)) == zero_rows
    for (c, f), r in rows.items():
        v = [f32(x) for x in r]
        if no_data(c, f):
            assert all(x == 0.0 for x in v), (c, f)
        else:
            assert v[0] == 1.0 and all(0 < x <= 1 for x in v), (c, f)
            assert all(v[i + 1] <= v[i] for i in range(45)), (c, f)


def generate(out):
    rng = random.Random(SEED)
    lt = table(rng, no_data_lt, 1.0, 1.0)
    st = table(rng, no_data_lt, 0.95, 1.05)
    vq25 = table(rng, no_data_vq25, 1.06, 0.97)
    check(lt, no_data_lt, 26)
    check(st, no_data_lt, 26)
    check(vq25, no_data_vq25, 14)
    off = offsets([46, 21, 3], [0, 1, 1])
    for name, rows in (("ST_SURVIVAL_DEFAULTS", st), ("LT_SURVIVAL_DEFAULTS", lt),
                       ("VQ25_SURVIVAL_DEFAULTS", vq25)):
        cells = {off(a, c, f): r[a] for (c, f), r in rows.items() for a in range(46)}
        out.table(name, 46 * 21 * 3, cells, comment="age 0..45, class 1..21, fuel 1..3; fraction")
