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

import functools
import math
import random

from gentable import f32, offsets
from tables.fleet_life import (AGES, DIESEL, FBDD, FBSD, FIRST_YEAR_SHARE, HGV7, HGV8, LGV3, LGV4, LGV6, LIFE, LPG,
                               MC, NFB6, NFB7, NFB8, PC, PETROL, PLB, PV4, PV5, TAIL, TAXI, carried, fit_life,
                               fit_life_shape, log_cohort_share)
from tables.fleet_life import curve as life_curve
from tables.tg_fractions import EXH_GROUP_FUEL, exhaust_rows

SEED = 4343
YEARS = list(range(2002, 2017))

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
TAXI_LPG_FIRST_MY = 1997  # the first LPG taxis; the 2002 column holds model years 2002 down to it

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


# Cohort model per (class, fuel), beside its survival curve (fleet_life):
# yearly growth of the registrations before 2002, the oldest model year on the
# road, and the last model year registered (None: still registered).
MODELS = {
    (LGV3, PETROL): (-0.12, 1972, None),
    (LGV4, PETROL): (-0.02, 1970, None),
    (MC, PETROL): (0.04, 1966, None),
    (PV4, PETROL): (0.02, 1980, None),
    (PV5, PETROL): (-0.08, 1982, None),
    (PC, DIESEL): (-0.06, 1976, None),
    (TAXI, DIESEL): (0.0, 1980, 1996),
    (LGV3, DIESEL): (-0.03, 1968, None),
    (LGV4, DIESEL): (0.03, 1968, None),
    (LGV6, DIESEL): (0.02, 1966, None),
    (HGV7, DIESEL): (0.01, 1964, None),
    (HGV8, DIESEL): (0.02, 1962, None),
    (PLB, DIESEL): (0.0, 1972, None),
    (PV4, DIESEL): (0.0, 1974, None),
    (PV5, DIESEL): (0.01, 1974, None),
    (NFB6, DIESEL): (0.01, 1968, None),
    (NFB7, DIESEL): (0.0, 1966, None),
    (NFB8, DIESEL): (0.02, 1968, None),
    (FBSD, DIESEL): (0.0, 1974, None),
    (FBDD, DIESEL): (0.01, 1972, None),
    (PLB, LPG): (0.18, 2001, None),
    (PV5, LPG): (0.25, 2001, None),
}

# The phase-out of old diesel commercial vehicles (given with the forecast):
# the last model year of each of its three groups per class, the groups'
# deadlines and the share of a group's vehicles removed in a year by the
# years left to its deadline. Its steps of the base data years 2014 to 2016
# are in the columns: the vehicles removed are replaced by new ones of the
# same class and fuel.
PHASE_OUT_BOUNDS = {
    TAXI: (1995, 1996, 1996), LGV3: (1995, 1998, 2001), LGV4: (1995, 1998, 2001), PV4: (1995, 1998, 2001),
    LGV6: (1995, 1997, 2001), HGV7: (1995, 1997, 2001), HGV8: (1995, 1997, 2001), NFB6: (1995, 1997, 2001),
    NFB7: (1995, 1997, 2001), NFB8: (1995, 1997, 2001), PLB: (1995, 1998, 2003), PV5: (1995, 1998, 2003),
}
PHASE_OUT_DEADLINES = (2016, 2017, 2018)
PHASE_OUT_SHARE = {2: 0.1, 1: 0.333333, 0: 0.8, -1: 1.0}


def phase_out_share(cls, fuel, my, year):
    """The share of the diesel vehicles of a class and model year that the
    phase-out removes in a calendar year (0 where it removes none)."""
    if fuel != DIESEL or cls not in PHASE_OUT_BOUNDS:
        return 0.0
    bounds = PHASE_OUT_BOUNDS[cls]
    for k in range(3):
        if my <= bounds[k] and (k == 0 or my > bounds[k - 1]):
            return PHASE_OUT_SHARE.get(PHASE_OUT_DEADLINES[k] - year, 0.0)
    return 0.0


@functools.lru_cache(maxsize=None)
def fitted_curves():
    """The curves of the two classes whose columns at both ends of the base
    data years are given: the petrol cars' life and shape, fitted to how
    their cohorts of 2002 up to age 11 stand in 2016 (ages 15 to 25; the older
    ones are classic cars); the LPG taxis' life, at their class's shape, fitted
    so that the survivors of 2002 in 2016 (model years 1997-2002) traced back
    along the curve are the 16,724 LPG taxis of 2002."""
    pairs = [(a, PC_PETROL_2002[a - 1], PC_PETROL_2016[a + 13]) for a in range(1, 12)]
    pc = fit_life_shape(pairs, 14)
    shape = LIFE[(TAXI, LPG)][1] * TAIL
    taxi = fit_life(taxi_lpg_survivors(), CLASS_TOTALS[TAXI][0][LPG - 1], shape)
    return {(PC, PETROL): pc, (TAXI, LPG): (taxi, shape)}


def curve(cls, fuel):
    """(life, shape) of the survival curve of a class and fuel (fleet_life)."""
    return life_curve(cls, fuel, fitted_curves())


def taxi_lpg_survivors():
    """(age in 2002, vehicles in 2016, 14) of the LPG taxis of model years
    2002 down to 1997."""
    return [(a, TAXI_LPG_2016[a + 13], 14) for a in range(1, 2002 - TAXI_LPG_FIRST_MY + 2)]


@functools.lru_cache(maxsize=None)
def taxi_lpg_2002():
    """The LPG taxis of 2002: the survivors of 2016 traced back along the
    fitted curve, in whole vehicles summing to the class total."""
    life, shape = curve(TAXI, LPG)
    back = [n * math.exp(log_cohort_share(a, life, shape) - log_cohort_share(a + k, life, shape))
            for a, n, k in taxi_lpg_survivors()]
    return largest_remainder(back, CLASS_TOTALS[TAXI][0][LPG - 1]) + [0] * (AGES - len(back))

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


def surv(age, life, shape):
    return math.exp(log_cohort_share(age, life, shape))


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
            out[my] = v * math.exp(log_cohort_share(age, self.life, self.shape) - log_cohort_share(age - 1, self.life, self.shape))
        return out


def forward_class(rng, key, targets):
    """Columns of a class followed forward from its first year: targets maps
    every year from the first to the last to its total vehicles (None: the
    survivors, for a class no longer registered)."""
    growth, first_my, last_my = MODELS[key]
    cls, fuel = key
    life, shape = curve(cls, fuel)
    model = Cohorts(life, shape)
    start, end = min(targets), max(targets)
    # Registrations up to the first year: a trend with yearly noise.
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
        # The phase-out's steps: what it removes is replaced by new vehicles.
        removed = 0.0
        for my in sorted(stock):
            r = phase_out_share(cls, fuel, my, y)
            if r > 0.0 and my < y:
                removed += stock[my] * r
                stock[my] *= 1.0 - r
        if removed > 0.0:
            assert has_fuel(cls, fuel, y), key
            stock[y] = stock.get(y, 0.0) + removed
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
            lnow = log_cohort_share(age, life, shape)
            if my > 2002:
                b = at16(my)
                v = b * math.exp(lnow - log_cohort_share(2016 - my + 1, life, shape))
            else:
                a, b = at02(my), at16(my)
                if a == 0.0:
                    v = 0.0
                elif b is None:
                    v = a * classics[0] ** (y - 2002)
                elif b == 0:
                    v = a * math.exp(lnow - log_cohort_share(2002 - my + 1, life, shape)) * (1.0 - t) ** 2
                else:
                    l02, l16 = log_cohort_share(2002 - my + 1, life, shape), log_cohort_share(2016 - my + 1, life, shape)
                    resid = math.log(b / a) - (l16 - l02)
                    v = a * math.exp(lnow - l02 + t * resid)
            col[min(age, AGES) - 1] += v
        if classics is not None:
            col[AGES - 1] += classics[1][y]
        cols[y] = col
    return cols


# The classes and fuels whose totals of the years between 2002 and 2016 are
# set apart from the other classes of their fuel (column_totals, the diesel
# taxis' survivors).
PINNED = ((PV4, PETROL), (PV5, PETROL), (TAXI, PETROL), (TAXI, DIESEL))


def class_rng(key):
    """The random numbers of a cohort class: its own, so that it draws the
    same whatever runs before it."""
    return random.Random(SEED * 100 + 10 * key[0] + key[1])


def stored_targets(years, target):
    """Targets of forward_class for the stored years of a class and fuel; the
    years not stored (2003, and petrol buses in 2008) take the mean of their
    neighbours."""
    targets = {y: target(y) for y in years}
    for y in range(min(years) + 1, max(years)):
        if y not in targets:
            a, b = targets[y - 1], targets.get(y + 1)
            targets[y] = None if a is None or b is None else 0.5 * (a + b)
    return targets


def build(rng):
    """All stored columns: (class, fuel, year) -> 45 whole numbers."""
    raw_totals = column_totals(rng)
    out = {}
    # Petrol cars: both ends fixed; classic cars in the last age.
    extra16 = 108 - sum(PC_PETROL_2002[a - 1] for a in range(31, AGES + 1)) * 0.97 ** 14
    classics = (0.97, {y: 9.0 + (extra16 - 9.0) * (y - 2004) / 12.0 * (1.0 + rng.uniform(-0.1, 0.1))
                       for y in range(2004, 2016)})
    pc = two_ended(PC_PETROL_2002, PC_PETROL_2016, *curve(PC, PETROL), 1950, classics)
    # LPG taxis: 2002 traced back from 2016 to the class total, 2016 fixed.
    taxi = two_ended(taxi_lpg_2002(), TAXI_LPG_2016, *curve(TAXI, LPG), TAXI_LPG_FIRST_MY)
    for y in range(2004, 2016):
        raw_totals[(PETROL, y)][PC] = sum(pc[y])
        raw_totals[(LPG, y)][TAXI] = sum(taxi[y])

    # Diesel taxis: the survivors of the last diesel registrations.
    dtaxi_years = [y for y in YEARS if listed(TAXI, DIESEL, y)]
    dtaxi = forward_class(class_rng((TAXI, DIESEL)), (TAXI, DIESEL),
                          {y: (1482.0 if y == 2002 else None) for y in dtaxi_years})
    for y in dtaxi_years[2:]:
        raw_totals[(DIESEL, y)][TAXI] = sum(dtaxi[y])
    # A class and fuel that can register none in a year (no exhaust group of
    # its fuel in the model year) keeps its survivors that year.
    survivors = set()
    for key in sorted(MODELS):
        cls, fuel = key
        if key in PINNED:
            continue
        years = [y for y in YEARS if listed(cls, fuel, y) and y != 2003]
        idle = [y for y in years[1:] if y < 2016 and not has_fuel(cls, fuel, y)]
        if not idle:
            continue
        targets = stored_targets(years, lambda y: None if y in idle else raw_totals[(fuel, y)][cls])
        cols = forward_class(class_rng(key), key, targets)
        for y in idle:
            raw_totals[(fuel, y)][cls] = sum(cols[y])
            survivors.add((cls, fuel, y))
        # From there a steady path to its total of 2016.
        last, end = max(idle), CLASS_TOTALS[cls][1][fuel - 1]
        start = sum(cols[last])
        for y in range(last + 1, 2016):
            raw_totals[(fuel, y)][cls] = start * (end / start) ** ((y - last) / (2016.0 - last))

    # Whole-vehicle class totals of every year.
    ints = {}
    for (fuel, y), raw in raw_totals.items():
        pinned = {}
        for cls, v in raw.items():
            if y in (2002, 2016):
                pinned[cls] = int(v)
            elif (cls, fuel) in PINNED or (cls, fuel, y) in survivors:
                pinned[cls] = max(1, int(round(v)))
        ints[(fuel, y)] = fixed_int(raw, fuel, y, pinned)

    def total(cls, fuel, y):
        return ints[(fuel, 2002 if y == 2003 else y)].get(cls, 0)

    # The cohort classes.
    for key in sorted(MODELS):
        cls, fuel = key
        years = [y for y in YEARS if listed(cls, fuel, y) and y != 2003]
        if key == (TAXI, DIESEL):
            cols = dtaxi
        else:
            cols = forward_class(class_rng(key), key, stored_targets(years, lambda y: float(total(cls, fuel, y))))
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
    out[(TAXI, LPG, 2002)] = list(taxi_lpg_2002())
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
    ZERO_COUNT stored values are zero, from or to the column's largest age;
    every total stays as it was."""
    keys = sorted(k for k in out if adjustable(k) and k[2] != skip_year)
    z = zeros(out)
    turn = 0
    while z != ZERO_COUNT:
        progressed = False
        for key in keys[turn:] + keys[:turn]:
            col = out[key]
            last = last_nonzero(col)
            if z < ZERO_COUNT:
                # The oldest few vehicles go to the column's largest age.
                prev = [i for i in range(last) if col[i]]
                if not prev or col[last] > 2:
                    continue
                top = max(prev, key=lambda i: (col[i], -i))
                col[top] += col[last]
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
    check_taxi_fit(out)


def check_taxi_fit(out):
    """The LPG taxis of 2002, carried to 2016 along their curve, are those
    of their model years in the given 2016 column: within 2 % in all, and
    each model year of 500 vehicles or more within 2 % (the whole vehicles
    of both columns apart)."""
    life, shape = curve(TAXI, LPG)
    pairs = [(carried(n, a, k, life, shape), TAXI_LPG_2016[a + k - 1])
             for a, n, k in [(a, out[(TAXI, LPG, 2002)][a - 1], 14) for a in range(1, 2002 - TAXI_LPG_FIRST_MY + 2)]]
    total, want = sum(c for c, _ in pairs), sum(w for _, w in pairs)
    assert abs(total - want) <= 0.02 * want, (total, want)
    for c, w in pairs:
        assert w < 500 or abs(c - w) <= 0.02 * w, (c, w)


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
    from one base data year to the next (two years from 2002 to 2004), less
    what the phase-out removes, which its cohorts keep no more of."""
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
            kept = 1.0 - phase_out_share(cls, fuel, y - a, nxt) if step == 1 else 1.0
            if v >= 100:
                assert kept * 0.3 ** step * v <= w <= 1.25 ** step * v, (cls, fuel, y, a + 1, v, w)
            # The phase-out's cohorts keep no more than it leaves (and a
            # vehicle for the whole numbers).
            assert kept == 1.0 or w <= kept * v + 1.0, (cls, fuel, y, a + 1, v, w)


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
