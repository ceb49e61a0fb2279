// Tests of the finalisation of a reporting period on hand-filled AREA and
// TOTAL stages: report-group rows, fuel/technology table sums, process totals,
// travel in kilometres, whole-day sums, the I/M blend, the calendar-year
// totals of By-Area areas, and fuel, sulfur dioxide and lead by calendar year.
#include "engine/inventory/talvek_final.hpp"

#include "data/defaults/fuel_content.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/work/inv_acc.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace zanto::test {
namespace {

using engine::DetailTable;
using engine::ResultStage;
using engine::kTabCat;
using engine::kTabDiesel;
using engine::kTabGas;
using engine::kTabLPG;
using engine::kTabNonCat;
using engine::kTabTotal;

constexpr ResultStage kArea = ResultStage::Area;
constexpr ResultStage kTotal = ResultStage::Total;
constexpr ResultStage kReport = ResultStage::Report;
constexpr Process kRunEx = Process::RunningExhaust;

ClassRow row(int v) { return index_from<ClassRow>(v); }

// A results row given as a row or as the class whose row it is.
struct Row {
    ClassRow r;
    // Not explicit, so that the cell helpers below take a ClassRow or a VehClass in the same
    // argument.
    Row(ClassRow row) : r(row) {}
    Row(VehClass v) : r(ClassRowOf(v)) {}
};
// Hours 1 to 24 are the hours of the day and 25 holds the whole-day sum.
Hour hr(int t) { return index_from<Hour>(t); }

// The cells handed out are marked as written, as every writer of the
// results marks what it writes.
float& emis(Pollutant p, Process q, Row v, DetailTable tb, int t, ResultStage s, bool im = true) {
    // The mark is set before the reference is returned, so a plain read marks the cell too. It
    // names stage, row, table and hour but not pollutant, process or I/M array, so one mark stands
    // for all of these.
    engine::NoteResultWritten(s, v.r, tb, hr(t));
    return (im ? engine::RES_EMIS() : engine::RES_EMIS_NOIM())(p, q, v.r, tb, hr(t), s);
}
float& no2(Process q, Row v, DetailTable tb, int t, ResultStage s, bool im = true) {
    engine::NoteResultWritten(s, v.r, tb, hr(t));
    return (im ? engine::RES_NO2() : engine::RES_NO2_NOIM())(q, v.r, tb, hr(t), s);
}
float& fuel(Fuel f, Process q, Row v, DetailTable tb, int t, ResultStage s, bool im = true) {
    engine::NoteResultWritten(s, v.r, tb, hr(t));
    return (im ? engine::InvResults().fuel : engine::InvResults().fuel_noim)(f, q, v.r, tb, hr(t), s);
}
// Travel, trips and population are handed out without a mark. The index order differs from
// emissions: hour first, then row, table and stage.
float& vkt(int t, Row v, DetailTable tb, ResultStage s) { return engine::RES_VKT()(hr(t), v.r, tb, s); }
float& trips(int t, Row v, DetailTable tb, ResultStage s) { return engine::RES_TRIPS()(hr(t), v.r, tb, s); }
float& pop(Row v, DetailTable tb, ResultStage s) { return engine::RES_POP()(v.r, tb, s); }

// The fuel formulas written out once more, in single precision.
float petrol_fuel(float co2, float co, float thc) {
    // Petrol and LPG share this formula. For 400 of CO2, 20 of CO and 2 of THC, cb is 109.2 + 8.58
    // + 1.732 = 119.512 and the result about 187.0. Some tests compare it with EXPECT_EQ, so a
    // change in the order of the operations can break them by rounding.
    const float cb = 0.273f * co2 + 0.429f * co + 0.866f * thc;
    return cb * 375.0f / 1000.0f / 0.9071847f * 3.7853f;
}
float diesel_fuel(float co2) { return co2 * 90.0f / 1000.0f / 0.9071847f * 3.7853f; }

// The results, the sulfur mix and the blend weight are global, so each test starts from reset(),
// fills cells through the helpers, calls finalise() and reads the stages back. The two settings
// are saved and put back; the result arrays are not.
class TalvekFinalTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_mix_ = engine::SULFUR_MIX_FRAC();
        saved_blend_ = engine::IM_BLEND_WGT();
        reset();
    }
    // Empty results, no sulfur-region share, no I/M weight, a VOC scenario of
    // 2020 and area index 1.
    void reset() {
        // A test that calls this again must set hc_mode, cal_year, the sulfur mix and the blend
        // weight afterwards, because the values are put back here to VOC, 2020 and zero.
        engine::InvResultsRec& r = engine::InvResults();
        for (auto* t : {&r.emis, &r.emis_noim}) t->zero();
        for (auto* t : {&r.no2, &r.no2_noim}) t->zero();
        for (auto* t : {&r.fuel, &r.fuel_noim}) t->zero();
        for (auto* t : {&r.vkt, &r.trips}) t->zero();
        r.pop.zero();
        // Everything is zero: no cell needs a mark.
        for (auto* m : {&engine::ResultMarks().area, &engine::ResultMarks().area_fuel, &engine::ResultMarks().total,
                        &engine::ResultMarks().report})
            m->clear();
        engine::SULFUR_MIX_FRAC().zero();
        engine::IM_BLEND_WGT() = 0.0f;
        scenario::InitScenDefaults(scen);
        scen.mode = scenario::kModeTalvek;
        scen.hc_mode = 9;  // VOC
        pos.cal_year = 2020;
        pos.area_index = 1;
    }
    void TearDown() override {
        engine::SULFUR_MIX_FRAC() = saved_mix_;
        engine::IM_BLEND_WGT() = saved_blend_;
    }
    // The area index picks the path: 0 finishes the TOTAL stage, 99 is the averaged area that
    // blends the I/M and no-I/M results, and 1 or 2 finish the AREA stage and add it into TOTAL.
    void finalise(int area_index) {
        pos.area_index = area_index;
        engine::Talvek_Final(scen, pos);
    }

    scenario::ScenRec scen;
    RunPosition pos;

private:
    engine::Area1FuelTable saved_mix_;
    float saved_blend_ = 0.0f;
};

// For every vehicle class alone: the report-group rows that must carry it
// (the others stay zero), in every array.
TEST_F(TalvekFinalTest, EachClassReachesExactlyItsReportGroups) {
    // The numbers run on from 22 to ALL = 28 and are the result rows that follow the 21 classes,
    // so row(26) below is HDT and row(28) is ALL.
    enum G { LDT = 22, MDT, MHD, HHD, HDT, BUS, ALL };
    // Indexed by class number, hence the empty entry 0. A class can sit in several groups: FBSD,
    // class 14, counts in HDT, BUS and ALL.
    const std::vector<std::set<int>> groups_of = {
        {},                     // (no class 0)
        {ALL},                  // PC
        {LDT, ALL},             // TAXI
        {MDT, ALL},             // LGV3
        {MDT, ALL},             // LGV4
        {MDT, ALL},             // LGV6
        {MHD, HDT, ALL},        // HGV7
        {MHD, HDT, ALL},        // HGV8
        {HHD, HDT, ALL},        // PLB
        {HHD, HDT, ALL},        // PV4
        {HHD, HDT, ALL},        // PV5
        {HHD, HDT, ALL},        // NFB6
        {HHD, HDT, ALL},        // NFB7
        {HHD, HDT, ALL},        // NFB8
        {HDT, BUS, ALL},        // FBSD
        {BUS, ALL},             // FBDD: not a heavy-duty truck
        {ALL},                  // MC
        {LDT, ALL},             // P1
        {MHD, HDT, ALL},        // P2
        {HHD, HDT, ALL},        // P3
        {HDT, BUS, ALL},        // P4
        {MHD, HDT, ALL},        // P5
    };
    for (int cls = 1; cls <= 21; ++cls) {
        SCOPED_TRACE(cls);
        reset();
        // Each array gets its own value, and the tables vary too, so a sum taken from the wrong
        // array would not match.
        emis(Pollutant::CO, kRunEx, row(cls), kTabCat, 8, kArea) = 2.5f;
        emis(Pollutant::CO, kRunEx, row(cls), kTabCat, 8, kArea, false) = 3.5f;
        no2(kRunEx, row(cls), kTabDiesel, 8, kArea) = 1.5f;
        fuel(Fuel::Petrol, Process::HotSoak, row(cls), kTabLPG, 8, kTotal) = 6.0f;  // reaches REPORT via index 0
        vkt(8, row(cls), kTabCat, kArea) = 100.0f;
        trips(8, row(cls), kTabDiesel, kArea) = 40.0f;
        pop(row(cls), kTabLPG, kArea) = 7.0f;
        finalise(1);
        for (int g = 22; g <= 28; ++g) {
            const bool in = groups_of[static_cast<std::size_t>(cls)].count(g) > 0;
            SCOPED_TRACE(g);
            EXPECT_EQ(emis(Pollutant::CO, kRunEx, row(g), kTabCat, 8, kReport), in ? 2.5f : 0.0f);
            EXPECT_EQ(emis(Pollutant::CO, kRunEx, row(g), kTabCat, 8, kReport, false), in ? 3.5f : 0.0f);
            EXPECT_EQ(no2(kRunEx, row(g), kTabDiesel, 8, kReport), in ? 1.5f : 0.0f);
            EXPECT_EQ(no2(kRunEx, row(g), kTabDiesel, 8, kReport, false), 0.0f);
            // 100 miles become 100 * 1.609344 = 160.9344 km in REPORT; the multiplication rounds,
            // hence the float tolerance, where the plain copies are compared exactly.
            EXPECT_FLOAT_EQ(vkt(8, row(g), kTabCat, kReport), in ? 160.9344f : 0.0f);
            EXPECT_EQ(trips(8, row(g), kTabDiesel, kReport), in ? 40.0f : 0.0f);
            EXPECT_EQ(pop(row(g), kTabLPG, kReport), in ? 7.0f : 0.0f);
            EXPECT_EQ(pop(row(g), kTabTotal, kReport), in ? 7.0f : 0.0f);
        }
        // The fuel rows are grouped too (a period finished from TOTAL).
        finalise(0);
        // Row ALL takes in each class, so this holds without a condition; the 6 was set in TOTAL
        // and survives finalise(1).
        EXPECT_EQ(fuel(Fuel::Petrol, Process::HotSoak, row(28), kTabLPG, 8, kReport), 6.0f);
        EXPECT_EQ(fuel(Fuel::Petrol, Process::HotSoak, row(26), kTabTotal, 8, kReport),
                  groups_of[static_cast<std::size_t>(cls)].count(HDT) ? 6.0f : 0.0f);
    }
}

TEST_F(TalvekFinalTest, GroupRowsAreTheSumOfSeveralMembers) {
    // Powers of two make each sum name its members: HDT 3 = PLB 1 + FBSD 2, BUS 6 = FBSD 2 + FBDD
    // 4, and ALL 15 = 1 + 2 + 4 + 8.
    emis(Pollutant::NOx, kRunEx, VehClass::PLB, kTabDiesel, 3, kArea) = 1.0f;
    emis(Pollutant::NOx, kRunEx, VehClass::FBSD, kTabDiesel, 3, kArea) = 2.0f;
    emis(Pollutant::NOx, kRunEx, VehClass::FBDD, kTabDiesel, 3, kArea) = 4.0f;
    emis(Pollutant::NOx, kRunEx, VehClass::PC, kTabDiesel, 3, kArea) = 8.0f;
    finalise(1);
    auto at = [](ClassRow v) { return emis(Pollutant::NOx, kRunEx, v, kTabDiesel, 3, kReport); };
    EXPECT_EQ(at(ClassRow::HHD), 1.0f);
    EXPECT_EQ(at(ClassRow::HDT), 3.0f);
    EXPECT_EQ(at(ClassRow::BUS), 6.0f);
    EXPECT_EQ(at(ClassRow::ALL), 15.0f);
    EXPECT_EQ(emis(Pollutant::NOx, Process::TotalExhaust, ClassRow::ALL, kTabTotal, 3, kReport), 15.0f);
}

// GAS and TOT are rebuilt from NCAT, CAT, DSL and LPG in every row, whatever
// the stage carried in those tables.
TEST_F(TalvekFinalTest, GasAndTotInEveryRowAndArray) {
    // By table number: NCAT 1, CAT 2, GAS, DSL 4, LPG 8, TOT. The zeros for GAS and TOT are not
    // used, as those two get 1000.
    const float base[] = {1.0f, 2.0f, 0.0f, 4.0f, 8.0f, 0.0f};
    for (int tb = 1; tb <= 6; ++tb) {
        const DetailTable t = static_cast<DetailTable>(tb);
        // If 1000 were kept or added in, GAS would not be 1 + 2 = 3 and TOT not 1 + 2 + 4 + 8 =
        // 15. Adding GAS into TOT would count NCAT and CAT twice and give 18.
        const float v = (t == kTabGas || t == kTabTotal) ? 1000.0f : base[tb - 1];
        emis(Pollutant::CO2, Process::IdleExhaust, VehClass::MC, t, 5, kArea) = v;
        emis(Pollutant::CO2, Process::IdleExhaust, VehClass::MC, t, 5, kArea, false) = v;
        no2(Process::StartExhaust, VehClass::MC, t, 5, kArea, false) = v;
        vkt(5, VehClass::MC, t, kArea) = v;
        trips(5, VehClass::MC, t, kArea) = v;
        pop(VehClass::MC, t, kArea) = v;
    }
    finalise(1);
    for (ClassRow v : {ClassRowOf(VehClass::MC), ClassRow::ALL}) {
        SCOPED_TRACE(index_value(v));
        for (bool im : {true, false}) {
            EXPECT_EQ(emis(Pollutant::CO2, Process::IdleExhaust, v, kTabGas, 5, kReport, im), 3.0f);
            EXPECT_EQ(emis(Pollutant::CO2, Process::IdleExhaust, v, kTabTotal, 5, kReport, im), 15.0f);
        }
        EXPECT_EQ(no2(Process::StartExhaust, v, kTabGas, 5, kReport, false), 3.0f);
        EXPECT_EQ(no2(Process::StartExhaust, v, kTabTotal, 5, kReport, false), 15.0f);
        EXPECT_FLOAT_EQ(vkt(5, v, kTabTotal, kReport), 15.0f * 1.609344f);
        EXPECT_EQ(trips(5, v, kTabGas, kReport), 3.0f);
        EXPECT_EQ(pop(v, kTabTotal, kReport), 15.0f);
    }
    // The fuel follows its tables too: GAS = NCAT + CAT, TOT = all four.
    const float f_ncat = fuel(Fuel::Petrol, Process::IdleExhaust, VehClass::MC, kTabNonCat, 5, kReport);
    const float f_cat = fuel(Fuel::Petrol, Process::IdleExhaust, VehClass::MC, kTabCat, 5, kReport);
    const float f_lpg = fuel(Fuel::LPG, Process::IdleExhaust, VehClass::MC, kTabLPG, 5, kReport);
    // Without this the LPG comparison below could hold as 0 = 0.
    EXPECT_GT(f_lpg, 0.0f);
    EXPECT_EQ(fuel(Fuel::Petrol, Process::IdleExhaust, VehClass::MC, kTabGas, 5, kReport), f_ncat + f_cat);
    EXPECT_EQ(fuel(Fuel::LPG, Process::IdleExhaust, VehClass::MC, kTabTotal, 5, kReport), f_lpg);
    // The AREA stage keeps its own values in GAS and TOT.
    EXPECT_EQ(vkt(5, VehClass::MC, kTabGas, kArea), 1000.0f);
}

TEST_F(TalvekFinalTest, TravelInKilometresAndWholeDaySums) {
    vkt(3, VehClass::PC, kTabCat, kArea) = 100.0f;
    for (int t = 1; t <= 24; ++t) {
        // Hour t holds t, so the day is 24 * 25 / 2 = 300, and 600 without I/M.
        emis(Pollutant::CO, kRunEx, VehClass::PC, kTabCat, t, kArea) = static_cast<float>(t);
        emis(Pollutant::CO, kRunEx, VehClass::PC, kTabCat, t, kArea, false) = 2.0f * static_cast<float>(t);
        no2(kRunEx, VehClass::PC, kTabCat, t, kArea) = 0.5f;
        trips(t, VehClass::PC, kTabDiesel, kArea) = 10.0f;
        vkt(t, VehClass::TAXI, kTabNonCat, kArea) = 1.0f;
    }
    // Whatever the stage held for the whole day is replaced.
    emis(Pollutant::CO, kRunEx, VehClass::PC, kTabCat, 25, kArea) = 999.0f;
    // Were hour 25 added in, the day's trips would be 240 + 999 = 1239.
    trips(25, VehClass::PC, kTabDiesel, kArea) = 999.0f;
    pop(VehClass::PC, kTabCat, kArea) = 100.0f;
    finalise(1);

    EXPECT_FLOAT_EQ(vkt(3, VehClass::PC, kTabCat, kReport), 160.9344f);
    EXPECT_EQ(vkt(3, VehClass::PC, kTabCat, kArea), 100.0f);   // miles in AREA
    EXPECT_EQ(vkt(3, VehClass::PC, kTabCat, kTotal), 100.0f);  // and in TOTAL
    EXPECT_FLOAT_EQ(vkt(25, VehClass::PC, kTabCat, kReport), 160.9344f);
    EXPECT_FLOAT_EQ(vkt(25, VehClass::TAXI, kTabNonCat, kReport), 24.0f * 1.609344f);
    EXPECT_FLOAT_EQ(vkt(25, ClassRow::LDT, kTabTotal, kReport), 24.0f * 1.609344f);

    EXPECT_EQ(emis(Pollutant::CO, kRunEx, VehClass::PC, kTabCat, 25, kReport), 300.0f);
    EXPECT_EQ(emis(Pollutant::CO, kRunEx, VehClass::PC, kTabCat, 25, kReport, false), 600.0f);
    EXPECT_EQ(emis(Pollutant::CO, Process::TotalExhaust, ClassRow::ALL, kTabTotal, 25, kReport), 300.0f);
    EXPECT_EQ(no2(kRunEx, VehClass::PC, kTabCat, 25, kReport), 12.0f);
    // Both steps must have run on NO2: the process total from running exhaust and the GAS table
    // from CAT.
    EXPECT_EQ(no2(Process::TotalExhaust, VehClass::PC, kTabGas, 25, kReport), 12.0f);
    EXPECT_EQ(trips(25, VehClass::PC, kTabDiesel, kReport), 240.0f);
    EXPECT_EQ(pop(VehClass::PC, kTabCat, kReport), 100.0f);  // not summed over hours

    // The fuel's whole day is the sum of its hours as well.
    float hours = 0.0f;
    for (int t = 1; t <= 24; ++t) hours += fuel(Fuel::Petrol, kRunEx, VehClass::PC, kTabCat, t, kReport);
    EXPECT_GT(hours, 0.0f);
    EXPECT_FLOAT_EQ(fuel(Fuel::Petrol, kRunEx, VehClass::PC, kTabCat, 25, kReport), hours);

    // A second call rebuilds the copy: no compounding of km or day sums.
    finalise(1);
    // Converting the report again would give about 259.0 instead of 160.9344.
    EXPECT_FLOAT_EQ(vkt(3, VehClass::PC, kTabCat, kReport), 160.9344f);
}

TEST_F(TalvekFinalTest, ProcessTotalsFollowTheHydrocarbonChoice) {
    // Distinct powers of two again, so a total names the processes in it. The 77 and 55 stand in
    // Process::Total from the start, to show which pollutants have that total formed anew and
    // which keep what was carried in.
    auto fill = [](bool im) {
        const VehClass v = VehClass::PC;
        emis(Pollutant::EvapHC, Process::HotSoak, v, kTabCat, 14, kArea, im) = 1.0f;
        emis(Pollutant::EvapHC, Process::PartialDayResting, v, kTabCat, 14, kArea, im) = 2.0f;
        emis(Pollutant::EvapHC, Process::MultiDayDiurnal, v, kTabCat, 14, kArea, im) = 4.0f;
        emis(Pollutant::THC, kRunEx, v, kTabCat, 14, kArea, im) = 8.0f;
        emis(Pollutant::THC, Process::Total, v, kTabCat, 14, kArea, im) = 77.0f;  // carried in
        emis(Pollutant::VOC, kRunEx, v, kTabCat, 14, kArea, im) = 16.0f;
        emis(Pollutant::VOC, Process::HotSoak, v, kTabCat, 14, kArea, im) = 32.0f;
        emis(Pollutant::VOC, Process::PartialDayResting, v, kTabCat, 14, kArea, im) = 64.0f;
        emis(Pollutant::PM, kRunEx, v, kTabCat, 14, kArea, im) = 0.25f;
        emis(Pollutant::PM, Process::TyreWear, v, kTabCat, 14, kArea, im) = 0.5f;
        emis(Pollutant::PM, Process::BrakeWear, v, kTabCat, 14, kArea, im) = 1.0f;
        emis(Pollutant::CO, Process::Total, v, kTabCat, 14, kArea, im) = 55.0f;  // never recomputed
    };
    auto at = [](Pollutant p, Process q, bool im) { return emis(p, q, VehClass::PC, kTabCat, 14, kReport, im); };

    for (bool im : {true, false}) fill(im);
    finalise(1);  // VOC
    for (bool im : {true, false}) {
        SCOPED_TRACE(im);
        // The evaporative values put in as EvapHC appear in REPORT as THC of the same process.
        EXPECT_EQ(at(Pollutant::THC, Process::HotSoak, im), 1.0f);
        EXPECT_EQ(at(Pollutant::THC, Process::PartialDayResting, im), 2.0f);
        EXPECT_EQ(at(Pollutant::THC, Process::MultiDayDiurnal, im), 4.0f);
        EXPECT_EQ(at(Pollutant::THC, Process::TotalExhaust, im), 8.0f);
        EXPECT_EQ(at(Pollutant::THC, Process::Total, im), 77.0f);  // not THC's to form
        EXPECT_EQ(at(Pollutant::VOC, Process::TotalResting, im), 64.0f);
        EXPECT_EQ(at(Pollutant::VOC, Process::Total, im), 16.0f + 32.0f + 64.0f);
        EXPECT_EQ(at(Pollutant::EvapHC, Process::TotalExhaust, im), 0.0f);
        EXPECT_EQ(at(Pollutant::PM, Process::Total, im), 1.75f);
        EXPECT_EQ(at(Pollutant::CO, Process::Total, im), 55.0f);
    }

    reset();
    // Set after reset(), which puts the choice back to VOC.
    scen.hc_mode = 1;  // THC
    for (bool im : {true, false}) fill(im);
    finalise(1);
    for (bool im : {true, false}) {
        EXPECT_EQ(at(Pollutant::THC, Process::TotalResting, im), 2.0f);
        EXPECT_EQ(at(Pollutant::THC, Process::TotalDiurnal, im), 4.0f);
        // With THC chosen its total is formed, so the 77 carried in gives way to exhaust 8,
        // diurnal 4, hot soak 1 and resting 2, or 15.
        EXPECT_EQ(at(Pollutant::THC, Process::Total, im), 8.0f + 4.0f + 1.0f + 2.0f);
        // VOC is not the chosen hydrocarbon now, so its total is left at the 0 it came in with,
        // though its processes hold values.
        EXPECT_EQ(at(Pollutant::VOC, Process::Total, im), 0.0f);
    }
}

TEST_F(TalvekFinalTest, AveragedAreaBlendsWithTheImWeight) {
    auto fill = [] {
        emis(Pollutant::CO, kRunEx, VehClass::PC, kTabCat, 6, kArea) = 10.0f;
        emis(Pollutant::CO, kRunEx, VehClass::PC, kTabCat, 6, kArea, false) = 4.0f;
        emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabCat, 6, kArea) = 300.0f;
        emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabCat, 6, kArea, false) = 200.0f;
        no2(kRunEx, VehClass::PC, kTabCat, 6, kArea) = 5.0f;
        no2(kRunEx, VehClass::PC, kTabCat, 6, kArea, false) = 3.0f;
    };
    auto co = [] { return emis(Pollutant::CO, kRunEx, VehClass::PC, kTabCat, 6, kReport); };
    auto fuel_im = [] { return fuel(Fuel::Petrol, kRunEx, VehClass::PC, kTabCat, 6, kReport); };
    auto fuel_noim = [] { return fuel(Fuel::Petrol, kRunEx, VehClass::PC, kTabCat, 6, kReport, false); };

    // The weight matters at index 99: 1 keeps the I/M value and 0 takes the no-I/M value. At
    // indexes 5 and 1 a weight of 0 changes nothing.
    const struct {
        int area_index;
        float weight;
        bool blended_to_noim;
    } cases[] = {{99, 0.0f, true}, {99, 1.0f, false}, {5, 0.0f, false}, {1, 0.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area_index * 10 + static_cast<int>(c.weight));
        reset();
        fill();
        engine::IM_BLEND_WGT() = c.weight;
        finalise(c.area_index);
        EXPECT_EQ(co(), c.blended_to_noim ? 4.0f : 10.0f);
        EXPECT_EQ(emis(Pollutant::CO, kRunEx, VehClass::PC, kTabCat, 6, kReport, false), 4.0f);
        // The fuel follows the blend: at weight 0 it comes from the CO2 of 200 and CO of 4 without
        // I/M, otherwise from 300 and 10, which gives about 134.9.
        EXPECT_EQ(fuel_im(), c.blended_to_noim ? fuel_noim() : petrol_fuel(300.0f, 10.0f, 0.0f));
        EXPECT_EQ(no2(kRunEx, VehClass::PC, kTabCat, 6, kReport), 5.0f);  // NO2 is never blended
    }
}

// Index 0: the REPORT stage is the TOTAL stage finished, with no fuel step
// and nothing added into TOTAL.
TEST_F(TalvekFinalTest, IndexZeroReportsTheFinishedTotal) {
    emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabNonCat, 2, kTotal) = 500.0f;
    // The fuel step would replace this value, so finding 0.5 in REPORT shows that it did not run.
    emis(Pollutant::SOx, kRunEx, VehClass::PC, kTabNonCat, 2, kTotal) = 0.5f;
    emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabCat, 2, kTotal) = 100.0f;
    // Stale on purpose: REPORT must rebuild GAS as 500 + 100 = 600, while TOTAL keeps the 9999.
    emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabGas, 2, kTotal) = 9999.0f;
    emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabNonCat, 2, kArea) = 7.0f;  // not looked at
    vkt(2, VehClass::PC, kTabNonCat, kTotal) = 10.0f;
    finalise(0);
    EXPECT_EQ(emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabGas, 2, kReport), 600.0f);
    EXPECT_EQ(emis(Pollutant::CO2, kRunEx, ClassRow::ALL, kTabTotal, 25, kReport), 600.0f);
    EXPECT_EQ(emis(Pollutant::SOx, kRunEx, VehClass::PC, kTabNonCat, 2, kReport), 0.5f);
    // CO2 is present, yet no fuel is worked out at index 0; fuel must already have been summed
    // into TOTAL.
    EXPECT_EQ(fuel(Fuel::Petrol, kRunEx, VehClass::PC, kTabNonCat, 2, kReport), 0.0f);
    EXPECT_FLOAT_EQ(vkt(2, VehClass::PC, kTabNonCat, kReport), 16.09344f);
    EXPECT_EQ(emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabNonCat, 2, kTotal), 500.0f);
    EXPECT_EQ(emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabGas, 2, kTotal), 9999.0f);  // TOTAL untouched
    EXPECT_EQ(fuel(Fuel::Petrol, kRunEx, VehClass::PC, kTabNonCat, 2, kArea), 0.0f);
}

TEST_F(TalvekFinalTest, TwoByAreaAreasSumIntoTheTotal) {
    // One calendar year in the order the code needs: clear TOTAL once, then for each area clear
    // AREA, fill it and finalise it, and last finalise index 0. Clearing TOTAL inside the loop
    // would lose the first area.
    engine::ZeroTotalStage();
    const float co2[] = {200.0f, 50.0f};
    float fuel_sum = 0.0f;
    float sox_sum = 0.0f;
    for (int area = 1; area <= 2; ++area) {
        engine::ZeroAreaStage();
        const float c = co2[area - 1];
        emis(Pollutant::CO2, kRunEx, VehClass::HGV7, kTabDiesel, 9, kArea) = c;
        emis(Pollutant::CO2, kRunEx, VehClass::HGV7, kTabDiesel, 9, kArea, false) = c;
        vkt(9, VehClass::HGV7, kTabDiesel, kArea) = 10.0f * static_cast<float>(area);
        pop(VehClass::HGV7, kTabDiesel, kArea) = 3.0f;
        // Finalising forms fuel and SOx in AREA before the stage goes into TOTAL, so both must be
        // read after this call and before the next ZeroAreaStage().
        finalise(area);
        // The area's own report.
        EXPECT_EQ(emis(Pollutant::CO2, kRunEx, VehClass::HGV7, kTabDiesel, 9, kReport), c);
        EXPECT_EQ(pop(VehClass::HGV7, kTabDiesel, kReport), 3.0f);
        fuel_sum += fuel(Fuel::Diesel, kRunEx, VehClass::HGV7, kTabDiesel, 9, kArea);
        sox_sum += emis(Pollutant::SOx, kRunEx, VehClass::HGV7, kTabDiesel, 9, kArea);
    }
    finalise(0);
    EXPECT_EQ(emis(Pollutant::CO2, kRunEx, VehClass::HGV7, kTabDiesel, 9, kReport), 250.0f);
    EXPECT_EQ(emis(Pollutant::CO2, kRunEx, ClassRow::HDT, kTabTotal, 25, kReport), 250.0f);
    // Exact equality holds because the test adds the same floats from zero in the same order as
    // TOTAL did.
    EXPECT_EQ(fuel(Fuel::Diesel, kRunEx, VehClass::HGV7, kTabDiesel, 9, kReport), fuel_sum);
    // Keeps the next comparison from passing as 0 = 0.
    EXPECT_GT(sox_sum, 0.0f);
    EXPECT_EQ(emis(Pollutant::SOx, kRunEx, VehClass::HGV7, kTabDiesel, 9, kReport), sox_sum);
    EXPECT_FLOAT_EQ(vkt(9, VehClass::HGV7, kTabDiesel, kReport), 30.0f * 1.609344f);
    EXPECT_EQ(pop(VehClass::HGV7, kTabDiesel, kReport), 6.0f);
    EXPECT_EQ(pop(ClassRow::MHD, kTabTotal, kReport), 6.0f);
    // A new calendar year starts from an empty total.
    engine::ZeroTotalStage();
    finalise(0);
    // AREA still holds the second area here, so a 0 shows that index 0 reads TOTAL alone.
    EXPECT_EQ(emis(Pollutant::CO2, kRunEx, VehClass::HGV7, kTabDiesel, 9, kReport), 0.0f);
}

// Fuel, sulfur dioxide and lead of each table, by the fuel formulas and the
// year tables.
TEST_F(TalvekFinalTest, FuelSulfurDioxideAndLeadByTable) {
    const float co2 = 400.0f, co = 20.0f, thc = 2.0f;
    for (int tb : {1, 2, 4, 5}) {
        const DetailTable t = static_cast<DetailTable>(tb);
        for (int q = 1; q <= 15; ++q) {
            const Process p = index_from<Process>(q);
            emis(Pollutant::CO2, p, VehClass::PC, t, 4, kArea) = co2;
            emis(Pollutant::CO, p, VehClass::PC, t, 4, kArea) = co;
            emis(Pollutant::THC, p, VehClass::PC, t, 4, kArea) = thc;
            emis(Pollutant::SOx, p, VehClass::PC, t, 4, kArea) = 77.0f;  // replaced
            emis(Pollutant::Pb, p, VehClass::PC, t, 4, kArea) = 77.0f;   // replaced
            // A fuel that does not belong to the table must be cleared: diesel litres in a petrol
            // or LPG table go from 5 to 0.
            fuel(Fuel::Diesel, p, VehClass::PC, t, 4, kArea) = tb == 4 ? 0.0f : 5.0f;  // zeroed
        }
    }
    pos.cal_year = 1985;
    // For diesel the sulfur content is share * A + (1 - share) * B; in 1985 A is 1050 ppm and B
    // 3000 ppm.
    engine::SULFUR_MIX_FRAC()(Fuel::Diesel) = 1.0f;  // diesel from table A
    finalise(1);

    const float petrol = petrol_fuel(co2, co, thc);
    const float diesel = diesel_fuel(co2);
    const struct {
        DetailTable table;
        Fuel fuel;
        float litres;
        float sulfur_ppm;
        float k;
        float lead;
    } cases[] = {
        {kTabNonCat, Fuel::Petrol, petrol, 340.0f, 0.0000056700183f, 0.332f},
        {kTabCat, Fuel::Petrol, petrol, 210.0f, 0.0000056700183f, 0.0f},
        {kTabDiesel, Fuel::Diesel, diesel, 1050.0f, 0.0000064152205f, 0.0f},
        {kTabLPG, Fuel::LPG, petrol, 210.0f, 0.0000056700183f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.table));
        for (int q = 1; q <= 15; ++q) {
            SCOPED_TRACE(q);
            const Process p = index_from<Process>(q);
            // Processes 1 to 4 burn fuel. The others get 0 litres even with CO2 present, and so
            // SOx and lead of 0 in place of the 77.
            const float litres = q <= 4 ? c.litres : 0.0f;
            for (int f = 1; f <= 3; ++f) {
                const Fuel fu = index_from<Fuel>(f);
                EXPECT_EQ(fuel(fu, p, VehClass::PC, c.table, 4, kArea), fu == c.fuel ? litres : 0.0f);
            }
            // NCAT worked through: 187.0 * (340 * 0.0000056700183) / 3.7853 is about 0.0952. The
            // division by 3.7853 undoes the factor in the fuel formulas, and exact equality needs
            // the same order of operations.
            EXPECT_EQ(emis(Pollutant::SOx, p, VehClass::PC, c.table, 4, kArea),
                      litres * (c.sulfur_ppm * c.k) / 3.7853f);
            EXPECT_EQ(emis(Pollutant::Pb, p, VehClass::PC, c.table, 4, kArea),
                      litres * (c.lead * 0.0009988104f) / 3.7853f);
        }
    }
    // Orders of magnitude: 400 t CO2 of diesel is about 150 thousand litres.
    EXPECT_NEAR(diesel, 150.2f, 0.1f);
    // The sulfur-region share selects table B for diesel at 0.
    reset();
    emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabDiesel, 4, kArea) = co2;
    pos.cal_year = 1985;
    finalise(1);
    // Share 0 means table B, so 3000 ppm replaces 1050 and SOx goes from about 0.267 to 0.764.
    EXPECT_EQ(emis(Pollutant::SOx, kRunEx, VehClass::PC, kTabDiesel, 4, kArea),
              diesel * (3000.0f * 0.0000064152205f) / 3.7853f);
}

TEST_F(TalvekFinalTest, DieselFuelComesFromCarbonDioxideAlone) {
    emis(Pollutant::CO2, kRunEx, VehClass::HGV8, kTabDiesel, 1, kArea) = 100.0f;
    finalise(1);
    const float alone = fuel(Fuel::Diesel, kRunEx, VehClass::HGV8, kTabDiesel, 1, kArea);
    reset();
    emis(Pollutant::CO2, kRunEx, VehClass::HGV8, kTabDiesel, 1, kArea) = 100.0f;
    // CO and THC would raise petrol fuel but must leave diesel fuel as it was.
    emis(Pollutant::CO, kRunEx, VehClass::HGV8, kTabDiesel, 1, kArea) = 30.0f;
    emis(Pollutant::THC, kRunEx, VehClass::HGV8, kTabDiesel, 1, kArea) = 10.0f;
    finalise(1);
    EXPECT_EQ(fuel(Fuel::Diesel, kRunEx, VehClass::HGV8, kTabDiesel, 1, kArea), alone);
    EXPECT_EQ(alone, diesel_fuel(100.0f));
    EXPECT_EQ(emis(Pollutant::Pb, kRunEx, VehClass::HGV8, kTabDiesel, 1, kArea), 0.0f);
}

// Years outside the tables take their ends; no lead from 1992 to 1995; no
// sulfur in non-catalyst petrol from 1999.
TEST_F(TalvekFinalTest, CalendarYearSelectsTheFuelTableRow) {
    // Returns SOx and lead of the NCAT table for a fixed 100 of CO2. The petrol burnt is the same
    // in each year, so two results differ only through the year's fuel content.
    auto run_year = [this](int year) {
        reset();
        emis(Pollutant::CO2, kRunEx, VehClass::PC, kTabNonCat, 1, kArea) = 100.0f;
        pos.cal_year = year;
        finalise(1);
        return std::pair{emis(Pollutant::SOx, kRunEx, VehClass::PC, kTabNonCat, 1, kArea),
                         emis(Pollutant::Pb, kRunEx, VehClass::PC, kTabNonCat, 1, kArea)};
    };
    EXPECT_EQ(run_year(1960), run_year(1965));
    EXPECT_EQ(run_year(2050), run_year(2040));
    // Tells the two ends apart; if their rows were alike, the clamping checks above would prove
    // little.
    EXPECT_NE(run_year(1965), run_year(2040));
    for (int y = 1992; y <= 1995; ++y) {
        EXPECT_EQ(run_year(y).second, 0.0f) << y;
        EXPECT_GT(run_year(y).first, 0.0f) << y;
    }
    EXPECT_GT(run_year(1991).second, 0.0f);
    EXPECT_GT(run_year(1996).second, 0.0f);
    EXPECT_EQ(run_year(1999).first, 0.0f);
    EXPECT_GT(run_year(1998).first, 0.0f);
}

// Passing over the unmarked cells gives every stage of every array bit for
// bit what working every cell gives, also where a factor would make -0.0 or
// NaN of an empty cell (a sulfur-region share that makes the sulfur content
// negative or NaN, an I/M weight that is not finite).
TEST_F(TalvekFinalTest, MarkedCellsGiveWhatWorkingEveryCellGives) {
    struct Case {
        const char* name;
        // The share of table A in the diesel sulfur content. At 0.5 it is 0.5 * 1050 + 0.5 * 3000
        // = 2025 ppm; at 10 it is 10500 - 27000 = -16500 ppm, and 0 litres times a negative
        // content gives -0.0.
        float diesel_share;
        // The I/M blend weight, used at area 99; infinity or NaN times an empty cell's 0 gives
        // NaN.
        float weight;
        int area_index;
    };
    const Case cases[] = {
        {"an area", 0.5f, 0.25f, 1},
        {"the averaged area", 0.5f, 0.25f, 99},
        {"the year's total", 0.5f, 0.25f, 0},
        {"negative sulfur", 10.0f, 0.25f, 1},  // 10 x 1050 - 9 x 3000 ppm
        {"NaN sulfur", NAN, 0.25f, 1},
        {"infinite weight", 0.5f, INFINITY, 99},
        {"NaN weight", 0.5f, NAN, 99},
    };
    auto stages = [] {
        // Bit patterns, because as floats -0.0 equals 0.0 and NaN differs from itself, so a float
        // comparison would miss the one and always fail on the other.
        std::vector<std::uint32_t> bits;
        engine::InvResultsRec& r = engine::InvResults();
        auto add = [&](auto& table) {
            for (std::size_t i = 0; i < table.size(); ++i) bits.push_back(std::bit_cast<std::uint32_t>(table.data()[i]));
        };
        // The order is fixed, so one index means the same cell in both runs.
        add(r.emis), add(r.emis_noim), add(r.no2), add(r.no2_noim), add(r.fuel), add(r.fuel_noim);
        add(r.vkt), add(r.trips), add(r.pop);
        return bits;
    };
    auto run = [&](const Case& c, bool full) {
        reset();
        // With full set every cell is worked; otherwise unmarked cells are passed over. The switch
        // is global and reset() does not touch it, so it is turned off again before returning.
        engine::SetInvAccFullClearing(full);
        pos.cal_year = 1985;
        engine::SULFUR_MIX_FRAC()(Fuel::Diesel) = c.diesel_share;
        engine::IM_BLEND_WGT() = c.weight;
        // A total carried from an earlier area, this area's cells and a
        // cell an earlier period left in the report.
        emis(Pollutant::CO2, kRunEx, VehClass::HGV7, kTabDiesel, 4, kTotal) = 30.0f;
        emis(Pollutant::CO2, kRunEx, VehClass::HGV7, kTabDiesel, 4, kArea) = 100.0f;
        // A written cell that compares equal to zero: it is marked, and its sign must come out
        // alike in both runs.
        emis(Pollutant::CO, Process::StartExhaust, VehClass::PC, kTabCat, 9, kArea, false) = -0.0f;
        emis(Pollutant::THC, kRunEx, VehClass::MC, kTabNonCat, 25, kArea) = 2.0f;
        no2(kRunEx, VehClass::TAXI, kTabLPG, 12, kArea) = 0.5f;
        // Left over in REPORT, with its mark set by the helper; a run that passed over it would
        // leave 9 where the full run has none.
        emis(Pollutant::NOx, kRunEx, VehClass::P3, kTabDiesel, 2, kReport) = 9.0f;
        vkt(4, VehClass::HGV7, kTabDiesel, kArea) = 20.0f;
        finalise(c.area_index);
        engine::SetInvAccFullClearing(false);
        return stages();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> marked = run(c, false);
        const std::vector<std::uint32_t> every = run(c, true);
        // The loop indexes both vectors by the size of the first, so a mismatch must stop the test
        // here.
        ASSERT_EQ(marked.size(), every.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < marked.size(); ++i) differ += marked[i] != every[i];
        EXPECT_EQ(differ, 0u);
    }
}

}  // namespace
}  // namespace zanto::test
