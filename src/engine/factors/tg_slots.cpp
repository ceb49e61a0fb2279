// Technology-group slots: the build from the fraction tables, the built-in
// catalyst and fuel tables of the groups, and the slot queries.
#include "engine/factors/tg_slots.hpp"

#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/run_position.hpp"
#include "core/text.hpp"
#include "data/tg_fractions.hpp"
#include "scenario/wis_records.hpp"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

namespace zanto::engine {

namespace {

// One row of the attribute tables: a catalyst code and fuel letter and the
// ranges of groups that carry them.
struct Range {
    // Both ends are included, so a single group is written with the same number twice.
    int lo, hi;
};
struct AttrRow {
    // Null for the row of groups without data. MakeTable then leaves their four characters NUL but
    // still counts the groups as covered.
    const char* cat;  // 4 characters
    char fuel;
    std::initializer_list<Range> groups;
};

struct AttrTable {
    // One extra entry lets the group number serve as the index. The four characters carry no
    // terminating NUL, so they must be read with an explicit length.
    std::array<std::array<char, 4>, kTechGroupCount + 1> cat{};  // [0] unused
    std::array<char, kTechGroupCount + 1> fuel{};
    bool complete = false;  // every group 1..330 set by exactly one row
};

// Expands the ranges into one entry per group and counts how often each group is named. A group
// named twice takes the values of the later row and leaves complete false, as does a group that no
// row names.
AttrTable MakeTable(std::initializer_list<AttrRow> rows) {
    AttrTable t;
    std::array<int, kTechGroupCount + 1> seen{};
    for (const AttrRow& row : rows) {
        for (const Range& r : row.groups) {
            for (int g = r.lo; g <= r.hi; ++g) {
                // Stops before writing outside the arrays. The table comes back partly filled with
                // complete still false.
                if (g < 1 || g > kTechGroupCount) return t;
                ++seen[static_cast<std::size_t>(g)];
                // Copies exactly four characters, so shorter codes need blanks in the row, as in
                // "SCR ".
                if (row.cat) std::memcpy(t.cat[static_cast<std::size_t>(g)].data(), row.cat, 4);
                t.fuel[static_cast<std::size_t>(g)] = row.fuel;
            }
        }
    }
    t.complete = true;
    for (int g = 1; g <= kTechGroupCount; ++g) t.complete = t.complete && seen[static_cast<std::size_t>(g)] == 1;
    return t;
}

const AttrTable& ExhAttrs() {
    // Built on the first call and kept for the rest of the run, so string views into it stay
    // valid. To move a group to another row, take it out of the old range as well, or
    // AttributeTablesComplete turns false.
    static const AttrTable t = MakeTable({
        {"NONE", 'G', {{1, 3}, {32, 32}, {76, 76}, {260, 267}, {270, 271}, {274, 275}, {277, 277}}},
        {"OXID", 'G', {{4, 6}, {268, 268}, {272, 272}, {276, 276}}},
        {"TWCC", 'G', {{7, 10}, {33, 33}}},
        {"TWCF", 'G', {{11, 11}, {13, 13}, {15, 18}, {34, 34}, {143, 144}, {232, 237}, {269, 269},
                       {273, 273}, {278, 278}}},
        {"ATWC", 'G', {{23, 24}, {26, 26}, {28, 31}, {35, 39}, {41, 41}}},
        {"ATWC", 'L', {{12, 12}, {14, 14}, {19, 22}, {25, 25}, {27, 27}, {40, 40}, {47, 47}}},
        {"TWCF", 'L', {{48, 52}, {56, 56}, {58, 58}, {140, 142}, {149, 152}}},
        {"NONE", 'D', {{42, 46}, {53, 55}, {57, 57}, {59, 61}, {63, 63}, {65, 65}, {67, 74}, {78, 92},
                       {94, 103}, {106, 115}, {117, 117}, {119, 133}, {136, 136}, {153, 161}, {163, 163},
                       {165, 165}, {170, 193}, {195, 196}, {200, 203}, {205, 211}, {216, 223}, {225, 225},
                       {227, 227}, {230, 231}, {240, 251}}},
        {"SCR ", 'D', {{62, 62}, {64, 64}, {66, 66}, {93, 93}, {104, 105}, {116, 116}, {118, 118},
                       {134, 135}, {137, 139}, {162, 162}, {164, 164}, {166, 166}, {194, 194}, {204, 204},
                       {215, 215}, {224, 224}, {226, 226}, {228, 229}}},
        {nullptr, '\0', {{75, 75}, {77, 77}, {145, 148}, {167, 169}, {197, 199}, {212, 214}, {238, 239},
                         {252, 259}, {279, 330}}},
    });
    return t;
}

const AttrTable& EvapAttrs() {
    static const AttrTable t = MakeTable({
        {"NONE", 'G', {{1, 2}, {4, 4}, {21, 22}}},
        {"NONE", 'E', {{16, 16}, {36, 36}}},
        {"CAT ", 'G', {{3, 3}, {5, 15}, {17, 17}, {23, 23}, {25, 35}, {37, 37}}},
        {"NCAT", 'G', {{24, 24}}},
        {nullptr, '\0', {{18, 20}, {38, 330}}},
    });
    return t;
}

// Must have static storage: EXH_TG_CAT and EVAP_TG_CAT return a view of it after an error, and a
// local array would be gone by then.
constexpr char kNoCat[4] = {'\0', '\0', '\0', '\0'};

bool CheckGroup(const char* routine, int group) {
    if (group >= 1 && group <= kTechGroupCount) return true;
    ErrorMsg(routine, "Technology group out of range: " + IntToText(group));
    return false;
}

// Does not check the group; callers run CheckGroup first. The view is always four characters long,
// even when they are all NUL.
std::string_view CatOf(const AttrTable& t, int group) {
    return {t.cat[static_cast<std::size_t>(group)].data(), 4};
}

bool SlotInRange(const char* routine, int slot) {
    if (slot >= 1 && slot <= kTgSlotCount) return true;
    ErrorMsg(routine, "Technology group slot out of range: " + IntToText(slot));
    return false;
}

// The slot's group id; 0 (with an error for a slot outside 1..16) when none.
int SlotId(const char* routine, const TgSlotList& list, int slot) {
    // The range test must come first, because TgSlotList::id indexes its array unchecked.
    return SlotInRange(routine, slot) ? list.id(slot) : 0;
}

int CatFlagOf(bool evaporative, int group) {
    // Returns ahead of CheckGroup, so an empty slot does not produce an out-of-range message.
    if (group < 1) return 2;  // an empty slot has no code
    if (!CheckGroup("TG_CatFlagById", group)) return 2;
    // A group without data holds NUL characters, which differ from "NONE", so it too gets 2.
    return CatOf(evaporative ? EvapAttrs() : ExhAttrs(), group) == "NONE" ? 1 : 2;
}

// For petrol the catalyst flag itself is the table index, 1 or 2. No fuel leads to index 3.
// Anything that is not one of the three fuels falls back to 1.
int ClassFromFuel(Fuel fuel, int cat_flag) {
    switch (fuel) {
    case Fuel::Petrol: return cat_flag;
    case Fuel::Diesel: return 4;
    case Fuel::LPG: return 5;
    default: return 1;
    }
}

}  // namespace

TgSlots& TG_SLOTS() {
    // One shared object: each build replaces the list that the slot queries read, so the list must
    // be built for the wanted class and model year before they are called.
    static TgSlots slots;
    return slots;
}

void Build_TG_Slots(const data::TgFracTable& fractions, bool evaporative, VehClass veh_class,
                    int model_year_index, TgSlotList& list, int& count) {
    const char* routine = evaporative ? "Ev_TG_Init" : "Ex_TG_Init";
    for (int s = 1; s <= 10; ++s) {
        list.id(s) = 0;
        list.frac(s) = 0.0f;
    }
    count = 0;
    // The class and index are checked before the fraction table is read. On an error the caller
    // gets count 0.
    if (!IsVehClass(veh_class)) {
        ErrorMsg(routine, "Vehicle class out of range: " + IntToText(index_value(veh_class)));
        return;
    }
    if (model_year_index < 1 || model_year_index > 76) {
        ErrorMsg(routine, "Model year index out of range: " + IntToText(model_year_index));
        return;
    }
    // Index 1 is model year 1965 and index 76 is 2040.
    const int model_year = model_year_index + 1964;
    float sum = 0.0f;
    bool dropped = false;
    for (int g = 1; g <= kTechGroupCount; ++g) {
        const float x = fractions(g, model_year, veh_class);
        // Written as a negated comparison so that a NaN share is skipped as well.
        if (!(x > 0.0f)) continue;
        // The list is full, so further groups are only noted. Their shares stay out of sum, and
        // with ACTT set the check on the total can then warn too.
        if (count == kTgSlotCount) {
            dropped = true;
            continue;
        }
        // Counting up before storing makes count the number of the slot just filled, so ids and
        // shares stay paired.
        ++count;
        list.id(count) = g;
        list.frac(count) = x;
        sum += x;
    }
    // The texts are built only when a warning is due.
    const auto where = [&] {
        return " MYr=" + IntToText(model_year_index) + " Veh=" + IntToText(index_value(veh_class));
    };
    const std::string_view kind = evaporative ? "Evap" : "Exhaust";
    if (dropped)
        WarningMsg(routine, std::string(kind) + " technology groups beyond slot 16 left out!!\r\n" + where());
    // The sum is in percent and covers the stored groups only. A total of 99.999 warns, while
    // 99.9997 passes.
    if (OptionIsSet(OptionFlag::ACTT) && std::fabs(100.0f - sum) > 5.0E-4f)
        WarningMsg(routine, std::string(kind) + " fractions do not add!!\r\n" + where() + " Check=" +
                                std::string(Trim(RealToTextF(sum))));
}

void Ex_TG_Init(VehClass veh_class, int model_year_index, int& count) {
    Build_TG_Slots(data::EXH_TG_FRAC(), false, veh_class, model_year_index, TG_SLOTS().exh, count);
}
void Ev_TG_Init(VehClass veh_class, int model_year_index, int& count) {
    Build_TG_Slots(data::EVAP_TG_FRAC(), true, veh_class, model_year_index, TG_SLOTS().evap, count);
}
void Ex_TG_Init(const RunPosition& pos, int& count) { Ex_TG_Init(pos.veh_class, pos.model_year_index, count); }
void Ev_TG_Init(const RunPosition& pos, int& count) { Ev_TG_Init(pos.veh_class, pos.model_year_index, count); }
// The applies-to record keeps the class as the number it was written with.
void Ex_TG_Init(const scenario::WISAppliesTo& pos, int& count) {
    // The stored number is converted unchecked here; Build_TG_Slots refuses a class outside the
    // table.
    Ex_TG_Init(index_from<VehClass>(pos.veh_class), pos.myr_index, count);
}
void Ev_TG_Init(const scenario::WISAppliesTo& pos, int& count) {
    Ev_TG_Init(index_from<VehClass>(pos.veh_class), pos.myr_index, count);
}

std::string_view EXH_TG_CAT(int group) {
    if (!CheckGroup("EXH_TG_CAT", group)) return {kNoCat, 4};
    return CatOf(ExhAttrs(), group);
}
char EXH_TG_FUEL(int group) {
    if (!CheckGroup("EXH_TG_FUEL", group)) return '\0';
    return ExhAttrs().fuel[static_cast<std::size_t>(group)];
}
std::string_view EVAP_TG_CAT(int group) {
    if (!CheckGroup("EVAP_TG_CAT", group)) return {kNoCat, 4};
    return CatOf(EvapAttrs(), group);
}
char EVAP_TG_FUEL(int group) {
    if (!CheckGroup("EVAP_TG_FUEL", group)) return '\0';
    return EvapAttrs().fuel[static_cast<std::size_t>(group)];
}

// The first call builds both tables if they are not built yet, unless the exhaust table already
// fails and the evaporative one is not looked at.
bool AttributeTablesComplete() { return ExhAttrs().complete && EvapAttrs().complete; }

Fuel Get_TG_Fuel(int group, bool evaporative) {
    if (!CheckGroup("Get_TG_Fuel", group)) return kNoFuel;
    return data::FuelOfLetter((evaporative ? EvapAttrs() : ExhAttrs()).fuel[static_cast<std::size_t>(group)]);
}

Fuel TG_FuelIdx(int slot, bool evaporative) {
    const TgSlots& s = TG_SLOTS();
    const int id = SlotId("TG_FuelIdx", evaporative ? s.evap : s.exh, slot);
    // An empty slot ends here, without the range error that Get_TG_Fuel would report for group 0.
    return id <= 0 ? kNoFuel : Get_TG_Fuel(id, evaporative);
}

int Get_TG_Id(Pollutant selector, int slot) { return SlotId("Get_TG_Id", TG_SLOTS().list(selector), slot); }

float Get_TG_Frac(Pollutant selector, int slot) {
    // frac() does not check its index, hence the test here. A stored share of 25 comes back as
    // 0.25.
    if (!SlotInRange("Get_TG_Frac", slot)) return 0.0f;
    return TG_SLOTS().list(selector).frac(slot) / 100.0f;
}

Fuel Get_TG_FuelIdx(Pollutant selector, int slot) {
    const Fuel f = TG_FuelIdx(slot, selector == Pollutant::EvapHC);
    return IsFuel(f) ? f : Fuel::Petrol;
}

int TG_CatFlag(Pollutant selector, int slot) {
    return CatFlagOf(selector == Pollutant::EvapHC, SlotId("TG_CatFlag", TG_SLOTS().list(selector), slot));
}

int TG_CatFlagById(Pollutant selector, int group) { return CatFlagOf(selector == Pollutant::EvapHC, group); }

int TG_Class(Pollutant selector, int slot) {
    // An empty slot gives 2: its fuel defaults to petrol and its catalyst flag is 2. Group 42,
    // "NONE" with letter 'D', gives 4, since the flag matters only for petrol.
    return ClassFromFuel(Get_TG_FuelIdx(selector, slot), TG_CatFlag(selector, slot));
}

int TG_Class_Flag(bool evaporative, int slot) {
    const Fuel f = TG_FuelIdx(slot, evaporative);
    // An empty or out-of-range slot has no fuel and returns 1 here, where TG_Class gives 2. This
    // also keeps a bad slot from reaching the unchecked id() below.
    if (f != Fuel::Petrol) return ClassFromFuel(f, 1);
    const TgSlots& s = TG_SLOTS();
    return CatFlagOf(evaporative, (evaporative ? s.evap : s.exh).id(slot));
}

float HDComposite(float bag1, float bag2, float bag3) {
    // Since 3.59 + 3.91 = 7.5 and 0.43 + 0.57 = 1, the weights add to 1 and equal bags return
    // their own value. They are about 0.206, 0.521 and 0.273 for bags 1, 2 and 3, so bags 2, 1, 1
    // give about 1.206.
    return ((0.43f * bag1 + 0.57f * bag3) * 3.59f + 3.91f * bag2) / 7.5f;
}

bool TempRising(int hour, std::span<const float, kHourCount> temps) {
    if (hour < 1 || hour > kHourCount) {
        ErrorMsg("TempRising", "Hour out of range: " + IntToText(hour));
        return false;
    }
    const float t = temps[static_cast<std::size_t>(hour - 1)];
    // The array starts at hour 1, so the hour before h sits at h - 2. Hour 1 wraps round to index
    // 23, which is hour 24.
    const float p = temps[static_cast<std::size_t>(hour == 1 ? 23 : hour - 2)];
    // At or below 0 F the relative rise has no meaning: a plain rise counts.
    if (t + p <= 0.0f) return t > p;
    // The sum is positive here, so the division is defined. A rise from 70 to 71 gives 1 / 141 =
    // 0.0071 and counts; 70 to 70.002 gives about 1.4E-5 and does not.
    return (t - p) / (t + p) > 2.0E-5f;
}

AgeRangeRec& AgeRange() {
    // Shared by all callers and holds 1..1 until a step sets it.
    static AgeRangeRec r;
    return r;
}

}  // namespace zanto::engine
