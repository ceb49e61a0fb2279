"""Heavy-duty I/M benefit table IM_BEN_TABLE: the share by which an I/M
programme lowers the exhaust rates of heavy-duty petrol groups.

Index order (first fastest): pollutant 11, calendar year 71 (1970..2040),
test type i1 4, stringency i2 3, repair-cost limit i3 4; every cell is
written.

Rules of the made values:
- only THC, CO and NOx hold shares, only from 1990 (0 before a block's first
  year), only for repair-cost limits 2 to 4 and the (test type, stringency)
  pairs (1, 2), (1, 3), (2, 2), (2, 3), (4, 1) and (4, 2);
- within a block the share phases in quickly from 1990, keeps rising to 2023
  and then falls back somewhat to 2040 as the fleet is cleaner to start
  with; piecewise linear between the anchor years;
- the block (4, 1, 2) is the reference: THC 0.00313 in 1990, 0.24 in 1997,
  0.2632 in 2003, 0.298 in 2010, 0.374 in 2023, 0.286 in 2040; CO 0.0027 and
  NOx 0.0019 in 1990, 0.1928 and 0.1819 in 2003;
- the other blocks are the reference scaled: weaker tests and stringencies
  give less, a higher repair-cost limit more; the block (4, 1, 4) is the
  largest, its 2023 shares exactly 0.398765 (THC), 0.28012 (CO) and
  0.483747 (NOx), the maxima of the table.
"""

from gentable import offsets

YEARS = (1970, 2040)
FIRST_YEAR = 1990
ANCHOR_YEARS = (1990, 1997, 2003, 2010, 2023, 2040)
REFERENCE = {
    1: (0.00313, 0.24, 0.2632, 0.298, 0.374, 0.286),
    2: (0.0027, 0.176, 0.1928, 0.218, 0.2627, 0.2005),
    3: (0.0019, 0.148, 0.1819, 0.26, 0.42, 0.33),
}
MAXIMA = {1: 0.398765, 2: 0.28012, 3: 0.483747}
PEAK_YEAR = 2023
PAIR_FACTOR = {(4, 1): 1.0, (4, 2): 0.92, (2, 2): 0.78, (2, 3): 0.7, (1, 2): 0.62, (1, 3): 0.55}
LIMITS = (2, 3, 4)


def reference(p, year):
    ys, vs = ANCHOR_YEARS, REFERENCE[p]
    for k in range(len(ys) - 1):
        if ys[k] <= year <= ys[k + 1]:
            if year == ys[k]:
                return vs[k]
            if year == ys[k + 1]:
                return vs[k + 1]
            w = (year - ys[k]) / (ys[k + 1] - ys[k])
            return vs[k] + w * (vs[k + 1] - vs[k])
    return 0.0


def limit_factor(p, i3):
    top = MAXIMA[p] / REFERENCE[p][ANCHOR_YEARS.index(PEAK_YEAR)]
    return {2: 1.0, 3: 0.5 * (1.0 + top), 4: top}[i3]


def share(p, year, i1, i2, i3):
    if p not in REFERENCE or year < FIRST_YEAR or (i1, i2) not in PAIR_FACTOR or i3 not in LIMITS:
        return 0.0
    if (i1, i2, i3) == (4, 1, 2):
        return reference(p, year)
    if (i1, i2, i3) == (4, 1, 4) and year == PEAK_YEAR:
        return MAXIMA[p]
    return round(reference(p, year) * PAIR_FACTOR[(i1, i2)] * limit_factor(p, i3), 6)


def generate(out):
    ny = YEARS[1] - YEARS[0] + 1
    off = offsets([11, ny, 4, 3, 4], [1, YEARS[0], 1, 1, 1])
    cells = {}
    for i3 in range(1, 5):
        for i2 in range(1, 4):
            for i1 in range(1, 5):
                for y in range(YEARS[0], YEARS[1] + 1):
                    for p in range(1, 12):
                        v = share(p, y, i1, i2, i3)
                        assert 0.0 <= v <= MAXIMA.get(p, 0.0)
                        cells[off(p, y, i1, i2, i3)] = v
    out.table("IM_BEN_TABLE_DEFAULTS", 11 * ny * 4 * 3 * 4, cells,
              comment="pollutant 11, calendar year 1970..2040, test type 4, stringency 3, repair-cost limit 4")
