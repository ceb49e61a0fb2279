"""Helpers shared by the profile, climate and I/M rate table modules.

No generate(): the generator skips this module.
"""

import math


def largest_remainder(weights, total):
    """Non-negative integers proportional to weights that sum exactly to total
    (largest-remainder rounding). All-zero weights give all zeros."""
    s = float(sum(weights))
    if total == 0 or s <= 0.0:
        assert total == 0, "a non-zero total needs a non-zero weight"
        return [0] * len(weights)
    exact = [w * total / s for w in weights]
    base = [int(math.floor(x)) for x in exact]
    short = total - sum(base)
    order = sorted(range(len(weights)), key=lambda i: (-(exact[i] - base[i]), i))
    for i in order[:short]:
        base[i] += 1
    return base


def lognorm_cdf(x, median, sigma):
    """Cumulative share of a log-normal distribution below x (x > 0)."""
    if x <= 0.0:
        return 0.0
    z = (math.log(x) - math.log(median)) / (sigma * math.sqrt(2.0))
    return 0.5 * (1.0 + math.erf(z))


def bin_masses(edges, cdf):
    """Mass of each bin (edges[i], edges[i+1]] of a distribution given by cdf;
    the last bin is open above."""
    out = []
    for i in range(len(edges)):
        hi = cdf(edges[i + 1]) if i + 1 < len(edges) else 1.0
        out.append(max(0.0, hi - cdf(edges[i])))
    return out


def gauss(h, centre, width):
    return math.exp(-0.5 * ((h - centre) / width) ** 2)


# Activity shapes over the 24 hours (hour 1 = the hour after midnight) by
# kind of vehicle: relative weights, not yet percentages.
def hour_shape(kind):
    shapes = {
        # private cars and motorcycles: commuting peaks, quiet night
        "car": lambda h: 0.3 + 6.0 * gauss(h, 8.6, 1.1) + 4.2 * gauss(h, 13.5, 3.5)
        + 6.5 * gauss(h, 18.8, 1.6) + 1.2 * gauss(h, 22.5, 1.5),
        # taxis: on the road all day, a dip before dawn
        "taxi": lambda h: 2.2 + 2.0 * gauss(h, 10.0, 3.0) + 2.4 * gauss(h, 17.0, 3.5)
        - 1.4 * gauss(h, 5.0, 1.2) + 1.0 * gauss(h, 23.0, 1.5),
        # light goods: working day
        "goods_light": lambda h: 0.15 + 5.0 * gauss(h, 10.5, 2.2) + 4.6 * gauss(h, 15.0, 2.4)
        + 1.0 * gauss(h, 19.0, 1.5),
        # heavy goods: working day with some night haulage
        "goods_heavy": lambda h: 0.8 + 4.5 * gauss(h, 10.0, 2.5) + 4.0 * gauss(h, 15.0, 2.5)
        + 0.6 * gauss(h, 2.0, 1.5),
        # public light buses: service day with peaks
        "minibus": lambda h: 0.4 + 4.0 * gauss(h, 8.5, 1.5) + 3.0 * gauss(h, 13.0, 3.5)
        + 4.0 * gauss(h, 18.5, 1.8) + 1.5 * gauss(h, 22.5, 1.5) - 0.35 * gauss(h, 4.0, 1.2),
        # franchised buses: long service day, flat between the peaks
        "bus": lambda h: 0.12 + 3.0 * gauss(h, 8.0, 1.4) + 2.8 * gauss(h, 13.0, 4.0)
        + 3.2 * gauss(h, 18.5, 1.6) + 1.6 * gauss(h, 22.0, 1.6),
        # non-franchised buses: school and works runs, two sharp peaks
        "coach": lambda h: 0.1 + 5.5 * gauss(h, 7.8, 1.0) + 1.8 * gauss(h, 12.5, 2.5)
        + 4.8 * gauss(h, 17.5, 1.2),
    }
    f = shapes[kind]
    return [max(0.02, f(h)) for h in range(1, 25)]


# Kind of vehicle of each class 1..21.
CLASS_KIND = {
    1: "car", 2: "taxi", 3: "goods_light", 4: "goods_light", 5: "goods_light",
    6: "goods_heavy", 7: "goods_heavy", 8: "minibus", 9: "goods_light", 10: "goods_light",
    11: "coach", 12: "coach", 13: "coach", 14: "bus", 15: "bus", 16: "car",
    17: "car", 18: "goods_light", 19: "car", 20: "goods_light", 21: "goods_light",
}


def spread_targets(rng, count, lo, hi):
    """count integer targets in lo..hi, the first two at the ends of the
    range so that the range is met exactly; the order is then shuffled."""
    out = [lo, hi] + [rng.randint(lo, hi) for _ in range(count - 2)]
    rng.shuffle(out)
    return out
