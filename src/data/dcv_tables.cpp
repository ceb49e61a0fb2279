// The diesel commercial vehicle programme tables and their reset.
#include "data/dcv_tables.hpp"

#include "core/options.hpp"

#include <algorithm>
#include <initializer_list>

namespace zanto::data {

// Holds the two programme tables as function-local statics and refills them in place at a reset.
// Both resets go through set_groups, which spreads a short class-to-groups list over the full slot
// grid; one such list serves both the second programme record and the year records. The year reset
// reads the XE4D option as it runs, so a later change of the option shows only after another
// reset.
DcvYearTgTable& DCV_YEAR_TG() {
    static DcvYearTgTable t;
    return t;
}

DcvProgramTable& DCV_PROGRAM() {
    static DcvProgramTable t;
    return t;
}

std::string_view DcvProgram::trimmed_name() const noexcept {
    std::string_view n(name, sizeof name);
    const auto end = n.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : n.substr(0, end + 1);
}

namespace {

// A class and its groups in slot order (0 ends the list).
struct ClassGroups {
    VehClass cls;
    std::int32_t groups[3];
};

// "EuroIIIDCV": one group per class.
const ClassGroups kEuroIIIGroups[] = {
    {VehClass::LGV3, {183}}, {VehClass::LGV4, {183}}, {VehClass::LGV6, {128}}, {VehClass::HGV7, {129}},
    {VehClass::HGV8, {159}}, {VehClass::PLB, {191}},  {VehClass::PV4, {83}},   {VehClass::PV5, {201}},
    {VehClass::NFB6, {98}},  {VehClass::NFB7, {99}},  {VehClass::NFB8, {59}},
};
// "EuroIVDCV", also the year lists of 2019..2028.
const ClassGroups kEuroIVGroups[] = {
    {VehClass::LGV3, {184}},           {VehClass::LGV4, {184}},      {VehClass::LGV6, {119, 132}},
    {VehClass::HGV7, {130, 136}},      {VehClass::HGV8, {160, 163, 164}}, {VehClass::PLB, {192}},
    {VehClass::PV4, {84}},             {VehClass::PV5, {202}},       {VehClass::NFB6, {102}},
    {VehClass::NFB7, {93, 100}},       {VehClass::NFB8, {60, 63, 64}},
};

// Every slot empty, then the listed groups from slot 1 in order.
template <std::size_t N>
void set_groups(DcvTgList& list, const ClassGroups (&table)[N]) {
    // Classes missing from the list thus end with every slot empty.
    for (auto& slot : list.tg) std::fill(std::begin(slot), std::end(slot), kDcvEmptySlot);
    for (const ClassGroups& cg : table) {
        int slot = 1;
        // Zeros are the unfilled rest of the array and take no slot: {160, 163, 164} fills slots 1
        // to 3, {184} only slot 1.
        for (std::int32_t g : cg.groups)
            if (g != 0) list(cg.cls, slot++) = g;
    }
}

// The name is cut at 30 characters and carries no terminating NUL, so readers must go by the array
// size.
void set_name(DcvProgram& p, std::string_view name) {
    std::fill(std::begin(p.name), std::end(p.name), ' ');
    std::copy_n(name.data(), std::min(name.size(), sizeof p.name), p.name);
}

// The copy has no bound of its own: pass at most kDcvSlots years. Five years leave the last five
// entries at -1.
void set_years(std::int32_t (&list)[kDcvSlots], std::initializer_list<std::int32_t> years) {
    std::fill(std::begin(list), std::end(list), -1);
    std::copy(years.begin(), years.end(), list);
}

}  // namespace

void Reset_DCV_Year_TG() {
    DcvYearTgTable& t = DCV_YEAR_TG();
    for (int y = 2017; y <= 2040; ++y) t(y).active = false;
    // The option changes only the flag; groups and fuel are filled either way.
    const bool active = !OptionIsSet(OptionFlag::XE4D);
    for (int y = 2019; y <= 2028; ++y) {
        DcvYearTgRec& r = t(y);
        r.active = active;
        set_groups(r.groups, kEuroIVGroups);
        r.fuel = 2;
    }
}

void Reset_DCV_Programs() {
    DcvProgram& e3 = DCV_PROGRAM()(kDcvEuroIII);
    set_name(e3, "EuroIIIDCV");
    e3.first_year = 2018;
    e3.last_year = 2021;
    set_years(e3.model_years, {2002, 2003, 2004, 2005, 2006});
    set_years(e3.calendar_years, {2020, 2020, 2020, 2020, 2020});
    e3.fuel = 2;
    set_groups(e3.groups, kEuroIIIGroups);
    // Entries from index 4 on stay zero.
    std::fill(std::begin(e3.factors), std::end(e3.factors), 0.0f);
    e3.factors[0] = 1.0f;
    e3.factors[1] = 0.8f;
    e3.factors[2] = 0.333333f;  // six decimals as the programme states it, not one third
    e3.factors[3] = 0.1f;

    DcvProgram& e4 = DCV_PROGRAM()(kDcvEuroIV);
    set_name(e4, "EuroIVDCV");
    e4.first_year = 2021;
    e4.last_year = 2029;
    set_years(e4.model_years, {2006, 2007, 2008, 2009, 2010, 2011, 2012});
    // Paired by position with the model years, 15 years later each: 2006 with 2021, up to 2012
    // with 2027.
    set_years(e4.calendar_years, {2021, 2022, 2023, 2024, 2025, 2026, 2027});
    e4.fuel = 2;
    set_groups(e4.groups, kEuroIVGroups);
}

}  // namespace zanto::data
