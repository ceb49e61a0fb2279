"""Evaporative temperature polynomials EVAP_TEMP_POLY_A and EVAP_TEMP_POLY_B:
one record of seven reals per evaporative case (1..5) and evaporative group
(1..330): the coefficients of x^4, x^3, x^2, x and the constant, then the
lower and upper bound of x in degrees Fahrenheit. Index order (first fastest):
field 7, case 5, group 330. Only cases 1 to 3 of the listed groups are
written; the loader clears both tables first.

Rules of the made values:
- every record rises with temperature over its bounds and stays in range:
  table B (the share of the evaporative emission that the temperature weight
  acts on) from about 0.02 to at most 1.1, table A (a small additive share) from
  0 to at most 0.05; A records are quadratics like the given A record.
- the groups 21 to 35 and 37 repeat the records of the groups 20 below them
  (1 to 15 and 17); in table B, which has no records for groups 2 and 3, the
  groups 21 to 23 all repeat group 1.
- the lower bound is always 65; the upper bound is 150, and 110 for case 2 of
  the B groups 6 to 15, 17, 26 to 35 and 37.
"""

import random

from gentable import f32, offsets

SEED = 4107

A_GROUPS = list(range(1, 16)) + [17] + list(range(21, 36)) + [37]
B_GROUPS = [1] + list(range(4, 16)) + [17] + list(range(21, 36)) + [37]
B_SHORT_CASE2 = set(range(6, 16)) | {17} | set(range(26, 36)) | {37}

# Given records (case, group) -> seven fields.
GIVEN_B = {(1, 1): [6.7473E-08, -2.7737E-05, 0.0041488, -0.2567, 5.679, 65.0, 150.0]}
GIVEN_A = {(1, 1): [0.0, 0.0, 1.8484E-06, -7.9614E-06, -0.0057824, 65.0, 150.0]}


def value(rec, t):
    x = min(rec[6], max(rec[5], t))
    return rec[0] * x ** 4 + ((rec[1] * x + rec[2]) * x + rec[3]) * x + rec[4]


def solve(m, rhs):
    """Gaussian elimination with partial pivoting."""
    n = len(rhs)
    a = [list(row) + [rhs[i]] for i, row in enumerate(m)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(a[r][c]))
        a[c], a[p] = a[p], a[c]
        for r in range(c + 1, n):
            f = a[r][c] / a[c][c]
            for k in range(c, n + 1):
                a[r][k] -= f * a[c][k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (a[r][n] - sum(a[r][k] * x[k] for k in range(r + 1, n))) / a[r][r]
    return x


def fit(points, degree):
    """Coefficients, highest power first, of the polynomial of the degree
    through the points, padded to x^4."""
    m = [[t ** d for d in range(degree, -1, -1)] for t, _ in points]
    c = solve(m, [v for _, v in points])
    return [0.0] * (4 - degree) + c


def curve(lo, hi, e, upper):
    return lambda t: lo + (hi - lo) * ((t - 65.0) / (upper - 65.0)) ** e


def acceptable(rec, vmin, vmax):
    prev = None
    t = rec[5]
    while t <= rec[6] + 1e-9:
        v = value(rec, t)
        if v < vmin or v > vmax or (prev is not None and v < prev - 1e-4):
            return False
        prev = v
        t += 0.5
    return True


def made_record(rng, table, case, upper):
    while True:
        if table == "B":
            # value at 65 (range), value at the upper bound (range), exponent (range)
            ranges = {1: (0.08, 0.16, 0.85, 1.1, 1.0, 1.3),
                      2: (0.05, 0.12, 0.5, 0.9, 1.2, 1.6),
                      3: (0.02, 0.08, 0.4, 0.8, 1.4, 2.0)}[case]
            lo = rng.uniform(ranges[0], ranges[1])
            hi = rng.uniform(ranges[2], ranges[3])
            e = rng.uniform(ranges[4], ranges[5])
            if upper < 150.0:
                hi *= 0.75
            f = curve(lo, hi, e, upper)
            pts = [(65.0 + (upper - 65.0) * i / 4.0, f(65.0 + (upper - 65.0) * i / 4.0)) for i in range(5)]
            coef = fit(pts, 4)
            vmin, vmax = 0.0, 1.1
        else:
            scale = 1.0 if case == 1 else rng.uniform(0.6, 1.0)
            lo = rng.uniform(0.0005, 0.003) * scale
            hi = rng.uniform(0.02, 0.05) * scale
            f = curve(lo, hi, rng.uniform(1.3, 1.8), upper)
            pts = [(t, f(t)) for t in (65.0, (65.0 + upper) / 2.0, upper)]
            coef = fit(pts, 2)
            vmin, vmax = 0.0, 0.05
        rec = [f32(c) for c in coef] + [65.0, upper]
        if acceptable(rec, vmin, vmax):
            return rec


def records():
    """The records of both tables: {"A": {(case, group): record}, "B": ...}.
    The running-loss rates of the evaporative groups read table B (the
    ethanol-sensitive share of running loss) to keep their corrected order."""
    rng = random.Random(SEED)
    tables = {}
    for table, groups, given in (("A", A_GROUPS, GIVEN_A), ("B", B_GROUPS, GIVEN_B)):
        recs = {}
        for g in groups:
            for k in (1, 2, 3):
                if g > 20:
                    src = g - 20 if (g - 20) in groups else 1
                    recs[(k, g)] = recs[(k, src)]
                    continue
                upper = 110.0 if (table == "B" and k == 2 and g in B_SHORT_CASE2) else 150.0
                recs[(k, g)] = given.get((k, g)) or made_record(rng, table, k, upper)
        tables[table] = recs
    return tables


def generate(out):
    off = offsets([7, 5, 330])
    for table, recs in sorted(records().items()):
        cells = {}
        for (k, g), rec in recs.items():
            for i, v in enumerate(rec):
                cells[off(i + 1, k, g)] = v
        out.table("EVAP_TEMP_POLY_%s_DEFAULTS" % table, 7 * 5 * 330, cells,
                  comment="field 7, case 5, group 330: x^4, x^3, x^2, x, constant, lower, upper (deg F); "
                          "cases 1..3 of the filled groups only")
