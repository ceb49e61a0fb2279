"""Evaporative basic-rate coefficients of the evaporative technology groups
1-17 (cars and motorcycles) and 21-37 (commercial and heavy vehicles):

- EV_REGFRAC_COEF (coefficient 4, regime group 5, basic mode 10, group 330):
  regime-fraction curves; regime group g holds the curve of regime 6 - g.
  Normal (group 5) and Moderate (group 4): c1 + c2 a + c3 a^2 held at most at
  c4 = 1; High (group 3): c1 / (c2 + c3 exp(c4 a)); Very High and Super High
  (groups 2, 1) empty. One row set for hot soak (mode 1), one for running
  loss (mode 2) and one shared by the resting and diurnal modes 3, 4, 6, 7.
- EV_AGE_COEF, EV_RUNLS_TRIP_A, EV_RUNLS_TRIP_B (regime 5, group 330): the
  age slope of the running-loss base rate and the linear and quadratic
  coefficients of the running-loss increment in trip minutes.
- EV_REST_TCOEF, EV_DIUR_TCOEF (coefficient 4, regime 5, group 330): the
  resting and diurnal temperature curves (T, T^2, T^3 terms above the break,
  slope of the low line below it).
- BER_EVAP_ZM_R1..R5 and BER_EVAP_DR_R1..R5 (pollutant 11, mode 10, group
  330, the layout of the basic-rate tables): the pollutant-4 cells of modes
  1, 2, 3 and 6 of every regime. Modes 3 and 6 hold the constant B_r of the
  temperature curve, chosen so that the curve meets its low line at its break
  (65 F, 70 F for High).

Rules of the made values (checked here on the 32-bit values, and again by
the checker of the loaded tables):
- the rows the model documents are taken exactly (group 1 and group 14
  fraction rows, group 1 and 5 trip coefficients, group 30 age slopes,
  group 1 temperature curves);
- regimes 4 and 5 are empty everywhere: fractions, curves and constants 0;
- Normal fractions fall with age (and keep a few vehicles at 45 years),
  Moderate and High fractions rise; a made High curve keeps rising faster up
  to 45 years (its turning point lies past the last age), so that the share
  as the model forms it (divided by the sum of the fractions) gains at least
  as much each year as the year before (the I/M model keeps a repaired
  cohort's High share at the fleet's without I/M in any case). Moderate is
  the quadratic nearest to what Normal and High leave;
- hot soak and running loss never fall with age and rise in Normal; hot
  soak deteriorates only in regime 1, the running-loss base of Moderate and
  High at least as fast per mile as Normal's; Normal < Moderate < High for
  hot soak at every age, for running loss at every age, odometer and trip
  duration bin (1 to 600 minutes), and for the resting and diurnal curves
  from 60 to 100 F, all positive there; the curves never out of order from
  20 to 115 F;
- the corrected rates keep the order too, Normal <= Moderate <= High, over
  the temperatures the model computes (-40 to 110 F) and vapour pressures
  of 6.5 to 12 psi, with the ethanol stage and without it: the factors of
  Normal and Moderate are the same but for ethanol (multipliers 2.4, 1.2,
  1.02 of the ethanol-sensitive shares of evap_temp), High's are 1. So
  Moderate's running loss is at least the largest ratio of Normal's ethanol
  factor to Moderate's above Normal's (up to the 350 g ceiling of a trip);
  High's running loss the largest ratio of Moderate's corrected factor to
  High's at each trip duration above Moderate's (up to the ceiling, which
  the given High slopes of groups 1 and 5 reach after 47 minutes); High's
  hot soak the largest factor of Moderate's (up to 9 psi: above it
  Moderate's grows with the vapour pressure without bound) times the class
  factor of the groups that carry one above Moderate's; the made High
  resting and diurnal curves scaled up until the corrected losses keep the
  order (group 1's curves are given: above 9 psi its High curves fall below
  Moderate's at the warmest hours). Group 1's given trip coefficients put
  Normal's loss a minute above Moderate's: its Normal base is below 0 (the
  minutes before the fuel warms, in which a trip loses nothing) and carries
  the gap, up to 110 F and the longest trip of the classes that carry the
  group (200 minutes); its Moderate base is made as a made group's is;
- the running loss a made group loses a minute of driving follows its
  control level on the scale of measured losses (RUNLS_*): taxis drive
  sixteen hours a day, light vans an hour in trips of 40 minutes, and their
  fleets lose what measured fleets do; group 1's made base, beside its given
  trip coefficients, on the same scale;
- each group's size follows its control level (uncontrolled systems many
  times the losses of enhanced controls; on-board refuelling and near-zero
  systems lowest; the two fuel-system-free groups 16 and 36 a trace), group
  9, which also carries the motorcycles from 2020, at a third of its level;
- a catalyst petrol car with canister in the Normal regime stays below 1 g
  hot soak per trip and well below 1 g/hour resting and diurnal loss at 75 F
  and 7.94 psi.
"""

import math
import random

from gentable import f32, offsets
from tables import fitting
from tables.evap_temp import records as etoh_share_records, value as etoh_share

SEED = 4122
NG = 330
GROUPS = list(range(1, 18)) + list(range(21, 38))

# Relative size of the group's losses (a modern enhanced system is 1); 27
# the early controlled systems of the light vans and light buses, 1981-2007.
LEVEL = {
    1: 12.0, 2: 9.0, 3: 3.4, 4: 3.0, 5: 2.6, 6: 2.2, 7: 1.9, 8: 1.5, 9: 1.0, 10: 0.85,
    11: 0.75, 12: 0.6, 13: 0.5, 14: 0.4, 15: 0.3, 16: 0.02, 17: 0.12,
    21: 12.0, 22: 6.0, 23: 4.4, 24: 3.8, 25: 2.4, 26: 2.6, 27: 1.4, 28: 1.6, 29: 1.7, 30: 1.1,
    31: 0.9, 32: 0.95, 33: 0.65, 34: 0.45, 35: 0.32, 36: 0.02, 37: 0.14,
}
# Group 1 also carries the motorcycles, whose small tanks and short hot
# engines lose a fraction of an old car's hot soak.
HOT_SOAK_SCALE = {1: 0.3}
# Group 9 carries the enhanced-control cars of the 1990s and, from 2020, the
# motorcycles: its losses are those of a small-tank enhanced system, so that
# a motorcycle of six short trips a day loses what measured motorcycles do
# (a fraction of the group's control level in every process; the level
# itself still shapes the regime fractions).
SIZE_SCALE = {9: 0.35}
# Catalyst petrol car groups with a canister (the plausibility limits apply).
CAT_CANISTER_CARS = {3} | set(range(5, 16)) | {17}
HEAVY = set(range(21, 38))

# Documented rows: EV_REGFRAC_COEF (group, row set) -> regime group 5..3 rows.
FRAC_GIVEN = {
    (1, 1): {5: [0.645285, -0.02903, 0.0, 1.0], 4: [0.38645, 0.0192, 0.00053, 1.0], 3: [0.06, 1.0, 120.0, -0.4]},
    (1, 2): {5: [0.50918, -0.005575, 0.0, 1.0], 4: [0.453626, 0.006032, 0.0, 1.0], 3: [0.06, 1.0, 120.0, -0.4]},
    (1, 3): {5: [0.92, -0.0259, 0.0, 1.0], 4: [0.060841, 0.02468, 0.0, 1.0], 3: [0.06, 1.0, 120.0, -0.4]},
    (14, 3): {5: [0.975, -0.0189, 0.0, 1.0], 4: [-0.12747, 0.01821, 0.0, 1.0], 3: [0.03, 1.0, 120.0, -0.4]},
}
TRIP_A_GIVEN = {1: [1.1135, 1.085083, 7.454137, 0.0, 0.0], 5: [0.072626, 0.0, 7.454137, 0.0, 0.0]}
TRIP_B_GIVEN = {1: [0.0] * 5, 5: [0.0, 0.033239, 0.0, 0.0, 0.0]}
AGE_GIVEN = {30: [0.021322, 0.276796, 0.0, 0.0, 0.0]}
REST_GIVEN = {1: [[-0.08648, 0.000737, 0.0, 0.01531], [-0.248127, 0.002016, 0.0, 0.04075],
                  [-0.437958, 0.003352, 0.0, 0.08945], [0.0] * 4, [0.0] * 4]}
DIUR_GIVEN = {1: [[-0.022091, 0.000317, 0.0, 0.02736], [2.597825, -0.034665, 0.000159, 0.0893],
                  [-0.690975, 0.005452, 0.0, 0.1118], [0.0] * 4, [0.0] * 4]}

# Fraction row sets: 1 hot soak, 2 running loss, 3 the resting and diurnal modes.
ROW_SET_MODES = {1: [1], 2: [2], 3: [3, 4, 6, 7]}
TRIP_MIN = [1, 2, 3, 4, 5] + list(range(10, 601, 5))
RUNLOSS_CEILING = 350.0  # the running loss of one trip reaches at most this (g)
# The made running loss, per level of the group: the base a trip loses at
# least once (and per 25 minutes of a longer one), the Normal loss a minute
# of driving, the quadratic term of a Moderate group's loss and the High
# regime's share of the given uncontrolled High loss a minute. Measured
# running losses: 0.005-0.02 g a minute of an enhanced system (level 0.3 to
# 1), a few times that uncontrolled; the liquid leaks of the High regime up
# to a few grams a minute. Taxis drive sixteen hours a day in trips of four
# hours, light vans an hour in trips of 40 minutes: on these scales their
# fleets lose what measured fleets do (at most 10 g a day in 2000, 3 in
# 2020).
RUNLS_BASE = 0.02
RUNLS_MINUTE = 0.003
RUNLS_SQUARE = 0.00025
RUNLS_HIGH_SHARE = 0.15
# Made High fraction curves turn (stop rising faster) at this age or later.
HIGH_TURN_MIN = 47.0
# The yearly step of the made High share grows by at least this much a year
# (a margin over the rounding of single-precision shares).
HIGH_STEP_MARGIN = 1e-6
# Ethanol multipliers of the ethanol-sensitive share, Normal, Moderate and
# High (the resting-loss factors are 0.9 of them plus 0.1).
ETOH_MULT = (2.4, 1.2, 1.02)
# The temperatures (F) and fuel vapour pressures (psi) over which the
# corrected rates keep the order of the regimes: the temperatures the model
# computes (ZANTO's list and the temperature edits end at 110 F, where the
# running-loss, resting and diurnal factors hold) and the vapour pressures
# at which the resting and diurnal factors hold (6.5 to 12 psi).
MODEL_TEMPS = [-40.0 + 2.5 * i for i in range(61)]
MODEL_RVPS = [6.5 + 0.25 * i for i in range(23)]
HOT_SOAK_RVP_TOP = 9.0
# The temperature and vapour-pressure factors of hot soak and running loss
# by group (the correction-factor coefficients of Normal and Moderate; High's
# factors are 1 in every group): hot soak k0, kT, kR, running loss p0..p5.
HS_K_A = (2.337071, 0.0239, 0.241183)
HS_K_B = (-0.480003, 0.063063, 0.355518)
RL_P_A = (1.2293, 0.0002, -0.0091, -0.0006, 1.2293, 0.00735)
RL_P_B = (1.0858, 0.0003, -0.0144, -0.0009, 1.0858, 0.00615)
# The largest class factor of the hot soak of Normal and Moderate (not High)
# of the groups that carry one (2.0 for the heavy classes).
HS_CLASS_FACTOR = {15: 2.0, 17: 2.0, 35: 2.0, 37: 2.0}
TCF_A_GROUPS = set(range(1, 6)) | set(range(21, 26))
TCF_B_GROUPS = set(range(6, 18)) | set(range(26, 36)) | {37}
# Group 1's trips: the longest trip of the classes that carry it (the petrol
# cars 200 minutes, the motorcycles 65).
GROUP1_LONGEST_TRIP = 200
# Hot-soak factor of the plausibility limit: exp(kR (7.94 - 9)) of the groups' coefficients.
HS_RVP_FACTOR = math.exp(0.241183 * (7.94 - 9.0))


def frac_value(c, regime, age):
    if regime <= 2:
        return min(c[0] + c[1] * age + c[2] * age * age, c[3])
    d = c[1] + c[2]
    return c[0] / (c[1] + c[2] * math.exp(c[3] * age)) if d > 0 else 0.0


def made_fraction_rows(rng, g, row_set):
    # Newer controls keep more vehicles in Normal for longer.
    lvl = min(LEVEL[g], 12.0)
    clean = 1.0 - math.log(max(lvl, 0.1) / 0.1) / math.log(120.0)  # 1 for the cleanest, 0 for uncontrolled
    base = {1: 0.62, 2: 0.55, 3: 0.86}[row_set]
    c1n = min(0.985, base + (0.97 - base) * clean * rng.uniform(0.8, 1.0))
    c2n = -rng.uniform(0.012, 0.03) * (1.2 - 0.6 * clean)
    # Some vehicles stay Normal at 45.
    c2n = max(c2n, -(c1n - rng.uniform(0.03, 0.1)) / 45.0)
    # High (liquid leaks) keeps rising faster up to 45 years: a logistic
    # whose turning point lies past the last age.
    k = rng.uniform(0.06, 0.09)
    turn = rng.uniform(HIGH_TURN_MIN, 55.0)
    c3h = math.exp(k * turn)
    c1h = rng.uniform(0.015, 0.045) * (1.0 + c3h * math.exp(-20.0 * k))  # High share at 20 years
    high = [c1h, 1.0, c3h, -k]
    # Moderate takes the rest: the quadratic nearest 1 - Normal - High.
    excess = rng.uniform(0.0, 0.004)
    ages = list(range(1, 46))
    c1m, c2m, c3m = quadratic_fit(ages, [1.0 - (c1n + c2n * a) - frac_value(high, 3, a) - excess for a in ages])
    return {5: [c1n, c2n, 0.0, 1.0], 4: [c1m, c2m, c3m, 1.0], 3: high}


def quadratic_fit(xs, ys):
    """Least-squares c0 + c1 x + c2 x^2 through the points."""
    n = 3
    a = [[sum(x ** (i + j) for x in xs) for j in range(n)] for i in range(n)]
    b = [sum(y * x ** i for x, y in zip(xs, ys)) for i in range(n)]
    return fitting.solve(a, b)


def shares(rows, age):
    """The fractions of Normal, Moderate and High at an age as the model
    forms them: each held at 0 or above, then divided by their sum unless it
    is 1 within 5E-7."""
    f = [max(frac_value(rows[6 - r], r, float(age)), 0.0) for r in (1, 2, 3)]
    s = sum(f)
    if s == 0.0:
        s = 1.0
    if not (0.9999995 < s < 1.0000005):
        f = [v / s for v in f]
    return f


def high_tail_convex(rows):
    """The High share gains at least as much in each year of age as in the
    year before, from age 1 to 45. A repaired cohort ages from an effective
    age at or below its own, and the evaporative inspection repairs gas caps
    (Moderate) only: with these steps it never gains more High share than
    the fleet without I/M."""
    h = [shares(rows, a)[2] for a in range(1, 46)]
    steps = [h[i + 1] - h[i] for i in range(44)]
    return all(steps[i + 1] >= steps[i] + HIGH_STEP_MARGIN for i in range(43))


def monotone(rows):
    """Normal never rises with age, Moderate and High never fall."""
    for rg, sign in ((5, -1), (4, 1), (3, 1)):
        r = 6 - rg
        prev = None
        for a in range(1, 46):
            v = max(frac_value(rows[rg], r, float(a)), 0.0)
            if prev is not None and sign * (v - prev) < -1e-7:
                return False
            prev = v
    return True


def trip_increment(A, B, base, t):
    if t <= 25:
        d = (B * t + A) * t
    else:
        d = (t / 25.0 - 1.0) * base + ((A * 25.0 + B * 625.0) * t) / 25.0
        d = min(d, RUNLOSS_CEILING - base)
    if d + base < 0:
        d = -base
    return d


def runloss_ordered(g, zm, dr, age, A, B, lo, hi, ratio=1.0):
    """Regime hi above regime lo at every age, trip bin and odometer, by at
    least the factor ratio (a number, or of the trip's minutes; up to the
    350 g ceiling of a trip): with the deterioration of hi at least that of
    lo the gap of the bases never shrinks with the odometer, so the odometer
    of no mileage decides."""
    if dr[hi] < dr[lo] * (ratio if not callable(ratio) else max(ratio(t) for t in TRIP_MIN)):
        return False
    for a in range(1, 46):
        bl = age[lo] * a + zm[lo]
        bh = age[hi] * a + zm[hi]
        for t in TRIP_MIN:
            k = ratio(t) if callable(ratio) else ratio
            vl = bl + trip_increment(A[lo], B[lo], bl, t)
            vh = bh + trip_increment(A[hi], B[hi], bh, t)
            # Strictly above, unless both reach the 350 g ceiling of a trip.
            if vh < min(k * vl, RUNLOSS_CEILING) or (vl == vh and vh < RUNLOSS_CEILING):
                return False
    return True


def ethanol_ratio(share_b, g, lo=1, top=160.0):
    """The largest ratio, over temperature, of the ethanol factor of regime
    lo's running loss (or hot soak, with the hot-soak share table) to that of
    the next regime's (1 - w + w E with the multipliers E 2.4, 1.2 and 1.02
    and the group's ethanol-sensitive shares w of the share table, cases lo
    and lo + 1), from 40 F to top. The temperature and vapour-pressure
    factors of Normal and Moderate are the same, so a Moderate running loss
    this many times Normal's keeps the corrected rates in order."""
    recs = [share_b.get((k, g)) for k in (lo, lo + 1)]
    worst = 1.0
    t = 40.0
    while t <= top:
        w = [etoh_share(rec, t) if rec else 0.0 for rec in recs]
        f = [1.0 - w[i] + w[i] * ETOH_MULT[lo - 1 + i] for i in (0, 1)]
        worst = max(worst, f[0] / f[1])
        t += 0.5
    return worst


def hot_soak_factor(g, t, p):
    """The temperature and vapour-pressure factor of Normal's and Moderate's
    hot soak (High's is 1)."""
    k = HS_K_A if g in TCF_A_GROUPS else HS_K_B if g in TCF_B_GROUPS else None
    if k is None:
        return 1.0
    return math.exp(k[1] * (t - 75.0) + k[2] * (p - 9.0))


def runloss_factor(g, t, p, d):
    """The temperature and vapour-pressure factor of Normal's and Moderate's
    running loss at a trip of d minutes (High's is 1)."""
    c = RL_P_A if g in TCF_A_GROUPS else RL_P_B if g in TCF_B_GROUPS else None
    if c is None:
        return 1.0
    tt, rr = min(max(t, 80.0), 110.0), min(max(p, 6.5), 13.0)
    return (((c[1] * rr + c[3]) * tt + c[2] * rr) * d + c[0]) / (c[5] * d + c[4])


def high_hot_soak_ratio(share_a, g):
    """How many times Moderate's hot soak High's must be so that the
    corrected rates keep their order over the model's temperatures, up to
    9 psi: the largest factor of Moderate's, times the largest ratio of their
    ethanol factors (and Moderate's largest class factor). Above 9 psi
    Moderate's factor grows with the vapour pressure without bound (the
    model takes pressures up to 100 psi), High's stays 1."""
    worst = max(hot_soak_factor(g, t, p) for t in MODEL_TEMPS for p in MODEL_RVPS if p <= HOT_SOAK_RVP_TOP)
    return max(worst, 1.0) * ethanol_ratio(share_a, g, 2, MODEL_TEMPS[-1]) * HS_CLASS_FACTOR.get(g, 1.0)


def high_runloss_ratio(share_b, g):
    """Of a trip's minutes: how many times Moderate's running loss High's
    must be, the largest factor of Moderate's at the trip (its duration held
    at 60 minutes) over the model's temperatures and vapour pressures, times
    the largest ratio of their ethanol factors."""
    etoh = ethanol_ratio(share_b, g, 2, MODEL_TEMPS[-1])
    temps = [80.0 + 2.5 * i for i in range(13)]
    cache = {}

    def ratio(t):
        d = min(t, 60.0)
        if d not in cache:
            cache[d] = max(1.0, max(runloss_factor(g, x, p, d) for x in temps for p in MODEL_RVPS)) * etoh
        return cache[d]
    return ratio


def curve(c, b, t, regime):
    lo_break, lo_start = (70.0, 40.0) if regime == 3 else (65.0, 55.0)
    tl = max(lo_start, t)
    if tl > lo_break:
        return c[2] * tl ** 3 + c[1] * tl ** 2 + c[0] * tl + b
    return c[3] * (tl - lo_start)


def meeting_constant(c, regime):
    brk, start = (70.0, 40.0) if regime == 3 else (65.0, 55.0)
    return c[3] * (brk - start) - (c[2] * brk ** 3 + c[1] * brk ** 2 + c[0] * brk)


def scaled_curve(c, s):
    return [f32(v * s) for v in c]


def curves_ok(rows, consts):
    temps = [60.0 + 0.5 * i for i in range(81)]
    for t in temps:
        vals = [curve(rows[r - 1], consts[r - 1], t, r) for r in (1, 2, 3)]
        if not (0.0 < vals[0] < vals[1] < vals[2]):
            return False
    # Never out of order from 20 to 115 F (below the breaks the low lines of
    # Normal and Moderate reach 0).
    for i in range(191):
        t = 20.0 + 0.5 * i
        vals = [curve(rows[r - 1], consts[r - 1], t, r) for r in (1, 2, 3)]
        if not (vals[0] <= vals[1] <= vals[2]):
            return False
    # Rising above the break up to 110 F.
    for r in (1, 2, 3):
        brk = 70.0 if r == 3 else 65.0
        prev = curve(rows[r - 1], consts[r - 1], brk, r)
        t = brk + 0.5
        while t <= 110.0:
            v = curve(rows[r - 1], consts[r - 1], t, r)
            if v <= prev:
                return False
            prev = v
            t += 0.5
    return True


PARKED_RVP_K = (6.2152, -0.0822, -1.2507, 0.0175)  # Normal and Moderate; High's factor is 1
PARKED_RVP_GROUPS = set(range(1, 18)) | set(range(21, 36)) | {37}
REST_MULT = tuple(0.9 * e + 0.1 for e in ETOH_MULT)


def parked_rvp_factor(g, regime, t, p):
    """The vapour-pressure factor of a resting or diurnal loss."""
    if regime == 3 or g not in PARKED_RVP_GROUPS:
        return 1.0
    k1, k2, k3, k4 = PARKED_RVP_K
    u = max(55.0, min(t, 110.0)) + 15.0
    d = k1 + k2 * u + k3 * 9.0 + k4 * 9.0 * u
    return 1.0 if d <= 0.0 else (k1 + k2 * u + k3 * p + k4 * p * u) / d


def parked_order(g, rest, diur):
    """The first (mode, regime, temperature, vapour pressure) at which the
    corrected resting or diurnal losses of regimes 1-3 leave the order
    Normal <= Moderate <= High (with their vapour-pressure factors and the
    ethanol stage, and without it), over the model's temperatures and vapour
    pressures; None when they keep it. rest and diur: (rows, constants)."""
    for t in MODEL_TEMPS:
        tt = min(t, 110.0)
        for p in MODEL_RVPS:
            lr = [parked_rvp_factor(g, r, tt, p) * curve(rest[0][r - 1], rest[1][r - 1], tt, r) for r in (1, 2, 3)]
            ld = [parked_rvp_factor(g, r, tt, p) * curve(diur[0][r - 1], diur[1][r - 1], tt, r) for r in (1, 2, 3)]
            fd = [1.0 + (ETOH_MULT[i] - 1.0) * (0.9 * lr[i] / ld[i]) if ld[i] > 0.0 else 1.0 for i in range(3)]
            for mode, plain, etoh in ((3, lr, [lr[i] * REST_MULT[i] for i in range(3)]),
                                      (6, ld, [ld[i] * fd[i] for i in range(3)])):
                for v in (plain, etoh):
                    for i in (0, 1):
                        if v[i] > v[i + 1] * (1.0 + 1e-6) + 1e-9:
                            return mode, i + 2, t, p
    return None


def parked_high_raised(g, tcoef):
    """The made High curves scaled (each constant again the one that joins
    the curve to its low line) until the corrected losses keep their order.
    Group 1's curves are given: above 9 psi, where Moderate's vapour-pressure
    factor exceeds 1 and High's stays 1, its given High curves fall below
    Moderate's at the warmest hours (its made constants only join them)."""
    while True:
        bad = parked_order(g, tcoef[3], tcoef[6])
        if bad is None:
            return tcoef
        mode = bad[0]
        rows, consts = tcoef[mode]
        rows = rows[:2] + [[f32(v * 1.01) for v in rows[2]]] + rows[3:]
        consts = consts[:2] + [f32(meeting_constant(rows[2], 3))] + consts[3:]
        assert curves_ok(rows, consts), (g, mode)
        tcoef[mode] = (rows, consts)


def made_curves(rng, g, given):
    """Curves of regimes 1-3 scaled from the documented group-1 shape."""
    s = LEVEL[g] * SIZE_SCALE.get(g, 1.0) / 12.0
    while True:
        mult = [s * rng.uniform(0.85, 1.15)]
        mult.append(mult[0] * rng.uniform(1.0, 1.5))
        mult.append(mult[0] * rng.uniform(1.0, 1.6))
        rows = [scaled_curve(given[r], mult[r]) for r in range(3)] + [[0.0] * 4, [0.0] * 4]
        consts = [f32(meeting_constant(rows[r], r + 1)) for r in range(3)] + [0.0, 0.0]
        if curves_ok(rows, consts):
            return rows, consts


def group1_runloss_bases(made_base, age, dr, A, B, share_b):
    """Normal's and Moderate's running-loss bases of group 1 and the ratio
    they keep. Its given trip coefficients put Normal's loss a minute of
    driving (1.1135 g) above Moderate's (1.085083 g), and the given ethanol
    multipliers raise Normal's ethanol-sensitive share twice as much as
    Moderate's: Moderate's loss of a trip must be the largest ratio of the
    two ethanol factors (up to 110 F, the warmest the model computes) above
    Normal's. Moderate's base is made as a made group's is (above Normal's
    made base on every trip); Normal's carries the gap, below 0: the minutes
    a trip drives before its fuel warms, in which a Normal fuel system loses
    nothing (the model holds a trip's loss at 0), so that the base a
    motorcycle's or a car's short trip loses stays the made one. Its age and
    mileage slopes are those of a made group, Moderate's mileage slope at
    the ratio."""
    rho = ethanol_ratio(share_b, 1, 1, MODEL_TEMPS[-1])
    zm = [made_base, f32(made_base * 2.0), 0.0, 0.0, 0.0]
    dr[1] = f32(dr[0] * rho * (1.0 + 1e-6))
    while not runloss_ordered(1, zm, dr, age, A, B, 0, 1):
        zm[1] = f32(zm[1] * 1.1 + 0.01)
    # The gap of a 25-minute trip, at the oldest age's Normal slope.
    gap = (25.0 * (rho * (A[0] + 25.0 * B[0]) - (A[1] + 25.0 * B[1])) + rho * age[0] * 45.0) * (1.0 + 1e-4)
    while True:
        zm[0] = f32((zm[1] - gap) / rho)
        if runloss_ordered(1, zm, dr, age, A, B, 0, 1, group1_ratio(rho)):
            return zm[0], zm[1], rho
        gap *= 1.001


def group1_ratio(rho):
    """The ratio Moderate keeps above Normal in group 1, up to the longest
    trip of the classes that carry it."""
    return lambda t: rho if t <= GROUP1_LONGEST_TRIP else 1.0


def generate(out):
    rng = random.Random(SEED)
    shares = etoh_share_records()
    share_a, share_b = shares["A"], shares["B"]
    frac_off = offsets([4, 5, 10, NG])
    reg_off = offsets([5, NG])
    coef_off = offsets([4, 5, NG])
    ber_off = offsets([11, 10, NG])

    frac_cells, age_cells, a_cells, b_cells, rest_cells, diur_cells = {}, {}, {}, {}, {}, {}
    zm = {r: {} for r in range(1, 6)}
    dr = {r: {} for r in range(1, 6)}

    for g in GROUPS:
        lvl = LEVEL[g] * SIZE_SCALE.get(g, 1.0)
        # Regime fractions.
        for row_set, modes in ROW_SET_MODES.items():
            rows = FRAC_GIVEN.get((g, row_set))
            if rows is None:
                while True:
                    rows = made_fraction_rows(rng, g, row_set)
                    rows = {k: [f32(v) for v in c] for k, c in rows.items()}
                    if monotone(rows) and high_tail_convex(rows):
                        break
            assert monotone(rows), (g, row_set)
            for m in modes:
                for rg in range(1, 6):
                    c = rows.get(rg, [0.0] * 4)
                    for i in range(4):
                        frac_cells[frac_off(i + 1, rg, m, g)] = c[i]

        # Hot soak (mode 1): linear in age, deterioration only in Normal.
        hs_zm = [0.0] * 5
        hs_dr = [0.0] * 5
        hs_zm[0] = f32(0.2 * lvl * rng.uniform(0.85, 1.1) * (1.4 if g in HEAVY else 1.0) * HOT_SOAK_SCALE.get(g, 1.0))
        hs_dr[0] = f32(hs_zm[0] * rng.uniform(0.008, 0.014))
        old_n = hs_zm[0] + 45 * hs_dr[0]
        hs_zm[1] = f32(old_n * rng.uniform(1.3, 1.8))
        # High at least the largest corrected factor of Moderate above it.
        hs_zm[2] = f32(max(hs_zm[1] * rng.uniform(2.0, 3.5), hs_zm[1] * high_hot_soak_ratio(share_a, g) * 1.001))
        if g in CAT_CANISTER_CARS:
            assert old_n * HS_RVP_FACTOR < 1.0, (g, old_n)

        # Running loss (mode 2).
        A = list(TRIP_A_GIVEN.get(g, [0.0] * 5))
        B = list(TRIP_B_GIVEN.get(g, [0.0] * 5))
        if g not in TRIP_A_GIVEN:
            A[0] = f32(RUNLS_MINUTE * lvl * rng.uniform(0.7, 1.2))
            if rng.random() < 0.5:
                A[1] = f32(A[0] * rng.uniform(1.5, 3.0))
            else:
                B[1] = f32(RUNLS_SQUARE * lvl * rng.uniform(0.6, 1.2))
                A[1] = f32(A[0] * rng.uniform(0.3, 0.8))
            # High-regime slope in proportion to the group's size: a share of
            # the given 7.454137 g per trip minute of the uncontrolled group 1
            # (level 12).
            A[2] = f32(max(RUNLS_HIGH_SHARE * 7.454137 * lvl / 12.0, 2.0 * A[1], 2.0 * A[0]))
        age = list(AGE_GIVEN.get(g, [0.0] * 5))
        rl_zm = [0.0] * 5
        rl_dr = [0.0] * 5
        rl_zm[0] = f32(RUNLS_BASE * lvl * rng.uniform(0.8, 1.2))
        if g not in AGE_GIVEN:
            age[0] = f32(rl_zm[0] * rng.uniform(0.01, 0.02))
        rl_dr[0] = f32(rl_zm[0] * rng.uniform(1.0e-6, 2.0e-6))
        # Moderate above Normal by the ethanol factors' ratio as well, at every
        # mileage; High above Moderate by the ratio of their corrected factors
        # at each trip duration (up to the 350 g ceiling of a trip, where
        # the given High slopes of groups 1 and 5 put High after 47 minutes).
        high_ratio = high_runloss_ratio(share_b, g)
        if g == 1:
            rl_zm[0], rl_zm[1], rho = group1_runloss_bases(rl_zm[0], age, rl_dr, A, B, share_b)
        else:
            rho = ethanol_ratio(share_b, g)
            rl_dr[1] = f32(rl_dr[0] * rho * (1.0 + 1e-6))
            rl_zm[1] = f32(rl_zm[0] * 2.0)
            while not runloss_ordered(g, rl_zm, rl_dr, age, A, B, 0, 1, rho):
                rl_zm[1] = f32(rl_zm[1] * 1.1 + 0.01)
        rl_dr[2] = f32(rl_dr[1] * max(high_ratio(t) for t in TRIP_MIN) * (1.0 + 1e-6))
        rl_zm[2] = f32(rl_zm[1] * 1.5) if rl_zm[1] > 0.0 else f32(0.01)
        while not runloss_ordered(g, rl_zm, rl_dr, age, A, B, 1, 2, high_ratio):
            rl_zm[2] = f32(rl_zm[2] * 1.1 + 0.01)
        for r in range(5):
            age_cells[reg_off(r + 1, g)] = age[r]
            a_cells[reg_off(r + 1, g)] = A[r]
            b_cells[reg_off(r + 1, g)] = B[r]

        # Resting (mode 3) and diurnal (mode 6) curves and their constants.
        tcoef = {}
        for mode, given, cells in ((3, REST_GIVEN, rest_cells), (6, DIUR_GIVEN, diur_cells)):
            if g in given:
                rows = [[f32(v) for v in c] for c in given[g]]
                consts = [f32(meeting_constant(rows[r], r + 1)) for r in range(3)] + [0.0, 0.0]
                assert curves_ok(rows, consts), (g, mode)
            else:
                rows, consts = made_curves(rng, g, given[1])
            tcoef[mode] = (rows, consts)
            for r in range(5):
                for i in range(4):
                    cells[coef_off(i + 1, r + 1, g)] = rows[r][i]
        if g not in REST_GIVEN:
            tcoef = parked_high_raised(g, tcoef)
        for mode, cells in ((3, rest_cells), (6, diur_cells)):
            rows = tcoef[mode][0]
            for r in range(5):
                for i in range(4):
                    cells[coef_off(i + 1, r + 1, g)] = rows[r][i]
        if g in CAT_CANISTER_CARS:
            for mode in (3, 6):
                rows, consts = tcoef[mode]
                assert curve(rows[0], consts[0], 75.0, 1) < 0.3, (g, mode)

        for r in range(1, 6):
            zm[r][ber_off(4, 1, g)] = hs_zm[r - 1]
            dr[r][ber_off(4, 1, g)] = hs_dr[r - 1]
            zm[r][ber_off(4, 2, g)] = rl_zm[r - 1]
            dr[r][ber_off(4, 2, g)] = rl_dr[r - 1]
            zm[r][ber_off(4, 3, g)] = tcoef[3][1][r - 1]
            dr[r][ber_off(4, 3, g)] = 0.0
            zm[r][ber_off(4, 6, g)] = tcoef[6][1][r - 1]
            dr[r][ber_off(4, 6, g)] = 0.0

    out.table("EV_REGFRAC_COEF_DEFAULTS", 4 * 5 * 10 * NG, frac_cells,
              comment="coefficient 4, regime group 5 (regime 6 - group), basic mode 10, group 330")
    out.table("EV_AGE_COEF_DEFAULTS", 5 * NG, age_cells, comment="regime 5, group 330")
    out.table("EV_RUNLS_TRIP_A_DEFAULTS", 5 * NG, a_cells, comment="regime 5, group 330")
    out.table("EV_RUNLS_TRIP_B_DEFAULTS", 5 * NG, b_cells, comment="regime 5, group 330")
    out.table("EV_REST_TCOEF_DEFAULTS", 4 * 5 * NG, rest_cells, comment="coefficient 4, regime 5, group 330")
    out.table("EV_DIUR_TCOEF_DEFAULTS", 4 * 5 * NG, diur_cells, comment="coefficient 4, regime 5, group 330")
    for r in range(1, 6):
        out.table("BER_EVAP_ZM_R%d" % r, 11 * 10 * NG, zm[r],
                  comment="regime %d: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)" % r)
        out.table("BER_EVAP_DR_R%d" % r, 11 * 10 * NG, dr[r],
                  comment="regime %d: pollutant 11, basic mode 10, group 330 (pollutant 4, modes 1, 2, 3, 6)" % r)
