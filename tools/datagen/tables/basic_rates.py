"""Built-in basic emission-rate coefficients of the exhaust technology groups.

BER_ZM (zero-mile rate) and BER_DR (deterioration per 10,000 miles of
odometer), one pair of tables per regime (Normal, Moderate, High, Very High,
Super High), each by pollutant, basic mode and technology group. Rates are in
grams per mile, idle (mode 7) in grams per hour. Only the exhaust pollutants
of the groups with a fuel letter are written (THC, CO, NOx, SOx, PM, Pb and
CO2), in the basic modes the basic-rate step reads: 1 to 5 and 7, for PM also
8 and 9 (tyre and brake wear). Evaporative HC (pollutant 4) comes from its own
module.

How the values are made:
- A bag-2 Normal level per group and pollutant from the group's technology:
  catalyst code and fuel letter, the vehicle kind (car or van, motorcycle,
  light bus on LPG or on petrol, light, medium or heavy diesel) and the
  emission stage of the first model year that carries the group (diesels,
  advanced three-way catalysts, motorcycles). Kind and first model year come from the classes
  and model years in which the built-in technology-group fractions give the
  group a share (tg_fractions.EXH_SPANS), so the rates fit the vehicles that
  use the group. A small jitter per group and pollutant (+-8%) keeps groups
  of one technology apart.
- Mode multipliers: cold bags (1, 4) above the hot bags (2, 3, 5) for THC
  and CO, by far with a catalyst; idle in grams per hour. The light buses on
  LPG and petrol (the public and the private light buses over 3.5 t) run
  outside the unified cycle, where a start is the start factor of those
  classes (about twice a car's) times the first bag: their cold bags lie a
  little above the hot ones, their start NOx at a fifth of the hot. The
  start NOx of an SCR group (NOx modes 1 and 4) is a tenth of its hot NOx,
  held at 0.06 to 0.4 (0.2 to 1.5 g a start with its start factor).
- Regime multipliers on the zero-mile rate, only in the regimes that the
  group's regime-growth tables populate (diesel THC and CO have no Moderate
  and no Very High regime; SOx, Pb and CO2 have only Normal); the other
  regimes hold 0. A catalyst car's Super High regime lies fifty times above
  its Normal rate, a light bus's (whose Normal rate is a bus engine's) at
  most twelve times, about an engine without catalyst.
- Deterioration in every populated regime, never negative, over the life of
  the group's vehicles: the odometer at which the classes that use the group
  keep 2 % of its vehicles, at least 450,000 miles (taxis, public light
  buses and franchised buses run ten times a car's mileage and reach 1 to
  1.4 million; a group that cars use too deteriorates over the cars' life).
  Normal closes a share of the gap to the next populated regime over that
  life, Super High grows by a share of its own zero-mile rate, and every
  dirtier regime deteriorates at least as fast as the cleaner one before
  it. With zero-mile rates and deterioration both ordered, the rates keep
  the order Normal <= Moderate <= High <= Very High <= Super High at every
  odometer.
- PM of catalyst groups that are not diesel, modes 1 and 4, is evaluated as
  z e^(d x) with the odometer capped at 19.82: there d is a growth rate,
  kept so that e^(19.82 d) stays below 3.
- Tyre and brake wear (PM modes 8 and 9) by vehicle kind, 0.006 to 0.027,
  the same in every regime and without deterioration.
- Pb only for non-catalyst petrol (leaded fuel) and as a trace for diesels
  without after-treatment; 0 with a catalyst (SCR included).
- A newer group no dirtier at the same age: the levels above follow the
  technology, but each group grows its emitting regimes over its own drawn
  odometer bins (regime_growth), so a newer group with narrower bins, or one
  of the same emission stage, can overtake the group it replaces as the
  vehicles age. So, class by class and fuel by fuel, the model year ten years
  newer is compared at the same age, ten calendar years later, with the
  older one (calendar years 1997 to 2030, the ages up to the life of the
  class's vehicles over which its groups deteriorate, the territory's odometer at that
  age, the regime-growth table of each calendar year): the running mode of
  the class, and its start mode where both model years are of one
  technology (catalyst, non-catalyst or diesel), weighted over each model
  year's groups of the fuel by their built-in shares. Where the newer model
  year does not stay 3 % below the older one, the rates of its groups that
  the older one does not have are lowered (THC, CO, NOx and PM, every mode
  but tyre and brake wear, every regime, zero-mile rate and linear
  deterioration alike), until no comparison is left above; the order of the
  regimes, and so the I/M arithmetic, is unchanged. The odometer restart of
  the repair programme of 2013/2014 is not part of the comparison: it
  describes the repaired vehicles, not their technology.
"""

import math
import random

from gentable import f32, offsets
from tables import accrual_age, regime_growth, scf_eqn, tg_fractions

SEED = 8112
GROUPS = 330
POLS = (1, 2, 3, 5, 6, 7, 10)
THC, CO, NOX, SOX, PM, PB, CO2 = POLS
PM_CAP_LIN, PM_CAP_EXP = 33.23, 19.82

# The vehicle kind of each class's groups, by fuel (petrol and LPG groups of
# the light classes are cars or vans, the LPG groups of the light buses and
# the medium classes run like an LPG bus).
CLASS_KIND = {
    tg_fractions.PC: "light", tg_fractions.TAXI: "light", tg_fractions.LGV3: "light",
    tg_fractions.LGV4: "light", tg_fractions.PV4: "light",
    tg_fractions.LGV6: "medium", tg_fractions.PLB: "medium", tg_fractions.PV5: "medium",
    tg_fractions.NFB6: "medium",
    tg_fractions.HGV7: "heavy", tg_fractions.HGV8: "heavy", tg_fractions.NFB7: "heavy",
    tg_fractions.NFB8: "heavy", tg_fractions.FBSD: "heavy", tg_fractions.FBDD: "heavy",
    tg_fractions.MC: "moto",
}
WEIGHT = {"moto": 0, "light": 1, "medium": 2, "heavy": 3}


def kind_for(size, cat, fuel):
    """The vehicle kind of a group of fuel and catalyst code in classes of a size."""
    if size == "moto":
        return "moto"
    if fuel == "D":
        return size
    if size != "light":
        return "lpgbus" if fuel == "L" else "petrolbus"
    return "car"


def fleet_use():
    """{group: (size, first model year)} of the groups of the built-in
    fractions: the heaviest size of the classes the group serves and the first
    model year in which it has a share in any of them."""
    use = {}
    for cls, spans in tg_fractions.EXH_SPANS.items():
        for g, (y0, _) in spans.items():
            size = CLASS_KIND[cls]
            if g in use:
                s, y = use[g]
                size = max(size, s, key=WEIGHT.get)
                y0 = min(y0, y)
            use[g] = (size, y0)
    return use


def life_odometers():
    """{group: odometer (10,000 miles)} over which the group's vehicles
    deteriorate: in each class that uses the group, the odometer at the end
    of the life of the class's vehicles of the group's fuel (LIFE_AGES), at
    least NORMAL_LIFE; the shortest of the
    classes (the groups that taxis share with cars deteriorate over the
    cars' life). Taxis, public light buses and franchised buses run ten
    times a car's yearly mileage, and a vehicle does not grow dirtier
    without end as its odometer runs on: over a life of a million miles it
    deteriorates about as far as a car does over its shorter one."""
    odo = class_odometers()
    fuel_of = tg_fractions.EXH_GROUP_FUEL
    out = {}
    for cls, spans in tg_fractions.EXH_SPANS.items():
        for g in spans:
            ages = kept_ages(cls, fuel_of[g])
            life = odo[cls][ages[-1] - 1]
            out[g] = min(out.get(g, 1e9), max(life, NORMAL_LIFE))
    return out


def technology(attrs):
    """{group: (kind, first model year)} of every group with a fuel letter.
    A group of the built-in fleet takes both from the classes and model years
    in which it has a share; any other group (a fraction edit can give it
    one) takes the size of the nearest-numbered fleet group of its fuel and
    the first model year typical of its catalyst code."""
    use = fleet_use()
    out = {}
    for g, (cat, fuel) in sorted(attrs.items()):
        if g in use:
            size, year = use[g]
        else:
            near = min((h for h in use if attrs[h][1] == fuel), key=lambda h: (abs(h - g), h))
            size, year = use[near][0], default_first_year(cat, fuel)
        out[g] = (kind_for(size, cat, fuel), year)
    return out


def default_first_year(cat, fuel):
    return {"NONE": 1970 if fuel != "D" else 2000, "OXID": 1978, "TWCC": 1985, "TWCF": 1992,
            "ATWC": 2002, "SCR ": 2006}[cat]


# Diesel emission stages by first model year: bag-2 Normal THC, CO, NOx, PM
# of a heavy diesel (g/mile).
STAGES = [  # (until model year, THC, CO, NOx, PM); urban buses and trucks of the first
    (1992, 1.4, 5.0, 18.0, 0.80),  # stages measure 1-2 g/km of HC (about 1.4 times as TOG)
    (1996, 1.0, 4.0, 14.0, 0.45),
    (2000, 0.7, 3.2, 12.0, 0.30),
    (2005, 0.45, 2.4, 9.0, 0.2),
    (2009, 0.3, 1.6, 7.0, 0.13),
    (2013, 0.15, 1.2, 4.0, 0.05),
    (9999, 0.08, 0.5, 1.0, 0.01),
]
LIGHT_STAGES = [  # light diesel cars and vans (NOx as measured on the road)
    (1992, 0.30, 1.2, 1.60, 0.14),
    (1996, 0.24, 1.0, 1.50, 0.085),
    (2000, 0.18, 0.8, 1.40, 0.07),
    (2005, 0.12, 0.6, 1.30, 0.06),
    (2009, 0.08, 0.4, 1.20, 0.03),
    (2013, 0.05, 0.35, 0.80, 0.008),
    (9999, 0.03, 0.25, 0.30, 0.0045),  # particulate filters: about 2.8 mg/km, as vans measure on the road
]

# Petrol and LPG bag-2 Normal levels (g/mile): THC, CO, NOx, PM, CO2.
# A catalyst's emitting regimes lie much further above its Normal rate than a
# non-catalyst engine's, so a catalyst group's Normal level sits well below
# that of the group it replaces: at the same age the newer group is no dirtier.
# Non-catalyst petrol cars run at about 7-12 g/km CO in urban driving,
# heavy diesels of the first stages at 2-6 g/km.
PETROL_LEVELS = {
    ("NONE", "car"): (2.4, 10.0, 2.3, 0.05, 480.0),
    ("OXID", "car"): (0.6, 1.5, 1.2, 0.03, 430.0),
    ("TWCC", "car"): (0.3, 1.3, 0.55, 0.015, 400.0),
    ("TWCF", "car"): (0.13, 1.0, 0.3, 0.008, 360.0),
    ("ATWC", "car"): (0.03, 0.7, 0.045, 0.003, 310.0),
    ("NONE", "moto"): (2.5, 15.0, 0.3, 0.05, 120.0),
    ("OXID", "moto"): (1.0, 8.0, 0.3, 0.03, 115.0),
    ("TWCF", "moto"): (0.1, 0.5, 0.06, 0.005, 80.0),
    ("TWCC", "moto"): (0.5, 4.0, 0.2, 0.015, 112.0),
    # Petrol light buses over 3.5 t: a bus's engine burns about 1.6 times a
    # car's fuel.
    ("TWCC", "petrolbus"): (0.4, 4.0, 1.0, 0.015, 640.0),
    ("TWCF", "petrolbus"): (0.25, 2.5, 0.6, 0.01, 580.0),
    ("ATWC", "petrolbus"): (0.08, 1.4, 0.25, 0.004, 520.0),
}
LPG_LEVELS = {
    ("ATWC", "car"): (0.05, 0.8, 0.08, 0.002, 330.0),
    ("TWCF", "car"): (0.2, 2.0, 0.3, 0.005, 340.0),
    # Light buses on LPG: a lean gas engine behind its catalyst (measured
    # LPG minibuses 1-3 g/km CO, 0.3-1 g/km NOx).
    ("TWCF", "lpgbus"): (0.12, 1.5, 0.95, 0.01, 800.0),
    ("ATWC", "lpgbus"): (0.05, 1.0, 0.5, 0.008, 780.0),
}
# The emission stage of a petrol or LPG group's first model year: multipliers
# on THC, CO, NOx, PM and CO2 of the levels above (advanced three-way
# catalysts from their first limits to the latest; motorcycles before and
# after their first limits).
ERA = {  # (catalyst code, kind): [(until model year, THC, CO, NOx, PM, CO2)]
    ("ATWC", "car"): [(2005, 1.5, 1.1, 3.0, 1.3, 1.08), (2010, 1.1, 1.05, 1.6, 1.1, 1.03),
                      (2016, 1.0, 1.0, 1.45, 1.0, 1.0), (9999, 0.85, 0.62, 1.0, 0.8, 0.95)],
    ("NONE", "moto"): [(1998, 1.0, 1.0, 1.0, 1.0, 1.0), (2008, 0.6, 0.6, 1.0, 0.7, 0.95),
                       (9999, 0.35, 0.25, 0.8, 0.5, 0.7)],
    ("TWCF", "lpgbus"): [(2005, 1.0, 1.05, 1.0, 1.0, 1.0), (2011, 0.75, 0.75, 0.75, 0.8, 0.98),
                         (9999, 0.55, 0.55, 0.55, 0.6, 0.96)],
    ("ATWC", "lpgbus"): [(2005, 1.0, 1.0, 1.0, 1.0, 1.0), (2011, 0.75, 0.75, 0.75, 0.8, 0.98),
                         (9999, 0.55, 0.55, 0.55, 0.6, 0.96)],
}
# Diesel engines of each later stage burn a little less fuel.
DIESEL_CO2_STAGE = [(1992, 1.0), (1996, 0.99), (2000, 0.98), (2005, 0.97), (2009, 0.96), (2013, 0.95),
                    (9999, 0.94)]
DIESEL_CO2 = {"light": 360.0, "medium": 900.0, "heavy": 1900.0}
DIESEL_SCALE = {"medium": 0.55, "heavy": 1.0}
WEAR = {"car": (0.008, 0.012), "moto": (0.006, 0.0065), "lpgbus": (0.012, 0.018),
        "petrolbus": (0.012, 0.018), "light": (0.008, 0.012), "medium": (0.012, 0.018),
        "heavy": (0.024, 0.027)}
PB_NONCAT = 0.03
PB_DIESEL = 2.0e-5
SOX_PER_CO2 = {"G": 3.0e-5, "L": 5.0e-6, "D": 1.0e-5}

# Mode multipliers on the bag-2 level: modes 1, 2, 3, 4, 5, 7 (7 in g/hour
# per g/mile).
MODES = (1, 2, 3, 4, 5, 7)
MODE_MULT = {
    (THC, "cat"): {1: 6.0, 2: 1.0, 3: 1.6, 4: 5.0, 5: 1.1, 7: 12.0},
    (THC, "noncat"): {1: 1.5, 2: 1.0, 3: 1.1, 4: 1.4, 5: 1.0, 7: 12.0},
    (THC, "diesel"): {1: 1.4, 2: 1.0, 3: 1.1, 4: 1.3, 5: 1.0, 7: 10.0},
    (CO, "cat"): {1: 5.0, 2: 1.0, 3: 1.5, 4: 4.5, 5: 1.1, 7: 12.0},
    (CO, "noncat"): {1: 1.6, 2: 1.0, 3: 1.1, 4: 1.5, 5: 1.0, 7: 12.0},
    (CO, "diesel"): {1: 1.4, 2: 1.0, 3: 1.1, 4: 1.3, 5: 1.0, 7: 10.0},
    (NOX, "cat"): {1: 1.8, 2: 1.0, 3: 1.2, 4: 1.7, 5: 1.05, 7: 6.0},
    (NOX, "noncat"): {1: 1.1, 2: 1.0, 3: 1.05, 4: 1.1, 5: 1.0, 7: 4.0},
    (NOX, "diesel"): {1: 1.1, 2: 1.0, 3: 1.05, 4: 1.1, 5: 1.0, 7: 4.0},
    # The light buses on petrol and LPG run outside the unified cycle: a
    # start of theirs is the start factor of those classes (about twice a
    # car's) times the first bag, so their cold bags lie only a little above
    # the hot ones, and their start NOx below: a cold engine on a lean gas
    # or a warm-up mixture makes little NOx.
    (THC, "bus"): {1: 1.4, 2: 1.0, 3: 1.15, 4: 1.35, 5: 1.0, 7: 10.0},
    (CO, "bus"): {1: 1.25, 2: 1.0, 3: 1.1, 4: 1.2, 5: 1.0, 7: 10.0},
    (NOX, "bus"): {1: 0.2, 2: 1.0, 3: 1.0, 4: 0.2, 5: 1.0, 7: 4.0},
    (PM, "any"): {1: 2.0, 2: 1.0, 3: 1.2, 4: 1.9, 5: 1.0, 7: 4.0},
    (SOX, "any"): {1: 1.12, 2: 1.0, 3: 1.04, 4: 1.1, 5: 1.0, 7: 6.0},
}
# The start NOx of an SCR group (NOx mode 1 and 4, the mode its starts
# read): a share of its hot NOx, held between these; the start factor of an
# SCR group is 3.591 at a long soak, so a start after a night emits 0.2-1.5 g
# of NOx, before its catalyst lights.
SCR_START_SHARE = 0.1
SCR_START_NOX = (0.06, 0.4)

# Zero-mile rate of each regime relative to Normal (0: regime not populated).
REGIME_MULT = {
    (THC, "cat"): (1.0, 3.0, 8.0, 20.0, 50.0),
    (THC, "noncat"): (1.0, 1.5, 2.5, 4.0, 7.0),
    (THC, "diesel"): (1.0, 0.0, 3.0, 0.0, 8.0),
    (CO, "cat"): (1.0, 3.0, 8.0, 20.0, 50.0),
    (CO, "noncat"): (1.0, 1.5, 2.5, 4.0, 7.0),
    (CO, "diesel"): (1.0, 0.0, 3.0, 0.0, 8.0),
    (NOX, "cat"): (1.0, 3.0, 6.0, 10.0, 15.0),
    (NOX, "noncat"): (1.0, 1.4, 2.0, 3.0, 4.5),
    (NOX, "diesel"): (1.0, 1.2, 1.5, 2.0, 3.0),
    # A light bus's emitting regimes lie nearer its Normal rate than a car's:
    # its worst engines, a failed catalyst on a rich mixture, emit about
    # what an engine without catalyst does, a dozen times a clean one's.
    (THC, "bus"): (1.0, 2.0, 4.0, 7.0, 12.0),
    (CO, "bus"): (1.0, 2.0, 4.0, 7.0, 12.0),
    (NOX, "bus"): (1.0, 1.6, 2.5, 3.5, 5.0),
    (PM, "cat"): (1.0, 2.0, 4.0, 8.0, 15.0),
    (PM, "noncat"): (1.0, 2.0, 4.0, 8.0, 15.0),
    (PM, "diesel"): (1.0, 1.5, 2.5, 4.0, 8.0),
}
FLAT = (1.0, 0.0, 0.0, 0.0, 0.0)
# Running CO2 of the petrol groups whose bag-2 CO2 speed form is centred on
# the bag-2 base speed rather than on 30 km/h: the form raises urban CO2 above
# the level by about a third more than the 30 km/h forms of the other groups,
# so their level is taken that much lower to burn the same fuel in town.
CO2_BASE_FORMS = (scf_eqn.CO2M2_A, scf_eqn.CO2M2_B)
CO2_BASE_FORM_LEVEL = 0.78
CO2_DETERIORATION = 0.00015  # share of the zero-mile rate per 10,000 miles: under 10 % over a life
NORMAL_LIFE = 45.0          # 10,000 miles: the life over which a group deteriorates, at least
NORMAL_REACH = 0.6          # share of the gap to the next regime the Normal rate closes over the life
SUPER_GROWTH = 0.5          # Super High deterioration, share of its zero-mile rate over the life
EXP_LIMIT = 0.9 * math.log(3.0) / PM_CAP_EXP


def bus_of(kind):
    """The mode and regime multipliers of the light buses on petrol and LPG
    ("bus"), or None."""
    return "bus" if kind in ("lpgbus", "petrolbus") else None


def tech_of(cat, fuel):
    if fuel == "D":
        return "diesel"
    return "noncat" if cat == "NONE" else "cat"


def stage_levels(table, year):
    return next(row[1:] for row in table if year <= row[0])


def bag2_levels(cat, fuel, kind, year):
    """Bag-2 Normal level of THC, CO, NOx, PM and CO2 (g/mile)."""
    if fuel == "D":
        if kind == "light":
            thc, co, nox, pm = stage_levels(LIGHT_STAGES, year)
        else:
            s = DIESEL_SCALE[kind]
            thc, co, nox, pm = (v * s for v in stage_levels(STAGES, year))
        return thc, co, nox, pm, DIESEL_CO2[kind] * stage_levels(DIESEL_CO2_STAGE, year)[0]
    levels = (LPG_LEVELS if fuel == "L" else PETROL_LEVELS)[(cat, kind)]
    if (cat, kind) not in ERA:
        return levels
    return tuple(v * m for v, m in zip(levels, stage_levels(ERA[(cat, kind)], year)))


def modes_of(p):
    return MODES + ((8, 9) if p == PM else ())


def exponential(p, fuel, cat, mode):
    return p == PM and fuel != "D" and mode <= 5 and cat != "NONE" and mode in (1, 4)


def base_centred_co2(g):
    """Whether group g's bag-2 CO2 speed form is centred on the bag-2 base speed."""
    row = scf_eqn.LO_A.get(g)
    return row is not None and row[23] in CO2_BASE_FORMS


def group_cells(cat, fuel, kind, year, rng, centred=False, life=None):
    """{(p, mode): ([zm r1..r5], [dr r1..r5])} of one group whose vehicles
    deteriorate over `life` (10,000 miles)."""
    life = NORMAL_LIFE if life is None else life
    tech = tech_of(cat, fuel)
    thc, co, nox, pm, co2 = bag2_levels(cat, fuel, kind, year)
    if centred and fuel != "D":
        co2 *= CO2_BASE_FORM_LEVEL
    level = {THC: thc, CO: co, NOX: nox, PM: pm, CO2: co2}
    jig = {p: rng.uniform(0.92, 1.08) for p in (THC, CO, NOX, PM, CO2)}
    out = {}
    for p in POLS:
        for mode in modes_of(p):
            if p == PM and mode in (8, 9):
                w = WEAR[kind][mode - 8]
                out[(p, mode)] = ([w] * 5, [0.0] * 5)
                continue
            if p in (SOX, PB, CO2):
                mm = MODE_MULT[(SOX, "any")][mode]
                if mode == 7 and kind == "heavy":
                    mm = 3.0
                # CO2 follows the fuel burnt: groups of one technology differ
                # by a quarter of the other pollutants' spread.
                base_co2 = co2 * (1.0 + 0.25 * (jig[CO2] - 1.0))
                if p == CO2:
                    z = base_co2 * mm
                elif p == SOX:
                    z = base_co2 * mm * SOX_PER_CO2[fuel]
                else:
                    z = (0.0 if cat != "NONE" else PB_NONCAT if fuel == "G" else PB_DIESEL) * mm
                d = z * CO2_DETERIORATION if p == CO2 else 0.0
                out[(p, mode)] = ([z, 0.0, 0.0, 0.0, 0.0], [d, 0.0, 0.0, 0.0, 0.0])
                continue
            mm = MODE_MULT[(p, "any")] if p == PM else MODE_MULT.get((p, bus_of(kind)), MODE_MULT[(p, tech)])
            z1 = level[p] * jig[p] * mm[mode]
            if p == NOX and cat == "SCR " and mode in (1, 4):
                z1 = min(max(SCR_START_SHARE * level[p] * jig[p], SCR_START_NOX[0]), SCR_START_NOX[1])
            rm = REGIME_MULT.get((p, bus_of(kind)), REGIME_MULT[(p, tech)])
            zm = [z1 * m for m in rm]
            nxt = next(m for m in rm[1:] if m > 0.0)
            dr = [0.0] * 5
            if exponential(p, fuel, cat, mode):
                dr[0] = NORMAL_REACH * math.log(nxt) / PM_CAP_EXP
                dr[4] = min(2.0 * dr[0], EXP_LIMIT)
            else:
                dr[0] = z1 * NORMAL_REACH * (nxt - 1.0) / life
                dr[4] = zm[4] * SUPER_GROWTH / life
            # A dirtier populated regime deteriorates at least as fast as the
            # cleaner one before it.
            prev = dr[0]
            for r in range(1, 5):
                if rm[r] > 0.0:
                    dr[r] = max(dr[r], prev)
                    prev = dr[r]
            out[(p, mode)] = (zm, dr)
    return out


def rate(z, d, p, fuel, cat, mode, x):
    """The step's rate form at odometer x."""
    if p == PM and fuel != "D" and mode <= 5:
        if cat == "NONE" or mode not in (1, 4):
            return d * min(x, PM_CAP_LIN) + z
        return z * math.exp(d * min(x, PM_CAP_EXP))
    return d * x + z


def populated(p, fuel):
    if p in (SOX, PB, CO2):
        return (1,)
    if fuel == "D" and p in (THC, CO):
        return (1, 3, 5)
    return (1, 2, 3, 4, 5)


# ------------------------------------------- a newer group no dirtier --
HOLD_POLS = (THC, CO, NOX, PM)
HOLD_MARGIN = 0.03               # the newer model year stays this far below the older
HOLD_YEARS = range(1997, 2031)   # calendar years of the older model year
HOLD_STEP = 10                   # model years (and calendar years) between the two
HOLD_SURVIVAL = 0.02             # ages at which the class keeps this share of its vehicles
UC_CLASSES = (tg_fractions.PC, tg_fractions.TAXI, tg_fractions.LGV3, tg_fractions.LGV4, tg_fractions.PV4,
              tg_fractions.MC)


def class_modes(cls):
    """(running mode, start mode) of a class: the unified-cycle classes run
    on modes 5 and 4, the others on 2 and 1."""
    return (5, 4) if cls in UC_CLASSES else (2, 1)


def class_odometers():
    """{class: odometer (10,000 miles) at the end of each age 1..45}, from the
    territory's mileage accrual."""
    out = {}
    for cls, (a, p) in accrual_age.TERRITORY_RULE.items():
        total, odo = 0.0, []
        for miles in accrual_age.power_curve(a, p):
            total += miles
            odo.append(total / 10000.0)
        out[cls] = odo
    return out


# The life of the vehicles of each class over which its groups deteriorate,
# in years, by fuel (petrol, diesel, LPG): the last age at which a model year
# keeps about HOLD_SURVIVAL of its vehicles by a Weibull curve of the class's
# typical life and shape (taxis wear out in under ten years, heavy lorries and
# buses run for twenty; diesel and LPG vehicles retire a little earlier).
LIFE_AGES = {
    1: (27, 26, 22), 2: (14, 13, 11), 3: (25, 24, 21), 4: (25, 23, 20), 5: (27, 25, 22), 6: (30, 29, 25),
    7: (33, 31, 27), 8: (22, 21, 18), 9: (23, 22, 19), 10: (23, 21, 19), 11: (26, 25, 21), 12: (28, 26, 23),
    13: (30, 28, 24), 14: (26, 25, 22), 15: (28, 26, 23), 16: (22, 21, 18),
}


def kept_ages(cls, fuel):
    """Ages 1.. up to the class's life for the fuel (LIFE_AGES)."""
    return list(range(1, LIFE_AGES[cls]["GDL".index(fuel)] + 1))


def table_release(cy):
    """The regime-growth table a calendar year runs with."""
    return "PRE2014" if cy < 2014 else "2014" if cy == 2014 else None


class RegimeMix:
    """The regime fractions of the groups at an odometer, as the run
    interpolates them in the regime-growth tables and normalises them."""

    def __init__(self):
        self.current, self.earlier, self.widths = regime_growth.build()
        self.cache = {}

    def fractions(self, g, p, x, release):
        key = (g, p, x, release)
        f = self.cache.get(key)
        if f is None:
            rec = self.earlier[release].get((g, p), self.current[(g, p)]) if release else self.current[(g, p)]
            w = f32(self.widths[g])
            q = x / w
            f = []
            for r in range(1, 6):
                t = rec[r]
                if not q >= 0.5:
                    y = t[0]
                else:
                    i = 30 if q >= 29.5 else int(math.floor(q + 0.5))
                    j = min(i + 1, 30)
                    xi, xj = (i - 0.5) * w, (j - 0.5) * w
                    y = t[i - 1] if xi == xj else t[i - 1] + (t[j - 1] - t[i - 1]) / (xj - xi) * (x - xi)
                f.append(max(y / 100.0, 0.0))
            total = sum(f) or 1.0
            f = [v / total for v in f]
            self.cache[key] = f
        return f


def hold_comparisons():
    """(class, fuel, calendar year, age, modes, older row, newer row) of every
    comparison of a model year with the one HOLD_STEP years newer whose
    groups of the fuel differ."""
    rows = tg_fractions.exhaust_rows()
    fuel_of = tg_fractions.EXH_GROUP_FUEL
    attrs = regime_growth.attrs()
    out = []
    for cls in sorted(tg_fractions.EXH_SPANS):
        run_mode, start_mode = class_modes(cls)
        for fuel in "GDL":
            ages = kept_ages(cls, fuel)
            for cy in HOLD_YEARS:
                for age in ages:
                    y_old = cy - age + 1
                    y_new = y_old + HOLD_STEP
                    if y_old < tg_fractions.YEARS[0] or y_new > tg_fractions.YEARS[-1]:
                        continue
                    old = {g: v for g, v in rows[(cls, y_old)].items() if fuel_of[g] == fuel}
                    new = {g: v for g, v in rows[(cls, y_new)].items() if fuel_of[g] == fuel}
                    if not old or not new or set(old) == set(new):
                        continue
                    techs = {tech_of(*attrs[g]) for g in list(old) + list(new)}
                    modes = (run_mode, start_mode) if len(techs) == 1 else (run_mode,)
                    out.append((cls, fuel, cy, age, modes, old, new))
    return out


def row_rate(mix, cells, attrs, row, groups, p, mode, x, release):
    """Share-weighted rate of some groups of a row (over the whole row's shares)."""
    total = sum(row.values())
    v = 0.0
    for g in groups:
        cat, fuel = attrs[g]
        zm, dr = cells[g][(p, mode)]
        f = mix.fractions(g, p, x, release)
        v += row[g] * sum(f[r] * rate(zm[r], dr[r], p, fuel, cat, mode, x) for r in range(5))
    return v / total


def hold_needs(cells, attrs, mix, comparisons, odo):
    """Yields (comparison, pollutant, factor) for every comparison whose newer
    model year stays less than HOLD_MARGIN below the older one: the factor
    on the rates of the newer row's own groups that brings it there."""
    for comp in comparisons:
        cls, fuel, cy, age, modes, old, new = comp
        x = odo[cls][age - 1]
        own = [g for g in new if g not in old]
        shared = [g for g in new if g in old]
        for p in HOLD_POLS:
            need = 1.0
            for mode in modes:
                before = row_rate(mix, cells, attrs, old, old, p, mode, x, table_release(cy))
                a = row_rate(mix, cells, attrs, new, own, p, mode, x, table_release(cy + HOLD_STEP))
                b = row_rate(mix, cells, attrs, new, shared, p, mode, x, table_release(cy + HOLD_STEP))
                if a > 0.0 and a + b > (1.0 - HOLD_MARGIN) * before:
                    need = min(need, ((1.0 - HOLD_MARGIN) * before - b) / a)
            if need < 1.0:
                yield comp, p, need


def lower_group(cells, attrs, g, p, factor):
    """Rates of pollutant p of group g times factor in every regime and
    exhaust mode (an exponential form keeps its growth rate)."""
    cat, fuel = attrs[g]
    for mode in MODES:
        zm, dr = cells[g][(p, mode)]
        zm = [v * factor for v in zm]
        if not exponential(p, fuel, cat, mode):
            dr = [v * factor for v in dr]
        cells[g][(p, mode)] = (zm, dr)


def hold_newer_groups(cells, attrs, mix, comparisons, odo):
    """Lowers the newer groups until every comparison holds; returns the
    factor of each (group, pollutant) lowered."""
    factors = {}
    for _ in range(20):
        lowered = False
        for (cls, fuel, cy, age, modes, old, new), p, need in hold_needs(cells, attrs, mix, comparisons, odo):
            assert need > 0.3, (cls, fuel, cy, age, p, need, sorted(old), sorted(new))
            for g in new:
                if g not in old:
                    lower_group(cells, attrs, g, p, need)
                    factors[(g, p)] = factors.get((g, p), 1.0) * need
            lowered = True
        if not lowered:
            return factors
    raise AssertionError("the newer groups do not settle")


def check_newer_groups(cells, attrs, mix, comparisons, odo):
    """Every comparison holds on the 32-bit values."""
    rounded = {g: {k: ([f32(v) for v in zm], [f32(v) for v in dr]) for k, (zm, dr) in per.items()}
               for g, per in cells.items()}
    for comp, p, need in hold_needs(rounded, attrs, mix, comparisons, odo):
        assert need > 1.0 - 1e-4, (comp[:4], p, need)


def check(cells, attrs):
    for g, (cat, fuel) in attrs.items():
        for (p, mode), (zm, dr) in cells[g].items():
            zm, dr = [f32(v) for v in zm], [f32(v) for v in dr]
            assert all(v >= 0.0 for v in zm + dr), (g, p, mode)
            pop = populated(p, fuel)
            assert all(zm[r - 1] == 0.0 and dr[r - 1] == 0.0 for r in range(1, 6) if r not in pop), (g, p, mode)
            for r in pop:
                if not (p == PB and cat != "NONE"):
                    assert zm[r - 1] > 0.0, (g, p, mode, r)
            if exponential(p, fuel, cat, mode):
                assert math.exp(PM_CAP_EXP * dr[0]) < 3.0 and math.exp(PM_CAP_EXP * dr[4]) < 3.0
            # Zero-mile rates and deterioration ordered: the rates are ordered
            # at every odometer, in the linear and the exponential form.
            for a, b in zip(pop, pop[1:]):
                assert zm[a - 1] <= zm[b - 1] and dr[a - 1] <= dr[b - 1], (g, p, mode, a, b)
            for x in (0, 45, 100, 1000):
                rs = [rate(zm[r - 1], dr[r - 1], p, fuel, cat, mode, x) for r in pop]
                assert all(a <= b for a, b in zip(rs, rs[1:])), (g, p, mode, x)
        if cat != "NONE":
            assert all(cells[g][(PB, m)][0][0] == 0.0 for m in MODES), g


def build():
    rng = random.Random(SEED)
    attrs = regime_growth.attrs()
    kinds = technology(attrs)
    lives = life_odometers()
    cells = {g: group_cells(cat, fuel, *kinds[g], rng, base_centred_co2(g), lives.get(g))
             for g, (cat, fuel) in sorted(attrs.items())}
    fleet = RegimeMix(), hold_comparisons(), class_odometers()
    hold_newer_groups(cells, attrs, *fleet)
    check(cells, attrs)
    check_newer_groups(cells, attrs, *fleet)
    return cells


def generate(out):
    cells = build()
    off = offsets([11, 10, GROUPS])
    count = 11 * 10 * GROUPS
    for which, k in (("ZM", 0), ("DR", 1)):
        for r in range(1, 6):
            tab = {}
            for g, per in cells.items():
                for (p, mode), pair in per.items():
                    v = pair[k][r - 1]
                    if v != 0.0:
                        tab[off(p, mode, g)] = v
            if not tab:
                continue
            out.table("BER_%s_EXH_R%d" % (which, r), count, tab,
                      comment="regime %d: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out"
                      % r)
