"""Built-in population growth rates (Pop_Growth_Rate): the fraction by which
the fleet of a vehicle class and fuel changes in each calendar year
1969..2041, per sub-area 1..69 (sub-area 70 is set by its own reset step).

A plane is written in the columns (class, fuel) that carry rates:

- the territory's group, sub-areas 39..47: every column, zeros included;
  only the territory (43) carries rates, held here as spans of years in the
  form the rates were published (`TERRITORY`);
- every other sub-area: fuels 1 and 2 of every class and fuel 3 of classes
  1 and 17 (44 columns); the other 19 columns are never written.

The older planes are made of year bands: an opening rate held from 1969,
one rate a year to 1998, a rate of its own in 1999, zero over 2000..2005,
a future band (a constant 2.6227 % a year, a schedule of spans, or the
rates of a population that changes by the same number of vehicles every
year) and a closing rate in 2041. Where the values are not published they
are drawn here with a fixed seed: histories of at most four decimals
(fuel-2 heavy classes seven), rates of 1999 and of the future band rounded
to seven decimals. A check at the end asserts the bands, groups, counts,
kindred planes and published rows on the rounded values.

Every decimal becomes the 32-bit real nearest to it (exact rational
rounding, not through a double).
"""

import math
import random
import struct
from fractions import Fraction

from gentable import f32, offsets
from tables.plane_common import ALL_COLUMNS, BASIN12, LEGACY_COLUMNS, check_layout, plane_cells

SEED = 1901

YEARS = range(1969, 2042)
N_YEAR, N_CLASS, N_FUEL, N_SA = 73, 21, 3, 70
OFF = offsets([N_YEAR, N_CLASS, N_FUEL, N_SA], [1969, 1, 1, 1])
TERRITORY = 43
C = 0.026227  # the constant future rate
HEAVY = (8, 9, 10, 11, 12, 13, 19)



def dec(x, d):
    """x rounded to d decimals (no negative zero)."""
    r = round(x, d)
    return 0.0 if r == 0 else r


_NEAREST = {}


def nearest_f32(v):
    """The 32-bit real nearest to the decimal that v stands for (ties to
    even), by exact rational comparison."""
    if v not in _NEAREST:
        _NEAREST[v] = _nearest_f32(v)
    return _NEAREST[v]


def _nearest_f32(v):
    q = Fraction(repr(v))
    d = f32(float(q))
    if d == 0:
        return 0.0
    bits = struct.unpack("<I", struct.pack("<f", d))[0]
    cands = [struct.unpack("<f", struct.pack("<I", b))[0] for b in (bits - 1, bits, bits + 1)]
    best = min(cands, key=lambda c: (abs(Fraction(c) - q), struct.unpack("<I", struct.pack("<f", c))[0] & 1))
    return best


def col_of(spans):
    """A column from {year: value} covering 1969..2041 exactly once."""
    assert sorted(spans) == list(YEARS), sorted(set(YEARS) - set(spans))
    return [spans[y] for y in YEARS]


def put(d, first, last, value):
    for y in range(first, last + 1):
        assert y not in d, y
        d[y] = value


# ------------------------------------------------------------ territory

SCHEDULES = {
    "A": [(2010, 2011, 0.025), (2012, 2014, 0.02), (2015, 2015, 0.035), (2016, 2020, 0.03),
          (2021, 2030, 0.02), (2031, 2041, 0.01)],
    "B": [(2010, 2011, 0.0), (2012, 2041, 0.005)],
}
# Opening histories: one rate 1969..1990, then 1991..1996.
OPENING = {
    (1, 2): "-0.0893 -0.0668 -0.1055 -0.0879 -0.07 -0.0212 -0.027",
    (2, 2): "-0.0086 -0.0137 -0.0094 -0.009 -0.0057 0.0019 -0.0022",
    (5, 1): "-0.0343 0.025 0.0135 0.0199 0.0141 0.0516 0.0272",
    (6, 1): "-0.0812 -0.0887 -0.0891 -0.0735 -0.0539 -0.0182 -0.0209",
    (8, 1): "0.0009 0 0 0.0021 0.0012 -0.0014 0.0035",
    (9, 1): "0.0046 0.0109 0.0153 -0.0163 -0.0161 0.0017 0.0517",
    (11, 1): "-0.053 -0.0416 -0.0491 -0.0303 -0.0635 -0.0845 -0.116",
    (14, 1): "-0.053 -0.0416 -0.0413 -0.1274 -0.0814 -0.0753 0.0442",
    (15, 1): "-0.053 -0.0416 -0.0291 -0.0383 -0.0387 -0.0296 -0.0424",
    (16, 2): "-0.1609 -0.0646 -0.0482 -0.0281 -0.0578 -0.0301 -0.0715",
}
OPENING_OF = {(2, 3): (2, 2), (7, 1): (6, 1), (8, 2): (8, 1), (8, 3): (8, 1), (10, 1): (9, 1),
              (9, 2): (9, 1), (9, 3): (9, 1), (10, 2): (9, 1), (10, 3): (9, 1), (12, 1): (11, 1),
              (13, 1): (11, 1), (11, 2): (11, 1), (12, 2): (11, 1), (13, 2): (11, 1), (14, 2): (14, 1),
              (15, 2): (15, 1)}

# The territory's columns, class(es)/fuel: spans of years, each with one
# value held over the span or one value per year.
TERRITORY_TEXT = """
1/1: 1969-1996: 0; 1997-2009: -0.0102901, -0.0107759, -0.0269842, -0.0290582, -0.0012572, 0.0071472, -0.0165996, -0.0152377, -0.0251659, -0.0390029, -0.0282887, -0.0303563, -0.0498941; 2010-2041: schedule A
3/1: 1969-1996: 0; 1997-2009: 1.2754157, -0.0048203, 0.0143662, 0.0127657, 0.0109277, 0.002352, 0.3344482, 0.2723404, 0.3055556, 0.2244898, 0.2352941, 0.1959799, 0.24375; 2010-2041: schedule B
4/1: 1969-1996: 0; 1997-2009: -0.1014482, -0.0043857, 0.0141583, 0.0134642, 0.0131358, 0.0551981, 0.222476, 0.1106038, 0.1005025, 0.0352601, 0.1047254, 0.1643123, 0.1079077; 2010-2041: schedule B
5/1: 1969-1996: opening history; 1997-2001: 0.0036, 0.0392, 0.0323, 0.0152, 0.0217; 2002-2041: 0
6,7/1: 1969-1996: opening history; 1997-2001: -0.0367, 0.0114, -0.026, -0.0364, 0.0112; 2002-2041: 0
8/1: 1969-1996: opening history; 1997-2000: -0.0051, -0.0018, 0, 0.0007; 2001-2041: 0
9/1: 1969-1996: opening history; 1997-2001: 0.0417959, 0.0034404, 0.0104287, 0.0261593, 0.0550179; 2002-2009: 0.416546, -0.2831032, 0.0215768, 0.0016625, 0.0075377, 0.0364583, 0.0731253, 0.0514202; 2010-2041: 0
10/1: 1969-1996: opening history; 1997-2001: 0.0417959, 0.0034404, 0.0104287, 0.0261593, 0.0550179; 2002-2008: 0.539779, -0.0234742, 0.0441176, 0.0515464, -0.0102041, 0.0051282, 15.25; 2009-2041: 0
11,12,13/1: 1969-1996: opening history; 1997-2001: -0.0601, -0.0329, -0.0212, -0.0431, -0.0538; 2002-2041: 0
14/1: 1969-1996: opening history; 1997-2001: -0.0771, -0.2304, -0.0188, 0.0676, 0.0768; 2002-2041: 0
15/1: 1969-1996: opening history; 1997-2001: -0.0807, -0.0808, -0.0216, -0.0373, -0.0323; 2002-2041: 0
16/1: 1969-1996: 0; 1997-2009: 0.0096823, -0.0368702, -0.0441556, -0.0583651, -0.0418004, -0.0473232, -0.0761384, -0.0345986, -0.0455206, -0.0490227, -0.0069619, -0.0001294, -0.010625; 2010-2041: schedule A
18,19/1: 1969-1982: -0.079; 1983: 0.0215; 1984: -0.1644; 1985: -0.094; 1986: 0.0863; 1987: -0.0359; 1988: 0.0056; 1989: -0.0542; 1990: 0.0815; 1991: 0.0322; 1992: 0.1018; 1993: 0.0478; 1994: 0; 1995: -0.0069; 1996: 0.0566; 1997-2000: 0; 2001-2005: 0.0101; 2006-2041: 0.0052
20/1: 1969-1996: -0.02; 1997: 0.0069; 1998: -0.0392; 1999: 0; 2000: 0.0048; 2001: 0.0046; 2002: 0.0045; 2003: 0.0034; 2004: 0.0032; 2005: 0.0026; 2006: 0.0396; 2007: 0.0398; 2008: 0.0392; 2009-2010: 0.039; 2011: 0.0242; 2012: 0.024; 2013-2015: 0.0242; 2016-2018: 0.0245; 2019-2020: 0.0247; 2021-2022: 0.019; 2023: 0.0189; 2024: 0.0188; 2025: 0.0187; 2026: 0.0194; 2027-2028: 0.0192; 2029-2030: 0.019; 2031-2032: 0.0188; 2033-2034: 0.0187; 2035-2039: 0.0188; 2040: 0.0187; 2041: 0.02
21/1: 1969-1978: -0.1968; 1979: 0.7238; 1980: -0.2352; 1981: -0.0734; 1982: -0.2819; 1983: -0.1028; 1984: 0.1117; 1985: -0.0538; 1986: -0.0556; 1987: -0.0629; 1988: 0.0816; 1989: 0.1181; 1990: 0.1825; 1991: -0.2326; 1992: -0.0892; 1993: -0.1901; 1994: 0.0918; 1995: 0.018; 1996: 0.0638; 1997: 0; 1998: -0.0169; 1999: 0; 2000: 0.0048; 2001-2002: 0.0056; 2003: 0.0044; 2004: 0.0042; 2005: 0.0037; 2006: 0.0789; 2007: 0.0791; 2008: 0.0785; 2009-2010: 0.0782; 2011: 0.0625; 2012: 0.0622; 2013: 0.0625; 2014: 0.0624; 2015: 0.0625; 2016-2018: 0.0628; 2019-2020: 0.0629; 2021-2022: 0.0569; 2023: 0.0568; 2024-2025: 0.0566; 2026: 0.0572; 2027: 0.057; 2028: 0.0571; 2029: 0.0569; 2030: 0.0568; 2031: 0.0567; 2032-2036: 0.0566; 2037-2038: 0.0567; 2039: 0.0565; 2040: 0.0566; 2041: 0.0579
1/2: 1969-1996: opening history; 1997-2009: -0.0006074, -0.0108203, -0.1251328, 0.079569, 0.0968182, 0.0338346, 0.0576541, 0.0435685, 0.0393531, 0.0259956, 0.0307868, -0.0298673, -0.0665978; 2010-2041: 0
2/2: 1969-1996: opening history; 1997-2009: 0.0004992, 0.0196833, 0.2850705, 2.513279, 1.9870328, 12.11, 1.7777778, 3, 2, 0, 0, 0, 0.5; 2010-2041: 0
3/2: 1969-1996: 0; 1997-2009: 1.3671539, 0.0109453, -0.0048179, 0.0144521, 0.0128412, 0.0095106, 0.1251331, 0.1458206, 0.108931, 0.1265244, 0.1518876, 0.1026137, 0.0660475; 2010-2041: schedule B
4/2: 1969-1996: 0; 1997-2009: 0.0233171, 0.010976, -0.0048794, 0.0144055, 0.0126799, 0.0056638, -0.0194983, -0.0370203, -0.0350792, -0.0226308, -0.0129661, -0.0071383, -0.0290153; 2010-2041: schedule B
5/2: 1969-1996: 0; 1997-2009: 0.1084568, 0.0109304, -0.0047882, 0.0144747, 0.0129194, 0.0113863, 0.0054865, 0.0100115, 0.0059086, 0.0115401, 0.022681, 0.0178026, 0.0001174; 2010-2041: schedule B
6/2: 1969-1996: 0; 1997-2009: -0.1718623, 0.0106435, -0.0042136, 0.014911, 0.0144309, 0.0490514, 0.0047997, -0.0000923, 0.0006465, 0.0100746, 0.01544, 0.0205916, -0.0296435; 2010-2041: schedule B
7/2: 1969-1996: 0; 1997-2009: -0.0842206, 0.010909, -0.0047453, 0.0145072, 0.0130318, 0.0140945, -0.0202809, 0.0065248, 0.0106132, 0.0134933, 0.0345702, 0.0340097, -0.0279947; 2010-2041: schedule B
8/2: 1969-1996: opening history; 1997-2009: -0.001842, 0, 0.0006912, 0.0041647, 0.0716588, 0.0897055, 0.2283438, 0.5380296, 0.0294272, 0.025876, 0.066092, 0.0437912, 0.0782665; 2010-2041: 0
9/2: 1969-1996: opening history; 1997-2009: 0.2287779, 0.0263805, 0.0239312, 0.0195995, 0.0158632, -0.0341152, 0.0628571, 0.0174419, 0.0019417, 0.0425101, 0.0929204, 0.018018, 0.0546318; 2010-2041: 0
10/2: 1969-1996: opening history; 1997-2009: -0.0281399, 0.0239668, 0.0224935, 0.020294, 0.0198702, 0.0759997, 0.0540541, 0.0313589, 0.0598227, 0.0211161, 0.0068337, -0.0022727, 0.0022779; 2010-2041: 0
11/2: 1969-1996: opening history; 1997-2009: -0.0376437, -0.0165883, -0.0388144, -0.0472083, -0.0419839, -0.0028875, -0.0415448, -0.0043694, 0.0046825, 0.0157551, 0.0032806, 0.0078148, 0.0348367; 2010-2041: 0
12/2: 1969-1996: opening history; 1997-2009: -0.0758634, -0.0157809, -0.0369224, -0.0445836, -0.0388225, 0.030705, 0.0373802, 0.0538721, 0.0603356, 0.0385614, 0.0643252, 0.0558333, 0.0412148; 2010-2041: 0
13/2: 1969-1996: opening history; 1997-2009: -0.0961562, -0.0179969, -0.0420976, -0.0517286, -0.0473803, -0.0554355, -0.1021044, -0.1278042, -0.1041413, -0.1027322, -0.1055718, -0.0439252, -0.0870307; 2010-2041: 0
14/2: 1969-1996: opening history; 1997-2009: -0.2061483, -0.0107335, 0.0708812, 0.0740741, 0.0406852, 0.6271777, 0.0323741, -0.2383562, -0.0081522, -0.00271, 0.0603448, -0.0913838, 0.0052493; 2010-2041: 0
15/2: 1969-1996: opening history; 1997-2009: -0.0558801, -0.0261661, -0.0379424, -0.033157, -0.0133983, -0.0231175, 0.0330114, 0.038097, 0.0005471, -0.0070627, 0.0139552, 0.0057248, 0.0123388; 2010-2041: 0
16/2: 1969-1996: opening history; 1997-2001: -0.0366, 0.0072, -0.0377, -0.0487, -0.0596; 2002-2041: 0
2/3: 1969-1996: opening history; 1997-2009: -1, -0.9237805, -0.9223669, -0.7009696, -0.1554187, -0.0762052, 0.0006078, -0.0000553, -0.0015997, -0.0019819, -0.0033471, -0.000658, -0.0002193; 2010-2041: 0
8/3: 1969-1996: opening history; 1997-2000: -1; 2001-2009: -0.9419355, -0.517134, -0.5140045, -0.4472803, -0.0232938, -0.0192385, -0.0440613, -0.0264827, -0.0431834; 2010-2041: 0
9/3: 1969-1996: opening history; 1997-2001: 0.0327, 0.0334, 0.0271, 0.0244, 0.0194; 2002-2041: 0
10/3: 1969-1996: opening history; 1997-2000: -1; 2001-2009: -0.9189189, -0.7338129, -0.3380952, -0.1358025, -0.2261146, -0.2541568, -0.2495544, -0.1234375, -0.1011236; 2010-2041: 0
"""


def parse_territory():
    cols = {}
    for line in TERRITORY_TEXT.strip().split("\n"):
        head, body = line.split(": ", 1)
        classes, fuel = head.split("/")
        fuel = int(fuel)
        keys = [(int(c), fuel) for c in classes.split(",")]
        d = {}
        for part in body.split("; "):
            span, what = part.split(": ")
            a, _, b = span.partition("-")
            first, last = int(a), int(b or a)
            if what == "opening history":
                vals = [float(x) for x in OPENING[OPENING_OF.get(keys[0], keys[0])].split()]
                put(d, 1969, 1990, vals[0])
                for y, v in zip(range(1991, 1997), vals[1:]):
                    put(d, y, y, v)
            elif what.startswith("schedule"):
                for s0, s1, v in SCHEDULES[what.split()[1]]:
                    put(d, s0, s1, v)
            else:
                vals = [float(x) for x in what.split(", ")]
                if len(vals) == 1:
                    put(d, first, last, vals[0])
                else:
                    assert len(vals) == last - first + 1, line
                    for y, v in zip(range(first, last + 1), vals):
                        put(d, y, y, v)
        for k in keys:
            cols[k] = col_of(d)
    return cols


def territory_plane():
    plane = {col: [0.0] * 73 for col in ALL_COLUMNS}
    given = parse_territory()
    assert len(given) == 39
    plane.update(given)
    return plane


# ------------------------------------------------------- the older planes

CONSTANT_FUTURE = [1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 19, 20, 21, 23, 24, 25, 26, 28, 29,
                   32, 35, 63, 66, 67]
SCHEDULE_SPANS = {}
for _sas, _spans in (
        ((9, 12, 30, 31, 34, 36, 37), "2006;2007-2010;2011-2015;2016-2020;2021-2025;2026-2030;2031-2035;2036-2040"),
        ((16, 17, 18, 38), "2006-2010;2011-2020;2021-2030;2031-2040"),
        ((22, 33), "2006;2007;2008-2015;2016-2025;2026-2030;2031-2040"),
        ((27,), "2006-2010;2011-2015;2016-2020;2021-2025;2026-2030;2031-2040"),
        ((64, 68, 69), "2006-2007;2008-2010;2011-2013;2014-2015;2016-2020;2021-2023;2024-2030;2031-2035;2036-2040"),
        ((65,), "2006-2008;2009-2010;2011-2015;2016-2020;2021-2030;2031-2040")):
    for _sa in _sas:
        SCHEDULE_SPANS[_sa] = [tuple(int(y) for y in (s.split("-") * 2)[:2]) for s in _spans.split(";")]
OLD_SUB_AREAS = sorted(CONSTANT_FUTURE + list(SCHEDULE_SPANS))
assert OLD_SUB_AREAS == list(range(1, 39)) + list(range(63, 70))

# K of the two reciprocal runs (2006-2010, 2011-2020) and the rate held from 2020.
RECIPROCAL = {
    1: (-46.3622, 46.1191, 0.0181425), 2: (-34.2096, 80.12704, 0.0112199),
    3: (-38.24396, 55.12554, 0.0155944), 4: (116.143, 34.25433, 0.0231191),
    5: (24.00906, 34.57627, 0.0229483), 6: (-525.776, 36.02793, 0.0222084),
    7: (-43.5134, 88.7771, 0.0102273), 8: (219.064, 38.52281, 0.0210425),
    10: (72.9323, 43.6175, 0.0190051), 11: (-76.6838, 45.2224, 0.0184426),
    13: (551.7, 91.972, 0.0099037), 14: (-33.9824, 135.655, 0.006913),
    15: (66.36036, 44.8903, 0.0185562), 19: (-141.7154, 44.5355, 0.0186792),
    20: (-150.3459, 95.7566, 0.0095459), 21: (610.83, 47.71234, 0.0176328),
    23: (-51.435, 78.9731, 0.0113671), 24: (120.4343, 40.17154, 0.020337),
    25: (452.742, 59.0093, 0.0147039), 26: (-33.5606, 66.84569, 0.0131847),
    28: (-75.4334, 21.82534, 0.0324408), 29: (-87.1209, 27.29423, 0.0275526),
    32: (-115.0105, 47.59513, 0.0176694), 35: (-64.2283, 37.04897, 0.021716),
    63: (-282.993, 22.20131, 0.0320499), 66: (380.94, 27.09431, 0.0277052),
    67: (380.94, 27.09431, 0.0277052),
}
KINDRED = [(5, 9), (6, 12, 30), (66, 67, 64)]  # the first one draws the shared parts
CLASS21_HISTORY = ("0.7238 -0.2352 -0.0734 -0.2819 -0.1028 0.1117 -0.0538 -0.0556 -0.0629 "
                   "0.0816 0.1181 0.1825 -0.2326 -0.0892 -0.1901 0.0918 0.018 0.0638")

# History groups: name, columns, end of the opening span, series shared
# 1969..1996 with ("s4" for the common series of classes 4 to 7, 14, 18 and
# the petrol heavy classes).
HIST_GROUPS = [
    ("h1", [(1, 1), (1, 2), (1, 3)], 1979, "s1"),
    ("h2", [(2, 1), (2, 2)], 1979, "s2"),
    ("h3", [(3, 1), (3, 2)], 1979, "s3"),
    ("h4", [(4, 1), (4, 2)], 1982, "s4"),
    ("h5", [(5, 1), (5, 2)], 1982, "s4"),
    ("h6", [(c, f) for c in (6, 7, 14, 18) for f in (1, 2)], 1982, "s4"),
    ("h7", [(c, 1) for c in HEAVY], 1982, "s4"),
    ("h8", [(c, 2) for c in HEAVY], 1979, "s8"),
    ("h9", [(15, 1), (15, 2)], 1996, "s15"),
    ("h10", [(16, 1), (16, 2)], 1982, "s10"),
    ("h11", [(17, 1), (17, 2), (17, 3)], 1979, "s2"),
    ("h12", [(20, 1), (20, 2)], 1996, "s15"),
    ("h13", [(21, 1), (21, 2)], 1978, "s21"),
]
# Future groups of the schedule sub-areas: the classes that follow one schedule.
FUTURE_GROUPS = [(1,), (2,), (3,), (4,), (5,), (6, 7, 18), HEAVY, (14,), (15,), (16,), (17,), (20,), (21,)]
# Columns that close at 0.026227 in 2041.
CLOSE_C = [col for col in LEGACY_COLUMNS if not (col[0] in HEAVY or col == (16, 2))]
assert len(CLOSE_C) == 29

# Published rows of the older planes.
SA1_CLASS1 = {"open": -0.2426, "years": "-0.024 -0.0062 -0.0072 -0.0241 -0.0161 -0.0092 -0.0147 -0.052 "
              "0.0396 0.0035 -0.0053 0.0344 -0.0133 -0.0091 -0.0114 -0.0342 -0.0313 0.0292 -0.0251",
              "1999": (-0.0192925, 0.0621994)}
SA38_CLASS1 = {"open": -0.0212, "years": "-0.0297 -0.0375 -0.0546 -0.0829 -0.058 -0.0117 -0.0602 -0.0546 "
               "-0.0227 -0.0375 -0.01 -0.0109 -0.0058 -0.0116 -0.0111 -0.0114 -0.0111 -0.0252 -0.0206",
               "1999": (-0.014296, 0.0758099)}
# Sub-area 38's heavy classes, 1969..1999 (petrol: opening to 1982; diesel:
# opening to 1979, 1999 repeating 1998); sub-area 70 carries the same.
SA38_HEAVY_PETROL = ("-0.1073", "-0.0248 -0.1593 -0.1379 0.0247 -0.0622 -0.0416 -0.0638 0.0789 0.0076 "
                     "-0.0087 0.006 -0.0085 -0.0266 0.0479 -0.0179 0.0068", 0.0039047)
SA38_HEAVY_DIESEL = ("-0.0049745", "-0.0162006 0.0060647 -0.0710123 -0.1026119 -0.0722203 -0.0849321 "
                     "-0.0699558 -0.088484 -0.0869023 -0.0317282 0.015765 -0.0124712 0.0042171 -0.0365175 "
                     "-0.0109219 -0.0365586 -0.0432094 0.0587451 -0.0708416")
SA38_SCHEDULES = {  # future group (first class): 4 spans, then 2041 (fuel 1; fuel 2 where it differs)
    1: "0.0103614 0.0131347 0.0118294 0.0105335", 2: "0.0076955 0.0131764 0.0121547 0.010844",
    3: "0.0045291 0.013331 0.0120282 0.0107248", 4: "0.0030821 0.0131783 0.0118792 0.0107178",
    5: "0.0093198 0.0132652 0.0119415 0.0106844", 6: "0.0091944 0.0137688 0.0129604 0.011779",
    8: "-0.0114484 0.0067187 0.0018126 -0.0000699", 14: "0.0083322 0.0137515 0.012918 0.0117879",
    15: "0.0049915 0.0104791 0.0087702 0.0072539", 16: "0.0091077 0.0127105 0.0112479 0.0099574",
    17: "0.0103296 0.0132539 0.0121217 0.0107855", 20: "0.0049915 0.0104791 0.0087704 0.0072538",
    21: "0.0059195 0.0121878 0.0107783 0.0094833",
}
SA38_CLOSE = {"heavy1": -0.0129, "heavy2": 0.0180715, "mc2": -0.0471}


def vals(text):
    return [float(x) for x in text.split()]


def reciprocal_runs(sa):
    k1, k2, held_rate = RECIPROCAL[sa]
    d = {}
    for y in range(2006, 2011):
        d[y] = dec(1 / (k1 + y - 2006), 7)
    for y in range(2011, 2021):
        d[y] = dec(1 / (k2 + y - 2011), 7)
    assert d[2020] == held_rate, (sa, d[2020])
    for y in range(2021, 2042):
        d[y] = held_rate
    return d


class Draw:
    """Seeded draws of plausible rates."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.used = set()

    def rate(self, lo, hi, d, avoid=()):
        while True:
            v = dec(self.rng.uniform(lo, hi), d)
            if v != 0 and v != -1 and v not in avoid:
                return v

    def unique(self, lo, hi, d):
        """A rate drawn once in the whole table."""
        while True:
            v = self.rate(lo, hi, d)
            if v not in self.used:
                self.used.add(v)
                return v

    def series(self, open_end, last, d, open_lo=-0.09, open_hi=0.02, lo=-0.07, hi=0.06):
        """{year: rate} 1969..last: an opening rate held to open_end, then
        one rate a year, the first differing from the opening rate."""
        s = {}
        o = self.rate(open_lo, open_hi, d)
        put(s, 1969, open_end, o)
        prev = o
        for y in range(open_end + 1, last + 1):
            v = self.rate(lo, hi, d, avoid=(prev,) if y == open_end + 1 else ())
            s[y] = v
            prev = v
        return s


def series_from(open_value, open_end, years_text):
    s = {}
    put(s, 1969, open_end, float(open_value))
    for y, v in zip(range(open_end + 1, 2000), vals(years_text)):
        s[y] = v
    return s


def kindred_parts(draw, sa):
    """The parts that kindred planes share: the common 1969..1996 series of
    the heavy-petrol family and of class 16, the diesel heavy history with
    its 1999, and every closing rate of 2041."""
    parts = {
        "s4": draw.series(1982, 1996, 4),
        "s10": draw.series(1982, 1996, 4, open_lo=-0.12, open_hi=-0.01),
        "s8": draw.series(1979, 1998, 7),
        "close_heavy1": draw.unique(-0.03, 0.03, 4),
        "close_mc2": draw.unique(-0.05, 0.01, 4),
    }
    parts["s8"][1999] = parts["s8"][1998]
    if sa == 66:
        parts["close_mc2"] = -0.0174
    return parts


def old_plane(sa, draw, kin):
    """One of the 45 older planes, as {column: [73 rates]}."""
    cols = {col: {} for col in LEGACY_COLUMNS}
    shared = kin
    ser = {
        "s1": draw.series(1979, 1996, 4, open_lo=-0.1, open_hi=0.01),
        "s2": draw.series(1979, 1996, 4),
        "s3": draw.series(1979, 1996, 4),
        "s4": shared["s4"],
        "s8": shared["s8"],
        "s10": shared["s10"],
        "s15": {y: -0.02 for y in range(1969, 1997)},
        "s21": series_from(-0.1968, 1978, CLASS21_HISTORY),
    }
    if sa == 1:
        ser["s1"] = series_from(SA1_CLASS1["open"], 1979, SA1_CLASS1["years"])
    if sa == 38:
        ser["s1"] = series_from(SA38_CLASS1["open"], 1979, SA38_CLASS1["years"])
        ser["s4"] = series_from(SA38_HEAVY_PETROL[0], 1982, SA38_HEAVY_PETROL[1])
        ser["s8"] = series_from(SA38_HEAVY_DIESEL[0], 1979, SA38_HEAVY_DIESEL[1])
        ser["s8"][1999] = ser["s8"][1998]
    # 1969..1998: the group's series, and its own 1997/1998 pair.
    pairs = set()
    for name, gcols, _end, sname in HIST_GROUPS:
        s = ser[sname]
        h = {y: s[y] for y in range(1969, 1997)}
        if sname == "s8" or (sa in (1, 38) and name == "h1"):
            h[1997], h[1998] = s[1997], s[1998]
        elif sa == 38 and name == "h7":
            h[1997], h[1998] = vals(SA38_HEAVY_PETROL[1])[-2:]
        else:
            while True:
                h[1997] = draw.rate(-0.06, 0.06, 4, avoid=(h[1996],))
                h[1998] = draw.rate(-0.06, 0.06, 4)
                if (h[1997], h[1998]) not in pairs:
                    break
        if name == "h9" and sa in (37, 66, 67):
            h[1997] = -1.0
        assert (h[1997], h[1998]) not in pairs, (sa, name)
        pairs.add((h[1997], h[1998]))
        for col in gcols:
            cols[col].update(h)
    # 1999.
    lo1, hi1 = (0.41, 0.53) if sa == 64 else (-0.06, 0.15)
    lo2, hi2 = (-0.4028981, 0.6400129) if sa == 64 else (-0.08, 0.1)
    y99 = {}
    for grp in ((1,), (2,), (3,), (4,), (5,), (6, 7, 14, 18), HEAVY, (15,), (16,), (17,), (20,), (21,)):
        f1 = draw.rate(lo1, hi1, 7)
        f2 = draw.rate(lo2, hi2, 7, avoid=(f1,))
        for c in grp:
            y99[(c, 1)], y99[(c, 2)] = f1, f2
    if sa == 64:
        y99[(1, 1)] = 0.4221593
        y99[(2, 2)], y99[(3, 2)] = -0.4028981, 0.6400129
    for c in HEAVY:
        y99[(c, 2)] = cols[(c, 2)][1998]
    y99[(1, 3)] = y99[(17, 3)] = y99[(16, 2)] = -1.0
    if sa in (1, 38):
        y99[(1, 1)], y99[(1, 2)] = (SA1_CLASS1 if sa == 1 else SA38_CLASS1)["1999"]
    if sa == 38:
        for c in HEAVY:
            y99[(c, 1)] = SA38_HEAVY_PETROL[2]
    if sa == 6:
        y99[(20, 1)] = y99[(20, 2)] = -1.0
    if sa == 14:
        y99[(15, 2)] = 57.509594
    for col in LEGACY_COLUMNS:
        cols[col][1999] = y99[col]
        put(cols[col], 2000, 2005, 0.0)
    # 2006..2041.
    if sa in SCHEDULE_SPANS:
        schedule_future(sa, cols, draw, shared)
    else:
        constant_future(sa, cols, draw, shared)
    if sa == 66:
        for y in YEARS:
            cols[(16, 2)][y] = 0.0 if 2000 <= y <= 2005 else -1.0
    return {col: col_of(d) for col, d in cols.items()}


def constant_future(sa, cols, draw, shared):
    for col in CLOSE_C:
        put(cols[col], 2006, 2041, C)
    # Heavy petrol: one rate a year, a gentle trend with noise.
    trend0, trend1 = draw.rng.uniform(-0.01, 0.03), draw.rng.uniform(0.0, 0.025)
    heavy1 = {}
    seen = set()
    for i, y in enumerate(range(2006, 2041)):
        while True:
            v = dec(trend0 + (trend1 - trend0) * i / 34 + draw.rng.uniform(-0.004, 0.004), 7)
            if v not in seen and v != 0:
                break
        seen.add(v)
        heavy1[y] = v
    heavy1[2041] = shared["close_heavy1"]
    recip = reciprocal_runs(sa)
    for c in HEAVY:
        cols[(c, 1)].update(heavy1)
        cols[(c, 2)].update(recip)
    put(cols[(16, 2)], 2006, 2040, -1.0)
    cols[(16, 2)][2041] = -1.0 if sa == 66 else shared["close_mc2"]
    shared.setdefault("close_heavy2", recip[2041])


def schedule_future(sa, cols, draw, shared):
    spans = SCHEDULE_SPANS[sa]
    sched = {}
    for grp in FUTURE_GROUPS:
        if sa == 38:
            sched[grp] = vals(SA38_SCHEDULES[grp[0]])
            continue
        if grp == (15,) and sa == 12:
            sched[grp] = [C] * len(spans)
            continue
        if grp == (20,) and sa not in (12, 64, 68, 69):
            base = sched[(15,)]
            while True:
                v = [dec(x + draw.rng.choice((-4, -3, -2, -1, 0, 0, 1, 2, 3, 4)) * 1e-7, 7) for x in base]
                if v != base and all(abs(a - b) <= 4.0000001e-7 for a, b in zip(v, base)):
                    break
            sched[grp] = v
            continue
        lo, hi = (-0.02, 0.012) if grp == HEAVY else (0.002, 0.022)
        sched[grp] = [draw.unique(lo, hi, 7) for _ in spans]
    for grp, sv in sched.items():
        for c in grp:
            for f in (1, 2, 3):
                if (c, f) not in cols:
                    continue
                for (s0, s1), v in zip(spans, sv):
                    put(cols[(c, f)], s0, s1, v)
    for col in CLOSE_C:
        cols[col][2041] = C
    if sa == 38:
        close1, close2, mc2 = SA38_CLOSE["heavy1"], SA38_CLOSE["heavy2"], SA38_CLOSE["mc2"]
    else:
        close1, mc2 = shared["close_heavy1"], shared["close_mc2"]
        close2 = shared.get("close_heavy2") or draw.unique(0.005, 0.03, 7)
    for c in HEAVY:
        cols[(c, 1)][2041] = close1
        cols[(c, 2)][2041] = close2
    cols[(16, 2)][2041] = mc2


def old_planes(draw):
    planes = {}
    kin_of = {}
    for group in KINDRED:
        parts = kindred_parts(draw, group[0])
        for sa in group:
            kin_of[sa] = parts
    order = [sa for g in KINDRED for sa in g] + [sa for sa in OLD_SUB_AREAS if sa not in kin_of]
    for sa in order:
        kin = kin_of.get(sa) or kindred_parts(draw, sa)
        planes[sa] = old_plane(sa, draw, kin)
    # Sub-area 67 is sub-area 66 but for its class 16 diesel, which keeps
    # the class's own history where 66 holds no vehicles at all.
    twin = {col: list(v) for col, v in planes[66].items()}
    mc = list(twin[(16, 1)])
    for y in YEARS:
        if y == 1999 or 2006 <= y <= 2040:
            mc[y - 1969] = -1.0
    mc[-1] = kin_of[66]["close_mc2"]
    twin[(16, 2)] = mc
    planes[67] = twin
    return planes


# ---------------------------------------------------- sub-areas 48 to 62

NEW_STRETCHES = {
    "48-55": [(2006, 2008), (2009, 2010), (2011, 2015), (2016, 2020), (2021, 2030), (2031, 2040)],
    57: [(2006, 2010), (2011, 2020), (2021, 2030), (2031, 2040)],
    "58-62": [(2006, 2007), (2008, 2010), (2011, 2013), (2014, 2015), (2016, 2020), (2021, 2023),
              (2024, 2030), (2031, 2035), (2036, 2040)],
}
# Class 1 petrol: opening rate (1969-1979) and the future stretches.
NEW_CLASS1 = {
    48: (-0.0171, "0.0085582 0.0253663 0.0212484 0.0212484 0.0195659 0.0183316"),
    49: (-0.0889, "0.0023296 0.0447601 0.026479 0.022016 0.0212497 0.019486"),
    50: (0.003, "0.0015334 0.0444483 0.0176955 0.0176955 0.0188276 0.0180866"),
    51: (-0.0418, "0.0590629 0.0418372 0.026191 0.026191 0.0201922 0.0184464"),
    52: (-0.0264, "0.0004314 0.038737 0.0231945 0.0231945 0.0293177 0.0296096"),
    53: (-0.0278, "0.0004061 0.0512305 0.0216173 0.0216173 0.0214037 0.0207113"),
    54: (-0.0243, "-0.0095501 0.0254837 0.0165526 0.0165526 0.0181449 0.0169569"),
    55: (-0.0271, "0.0187562 0.0462599 0.019549 0.019549 0.0205908 0.0201958"),
    57: (None, "0.030027 0.017141 0.0048672 0.0030739"),
    58: (None, "0.0019249 0.0187732 0.0128678 0.0115795 0.0077662 0.0065627 0.0059454 0.0047773 0.0044376"),
    62: (None, "-0.0175111 0.0313843 0.0179139 0.0149451 0.0161203 0.0107585 0.0140863 0.0084991 0.0073755"),
}
SA48_CLASS1 = ("-0.0287 -0.0503 -0.0794 -0.0185 -0.0444 0.0072 -0.0928 -0.0431 -0.0232 -0.028 -0.0465 "
               "-0.0322 -0.0382 -0.0283 -0.031 -0.0296 -0.0381 -0.0082 -0.032", -0.0302328, 0.0511267)
SA56_CLASS1 = (-0.0476, "-0.0351 -0.0375 -0.0667 -0.0702 -0.0729 0.0198 -0.0462 -0.0621 -0.0443 -0.0251 "
               "-0.0165 -0.0488 0.0099 0.0135 0.0099 -0.021 -0.0157 -0.0178 -0.0223", -0.0223953, 0.0625632)
SA62_CLASS15 = ("0 -0.0442", -0.0576716,
                "0.0279792 0.0279785 0.0197917 0.0197909 0.0199147 0.0184187 0.0228889 0.0209023 0.0209923")
# The lowest and highest future rates of sub-areas 56..62 (not -1), held
# over 2008-2010 by (sub-area, class), and the highest rate of sub-areas
# 48..55 (sub-area, class, year).
NEW_EXTREMES = {(59, 21): -0.1566963, (60, 16): 0.0590089}
NEW_MAX_48_55 = (52, 21, 1984, 0.7337)
OPEN_END = {}
for _c in range(1, 22):
    OPEN_END[(_c, 1)] = 1978 if _c == 21 else 1979 if _c in (1, 2, 3, 17) else 1996 if _c in (15, 20) else 1982
    OPEN_END[(_c, 2)] = 1979 if _c in HEAVY else OPEN_END[(_c, 1)]


def new_plane(sa, draw):
    """A plane of sub-areas 48..62: fuel-1 columns per class family, fuel 2
    and fuel 3 following fuel 1 except in the stated years."""
    early = sa <= 55
    stretches = NEW_STRETCHES["48-55"] if early else NEW_STRETCHES.get(sa) or NEW_STRETCHES["58-62"]
    fam = [(1,), (2,), (3,), (4,), (5,), (6, 7, 18), HEAVY, (14,), (15,), (16,), (17,), (20,), (21,)]
    if sa == 56:
        fam = [(1,), (2,), (3,), (4,), (5,), (6, 7, 18, 14), HEAVY, (15,), (16,), (17,), (20,), (21,)]
    f1 = {}
    for grp in fam:
        c = grp[0]
        d = history(draw, OPEN_END[(c, 1)], 4)
        if c == 21:
            d = series_from(-0.1968, 1978, "0.7238 " + " ".join(str(d[y]) for y in range(1980, 1999)))
            d[1999] = draw.rate(-0.06, 0.08, 7)
        if c in (15, 20):
            d = {y: -0.02 for y in range(1969, 1997)}
            zero97 = (c == 20 and sa == 50) or (c == 15 and sa in (56, 62))
            d[1997] = 0.0 if zero97 else draw.rate(-0.06, 0.06, 4)
            d[1998] = draw.rate(-0.06, 0.06, 4)
            d[1999] = draw.rate(-0.07, 0.05, 7)
        put(d, 2000, 2005, 0.0)
        if sa == 56:
            if grp == HEAVY:
                for y in range(2006, 2042):
                    v = dec(0.012 + 0.01 * math.sin((y - 2006) / 5.0) + draw.rng.uniform(-0.003, 0.003), 7)
                    d[y] = v if v != 0 else 0.0011  # zeros stand only in 2000-2005
            else:
                put(d, 2006, 2041, C)
        else:
            sv = stretch_values(draw, len(stretches), early, sa == 49)
            for (s0, s1), v in zip(stretches, sv):
                put(d, s0, s1, v)
            d[2041] = C if grp != HEAVY else draw.unique(-0.03, 0.03, 4)
            if d[2041] == d[2040]:
                d[2041] = dec(d[2041] + 0.0001, 4)
        for c2 in grp:
            f1[c2] = d
    # Published rows.
    if sa in NEW_CLASS1:
        open_v, fut = NEW_CLASS1[sa]
        d = f1[1]
        if open_v is not None:
            for y in range(1969, 1980):
                d[y] = open_v
            assert d[1980] != open_v
        for (s0, s1), v in zip(stretches, vals(fut)):
            for y in range(s0, s1 + 1):
                d[y] = v
    if sa == 48:
        for y, v in zip(range(1980, 1999), vals(SA48_CLASS1[0])):
            f1[1][y] = v
        f1[1][1999] = SA48_CLASS1[1]
    if sa == 56:
        f1[1].update(series_from(SA56_CLASS1[0], 1979, SA56_CLASS1[1]))
        f1[1][1999] = SA56_CLASS1[2]
    if sa == 62:
        d = f1[15]
        d[1997], d[1998] = vals(SA62_CLASS15[0])
        d[1999] = SA62_CLASS15[1]
        for (s0, s1), v in zip(stretches, vals(SA62_CLASS15[2])):
            for y in range(s0, s1 + 1):
                d[y] = v
    for (xsa, c), v in NEW_EXTREMES.items():
        if xsa == sa:
            f1[c][2008] = f1[c][2009] = f1[c][2010] = v
    if early and sa == NEW_MAX_48_55[0]:
        f1[NEW_MAX_48_55[1]][NEW_MAX_48_55[2]] = NEW_MAX_48_55[3]
    # Fuel 2 and fuel 3.
    y99_2 = {}
    for grp in fam:
        v = draw.rate(-0.08, 0.1, 7, avoid=(f1[grp[0]][1999],))
        for c in grp:
            y99_2[c] = v
    if sa == 48:
        y99_2[1] = SA48_CLASS1[2]
    if sa == 56:
        y99_2[1] = SA56_CLASS1[3]
    heavy2 = history(draw, 1979, 7)
    heavy2[1999] = heavy2[1998]
    heavy2_close = draw.unique(-0.03, 0.03, 7)
    mc2_close = -0.0141 if sa == 56 else draw.unique(-0.05, 0.01, 4)
    heavy2_future = None
    if sa == 56:
        heavy2_future = sa56_heavy_diesel()
    cols = {}
    for c in range(1, 22):
        cols[(c, 1)] = dict(f1[c])
        d2 = dict(f1[c])
        d2[1999] = y99_2[c]
        if c in HEAVY:
            for y in range(1969, 2000):
                d2[y] = heavy2[y]
            d2[2041] = heavy2_close
            if heavy2_future:
                d2.update(heavy2_future)
        if c == 16:
            d2[1999] = -1.0
            d2[2041] = mc2_close
            if sa == 56:
                put_over(d2, 2006, 2040, -1.0)
        cols[(c, 2)] = d2
    for c in (1, 17):
        d3 = dict(f1[c])
        d3[1999] = -1.0
        cols[(c, 3)] = d3
    return {col: col_of(d) for col, d in cols.items()}


def put_over(d, first, last, v):
    for y in range(first, last + 1):
        d[y] = v


def history(draw, open_end, d):
    """1969..1999 of a column of sub-areas 48..62 (1999 rounded to seven)."""
    s = draw.series(open_end, 1998, d, open_lo=-0.09, open_hi=0.02, lo=-0.09, hi=0.05)
    s[1999] = draw.rate(-0.07, 0.07, 7)
    return s


def stretch_values(draw, n, early, split_2016):
    """One rate per stretch, neighbours differing; in the stretches of
    sub-areas 48..55 the 2011-15 and 2016-20 rates agree except in 49."""
    lo, hi = (-0.03, 0.06) if early else (-0.04, 0.055)
    out = []
    for i in range(n):
        if early and i == 3 and not split_2016:
            out.append(out[2])
            continue
        while True:
            v = draw.unique(lo if i else -0.01, hi if i else 0.05, 7)
            if not out or v != out[-1]:
                break
        out.append(v)
    return out


def sa56_heavy_diesel():
    """Sub-area 56, heavy diesel: two runs of a population changing by the
    same number of vehicles every year, the last rate held from 2020."""
    k1, k2 = 61.3471, 34.255975
    d = {}
    for y in range(2006, 2011):
        d[y] = dec(1 / (k1 + y - 2006), 7)
    for y in range(2011, 2021):
        d[y] = dec(1 / (k2 + y - 2011), 7)
    assert d[2020] == 0.0231182, d[2020]
    for y in range(2021, 2042):
        d[y] = d[2020]
    return d


# ------------------------------------------------------------- build

def build():
    draw = Draw(SEED)
    planes = old_planes(draw)
    planes[TERRITORY] = territory_plane()
    for sa in BASIN12:
        if sa != TERRITORY:
            planes[sa] = {col: [0.0] * 73 for col in ALL_COLUMNS}
    for sa in range(48, 63):
        planes[sa] = new_plane(sa, draw)
    check(planes)
    return planes


def yv(col, y):
    return col[y - 1969]


def check(planes):
    check_layout(planes, 73)
    t = planes[TERRITORY]
    assert sum(1 for col in t.values() for v in col if v != 0) == 1635
    assert t[(6, 1)] == t[(7, 1)] and t[(11, 1)] == t[(12, 1)] == t[(13, 1)] and t[(18, 1)] == t[(19, 1)]
    assert t[(9, 1)][:33] == t[(10, 1)][:33] and t[(9, 1)] != t[(10, 1)]
    check_old(planes)
    check_new(planes)


def check_old(planes):
    n_open = {}
    all_c, close_c = 0, 0
    for sa in OLD_SUB_AREAS:
        p = planes[sa]
        for col, v in p.items():
            assert all(-1 <= x <= 1 for x in v) or (sa, col) == (14, (15, 2)), (sa, col)
            assert all(yv(v, y) == 0 for y in range(2000, 2006))
            assert all(x != 0 for i, x in enumerate(v) if not 2000 <= 1969 + i <= 2005), (sa, col)
            end = 1969
            while end < 2041 and v[end - 1969 + 1] == v[0]:
                end += 1
            n_open[end] = n_open.get(end, 0) + 1
            all_c += all(x == C for x in v[2006 - 1969:])
            close_c += v[-1] == C
        # Fuel-1 1999 rates.
        f1 = [yv(p[(c, 1)], 1999) for c in range(1, 22)]
        if sa == 64:
            assert all(0.41 <= x <= 0.53 for x in f1)
        else:
            assert max(x for x in f1) <= 0.15
        for c in range(1, 22):
            a, b = yv(p[(c, 1)], 1999), yv(p[(c, 2)], 1999)
            assert a != b or a == b == -1, (sa, c)
        # Histories: 8 series 1969..1996, 13 pairs 1997/98.
        assert len({tuple(v[:28]) for col, v in p.items() if not (sa == 66 and col == (16, 2))}) == 8, sa
        assert len({tuple(v[:30]) for col, v in p.items() if not (sa == 66 and col == (16, 2))}) == 13, sa
    assert n_open == {1979: 765, 1982: 944, 1996: 180, 1978: 90, 1999: 1}, n_open
    assert all_c == 785 and close_c == 1305, (all_c, close_c)
    # Kindred planes and distinct planes.
    kin = {}
    for g in KINDRED:
        for sa in g:
            kin[sa] = g
    for i, a in enumerate(OLD_SUB_AREAS):
        for b in OLD_SUB_AREAS[i + 1:]:
            pa, pb = planes[a], planes[b]
            if kin.get(a) is not None and b in kin[a]:
                for col in LEGACY_COLUMNS:
                    if col[0] not in (1, 2, 3, 17) and not (col == (16, 2) and 66 in (a, b)):
                        assert pa[col][:28] == pb[col][:28], (a, b, col)
                    if not (col == (16, 2) and 66 in (a, b)):
                        assert pa[col][-1] == pb[col][-1], (a, b, col)
                for c in HEAVY:
                    assert pa[(c, 2)][:31] == pb[(c, 2)][:31]
                if {a, b} == {66, 67}:
                    assert [col for col in LEGACY_COLUMNS if pa[col] != pb[col]] == [(16, 2)]
            else:
                assert all(pa[col] != pb[col] for col in LEGACY_COLUMNS), (a, b)


def check_new(planes):
    cols_seen = {}
    for sa in range(48, 63):
        p = planes[sa]
        top = 0.7337 if sa <= 55 else 0.7238
        for col, v in p.items():
            assert all(-1 <= x <= top for x in v), (sa, col)
            assert any(x != 0 for x in v)
            zeros = [1969 + i for i, x in enumerate(v) if x == 0]
            extra = [y for y in zeros if not 2000 <= y <= 2005]
            ok_zero = (sa == 50 and col[0] == 20) or (sa in (56, 62) and col[0] == 15)
            assert extra == ([] if not ok_zero else [1997]), (sa, col, extra)
            key = tuple(v)
            assert key not in cols_seen or cols_seen[key] == sa, (sa, col)
            cols_seen[key] = sa
            if sa != 56 and not (col == (16, 2)):
                fut = [x for x in v[2006 - 1969:2041 - 1969]]
                if sa != 56:
                    lo, hi = (-0.03, 0.06) if sa <= 55 else (-0.1566963, 0.0590089)
                    assert all(lo <= x <= hi for x in fut), (sa, col)
            assert v[-1] != v[-2] or sa == 56, (sa, col)
            assert (v[-1] == C) == (col[0] not in HEAVY and col != (16, 2)), (sa, col)
        assert yv(p[(1, 3)], 1999) == yv(p[(17, 3)], 1999) == yv(p[(16, 2)], 1999) == -1
        assert yv(p[(21, 1)], 1979) == 0.7238
        same = [(6, 7, 18), HEAVY] + ([(6, 14)] if sa == 56 else [])
        for f in (1, 2):
            for grp in same:
                assert all(p[(c, f)] == p[(grp[0], f)] for c in grp), (sa, grp)
            n = len({tuple(p[(c, f)]) for c in range(1, 22)})
            assert n == (12 if sa == 56 else 13), (sa, f, n)


def generate(out):
    planes = build()
    cells = plane_cells(planes, lambda i, c, f, sa: OFF(1969 + i, c, f, sa), nearest_f32)
    assert len(cells) == 60 * 44 * 73 + 9 * 63 * 73, len(cells)
    out.table("POP_GROWTH_RATE_DEFAULTS", N_YEAR * N_CLASS * N_FUEL * N_SA, cells,
              comment="Fractional growth a year: calendar year 1969..2041, class 1..21, fuel 1..3, sub-area "
                      "1..70, first index fastest. It lists the cells the load writes: 44 columns of each sub-area "
                      "outside basin 12, every column (zeros included) of sub-areas 39..47, nothing of sub-area 70. "
                      "Fill_GrowthRate_Area (fills.hpp) copies one sub-area's plane.")
