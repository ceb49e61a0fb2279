"""Shared by the per-sub-area plane tables (accrual_age, pop_growth): the
columns a plane is written in and the cells of a set of planes.

A plane is {(class, fuel): [values of the column in index order]}; planes
are keyed by sub-area 1..69.
"""

BASIN12 = range(39, 48)  # the territory's group: every column written
# Fuels 1 and 2 of every class and fuel 3 of classes 1 and 17.
LEGACY_COLUMNS = sorted([(c, f) for c in range(1, 22) for f in (1, 2)] + [(1, 3), (17, 3)])
ALL_COLUMNS = [(c, f) for c in range(1, 22) for f in (1, 2, 3)]


def check_layout(planes, length):
    """Every sub-area 1..69 has a plane of exactly its written columns."""
    assert sorted(planes) == list(range(1, 70))
    for sa, p in planes.items():
        want = ALL_COLUMNS if sa in BASIN12 else LEGACY_COLUMNS
        assert sorted(p) == sorted(want), sa
        for v in p.values():
            assert len(v) == length, sa


def plane_cells(planes, offset, value=float):
    """{raw offset: value} of every written cell; offset(i, cls, fuel, sa)
    with i the position 0.. in the column."""
    cells = {}
    for sa, p in planes.items():
        for (c, f), v in p.items():
            for i, x in enumerate(v):
                cells[offset(i, c, f, sa)] = value(x)
    return cells
