"""Built-in technology-group fractions (exhaust and evaporative) and the
technology-group names and fuel letters.

The fleet of each vehicle class and model year is split over technology
groups in percent. The rows follow the territory's technology history: for
petrol cars non-catalyst engines to 1975, oxidation catalysts, three-way
catalysts, then the emission stages, with a small diesel share from 2000; for
diesel vehicles the stages from pre-Euro to Euro VI with after-treatment; for
the evaporative groups uncontrolled systems, carbon canisters, enhanced and
on-board refuelling controls. A phase-in runs over a few model years: the
share of the newer group grows year by year.

The rows are written as runs of model years (class, first year, last year,
shares). Shares are either given outright (the rows the model documents) or
made from the start and end weights of a phase-in, interpolated by model year
and rounded to seven significant digits, the largest share taking the
rounding rest so the row sums to 100. Every invariant is checked here on the
32-bit values before anything is written.
"""

import random

from gentable import f32, offsets

SEED = 4104
YEARS = range(1965, 2041)
NG = 330

# Class numbers.
PC, TAXI, LGV3, LGV4, LGV6, HGV7, HGV8, PLB, PV4, PV5, NFB6, NFB7, NFB8, FBSD, FBDD, MC, \
    P1, P2, P3, P4, P5 = range(1, 22)
CLASS_CODES = ["PC", "TAXI", "LGV3", "LGV4", "LGV6", "HGV7", "HGV8", "PLB", "PV4", "PV5",
               "NFB6", "NFB7", "NFB8", "FBSD", "FBDD", "MC", "P1", "P2", "P3", "P4", "P5"]


def R(y0, y1, shares):
    """Rows of model years y0..y1. shares: {group: percent} (a fixed row) or
    {group: (start weight, end weight)} (a phase-in over the run)."""
    return (y0, y1, shares)


# ---------------------------------------------------------------- exhaust --
EXH_PLAN = {
    PC: [
        R(1965, 1975, {1: 100}),
        R(1976, 1979, {8: 100}),
        R(1980, 1982, {8: (80, 20), 10: (20, 80)}),
        R(1983, 1986, {10: 100}),
        R(1987, 1989, {10: (70, 15), 13: (30, 85)}),
        R(1990, 1993, {13: 100}),
        R(1994, 1996, {13: (75, 20), 23: (25, 80)}),
        R(1997, 1999, {23: 100}),
        R(2000, 2001, {23: (90, 70), 24: (9.8, 29.7), 171: (0.2, 0.3)}),
        R(2002, 2003, {24: (99.6, 99.5), 171: (0.25, 0.2), 172: (0.15, 0.3)}),
        R(2004, 2004, {24: 99.59112, 172: 0.3925768, 173: 0.0163032}),
        R(2005, 2005, {24: 99.25861, 172: 0.4096478, 173: 0.004508, 174: 0.3272342}),
        R(2006, 2007, {24: (99.5, 99.45), 173: (0.02, 0.015), 174: (0.38, 0.385), 175: (0.1, 0.15)}),
        R(2008, 2009, {24: (99.65, 99.63), 174: (0.05, 0.03), 176: (0.3, 0.34)}),
        R(2010, 2010, {24: 99.61268, 176: 0.3873193}),
        R(2011, 2011, {24: 68.42117, 29: 31.47361, 175: 0.0421566, 176: 0.0630634}),
        R(2012, 2012, {24: 37.84168, 29: 62.02562, 174: 0.0342348, 175: 0.0453811, 176: 0.0530773}),
        R(2013, 2015, {29: (92.0, 60.0), 39: (7.7, 38.0), 176: (0.3, 0.6)}),
        R(2016, 2017, {29: (40.0, 20.0), 39: (57.5, 76.6), 176: (0.5, 0.4), 177: (2.0, 3.0)}),
        R(2018, 2040, {39: 96.68099, 177: 3.3190114}),
    ],
    TAXI: [
        R(1965, 1984, {24: 100}),
        R(1985, 1989, {29: 100}),
        R(1990, 1995, {29: (60, 20), 71: (40, 80)}),
        R(1996, 1999, {71: 100}),
        R(2000, 2001, {71: (70, 40), 73: (20, 40), 19: (10, 20)}),
        R(2002, 2002, {19: 63.0125, 20: 12.48571, 71: 9.37218, 73: 15.12961}),
        R(2003, 2006, {19: (85, 25), 20: (15, 75)}),
        R(2007, 2009, {20: 100}),
        R(2010, 2012, {20: (70, 30), 21: (30, 70)}),
        R(2013, 2014, {21: 100}),
        R(2015, 2016, {21: (60, 30), 22: (30, 50), 39: (10, 20)}),
        R(2017, 2019, {22: (80, 20), 25: (20, 80)}),
        R(2020, 2023, {25: 100}),
        R(2024, 2026, {25: (85, 40), 27: (15, 60)}),
        R(2027, 2032, {27: 100}),
        R(2033, 2035, {27: (80, 40), 47: (20, 60)}),
        R(2036, 2040, {47: 100}),
    ],
    LGV3: [
        R(1965, 1977, {1: 100}),
        R(1978, 1980, {1: (70, 30), 8: (30, 70)}),
        R(1981, 1985, {8: 100}),
        R(1986, 1988, {8: (60, 20), 9: (30, 60), 179: (10, 20)}),
        R(1989, 1992, {9: 100}),
        R(1993, 1994, {9: (70, 40), 15: (20, 40), 179: (10, 20)}),
        R(1995, 1996, {15: (62.3, 50.1), 18: (14.2, 25.3), 179: (18.2, 14.4), 181: (5.3, 10.2)}),
        R(1997, 1997, {15: 31.27354, 18: 40.21468, 28: 2.11356, 181: 16.8012, 182: 9.59702}),
        R(1998, 2000, {18: 100}),
        R(2001, 2002, {18: (60, 30), 182: (40, 70)}),
        R(2003, 2005, {182: 100}),
        R(2006, 2008, {28: (20, 35), 183: (80, 65)}),
        R(2009, 2010, {183: 100}),
        R(2011, 2012, {28: (10, 8), 30: (10, 12), 184: (80, 80)}),
        R(2013, 2015, {184: 100}),
        R(2016, 2017, {30: (15, 10), 184: (60, 30), 185: (25, 60)}),
        R(2018, 2021, {185: 100}),
        R(2022, 2024, {38: (10, 20), 185: (90, 80)}),
        R(2025, 2028, {38: (20, 30), 195: (80, 70)}),
        R(2029, 2032, {195: 100}),
        R(2033, 2035, {195: (70, 30), 196: (30, 70)}),
        R(2036, 2040, {196: 100}),
    ],
    LGV4: [
        R(1965, 1979, {1: 100}),
        R(1980, 1982, {1: (60, 20), 9: (40, 80)}),
        R(1983, 1987, {9: 100}),
        R(1988, 1990, {9: (70, 30), 179: (30, 70)}),
        R(1991, 1993, {179: 100}),
        R(1994, 1996, {15: (30, 20), 179: (50, 30), 180: (20, 50)}),
        R(1997, 1999, {180: 100}),
        R(2000, 2001, {18: (10, 12), 180: (60, 30), 181: (30, 58)}),
        R(2002, 2004, {181: 100}),
        R(2005, 2006, {28: (10, 15), 182: (90, 85)}),
        R(2007, 2009, {182: 100}),
        R(2010, 2011, {30: (8, 10), 183: (92, 90)}),
        R(2012, 2014, {183: 100}),
        R(2015, 2016, {183: (60, 30), 184: (40, 70)}),
        R(2017, 2020, {184: 100}),
        R(2021, 2023, {38: (10, 15), 184: (50, 20), 185: (40, 65)}),
        R(2024, 2027, {185: 100}),
        R(2028, 2030, {185: (70, 30), 195: (30, 70)}),
        R(2031, 2034, {195: 100}),
        R(2035, 2036, {195: (60, 30), 196: (40, 70)}),
        R(2037, 2040, {196: 100}),
    ],
    LGV6: [
        R(1965, 1984, {119: 100}),
        R(1985, 1987, {119: (70, 30), 121: (30, 70)}),
        R(1988, 1990, {121: 100}),
        R(1991, 1993, {119: (8, 3), 121: (85, 72), 122: (7, 25)}),
        R(1994, 1996, {121: (60, 20), 122: (40, 80)}),
        R(1997, 2000, {122: 100}),
        R(2001, 2002, {122: (50, 30), 127: (50, 70)}),
        R(2003, 2005, {127: 100}),
        R(2006, 2007, {127: (60, 30), 128: (40, 70)}),
        R(2008, 2011, {128: 100}),
        R(2012, 2013, {128: (60, 30), 132: (40, 70)}),
        R(2014, 2015, {132: 100}),
        R(2016, 2017, {128: (4, 1), 132: (90, 80), 133: (6, 19)}),
        R(2018, 2019, {132: (60, 30), 133: (40, 70)}),
        R(2020, 2024, {133: 100}),
        R(2025, 2026, {133: (50, 20), 134: (40, 60), 139: (10, 20)}),
        R(2027, 2030, {134: 100}),
        R(2031, 2033, {134: (95, 80), 139: (5, 20)}),
        R(2034, 2035, {134: (60, 30), 139: (40, 70)}),
        R(2036, 2040, {139: 100}),
    ],
    HGV7: [
        R(1965, 1983, {124: 100}),
        R(1984, 1986, {124: (70, 30), 125: (30, 70)}),
        R(1987, 1989, {125: 100}),
        R(1990, 1992, {124: (8, 3), 125: (85, 72), 126: (7, 25)}),
        R(1993, 1995, {125: (60, 20), 126: (40, 80)}),
        R(1996, 1999, {126: 100}),
        R(2000, 2001, {126: (50, 20), 129: (50, 80)}),
        R(2002, 2003, {129: 100}),
        R(2004, 2004, {126: 4.1825, 129: 58.31247, 130: 24.21583, 131: 8.60492, 135: 4.68428}),
        R(2005, 2007, {130: 100}),
        R(2008, 2009, {130: (60, 30), 131: (40, 70)}),
        R(2010, 2013, {131: 100}),
        R(2014, 2015, {131: (60, 30), 135: (40, 70)}),
        R(2016, 2019, {135: 100}),
        R(2020, 2021, {135: (60, 30), 136: (40, 70)}),
        R(2022, 2023, {136: 100}),
        R(2024, 2026, {136: (95, 80), 137: (5, 20)}),
        R(2027, 2028, {136: (60, 30), 137: (40, 70)}),
        R(2029, 2033, {137: 100}),
        R(2034, 2035, {137: (60, 30), 138: (40, 70)}),
        R(2036, 2040, {138: 100}),
    ],
    HGV8: [
        R(1965, 1982, {154: 100}),
        R(1983, 1985, {154: (70, 30), 155: (30, 70)}),
        R(1986, 1991, {155: 100}),
        R(1992, 1994, {155: (60, 20), 157: (40, 80)}),
        R(1995, 1998, {157: 100}),
        R(1999, 2000, {157: (50, 20), 159: (50, 80)}),
        R(2001, 2003, {159: 100}),
        R(2004, 2004, {157: 3.21765, 159: 52.41328, 160: 30.86214, 161: 6.21847, 162: 4.07196,
                       163: 3.2165}),
        R(2005, 2007, {160: 100}),
        R(2008, 2009, {160: (50, 20), 161: (30, 40), 162: (20, 40)}),
        R(2010, 2011, {161: 100}),
        R(2012, 2012, {160: 5.2, 161: 86.3, 162: 8.5}),
        R(2013, 2014, {161: (50, 20), 162: (50, 80)}),
        R(2015, 2018, {162: 100}),
        R(2019, 2020, {162: (40, 10), 163: (40, 50), 164: (20, 40)}),
        R(2021, 2025, {163: 100}),
        R(2026, 2027, {163: (50, 20), 165: (50, 80)}),
        R(2028, 2030, {165: 100}),
        R(2031, 2033, {165: (95, 80), 166: (5, 20)}),
        R(2034, 2035, {165: (50, 20), 166: (50, 80)}),
        R(2036, 2040, {166: 100}),
    ],
    PLB: [
        R(1965, 1982, {187: 100}),
        R(1983, 1985, {187: (70, 40), 48: (30, 60)}),
        R(1986, 1989, {48: 100}),
        R(1990, 1992, {48: (60, 20), 188: (40, 80)}),
        R(1993, 1996, {188: 100}),
        R(1997, 1998, {188: (50, 20), 189: (40, 60), 49: (10, 20)}),
        R(1999, 2001, {49: 100}),
        R(2002, 2002, {49: 46.21846, 50: 28.43719, 189: 4.31258, 190: 11.87293, 191: 9.15884}),
        R(2003, 2005, {50: 100}),
        R(2006, 2007, {50: (60, 30), 191: (40, 70)}),
        R(2008, 2010, {51: 100}),
        R(2011, 2012, {51: (60, 30), 192: (40, 70)}),
        R(2013, 2016, {56: 100}),
        R(2017, 2018, {56: (70, 40), 193: (30, 60)}),
        R(2019, 2024, {58: 100}),
        R(2025, 2026, {58: (60, 30), 194: (40, 70)}),
        R(2027, 2040, {194: 100}),
    ],
    PV4: [
        R(1965, 1979, {16: 100}),
        R(1980, 1982, {16: (70, 30), 17: (30, 70)}),
        R(1983, 1987, {17: 100}),
        R(1988, 1990, {17: (60, 20), 79: (40, 80)}),
        R(1991, 1994, {79: 100}),
        R(1995, 1996, {26: (20, 25), 79: (50, 30), 80: (30, 45)}),
        R(1997, 1999, {80: 100}),
        R(2000, 2001, {26: (10, 10), 31: (5, 8), 80: (55, 30), 81: (30, 52)}),
        R(2002, 2004, {81: 100}),
        R(2005, 2006, {31: (10, 8), 81: (50, 25), 82: (40, 67)}),
        R(2007, 2009, {82: 100}),
        R(2010, 2011, {82: (60, 30), 83: (40, 70)}),
        R(2012, 2014, {83: 100}),
        R(2015, 2015, {41: 2.5, 82: 3.1, 83: 88.2, 84: 6.2}),
        R(2016, 2017, {41: (5, 8), 83: (55, 30), 84: (40, 62)}),
        R(2018, 2022, {84: 100}),
        R(2023, 2024, {84: (60, 30), 85: (40, 70)}),
        R(2025, 2029, {85: 100}),
        R(2030, 2031, {85: (95, 85), 95: (5, 15)}),
        R(2032, 2033, {85: (60, 30), 95: (40, 70)}),
        R(2034, 2040, {95: 100}),
    ],
    PV5: [
        R(1965, 1980, {87: 100}),
        R(1981, 1983, {87: (70, 30), 88: (30, 70)}),
        R(1984, 1989, {88: 100}),
        R(1990, 1992, {33: (10, 15), 88: (60, 25), 89: (30, 60)}),
        R(1993, 1996, {89: 100}),
        R(1997, 1998, {36: (6.3, 5.8), 89: (35.4, 20.2), 140: (24.1, 20.5), 141: (14.8, 22.4),
                       200: (12.2, 18.6), 201: (7.2, 12.5)}),
        R(1999, 2001, {140: 100}),
        R(2002, 2003, {140: (60, 30), 141: (40, 70)}),
        R(2004, 2006, {141: 100}),
        R(2007, 2008, {37: (5, 6), 141: (50, 24), 142: (30, 40), 201: (15, 30)}),
        R(2009, 2011, {142: 100}),
        R(2012, 2013, {142: (60, 30), 149: (25, 45), 202: (15, 25)}),
        R(2014, 2017, {149: 100}),
        R(2018, 2019, {149: (60, 30), 150: (25, 40), 203: (15, 30)}),
        R(2020, 2026, {150: 100}),
        R(2027, 2028, {150: (60, 30), 151: (25, 40), 204: (15, 30)}),
        R(2029, 2040, {151: 100}),
    ],
    NFB6: [
        R(1965, 1984, {91: 100}),
        R(1985, 1987, {91: (70, 30), 92: (30, 70)}),
        R(1988, 1990, {92: 100}),
        R(1991, 1995, {91: (10, 2), 92: (85, 78), 97: (5, 20)}),
        R(1996, 1998, {92: (60, 20), 97: (40, 80)}),
        R(1999, 2003, {97: 100}),
        R(2004, 2005, {97: (60, 30), 98: (40, 70)}),
        R(2006, 2008, {98: 100}),
        R(2009, 2012, {97: (6, 1), 98: (88, 74), 102: (6, 25)}),
        R(2013, 2014, {98: (60, 30), 102: (40, 70)}),
        R(2015, 2021, {102: 100}),
        R(2022, 2023, {102: (60, 30), 103: (40, 70)}),
        R(2024, 2027, {103: 100}),
        R(2028, 2030, {103: (95, 80), 104: (5, 20)}),
        R(2031, 2032, {103: (60, 30), 104: (40, 70)}),
        R(2033, 2040, {104: 100}),
    ],
    NFB7: [
        R(1965, 1983, {44: 100}),
        R(1984, 1986, {44: (70, 30), 45: (30, 70)}),
        R(1987, 1989, {45: 100}),
        R(1990, 1993, {44: (8, 2), 45: (85, 70), 46: (7, 28)}),
        R(1994, 1996, {45: (60, 20), 46: (40, 80)}),
        R(1997, 2001, {46: 100}),
        R(2002, 2003, {46: (50, 20), 93: (50, 80)}),
        R(2004, 2008, {93: 100}),
        R(2009, 2010, {93: (60, 30), 99: (40, 70)}),
        R(2011, 2012, {99: 100}),
        R(2013, 2016, {93: (6, 1), 99: (88, 74), 100: (6, 25)}),
        R(2017, 2018, {99: (60, 30), 100: (40, 70)}),
        R(2019, 2023, {100: 100}),
        R(2024, 2026, {100: (95, 80), 101: (5, 20)}),
        R(2027, 2028, {100: (60, 30), 101: (40, 70)}),
        R(2029, 2034, {101: 100}),
        R(2035, 2036, {101: (60, 30), 105: (40, 70)}),
        R(2037, 2040, {105: 100}),
    ],
    NFB8: [
        R(1965, 1982, {54: 100}),
        R(1983, 1985, {54: (70, 30), 55: (30, 70)}),
        R(1986, 1991, {55: 100}),
        R(1992, 1994, {55: (60, 20), 57: (40, 80)}),
        R(1995, 1998, {57: 100}),
        R(1999, 2000, {57: (50, 20), 59: (50, 80)}),
        R(2001, 2003, {59: 100}),
        R(2004, 2004, {57: 2.81746, 59: 49.31582, 60: 33.41296, 61: 7.11843, 62: 4.21371,
                       63: 3.12162}),
        R(2005, 2007, {60: 100}),
        R(2008, 2009, {60: (50, 20), 61: (30, 40), 62: (20, 40)}),
        R(2010, 2012, {61: 100}),
        R(2013, 2014, {61: (50, 20), 62: (50, 80)}),
        R(2015, 2018, {62: 100}),
        R(2019, 2020, {62: (40, 10), 63: (40, 50), 64: (20, 40)}),
        R(2021, 2025, {63: 100}),
        R(2026, 2027, {63: (50, 20), 65: (50, 80)}),
        R(2028, 2030, {65: 100}),
        R(2031, 2033, {65: (95, 80), 66: (5, 20)}),
        R(2034, 2035, {65: (50, 20), 66: (50, 80)}),
        R(2036, 2040, {66: 100}),
    ],
    FBSD: [
        R(1965, 1984, {107: 100}),
        R(1985, 1987, {107: (70, 30), 109: (30, 70)}),
        R(1988, 1990, {109: 100}),
        R(1991, 1994, {107: (8, 2), 109: (85, 70), 110: (7, 28)}),
        R(1995, 1997, {109: (60, 20), 110: (40, 80)}),
        R(1998, 2003, {110: 100}),
        R(2004, 2005, {110: (50, 20), 111: (50, 80)}),
        R(2006, 2008, {111: 100}),
        R(2009, 2011, {110: (6, 1), 111: (88, 74), 112: (6, 25)}),
        R(2012, 2013, {111: (60, 30), 112: (40, 70)}),
        R(2014, 2017, {112: 100}),
        R(2018, 2020, {111: (5, 1), 112: (88, 74), 114: (7, 25)}),
        R(2021, 2022, {112: (60, 30), 114: (40, 70)}),
        R(2023, 2029, {114: 100}),
        R(2030, 2031, {114: (60, 30), 116: (40, 70)}),
        R(2032, 2035, {116: 100}),
        R(2036, 2037, {116: (60, 30), 118: (40, 70)}),
        R(2038, 2040, {118: 100}),
    ],
    FBDD: [
        R(1965, 1986, {215: 100}),
        R(1987, 1989, {215: (70, 30), 217: (30, 70)}),
        R(1990, 1995, {217: 100}),
        R(1996, 1998, {217: (60, 20), 219: (40, 80)}),
        # 1999 to 2003: the mixed fleet of the bus operators' renewal years;
        # the shares are whole buses of a fleet of 170 (three decimals).
        R(1999, 1999, {219: 28.824, 220: 35.294, 221: 22.941, 222: 7.059, 223: 5.882}),
        "FBDD2000",
        R(2001, 2001, {220: 5.882, 221: 24.118, 222: 0.588, 223: 0.882, 227: 0.588, 228: 16.176,
                       229: 51.765}),
        "FBDD2002",
        R(2003, 2003, {221: 11.765, 224: 23.529, 226: 17.647, 228: 29.412, 229: 17.647}),
        R(2004, 2008, {224: 100}),
        R(2009, 2010, {224: (60, 30), 226: (40, 70)}),
        R(2011, 2016, {226: 100}),
        R(2017, 2018, {226: (60, 30), 227: (40, 70)}),
        R(2019, 2040, {229: 100}),
    ],
    MC: [
        R(1965, 1998, {263: 100}),
        R(1999, 1999, {263: 73.82388, 266: 26.17612}),
        R(2000, 2008, {266: 100}),
        R(2009, 2019, {277: 100}),
        R(2020, 2020, {277: 75.58, 278: 24.42}),
        R(2021, 2040, {277: 2.32, 278: 97.68}),
    ],
}

# The two FBDD rows whose whole-bus shares do not add up to exactly 100: the
# groups and the target decimal sums (in thousandths of a percent).
FBDD_ODD = {
    "FBDD2000": (2000, {219: 10.0, 220: 30.0, 221: 25.0, 222: 4.0, 223: 6.0, 228: 25.0}, 100001),
    "FBDD2002": (2002, {220: 3.0, 221: 21.0, 223: 2.0, 224: 9.0, 228: 22.0, 229: 43.0}, 99999),
}

# ------------------------------------------------------------ evaporative --
HEAVY_EVAP = [
    R(1965, 1970, {21: 100}),
    R(1971, 1972, {21: (70, 30), 22: (30, 70)}),
    R(1973, 1979, {22: 100}),
    R(1980, 1982, {22: (60, 20), 23: (35, 70), 25: (5, 10)}),
    R(1983, 1987, {23: 100}),
    R(1988, 1989, {23: (60, 30), 25: (40, 70)}),
    R(1990, 1994, {25: 100}),
    R(1995, 1995, {25: 50.0, 30: 30.0, 31: 20.0}),
    R(1996, 2000, {30: 100}),
    R(2001, 2003, {31: 100}),
    R(2004, 2005, {31: (50, 20), 32: (30, 50), 33: (20, 30)}),
    R(2006, 2009, {32: 100}),
    R(2010, 2014, {33: 100}),
    R(2015, 2015, {33: 35.0, 34: 65.0}),
    R(2016, 2021, {34: 100}),
    R(2022, 2040, {35: 100}),
]

LIGHT_EVAP = [
    R(1965, 1977, {21: 100}),
    R(1978, 1980, {21: (70, 30), 27: (30, 70)}),
    R(1981, 2000, {27: 100}),
    # Grey imports of older uncontrolled vehicles still registered new.
    R(2001, 2007, {21: (4, 1), 27: (90, 30), 34: (6, 69)}),
    R(2008, 2009, {27: (20, 10), 34: (80, 90)}),
    R(2010, 2040, {34: 100}),
]

SPARE_EVAP = [
    R(1965, 1969, {21: 100}),
    R(1970, 1970, {21: 60.0, 22: 40.0}),
    R(1971, 1975, {22: 100}),
    R(1976, 1976, {22: 50.0, 23: 50.0}),
    R(1977, 1977, {23: 100}),
    R(1978, 1980, {23: 100}),
    R(1981, 1981, {23: 45.0, 24: 55.0}),
    R(1982, 1982, {24: 100}),
    R(1983, 1985, {24: 100}),
    R(1986, 1986, {24: 42.0, 25: 58.0}),
    R(1987, 1987, {25: 100}),
    R(1988, 1989, {25: 100}),
    R(1990, 1990, {25: 47.5, 26: 52.5}),
    R(1991, 1991, {26: 100}),
    R(1992, 1993, {26: 100}),
    R(1994, 1994, {26: 58.3, 28: 41.7}),
    R(1995, 1996, {28: 100}),
    R(1997, 1997, {29: 100}),
    R(1998, 1999, {29: 100}),
    R(2000, 2000, {29: 48.6, 30: 51.4}),
    R(2001, 2001, {30: 100}),
    R(2002, 2002, {30: 38.1, 31: 42.4, 32: 19.5}),
    R(2003, 2003, {32: 100}),
    R(2004, 2004, {32: 55.5, 33: 44.5}),
    R(2005, 2005, {34: 7.8, 35: 64.5, 36: 0.4, 37: 27.3}),
    R(2006, 2006, {33: 35.0, 34: 65.0}),
    R(2007, 2007, {34: 100}),
    R(2008, 2011, {34: 100}),
    R(2012, 2012, {34: 40.0, 35: 60.0}),
    R(2013, 2013, {35: 100}),
    R(2014, 2015, {35: 100}),
    R(2016, 2017, {35: (70, 40), 36: (1.2, 1.8), 37: (28.8, 58.2)}),
    R(2018, 2040, {35: 28, 36: 2.4, 37: 69.6}),
]

EVAP_PLAN = {
    PC: [
        R(1965, 1991, {1: 100}),
        R(1992, 1992, {7: 62.6305, 9: 37.3695}),
        R(1993, 2000, {7: (55, 20), 9: (45, 80)}),
        R(2001, 2040, {14: 100}),
    ],
    TAXI: [
        R(1965, 1984, {21: 100}),
        R(1985, 1986, {21: (60, 30), 28: (40, 70)}),
        R(1987, 2010, {28: 100}),
        R(2011, 2040, {35: 100}),
    ],
    LGV3: LIGHT_EVAP, LGV4: LIGHT_EVAP, PV4: LIGHT_EVAP, PV5: LIGHT_EVAP,
    LGV6: HEAVY_EVAP, HGV7: HEAVY_EVAP, HGV8: HEAVY_EVAP, PLB: HEAVY_EVAP,
    NFB6: HEAVY_EVAP, NFB7: HEAVY_EVAP, NFB8: HEAVY_EVAP, FBSD: HEAVY_EVAP, FBDD: HEAVY_EVAP,
    P2: HEAVY_EVAP, P3: HEAVY_EVAP,
    MC: [
        R(1965, 2019, {1: 100}),
        R(2020, 2020, {1: 75.58, 9: 24.42}),
        R(2021, 2040, {1: 2.32, 9: 97.68}),
    ],
    P1: SPARE_EVAP, P4: SPARE_EVAP, P5: SPARE_EVAP,
}


# ------------------------------------------------------------------ rows --
def round_sig(x, sig):
    if x == 0:
        return 0.0
    from math import floor, log10
    d = sig - 1 - int(floor(log10(abs(x))))
    return round(x, d)


def f32_sum(values):
    """Sum in single precision, in the given order (each step rounded)."""
    s = 0.0
    for v in values:
        s = f32(s + f32(v))
    return s


def phase_row(shares, t, sig):
    """The row of a phase-in at position t (0 at the first, 1 at the last year)."""
    w = {g: a + (b - a) * t for g, (a, b) in shares.items()}
    tot = sum(w.values())
    raw = {g: 100.0 * v / tot for g, v in w.items()}
    big = max(raw, key=lambda g: raw[g])
    row = {g: round_sig(v, sig) for g, v in raw.items() if g != big}
    row[big] = round_sig(100.0 - sum(row.values()), sig)
    # Nudge the largest share by steps of its last digit until the 32-bit sum
    # in group order is within 0.00005 of 100.
    step = 10.0 ** (int(__import__("math").floor(__import__("math").log10(row[big]))) - sig + 1)
    for _ in range(50):
        s = f32_sum(row[g] for g in sorted(row))
        if abs(s - 100.0) <= 5e-5:
            break
        row[big] = round(row[big] + (step if s < 100.0 else -step), 10)
    return row


def odd_fbdd_row(weights, target_milli, rng):
    """A row of three-decimal shares whose decimal sum is target_milli / 1000;
    the 32-bit sum in group order stays within 0.001 of 100. For a sum below
    100 the row is also chosen so that its exact (double) sum lies just over
    0.001 below 100."""
    groups = sorted(weights)
    for _ in range(100000):
        jit = {g: weights[g] * (1 + rng.uniform(-0.15, 0.15)) for g in groups}
        jt = sum(jit.values())
        milli = {g: max(1, int(round(100000 * jit[g] / jt))) for g in groups}
        big = max(groups, key=lambda g: milli[g])
        milli[big] += target_milli - sum(milli.values())
        row = {g: milli[g] / 1000.0 for g in groups}
        s32 = f32_sum(row[g] for g in groups)
        s64 = sum(f32(row[g]) for g in groups)
        if abs(s32 - 100.0) >= 0.001:
            continue
        if s32 != f32(target_milli / 1000.0):
            continue
        if target_milli < 100000 and not (abs(s64 - 100.0) > 0.001):
            continue
        return row
    raise RuntimeError("no row found")


def expand(plan, kind, sig, rng):
    """{(class, year): {group: percent}} from a plan of runs."""
    rows = {}
    for cls, runs in plan.items():
        for run in runs:
            if isinstance(run, str):
                year, weights, target = FBDD_ODD[run]
                rows[(cls, year)] = odd_fbdd_row(weights, target, rng)
                continue
            y0, y1, shares = run
            for y in range(y0, y1 + 1):
                assert (cls, y) not in rows, (kind, cls, y)
                if all(not isinstance(v, tuple) for v in shares.values()):
                    rows[(cls, y)] = dict(shares)
                else:
                    t = 0.0 if y1 == y0 else (y - y0) / (y1 - y0)
                    rows[(cls, y)] = phase_row(shares, t, sig)
    return rows


# ------------------------------------------------------- names and fuels --
EXH_NO_DATA = set([75, 77] + list(range(145, 149)) + list(range(167, 170)) + list(range(197, 200)) +
                  list(range(212, 215)) + [238, 239] + list(range(252, 260)) + list(range(279, 331)))
NO_DATA = "NO DATA -- DO NOT USE"

# Fuel letters of the exhaust groups that carry shares, by class (from the plan's
# group lists: the stated petrol, diesel and LPG groups of each class).
EXH_FUEL_GROUPS = {
    "G": [1, 8, 10, 13, 23, 24, 29, 39, 9, 15, 18, 28, 30, 38, 16, 17, 26, 31, 41, 33, 36, 37,
          263, 266, 277, 278],
    "D": list(range(171, 178)) + [71, 73, 179] + list(range(180, 186)) + [195, 196, 119, 121, 122,
                                                                         127, 128, 132, 133, 134,
                                                                         139] +
         [124, 125, 126, 129, 130, 131, 135, 136, 137, 138, 154, 155, 157] + list(range(159, 167)) +
         list(range(187, 195)) + list(range(79, 86)) + [95, 87, 88, 89] + list(range(200, 205)) +
         [91, 92, 97, 98, 102, 103, 104, 44, 45, 46, 93, 99, 100, 101, 105, 54, 55, 57] +
         list(range(59, 67)) + [107, 109, 110, 111, 112, 114, 116, 118, 215, 217] +
         list(range(219, 225)) + list(range(226, 230)),
    "L": [19, 20, 21, 22, 25, 27, 47, 48, 49, 50, 51, 56, 58, 140, 141, 142, 149, 150, 151],
}
FUEL_WORD = {"G": "Petrol", "D": "Diesel", "L": "LPG", "E": "Zero-emission"}


def stage_label(fuel, year, heavy):
    if fuel == "D":
        stages = [(1985, "pre-Euro"), (1993, "Euro I"), (1997, "Euro II"), (2001, "Euro III"),
                  (2006, "Euro IV"), (2010, "Euro V"), (2014, "Euro VI"), (9999, "Euro VI-E")]
        label = next(s for y, s in stages if year < y)
        if heavy and year >= 2006:
            label += " SCR"
        elif not heavy and year >= 2006:
            label += " DPF"
        return label
    stages = [(1976, "non-catalyst"), (1986, "oxidation catalyst"), (1992, "three-way catalyst"),
              (1997, "TWC Euro 1"), (2001, "TWC Euro 2"), (2006, "TWC Euro 3"), (2011, "TWC Euro 4"),
              (2017, "TWC Euro 5"), (9999, "TWC Euro 6")]
    return next(s for y, s in stages if year < y)


def spans(text):
    """Group numbers of a list such as "1-3, 32, 76"."""
    out = []
    for part in text.split(","):
        a, _, b = part.strip().partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


# Fuel letter of every exhaust group that has data (the attribute table of the
# correction factors holds the same letters; the names take their fuel word
# from it).
EXH_GROUP_FUEL = {}
for _letter, _text in (
        ("G", "1-3, 32, 76, 260-267, 270-271, 274-275, 277, 4-6, 268, 272, 276, 7-10, 33, "
              "11, 13, 15-18, 34, 143-144, 232-237, 269, 273, 278, 23-24, 26, 28-31, 35-39, 41"),
        ("L", "12, 14, 19-22, 25, 27, 40, 47, 48-52, 56, 58, 140-142, 149-152"),
        ("D", "42-46, 53-55, 57, 59-61, 63, 65, 67-74, 78-92, 94-103, 106-115, 117, 119-133, 136, "
              "153-161, 163, 165, 170-193, 195-196, 200-203, 205-211, 216-223, 225, 227, 230-231, "
              "240-251, 62, 64, 66, 93, 104-105, 116, 118, 134-135, 137-139, 162, 164, 166, 194, "
              "204, 215, 224, 226, 228-229")):
    for _g in spans(_text):
        assert _g not in EXH_GROUP_FUEL, _g
        EXH_GROUP_FUEL[_g] = _letter


def exh_names(rows):
    fuel_of = {}
    for letter, groups in EXH_FUEL_GROUPS.items():
        for g in groups:
            assert g not in fuel_of or fuel_of[g] == letter, g
            assert EXH_GROUP_FUEL[g] == letter, g
            fuel_of[g] = letter
    assert set(EXH_GROUP_FUEL) | EXH_NO_DATA == set(range(1, NG + 1))
    assert not (set(EXH_GROUP_FUEL) & EXH_NO_DATA)
    used = {}
    for (cls, year), row in rows.items():
        for g in row:
            c, y0, y1 = used.get(g, (set(), year, year))
            c.add(cls)
            used[g] = (c, min(y0, year), max(y1, year))
    heavy_classes = {LGV6, HGV7, HGV8, PLB, PV5, NFB6, NFB7, NFB8, FBSD, FBDD}
    names, fuels = [], []
    for g in range(1, NG + 1):
        if g in EXH_NO_DATA:
            names.append(NO_DATA)
            fuels.append("")
            continue
        letter = EXH_GROUP_FUEL[g]
        if g in used:
            classes, y0, y1 = used[g]
            cl = "/".join(CLASS_CODES[c - 1] for c in sorted(classes))
            label = stage_label(letter, y0, bool(classes & heavy_classes))
            names.append("%s %s %s, model years %d-%d" % (FUEL_WORD[letter], cl, label, y0, y1))
        else:
            names.append("%s technology group %d (not in the default fleet)" % (FUEL_WORD[letter], g))
        fuels.append(letter)
    return names, fuels


EVAP_LABELS = {
    1: "uncontrolled fuel system", 2: "vented carburettor bowl", 3: "early carbon canister",
    4: "canister, sealed cap", 5: "canister, closed bowl", 6: "canister, fuel injection",
    7: "canister with purge control", 8: "canister, low-permeation hose",
    9: "enhanced evaporative control", 10: "enhanced control, returnless fuel system",
    11: "enhanced control, leak check", 12: "on-board refuelling control, early",
    13: "on-board refuelling control, metal tank", 14: "on-board refuelling vapour recovery",
    15: "low-emission fuel system", 16: "battery electric, no fuel system",
    17: "near-zero evaporative system",
    21: "uncontrolled fuel system", 22: "carbon canister", 23: "canister with sealed cap",
    24: "canister, closed bowl", 25: "canister with purge control", 26: "canister, fuel injection",
    27: "canister, light-duty certification", 28: "canister, dedicated LPG conversion",
    29: "canister, low-permeation hose", 30: "enhanced evaporative control",
    31: "enhanced control, leak check", 32: "enhanced control, returnless fuel system",
    33: "on-board refuelling control, early", 34: "on-board refuelling vapour recovery",
    35: "low-emission fuel system", 36: "battery electric, no fuel system",
    37: "near-zero evaporative system",
}


def evap_names():
    names, fuels = [], []
    for g in range(1, NG + 1):
        if g in (18, 19, 20):
            names.append(NO_DATA)
            fuels.append("")
        elif g >= 38:
            names.append("")
            fuels.append("")
        else:
            letter = "E" if g in (16, 36) else "G"
            user = "cars and motorcycles" if g < 18 else "commercial and heavy vehicles"
            names.append("Evaporative: %s (%s)" % (EVAP_LABELS[g], user))
            fuels.append(letter)
    return names, fuels


# ------------------------------------------------------------- checks --
EXH_CLASS_GROUPS = {
    PC: [1, 8, 10, 13, 23, 24, 29, 39] + list(range(171, 178)),
    TAXI: [24, 29, 39, 71, 73, 19, 20, 21, 22, 25, 27, 47],
    LGV3: [1, 8, 9, 15, 18, 28, 30, 38, 179, 181, 182, 183, 184, 185, 195, 196],
    LGV4: [1, 9, 15, 18, 28, 30, 38] + list(range(179, 186)) + [195, 196],
    LGV6: [119, 121, 122, 127, 128, 132, 133, 134, 139],
    HGV7: [124, 125, 126, 129, 130, 131, 135, 136, 137, 138],
    HGV8: [154, 155, 157] + list(range(159, 167)),
    PLB: list(range(187, 195)) + [48, 49, 50, 51, 56, 58],
    PV4: [16, 17, 26, 31, 41] + list(range(79, 86)) + [95],
    PV5: [33, 36, 37, 87, 88, 89] + list(range(200, 205)) + [140, 141, 142, 149, 150, 151],
    NFB6: [91, 92, 97, 98, 102, 103, 104],
    NFB7: [44, 45, 46, 93, 99, 100, 101, 105],
    NFB8: [54, 55, 57] + list(range(59, 67)),
    FBSD: [107, 109, 110, 111, 112, 114, 116, 118],
    FBDD: [215, 217, 219, 220, 221, 222, 223, 224, 226, 227, 228, 229],
    MC: [263, 266, 277, 278],
}
HEAVY_EVAP_GROUPS = [21, 22, 23, 25, 30, 31, 32, 33, 34, 35]
SPARE_EVAP_GROUPS = [21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37]
EVAP_CLASS_GROUPS = {
    PC: [1, 7, 9, 14], TAXI: [21, 28, 35], LGV3: [21, 27, 34], LGV4: [21, 27, 34],
    PV4: [21, 27, 34], PV5: [21, 27, 34], MC: [1, 9],
    P1: SPARE_EVAP_GROUPS, P4: SPARE_EVAP_GROUPS, P5: SPARE_EVAP_GROUPS,
}
for _c in (LGV6, HGV7, HGV8, PLB, NFB6, NFB7, NFB8, FBSD, FBDD, P2, P3):
    EVAP_CLASS_GROUPS[_c] = HEAVY_EVAP_GROUPS


def check(kind, rows, class_groups, max_groups, classes, counts, cells, ngroups, min_share):
    hist = {}
    for cls in range(1, 22):
        for y in YEARS:
            row = rows.get((cls, y))
            if cls not in classes:
                assert row is None, (kind, cls, y)
                continue
            assert row, (kind, cls, y)
            assert 1 <= len(row) <= max_groups, (kind, cls, y, row)
            hist[len(row)] = hist.get(len(row), 0) + 1
            vals = [f32(row[g]) for g in sorted(row)]
            assert all(0 < v <= 100 for v in vals), (kind, cls, y, row)
            s = f32_sum(vals)
            odd = kind == "exh" and cls == FBDD and y in (2000, 2001, 2002)
            assert abs(s - 100) < (0.001 if odd else 0.0001), (kind, cls, y, s, row)
            if len(row) == 1:
                assert vals[0] == 100.0
        used = sorted({g for (c, y), r in rows.items() if c == cls for g in r})
        if cls in classes:
            assert used == sorted(class_groups[cls]), (kind, cls, used, sorted(class_groups[cls]))
    assert hist == counts, (kind, hist, counts)
    assert sum(len(r) for r in rows.values()) == cells, kind
    assert len({g for r in rows.values() for g in r}) == ngroups, kind
    assert min(f32(v) for r in rows.values() for v in r.values()) == f32(min_share), kind


def generate(out):
    rng = random.Random(SEED)
    exh = expand(EXH_PLAN, "exh", 7, rng)
    evap = expand(EVAP_PLAN, "evap", 6, rng)

    check("exh", exh, EXH_CLASS_GROUPS, 7, set(range(1, 17)),
          {1: 814, 2: 281, 3: 94, 4: 14, 5: 6, 6: 6, 7: 1}, 1787, 163, 0.004508)
    check("evap", evap, EVAP_CLASS_GROUPS, 4, set(range(1, 22)),
          {1: 1284, 2: 137, 3: 172, 4: 3}, 2086, 21, 0.4)
    s = {y: f32_sum(f32(v) for _, v in sorted(exh[(FBDD, y)].items())) for y in (2000, 2001, 2002)}
    assert (round(s[2000], 6), round(s[2001], 6), round(s[2002], 6)) == (100.000999, 99.999001, 99.999001), s

    off = offsets([NG, 76, 21], [1, 1965, 1])
    for name, rows in (("EXH_TG_FRAC_DEFAULTS", exh), ("EVAP_TG_FRAC_DEFAULTS", evap)):
        cells = {off(g, y, c): v for (c, y), row in rows.items() for g, v in row.items()}
        out.table(name, NG * 76 * 21, cells,
                  comment="technology group 1..330, model year 1965..2040, class 1..21; percent")

    en, ef = exh_names(exh)
    vn, vf = evap_names()
    carrying_e = {g for r in exh.values() for g in r}
    carrying_v = {g for r in evap.values() for g in r}
    assert sum(1 for n in en if n == NO_DATA) == 77
    assert all(en[g - 1] != NO_DATA and ef[g - 1] for g in carrying_e)
    assert all(vn[g - 1] != NO_DATA and vf[g - 1] for g in carrying_v)
    for letters in (ef, vf):
        assert set(letters) <= {"", "G", "D", "L", "E"}
    assert all(len(n) <= 128 for n in en + vn)
    out.strings("EXH_TG_NAME_DEFAULTS", en, comment="exhaust group 1..330")
    out.strings("EXH_TG_FUEL_DEFAULTS", ef, comment="exhaust group 1..330: G, D, L or none")
    out.strings("EVAP_TG_NAME_DEFAULTS", vn, comment="evaporative group 1..330")
    out.strings("EVAP_TG_FUEL_DEFAULTS", vf, comment="evaporative group 1..330: G, E or none")
