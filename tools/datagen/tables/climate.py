"""Per-area climate, start-rate and area-weight tables:
RVP_TABLE (season 15, year 1965..2040, sub-area 69; psi), the territory's
TEMP_PROFILE and RH_PROFILE (hour 24, season 15, sub-area 69; deg F and
percent), STARTS_PER_DAY (age 45, fuel 3, class 21, area 70) and
CLASS_FUEL_FACTOR (fuel 3, class 21, area 70) of the territory, and the 69
sub-area shares that the all-area slot 70 of AREA_AVG_WEIGHT gives.

Season slots: 1..12 the months, 13 the summer value (mean of June to August),
14 the winter value (mean of December to February), 15 the annual mean; the
given rows follow this rule, and the made rows are formed by it (in tenths,
halves rounded up).

Models behind the made values:
- RVP: each area block has a winter level and a summer level with the monthly
  pattern of the given sub-area 1 row, an early level (to the mid 1970s)
  higher by 1 to 2.5 psi, and a linear change to the modern level in the
  1990s; sub-areas of one air basin often share a block (43 distinct blocks).
  The territory's months move from the given 1965 row towards a small
  seasonal swing around 9.1 by 1994, and carry the given values from 1995 on.
- temperature: each month has a daily minimum and maximum and the hours at
  which they occur (the given January and July figures among them; the means
  of the monthly minima and maxima equal the annual row's 70.5 and 77.2); the
  day rises from the minimum to the maximum and falls back on a near-linear
  curve.
- humidity: the annual profile moved by the month's mean humidity and its
  daily swing scaled with the month's temperature swing.
- start rates of the classes 17 and 19 fall with age on a smooth convex curve.
- the slot-70 shares follow a skewed spread of area sizes, largest 0.128.
"""

import math
import random

from gentable import offsets

SEED = 4109
TERRITORY = 43
YEARS = range(1965, 2041)
BASINS = [(1, 3), (4, 4), (5, 6), (65, 69), (7, 15), (16, 18), (19, 23), (24, 26), (27, 37),
          (63, 64), (38, 38), (39, 47), (48, 55), (56, 58), (59, 62)]

# ---- given values -------------------------------------------------------------------------
RVP_VQ_1965 = [11.8, 11.1, 10.5, 9.5, 9.0, 8.9, 9.0, 9.3, 9.7, 10.3, 11.3, 12.7, 9.1, 11.9, 10.3]
RVP_VQ_FLAT = [(1995, 2000, 9.1), (2001, 2004, 8.3), (2005, 2006, 8.4), (2007, 2007, 8.3),
               (2008, 2009, 8.1), (2010, 2010, 8.3), (2011, 2011, 8.2), (2012, 2012, 8.36),
               (2013, 2013, 8.38), (2014, 2014, 8.14), (2015, 2040, 7.94)]
RVP_AREA1_2020 = [10.3, 9.1, 8.1, 7.5, 6.8, 6.8, 6.8, 6.8, 6.8, 7.8, 9.5, 10.7, 6.8, 10.0, 8.1]

TEMP_VQ_ANNUAL = [72.4, 71.9, 71.9, 71.1, 71.5, 70.5, 70.8, 71.1, 72.7, 74.0, 75.2, 76.1,
                  76.6, 76.6, 77.1, 77.2, 76.1, 75.7, 75.0, 73.7, 73.2, 73.0, 72.5, 72.3]
RH_VQ_ANNUAL = [84.5, 84.7, 85.4, 85.8, 85.9, 86.1, 86.0, 85.5, 82.9, 78.8, 75.4, 73.6,
                71.9, 72.2, 72.2, 72.5, 73.7, 75.5, 78.8, 80.2, 82.0, 83.4, 83.3, 83.9]
# month: daily minimum, maximum (deg F), hour of the minimum, hour of the maximum;
# January and July are given.
TEMP_MONTHS = {1: (57.9, 63.4, 7, 14), 2: (58.6, 64.0, 7, 14), 3: (62.6, 68.0, 7, 14),
               4: (68.5, 74.5, 6, 15), 5: (74.8, 81.5, 6, 15), 6: (78.9, 85.6, 6, 15),
               7: (81.4, 89.4, 6, 15), 8: (80.9, 88.9, 6, 15), 9: (79.3, 87.2, 6, 15),
               10: (74.7, 82.2, 6, 15), 11: (67.6, 74.8, 7, 14), 12: (60.8, 67.0, 7, 14)}
RH_MONTH_MEAN = {1: 74, 2: 80, 3: 83, 4: 83, 5: 83, 6: 83, 7: 81, 8: 81, 9: 78, 10: 73, 11: 71, 12: 70}

# Territory start rates: (classes, fuels, starts per vehicle and day)
STARTS_VQ = [([1], [1, 2], 1.5), ([2], [1, 2, 3], 4.0),
             ([3, 4, 5, 6, 7, 11, 12, 13, 18, 20], [1, 2], 4.0), ([8], [1, 2, 3], 4.0),
             ([9, 10], [1, 2, 3], 2.8), ([14, 15], [1, 2], 10.67), ([16], [1], 6.0),
             ([16], [2], 0.0), ([21], [1, 2], 0.1)]
STARTS_AGE_CURVE = (17, 19, 6.56, 3.72)      # classes, value at age 1, value at age 45


def class_fuel_factor(v, f):
    if v >= 17:
        return 0.0
    if f == 3:
        return 1.0 if v in (2, 8, 9, 10) else 0.0
    if f == 2 and v == 11:
        return 0.028
    return 1.0


# ---- season slots from months --------------------------------------------------------------
def tenths(x):
    return int(math.floor(x * 10.0 + 0.5 + 1e-9))


def mean_tenths(values):
    t = [tenths(v) for v in values]
    return (2 * sum(t) + len(t)) // (2 * len(t)) / 10.0


def with_season_slots(months):
    """The 12 month values followed by the summer, winter and annual slots."""
    return list(months) + [mean_tenths(months[5:8]), mean_tenths([months[11], months[0], months[1]]),
                           mean_tenths(months)]


# ---- RVP ------------------------------------------------------------------------------------
MONTH_SHAPE = [(v - 6.8) / (10.7 - 6.8) for v in RVP_AREA1_2020[:12]]


def rvp_block(rng, basin_summer, basin_winter, given_modern=None, peak=False):
    summer = basin_summer
    winter = basin_winter + rng.uniform(-0.3, 0.3)
    modern = given_modern or [summer + (winter - summer) * min(1.0, max(0.0, c + rng.uniform(-0.05, 0.05)))
                              for c in MONTH_SHAPE]
    lift_summer, lift_winter = rng.uniform(1.4, 2.4), rng.uniform(1.0, 2.0)
    early = [m + lift_summer + (lift_winter - lift_summer) * c for m, c in zip(modern, MONTH_SHAPE)]
    if peak:
        early[11] = 13.4
    early = [min(13.4, e) for e in early]
    y_early, y_modern = rng.randint(1972, 1978), rng.randint(1992, 1998)
    rows = {}
    for y in YEARS:
        a = min(1.0, max(0.0, (y - y_early) / float(y_modern - y_early)))
        months = [min(13.4, max(6.8, tenths(e + (m - e) * a) / 10.0)) for e, m in zip(early, modern)]
        rows[y] = with_season_slots(months)
    return rows


def rvp_territory():
    rows = {1965: RVP_VQ_1965}
    base = RVP_VQ_1965[:12]
    mean = sum(base) / 12.0
    late = [9.1 + 0.25 * (b - mean) for b in base]
    for y in range(1966, 1995):
        a = (y - 1965) / float(1994 - 1965)
        rows[y] = with_season_slots([tenths(b + (l - b) * a) / 10.0 for b, l in zip(base, late)])
    for lo, hi, v in RVP_VQ_FLAT:
        for y in range(lo, hi + 1):
            rows[y] = [v] * 15
    return rows


def rvp_table(rng):
    # sub-areas sharing the block of an earlier sub-area of their basin
    candidates = [n for lo, hi in BASINS for n in range(lo + 1, hi + 1) if n not in (TERRITORY, TERRITORY + 1)]
    sharing = set(rng.sample(candidates, 26))
    blocks, owner = {}, {}
    peak_area = rng.choice([lo for lo, _ in BASINS if lo != 1])
    for lo, hi in BASINS:
        summer = rng.choice([6.8, 6.8, 7.0, 7.2, 7.4, 7.8])
        winter = rng.uniform(9.6, 11.6)
        for n in range(lo, hi + 1):
            if n == TERRITORY:
                blocks[n] = rvp_territory()
            elif n in sharing:
                blocks[n] = blocks[rng.choice([k for k in range(lo, n) if k != TERRITORY])]
            elif n == 1:
                blocks[n] = rvp_block(rng, 6.8, 10.7, given_modern=RVP_AREA1_2020[:12])
            else:
                blocks[n] = rvp_block(rng, summer, winter, peak=(n == peak_area))
            owner[n] = id(blocks[n])
    assert blocks[1][2020] == RVP_AREA1_2020, blocks[1][2020]
    assert len(set(owner.values())) == 43
    return blocks


# ---- temperature and humidity -----------------------------------------------------------------
def near_linear(t):
    return 0.5 * t + 0.25 * (1.0 - math.cos(math.pi * t))


def temp_month(m):
    tmin, tmax, hmin, hmax = TEMP_MONTHS[m]
    out = []
    for h in range(1, 25):
        if hmin <= h <= hmax:
            s = near_linear((h - hmin) / float(hmax - hmin))
        else:
            d = (h - hmax) % 24
            s = 1.0 - near_linear(d / float(24 - (hmax - hmin)))
        out.append(tenths(tmin + (tmax - tmin) * s) / 10.0)
    assert min(out) == tmin and max(out) == tmax
    assert out.count(tmin) == 1 and out.count(tmax) == 1 and out.index(tmin) + 1 == hmin and out.index(tmax) + 1 == hmax
    return out


def hourly_season_slots(month_rows, annual):
    """Rows of seasons 1..15 from the 12 month rows and the annual row."""
    summer = [mean_tenths([month_rows[m][h] for m in (6, 7, 8)]) for h in range(24)]
    winter = [mean_tenths([month_rows[m][h] for m in (12, 1, 2)]) for h in range(24)]
    return [month_rows[m] for m in range(1, 13)] + [summer, winter, annual]


def temp_rows():
    months = {m: temp_month(m) for m in range(1, 13)}
    return hourly_season_slots(months, TEMP_VQ_ANNUAL)


def rh_rows():
    mean_annual = sum(RH_VQ_ANNUAL) / 24.0
    mean_months = sum(RH_MONTH_MEAN.values()) / 12.0
    swing_annual = max(TEMP_VQ_ANNUAL) - min(TEMP_VQ_ANNUAL)
    months = {}
    for m in range(1, 13):
        tmin, tmax, _, _ = TEMP_MONTHS[m]
        k = (tmax - tmin) / swing_annual
        months[m] = [min(100.0, max(0.0, tenths(mean_annual + (RH_MONTH_MEAN[m] - mean_months)
                                                + (a - mean_annual) * k) / 10.0)) for a in RH_VQ_ANNUAL]
    return hourly_season_slots(months, RH_VQ_ANNUAL)


# ---- start rates and weights ------------------------------------------------------------------
def age_curve(first, last):
    return [round(last + (first - last) * ((45 - a) / 44.0) ** 1.4, 2) for a in range(1, 46)]


def slot70_shares(rng):
    raw = [math.exp(rng.gauss(0.0, 1.1)) for _ in range(69)]
    top = max(range(69), key=lambda i: raw[i])
    rest = sum(raw) - raw[top]
    shares = [r * (1.0 - 0.128) / rest for r in raw]
    shares[top] = 0.128
    assert max(s for i, s in enumerate(shares) if i != top) < 0.128
    micro = [int(round(s * 1e6)) for s in shares]
    micro[max((i for i in range(69) if i != top), key=lambda i: micro[i])] += 1000000 - sum(micro)
    assert sum(micro) == 1000000 and micro[top] == 128000 and max(micro) == 128000 and min(micro) > 0
    return [u / 1e6 for u in micro]


def generate(out):
    rng = random.Random(SEED)

    off = offsets([15, 76, 69], [1, 1965, 1])
    cells = {}
    for n, rows in rvp_table(rng).items():
        for y, row in rows.items():
            for s, v in enumerate(row, start=1):
                cells[off(s, y, n)] = v
    assert len(cells) == 15 * 76 * 69
    assert min(cells.values()) == 6.8 and max(cells.values()) == 13.4
    out.table("RVP_TABLE_DEFAULTS", 15 * 76 * 69, cells, comment="season 15, year 1965..2040, sub-area 69; psi")

    off = offsets([24, 15, 69])
    for name, rows in (("TEMP_PROFILE", temp_rows()), ("RH_PROFILE", rh_rows())):
        cells = {off(h, s, TERRITORY): rows[s - 1][h - 1] for s in range(1, 16) for h in range(1, 25)}
        out.table(name + "_DEFAULTS", 24 * 15 * 69, cells, comment="hour 24, season 15, sub-area 69: the territory's slice")

    off = offsets([3, 21, 70])
    cells = {off(f, v, TERRITORY): class_fuel_factor(v, f) for v in range(1, 22) for f in (1, 2, 3)}
    out.table("CLASS_FUEL_FACTOR_DEFAULTS", 3 * 21 * 70, cells, comment="fuel 3, class 21, area 70: the territory's 63 factors")

    off = offsets([45, 3, 21, 70])
    cells = {}
    for classes, fuels, value in STARTS_VQ:
        for v in classes:
            for f in fuels:
                for a in range(1, 46):
                    cells[off(a, f, v, TERRITORY)] = value
    c1, c2, first, last = STARTS_AGE_CURVE
    curve = age_curve(first, last)
    assert curve[0] == first and curve[-1] == last and all(x >= y for x, y in zip(curve, curve[1:]))
    for v in (c1, c2):
        for f in (1, 2):
            for a in range(1, 46):
                cells[off(a, f, v, TERRITORY)] = curve[a - 1]
    out.table("STARTS_PER_DAY_DEFAULTS", 45 * 3 * 21 * 70, cells,
              comment="age 45, fuel 3, class 21, area 70: the territory's age vectors")

    out.table("AREA_AVG_SLOT70_SHARE_DEFAULTS", 69, dict(enumerate(slot70_shares(rng))),
              comment="share of each sub-area 1..69 in the all-area slot 70")
