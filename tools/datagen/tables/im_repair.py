"""I/M repair tables of the exhaust technology groups: where the vehicles an
inspection fails end up after their repair (IM_REPAIR), how well the repairs
work by repair effectiveness, repair-cost limit, pollutant and model year
(IM_REPFAC), the share of tests that miss a failing vehicle (IM_BADTEST) and
the high-emitter profiling rates (IM_HEP).

Index orders (first fastest):
- IM_REPAIR: destination regime 5, source regime 5, pollutant 11, test type 4
  (idle, idle/2500, IM240, ASM), group 330; every cell of every group is
  written.
- IM_REPFAC: repair effectiveness 3 (INITIAL, ENHANCED, BEST), repair-cost
  limit 4 ($50, SB 1997, $450-CAA, NONE), pollutant 11, model-year index 76
  (1965..2040); every cell is written.
- IM_BADTEST: regime 5, pollutant 11, test type 4, group 330; IM_HEP: regime 5,
  pollutant 11, group 330; the blocks of the exhaust groups with regime data.

Rules of the made values:
- a repair moves a vehicle only to a cleaner regime or leaves it where it was:
  no entry below the diagonal; column 1 (source Normal) is the unit column;
  most repaired vehicles go to Normal, a few to an intermediate regime, the
  rest stay (failed repairs); no repair leads into a regime that the group's
  regime-growth tables leave empty for the pollutant (the diesel THC and CO
  tables have no Moderate and no Very High regime; SOx, Pb and CO2 are all
  Normal). Better tests (IM240, ASM) diagnose better and repair more to
  Normal. Blocks of groups and pollutants without regime data are the unit
  column alone (the inspection step makes every other column stay put).
- the repair factor lies in 0.3..1: higher for better repair effectiveness and
  for a higher cost limit, lower for old non-catalyst model years and for NOx.
- missed-test shares lie in 0..0.2 (THC, CO, NOx only), higher for the simple
  idle tests, lower for the dirtier regimes (a gross emitter is hard to miss).
- profiling rates are 0 in Normal and rise to Super High (THC, CO, NOx only).
- the roadside, remote-sensing and further-detection tables stay zero.
"""

import random

from gentable import offsets
from tables import regime_growth

SEED = 4122
GROUPS = 330
REGIME_POLS = (1, 2, 3, 6)
FLAT_POLS = (5, 7, 10)
ID_POLS = (1, 2, 3)

NORMAL_SHARE = {1: 0.70, 2: 0.74, 3: 0.82, 4: 0.80}     # by test type
BADTEST_BASE = {1: 0.12, 2: 0.10, 3: 0.05, 4: 0.07}     # by test type
BADTEST_REGIME = [1.0, 0.95, 0.85, 0.75, 0.6]
HEP_BASE = [0.0, 0.02, 0.05, 0.09, 0.15]

REPAIR_EFF = {1: 0.72, 2: 0.84, 3: 0.95}
COST_LIMIT = {1: 0.62, 2: 0.80, 3: 0.90, 4: 1.0}
POLLUTANT_REPAIR = {3: 0.92}


def r4(x):
    return round(x, 4)


def occupied_regimes():
    """(group, pollutant) -> set of regimes with vehicles in some bin."""
    current, earlier, _ = regime_growth.build()
    occ = {}
    for tables in [current] + list(earlier.values()):
        for key, rec in tables.items():
            s = occ.setdefault(key, set())
            for r in range(1, 6):
                if any(v > 0.0 for v in rec[r]):
                    s.add(r)
    return occ


def repair_block(rng, test, occupied):
    """5 x 5 block as {(dest, src): value}; column 1 the unit column."""
    block = {(1, 1): 1.0}
    for s in range(2, 6):
        normal = r4(NORMAL_SHARE[test] * rng.uniform(0.92, 1.06))
        stay = r4(rng.uniform(0.04, 0.12))
        between = [r for r in range(2, s) if r in occupied]
        rest = 1.0 - normal - stay
        if between:
            w = [rng.uniform(0.5, 1.5) for _ in between]
            tot = sum(w)
            for r, wr in zip(between, w):
                block[(r, s)] = r4(rest * wr / tot)
        else:
            normal = r4(normal + rest)
        block[(1, s)] = normal
        block[(s, s)] = r4(1.0 - sum(v for (d, c), v in block.items() if c == s and d != s))
        assert block[(s, s)] >= 0.0
    return block


def model_year_factor(myi):
    year = 1964 + myi
    if year < 1975:
        return 0.85
    if year < 1995:
        return 0.85 + 0.15 * (year - 1975) / 20.0
    return 1.0


def generate(out):
    rng = random.Random(SEED)
    occ = occupied_regimes()
    data_groups = sorted({g for g, _ in occ})

    off_rep = offsets([5, 5, 11, 4, GROUPS])
    rep = {}
    for g in range(1, GROUPS + 1):
        for p in range(1, 12):
            for t in range(1, 5):
                if (g, p) in occ and p in REGIME_POLS:
                    block = repair_block(rng, t, occ[(g, p)])
                elif (g, p) in occ and p in FLAT_POLS:
                    block = {(1, s): 1.0 for s in range(1, 6)}
                else:
                    block = {(1, 1): 1.0}
                for s in range(1, 6):
                    for d in range(1, 6):
                        v = block.get((d, s), 0.0)
                        assert v == 0.0 or d <= s
                        assert v == 0.0 or d == s or d == 1 or d in occ.get((g, p), set())
                        rep[off_rep(d, s, p, t, g)] = v

    off_fac = offsets([3, 4, 11, 76])
    fac = {}
    for p in range(1, 12):
        for myi in range(1, 77):
            jig = rng.uniform(0.98, 1.02)
            for c in range(1, 5):
                for e in range(1, 4):
                    v = r4(REPAIR_EFF[e] * COST_LIMIT[c] * model_year_factor(myi) * POLLUTANT_REPAIR.get(p, 1.0)
                           * jig)
                    assert 0.3 <= v <= 1.0
                    fac[off_fac(e, c, p, myi)] = v

    off_bad = offsets([5, 11, 4, GROUPS])
    off_hep = offsets([5, 11, GROUPS])
    bad, hep = {}, {}
    for g in data_groups:
        for p in range(1, 12):
            for t in range(1, 5):
                jig = rng.uniform(0.8, 1.2)
                for r in range(1, 6):
                    v = r4(BADTEST_BASE[t] * BADTEST_REGIME[r - 1] * jig) if p in ID_POLS else 0.0
                    assert 0.0 <= v <= 0.2
                    bad[off_bad(r, p, t, g)] = v
            jig = rng.uniform(0.8, 1.2)
            for r in range(1, 6):
                hep[off_hep(r, p, g)] = r4(HEP_BASE[r - 1] * jig) if p in ID_POLS else 0.0

    out.table("IM_REPAIR_DEFAULTS", 5 * 5 * 11 * 4 * GROUPS, rep,
              comment="destination regime 5, source regime 5, pollutant 11, test type 4, group 330")
    out.table("IM_REPFAC_DEFAULTS", 3 * 4 * 11 * 76, fac,
              comment="repair effectiveness 3, repair-cost limit 4, pollutant 11, model-year index 76")
    out.table("IM_BADTEST_DEFAULTS", 5 * 11 * 4 * GROUPS, bad,
              comment="regime 5, pollutant 11, test type 4, group 330; exhaust groups with regime data")
    out.table("IM_HEP_DEFAULTS", 5 * 11 * GROUPS, hep,
              comment="regime 5, pollutant 11, group 330; exhaust groups with regime data")
