// What-if edits and user data files on the program data: the write-back of
// one edit by item type and its snapshot, the tables of the user data files
// put in the state of a scenario, and the installation of the edits' part in
// the scenario layer.
#include "engine/activity/scenario_data.hpp"

#include "core/channels.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "core/units.hpp"
#include "data/basins.hpp"
#include "data/climate_tables.hpp"
#include "data/default_tables.hpp"
#include "data/reset.hpp"
#include "data/survival.hpp"
#include "data/tg_fractions.hpp"
#include "engine/activity/activity_sums.hpp"
#include "engine/activity/pop_dumps.hpp"
#include "engine/activity/pop_forecast.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/areas.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_unmet.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace zanto::engine {

namespace {

using scenario::AreaAvgWeather;
using scenario::LoadWISArray;
using scenario::ScenRec;
using scenario::WISArray;
using scenario::WISArrayOf;
using scenario::WISItem;
using units::kKPaPerPsi;
using units::kKmPerMile;
using units::kMilesPerKm;
using units::kPsiPerKPa;
// Rows of a technology-group edit's array. The array holds the fractions as its first ten values
// and the group numbers as the next ten, so this is also the offset of the second column.
constexpr int kTgRows = 10;

// Length of the span handed out for a weather row. PutWeather compares it with the size of the
// edit's array, so a wrong length here would make weather edits store nothing.
std::size_t RowLength(AreaAvgWeather kind) { return kind == AreaAvgWeather::Rvp ? 15 : kHourCount; }

// The weather row of the edit's sub-area, or of the area average.
std::span<float> EditWeatherRow(AreaAvgWeather kind, int index, int sub_area) {
    // Write-back and snapshot both choose their row here, so a snapshot reads the same row that an
    // edit of the same sub-area replaces.
    return scenario::IsValidSubArea(sub_area) ? WIS_SubAreaWeatherRow(kind, index, sub_area)
                                              : scenario::WIS_AreaAvgWeatherRow(kind, index);
}

// ---- Write-back -------------------------------------------------------------

// Temperature, humidity or vapour-pressure edit: its values (converted to
// degrees F or psi under the metric switch) replace the row of its sub-area,
// or of the area average and the territory's sub-area.
void PutWeather(const WISItem& e, AreaAvgWeather kind, int index) {
    const bool metric = scenario::VQUnitsFlag();
    const WISArray& a = *e.array;
    auto write = [&](std::span<float> row) {
        // An empty span (index or sub-area outside the table) or an array of another length leaves
        // the row as it was. The loop below relies on this check, as it indexes the edit's values
        // by the row's length.
        if (row.size() != a.values.size()) return;
        for (std::size_t i = 0; i < row.size(); ++i) {
            float v = a.values[i];
            // The tables stay in degrees F and psi whatever the switch: an edit of 20 degrees C is
            // stored as 68 F, and 100 kPa as about 14.5 psi. Humidity is stored as given.
            if (metric && kind == AreaAvgWeather::Temperature) v = units::CelsiusToFahrenheit(v);
            if (metric && kind == AreaAvgWeather::Rvp) v *= kPsiPerKPa;
            row[i] = v;
        }
    };
    const int sub = e.applies_to.sub_area;
    write(EditWeatherRow(kind, index, sub));
    // An area-average edit is written a second time, to the territory's own row. Both writes start
    // from the edit's unconverted values, so the unit conversion is not applied twice.
    if (!scenario::IsValidSubArea(sub)) write(WIS_SubAreaWeatherRow(kind, index, kTerritorySubArea));
}

// The hourly speed fractions of each set of the edit (their hourly sums
// checked by the caller).
bool PutSpeedFracs(const ScenRec& scen, const WISItem& e) {
    const WISArray& a = *e.array;
    // The edit's integer value is the speed-bin code. It fixes the number of bins, and with it how
    // the flat array is cut into sets.
    const int bins = SpeedBinCount(e.int_value);
    // Values in one set. Set k starts at (k - 1) times this length, so set 3 begins after two full
    // planes; the array must hold as many planes as its third extent says.
    const std::size_t plane = static_cast<std::size_t>(bins) * kSpeedHours;
    const std::span<const float> all(a.values);
    bool stored = true;  // a target outside the tables is reported by the store
    // The store stands to the left of the && so that it runs for each set even after an earlier
    // one failed. With the operands swapped, the first failure would skip the sets after it.
    for (int k = 1; k <= a.extent[2]; ++k)
        stored = Put_SpeedFracs24(scen, e.applies_to, e.int_value, bins, k,
                                  all.subspan(static_cast<std::size_t>(k - 1) * plane, plane)) &&
                 stored;
    return stored;
}

// The groups of a technology-group fraction edit replace the row of its
// model year and class. A row without a group (an empty slot) is passed
// over, so the groups after it still count.
void PutTgFracs(const WISItem& e) {
    // The edit's evap flag chooses the table, not its item type; items 9 and 10 both come through
    // here.
    data::TgFracTable& table = e.applies_to.evap ? data::EVAP_TG_FRAC() : data::EXH_TG_FRAC();
    const int model_year = ModelYearOfIndex(e.applies_to.myr_index);
    const VehClass cls = index_from<VehClass>(e.applies_to.veh_class);
    // The row is cleared first because the edit names just the groups it gives a share. Without
    // this, a group it leaves out would keep its old share beside the new ones.
    for (int g = 1; g <= kTechGroupCount; ++g) table(g, model_year, cls) = 0.0f;
    const WISArray& a = *e.array;
    for (int i = 1; i <= kTgRows; ++i) {
        // Row i is (fraction, group): elements (i, 1) and (i, 2).
        const std::size_t row = static_cast<std::size_t>(i - 1);
        // The first index runs fastest in the flat array, so row 3 has its fraction in values[2]
        // and its group in values[12].
        const float g = a.values[kTgRows + row];
        // The test passes over the (-1, -1) rows that SetTgFracs writes for empty slots. If a
        // group appears twice, the later row wins.
        if (g >= 1.0f) table(static_cast<int>(g), model_year, cls) = a.values[row];
    }
}

void PutTravelValue(const ScenRec& scen, const WISItem& e, float factor) {
    // The no-value marker is compared before scaling, since a multiplied marker would no longer
    // match and would be stored as travel.
    if (e.real_value == scenario::kWISNoReal) return;
    // The stored total is in miles. Items 37 to 39 pass the kilometre factor, so 100 km is stored
    // as about 62.1 miles.
    const float miles = e.real_value * factor;
    Put_VMT_Sum(scen, e.applies_to, nullptr, nullptr, &miles);
}

void PutTravelHours(const ScenRec& scen, const WISItem& e, float factor) {
    HourSums hours;
    // Scaling happens while the array is loaded, so the hourly sums reach Put_VMT_Sum already in
    // miles.
    LoadWISArray(hours, *e.array, factor);
    Put_VMT_Sum(scen, e.applies_to, nullptr, nullptr, nullptr, &hours);
}

// The class-and-fuel table or the detail table of an activity edit, times a
// factor, handed to its Put_ routine.
template <class Detail, class Put>
void PutActivity(const ScenRec& scen, const WISItem& e, bool detail, Put put, float factor = 1.0f) {
    // The Put_ routine tells the two shapes apart by which pointer is set: the sixth argument for
    // the detail table, the fifth for class and fuel. Detail must be the table type that routine
    // takes as its sixth argument.
    if (detail) {
        Detail t;
        LoadWISArray(t, *e.array, factor);
        put(scen, e.applies_to, nullptr, nullptr, nullptr, &t);
    } else {
        ClassFuelSums t;
        LoadWISArray(t, *e.array, factor);
        put(scen, e.applies_to, nullptr, nullptr, &t, nullptr);
    }
}

// Accrual in miles (kilometres under the metric switch), then the odometer
// rebuilt from it.
void PutAccrual(const ScenRec& scen, const WISItem& e, bool detail) {
    PutActivity<AgeDetailSums>(scen, e, detail, [](auto&&... a) { Put_Odo_Sum(a...); },
                               scenario::VQUnitsFlag() ? kMilesPerKm : 1.0f);
    // Must follow the store: it receives just the target of the edit, not its values, so an
    // earlier call would build the odometer from the accrual being replaced.
    Calc_Cum_Odo(e.applies_to);
}

// ---- Snapshot ---------------------------------------------------------------

// The weather row of the edit's sub-area, or of the area average, in the
// units of the file (degrees C, kPa under the metric switch). Nothing when
// the row is not there.
void SetWeather(WISItem& e, AreaAvgWeather kind, int index) {
    const std::span<float> row = EditWeatherRow(kind, index, e.applies_to.sub_area);
    // The edit keeps whatever array it had.
    if (row.empty()) return;
    const bool metric = scenario::VQUnitsFlag();
    WISArray a({static_cast<std::int32_t>(row.size()), 1, 1, 1});
    for (std::size_t i = 0; i < row.size(); ++i) {
        float v = row[i];
        // The reverse of PutWeather, made on a copy of each value: 68 F is reported as 20 degrees
        // C, and the table itself does not change.
        if (metric && kind == AreaAvgWeather::Temperature) v = units::FahrenheitToCelsius(v);
        if (metric && kind == AreaAvgWeather::Rvp) v *= kKPaPerPsi;
        a.values[i] = v;
    }
    e.array = std::move(a);
}

void SetSpeedFracs(const ScenRec& scen, WISItem& e) {
    int code = 0;
    int bins = 0;
    // Both lookups must succeed before the edit is touched, so a failure in either leaves its code
    // and array as they were.
    if (!Get_SpeedBinCode(scen, e.applies_to, code, bins)) return;
    WISArray a({bins, kSpeedHours, 1, 1});
    if (!Get_SpeedFracs24(scen, e.applies_to, bins, std::span<float>(a.values))) return;
    // Code and array are set together, because PutSpeedFracs derives the bin count from the code
    // and slices the array by it.
    e.int_value = code;
    e.array = std::move(a);
}

// The groups of the current technology-group slots with their shares for the
// edit's model year and class; an empty slot, or one whose group has no
// share, is the row (-1, -1).
void SetTgFracs(WISItem& e) {
    const bool evap = e.applies_to.evap;
    const TgSlotList& slots = evap ? TG_SLOTS().evap : TG_SLOTS().exh;
    const data::TgFracTable& table = evap ? data::EVAP_TG_FRAC() : data::EXH_TG_FRAC();
    const int model_year = ModelYearOfIndex(e.applies_to.myr_index);
    const VehClass cls = index_from<VehClass>(e.applies_to.veh_class);
    WISArray a({kTgRows, 2, 1, 1});
    for (int i = 1; i <= kTgRows; ++i) {
        const int g = slots.id(i);
        // The range test comes before the lookup, so the id of an empty slot is not used as a
        // table index.
        const float frac = g >= 1 && g <= kTechGroupCount ? table(g, model_year, cls) : 0.0f;
        // Group 7 with a share of 0.25 gives the row (0.25, 7). A zero share is written as -1 and
        // still returns as zero, since PutTgFracs clears the groups before it reads the rows.
        a.at(i, 1) = frac > 0.0f ? frac : -1.0f;
        a.at(i, 2) = frac > 0.0f ? static_cast<float>(g) : -1.0f;
    }
    e.array = std::move(a);
}

void SetTravelValue(const ScenRec& scen, WISItem& e, float factor) {
    ClassFuelSums sums;
    Get_Vmt_Sum(scen, e.applies_to, nullptr, nullptr, &sums);
    // One cell of the class-and-fuel sums is the value. For item 39 it is scaled to kilometres, so
    // 100 miles is reported as about 160.9.
    e.real_value = sums(index_from<VehClass>(e.applies_to.veh_class), index_from<Fuel>(e.applies_to.fuel)) * factor;
    // This item is a single number, so an array left from earlier use of the record is dropped.
    e.array.reset();
}

void SetTravelHours(const ScenRec& scen, WISItem& e, float factor) {
    HourDetailSums sums;
    // The full hour, class and fuel table is fetched, and the loop below picks the 24-hour column
    // of the edit's class and fuel from it.
    Get_Vmt_Sum(scen, e.applies_to, nullptr, nullptr, nullptr, &sums);
    const VehClass cls = index_from<VehClass>(e.applies_to.veh_class);
    const Fuel fuel = index_from<Fuel>(e.applies_to.fuel);
    WISArray a({kHourCount, 1, 1, 1});
    for (Hour h : kDayHours) a.at(index_value(h)) = sums(h, cls, fuel) * factor;
    e.array = std::move(a);
}

// The class-and-fuel (21 x 3) or detail table of an activity type.
template <class Detail, class Get>
void SetActivity(const ScenRec& scen, WISItem& e, bool detail, int detail_extent, Get get, float factor = 1.0f) {
    if (detail) {
        Detail t;
        get(scen, e.applies_to, nullptr, nullptr, nullptr, &t);
        // The first extent depends on the activity, hours for starts and idle time and ages for
        // population and accrual, and must match the first dimension of Detail.
        e.array = WISArrayOf(t, {detail_extent, kVehClassCount, kFuelCount, 1}, factor);
    } else {
        ClassFuelSums t;
        get(scen, e.applies_to, nullptr, nullptr, &t, nullptr);
        e.array = WISArrayOf(t, {kVehClassCount, kFuelCount, 1, 1}, factor);
    }
}

// ---- User data files --------------------------------------------------------

void DumpSurvival(bool short_term) {
    // Runs before either table is read, so the dump shows the rates as this call leaves them.
    data::Surv_Zero_To_One();
    const int unit = short_term ? scenario::kSurvSTDumpUnit : scenario::kSurvDumpUnit;
    const std::string name = short_term ? "ST_Survival_Rate" : "LT_Survival_Rate";
    const data::SurvivalTable& t = short_term ? data::ST_Survival_Rate() : data::LT_Survival_Rate();
    ChannelTable& ch = channels();
    ch.write_line(unit, "Dumping the array " + name + "(0:AGEYR$,VEH$,FUEL$)");
    ch.write_line(unit, "Age\tVeh\t" + name + "(Gas)\t" + name + "(Dsl)\t" + name + "(LPG)");
    for (VehClass c : kVehClasses)
        for (Age age : kSurvivalAges) {
            std::string row = IntToText(index_value(age)) + "\t" + IntToText(index_value(c));
            for (Fuel f : kFuels) {
                row += '\t';
                row += RealToTextFree(t(age, c, f));
            }
            ch.write_line(unit, row);
        }
    ch.flush(unit);
}

}  // namespace

// The span points into the program data itself, so writing through it changes the table. It relies
// on the first dimension being contiguous. The index is a calendar year for vapour pressure and a
// season for the other kinds.
std::span<float> WIS_SubAreaWeatherRow(AreaAvgWeather kind, int index, int sub_area) {
    const SubArea d = index_from<SubArea>(sub_area);
    if (kind == AreaAvgWeather::Rvp) {
        data::RvpTable& t = data::RVP_TABLE();
        // The range check comes before the element's address is taken; an index outside the table
        // gives an empty span, which PutWeather and SetWeather treat as nothing to do.
        if (!data::RvpTable::in_range(Season::Jan, index, d)) return {};
        return {&t(Season::Jan, index, d), RowLength(kind)};
    }
    data::DiurnalProfileTable& t = kind == AreaAvgWeather::Temperature ? data::TEMP_PROFILE() : data::RH_PROFILE();
    const Season season = index_from<Season>(index);
    if (!data::DiurnalProfileTable::in_range(kFirstHour, season, d)) return {};
    return {&t(kFirstHour, season, d), RowLength(kind)};
}

// Returns false just when a set of speed fractions could not be stored. An item type without a
// case stores nothing and still returns true.
bool WIS_PutEditData(const ScenRec& scen, const WISItem& e) {
    const scenario::WISAppliesTo& at = e.applies_to;
    switch (e.item_type) {
    case 1: PutWeather(e, AreaAvgWeather::Temperature, at.season); break;
    case 3: PutWeather(e, AreaAvgWeather::Humidity, at.season); break;
    case 5: PutWeather(e, AreaAvgWeather::Rvp, at.cal_year); break;
    case 7: return PutSpeedFracs(scen, e);
    case 9: case 10: PutTgFracs(e); break;
    case 11: case 12: case 13: PutTravelValue(scen, e, 1.0f); break;
    case 14: PutTravelHours(scen, e, 1.0f); break;
    case 15: case 16: case 17: case 18:
        PutActivity<HourDetailSums>(scen, e, e.item_type == 18, [](auto&&... a) { Put_Starts_Sum(a...); });
        break;
    case 19: case 20: case 21: case 22:
        PutActivity<AgeDetailSums>(scen, e, e.item_type == 22, [](auto&&... a) { Put_Pop_Sum(a...); });
        break;
    // Items 25 and 26 both carry the detail table, 23 and 24 the class-and-fuel table.
    case 23: case 24: case 25: case 26: PutAccrual(scen, e, e.item_type >= 25); break;
    case 28: case 29: case 30: case 31:
        PutActivity<HourDetailSums>(scen, e, e.item_type == 31, [](auto&&... a) { Put_Idle_Sum(a...); });
        break;
    // Items 37 to 40 are the travel items 11 to 14 given in kilometres. The item type alone
    // decides this, whatever the metric switch says.
    case 37: case 38: case 39: PutTravelValue(scen, e, kMilesPerKm); break;
    case 40: PutTravelHours(scen, e, kMilesPerKm); break;
    default: break;
    }
    return true;
}

// Fewer item types have a snapshot than a write-back; an edit of another type is left unchanged.
void WIS_GetEditData(const ScenRec& scen, WISItem& e) {
    // Used for accrual alone, where it undoes the conversion in PutAccrual. Weather rows convert
    // themselves, and the kilometre travel items have a fixed factor.
    const float km = scenario::VQUnitsFlag() ? kKmPerMile : 1.0f;
    const scenario::WISAppliesTo& at = e.applies_to;
    const int t = e.item_type;
    switch (t) {
    case 1: SetWeather(e, AreaAvgWeather::Temperature, at.season); break;
    case 3: SetWeather(e, AreaAvgWeather::Humidity, at.season); break;
    case 5: SetWeather(e, AreaAvgWeather::Rvp, at.cal_year); break;
    case 7: SetSpeedFracs(scen, e); break;
    case 9: case 10: SetTgFracs(e); break;
    case 13: SetTravelValue(scen, e, 1.0f); break;
    case 14: SetTravelHours(scen, e, 1.0f); break;
    case 17: case 18:
        SetActivity<HourDetailSums>(scen, e, t == 18, kHourCount, [](auto&&... a) { Get_Starts_Sum(a...); });
        break;
    case 21: case 22:
        SetActivity<AgeDetailSums>(scen, e, t == 22, kAgeCount, [](auto&&... a) { Get_Pop_Sum(a...); });
        break;
    case 26:
        SetActivity<AgeDetailSums>(scen, e, true, kAgeCount, [](auto&&... a) { Get_Odo_Sum(a...); }, km);
        break;
    case 30: case 31:
        SetActivity<HourDetailSums>(scen, e, t == 31, kHourCount, [](auto&&... a) { Get_Idle_Sum(a...); });
        break;
    case 39: SetTravelValue(scen, e, kKmPerMile); break;
    case 40: SetTravelHours(scen, e, kKmPerMile); break;
    default: break;
    }
}

// Writes just the cells its lines name and leaves the rest alone, so the caller must first restore
// a table that still holds older lines. An empty list leaves its table untouched.
void StoreUserFileLines(const scenario::UserFileLines& lines) {
    data::PopGrowthRateTable& popg = data::Pop_Growth_Rate();
    for (const scenario::PopGLine& l : lines.popg)
        for (VehClass c : index_range<VehClass>(1, scenario::kPopGRates))
            popg(l.year, c, index_from<Fuel>(l.fuel), kTerritorySlot) =
                l.rates[static_cast<std::size_t>(index_value(c) - 1)];
    RegGrowthTable& regg = REGG_TAB();
    for (const scenario::RegGLine& l : lines.regg) {
        const auto r = index_from<Regime>(l.regime);
        const auto p = index_from<Pollutant>(l.pollutant);
        // Element 0 of each row holds the bin size; the growth values follow from element 1, so
        // values[0] goes to k = 1.
        regg(0, r, p, l.tg) = l.bin_size;
        for (int k = 1; k <= scenario::kRegGValues; ++k) regg(k, r, p, l.tg) = l.values[static_cast<std::size_t>(k - 1)];
    }
    // The extra entry is age 0, which is why the rates below are indexed by the age itself and not
    // by age less one.
    static_assert(scenario::kSurvAges == kAgeCount + 1, "a line holds every age of a survival curve");
    const auto surv = [](data::SurvivalTable& t, const std::vector<scenario::SurvLine>& rows) {
        for (const scenario::SurvLine& l : rows)
            for (Age age : kSurvivalAges)
                t(age, index_from<VehClass>(l.veh), index_from<Fuel>(l.fuel)) =
                    l.rates[static_cast<std::size_t>(index_value(age))];
    };
    surv(data::LT_Survival_Rate(), lines.surv);
    surv(data::ST_Survival_Rate(), lines.surv_st);
}

void Apply_User_Files(const scenario::ScenarioList& list, const scenario::ScenRec& scen) {
    using scenario::UserFileLines;
    // What the tables hold beyond their built-in values: the lines last
    // written, until the next program-data reset.
    static scenario::UserFilesInEffect held;
    static std::uint32_t held_since = 0;
    // A program-data reset wipes the user lines from the tables. If they were still remembered as
    // held, a scenario with the same lines would compare equal and they would not be written
    // again.
    if (held_since != data::ProgDataResets()) {
        held = {};
        held_since = data::ProgDataResets();
    }
    const scenario::UserFilesInEffect want = scenario::UserFilesFor(list, scen);
    // A table whose lines change goes back to its built-in values (where
    // lines were written into it) and takes the lines of the scenario.
    UserFileLines write;
    // Equal lines need no work. Otherwise the built-in values come back first, because the new
    // lines may not cover each cell the old ones changed.
    if (want.lines.popg != held.lines.popg) {
        if (!held.lines.popg.empty()) {
            data::Load_Pop_Growth_Defaults();
            data::Reset_Growth_AllArea();
        }
        write.popg = want.lines.popg;
    }
    if (want.lines.regg != held.lines.regg) {
        if (!held.lines.regg.empty()) Restore_RegimeGrowth_Tables();
        write.regg = want.lines.regg;
        // Called on each change of lines, also when the new scenario has none and the table just
        // went back to its built-in values.
        Note_RegimeGrowth_Changed();
    }
    // Both survival tables are restored together.
    if (want.lines.surv != held.lines.surv || want.lines.surv_st != held.lines.surv_st) {
        // The restore resets both tables, so both sets of lines are written again below even if
        // one of them did not change. If only the short-term lines differ, the long-term ones
        // would otherwise be lost here.
        if (!held.lines.surv.empty() || !held.lines.surv_st.empty()) data::Surv_Restore_Defaults();
        write.surv = want.lines.surv;
        write.surv_st = want.lines.surv_st;
    }
    // Lists of unchanged tables are still empty here, so those tables keep the lines they already
    // hold.
    StoreUserFileLines(write);
    Set_RegimeGrowthFileInEffect(want.regime_growth);
    // Recorded after the store, so that the next call compares against what the tables now
    // contain.
    held = want;
    if (!OptionIsSet(OptionFlag::TEST)) return;
    for (const auto kind : {scenario::UserFileKind::PopG, scenario::UserFileKind::Surv, scenario::UserFileKind::SurvST})
        if (scen.use_file(static_cast<int>(kind))) DumpUserFileKind(kind);
}

void DumpUserFileKind(scenario::UserFileKind kind) {
    using scenario::UserFileKind;
    switch (kind) {
    case UserFileKind::PopG: DumpPopGrowthRate(); break;
    case UserFileKind::RegG: break;
    case UserFileKind::Surv: DumpSurvival(false); break;
    case UserFileKind::SurvST: DumpSurvival(true); break;
    }
}

bool TechGroupHasData(int tech_group, bool evap) {
    const auto kind = evap ? data::TgKind::Evaporative : data::TgKind::Exhaust;
    // The name is trimmed before the comparison, so trailing blanks do not hide the no-data
    // marker.
    return TrimRight(data::TG_NAMES(kind, tech_group)) != data::kNoDataTgName;
}

namespace {

// Reads the built-in fractions, not the tables that PutTgFracs edits, so the answer does not
// depend on edits already applied.
float BuiltInTechFrac(bool evap, int group, int model_year, VehClass veh_class) {
    return data::BuiltInTgFrac(evap ? data::TgKind::Evaporative : data::TgKind::Exhaust, group, model_year,
                               veh_class);
}

Fuel TechGroupFuel(bool evap, int group) {
    // A number outside the group range has no fuel letter to look up, so it is answered before the
    // table is indexed.
    if (group < 1 || group > kTechGroupCount) return kNoFuel;
    return data::FuelOfLetter(data::TG_FUEL_LETTER(evap ? data::TgKind::Evaporative : data::TgKind::Exhaust, group));
}

}  // namespace

// The scenario layer reaches the engine through these function pointers, so this must run before
// that layer applies an edit, takes a snapshot or resets data through them. The entries are
// positional: write-back before snapshot, fraction before fuel.
void Install_Scenario_Data_Access() {
    scenario::wis_prog_data_hook() = {WIS_PutEditData, WIS_GetEditData};
    scenario::tech_group_has_data_hook() = TechGroupHasData;
    scenario::built_in_tech_fracs_hook() = {BuiltInTechFrac, TechGroupFuel};
    scenario::forecast_reads_exh_fracs_hook() = ForecastReadsExhFracs;
    scenario::forecast_rewrites_exh_fracs_hook() = ForecastRewritesExhFracs;
    scenario::scen_data_resets() = {data::Reset_All_ProgData, data::Load_ProgConst_Defaults};
}

}  // namespace zanto::engine
