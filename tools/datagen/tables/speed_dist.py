"""Built-in speed distributions of the territory (sub-area 43).

One record per calendar year, period of the day and grade: four keys
(sub-area, calendar year, last hour of the period 0..23, grade 1..3) and 16
rows of 19 speed bins in percent, one row per vehicle class 1..16. The bins
are 5 mph wide (0-5, 5-10, ..., 85-90, 90 and over).

A row mixes a congested share around 12 mph with the class's free-flow
speed (cars and motorcycles near 44 mph, lorries and buses lower); the
congested share follows the hour of the day, with the morning and evening
peaks, and grows slowly over the years as traffic grows. Each row is rounded
to hundredths of a percent by largest remainder, so it sums to exactly 100.
Records of grades 2 and 3 carry no data: all their rows are zero.
"""

import math

from gentable import f32, offsets

SUB_AREA = 43
RECORD_REALS = 308
BINS = 19
ROWS = 16

# Free-flow mean and spread (mph) per class 1..16.
FREE = {
    1: (44, 11), 2: (36, 10), 3: (41, 10), 4: (40, 10), 5: (37, 9), 6: (35, 8), 7: (34, 8),
    8: (30, 9), 9: (39, 10), 10: (36, 9), 11: (30, 8), 12: (29, 8), 13: (28, 8), 14: (22, 7),
    15: (21, 7), 16: (43, 12),
}

# Congested share of travel by hour of the day 0..23 (fraction).
HOURLY_CONGESTION = [
    0.06, 0.05, 0.05, 0.05, 0.06, 0.09, 0.22, 0.42, 0.48, 0.36, 0.26, 0.24,
    0.25, 0.24, 0.25, 0.30, 0.38, 0.47, 0.50, 0.36, 0.22, 0.15, 0.11, 0.08,
]

PERIODS_1996 = [5, 8, 11, 14, 17, 23]
PERIODS_LATER = [6, 7, 9, 16, 19, 22, 23]
YEARS = [(1996, PERIODS_1996)] + [(y, PERIODS_LATER) for y in (2010, 2013, 2015, 2016, 2040)]


def phi(x):
    return 0.5 * (1 + math.erf(x / math.sqrt(2)))


def bin_shares(mean, sd):
    """Probability of each 5 mph bin of a normal speed law cut at zero."""
    edges = [5.0 * i for i in range(BINS)] + [float("inf")]
    p = [phi((edges[i + 1] - mean) / sd) - phi((edges[i] - mean) / sd) for i in range(BINS)]
    tot = sum(p)
    return [x / tot for x in p]


def hundredths(p):
    """Percent shares in hundredths that sum to exactly 10000 (largest remainder)."""
    raw = [10000 * x for x in p]
    base = [int(math.floor(x)) for x in raw]
    rest = 10000 - sum(base)
    order = sorted(range(len(p)), key=lambda i: (-(raw[i] - base[i]), i))
    for i in order[:rest]:
        base[i] += 1
    return [b / 100.0 for b in base]


def row(cls, congestion):
    mean, sd = FREE[cls]
    free = bin_shares(mean, sd)
    jam = bin_shares(12.0, 6.0)
    return hundredths([congestion * j + (1 - congestion) * f for j, f in zip(jam, free)])


def records():
    recs = []
    for year, periods in YEARS:
        growth = 1.0 + 0.006 * (year - 1996)  # congestion grows with traffic
        first = 0
        for last in periods:
            hours = list(range(first, last + 1))
            first = last + 1
            cong = min(0.8, growth * sum(HOURLY_CONGESTION[h] for h in hours) / len(hours))
            for grade in (1, 2, 3):
                rec = [float(SUB_AREA), float(year), float(last), float(grade)]
                for cls in range(1, ROWS + 1):
                    rec += row(cls, cong) if grade == 1 else [0.0] * BINS
                recs.append(rec)
    return recs


def generate(out):
    recs = records()
    assert len(recs) == 123
    for rec in recs:
        assert len(rec) == RECORD_REALS
        for r in range(ROWS):
            vals = rec[4 + r * BINS: 4 + (r + 1) * BINS]
            s = 0.0
            for v in vals:
                s = f32(s + f32(v))
            assert all(v >= 0 for v in vals)
            assert (rec[3] != 1 and s == 0.0) or (rec[3] == 1 and abs(s - 100.0) < 1e-3), (rec[:4], r, s)
    off = offsets([RECORD_REALS, 123])
    cells = {off(i + 1, k + 1): v for k, rec in enumerate(recs) for i, v in enumerate(rec)}
    out.table("SPEED_DIST_DEFAULTS", RECORD_REALS * 123, cells,
              comment="123 records of 308 reals: sub-area, year, last hour, grade, 16 x 19 percent")
