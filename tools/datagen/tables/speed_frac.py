"""Fallback speed fractions for sub-areas without speed-distribution records
(DEF_SPEED_FRAC): 19 values x hour 24 x class 21 x grade 3, first index
fastest. Value 1 of an entry is not used (0); values 2..19 are the percent of
travel in the 5 mph bins 0-5 .. 85-90.

The model is the one of the territory's records (speed_dist): a congested
share around 12 mph mixed with the class's free-flow speed law, the
congested share following the hour of the day at the traffic level of 2016.
Hour h covers clock hour h - 1. Each grade-1 entry of classes 1..16 sums to
exactly 100 (hundredths by largest remainder); classes 17..21, which the
model does not cover, and grades 2 and 3 carry no travel (all 0).
"""

from gentable import f32, offsets
from tables.speed_dist import (FREE_BY_CLASS, HOURLY_CONGESTION, LAST_MEASURED, bin_shares, hundredths,
                               traffic_growth)

VALUES = 19
BINS = 18
HOURS = 24
CLASSES = 21
GRADES = 3
TRAFFIC_GROWTH_2016 = traffic_growth(LAST_MEASURED)


def entry(cls, hour):
    cong = min(0.8, TRAFFIC_GROWTH_2016 * HOURLY_CONGESTION[hour - 1])
    mean, sd = FREE_BY_CLASS[cls]
    free = bin_shares(mean, sd)[:BINS]
    jam = bin_shares(12.0, 6.0)[:BINS]
    mix = [cong * j + (1 - cong) * f for j, f in zip(jam, free)]
    tot = sum(mix)
    return hundredths([x / tot for x in mix])


def generate(out):
    off = offsets([VALUES, HOURS, CLASSES, GRADES])
    cells = {}
    for cls in range(1, 17):
        for hour in range(1, HOURS + 1):
            bins = entry(cls, hour)
            s = 0.0
            for b, v in enumerate(bins, start=2):
                assert v >= 0
                cells[off(b, hour, cls, 1)] = v
                s = f32(s + f32(v))
            assert abs(s - 100.0) < 1e-3, (cls, hour, s)
    out.table("DEF_SPEED_FRAC_DEFAULTS", VALUES * HOURS * CLASSES * GRADES, cells,
              comment="19 x hour 24 x class 21 x grade 3: value 1 unused, bins 1..18 in percent; "
                      "grade 1 of classes 1..16 only")
