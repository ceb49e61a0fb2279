"""Built-in vehicle survival rates: the fraction of a model year's vehicles
still registered at each age 0..45, per vehicle class and fuel.

Every row with data is the survival curve of its class and fuel that the
base-year population is made with (fleet_life, pop_base.curve): the forecast
ages each age a to a + 1 by S(a) / S(a - 1), so it goes on turning the fleet
over as the base data years did. Rows start at 1.0 at age 0, never increase,
hold no zero, and their one-year retention S(a) / S(a - 1) never rises with
age (scrappage never falls as a model year ages), also as the program works
it out in single precision. Rows without data (classes and fuels the fleet
does not have) are zero at every age.

Three tables: the short-term rates, which the forecast uses up to 2021, are
the curves of the base data years themselves; the long-term rates, from
2022, keep vehicles a little longer (a life LONG_TERM_LIFE longer: newer
vehicles last longer), a change small enough that the forecast turns over
without a step where they take over; the rates of the earlier model
edition (EARLIER_EDITION) also cover the placeholder classes.
"""

import struct

from gentable import f32, offsets
from tables.fleet_life import AGES, survival
from tables.pop_base import curve

LONG_TERM_LIFE = 1.03
EARLIER_EDITION = (1.06, 0.97)  # life and shape factors of the rates of the earlier edition


def no_data_lt(cls, fuel):
    return cls >= 17 or (fuel == 3 and cls not in (1, 2, 8, 9, 10))


def no_data_vq25(cls, fuel):
    return fuel == 3 and cls in (3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 18, 20, 21)


def f32_below(x):
    """The 32-bit real next below a positive 32-bit real."""
    return struct.unpack("<f", struct.pack("<I", struct.unpack("<I", struct.pack("<f", x))[0] - 1))[0]


def retention32(row, a):
    """S(a) / S(a - 1) as the program divides them, in single precision."""
    return f32(row[a] / row[a - 1])


def row_of(life, shape):
    """The curve in 32-bit reals, each value moved down by as few steps of
    the last bit as keep the one-year retention from rising with age."""
    row = [f32(v) for v in survival(life, shape)]
    row[0] = 1.0
    for a in range(2, AGES + 1):
        while retention32(row, a) > retention32(row, a - 1):
            row[a] = f32_below(row[a])
    return row


def table(no_data, life_scale, shape_scale):
    rows = {}
    for fuel in (1, 2, 3):
        for cls in range(1, 22):
            if no_data(cls, fuel):
                rows[(cls, fuel)] = [0.0] * (AGES + 1)
                continue
            life, shape = curve(cls, fuel)
            rows[(cls, fuel)] = row_of(life * life_scale, shape * shape_scale)
    return rows


def check(rows, no_data, zero_rows):
    assert sum(1 for (c, f) in rows if no_data(c, f)) == zero_rows
    for (c, f), r in rows.items():
        v = [f32(x) for x in r]
        assert v == r, (c, f)
        if no_data(c, f):
            assert all(x == 0.0 for x in v), (c, f)
            continue
        assert v[0] == 1.0 and all(0 < x <= 1 for x in v), (c, f)
        assert all(v[i + 1] <= v[i] for i in range(AGES)), (c, f)
        assert all(retention32(v, a) <= retention32(v, a - 1) for a in range(2, AGES + 1)), (c, f)


def generate(out):
    st = table(no_data_lt, 1.0, 1.0)
    lt = table(no_data_lt, LONG_TERM_LIFE, 1.0)
    vq25 = table(no_data_vq25, *EARLIER_EDITION)
    check(lt, no_data_lt, 26)
    check(st, no_data_lt, 26)
    check(vq25, no_data_vq25, 14)
    off = offsets([AGES + 1, 21, 3], [0, 1, 1])
    for name, rows in (("ST_SURVIVAL_DEFAULTS", st), ("LT_SURVIVAL_DEFAULTS", lt),
                       ("VQ25_SURVIVAL_DEFAULTS", vq25)):
        cells = {off(a, c, f): r[a] for (c, f), r in rows.items() for a in range(AGES + 1)}
        out.table(name, (AGES + 1) * 21 * 3, cells, comment="age 0..45, class 1..21, fuel 1..3; fraction")
