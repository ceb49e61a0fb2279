"""Built-in base-year vehicle population of the territory (sub-area 43).

Vehicles by age 1..45 (age 45 holds every older vehicle as well), vehicle
class, fuel and base data year 2002..2016. 350 columns of 45 ages carry
values; every other column of the slice is zero and is written by the reset,
not by this table.

Fixed data, copied as they stand: the petrol car columns of 2002 and 2016,
the LPG taxi column of 2016, petrol cars of age 1 in 2015 (45,005), the
totals per base data year and fuel, and the totals per class and fuel of
2002 and 2016. The 2003 columns repeat the 2002 columns.

Everything else is made here as a fleet that ages one year per base data
year:
- the class totals of the years between 2002 and 2016 follow a steady path
  between the two given ends with a little yearly variation, scaled within
  each fuel to the fuel's total (diesel taxis, no longer registered after
  2000, keep their survivors; the petrol classes recorded only in later
  years follow their own short series);
- a class is followed as cohorts of model years: a cohort enters at age 1
  with part of its first-year registrations, is complete at age 2 and then
  thins out by a Weibull survival curve typical of the class; the new
  registrations of each year make up the difference between the survivors
  and the class total (a falling class scraps a little faster instead);
- petrol cars and LPG taxis, whose end columns are fixed, follow each
  cohort from its 2002 value to its 2016 value along the survival curve;
  cohorts younger than 2002 are traced back from 2016. Petrol cars also
  keep a small stock of classic cars in the last age (45 and older), and
  the LPG taxis go back to model year 1997 in every year.
Columns are rounded to whole vehicles by largest remainder so that every
total holds exactly; a last pass moves single vehicles at the old end of a
few columns so that exactly 8,289 of the 15,750 stored values are zero.

The fleet is coherent by fuel with the built-in exhaust fractions: a class,
model year and fuel holds vehicles only where the exhaust row of that class
and model year has a group of that fuel (a cohort of a model year without
such a group is never registered; the 2002 cohorts also fit the 2003
columns, which repeat them one model year on). The 2016 columns, from which
every forecast starts, also keep the old model years that a forecast's
oldest age meets (see fill_forecast_tails).
"""

import math
import random

from gentable import f32, offsets
from tables.tg_fractions import EXH_GROUP_FUEL, exhaust_rows

SEED = 4343
AGES = 45
YEARS = list(range(2002, 2017))
PETROL, DIESEL, LPG = 1, 2, 3
(PC, TAXI, LGV3, LGV4, LGV6, HGV7, HGV8, PLB, PV4, PV5,
 NFB6, NFB7, NFB8, FBSD, FBDD, MC) = range(1, 17)

# Vehicles per base data year: petrol, diesel, LPG.
FUEL_TOTALS = {
    2002: (368478, 130342, 17077), 2003: (368478, 130342, 17077),
    2004: (381865, 129474, 19629), 2005: (387967, 128846, 20732),
    2006: (398341, 129360, 20893), 2007: (414544, 129139, 21085),
    2008: (425322, 127414, 21400), 2009: (436693, 125842, 21562),
    2010: (457538, 128058, 21763), 2011: (476877, 130110, 21857),
    2012: (497392, 131918, 21954), 2013: (519855, 137053, 22019),
    2014: (539054, 135264, 22096), 2015: (564947, 135419, 22297),
    2016: (576761, 137733, 22547),
}
SLICE_TOTAL = 9094414

# Vehicles per class: 2002 (petrol, diesel, LPG), 2016 (petrol, diesel, LPG).
CLASS_TOTALS = {
    PC: ((337095, 2189, 0), (523757, 7152, 0)),
    TAXI: ((0, 1482, 16724), (10, 0, 18290)),
    LGV3: ((1006, 3784, 0), (62, 488, 0)),
    LGV4: ((2241, 34133, 0), (1659, 49456, 0)),
    LGV6: ((0, 27702, 0), (0, 20156, 0)),
    HGV7: ((0, 9717, 0), (0, 11748, 0)),
    HGV8: ((0, 32038, 0), (0, 30833, 0)),
    PLB: ((0, 4036, 310), (0, 1233, 3114)),
    PV4: ((0, 891, 0), (402, 205, 0)),
    PV5: ((0, 1045, 43), (6, 2522, 1143)),
    NFB6: ((0, 2936, 0), (0, 2736, 0)),
    NFB7: ((0, 3027, 0), (0, 1898, 0)),
    NFB8: ((0, 988, 0), (0, 3403, 0)),
    FBSD: ((0, 411, 0), (0, 313, 0)),
    FBDD: ((0, 5963, 0), (0, 5590, 0)),
    MC: ((28136, 0, 0), (50865, 0, 0)),
}

PC_PETROL_2016 = [
    35542, 45187, 42989, 42628, 41394, 39406, 37549, 25988, 32043, 29982, 23978, 22182, 20890, 15061,
    16723, 15112, 11786, 7277, 5790, 5158, 1585, 1192, 1208, 791, 516, 442, 254, 206, 137, 95, 95, 47,
    23, 22, 40, 61, 57, 32, 31, 36, 20, 21, 29, 44, 108]
PC_PETROL_2002 = [
    30115, 33694, 33049, 27790, 31322, 39257, 20849, 20076, 28186, 26995, 21059, 9721, 6035, 3592,
    1982, 1021, 699, 316, 143, 107, 221, 227, 149, 85, 73, 60, 43, 33, 45, 62, 35, 24, 30] + [0] * 12
TAXI_LPG_2016 = [
    1783, 2323, 1679, 681, 294, 268, 392, 342, 559, 324, 372, 410, 532, 1237, 1893, 4335, 847, 18, 0,
    1] + [0] * 25
PC_PETROL_2015_AGE1 = 45005
# The LPG taxis of 2002 (model years 2002 down to 1997, the first LPG taxis).
TAXI_LPG_2002 = [3100, 7300, 4300, 1500, 450, 74] + [0] * 39
TAXI_LPG_FIRST_MY = 1997

MAX_VALUE = 45187
ZERO_COUNT = 8289
STORED_COLUMNS = 350


def listed(cls, fuel, year):
    """True for the columns that carry built-in values."""
    if fuel == PETROL:
        if cls in (PC, LGV3, LGV4, MC):
            return True
        if cls == PV4:
            return year >= 2004
        if cls == PV5:
            return year >= 2004 and year != 2008
        if cls == TAXI:
            return year >= 2015
        return False
    if fuel == DIESEL:
        if cls == TAXI:
            return year <= 2009
        return PC <= cls <= FBDD
    return cls in (TAXI, PLB, PV5)


# Cohort model per (class, fuel): Weibull life L and shape k, yearly growth
# of the registrations before 2002, the oldest model year on the road, and
# the last model year registered (None: still registered).
MODELS = {
    (LGV3, PETROL): (15.0, 2.8, -0.12, 1972, None),
    (LGV4, PETROL): (15.5, 2.9, -0.02, 1970, None),
    (MC, PETROL): (13.0, 2.4, 0.04, 1966, None),
    (PV4, PETROL): (14.0, 2.9, 0.02, 1980, None),
    (PV5, PETROL): (13.0, 2.9, -0.08, 1982, None),
    (PC, DIESEL): (15.0, 3.0, -0.06, 1976, None),
    (TAXI, DIESEL): (12.0, 2.6, 0.0, 1980, 1996),
    (LGV3, DIESEL): (26.0, 2.9, -0.03, 1968, None),
    (LGV4, DIESEL): (15.0, 3.0, 0.03, 1968, None),
    (LGV6, DIESEL): (16.0, 2.9, 0.02, 1966, None),
    (HGV7, DIESEL): (18.0, 2.8, 0.01, 1964, None),
    (HGV8, DIESEL): (19.0, 2.7, 0.02, 1962, None),
    (PLB, DIESEL): (14.0, 2.8, 0.0, 1972, None),
    (PV4, DIESEL): (14.0, 2.9, 0.0, 1974, None),
    (PV5, DIESEL): (14.0, 2.9, 0.01, 1974, None),
    (NFB6, DIESEL): (17.0, 3.2, 0.01, 1968, None),
    (NFB7, DIESEL): (18.0, 3.2, 0.0, 1966, None),
    (NFB8, DIESEL): (18.0, 3.1, 0.02, 1968, None),
    (FBSD, DIESEL): (17.0, 3.4, 0.0, 1974, None),
    (FBDD, DIESEL): (18.0, 3.4, 0.01, 1972, None),
    (PLB, LPG): (14.0, 2.8, 0.18, 2001, None),
    (PV5, LPG): (13.0, 2.9, 0.25, 2001, None),
}
PC_PETROL_LIFE = (18.0, 3.1)
TAXI_LPG_LIFE = (16.0, 3.0)
TAIL = 1.8  # steepens every curve: few vehicles of the territory outlive 30 years
FIRST_YEAR_SHARE = 0.85  # share of a model year's vehicles registered in its own year

# Classes recorded only in part of the years: petrol light vans (PV4) and
# petrol buses (PV5) from 2004, petrol taxis (hybrid) from 2015.
PETROL_PV4_2004 = 170.0
PETROL_PV5_2004 = 21.0
PETROL_TAXI = {2015: [2, 1] + [0] * 43, 2016: [7, 2, 1] + [0] * 42}


FUEL_LETTER = {PETROL: "G", DIESEL: "D", LPG: "L"}
_EXH_ROWS = exhaust_rows()


def has_fuel(cls, fuel, my):
    """True where the exhaust row of the class and model year holds a group
    of the fuel (model years before the table take its first row)."""
    row = _EXH_ROWS.get((cls, min(max(my, 1965), 2040)), {})
    return any(EXH_GROUP_FUEL[g] == FUEL_LETTER[fuel] for g in row)


def log_surv(age, life, shape):
    """Log of the share of a cohort left at an age (1: the first year, partly
    registered; 2 on: complete, thinned by the survival curve)."""
    if age == 1:
        return math.log(FIRST_YEAR_SHARE)
    return -(((age - 1.5) / life) ** shape)


def surv(age, life, shape):
    return math.exp(log_surv(age, life, shape))


def largest_remainder(values, total):
    """Whole numbers summing to total, each the floor or ceiling of its value
    (values are scaled to the total first)."""
    s = sum(values)
    assert s > 0 or total == 0
    scaled = [v * total / s for v in values] if s > 0 else [0.0] * len(values)
    base = [int(math.floor(v)) for v in scaled]
    left = total - sum(base)
    order = sorted((i for i in range(len(values)) if scaled[i] > 0), key=lambda i: (-(scaled[i] - base[i]), i))
    for i in order[:left]:
        base[i] += 1
    assert sum(base) == total
    return base


def column_totals(rng):
    """Whole vehicles per (class, fuel, year) for every listed column."""
    special = {}
    for y in YEARS:
        if listed(PV4, PETROL, y):
            special[(PV4, PETROL, y)] = PETROL_PV4_2004 * (402.0 / PETROL_PV4_2004) ** ((y - 2004) / 12.0)
        if listed(PV5, PETROL, y):
            special[(PV5, PETROL, y)] = PETROL_PV5_2004 * (6.0 / PETROL_PV5_2004) ** ((y - 2004) / 12.0)
        if listed(TAXI, PETROL, y):
            special[(TAXI, PETROL, y)] = float(sum(PETROL_TAXI[y]))
    totals = {}
    for y in YEARS:
        if y == 2003:
            continue
        t = (y - 2002) / 14.0
        noise = {}
        for fuel in (PETROL, DIESEL, LPG):
            raw = {}
            for cls in range(1, 17):
                if not listed(cls, fuel, y):
                    continue
                a, b = CLASS_TOTALS[cls][0][fuel - 1], CLASS_TOTALS[cls][1][fuel - 1]
                if y in (2002, 2016):
                    raw[cls] = float(a if y == 2002 else b)
                elif (cls, fuel, y) in special:
                    raw[cls] = special[(cls, fuel, y)]
                elif cls == TAXI and fuel == DIESEL:
                    raw[cls] = None  # the survivors of the model, set below
                else:
                    n = noise.setdefault((cls, fuel), 1.0 + rng.uniform(-0.025, 0.025))
                    raw[cls] = a * (b / a) ** t * n
            totals[(fuel, y)] = raw
    return totals


def fixed_int(raw, fuel, y, pinned):
    """Integer class totals of one fuel and year meeting the fuel total."""
    ft = FUEL_TOTALS[y][fuel - 1]
    free = [c for c in sorted(raw) if c not in pinned]
    rest = ft - sum(pinned.values())
    ints = largest_remainder([raw[c] for c in free], rest)
    out = dict(pinned)
    out.update(dict(zip(free, ints)))
    return out


class Cohorts:
    """Stock of one class and fuel by model year, followed year by year."""

    def __init__(self, life, shape):
        self.life, self.shape = life, shape

    def column(self, stock, year):
        """Ages 1..45 of a year from a stock by model year (age 45 holds the
        older ones too)."""
        col = [0.0] * AGES
        for my, v in stock.items():
            age = year - my + 1
            if age >= 1:
                col[min(age, AGES) - 1] += v
        return col

    def step(self, stock, year):
        """The survivors of last year's stock in `year`."""
        out = {}
        for my, v in stock.items():
            age = year - my + 1
            out[my] = v * math.exp(log_surv(age, self.life, self.shape) - log_surv(age - 1, self.life, self.shape))
        return out


def forward_class(rng, key, targets):
    """Columns of a class followed forward from its first year: targets maps
    every year from the first to the last to its total vehicles (None: the
    survivors, for a class no longer registered)."""
    life, shape, growth, first_my, last_my = MODELS[key]
    shape *= TAIL
    model = Cohorts(life, shape)
    start, end = min(targets), max(targets)
    # Registrations up to the first year: a trend with yearly noise.
    cls, fuel = key
    stock = {}
    for my in range(first_my, start + 1):
        if (last_my is not None and my > last_my) or not has_fuel(cls, fuel, my):
            continue
        # The 2003 columns repeat those of 2002 one model year later: a
        # cohort of 2002 must fit both.
        if start == 2002 and not has_fuel(cls, fuel, my + 1):
            continue
        n = math.exp(growth * (my - start)) * (1.0 + rng.uniform(-0.15, 0.15))
        stock[my] = n * surv(start - my + 1, life, shape)
    scale = targets[start] / sum(stock.values())
    stock = {my: v * scale for my, v in stock.items()}
    # Registrations of the first year; a class that had none then (no group
    # of its fuel in that model year) starts from its replacement rate.
    trend = stock[start] / FIRST_YEAR_SHARE if start in stock else targets[start] / life
    cols = {start: model.column(stock, start)}
    for y in range(start + 1, end + 1):
        stock = model.step(stock, y)
        target = targets[y]
        if (last_my is None or y <= last_my) and has_fuel(cls, fuel, y):
            # Half of what the total asks for and half the trend: the rest
            # comes from scrapping a little faster or slower.
            trend *= math.exp(growth)
            need = (target - sum(stock.values())) / FIRST_YEAR_SHARE
            new = 0.5 * need + 0.5 * trend
            new = min(max(new, 0.3 * trend), 3.0 * trend + 2.0)
            trend = 0.6 * trend + 0.4 * new
            stock[y] = new * FIRST_YEAR_SHARE
        if target is not None:
            scale = target / sum(stock.values())
            stock = {my: v * scale for my, v in stock.items()}
        cols[y] = model.column(stock, y)
    return cols


def two_ended(col02, col16, life, shape, first_my, classics=None, pinned=None):
    """Columns of 2004..2015 of a class whose 2002 and 2016 columns are fixed:
    each cohort goes from its 2002 value to its 2016 value along the survival
    curve; younger cohorts are traced back from 2016."""
    def at02(my):
        a = 2002 - my + 1
        return col02[a - 1] if 1 <= a <= AGES - 1 else 0.0

    def at16(my):
        a = 2016 - my + 1
        return col16[a - 1] if 1 <= a <= AGES - 1 else None  # None: in the last age

    cols = {}
    for y in range(2004, 2016):
        t = (y - 2002) / 14.0
        col = [0.0] * AGES
        for my in range(first_my, y + 1):
            age = y - my + 1
            lnow = log_surv(age, life, shape)
            if my > 2002:
                b = at16(my)
                v = b * math.exp(lnow - log_surv(2016 - my + 1, life, shape))
            else:
                a, b = at02(my), at16(my)
                if a == 0.0:
                    v = 0.0
                elif b is None:
                    v = a * classics[0] ** (y - 2002)
                elif b == 0:
                    v = a * math.exp(lnow - log_surv(2002 - my + 1, life, shape)) * (1.0 - t) ** 2
                else:
                    l02, l16 = log_surv(2002 - my + 1, life, shape), log_surv(2016 - my + 1, life, shape)
                    resid = math.log(b / a) - (l16 - l02)
                    v = a * math.exp(lnow - l02 + t * resid)
            col[min(age, AGES) - 1] += v
        if classics is not None:
            col[AGES - 1] += classics[1][y]
        cols[y] = col
    return cols


def build(rng):
    """All stored columns: (class, fuel, year) -> 45 whole numbers."""
    raw_totals = column_totals(rng)
    out = {}
    # Petrol cars: both ends fixed; classic cars in the last age.
    extra16 = 108 - sum(PC_PETROL_2002[a - 1] for a in range(31, AGES + 1)) * 0.97 ** 14
    classics = (0.97, {y: 9.0 + (extra16 - 9.0) * (y - 2004) / 12.0 * (1.0 + rng.uniform(-0.1, 0.1))
                       for y in range(2004, 2016)})
    pc = two_ended(PC_PETROL_2002, PC_PETROL_2016, PC_PETROL_LIFE[0], PC_PETROL_LIFE[1], 1950, classics)
    # LPG taxis: 2002 made to the class total, 2016 fixed.
    taxi = two_ended(TAXI_LPG_2002, TAXI_LPG_2016, TAXI_LPG_LIFE[0], TAXI_LPG_LIFE[1], TAXI_LPG_FIRST_MY)
    for y in range(2004, 2016):
        raw_totals[(PETROL, y)][PC] = sum(pc[y])
        raw_totals[(LPG, y)][TAXI] = sum(taxi[y])

    # Diesel taxis: the survivors of the last diesel registrations.
    dtaxi_years = [y for y in YEARS if listed(TAXI, DIESEL, y)]
    dtaxi = forward_class(rng, (TAXI, DIESEL), {y: (1482.0 if y == 2002 else None) for y in dtaxi_years})
    for y in dtaxi_years[2:]:
        raw_totals[(DIESEL, y)][TAXI] = sum(dtaxi[y])

    # Whole-vehicle class totals of every year.
    ints = {}
    for (fuel, y), raw in raw_totals.items():
        pinned = {}
        for cls, v in raw.items():
            if y in (2002, 2016):
                pinned[cls] = int(v)
            elif (cls, fuel) in ((PV4, PETROL), (PV5, PETROL), (TAXI, PETROL), (TAXI, DIESEL)):
                pinned[cls] = max(1, int(round(v)))
        ints[(fuel, y)] = fixed_int(raw, fuel, y, pinned)

    def total(cls, fuel, y):
        return ints[(fuel, 2002 if y == 2003 else y)].get(cls, 0)

    # The cohort classes; the years not stored (2003, and petrol buses in
    # 2008) take the mean of their neighbours.
    for key in sorted(MODELS):
        cls, fuel = key
        years = [y for y in YEARS if listed(cls, fuel, y) and y != 2003]
        if key == (TAXI, DIESEL):
            cols = dtaxi
        else:
            targets = {y: float(total(cls, fuel, y)) for y in years}
            for y in range(min(years) + 1, max(years)):
                if y not in targets:
                    targets[y] = 0.5 * (targets[y - 1] + targets[y + 1])
            cols = forward_class(rng, key, targets)
        for y in years:
            out[(cls, fuel, y)] = largest_remainder(cols[y], total(cls, fuel, y))

    for y in range(2004, 2016):
        col = pc[y]
        if y == 2015:
            rest = largest_remainder(col[1:], total(PC, PETROL, y) - PC_PETROL_2015_AGE1)
            out[(PC, PETROL, y)] = [PC_PETROL_2015_AGE1] + rest
        else:
            out[(PC, PETROL, y)] = largest_remainder(col, total(PC, PETROL, y))
        tcol = largest_remainder(taxi[y], total(TAXI, LPG, y))
        last = y - TAXI_LPG_FIRST_MY  # age of model year 1997, counted from 0
        if tcol[last] == 0:
            top = max(range(AGES), key=lambda i: (tcol[i], -i))
            tcol[top] -= 1
            tcol[last] = 1
        out[(TAXI, LPG, y)] = tcol
    out[(PC, PETROL, 2002)] = list(PC_PETROL_2002)
    out[(PC, PETROL, 2016)] = list(PC_PETROL_2016)
    out[(TAXI, LPG, 2002)] = list(TAXI_LPG_2002)
    out[(TAXI, LPG, 2016)] = list(TAXI_LPG_2016)
    for y in (2015, 2016):
        out[(TAXI, PETROL, y)] = list(PETROL_TAXI[y])
    fill_forecast_tails(out)
    fit_zero_count(out, skip_year=2016)
    for (cls, fuel, y) in list(out):
        if y == 2002:
            out[(cls, fuel, 2003)] = list(out[(cls, fuel, 2002)])
    return out


# Columns whose old end the zero-count pass may move: the cohort classes in
# the years that are not copied (2003 repeats 2002).
def adjustable(key):
    cls, fuel, y = key
    return (cls, fuel) in MODELS and y not in (2002, 2003) and (cls, fuel) != (TAXI, DIESEL)


def zeros(out):
    n = 0
    for (cls, fuel, y), col in out.items():
        k = col.count(0)
        n += 2 * k if y == 2002 else k
    return n


def last_nonzero(col):
    return max(i for i, v in enumerate(col) if v)


# In a run from calendar year 2010 on the two oldest model years of the loop
# both take the vehicles of age 45, and the forecast rewrites the fractions of
# each model year from its own vehicles while they are on the road. So the
# vehicles of age 45 of a forecast year (model year m + 1) find groups of
# their fuel in the fractions of model year m only where model year m had
# vehicles of that fuel in 2016 (from model year 1975, the oldest the forecast
# rewrites) and its exhaust row has the fuel. (The old diesel commercial
# vehicles leave the fleet in 2017 to 2019, long before.)
FIRST_REWRITTEN_MY = 1975
FORECAST_END = 2040


def tail_allowed(col16, cls, fuel, my):
    """May model year `my` hold vehicles of the fuel at age 45 of a forecast
    year, given the 2016 column?"""
    if fuel == DIESEL and LGV3 <= cls <= NFB8 or (cls, fuel) == (TAXI, DIESEL):
        return True  # retired by the phase-out of old diesel commercial vehicles first
    older = my - 1
    if not has_fuel(cls, fuel, older):
        return False
    if older < FIRST_REWRITTEN_MY:
        return True
    return col16[2016 - older] > 0


def fill_forecast_tails(out):
    """Makes the old model years of the 2016 columns meet the rule above.
    Past the last model year without a group of the fuel the vehicles go to
    the column's youngest age (their class and fuel scrapped them before
    2016); otherwise every model year from the oldest the forecast rewrites
    up to the youngest old one with vehicles gets at least one vehicle (taken
    from the column's largest age)."""
    last_old = FORECAST_END - AGES + 1
    for (cls, fuel, y), col in out.items():
        if y != 2016 or (fuel == DIESEL and LGV3 <= cls <= NFB8) or (cls, fuel) == (TAXI, DIESEL):
            continue
        breaks = [m for m in range(FIRST_REWRITTEN_MY - 1, last_old) if not has_fuel(cls, fuel, m)]
        if breaks:
            for my in range(breaks[-1] + 1, last_old + 1):
                i = 2016 - my
                if col[i]:
                    young = next(k for k in range(AGES) if col[k] and k != i)
                    col[young] += col[i]
                    col[i] = 0
            continue
        held = [m for m in range(FIRST_REWRITTEN_MY + 1, last_old + 1) if col[2016 - m]]
        if not held:
            continue
        for my in range(FIRST_REWRITTEN_MY, held[-1]):
            if col[2016 - my] == 0:
                top = max(range(AGES), key=lambda k: (col[k], -k))
                col[top] -= 1
                col[2016 - my] = 1


def fit_zero_count(out, skip_year=None):
    """Moves single vehicles at the old end of columns until exactly
    ZERO_COUNT stored values are zero; every total stays as it was."""
    keys = sorted(k for k in out if adjustable(k) and k[2] != skip_year)
    z = zeros(out)
    turn = 0
    while z != ZERO_COUNT:
        progressed = False
        for key in keys[turn:] + keys[:turn]:
            col = out[key]
            last = last_nonzero(col)
            if z < ZERO_COUNT:
                # Fold the oldest few vehicles into the age before them.
                prev = [i for i in range(last) if col[i]]
                if not prev or col[last] > 2:
                    continue
                col[prev[-1]] += col[last]
                col[last] = 0
                z += 1
            else:
                # One vehicle more at the age after the oldest.
                if last >= AGES - 2 or not has_fuel(key[0], key[1], key[2] - last - 1):
                    continue
                top = max(range(AGES), key=lambda i: (col[i], -i))
                if col[top] < 3:
                    continue
                col[top] -= 1
                col[last + 1] = 1
                z -= 1
            progressed = True
            turn = (keys.index(key) + 1) % len(keys)
            break
        assert progressed, "cannot reach the zero count"


def check(out):
    """Every stated invariant, on the values as stored (32-bit reals)."""
    assert len(out) == STORED_COLUMNS
    for cls in range(1, 22):
        for fuel in (PETROL, DIESEL, LPG):
            for y in YEARS:
                assert listed(cls, fuel, y) == ((cls, fuel, y) in out), (cls, fuel, y)
    for key, col in out.items():
        assert len(col) == AGES and any(col), key
        for v in col:
            assert v == int(v) and 0 <= v <= MAX_VALUE and f32(v) == v, (key, v)
    values = [v for col in out.values() for v in col]
    assert len(values) == AGES * STORED_COLUMNS
    assert values.count(0) == ZERO_COUNT, values.count(0)
    assert max(values) == MAX_VALUE and values.count(MAX_VALUE) == 1
    assert sum(values) == SLICE_TOTAL
    for y in YEARS:
        for fuel in (PETROL, DIESEL, LPG):
            s = sum(sum(col) for (c, f, yy), col in out.items() if f == fuel and yy == y)
            assert s == FUEL_TOTALS[y][fuel - 1], (y, fuel, s)
    for cls, (t02, t16) in CLASS_TOTALS.items():
        for fuel in (PETROL, DIESEL, LPG):
            for y, t in ((2002, t02), (2016, t16)):
                assert sum(out.get((cls, fuel, y), [0])) == t[fuel - 1], (cls, fuel, y)
    for (cls, fuel, y), col in out.items():
        if y == 2003:
            assert col == out[(cls, fuel, 2002)]
    assert out[(PC, PETROL, 2016)] == PC_PETROL_2016
    assert out[(PC, PETROL, 2002)] == PC_PETROL_2002
    assert out[(TAXI, LPG, 2016)] == TAXI_LPG_2016
    assert out[(PC, PETROL, 2015)][0] == PC_PETROL_2015_AGE1
    for y in YEARS:
        if y >= 2004:
            assert out[(PC, PETROL, y)][AGES - 1] > 0, y
        want = 6 if y <= 2003 else y - TAXI_LPG_FIRST_MY + 1
        assert last_nonzero(out[(TAXI, LPG, y)]) + 1 == want, y
    check_cohorts(out)
    check_fuel_coherence(out)
    check_age45(out)


def check_age45(out):
    """The vehicles of age 45 meet the exhaust row of the model year before
    theirs: in the base data years from 2010, and in the forecast."""
    for (cls, fuel, y), col in out.items():
        if y >= 2010 and col[AGES - 1]:
            assert has_fuel(cls, fuel, y - AGES), (cls, fuel, y)
        if y == 2016:
            for my in range(2016 - AGES + 1, FORECAST_END - AGES + 2):
                if col[2016 - my]:
                    assert tail_allowed(col, cls, fuel, my), (cls, fuel, my)


def check_fuel_coherence(out):
    """A class, model year and fuel holds vehicles only where its exhaust row
    holds a group of that fuel."""
    for (cls, fuel, y), col in out.items():
        for a, v in enumerate(col, start=1):
            if v:
                assert has_fuel(cls, fuel, y - a + 1), (cls, fuel, y, a, v)


def check_cohorts(out):
    """A fleet that ages: a cohort of some size keeps within a plausible band
    from one base data year to the next (two years from 2002 to 2004)."""
    for (cls, fuel, y), col in out.items():
        if y in (2003, 2016):
            continue
        nxt = 2004 if y == 2002 else y + 1
        step = nxt - y
        col2 = out.get((cls, fuel, nxt))
        if col2 is None:
            continue
        for a in range(1, AGES - step):
            v, w = col[a], col2[a + step]
            if v >= 100:
                assert 0.3 ** step * v <= w <= 1.25 ** step * v, (cls, fuel, y, a + 1, v, w)


def generate(out):
    rng = random.Random(SEED)
    cols = build(rng)
    check(cols)
    off = offsets([AGES, 21, 3, 15], [1, 1, 1, 2002])
    cells = {}
    for (cls, fuel, y), col in cols.items():
        for a in range(1, AGES + 1):
            cells[off(a, cls, fuel, y)] = col[a - 1]
    out.table("POP_BASE_DEFAULTS", AGES * 21 * 3 * 15, cells,
              comment="the territory's slice of the base population: age 1..45, class 1..21, fuel 1..3, base "
                      "data year 2002..2016, first index fastest (42,525 cells); whole vehicles. It lists the 350 "
                      "columns of 45 ages that hold vehicles; every other cell of the slice is zero. "
                      "Reset_PopBase_Area (fills.hpp) puts it in place.")
