// The inventory calculation frame of one technology group (see the header).
#include "engine/inventory/talvek_calc.hpp"

#include "core/messages.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/work/inv_acc.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace zanto::engine {

namespace {

constexpr int kMaxAge = 45;
constexpr int kFirstModelYear = 1965;
constexpr int kSeasonAnnual = 15;
constexpr int kSpeedBins = 90;
constexpr int kL1 = kLevelTechGroup;
// The pollutants and processes the area accumulators take from level 1.
constexpr auto kPollutants = index_range(Pollutant::THC, Pollutant::CH4);
constexpr auto kProcesses = index_range(Process::RunningExhaust, Process::BrakeWear);

// With full clearing off, a table of level 1 that is not marked as written holds 0 throughout, so
// the steps below can pass over it without changing a sum.
bool narrowed() noexcept { return !InvAccFullClearing(); }

}  // namespace

// The area populations are already split by fuel, so the group's percentage is turned into its
// share within that fuel: 30 percent with a fuel share of 0.6 gives 0.5. The negated test also
// sends a NaN share to 0, and no division by zero can occur.
float TechPopFrac(float percent, float fuel_share) {
    if (!(fuel_share > 0.0f)) return 0.0f;
    return percent / 100.0f / fuel_share;
}

// Sets the activity of the whole class, fuel and model year, not yet the group's part of it;
// Scale_TG_Activity applies that part later. Travel, trips and population are assigned, but speed
// travel is added to, so level 1 must hold zeros there beforehand.
void Fill_TG_Activity(const scenario::ScenRec& scen, const RunPosition& pos, const TalvekFrame& f) {
    InvAccRec& acc = InvAcc();
    const AreaAverages& area = Area1();
    const DetailTable tb = f.table;
    // The oldest model year also carries every older age up to 45.
    const IndexRange<Age> ages = index_range<Age>(f.age, f.model_year_index == 1 ? kMaxAge : f.age);

    float pop = 0.0f;
    for (Age a : ages) pop += area.pop(a, f.veh, f.fuel);
    // Population is a stock, not an hourly flow, so every time slot gets the same figure.
    for (Hour t : kHourSlots) acc.activity(tb, t, kActPop, kL1) = pop;

    std::array<float, kSpeedBins> fracs{};
    MarkWritten(InvMember::Activity, kL1, tb);
    MarkWritten(InvMember::SpeedTravel, kL1, tb);
    for (Hour hour : kDayHours) {
        const int h = index_value(hour);
        float vkt = 0.0f;
        float trips = 0.0f;
        for (Age a : ages) vkt += area.vkt(hour, a, f.veh, f.fuel);
        for (Age a : ages) trips += area.starts(a, hour, f.veh, f.fuel);
        acc.activity(tb, hour, kActTravel, kL1) = vkt;
        acc.activity(tb, hour, kActTrips, kL1) = trips;

        int bins = 0;
        // An hour without speed fractions adds no speed travel but keeps its travel and trips. The
        // bin count noted here later limits the loop in Scale_TG_Activity.
        if (Get_HourSpeedFracs(scen.talvek_speed_bin, pos, h, bins, std::span<float>(fracs))) {
            NoteSpeedBinsWritten(kL1, bins);
            for (SpeedBin b : index_range<SpeedBin>(1, std::min(bins, kSpeedBins)))
                acc.speed_travel(tb, hour, b, kL1) += fracs[static_cast<std::size_t>(index_value(b) - 1)] * vkt;
        }
    }
}

// Adds the group's emissions to the class row, without I/M from set 1 and with I/M from set 2.
// They already carry the group's share through the hourly emission weight, so they are not scaled
// again. A second call for the same group would count it twice.
void Accum_Area_Emis(const TalvekFrame& f) {
    if (narrowed() && (WrittenTables(InvMember::Emissions, kL1) & TableBit(f.table)) == 0) return;
    const auto& e = InvAcc().emissions;
    const auto no_im = AREA_EMIS_NO_IM();
    const auto im = AREA_EMIS_IM();
    const DetailTable tb = f.table;
    const ClassRow row = ClassRowOf(f.veh);
    for (Hour t : kHourSlots)
        for (Process q : kProcesses)
            for (Pollutant p : kPollutants) no_im(p, q, row, tb, t) += e(1, InvPolSlotOf(p), q, tb, t, kL1);
    for (Hour t : kHourSlots)
        for (Process q : kProcesses)
            for (Pollutant p : kPollutants) im(p, q, row, tb, t) += e(2, InvPolSlotOf(p), q, tb, t, kL1);
    for (Hour t : kHourSlots) NoteResultWritten(ResultStage::Area, row, tb, t);
}

// The age pass marks NO2 for exhaust groups only, so an evaporative group on a freshly cleared
// level returns at the first test.
void Accum_Area_NO2(const TalvekFrame& f) {
    if (narrowed() && (WrittenTables(InvMember::NO2, kL1) & TableBit(f.table)) == 0) return;
    const auto& n = InvAcc().no2;
    const auto no_im = AREA_NO2_NO_IM();
    const auto im = AREA_NO2_IM();
    const DetailTable tb = f.table;
    const ClassRow row = ClassRowOf(f.veh);
    for (Hour t : kHourSlots)
        for (Process q : kProcesses) no_im(q, row, tb, t) += n(1, q, tb, t, kL1);
    for (Hour t : kHourSlots)
        for (Process q : kProcesses) im(q, row, tb, t) += n(2, q, tb, t, kL1);
    for (Hour t : kHourSlots) NoteResultWritten(ResultStage::Area, row, tb, t);
}

// Must run once, after the age pass: the hourly arithmetic multiplies activity by the same share
// itself, so scaling earlier would turn a share of 0.5 into 0.25.
void Scale_TG_Activity(const TalvekFrame& f) {
    InvAccRec& acc = InvAcc();
    const float share = f.tech_pop_frac;
    const std::uint8_t act = narrowed() ? WrittenTables(InvMember::Activity, kL1) : kAllTables;
    const std::uint8_t spd = narrowed() ? WrittenTables(InvMember::SpeedTravel, kL1) : kAllTables;
    for (DetailTable tb : index_range(kTabNonCat, kTabTotal)) {
        if (act & TableBit(tb))
            for (ActivityQuantity k : index_range(kActTravel, kActPop))
                for (Hour t : kHourSlots) acc.activity(tb, t, k, kL1) *= share;
        // The bins above those written hold +0.0, which a finite share
        // that is not negative keeps.
        const int bins = std::isfinite(share) && share >= 0.0f ? SpeedBinsWritten(kL1) : kSpeedBins;
        if (spd & TableBit(tb))
            for (SpeedBin b : index_range<SpeedBin>(1, bins))
                for (Hour t : kHourSlots) acc.speed_travel(tb, t, b, kL1) *= share;
    }
}

void Accum_Area_Activity(const TalvekFrame& f) {
    const InvAccRec& acc = InvAcc();
    const DetailTable tb = f.table;
    const ClassRow row = ClassRowOf(f.veh);
    // Hour 1 stands for the day, since each hour holds the same vehicles and a sum over hours
    // would count them repeatedly.
    AREA_CLASS_POP()(row, tb) += acc.activity(tb, Hour{1}, kActPop, kL1);
    const auto vkt = AREA_CLASS_VKT();
    const auto trips = AREA_CLASS_TRIPS();
    for (Hour t : kHourSlots) vkt(t, row, tb) += acc.activity(tb, t, kActTravel, kL1);
    for (Hour t : kHourSlots) trips(t, row, tb) += acc.activity(tb, t, kActTrips, kL1);
}

void Talvek_Calc(scenario::ScenRec& scen, RunPosition& pos) {
    // One frame for the run: the soak shares are a table of their own, kept
    // off the stack and not allocated per call.
    static TalvekFrame f;
    // The static frame keeps the previous call's values, so what the later steps read has to be
    // set again for each group.
    f.veh = pos.veh_class;
    f.model_year_index = pos.model_year_index;
    f.cal_year = pos.cal_year;
    // Age counts from 1 in the model year itself: index 40 is model year 2004, which in 2010 has
    // age 2010 - 40 - 1963 = 7.
    f.age = pos.cal_year - pos.model_year_index - (kFirstModelYear - 2);
    f.is_evap = pos.evap_tg;
    f.slot = pos.tg_slot;

    // The model year is older than the tables hold (or not yet built).
    if (f.age > kMaxAge || f.age < 1) return;
    const TgSlotList& list = f.is_evap ? TG_SLOTS().evap : TG_SLOTS().exh;
    // A slot with group number 0 is empty and adds nothing.
    if (list.id(f.slot) == 0) return;
    if (!IsFuel(pos.fuel))
        FatalErrorMsg("Talvek_Calc", "Unknown fuel type");
    f.fuel = pos.fuel;

    f.table = index_from<DetailTable>(TG_Class_Flag(f.is_evap, f.slot));
    const TgFuelFrac& shares = f.is_evap ? TG_FUEL_FRAC_EVAP() : TG_FUEL_FRAC_EXH();
    f.tech_pop_frac = TechPopFrac(list.frac(f.slot), shares(f.fuel, kFirstModelYear - 1 + f.model_year_index, f.veh));

    Fill_TG_Activity(scen, pos, f);

    if (pos.season == kSeasonAnnual) {
        f.first_month = 1;
        f.last_month = 12;
        // The age pass sums its rates over the months and divides by this count, so it has to
        // match the month range.
        f.month_count = 12;
    } else {
        // A month, or the "N/A" slot 13, which the weather and offset tables
        // also hold.
        f.first_month = pos.season;
        f.last_month = pos.season;
        f.month_count = 1;
    }
    // Only the evaporative resting and diurnal rates read the soak split.
    if (f.is_evap) f.soak_day_split = SplitSoakByHourKept(f.veh);

    // The derived values need the CO2, CO and THC that the age pass leaves in level 1, and the
    // area sums follow both.
    Talvek_Age_Pass(scen, pos, f);
    Derive_Fuel_SOx_Pb(scen, f);
    Accum_Area_Emis(f);
    Accum_Area_NO2(f);
    Scale_TG_Activity(f);
    // Evaporative groups draw on the same vehicles and travel as exhaust groups, so adding both
    // would count them twice.
    if (!f.is_evap) Accum_Area_Activity(f);
}

}  // namespace zanto::engine
