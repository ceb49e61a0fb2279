"""Hourly activity profiles and duration distributions by vehicle class and
fuel: HOURLY_VKT_PCT (start and travel profiles), the bin vectors
TRIP_DUR_BINS, SOAK_BINS, PARK_BINS, IDLE_DUR_BINS, and the distributions
TRIP_DUR_PCT, SOAK_PCT, PARK_PCT, IDLE_DUR_PCT (bin, hour, class, fuel).

Every percentage is a whole number of hundredths: each profile and block is
made by spreading an exact total of hundredths over its cells in proportion to
a smooth model (largest-remainder rounding), so the sums are exact and the
small cells of rare durations come out zero, as in survey data.

Models behind the made values:
- hour shapes by kind of vehicle (profile_common.hour_shape);
- trip and idle durations log-normal by kind, trips a little longer in the
  rush hours. The mean trip duration of a class follows from its travel: the
  km of an average trip (the territory's yearly mileage by age over the
  fleet's ages, as the accrual curves and the age profile of the petrol cars
  of 2016 give them, over the class's starts a day) at the average trip
  speed measured for the class (urban cars and motorcycles about 25-45 km/h,
  the other classes 20-50), so that the running loss of a trip goes with
  the trips the fleet makes. That puts car trips at about half an hour
  (19 km) and motorcycle trips at 5-6 minutes (2.6 km); the classes without
  mileage curves (17-21) keep the medians of their kind;
- soak before a start: a mixture of short stops, a working day, the night and
  several days, weighted by the hour of the start;
- parked time of the fleet-share classes: the share of the class's fleet
  parked in each hour (the same hourly shares for all of them) split into
  short stops, parked since the morning, parked since the evening and parked
  for several days; the other classes spread about 100 per cent over the day.
- the idle blocks that are copies of other blocks (classes 9, 10 and 15, LPG
  classes 2 and 8) are made by the loader, not here.
"""

import math
import random

from gentable import offsets
from tables.accrual_age import territory_plane
from tables.climate import STARTS_VQ
from tables.pop_base import PC_PETROL_2016
from tables.profile_common import CLASS_KIND, bin_masses, gauss, hour_shape, largest_remainder, \
    lognorm_cdf, spread_targets

SEED = 4108
CLASSES = range(1, 22)
HOURS = range(1, 25)

TRIP_BINS = [1, 2, 3, 4, 5] + list(range(10, 601, 5))
SOAK_BINS = [5, 10, 20, 30, 40, 50, 60] + list(range(120, 1441, 60)) + \
    [2880, 4320, 5760, 7200, 8640, 10080, 99999]
PARK_BINS = list(range(5, 61, 5)) + list(range(120, 10081, 60)) + [99999]
assert (len(TRIP_BINS), len(SOAK_BINS), len(PARK_BINS)) == (124, 37, 180)

# Given start-and-travel profile of class 1, petrol (both sets).
PC_PETROL_PROFILE = [1.46, 0.82, 0.53, 0.36, 0.35, 0.60, 2.06, 5.96, 7.63, 5.80, 4.83, 4.80,
                     4.91, 4.77, 5.20, 5.43, 5.73, 6.87, 8.24, 6.97, 5.03, 4.50, 4.26, 2.88]

# Non-zero profiles: (fuel, set) -> classes.
PROFILE_CLASSES = {
    (1, 1): {1, 2, 3, 4, 9, 10, 16}, (1, 2): {1, 2, 3, 4, 9, 10, 16, 19},
    (2, 1): set(range(1, 16)), (2, 2): set(range(1, 16)),
    (3, 1): {2, 8, 10}, (3, 2): {2, 8, 10},
}
PROFILE_LPG_WRITTEN = [2, 8, 9, 10]

TRIP_LPG = [1, 2, 8, 9, 10, 17]
SOAK_LPG = [2, 8, 9, 10]
PARK_LPG = [1, 2, 8, 9, 10, 17]
PARK_FLEET_CLASSES = {1, 2, 3, 4, 9, 16, 17, 19}
PARK_FLEET_LPG = {1, 2, 9, 17}
IDLE_MADE = [2, 5, 6, 7, 8, 11, 12, 13, 14, 18]     # petrol and diesel

# Hundredths of the class fleet on the road in each hour, for the fleet-share
# parked blocks: fewest in hour 3, most in hour 18; the parked shares are 100
# minus these and sum to 1934.05 over the day.
ON_ROAD_SHAPE = {1: 700, 2: 350, 4: 200, 5: 300, 6: 900, 7: 2000, 8: 3000, 9: 3200, 10: 2500,
                 11: 2200, 12: 2300, 13: 2400, 14: 2200, 15: 2300, 16: 2600, 17: 3150,
                 19: 3250, 20: 2700, 21: 2100, 22: 1700, 23: 1300, 24: 1000}

TRIP_MEDIAN = {"car": 8.0, "taxi": 11.0, "goods_light": 20.0, "goods_heavy": 32.0,
               "minibus": 24.0, "bus": 38.0, "coach": 30.0}
# Average trip speed of each class, km/h, within what measured urban fleets
# show (cars and motorcycles 25-45, the others 20-50).
TRIP_SPEED_KMH = {1: 33.0, 2: 30.0, 3: 30.0, 4: 30.0, 5: 30.0, 6: 28.0, 7: 28.0, 8: 30.0, 9: 32.0,
                  10: 34.0, 11: 30.0, 12: 30.0, 13: 30.0, 14: 22.0, 15: 22.0, 16: 28.0}
KM_PER_MILE = 1.609344
IDLE_MEDIAN = {"car": 1.2, "taxi": 3.5, "goods_light": 1.5, "goods_heavy": 2.0,
               "minibus": 2.5, "bus": 1.3, "coach": 2.2}
COMMERCIAL = {"taxi", "goods_light", "goods_heavy", "minibus", "bus", "coach"}


def upper_edges(bins):
    """Lower edges of bins whose value is their upper end: (previous, value]."""
    return [0.0] + [float(b) for b in bins[:-1]]


def jittered(rng, weights, amount):
    return [w * (1.0 + amount * rng.uniform(-1.0, 1.0)) for w in weights]


def spread_block(weights, total):
    """weights[(b, h)] -> hundredths summing to total."""
    keys = sorted(weights)
    return dict(zip(keys, largest_remainder([weights[k] for k in keys], total)))


def clamp_hours(shares, lo, hi):
    """Moves hundredths between hours until every hour holds lo..hi,
    keeping the total."""
    s = list(shares)
    for _ in range(200):
        low = [i for i, v in enumerate(s) if v < lo]
        high = [i for i, v in enumerate(s) if v > hi]
        if not low and not high:
            return s
        for i in low:
            need = lo - s[i]
            j = max(range(24), key=lambda k: s[k])
            s[i] += need
            s[j] -= need
        for i in high:
            extra = s[i] - hi
            j = min(range(24), key=lambda k: s[k])
            s[i] -= extra
            s[j] += extra
    raise AssertionError("hour shares cannot be held to the range")


def set_hour(shares, i, value, lo, hi):
    """Sets shares[i] to value and spreads the difference, one hundredth at a
    time, over the other hours, keeping them strictly inside lo..hi."""
    diff = shares[i] - value
    shares[i] = value
    step = 1 if diff > 0 else -1
    k = 0
    while diff != 0:
        j = k % 24
        k += 1
        if j != i and lo < shares[j] + step < hi:
            shares[j] += step
            diff -= step


def make_profiles(rng):
    """(class, fuel, set) -> 24 percentages for every profile the loader
    writes; also returns the hour weights each class and fuel uses elsewhere."""
    made = {}
    nonzero = sorted({(v, f) for (f, _), cs in PROFILE_CLASSES.items() for v in cs})
    targets = iter(spread_targets(rng, len(nonzero) - 1, 9998, 10003))
    for v, f in nonzero:
        if (v, f) == (1, 1):
            made[(v, f)] = PC_PETROL_PROFILE
            continue
        w = jittered(rng, hour_shape(CLASS_KIND[v]), 0.12)
        made[(v, f)] = [c / 100.0 for c in largest_remainder(w, next(targets))]
    profiles = {}
    for f in (1, 2, 3):
        classes = CLASSES if f in (1, 2) else PROFILE_LPG_WRITTEN
        for v in classes:
            for st in (1, 2):
                on = v in PROFILE_CLASSES[(f, st)]
                profiles[(v, f, st)] = made[(v, f)] if on else [0.0] * 24
    return profiles, made


def hour_weights(made, v, f):
    if (v, f) in made:
        return [max(0.05, x) for x in made[(v, f)]]
    return hour_shape(CLASS_KIND[v])


def lognormal_block(rng, made, v, f, total, medians, sigma_range, stretch):
    """A block of durations log-normal in each hour, the median of the class's
    kind stretched by stretch(h), the hours weighted by the class's profile."""
    hw = hour_weights(made, v, f)
    median = medians[CLASS_KIND[v]] * rng.uniform(0.85, 1.15)
    sigma = rng.uniform(*sigma_range)
    edges = upper_edges(TRIP_BINS)
    w = {}
    for h in HOURS:
        m = median * stretch(h)
        masses = bin_masses(edges, lambda x: lognorm_cdf(x, m, sigma))
        for b, mass in enumerate(masses, start=1):
            w[(b, h)] = hw[h - 1] * mass
    return spread_block(w, total)


def trip_stretch(h):
    # trips take longer in the rush hours and are shorter before dawn
    return 1.0 + 0.25 * gauss(h, 8.5, 1.3) + 0.2 * gauss(h, 18.5, 1.3) - 0.15 * gauss(h, 3.5, 2.0)


def km_per_trip(v):
    """km of an average trip of class v: the territory's mileage by age
    weighted by the age profile of the petrol cars of 2016, a day, over the
    class's starts a day; None for a class without mileage curves."""
    miles = territory_plane()[(v, 1)]
    if not any(miles):
        return None
    starts = next(n for classes, fuels, n in STARTS_VQ if v in classes and n > 0)
    w = PC_PETROL_2016
    per_day = sum(m * a for m, a in zip(miles, w)) / sum(w) * KM_PER_MILE / 365.0
    return per_day / starts


def trip_weights(hw, median, sigma):
    edges = upper_edges(TRIP_BINS)
    w = {}
    for h in HOURS:
        masses = bin_masses(edges, lambda x: lognorm_cdf(x, median * trip_stretch(h), sigma))
        for b, mass in enumerate(masses, start=1):
            w[(b, h)] = hw[h - 1] * mass
    return w


def mean_minutes(w):
    """Mean trip duration of a block at its bins' values, as the running
    loss takes it."""
    return sum(TRIP_BINS[b - 1] * x for (b, _), x in w.items()) / sum(w.values())


def trip_block(rng, made, v, f, total):
    km = km_per_trip(v)
    if km is None:
        return lognormal_block(rng, made, v, f, total, TRIP_MEDIAN, (0.75, 0.95), trip_stretch)
    hw = hour_weights(made, v, f)
    speed = TRIP_SPEED_KMH[v] * (1.0 + (rng.uniform(0.85, 1.15) - 1.0) / 3.0)
    sigma = rng.uniform(0.75, 0.95)
    target = 60.0 * km / speed
    lo, hi = 0.05, 600.0   # the median that gives the target mean, by bisection
    for _ in range(60):
        mid = math.sqrt(lo * hi)
        if mean_minutes(trip_weights(hw, mid, sigma)) < target:
            lo = mid
        else:
            hi = mid
    w = trip_weights(hw, math.sqrt(lo * hi), sigma)
    assert abs(mean_minutes(w) - target) < 0.01 * target, (v, f, target)
    return spread_block(w, total)


def idle_block(rng, made, v, f, total):
    # idling lasts longer in the evening rush
    return lognormal_block(rng, made, v, f, total, IDLE_MEDIAN, (0.9, 1.1),
                           lambda h: 1.0 + 0.2 * gauss(h, 18.0, 2.0))


def soak_block(rng, made, v, f, total):
    kind = CLASS_KIND[v]
    hw = hour_weights(made, v, f)
    short_boost = 1.6 if kind in COMMERCIAL else 1.0
    edges = upper_edges(SOAK_BINS)
    parts = [  # median minutes, sigma
        (rng.uniform(20, 35), 1.0), (rng.uniform(240, 360), 0.45),
        (rng.uniform(660, 780), 0.2), (rng.uniform(3000, 4200), 0.6)]
    w = {}
    for h in HOURS:
        mix = [short_boost * (0.35 + 0.3 * gauss(h, 13.0, 4.0)),
               0.15 + 0.35 * gauss(h, 18.0, 2.5) + 0.15 * gauss(h, 13.0, 2.0),
               0.05 + 0.9 * gauss(h, 8.0, 1.8),
               0.04]
        masses = [0.0] * len(SOAK_BINS)
        for (med, sig), a in zip(parts, mix):
            for i, mass in enumerate(bin_masses(edges, lambda x: lognorm_cdf(x, med, sig))):
                masses[i] += a * mass
        for b, mass in enumerate(masses, start=1):
            w[(b, h)] = hw[h - 1] * mass / sum(mix)
    return spread_block(w, total)


def park_masses(rng_parts, h, commercial):
    """Shares of the parked-time bins of vehicles parked in hour h."""
    short_med, multi_med = rng_parts
    since_morning = max(60.0, (h - 8.5) * 60.0) if 10 <= h <= 19 else None
    since_evening = ((h - 19.5) % 24.0) * 60.0 + 30.0
    comps = []
    if commercial:
        comps.append((0.5, short_med, 1.0))
        comps.append((0.3, 300.0, 0.6))
    else:
        comps.append((0.25 * (0.2 + gauss(h, 13.0, 5.0)), short_med, 1.0))
    if since_morning is not None:
        comps.append((0.5 * gauss(h, 14.0, 3.0), since_morning, 0.3))
    comps.append((0.6 * (1.0 - 0.8 * gauss(h, 15.0, 3.5)) if not commercial else 0.15,
                  max(60.0, since_evening), 0.3))
    comps.append((0.12 if not commercial else 0.05, multi_med, 0.7))
    edges = upper_edges(PARK_BINS)
    masses = [0.0] * len(PARK_BINS)
    total = sum(a for a, _, _ in comps)
    for a, med, sig in comps:
        for i, mass in enumerate(bin_masses(edges, lambda x: lognorm_cdf(x, med, sig))):
            masses[i] += a * mass / total
    return masses


def fleet_parked_hours():
    """Hundredths of the fleet parked in each hour (same for every
    fleet-share block)."""
    on_road = dict(ON_ROAD_SHAPE)
    rest = largest_remainder([on_road[h] for h in sorted(on_road)], 46595 - 90 - 3350)
    on_road = dict(zip(sorted(on_road), rest))
    on_road[3], on_road[18] = 90, 3350
    parked = [10000 - on_road[h] for h in HOURS]
    assert sum(parked) == 193405 and max(parked) == parked[2] == 9910 and min(parked) == parked[17] == 6650
    assert parked.count(9910) == 1 and parked.count(6650) == 1
    return parked


def park_block(rng, v, fleet_share, hour_totals):
    kind = CLASS_KIND[v]
    parts = (rng.uniform(25, 45), rng.uniform(2800, 4000))
    cells = {}
    for h in HOURS:
        masses = park_masses(parts, h, commercial=not fleet_share and kind in COMMERCIAL)
        for b, c in enumerate(largest_remainder(masses, hour_totals[h - 1]), start=1):
            cells[(b, h)] = c
    return cells


def generate(out):
    rng = random.Random(SEED)

    profiles, made = make_profiles(rng)
    off = offsets([24, 21, 3, 2])
    cells = {}
    for (v, f, st), row in profiles.items():
        for h in HOURS:
            cells[off(h, v, f, st)] = row[h - 1]
    out.table("HOURLY_VKT_PCT_DEFAULTS", 24 * 21 * 3 * 2, cells, comment="hour 24, class 21, fuel 3, set 2 (1 starts, 2 travel)")

    for name, bins in (("TRIP_DUR_BINS", TRIP_BINS), ("SOAK_BINS", SOAK_BINS),
                       ("PARK_BINS", PARK_BINS), ("IDLE_DUR_BINS", TRIP_BINS)):
        out.table(name + "_DEFAULTS", len(bins), dict(enumerate(bins)), ctype="int", comment="minutes")

    def blocks(lpg):
        return [(v, f) for f in (1, 2) for v in CLASSES] + [(v, 3) for v in lpg]

    def emit(name, nbins, made_cells, note=""):
        o = offsets([nbins, 24, 21, 3])
        cells = {}
        for (v, f), blk in made_cells.items():
            for (b, h), c in blk.items():
                cells[o(b, h, v, f)] = c / 100.0
        out.table(name + "_DEFAULTS", nbins * 24 * 21 * 3, cells,
                  comment="bin %d, hour 24, class 21, fuel 3; percent%s" % (nbins, note))

    trip = blocks(TRIP_LPG)
    normal = [k for k in trip if k[0] != 16]
    targets = dict(zip(normal, spread_targets(rng, len(normal), 9895, 10023)))
    targets[(16, 1)] = targets[(16, 2)] = 46575
    emit("TRIP_DUR_PCT", 124, {k: trip_block(rng, made, k[0], k[1], targets[k]) for k in trip})

    soak = blocks(SOAK_LPG)
    targets = dict(zip(soak, spread_targets(rng, len(soak), 9959, 10023)))
    emit("SOAK_PCT", 37, {k: soak_block(rng, made, k[0], k[1], targets[k]) for k in soak})

    park = blocks(PARK_LPG)
    fleet = [k for k in park if (k[1] < 3 and k[0] in PARK_FLEET_CLASSES) or (k[1] == 3 and k[0] in PARK_FLEET_LPG)]
    other = [k for k in park if k not in fleet]
    fleet_hours = fleet_parked_hours()
    totals = dict(zip(other, spread_targets(rng, len(other), 9856, 10122)))
    park_cells = {}
    for k in fleet:
        park_cells[k] = park_block(rng, k[0], True, fleet_hours)
    for n, k in enumerate(other):
        hours = clamp_hours(largest_remainder(jittered(rng, hour_weights(made, *k), 0.1), totals[k]), 50, 1310)
        if n < 2:       # the ends of the stated hourly range occur in the data
            pick = min if n == 0 else max
            set_hour(hours, pick(range(24), key=lambda i: hours[i]), 50 if n == 0 else 1310, 50, 1310)
        assert sum(hours) == totals[k] and min(hours) >= 50 and max(hours) <= 1310, (k, hours)
        park_cells[k] = park_block(rng, k[0], False, hours)
    emit("PARK_PCT", 180, park_cells)

    idle = [(v, f) for f in (1, 2) for v in IDLE_MADE]
    targets = dict(zip(idle, spread_targets(rng, len(idle), 9991, 10004)))
    emit("IDLE_DUR_PCT", 124, {k: idle_block(rng, made, k[0], k[1], targets[k]) for k in idle},
         "; the made blocks only (the copied blocks are written by the loader)")
