"""Built-in technology-group fractions (exhaust and evaporative) and the
technology-group names and fuel letters.

The fleet of each vehicle class and model year is split over technology
groups in percent. The exhaust rows follow the territory's technology
history as the span of each group in each class: the first and last model
year in which the group has a share (EXH_SPANS); a few groups skip single
model years inside their span (EXH_SKIPS). A row's shares are made from the
class's share of each fuel in that model year (EXH_FUEL_SHARES) split over
the fuel's groups, each group growing in over the first years of its span and
fading out over its last; rounded to seven significant digits, the largest
share taking the rounding rest so the row sums to 100. The rows the model
documents are given outright (EXH_FIXED, and the whole-bus rows of FBDD).

The evaporative rows are written as runs of model years (class, first year,
last year, shares): shares given outright or made from the start and end
weights of a phase-in, interpolated by model year. Every invariant is checked
here on the 32-bit values before anything is written.
"""

import random

from gentable import f32, offsets

SEED = 4104
YEARS = range(1965, 2041)
NG = 330

# Class numbers.
PC, TAXI, LGV3, LGV4, LGV6, HGV7, HGV8, PLB, PV4, PV5, NFB6, NFB7, NFB8, FBSD, FBDD, MC, \
    P1, P2, P3, P4, P5 = range(1, 22)
CLASS_CODES = ["PC", "TAXI", "LGV3", "LGV4", "LGV6", "HGV7", "HGV8", "PLB", "PV4", "PV5",
               "NFB6", "NFB7", "NFB8", "FBSD", "FBDD", "MC", "P1", "P2", "P3", "P4", "P5"]


def R(y0, y1, shares):
    """Rows of model years y0..y1. shares: {group: percent} (a fixed row) or
    {group: (start weight, end weight)} (a phase-in over the run)."""
    return (y0, y1, shares)


# ---------------------------------------------------------------- exhaust --
# The exhaust groups of each class with the first and last model year in
# which each has a share (the territory's fleet history). A group's share is
# above zero in every model year of its span, except the single model years
# listed in EXH_SKIPS.
EXH_SPANS = {
    PC: {1: (1965, 1991), 8: (1992, 1995), 10: (1995, 1997), 13: (1997, 2000), 23: (2001, 2005),
         24: (2006, 2012), 29: (2012, 2017), 39: (2017, 2040),
         171: (1965, 1995), 172: (1978, 1995), 173: (1995, 2005), 176: (2008, 2012),
         174: (2012, 2017), 175: (2012, 2017), 177: (2017, 2040)},
    TAXI: {71: (1965, 1995), 73: (1996, 1996), 19: (1997, 2005), 25: (1998, 2005), 20: (2006, 2009),
           22: (2006, 2009), 21: (2009, 2013), 27: (2009, 2017), 24: (2011, 2011), 29: (2013, 2017),
           39: (2017, 2040), 47: (2017, 2040)},
    LGV3: {1: (1985, 1991), 8: (1992, 1995), 9: (1995, 1997), 15: (1999, 2001), 18: (2002, 2006),
           28: (2007, 2012), 30: (2014, 2017), 38: (2018, 2040),
           179: (1965, 1984), 181: (1998, 1998), 182: (2000, 2000), 183: (2004, 2006), 184: (2007, 2012),
           185: (2012, 2017), 196: (2012, 2017), 195: (2018, 2040)},
    LGV4: {1: (1990, 1995), 9: (1996, 1998), 15: (1999, 2001), 18: (2002, 2006), 28: (2007, 2012),
           30: (2012, 2017), 38: (2018, 2040),
           179: (1965, 1992), 180: (1985, 1992), 181: (1995, 1998), 182: (1998, 2001), 183: (2002, 2006),
           184: (2007, 2012), 185: (2012, 2017), 196: (2012, 2017), 195: (2018, 2040)},
    LGV6: {121: (1965, 1994), 122: (1995, 1997), 127: (1997, 2001), 128: (2001, 2006), 119: (2006, 2012),
           132: (2006, 2012), 133: (2012, 2018), 139: (2012, 2018), 134: (2018, 2040)},
    HGV7: {124: (1965, 1995), 125: (1996, 1996), 126: (1997, 2001), 129: (2001, 2006), 130: (2006, 2012),
           136: (2006, 2012), 131: (2012, 2018), 137: (2012, 2018), 138: (2012, 2018), 135: (2018, 2040)},
    HGV8: {155: (1965, 1994), 154: (1995, 1996), 157: (1997, 2001), 159: (2001, 2006), 160: (2006, 2012),
           163: (2006, 2012), 164: (2006, 2012), 161: (2012, 2018), 165: (2012, 2018), 166: (2012, 2018),
           162: (2018, 2040)},
    PLB: {49: (2001, 2006), 56: (2001, 2006), 50: (2006, 2012), 58: (2006, 2012), 48: (2012, 2013),
          51: (2012, 2021),
          187: (1965, 1994), 188: (1990, 1994), 189: (1995, 1998), 190: (1998, 2003), 191: (2003, 2006),
          192: (2006, 2012), 193: (2012, 2021), 194: (2021, 2040)},
    PV4: {79: (1965, 1994), 80: (1988, 1994), 81: (1995, 1998), 82: (1998, 2001), 16: (2000, 2001),
          17: (2002, 2006), 83: (2002, 2006), 26: (2007, 2012), 84: (2007, 2012), 31: (2012, 2017),
          85: (2013, 2017), 41: (2018, 2040), 95: (2018, 2040)},
    PV5: {87: (1965, 1994), 88: (1985, 1994), 89: (1995, 1998), 33: (1997, 1998), 36: (2008, 2008),
          37: (2015, 2021),
          200: (1998, 2003), 140: (2001, 2006), 149: (2002, 2006), 201: (2003, 2006), 141: (2006, 2012),
          150: (2006, 2012), 202: (2006, 2012), 142: (2012, 2013), 151: (2012, 2021), 203: (2012, 2021),
          204: (2021, 2040)},
    NFB6: {91: (1965, 1994), 92: (1995, 1997), 97: (1997, 2001), 98: (2001, 2006),
           102: (2006, 2012), 103: (2012, 2021), 104: (2021, 2040)},
    NFB7: {44: (1965, 1994), 45: (1995, 1997), 46: (1997, 2001), 99: (2001, 2006), 93: (2006, 2012),
           100: (2006, 2012), 101: (2012, 2021), 105: (2018, 2040)},
    NFB8: {55: (1965, 1995), 54: (1995, 1996), 57: (1997, 2000), 59: (2001, 2006), 60: (2006, 2012),
           63: (2006, 2012), 64: (2006, 2012), 61: (2012, 2018), 65: (2012, 2018), 66: (2012, 2018),
           62: (2018, 2040)},
    FBSD: {107: (1965, 1993), 109: (1994, 1996), 110: (1996, 2002), 111: (1998, 2001), 112: (2003, 2007),
           114: (2007, 2010), 116: (2010, 2018), 118: (2018, 2040)},
    FBDD: {217: (1965, 1994), 219: (1993, 1997), 221: (1997, 2001), 220: (1997, 2002), 228: (1999, 2001),
           222: (2001, 2003), 227: (2001, 2005), 229: (2001, 2006), 223: (2001, 2008), 224: (2004, 2011),
           226: (2006, 2018), 215: (2014, 2040)},
    MC: {263: (1965, 1999), 266: (1999, 2008), 277: (2009, 2040), 278: (2020, 2040)},
}

# Model years inside a span in which the group has no share: (class, group,
# model years). The older of two groups of one fuel drops out of a year now
# and then while the newer one phases in; the diesel car groups of the early
# 1970s are absent for four years, when no diesel car was sold.
EXH_SKIPS = [
    (PC, 171, [1972, 1973, 1974, 1975, 1993]),
    (PC, 172, [1981, 1985, 1989]),
    (TAXI, 19, [1998, 2000, 2002, 2004]),
    (TAXI, 22, [2007]),
    (TAXI, 21, [2010, 2012]),
    (LGV3, 196, [2013, 2015]),
    (LGV4, 179, [1986, 1988, 1991]),
    (LGV4, 196, [2014, 2016]),
    (LGV6, 119, [2007, 2009, 2011]),
    (LGV6, 139, [2013, 2015, 2017]),
    (HGV7, 136, [2007, 2009, 2011]),
    (PLB, 187, [1991, 1993]),
    (PLB, 56, [2003]),
    (PV4, 79, [1989, 1991, 1993]),
    (PV5, 87, [1987, 1989, 1991, 1993]),
    (PV5, 149, [2003]),
    (NFB7, 93, [2007, 2009, 2011]),
    (NFB7, 101, [2018, 2020]),
    (FBSD, 111, [1999]),
    (FBSD, 110, [2001]),
    (FBDD, 217, [1993]),
    (FBDD, 221, [1998]),
    (FBDD, 224, [2010]),
    (FBDD, 226, [2015, 2017]),
    (FBDD, 223, [2005]),
]

# Share of each fuel in a class's model year, in percent, as runs of model
# years with a start and end value (interpolated); the fuels not named share
# the rest. A fuel that has no group in the row drops out and the others are
# scaled up. The shares of the model years of the base data years are those
# of the territory's registrations (the light vans' petrol, 3 % from 2002: as
# the petrol vans of the base population, falling from 2,241 to 1,659 while
# the diesel ones grow); the forecast splits its new vehicles by them.
EXH_FUEL_SHARES = {
    PC: [(1965, 1994, {"D": (0.5, 0.5)}), (1995, 2004, {"D": (0.6, 0.1)}),
         (2005, 2011, {"D": (0.4, 0.4)}), (2012, 2017, {"D": (0.15, 2.6)}),
         (2018, 2040, {"D": (3.3, 3.3)})],
    TAXI: [(1965, 2010, {"L": (100, 100)}), (2011, 2011, {"L": (99.5, 99.5)}),
           (2012, 2016, {"L": (99.9, 99.8)}), (2017, 2040, {"L": (99.5, 92.0)})],
    LGV3: [(1965, 2003, {"D": (70, 70)}), (2004, 2011, {"D": (75, 75)}), (2012, 2012, {"D": (85, 85)}),
           (2013, 2017, {"D": (88, 92)}), (2018, 2040, {"D": (92, 95)})],
    LGV4: [(1965, 1992, {"D": (90, 90)}), (1993, 2001, {"D": (95, 95)}), (2002, 2040, {"D": (97, 97)})],
    PLB: [(1965, 2005, {"L": (20, 45)}), (2006, 2012, {"L": (60, 80)}), (2013, 2040, {"L": (80, 85)})],
    PV4: [(1965, 2006, {"D": (80, 60)}), (2007, 2012, {"D": (55, 40)}), (2013, 2040, {"D": (35, 25)})],
    PV5: [(1965, 2006, {"G": (2, 2), "L": (20, 30)}), (2007, 2014, {"G": (0.5, 0.5), "L": (30, 32)}),
          (2015, 2040, {"G": (0.3, 0.3), "L": (32, 35)})],
}
RAMP = 3  # years over which a group's share grows in and fades out

# Rows given outright.
EXH_FIXED = {
    (PC, 2005): {23: 99.995492, 173: 0.004508},
    (PC, 2010): {24: 99.61268, 176: 0.3873193},
    (PC, 2012): {24: 37.84168, 29: 62.02562, 174: 0.0342348, 175: 0.0453811, 176: 0.0530773},
    (FBDD, 1999): {220: 41.176, 221: 47.059, 228: 11.765},
    (FBDD, 2001): {220: 5.882, 221: 24.118, 222: 0.588, 223: 0.882, 227: 0.588, 228: 16.176,
                   229: 51.765},
    (FBDD, 2003): {222: 5.882, 223: 11.765, 227: 29.412, 229: 52.941},
    (MC, 1999): {263: 73.82388, 266: 26.17612},
    (MC, 2020): {277: 75.58, 278: 24.42},
}
for _y in range(2018, 2041):
    EXH_FIXED[(PC, _y)] = {39: 96.68099, 177: 3.3190114}
    if _y >= 2021:
        EXH_FIXED[(MC, _y)] = {277: 2.32, 278: 97.68}

# The two FBDD rows of the bus operators' renewal years whose whole-bus
# shares (three decimals) do not add up to exactly 100: the weights of the
# groups and the target decimal sums (in thousandths of a percent).
FBDD_ODD = {
    2000: ({220: 40.0, 221: 40.0, 228: 20.0}, 100001),
    2002: ({220: 3.0, 222: 4.0, 223: 6.0, 227: 22.0, 229: 65.0}, 99999),
}


def span_groups(cls, year):
    """The groups of a class with a share in a model year, ascending."""
    skips = {(c, g, y) for c, g, ys in EXH_SKIPS for y in ys}
    return sorted(g for g, (a, b) in EXH_SPANS.get(cls, {}).items()
                  if a <= year <= b and (cls, g, year) not in skips)


def fuel_shares(cls, year, fuels):
    """Percent of each fuel present in the row."""
    want = {}
    for y0, y1, shares in EXH_FUEL_SHARES.get(cls, []):
        if y0 <= year <= y1:
            t = 0.0 if y1 == y0 else (year - y0) / (y1 - y0)
            want = {f: a + (b - a) * t for f, (a, b) in shares.items()}
    others = [f for f in fuels if f not in want]
    rest = max(0.0, 100.0 - sum(want.get(f, 0.0) for f in fuels))
    w = {f: want[f] if f in want else rest / len(others) for f in fuels}
    if sum(w.values()) <= 0:
        w = {f: 1.0 for f in fuels}
    tot = sum(w.values())
    return {f: v / tot for f, v in w.items()}


def span_weights(cls, year, groups):
    """Weights of the groups of a row: each fuel's share, split over the
    fuel's groups by how far each is into its span or from its end."""
    fuels = sorted({EXH_GROUP_FUEL[g] for g in groups})
    fs = fuel_shares(cls, year, fuels)
    w = {}
    for f in fuels:
        mine = [g for g in groups if EXH_GROUP_FUEL[g] == f]
        ramp = {}
        for g in mine:
            a, b = EXH_SPANS[cls][g]
            up = year - a + 1 if a > YEARS[0] else RAMP
            down = b - year + 1 if b < YEARS[-1] else RAMP
            ramp[g] = float(min(up, down, RAMP))
        tot = sum(ramp.values())
        for g in mine:
            w[g] = fs[f] * ramp[g] / tot
    return w


def exhaust_rows(rng=None):
    """{(class, year): {group: percent}} of the exhaust defaults."""
    rng = rng or random.Random(SEED)
    rows = {}
    for cls in sorted(EXH_SPANS):
        for y in YEARS:
            groups = span_groups(cls, y)
            assert groups, (cls, y)
            if (cls, y) in EXH_FIXED:
                row = dict(EXH_FIXED[(cls, y)])
                assert sorted(row) == groups, (cls, y, sorted(row), groups)
            elif cls == FBDD and y in FBDD_ODD:
                weights, target = FBDD_ODD[y]
                assert sorted(weights) == groups, (cls, y)
                row = odd_fbdd_row(weights, target, rng)
            elif len(groups) == 1:
                row = {groups[0]: 100}
            else:
                w = span_weights(cls, y, groups)
                row = phase_row({g: (v, v) for g, v in w.items()}, 0.0, 7)
            rows[(cls, y)] = row
    return rows
# ------------------------------------------------------------ evaporative --
HEAVY_EVAP = [
    R(1965, 1970, {21: 100}),
    R(1971, 1972, {21: (70, 30), 22: (30, 70)}),
    R(1973, 1979, {22: 100}),
    R(1980, 1982, {22: (60, 20), 23: (35, 70), 25: (5, 10)}),
    R(1983, 1987, {23: 100}),
    R(1988, 1989, {23: (60, 30), 25: (40, 70)}),
    R(1990, 1994, {25: 100}),
    R(1995, 1995, {25: 50.0, 30: 30.0, 31: 20.0}),
    R(1996, 2000, {30: 100}),
    R(2001, 2003, {31: 100}),
    R(2004, 2005, {31: (50, 20), 32: (30, 50), 33: (20, 30)}),
    R(2006, 2009, {32: 100}),
    R(2010, 2014, {33: 100}),
    R(2015, 2015, {33: 35.0, 34: 65.0}),
    R(2016, 2021, {34: 100}),
    R(2022, 2040, {35: 100}),
]

LIGHT_EVAP = [
    R(1965, 1977, {21: 100}),
    R(1978, 1980, {21: (70, 30), 27: (30, 70)}),
    R(1981, 2000, {27: 100}),
    # Grey imports of older uncontrolled vehicles still registered new.
    R(2001, 2007, {21: (4, 1), 27: (90, 30), 34: (6, 69)}),
    R(2008, 2009, {27: (20, 10), 34: (80, 90)}),
    R(2010, 2040, {34: 100}),
]

SPARE_EVAP = [
    R(1965, 1969, {21: 100}),
    R(1970, 1970, {21: 60.0, 22: 40.0}),
    R(1971, 1975, {22: 100}),
    R(1976, 1976, {22: 50.0, 23: 50.0}),
    R(1977, 1977, {23: 100}),
    R(1978, 1980, {23: 100}),
    R(1981, 1981, {23: 45.0, 24: 55.0}),
    R(1982, 1982, {24: 100}),
    R(1983, 1985, {24: 100}),
    R(1986, 1986, {24: 42.0, 25: 58.0}),
    R(1987, 1987, {25: 100}),
    R(1988, 1989, {25: 100}),
    R(1990, 1990, {25: 47.5, 26: 52.5}),
    R(1991, 1991, {26: 100}),
    R(1992, 1993, {26: 100}),
    R(1994, 1994, {26: 58.3, 28: 41.7}),
    R(1995, 1996, {28: 100}),
    R(1997, 1997, {29: 100}),
    R(1998, 1999, {29: 100}),
    R(2000, 2000, {29: 48.6, 30: 51.4}),
    R(2001, 2001, {30: 100}),
    R(2002, 2002, {30: 38.1, 31: 42.4, 32: 19.5}),
    R(2003, 2003, {32: 100}),
    R(2004, 2004, {32: 55.5, 33: 44.5}),
    R(2005, 2005, {34: 7.8, 35: 64.5, 36: 0.4, 37: 27.3}),
    R(2006, 2006, {33: 35.0, 34: 65.0}),
    R(2007, 2007, {34: 100}),
    R(2008, 2011, {34: 100}),
    R(2012, 2012, {34: 40.0, 35: 60.0}),
    R(2013, 2013, {35: 100}),
    R(2014, 2015, {35: 100}),
    R(2016, 2017, {35: (70, 40), 36: (1.2, 1.8), 37: (28.8, 58.2)}),
    R(2018, 2040, {35: 28, 36: 2.4, 37: 69.6}),
]

EVAP_PLAN = {
    PC: [
        R(1965, 1991, {1: 100}),
        R(1992, 1992, {7: 62.6305, 9: 37.3695}),
        R(1993, 2000, {7: (55, 20), 9: (45, 80)}),
        R(2001, 2040, {14: 100}),
    ],
    TAXI: [
        R(1965, 1984, {21: 100}),
        R(1985, 1986, {21: (60, 30), 28: (40, 70)}),
        R(1987, 2010, {28: 100}),
        R(2011, 2040, {35: 100}),
    ],
    LGV3: LIGHT_EVAP, LGV4: LIGHT_EVAP, PV4: LIGHT_EVAP, PV5: LIGHT_EVAP,
    LGV6: HEAVY_EVAP, HGV7: HEAVY_EVAP, HGV8: HEAVY_EVAP, PLB: HEAVY_EVAP,
    NFB6: HEAVY_EVAP, NFB7: HEAVY_EVAP, NFB8: HEAVY_EVAP, FBSD: HEAVY_EVAP, FBDD: HEAVY_EVAP,
    P2: HEAVY_EVAP, P3: HEAVY_EVAP,
    MC: [
        R(1965, 2019, {1: 100}),
        R(2020, 2020, {1: 75.58, 9: 24.42}),
        R(2021, 2040, {1: 2.32, 9: 97.68}),
    ],
    P1: SPARE_EVAP, P4: SPARE_EVAP, P5: SPARE_EVAP,
}


# ------------------------------------------------------------------ rows --
def round_sig(x, sig):
    if x == 0:
        return 0.0
    from math import floor, log10
    d = sig - 1 - int(floor(log10(abs(x))))
    return round(x, d)


def f32_sum(values):
    """Sum in single precision, in the given order (each step rounded)."""
    s = 0.0
    for v in values:
        s = f32(s + f32(v))
    return s


def phase_row(shares, t, sig):
    """The row of a phase-in at position t (0 at the first, 1 at the last year)."""
    w = {g: a + (b - a) * t for g, (a, b) in shares.items()}
    tot = sum(w.values())
    raw = {g: 100.0 * v / tot for g, v in w.items()}
    big = max(raw, key=lambda g: raw[g])
    row = {g: round_sig(v, sig) for g, v in raw.items() if g != big}
    row[big] = round_sig(100.0 - sum(row.values()), sig)
    # Nudge the largest share by steps of its last digit until the 32-bit sum
    # in group order is within 0.00005 of 100.
    step = 10.0 ** (int(__import__("math").floor(__import__("math").log10(row[big]))) - sig + 1)
    for _ in range(50):
        s = f32_sum(row[g] for g in sorted(row))
        if abs(s - 100.0) <= 5e-5:
            break
        row[big] = round(row[big] + (step if s < 100.0 else -step), 10)
    return row


def odd_fbdd_row(weights, target_milli, rng):
    """A row of three-decimal shares whose decimal sum is target_milli / 1000;
    the 32-bit sum in group order stays within 0.001 of 100. For a sum below
    100 the row is also chosen so that its exact (double) sum lies just over
    0.001 below 100."""
    groups = sorted(weights)
    for _ in range(100000):
        jit = {g: weights[g] * (1 + rng.uniform(-0.15, 0.15)) for g in groups}
        jt = sum(jit.values())
        milli = {g: max(1, int(round(100000 * jit[g] / jt))) for g in groups}
        big = max(groups, key=lambda g: milli[g])
        milli[big] += target_milli - sum(milli.values())
        row = {g: milli[g] / 1000.0 for g in groups}
        s32 = f32_sum(row[g] for g in groups)
        s64 = sum(f32(row[g]) for g in groups)
        if abs(s32 - 100.0) >= 0.001:
            continue
        if s32 != f32(target_milli / 1000.0):
            continue
        if target_milli < 100000 and not (abs(s64 - 100.0) > 0.001):
            continue
        return row
    raise RuntimeError("no row found")


def expand(plan, kind, sig, rng):
    """{(class, year): {group: percent}} from a plan of runs."""
    rows = {}
    for cls, runs in plan.items():
        for run in runs:
            if isinstance(run, str):
                year, weights, target = FBDD_ODD[run]
                rows[(cls, year)] = odd_fbdd_row(weights, target, rng)
                continue
            y0, y1, shares = run
            for y in range(y0, y1 + 1):
                assert (cls, y) not in rows, (kind, cls, y)
                if all(not isinstance(v, tuple) for v in shares.values()):
                    rows[(cls, y)] = dict(shares)
                else:
                    t = 0.0 if y1 == y0 else (y - y0) / (y1 - y0)
                    rows[(cls, y)] = phase_row(shares, t, sig)
    return rows


# ------------------------------------------------------- names and fuels --
EXH_NO_DATA = set([75, 77] + list(range(145, 149)) + list(range(167, 170)) + list(range(197, 200)) +
                  list(range(212, 215)) + [238, 239] + list(range(252, 260)) + list(range(279, 331)))
NO_DATA = "NO DATA -- DO NOT USE"

# Fuel letters of the exhaust groups that carry shares, by class (from the plan's
# group lists: the stated petrol, diesel and LPG groups of each class).
EXH_FUEL_GROUPS = {
    "G": [1, 8, 10, 13, 23, 24, 29, 39, 9, 15, 18, 28, 30, 38, 16, 17, 26, 31, 41, 33, 36, 37,
          263, 266, 277, 278],
    "D": list(range(171, 178)) + [71, 73, 179] + list(range(180, 186)) + [195, 196, 119, 121, 122,
                                                                         127, 128, 132, 133, 134,
                                                                         139] +
         [124, 125, 126, 129, 130, 131, 135, 136, 137, 138, 154, 155, 157] + list(range(159, 167)) +
         list(range(187, 195)) + list(range(79, 86)) + [95, 87, 88, 89] + list(range(200, 205)) +
         [91, 92, 97, 98, 102, 103, 104, 44, 45, 46, 93, 99, 100, 101, 105, 54, 55, 57] +
         list(range(59, 67)) + [107, 109, 110, 111, 112, 114, 116, 118, 215, 217] +
         list(range(219, 225)) + list(range(226, 230)),
    "L": [19, 20, 21, 22, 25, 27, 47, 48, 49, 50, 51, 56, 58, 140, 141, 142, 149, 150, 151],
}
FUEL_WORD = {"G": "Petrol", "D": "Diesel", "L": "LPG", "E": "Zero-emission"}


def stage_label(fuel, year, heavy):
    if fuel == "D":
        stages = [(1985, "pre-Euro"), (1993, "Euro I"), (1997, "Euro II"), (2001, "Euro III"),
                  (2006, "Euro IV"), (2010, "Euro V"), (2014, "Euro VI"), (9999, "Euro VI-E")]
        label = next(s for y, s in stages if year < y)
        if heavy and year >= 2006:
            label += " SCR"
        elif not heavy and year >= 2006:
            label += " DPF"
        return label
    stages = [(1976, "non-catalyst"), (1986, "oxidation catalyst"), (1992, "three-way catalyst"),
              (1997, "TWC Euro 1"), (2001, "TWC Euro 2"), (2006, "TWC Euro 3"), (2011, "TWC Euro 4"),
              (2017, "TWC Euro 5"), (9999, "TWC Euro 6")]
    return next(s for y, s in stages if year < y)


def spans(text):
    """Group numbers of a list such as "1-3, 32, 76"."""
    out = []
    for part in text.split(","):
        a, _, b = part.strip().partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


# Fuel letter of every exhaust group that has data (the attribute table of the
# correction factors holds the same letters; the names take their fuel word
# from it).
EXH_GROUP_FUEL = {}
for _letter, _text in (
        ("G", "1-3, 32, 76, 260-267, 270-271, 274-275, 277, 4-6, 268, 272, 276, 7-10, 33, "
              "11, 13, 15-18, 34, 143-144, 232-237, 269, 273, 278, 23-24, 26, 28-31, 35-39, 41"),
        ("L", "12, 14, 19-22, 25, 27, 40, 47, 48-52, 56, 58, 140-142, 149-152"),
        ("D", "42-46, 53-55, 57, 59-61, 63, 65, 67-74, 78-92, 94-103, 106-115, 117, 119-133, 136, "
              "153-161, 163, 165, 170-193, 195-196, 200-203, 205-211, 216-223, 225, 227, 230-231, "
              "240-251, 62, 64, 66, 93, 104-105, 116, 118, 134-135, 137-139, 162, 164, 166, 194, "
              "204, 215, 224, 226, 228-229")):
    for _g in spans(_text):
        assert _g not in EXH_GROUP_FUEL, _g
        EXH_GROUP_FUEL[_g] = _letter


def exh_names(rows):
    fuel_of = {}
    for letter, groups in EXH_FUEL_GROUPS.items():
        for g in groups:
            assert g not in fuel_of or fuel_of[g] == letter, g
            assert EXH_GROUP_FUEL[g] == letter, g
            fuel_of[g] = letter
    assert set(EXH_GROUP_FUEL) | EXH_NO_DATA == set(range(1, NG + 1))
    assert not (set(EXH_GROUP_FUEL) & EXH_NO_DATA)
    used = {}
    for (cls, year), row in rows.items():
        for g in row:
            c, y0, y1 = used.get(g, (set(), year, year))
            c.add(cls)
            used[g] = (c, min(y0, year), max(y1, year))
    heavy_classes = {LGV6, HGV7, HGV8, PLB, PV5, NFB6, NFB7, NFB8, FBSD, FBDD}
    names, fuels = [], []
    for g in range(1, NG + 1):
        if g in EXH_NO_DATA:
            names.append(NO_DATA)
            fuels.append("")
            continue
        letter = EXH_GROUP_FUEL[g]
        if g in used:
            classes, y0, y1 = used[g]
            cl = "/".join(CLASS_CODES[c - 1] for c in sorted(classes))
            label = stage_label(letter, y0, bool(classes & heavy_classes))
            names.append("%s %s %s, model years %d-%d" % (FUEL_WORD[letter], cl, label, y0, y1))
        else:
            names.append("%s technology group %d (not in the default fleet)" % (FUEL_WORD[letter], g))
        fuels.append(letter)
    return names, fuels


EVAP_LABELS = {
    1: "uncontrolled fuel system", 2: "vented carburettor bowl", 3: "early carbon canister",
    4: "canister, sealed cap", 5: "canister, closed bowl", 6: "canister, fuel injection",
    7: "canister with purge control", 8: "canister, low-permeation hose",
    9: "enhanced evaporative control", 10: "enhanced control, returnless fuel system",
    11: "enhanced control, leak check", 12: "on-board refuelling control, early",
    13: "on-board refuelling control, metal tank", 14: "on-board refuelling vapour recovery",
    15: "low-emission fuel system", 16: "battery electric, no fuel system",
    17: "near-zero evaporative system",
    21: "uncontrolled fuel system", 22: "carbon canister", 23: "canister with sealed cap",
    24: "canister, closed bowl", 25: "canister with purge control", 26: "canister, fuel injection",
    27: "canister, light-duty certification", 28: "canister, dedicated LPG conversion",
    29: "canister, low-permeation hose", 30: "enhanced evaporative control",
    31: "enhanced control, leak check", 32: "enhanced control, returnless fuel system",
    33: "on-board refuelling control, early", 34: "on-board refuelling vapour recovery",
    35: "low-emission fuel system", 36: "battery electric, no fuel system",
    37: "near-zero evaporative system",
}


def evap_names():
    names, fuels = [], []
    for g in range(1, NG + 1):
        if g in (18, 19, 20):
            names.append(NO_DATA)
            fuels.append("")
        elif g >= 38:
            names.append("")
            fuels.append("")
        else:
            letter = "E" if g in (16, 36) else "G"
            user = "cars and motorcycles" if g < 18 else "commercial and heavy vehicles"
            names.append("Evaporative: %s (%s)" % (EVAP_LABELS[g], user))
            fuels.append(letter)
    return names, fuels


# ------------------------------------------------------------- checks --
EXH_CLASS_GROUPS = {
    PC: [1, 8, 10, 13, 23, 24, 29, 39] + list(range(171, 178)),
    TAXI: [24, 29, 39, 71, 73, 19, 20, 21, 22, 25, 27, 47],
    LGV3: [1, 8, 9, 15, 18, 28, 30, 38, 179, 181, 182, 183, 184, 185, 195, 196],
    LGV4: [1, 9, 15, 18, 28, 30, 38] + list(range(179, 186)) + [195, 196],
    LGV6: [119, 121, 122, 127, 128, 132, 133, 134, 139],
    HGV7: [124, 125, 126, 129, 130, 131, 135, 136, 137, 138],
    HGV8: [154, 155, 157] + list(range(159, 167)),
    PLB: list(range(187, 195)) + [48, 49, 50, 51, 56, 58],
    PV4: [16, 17, 26, 31, 41] + list(range(79, 86)) + [95],
    PV5: [33, 36, 37, 87, 88, 89] + list(range(200, 205)) + [140, 141, 142, 149, 150, 151],
    NFB6: [91, 92, 97, 98, 102, 103, 104],
    NFB7: [44, 45, 46, 93, 99, 100, 101, 105],
    NFB8: [54, 55, 57] + list(range(59, 67)),
    FBSD: [107, 109, 110, 111, 112, 114, 116, 118],
    FBDD: [215, 217, 219, 220, 221, 222, 223, 224, 226, 227, 228, 229],
    MC: [263, 266, 277, 278],
}
HEAVY_EVAP_GROUPS = [21, 22, 23, 25, 30, 31, 32, 33, 34, 35]
SPARE_EVAP_GROUPS = [21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37]
EVAP_CLASS_GROUPS = {
    PC: [1, 7, 9, 14], TAXI: [21, 28, 35], LGV3: [21, 27, 34], LGV4: [21, 27, 34],
    PV4: [21, 27, 34], PV5: [21, 27, 34], MC: [1, 9],
    P1: SPARE_EVAP_GROUPS, P4: SPARE_EVAP_GROUPS, P5: SPARE_EVAP_GROUPS,
}
for _c in (LGV6, HGV7, HGV8, PLB, NFB6, NFB7, NFB8, FBSD, FBDD, P2, P3):
    EVAP_CLASS_GROUPS[_c] = HEAVY_EVAP_GROUPS


def check(kind, rows, class_groups, max_groups, classes, counts, cells, ngroups, min_share):
    hist = {}
    for cls in range(1, 22):
        for y in YEARS:
            row = rows.get((cls, y))
            if cls not in classes:
                assert row is None, (kind, cls, y)
                continue
            assert row, (kind, cls, y)
            assert 1 <= len(row) <= max_groups, (kind, cls, y, row)
            hist[len(row)] = hist.get(len(row), 0) + 1
            vals = [f32(row[g]) for g in sorted(row)]
            assert all(0 < v <= 100 for v in vals), (kind, cls, y, row)
            s = f32_sum(vals)
            odd = kind == "exh" and cls == FBDD and y in (2000, 2001, 2002)
            assert abs(s - 100) < (0.001 if odd else 0.0001), (kind, cls, y, s, row)
            if len(row) == 1:
                assert vals[0] == 100.0
        used = sorted({g for (c, y), r in rows.items() if c == cls for g in r})
        if cls in classes:
            assert used == sorted(class_groups[cls]), (kind, cls, used, sorted(class_groups[cls]))
    assert hist == counts, (kind, hist, counts)
    assert sum(len(r) for r in rows.values()) == cells, kind
    assert len({g for r in rows.values() for g in r}) == ngroups, kind
    assert min(f32(v) for r in rows.values() for v in r.values()) == f32(min_share), kind


def check_spans(rows):
    """Every group has its shares exactly in its span less the listed skips;
    a skip is a single model year strictly inside the span, except the
    diesel cars of 1972 to 1975."""
    for (cls, y), row in rows.items():
        assert sorted(row) == span_groups(cls, y), (cls, y, row)
    for cls, g, ys in EXH_SKIPS:
        a, b = EXH_SPANS[cls][g]
        for y in ys:
            assert a < y < b, (cls, g, y)
            if (cls, g) != (PC, 171) or y not in (1972, 1973, 1974, 1975):
                assert y - 1 not in ys and y + 1 not in ys, (cls, g, y)
    for cls, spans_of in EXH_SPANS.items():
        for g, (a, b) in spans_of.items():
            assert g in rows[(cls, a)] and g in rows[(cls, b)], (cls, g)


def generate(out):
    rng = random.Random(SEED)
    exh = exhaust_rows(rng)
    check_spans(exh)
    evap = expand(EVAP_PLAN, "evap", 6, rng)

    check("exh", exh, EXH_CLASS_GROUPS, 7, set(range(1, 17)),
          {1: 814, 2: 281, 3: 94, 4: 14, 5: 6, 6: 6, 7: 1}, 1787, 163, 0.004508)
    check("evap", evap, EVAP_CLASS_GROUPS, 4, set(range(1, 22)),
          {1: 1284, 2: 137, 3: 172, 4: 3}, 2086, 21, 0.4)
    s = {y: f32_sum(f32(v) for _, v in sorted(exh[(FBDD, y)].items())) for y in (2000, 2001, 2002)}
    assert (round(s[2000], 6), round(s[2001], 6), round(s[2002], 6)) == (100.000999, 99.999001, 99.999001), s

    off = offsets([NG, 76, 21], [1, 1965, 1])
    for name, rows in (("EXH_TG_FRAC_DEFAULTS", exh), ("EVAP_TG_FRAC_DEFAULTS", evap)):
        cells = {off(g, y, c): v for (c, y), row in rows.items() for g, v in row.items()}
        out.table(name, NG * 76 * 21, cells,
                  comment="technology group 1..330, model year 1965..2040, class 1..21; percent")

    en, ef = exh_names(exh)
    vn, vf = evap_names()
    carrying_e = {g for r in exh.values() for g in r}
    carrying_v = {g for r in evap.values() for g in r}
    assert sum(1 for n in en if n == NO_DATA) == 77
    assert all(en[g - 1] != NO_DATA and ef[g - 1] for g in carrying_e)
    assert all(vn[g - 1] != NO_DATA and vf[g - 1] for g in carrying_v)
    for letters in (ef, vf):
        assert set(letters) <= {"", "G", "D", "L", "E"}
    assert all(len(n) <= 128 for n in en + vn)
    out.strings("EXH_TG_NAME_DEFAULTS", en, comment="names of the exhaust groups 1..330")
    out.strings("EXH_TG_FUEL_DEFAULTS", ef, comment="fuel letters of the exhaust groups 1..330: G, D, L or none")
    out.strings("EVAP_TG_NAME_DEFAULTS", vn, comment="names of the evaporative groups 1..330")
    out.strings("EVAP_TG_FUEL_DEFAULTS", vf, comment="fuel letters of the evaporative groups 1..330: G, E or none")
