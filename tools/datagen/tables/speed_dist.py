"""Built-in speed distributions of the territory (sub-area 43).

One record per data year, period of the day and grade: four keys (sub-area,
data year, last clock hour of the period 0..23, grade 1..3) and 16 columns of
19 reals. Position 1 of a column is not used (0); positions 2 to 19 are the
percent of travel in speed bins 1 to 18, 5 mph wide (0-5, 5-10, ..., 80-85,
85 and over). The run takes each vehicle class from one column (the class
column table of the speed fractions): column 1 cars, 3 taxis, 5 light goods
vehicles, 6 to 15 the heavier classes and buses, 13 motorcycles; columns 2, 8
and 16 serve the hidden placeholder classes and column 4 serves none.

A column mixes a congested share around 12 mph with its classes' free-flow
speed (cars and motorcycles near 44 mph, lorries and buses lower); the
congested share follows the hour of the day, with the morning and evening
peaks, and grows slowly with the traffic of the measured years (1996 to
2016); the projection of 2040, which serves the calendar years 2017 to 2040,
keeps the traffic of 2016, as the fallback speed fractions do: a projection
of further congestion would make a vehicle dirtier than one of the same
technology and age ten years before it only by its slower driving. Each column is
rounded to hundredths of a percent by largest remainder, so it sums to
exactly 100. Columns 2, 4 and 16 are zero in every record and column 8 from
data year 2010 on; records of grades 2 and 3 carry no data at all.
"""

import math

from gentable import f32, offsets

SUB_AREA = 43
RECORD_REALS = 308
POSITIONS = 19   # reals of a column
BINS = 18        # speed bins, in positions 2..19
COLUMNS = 16

# Free-flow mean and spread (mph) per vehicle class 1..16 (the fallback speed
# fractions use them class by class).
FREE_BY_CLASS = {
    1: (44, 11), 2: (36, 10), 3: (41, 10), 4: (40, 10), 5: (37, 9), 6: (35, 8), 7: (34, 8),
    8: (30, 9), 9: (39, 10), 10: (36, 9), 11: (30, 8), 12: (29, 8), 13: (28, 8), 14: (22, 7),
    15: (21, 7), 16: (43, 12),
}

# Free-flow mean and spread (mph) of the columns with data: column 1 cars,
# 3 taxis, 5 light goods vehicles, 6 and 7 the heavier goods vehicles, 8 the
# placeholders of 1996, 9 light buses, 10 and 11 private buses, 12 the
# franchised buses, 13 motorcycles, 14 and 15 the double-deck buses.
FREE = {
    1: (44, 11), 3: (36, 10), 5: (41, 10), 6: (37, 9), 7: (35, 8), 8: (34, 8),
    9: (30, 9), 10: (39, 10), 11: (36, 9), 12: (29, 8), 13: (43, 12), 14: (22, 7), 15: (21, 7),
}


def column_has_data(col, year):
    if col in (2, 4, 16):
        return False
    if col == 8:
        return year < 2010
    return True

# Congested share of travel by hour of the day 0..23 (fraction).
HOURLY_CONGESTION = [
    0.06, 0.05, 0.05, 0.05, 0.06, 0.09, 0.22, 0.42, 0.48, 0.36, 0.26, 0.24,
    0.25, 0.24, 0.25, 0.30, 0.38, 0.47, 0.50, 0.36, 0.22, 0.15, 0.11, 0.08,
]

PERIODS_1996 = [5, 8, 11, 14, 17, 23]
PERIODS_LATER = [6, 7, 9, 16, 19, 22, 23]
YEARS = [(1996, PERIODS_1996)] + [(y, PERIODS_LATER) for y in (2010, 2013, 2015, 2016, 2040)]


LAST_MEASURED = 2016


def traffic_growth(year):
    """Congestion of a data year against 1996: it grows with the traffic up to
    the last measured year and stays there in the projection."""
    return 1.0 + 0.006 * (min(year, LAST_MEASURED) - 1996)


def phi(x):
    return 0.5 * (1 + math.erf(x / math.sqrt(2)))


def bin_shares(mean, sd):
    """Probability of each 5 mph bin of a normal speed law cut at zero."""
    edges = [5.0 * i for i in range(BINS)] + [float("inf")]  # the last bin is open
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


def column(col, congestion):
    mean, sd = FREE[col]
    free = bin_shares(mean, sd)
    jam = bin_shares(12.0, 6.0)
    return [0.0] + hundredths([congestion * j + (1 - congestion) * f for j, f in zip(jam, free)])


def records():
    recs = []
    for year, periods in YEARS:
        growth = traffic_growth(year)
        first = 0
        for last in periods:
            hours = list(range(first, last + 1))
            first = last + 1
            cong = min(0.8, growth * sum(HOURLY_CONGESTION[h] for h in hours) / len(hours))
            for grade in (1, 2, 3):
                rec = [float(SUB_AREA), float(year), float(last), float(grade)]
                for col in range(1, COLUMNS + 1):
                    data = grade == 1 and column_has_data(col, year)
                    rec += column(col, cong) if data else [0.0] * POSITIONS
                recs.append(rec)
    return recs


def generate(out):
    recs = records()
    assert len(recs) == 123
    for rec in recs:
        assert len(rec) == RECORD_REALS
        for c in range(COLUMNS):
            vals = rec[4 + c * POSITIONS: 4 + (c + 1) * POSITIONS]
            s = 0.0
            for v in vals:
                s = f32(s + f32(v))
            assert all(v >= 0 for v in vals) and vals[0] == 0.0
            data = rec[3] == 1 and column_has_data(c + 1, int(rec[1]))
            assert (not data and s == 0.0) or (data and abs(s - 100.0) < 1e-3), (rec[:4], c + 1, s)
    off = offsets([RECORD_REALS, 123])
    cells = {off(i + 1, k + 1): v for k, rec in enumerate(recs) for i, v in enumerate(rec)}
    out.table("SPEED_DIST_DEFAULTS", RECORD_REALS * 123, cells,
              comment="123 records of 308 reals: sub-area, data year, last hour, grade, 16 columns of 19")
