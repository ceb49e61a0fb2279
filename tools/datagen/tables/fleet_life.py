"""How long the territory's vehicles last: the life and shape of the survival
curve of every vehicle class and fuel, the one source of the base-year
population (pop_base) and of the survival rates the forecast ages the fleet
with (survival), so that the forecast goes on turning the fleet over as the
base data years did.

A model year's vehicles, counted complete at the end of their first year,
thin out along a Weibull curve: the share still on the road at age index j
(0 to 45) is

    S(0) = 1,  S(j) = S(j - 1) * max(r_w(j), LAST_RETENTION),
    r_w(j) = exp(-(((j - 0.5) / L) ** k - ((j - 1.5) / L) ** k))  (r_w(1): the first term alone)

with a characteristic life L and a shape k per class and fuel (k the class's
shape times TAIL, which steepens every curve: few vehicles of the territory
outlive 30 years). The one-year retention r_w falls with age for every shape
above 1, so scrappage never falls as a model year ages; the last few vehicles
of a model year, kept as classics or spares, leave at a constant pace once
the curve would take more than 40 % of them in a year (LAST_RETENTION: so
that a model year of one vehicle in 2016 still holds a thousandth of one
when the forecast last rewrites its technology fractions from its own
vehicles, in 2028, twelve years on, and its fractions keep its groups).

The forecast carries the vehicles of age a to age a + 1 with S(a) / S(a - 1);
the base population gives a cohort of age 2 or more S(age - 1) of its
complete size, the same step, and in its first year (age 1) the part of
its registrations made by the year's end (FIRST_YEAR_SHARE).
"""

import functools
import math

PETROL, DIESEL, LPG = 1, 2, 3
(PC, TAXI, LGV3, LGV4, LGV6, HGV7, HGV8, PLB, PV4, PV5,
 NFB6, NFB7, NFB8, FBSD, FBDD, MC) = range(1, 17)

TAIL = 1.8
LAST_RETENTION = 0.6
FIRST_YEAR_SHARE = 0.85  # share of a model year's vehicles registered in its own year
AGES = 45

# Life L (years) and shape k (before TAIL) of each class and fuel with
# vehicles in the base data years. FITTED: fitted to the given columns of both
# ends of the base data years (pop_base.fitted_curves): the life and shape of
# the petrol cars, the life of the LPG taxis. The hybrid petrol taxis, ten of
# them in 2016, leave within a few years of a battery's life at a taxi's
# mileage: their starts, which grow with the odometer of their car groups,
# stay within what measured fleets show.
FITTED = "fitted"
LIFE = {
    (PC, PETROL): FITTED,
    (PC, DIESEL): (15.0, 3.0),
    (TAXI, DIESEL): (12.0, 2.6),
    (TAXI, LPG): (FITTED, 2.6),
    (TAXI, PETROL): (7.5, 3.5),
    (LGV3, PETROL): (15.0, 2.8),
    (LGV3, DIESEL): (26.0, 2.9),
    (LGV4, PETROL): (15.5, 2.9),
    (LGV4, DIESEL): (15.0, 3.0),
    (LGV6, DIESEL): (16.0, 2.9),
    (HGV7, DIESEL): (18.0, 2.8),
    (HGV8, DIESEL): (19.0, 2.7),
    (PLB, DIESEL): (14.0, 2.8),
    (PLB, LPG): (14.0, 2.8),
    (PV4, PETROL): (14.0, 2.9),
    (PV4, DIESEL): (14.0, 2.9),
    (PV5, PETROL): (13.0, 2.9),
    (PV5, DIESEL): (14.0, 2.9),
    (PV5, LPG): (13.0, 2.9),
    (NFB6, DIESEL): (17.0, 3.2),
    (NFB7, DIESEL): (18.0, 3.2),
    (NFB8, DIESEL): (18.0, 3.1),
    (FBSD, DIESEL): (17.0, 3.4),
    (FBDD, DIESEL): (18.0, 3.4),
    (MC, PETROL): (13.0, 2.4),
}

# A class and fuel without vehicles in the base data years lasts as the same
# class on the fuel named here (the same vehicles: LPG cars as petrol cars),
# else as the class on diesel, else on petrol.
STANDS_FOR = {(PC, LPG): (PC, PETROL), (PV4, LPG): (PV4, PETROL)}

# The placeholder classes (in the rates of the earlier edition only): a life
# and shape of their own.
PLACEHOLDER_LIFE = {17: (17.0, 3.0), 18: (18.0, 3.0), 19: (15.0, 2.9), 20: (16.0, 3.0), 21: (16.5, 3.0)}


def source_of(cls, fuel):
    """The class and fuel whose curve a class and fuel takes."""
    if (cls, fuel) in LIFE:
        return (cls, fuel)
    if (cls, fuel) in STANDS_FOR:
        return STANDS_FOR[(cls, fuel)]
    for f in (DIESEL, PETROL):
        if (cls, f) in LIFE:
            return (cls, f)
    raise KeyError((cls, fuel))


def curve(cls, fuel, fitted):
    """(L, k) of a class and fuel, k with TAIL; `fitted` holds the fitted
    curves by class and fuel."""
    if cls in PLACEHOLDER_LIFE:
        life, shape = PLACEHOLDER_LIFE[cls]
        return life, shape * TAIL
    key = source_of(cls, fuel)
    if key in fitted:
        return fitted[key]
    life, shape = LIFE[key]
    return life, shape * TAIL


OLDEST = 90  # the base population follows cohorts past the table's last age (which holds them)


@functools.lru_cache(maxsize=None)
def retentions(life, shape, last=AGES):
    """One-year retentions r(1..last): the share of age j - 1 left at age j."""
    out = []
    for j in range(1, last + 1):
        h = (j - 0.5) / life
        g = (j - 1.5) / life if j > 1 else 0.0
        out.append(max(math.exp(-(h ** shape - g ** shape)), LAST_RETENTION))
    return tuple(out)


@functools.lru_cache(maxsize=None)
def log_survival(life, shape, last=AGES):
    """log S(0..last)."""
    s = [0.0]
    for r in retentions(life, shape, last):
        s.append(s[-1] + math.log(r))
    return tuple(s)


def survival(life, shape):
    """S(0..45)."""
    return [math.exp(v) for v in log_survival(life, shape)]


def log_cohort_share(age, life, shape):
    """Log of the share of a model year's complete count on the road at an age
    of a base data year (1: its first year, partly registered)."""
    if age == 1:
        return math.log(FIRST_YEAR_SHARE)
    return log_survival(life, shape, OLDEST)[age - 1]


def carried(count, age, years, life, shape):
    """The vehicles of a cohort of `count` at `age` left `years` later."""
    return count * math.exp(log_cohort_share(age + years, life, shape) - log_cohort_share(age, life, shape))


def fit_life(cohorts, total, shape, lo=5.0, hi=40.0):
    """The life at which the cohorts (age then, count now, years back) traced
    back along the curve sum to `total`: the longer the life, the fewer
    vehicles the same survivors stand for."""
    def traced(life):
        return sum(n * math.exp(log_cohort_share(a, life, shape) - log_cohort_share(a + k, life, shape))
                   for a, n, k in cohorts)
    for _ in range(80):
        mid = 0.5 * (lo + hi)
        lo, hi = (mid, hi) if traced(mid) > total else (lo, mid)
    return 0.5 * (lo + hi)


def fit_life_shape(pairs, years):
    """The life and shape (TAIL included) whose curve carries each cohort of
    `pairs` (age, count then, count `years` later) closest to its later
    count, weighted by it (least squares of the log ratio): a coarse grid,
    then a finer one around its best point."""
    def err(life, shape):
        return sum(w * (math.log(carried(n, a, years, life, shape) / w)) ** 2 for a, n, w in pairs)

    def best(lives, shapes):
        return min((err(lv, sh), lv, sh) for lv in lives for sh in shapes)[1:]
    life, shape = best([8.0 + 0.5 * i for i in range(45)], [1.5 + 0.25 * i for i in range(27)])
    return best([round(life - 0.5 + 0.02 * i, 2) for i in range(51)], [round(shape - 0.25 + 0.01 * i, 2) for i in range(51)])
