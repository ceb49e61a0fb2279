"""I/M regime-rate tables by exhaust technology group: the rates at which an
inspection programme's exhaust test (IM_TEST_RATE), its cutpoint stringency
(IM_STRINGENCY_RATE) and its visual/functional checks with the mechanics'
effectiveness (IM_CHECKS_RATE) act on the vehicles of each emission regime.

Index order (first fastest): regime 5, pollutant 3 (THC, CO, NOx), test type 4
(idle, idle/2500, IM240, ASM), stringency 3, visual/functional 3, mechanic
effectiveness 3, group 330. Values are fractions 0..1, four decimals.

Rules of the made values:
- the 114 covered groups receive a block each; every other group is never
  written. Group 170 has an all-zero test-rate block.
- idle tests (types 1 and 2) measure no NOx: their NOx cells are zero in the
  test and stringency tables.
- test and stringency rates rise with the regime (a dirtier vehicle fails more
  often); stringency 1 is the tightest cutpoint set; visual/functional code 1
  (no checks) is zero, the checks act mostly on the cleaner regimes, and
  the mechanics' effectiveness codes 1 INITIAL, 2 ENHANCED, 3 BEST find more
  with each step (every cell of a better code above the cell of the code
  before).
- neighbouring groups of a family sometimes share one block.
"""

import random

from gentable import offsets

SEED = 4106
GROUP_RANGES = [(1, 37), (46, 57), (76, 87), (106, 114), (136, 144), (170, 194), (228, 237)]
GROUPS = [g for a, b in GROUP_RANGES for g in range(a, b + 1)]
assert len(GROUPS) == 114

# Telling rows (five regime values, Normal first), keyed by the cell's codes.
TEST_ROWS = {  # (pollutant, test type, group)
    (1, 4, 1): [0.038, 0.1824, 0.55, 0.75, 1.0],
    (1, 2, 1): [0.125, 0.17, 0.6, 0.8, 0.0],
}
STRINGENCY_ROWS = {  # (pollutant, test type, stringency, group)
    (1, 1, 1, 1): [0.2029, 0.519, 0.7143, 0.8333, 0.8182],
}
CHECKS_ROWS = {  # (pollutant, test type, stringency, visual, mechanic, group)
    (1, 1, 1, 2, 1, 1): [0.3478, 0.1266, 0.0952, 0.0952, 0.0909],
}

TEST_TYPE_POWER = {1: 0.55, 2: 0.7, 3: 1.0, 4: 0.88}   # how much each test finds
POLLUTANT_POWER = {1: 1.0, 2: 0.95, 3: 0.7}
STRINGENCY_POWER = {1: 1.0, 2: 0.82, 3: 0.64}
MECHANIC_POWER = {1: 1.0, 2: 1.3, 3: 1.7}   # INITIAL, ENHANCED, BEST
VISUAL_POWER = {1: 0.0, 2: 1.0, 3: 1.35}


def r4(x):
    return round(min(1.0, max(0.0, x)), 4)


def rising(rng, power):
    """Five regime rates rising from Normal to SuperHi."""
    base = [0.04, 0.2, 0.52, 0.72, 0.86]
    return [r4(b * power * rng.uniform(0.85, 1.15)) for b in base]


def falling(rng, power):
    """Five regime rates of the checks, highest for the Normal regime."""
    base = [0.33, 0.13, 0.095, 0.093, 0.09]
    return [r4(b * power * rng.uniform(0.88, 1.12)) for b in base]


def group_block(rng, g):
    """The three blocks of one group: dicts from codes to five values."""
    test, strg, chk = {}, {}, {}
    family_power = rng.uniform(0.75, 1.1)
    if g == 1:
        types = {2, 4}
    elif g == 170:
        types = set()
    else:
        types = {t for t in (1, 2, 3) if rng.random() < 0.75} | {4}
    for p in (1, 2, 3):
        for t in (1, 2, 3, 4):
            idle_nox = p == 3 and t in (1, 2)
            if t in types and not idle_nox:
                test[(p, t)] = rising(rng, family_power * POLLUTANT_POWER[p] * TEST_TYPE_POWER[t])
            for s in (1, 2, 3):
                if not idle_nox:
                    strg[(p, t, s)] = rising(
                        rng, 1.12 * family_power * POLLUTANT_POWER[p] * TEST_TYPE_POWER[t] * STRINGENCY_POWER[s])
                for v in (2, 3):
                    for m in (1, 2, 3):
                        chk[(p, t, s, v, m)] = falling(
                            rng, POLLUTANT_POWER[p] * (0.9 + 0.1 * STRINGENCY_POWER[s])
                            * VISUAL_POWER[v] * MECHANIC_POWER[m])
    return test, strg, chk


def generate(out):
    rng = random.Random(SEED)
    off_t = offsets([5, 3, 4, 330])
    off_s = offsets([5, 3, 4, 3, 330])
    off_c = offsets([5, 3, 4, 3, 3, 3, 330])
    cells_t, cells_s, cells_c = {}, {}, {}
    prev = None
    for g in GROUPS:
        if prev is not None and g not in (1, 170) and prev[0] == g - 1 and prev[0] != 170 \
                and rng.random() < 0.2:
            block = prev[1]                  # shares the block of the group before it
        else:
            block = group_block(rng, g)
        prev = (g, block)
        test, strg, chk = block
        # every cell of a covered group is written, zeros included
        for p in (1, 2, 3):
            for t in (1, 2, 3, 4):
                row = TEST_ROWS.get((p, t, g), test.get((p, t), [0.0] * 5))
                for r in range(5):
                    cells_t[off_t(r + 1, p, t, g)] = row[r]
                for s in (1, 2, 3):
                    row = STRINGENCY_ROWS.get((p, t, s, g), strg.get((p, t, s), [0.0] * 5))
                    for r in range(5):
                        cells_s[off_s(r + 1, p, t, s, g)] = row[r]
                    for v in (1, 2, 3):
                        for m in (1, 2, 3):
                            row = CHECKS_ROWS.get((p, t, s, v, m, g), chk.get((p, t, s, v, m), [0.0] * 5))
                            for r in range(5):
                                cells_c[off_c(r + 1, p, t, s, v, m, g)] = row[r]
    for cells in (cells_t, cells_s, cells_c):
        assert all(0.0 <= v <= 1.0 for v in cells.values())
    for g in GROUPS:
        for p in (1, 2, 3):
            for t in (1, 2, 3, 4):
                for s in (1, 2, 3):
                    for v in (2, 3):
                        for r in range(1, 6):
                            row = [cells_c[off_c(r, p, t, s, v, m, g)] for m in (1, 2, 3)]
                            assert row[0] == 0.0 or row[0] < row[1] < row[2], (g, p, t, s, v, r, row)
    assert len(cells_t) == 114 * 60 and len(cells_s) == 114 * 180 and len(cells_c) == 114 * 1620
    out.table("IM_TEST_RATE_DEFAULTS", 5 * 3 * 4 * 330, cells_t,
              comment="regime 5, pollutant 3, test type 4, group 330; the 114 covered groups only")
    out.table("IM_STRINGENCY_RATE_DEFAULTS", 5 * 3 * 4 * 3 * 330, cells_s,
              comment="regime 5, pollutant 3, test type 4, stringency 3, group 330; the 114 covered groups only")
    out.table("IM_CHECKS_RATE_DEFAULTS", 5 * 3 * 4 * 3 * 3 * 3 * 330, cells_c,
              comment="regime 5, pollutant 3, test type 4, stringency 3, visual 3, mechanic 3, group 330; "
                      "the 114 covered groups only")
