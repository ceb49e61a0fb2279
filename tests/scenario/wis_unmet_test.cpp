// The reasons an edit meets no step, held against the matching itself: for
// every item type a step applies, and edits that set or leave each field
// the matching compares (those the reader takes), an edit is given a reason
// exactly when no position
// the scenario's run forms (its calendar years, base year, season, area and
// method, the sub-areas of its area By-Area, every class and fuel) matches
// it, or when no calculation of the scenario's type reads what the matching
// step writes (the speed fractions of a class the run computes rates of, in
// an inventory or a corrected detailed run; idle time in a rates run with an
// idle speed); under each area method, with and without an alternate base
// year. The shares between fuels of technology-fraction edits. And the run's
// watch: the edits a step met are not told, the others are, each once; a
// speed-fraction edit is met once its class's fractions are read after it
// was applied. Technology-fraction edits of a class or model year whose
// fractions no rate of the run reads (against the run's own steps: its
// classes and its model years of each calendar year) and, for the exhaust
// ones, no year its population forecast reads.
#include "scen_fixture.hpp"

#include "engine/detail/quilmard_calc.hpp"
#include "engine/run_fixture.hpp"
#include "run/step_iterators.hpp"

#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/im_schedules.hpp"
#include "scenario/report_options.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_types.hpp"
#include "scenario/wis_unmet.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zanto::scenario::test {
namespace {

class WISUnmetTest : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        ResetEditFlags();
        metric_ = VQUnitsFlag();
    }
    void TearDown() override {
        ResetEditFlags();
        VQUnitsFlag() = metric_;
        ScenarioFixture::TearDown();
    }

    // The scenario of the territory, run in 2020 with the area method, its
    // alternate base year `alt` (-1 none).
    static ScenRec Scenario(int method, int alt) {
        ScenRec s;
        InitScenDefaults(s);
        s.area_method = method;
        s.area_type = kAreaTypeCounty;
        s.area_number = kTerritoryCounty;
        s.cyr.fill(false);
        s.cyr(2020) = true;
        s.byr.fill(false);
        if (alt != -1) s.byr(alt) = true;
        return s;
    }

    // Whether a calculation of the scenario's type reads what a step that
    // matches the edit writes for the class (the area build writes the speed
    // fractions of every class, the rates of the classes the scenario runs
    // read them). The scenario types' readers: the speed fractions, the
    // exhaust factors of the inventory and of the corrected detailed type,
    // whose reports show them in the fleet rates of a running bag or the
    // composite (the factors of a start's bags are its start blends); the
    // idle time, the inventory's PYRANTE report and the idle entries of the
    // rates type's speeds in its impact files.
    static bool TypeReads(const ScenRec& scen, int type, int cls) {
        if (type == 7) {
            const bool fleet_rates = scen.quilmard_rpt(QuilmardReport::OUT_NoIM) ||
                                     scen.quilmard_rpt(QuilmardReport::MYn_ModelYearEF);
            // FTP bag 2, the composite, or the unified cycle's bag 2 of a
            // class that runs it, reported of a class of the scenario.
            bool read_bag = false;
            for (VehClass c : kVehClasses)
                read_bag = read_bag || (scen.veh(c) && (scen.bag_option == 2 || scen.bag_option == 6 ||
                                                        (scen.bag_option == 5 && c == VehClass::PC)));
            return scen.veh(index_from<VehClass>(cls)) &&
                   (scen.mode == kModeTalvek ||
                    (scen.mode == kModeQuilmard && scen.correction_option == 2 && fleet_rates && read_bag) ||
                    scen.mode == -1);
        }
        if (type >= 28 && type <= 31) {
            if (scen.mode == kModeZanto && (scen.zanto_rpt(ZantoReport::BIN) || scen.zanto_rpt(ZantoReport::ERP)))
                for (int i = 1; i <= scen.speed_count; ++i)
                    if (scen.speeds(i) == 0.0f) return true;
            if (scen.mode == kModeTalvek) return scen.talvek_rpt(TalvekReport::PYRANTE);
            return scen.mode == -1;
        }
        return true;
    }

    // Whether a position of the run matches the edit, as the steps probe
    // (the population build keys its probes by the base year when the
    // scenario has one), and a calculation of the run reads it.
    static bool AnyStepMatches(const ScenRec& scen, const WISItem& edit, int alt) {
        ProgEditState().AltBase_InUse = alt != -1;
        std::vector<int> subs = {0};
        if (scen.area_method == kAreaMethodByArea) {
            subs.clear();
            for (int s = 1; s <= kNamedSubAreas; ++s)
                if (AreaInScenSel(scen, s)) subs.push_back(s);
        }
        bool found = false;
        for (int sub : subs)
            for (int cls = 1; cls <= kVehClassCount && !found; ++cls)
                for (int fuel = 1; fuel <= kFuelCount && !found; ++fuel) {
                    WISAppliesTo pos;
                    pos.cal_year = 2020;
                    pos.base_year = alt;
                    pos.season = Get_Season(scen);
                    pos.area_method = scen.area_method;
                    pos.area_type = scen.area_type;
                    pos.area_number = scen.area_number;
                    pos.sub_area = sub;
                    pos.veh_class = cls;
                    pos.fuel = fuel;
                    found = WIS_EditMatches(scen, WIS_MakeProbe(scen, edit.item_type, pos), edit) &&
                            TypeReads(scen, edit.item_type, cls);
                }
        ProgEditState().AltBase_InUse = false;
        return found;
    }

    bool metric_ = false;
};

// The values an edit of the type holds where its type reads them.
WISItem WithValue(int type) {
    WISItem e;
    e.item_type = type;
    if ((type >= 11 && type <= 13) || (type >= 37 && type <= 39))
        e.real_value = 100.0f;
    else
        e.array.emplace(std::array<std::int32_t, 4>{1, 1, 1, 1});
    return e;
}

// The scenarios of each type (mode -1: none), with the lists, classes and
// options that decide what their calculations read.
struct ScenType {
    const char* name;
    int mode;
    int corrections;
    bool idle_speed;
    bool pyrante;
    // The rates type's impact file ERP beside its rate report RTL; the
    // detailed type's bag option and its fleet-rate report (OUT_NoIM, else
    // RGn_RegFracs alone).
    bool impact = true;
    int bag = 6;
    bool fleet_rates = true;
};
const ScenType kTypes[] = {{"no type", -1, 2, true, false},
                           {"TALVEK", kModeTalvek, 2, true, false},
                           {"ZANTO", kModeZanto, 2, true, false},
                           {"ZANTO without an idle speed", kModeZanto, 2, false, false},
                           {"QUILMARD", kModeQuilmard, 2, true, false},
                           {"QUILMARD uncorrected", kModeQuilmard, 1, true, false},
                           {"TALVEK with PYRANTE", kModeTalvek, 2, true, true},
                           {"ZANTO with its rate report alone", kModeZanto, 2, true, false, false},
                           {"QUILMARD of FTP_Bag_3", kModeQuilmard, 2, true, false, true, 3},
                           {"QUILMARD of UC_Bag_2", kModeQuilmard, 2, true, false, true, 5},
                           {"QUILMARD of RGn_RegFracs alone", kModeQuilmard, 2, true, false, true, 6, false}};

void SetType(ScenRec& scen, const ScenType& t) {
    scen.mode = t.mode;
    scen.correction_option = t.corrections;
    // The default list starts at 0 km/h.
    if (!t.idle_speed) scen.speeds(1) = 5.0f;
    scen.talvek_rpt(TalvekReport::PYRANTE) = t.pyrante;
    scen.zanto_rpt(ZantoReport::ERP) = t.impact;
    scen.bag_option = t.bag;
    scen.quilmard_rpt(QuilmardReport::OUT_NoIM) = t.fleet_rates;
    scen.quilmard_rpt(QuilmardReport::RGn_RegFracs) = !t.fleet_rates;
    scen.veh.fill(false);
    scen.veh(VehClass::PC) = true;
    scen.veh(VehClass::HGV8) = true;
}

TEST_F(WISUnmetTest, AReasonIsGivenExactlyWhereNoStepOfTheRunMatches) {
    struct Area {
        int method, type, number, sub;
    };
    const std::vector<Area> areas = {{-1, -1, -1, -1}, {3, 4, 38, -1}, {2, 4, 38, -1}, {3, 4, 39, -1},
                                     {-1, -1, -1, 43}, {-1, -1, -1, 44}, {1, -1, -1, 43}, {3, 4, 38, 43}};
    int edits = 0, told = 0;
    for (const ScenType& scen_type : kTypes) {
        for (const int method : {kAreaMethodByArea, kAreaMethodAverage, kAreaMethodOneCounty})
            for (const int alt : {-1, 2010}) {
                ScenRec scen = Scenario(method, alt);
                SetType(scen, scen_type);
                for (int type = 1; type <= kWISItemTypes; ++type) {
                    if (!WIS_AppliedAtSteps(type)) continue;
                    // What the scenario's type decides: the speed fractions, the
                    // idle time and one activity edit of each kind of area.
                    if (scen_type.mode != -1 && type != 7 && type != 21 && type != 39 && !(type >= 28 && type <= 31))
                        continue;
                    // The travel the file's units take.
                    VQUnitsFlag() = !(type >= 11 && type <= 14);
                    for (const int cal_year : {-1, 2020, 2019})
                        for (const int base_year : {-1, 2010, 2016})
                            for (const Area& area : areas)
                                for (const int cls : {-1, 1, 16})
                                    for (const int fuel : {-1, 2})
                                        for (const int season : {-1, 7})
                                            for (const int age : {-1, 5}) {
                                                WISItem e = WithValue(type);
                                                WISAppliesTo& at = e.applies_to;
                                                at.cal_year = cal_year;
                                                at.base_year = base_year;
                                                at.area_method = area.method;
                                                at.area_type = area.type;
                                                at.area_number = area.number;
                                                at.sub_area = area.sub;
                                                at.veh_class = cls;
                                                at.fuel = fuel;
                                                at.season = season;
                                                at.age = age;
                                                // The reader refuses it (a class or fuel its type needs).
                                                std::string refused;
                                                if (!WIS_CheckIndices(e, refused)) continue;
                                                const std::string reason = WIS_UnmetReason(scen, e);
                                                const bool matches = AnyStepMatches(scen, e, alt);
                                                ++edits;
                                                told += !reason.empty();
                                                ASSERT_EQ(reason.empty(), matches)
                                                    << scen_type.name << ", type " << type << ", method " << method
                                                    << ", alt " << alt
                                                    << ", CYr " << cal_year << ", BYr " << base_year << ", area "
                                                    << area.method << "/" << area.type << "/" << area.number << "/"
                                                    << area.sub << ", class " << cls << ", fuel " << fuel
                                                    << ", season " << season << ", age " << age << ": " << reason;
                                            }
                }
            }
    }
    // Both kinds are met.
    EXPECT_GT(told, 0);
    EXPECT_LT(told, edits);
}

// A temperature, humidity or vapour-pressure edit that acts is told of the
// lines its write passes over exactly where the matching would not take it
// as it stands: one that names an area line, where the probe of the area
// averages' step (the run's year, or the vapour pressure's own, season and
// area) does not match it; one
// that names none, where CleanAppliesTo takes away a field of it. The text
// names each such line; an edit that changes nothing is told that alone,
// with those lines in its reason.
TEST_F(WISUnmetTest, AWeatherEditIsToldOfTheLinesItsWriteWouldPassOver) {
    struct Area {
        int method, type, number, sub;
    };
    const std::vector<Area> areas = {{-1, -1, -1, -1}, {3, 4, 38, -1}, {2, 4, 38, -1}, {3, 4, 39, -1},
                                     {-1, -1, -1, 43}, {-1, -1, -1, 44}, {1, -1, -1, 43}, {3, 4, 38, 43}};
    // The edits of each type with or without each field (MYr-Tech 2015 the
    // model-year index 51), that the reader takes.
    std::vector<WISItem> edits;
    for (const int type : {1, 3, 5})
        for (const int cal_year : {-1, 2020, 2019})
            for (const int season : {-1, 7})
                for (const Area& area : areas)
                    for (const int cls : {-1, 1})
                        for (const int fuel : {-1, 2})
                            for (const int myr_index : {-1, 51}) {
                                WISItem e = WithValue(type);
                                WISAppliesTo& at = e.applies_to;
                                at.cal_year = cal_year;
                                at.season = season;
                                at.area_method = area.method;
                                at.area_type = area.type;
                                at.area_number = area.number;
                                at.sub_area = area.sub;
                                at.veh_class = cls;
                                at.fuel = fuel;
                                at.myr_index = myr_index;
                                std::string refused;
                                if (WIS_CheckIndices(e, refused)) edits.push_back(e);
                            }
    int acting = 0, told = 0;
    for (const int method : {kAreaMethodByArea, kAreaMethodAverage, kAreaMethodOneCounty}) {
        ScenRec scen = Scenario(method, -1);
        scen.mode = kModeTalvek;
        scen.season.fill(false);
        scen.season(Season::Jul) = true;
        for (const WISItem& e : edits) {
            const WISAppliesTo& at = e.applies_to;
            const int type = e.item_type;
            const std::string acts = WIS_WeatherActsText(scen, e, "w.inp");
            SCOPED_TRACE("method " + std::to_string(method) + ", type " + std::to_string(type) + ", CYr " +
                         std::to_string(at.cal_year) + ", season " + std::to_string(at.season) + ", area " +
                         std::to_string(at.area_method) + "/" + std::to_string(at.area_number) + "/" +
                         std::to_string(at.sub_area) + ", class " + std::to_string(at.veh_class) + ", fuel " +
                         std::to_string(at.fuel) + ", MYr-Tech " + std::to_string(at.myr_index) + ": " + acts);
            if (!WIS_UnmetReason(scen, e).empty()) {
                EXPECT_EQ(acts, "");
                continue;
            }
            ++acting;
            bool passed_over = false;
            if (at.area_method != -1 || at.sub_area != -1) {
                WISAppliesTo pos;
                // A vapour-pressure edit writes the year it names, which a
                // run reads besides its own.
                pos.cal_year = type == 5 ? at.cal_year : 2020;
                pos.season = 7;
                pos.area_method = method;
                pos.area_type = scen.area_type;
                pos.area_number = scen.area_number;
                pos.sub_area = method == kAreaMethodByArea ? 43 : -1;
                passed_over = !WIS_EditMatches(scen, WIS_MakeProbe(scen, type, pos), e);
            } else {
                WISItem cleaned = e;
                CleanAppliesTo(scen, cleaned);
                passed_over = !WIS_SameAppliesTo(at, cleaned.applies_to);
            }
            ASSERT_EQ(!acts.empty(), passed_over);
            if (acts.empty()) continue;
            ++told;
            EXPECT_TRUE(acts.ends_with(" (\"w.inp\")"));
            // The lines of fields its type does not take, each named.
            std::vector<std::string> named;
            if (at.veh_class != -1) named.push_back("Applies-To Vehicle PC");
            if (at.fuel != -1) named.push_back("Applies-To Fuel Diesel");
            if (at.myr_index != -1) named.push_back("Applies-To MYr-Tech 2015");
            if (type != 5 && at.cal_year != -1) named.push_back("Applies-To CYr " + std::to_string(at.cal_year));
            if (type == 5 && at.season != -1) named.push_back("Applies-To Season July");
            for (const std::string& n : named) {
                EXPECT_NE(acts.find(n), std::string::npos) << n;
            }
        }
    }
    // Both kinds are met.
    EXPECT_GT(told, 0);
    EXPECT_LT(told, acting);
}

// The run's watch: an edit a step matched is not told, one no step matched
// is, once, at its line; without a watch nothing is noted.
TEST_F(WISUnmetTest, TheWatchTellsTheEditsNoStepMet) {
    ScenRec scen = Scenario(kAreaMethodOneCounty, -1);
    VQUnitsFlag() = true;
    auto pop = [](int line) {
        WISItem e = WithValue(21);
        e.applies_to.cal_year = 2020;
        e.applies_to.area_method = kAreaMethodOneCounty;
        e.applies_to.area_type = kAreaTypeCounty;
        e.applies_to.area_number = kTerritoryCounty;
        e.line = line;
        return e;
    };
    scen.wis.push_back(pop(10));
    scen.wis.push_back(pop(20));
    WIS_NoteEditMatched(scen, 0);  // no watch: nothing kept
    {
        const WISRunWatch watch(scen);
        WIS_NoteEditMatched(scen, 1);
        WIS_NoteEditMatched(scen, 1);
        WIS_EditsNotApplied(scen, "w.inp");
    }
    const std::vector<std::string> lines = zanto::test::headless().console.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Warning from WIS_EditsNotApplied:");
    EXPECT_EQ(lines[1], "  Data item 21 (PopVehicleFuel) meets no step of the run: the run went through every step "
                        "of the scenario (calendar year 2020) and none applied it; it changes nothing (\"w.inp\", "
                        "line 10)");
    // A new watch starts with no edit met.
    zanto::test::headless().console.clear();
    {
        const WISRunWatch watch(scen);
        WIS_EditsNotApplied(scen, "w.inp");
    }
    EXPECT_EQ(zanto::test::headless().console.lines().size(), 4u);
}

// A speed-fraction edit a step applied is met only once a calculation has
// read its class's fractions after it: one of a class read is not told, one
// of a class read only before the edit was applied is, with why.
TEST_F(WISUnmetTest, ASpeedFractionEditIsMetOnceItsClassIsRead) {
    ScenRec scen = Scenario(kAreaMethodOneCounty, -1);
    SetType(scen, kTypes[1]);
    auto speeds = [](VehClass cls, int line) {
        WISItem e = WithValue(7);
        e.applies_to.cal_year = 2020;
        e.applies_to.veh_class = index_value(cls);
        e.applies_to.area_method = kAreaMethodOneCounty;
        e.applies_to.area_type = kAreaTypeCounty;
        e.applies_to.area_number = kTerritoryCounty;
        e.line = line;
        return e;
    };
    scen.wis.push_back(speeds(VehClass::PC, 10));
    scen.wis.push_back(speeds(VehClass::HGV8, 20));
    ASSERT_EQ(WIS_UnmetReason(scen, scen.wis[0]), "");
    ASSERT_EQ(WIS_UnmetReason(scen, scen.wis[1]), "");
    {
        const WISRunWatch watch(scen);
        WIS_NoteSpeedFracsRead(scen, VehClass::HGV8);  // before the edit of its class was applied
        for (int pass = 0; pass < 3; ++pass) {
            WIS_NoteEditMatched(scen, 0);
            WIS_NoteEditMatched(scen, 1);
        }
        WIS_NoteSpeedFracsRead(scen, VehClass::PC);
        WIS_NoteSpeedFracsRead(scen, VehClass::PC);
        WIS_EditsNotApplied(scen, "w.inp");
    }
    const std::vector<std::string> lines = zanto::test::headless().console.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  Data item 7 (SpeedFractions) meets no step of the run: no step of the run computed an "
                        "exhaust rate of Vehicle HGV8, the one calculation that reads its speed fractions (its steps "
                        "set them in the area's averages, and the class's model years of the run have no exhaust "
                        "technology group); it changes nothing (\"w.inp\", line 20)");
    // A read once the edit is applied meets it.
    zanto::test::headless().console.clear();
    {
        const WISRunWatch watch(scen);
        WIS_NoteEditMatched(scen, 0);
        WIS_NoteEditMatched(scen, 1);
        WIS_NoteSpeedFracsRead(scen, VehClass::HGV8);
        WIS_NoteSpeedFracsRead(scen, VehClass::PC);
        WIS_EditsNotApplied(scen, "w.inp");
    }
    EXPECT_EQ(zanto::test::headless().console.lines(), std::vector<std::string>{});
}

// The speed fractions and the humidity of a corrected detailed run, held
// against the exhaust mode its reports show of each class (engine::BAGMODE):
// told of exactly where every class the edit applies to reports a start's
// bag, not a running bag (FTP bag 2, unified-cycle bag 2) or the composite:
// for the speed fractions the class of their Vehicle line, for the humidity
// (whose write passes over a Vehicle line) every class of the run; and the
// weather of every kind, where no report shows the fleet rates.
TEST_F(WISUnmetTest, ADetailedRunsWeatherAndSpeedsAreToldOfWhereItsReportsShowNoRateThatReadsThem) {
    auto edit = [](int type, VehClass cls = VehClass::PC) {
        WISItem e = WithValue(type);
        WISAppliesTo& at = e.applies_to;
        at.area_method = kAreaMethodOneCounty;
        at.area_type = kAreaTypeCounty;
        at.area_number = kTerritoryCounty;
        if (type == 7 || type == 5) at.cal_year = 2020;
        if (type == 7) at.veh_class = index_value(cls);
        if (type == 1 || type == 3) at.season = 7;
        return e;
    };
    auto running = [](VehClass c, int bag) {
        const BasicMode m = engine::BAGMODE(c, bag);
        return m == exh_mode::FtpBag2 || m == exh_mode::UcBag2 || m == exh_mode::FtpComposite;
    };
    ScenRec scen = Scenario(kAreaMethodOneCounty, -1);
    SetType(scen, kTypes[4]);
    for (int bag = 1; bag <= 6; ++bag)
        for (VehClass other : index_range<VehClass>(1, 16)) {
            scen.bag_option = bag;
            scen.veh.fill(false);
            scen.veh(VehClass::PC) = true;
            scen.veh(other) = true;
            const bool any_running = running(VehClass::PC, bag) || running(other, bag);
            for (VehClass named : {VehClass::PC, other}) {
                const std::string speeds = WIS_UnmetReason(scen, edit(7, named));
                EXPECT_EQ(speeds.empty(), running(named, bag))
                    << "bag " << bag << ", PC and class " << index_value(other) << ", speed fractions of class "
                    << index_value(named) << ": " << speeds;
                // The humidity acts for every class, whatever its Vehicle line.
                WISItem humidity_of_class = edit(3);
                humidity_of_class.applies_to.veh_class = index_value(named);
                for (const WISItem& e : {edit(3), humidity_of_class}) {
                    const std::string humidity = WIS_UnmetReason(scen, e);
                    EXPECT_EQ(humidity.empty(), any_running)
                        << "bag " << bag << ", PC and class " << index_value(other) << ", humidity: " << humidity;
                }
            }
            EXPECT_EQ(WIS_UnmetReason(scen, edit(1)), "") << "the temperatures act through the evaporative rates";
        }
    // The reason names the class of a speed-fraction edit; one of a class
    // the run does not run is told of that alone.
    scen.bag_option = 5;
    scen.veh.fill(false);
    scen.veh(VehClass::PC) = true;
    scen.veh(VehClass::HGV8) = true;
    EXPECT_EQ(WIS_UnmetReason(scen, edit(7, VehClass::HGV8)),
              "a QUILMARD run of Quilmard-BagOptions UC_Bag_2 reports the exhaust of FTP Bag3 of Vehicle HGV8, whose "
              "correction factors are a start's, of its temperatures and soak times alone: it applies no speed "
              "correction, the one calculation that reads the speed fractions (FTP_Bag_2 and FTP_Composite report "
              "exhaust that does, and so does UC_Bag_2 of PC, TAXI, LGV3 and MC)");
    scen.veh(VehClass::PC) = false;
    EXPECT_EQ(WIS_UnmetReason(scen, edit(7, VehClass::PC)),
              "Applies-To Vehicle PC is no vehicle class of the scenario (Vehicles HGV8)");
    EXPECT_EQ(WIS_UnmetReason(scen, edit(7, VehClass::LGV6)),
              "Applies-To Vehicle LGV6 is no vehicle class of the scenario (Vehicles HGV8)");
    scen.bag_option = 1;
    scen.veh.fill(false);
    scen.veh(VehClass::HGV8) = true;
    EXPECT_EQ(WIS_UnmetReason(scen, edit(3)),
              "a QUILMARD run of Quilmard-BagOptions FTP_Bag_1 reports the exhaust of FTP Bag1 of the scenario's "
              "classes, whose correction factors are a start's, of its temperatures and soak times alone: it applies "
              "no humidity or air-conditioning correction, the one calculation that reads the hourly humidity "
              "(FTP_Bag_2 and FTP_Composite report exhaust that does, and so does UC_Bag_2 of PC, TAXI, LGV3 and MC)");
    // Of the reports that show the fleet rates, any one is enough.
    scen.bag_option = 6;
    scen.veh(VehClass::PC) = true;
    for (const QuilmardReport r : {QuilmardReport::OUT_NoIM, QuilmardReport::OUT_WithIM, QuilmardReport::CYW_NoIM,
                                   QuilmardReport::CYW_WithIM, QuilmardReport::CYW_IMBenefits,
                                   QuilmardReport::MYn_ModelYearEF, QuilmardReport::OUT_TGDetail,
                                   QuilmardReport::RGn_RegFracs}) {
        scen.quilmard_rpt.zero();
        scen.quilmard_rpt(r) = true;
        // The credits of CYW_IMBenefits alone show nothing of the rates
        // where no programme acts, as under One-County (below).
        const bool fleet = r != QuilmardReport::OUT_TGDetail && r != QuilmardReport::RGn_RegFracs &&
                           r != QuilmardReport::CYW_IMBenefits;
        for (const int type : {1, 3, 5, 7})
            EXPECT_EQ(WIS_UnmetReason(scen, edit(type)).empty(), fleet) << static_cast<int>(r) << ", type " << type;
    }
}

// A detailed run whose one report of the fleet's rates is CYW_IMBenefits
// shows them in its I/M credits alone, the rates without I/M less those
// with: its weather and speed fractions are told of exactly where no
// programme acts at a step of the run, the schedule each area step takes
// held against IMAreaInit and the item in effect against IMFindInSched.
TEST_F(WISUnmetTest, ADetailedRunOfItsCreditsAloneIsToldOfItsWeatherAndSpeedsWhereNoProgrammeActs) {
    auto edit = [](const ScenRec& scen, int type) {
        WISItem e = WithValue(type);
        WISAppliesTo& at = e.applies_to;
        if (scen.area_method == kAreaMethodByArea) {
            at.sub_area = kTerritorySubArea;
        } else {
            at.area_method = scen.area_method;
            at.area_type = kAreaTypeCounty;
            at.area_number = kTerritoryCounty;
        }
        if (type == 7 || type == 5) at.cal_year = 2020;
        if (type == 7) at.veh_class = index_value(VehClass::PC);
        if (type == 1 || type == 3) at.season = 7;
        return e;
    };
    // The scenario's own schedules: (area, key, start year) items, one
    // schedule each.
    struct Sched {
        int area, key, start;
    };
    auto scenario = [](int method, const std::vector<Sched>& scheds, bool block) {
        ScenRec s = Scenario(method, -1);
        SetType(s, kTypes[4]);
        s.quilmard_rpt.zero();
        s.quilmard_rpt(QuilmardReport::CYW_IMBenefits) = true;
        s.quilmard_rpt(QuilmardReport::OUT_TGDetail) = true;
        if (block) {
            IMAllocScenSched(s);
            s.im_sched_count = 0;
            for (const Sched& d : scheds) {
                IMAreaSched& r = s.im_sched[static_cast<std::size_t>(s.im_sched_count++)];
                r.area = d.area;
                r.item_count = 1;
                r.item(1) = IMSchedItem{d.key, d.start, 1};
            }
        }
        return s;
    };
    // Whether some step of the run finds a programme in the schedule its
    // area takes, in a year up to the run's, for a class of the run.
    auto acts = [](const ScenRec& scen) {
        for (const int sub : AreaStepSubAreas(scen)) {
            RunPosition step;
            step.area_method = scen.area_method;
            step.area_type = scen.area_type;
            step.area_number = scen.area_number;
            step.sub_area = sub;
            IMAreaSched sched;
            IMAreaInit(scen, step, sched);
            for (int year = 2020 - 45; year <= 2020; ++year)
                for (const VehClass c : kVehClasses)
                    for (const Fuel f : kFuels) {
                        if (!scen.veh(c)) continue;
                        step.cal_year = year;
                        step.veh_class = c;
                        step.fuel = f;
                        int prev = 0, pos = 0, key = 0;
                        bool changed = false;
                        IMFindInSched(step, IMProgTable(), sched, prev, pos, key, changed);
                        if (pos > 0) return true;
                    }
        }
        return false;
    };
    IMProgramTable& table = IMProgTable();
    const IMProgramTable kept = table;
    IMCountPrograms(table);
    struct Case {
        const char* what;
        ScenRec scen;
        bool told;
    };
    const std::vector<Case> cases = {
        {"By-Area, no schedule", scenario(kAreaMethodByArea, {}, false), true},
        {"By-Area, a block without a schedule", scenario(kAreaMethodByArea, {}, true), true},
        {"By-Area, programme 10 from 2005", scenario(kAreaMethodByArea, {{43, 10, 2005}}, true), false},
        {"By-Area, programme 10 from 2030", scenario(kAreaMethodByArea, {{43, 10, 2030}}, true), true},
        {"By-Area, an empty schedule before programme 10",
         scenario(kAreaMethodByArea, {{43, 0, 0}, {43, 10, 2005}}, true), true},
        {"By-Area, programme 10 before an empty schedule",
         scenario(kAreaMethodByArea, {{43, 10, 2005}, {43, 0, 0}}, true), false},
        {"Average, programme 10 from 2005", scenario(kAreaMethodAverage, {{43, 10, 2005}}, true), false},
        {"Average, programme 10 of sub-area 12", scenario(kAreaMethodAverage, {{12, 10, 2005}}, true), false},
        {"Average, programme 10 after an empty schedule",
         scenario(kAreaMethodAverage, {{43, 0, 0}, {43, 10, 2005}}, true), true},
        {"One-County, programme 10 from 2005", scenario(kAreaMethodOneCounty, {{43, 10, 2005}}, true), true},
        {"One-County, no schedule", scenario(kAreaMethodOneCounty, {}, false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(acts(c.scen), !c.told);
        for (const int type : {1, 3, 5, 7}) {
            const std::string reason = WIS_UnmetReason(c.scen, edit(c.scen, type));
            EXPECT_EQ(reason.find("show the fleet's rates in the I/M credits of CYW_IMBenefits alone") !=
                          std::string::npos,
                      c.told)
                << "type " << type << ": " << reason;
            if (!c.told) {
                EXPECT_EQ(reason, "") << "type " << type;
            }
        }
    }
    // Any other report of the fleet's rates shows them.
    ScenRec both = scenario(kAreaMethodOneCounty, {{43, 10, 2005}}, true);
    both.quilmard_rpt(QuilmardReport::CYW_NoIM) = true;
    EXPECT_EQ(WIS_UnmetReason(both, edit(both, 1)), "");
    table = kept;
}

// A technology-fraction edit of a class and model year (one group, 100 %:
// a fuel left out, so its shares between fuels act).
WISItem TechFrac(VehClass cls, int model_year, bool evap) {
    WISItem e;
    e.item_type = evap ? 10 : 9;
    e.applies_to.veh_class = index_value(cls);
    e.applies_to.myr_index = model_year - kFirstModelYear + 1;
    e.applies_to.evap = evap;
    WISArray a({10, 2, 1, 1});
    for (int i = 1; i <= 10; ++i) a.at(i, 1) = a.at(i, 2) = -1.0f;
    a.at(1, 1) = 100.0f;
    a.at(1, 2) = 39.0f;
    e.array = std::move(a);
    return e;
}

// The forecast's reader of the exhaust fractions for the test's span: true
// for the pairs of class and model year named, in any year; puts the
// installed one back.
class ForecastReads {
public:
    explicit ForecastReads(std::set<std::pair<int, int>> read) : saved_(forecast_reads_exh_fracs_hook()) {
        read_ = std::move(read);
        forecast_reads_exh_fracs_hook() = [](VehClass v, int m, int) noexcept {
            return read_.count({index_value(v), m}) > 0;
        };
    }
    ~ForecastReads() { forecast_reads_exh_fracs_hook() = saved_; }
    ForecastReads(const ForecastReads&) = delete;
    ForecastReads& operator=(const ForecastReads&) = delete;

private:
    static inline std::set<std::pair<int, int>> read_;
    ForecastReadsExhFracs saved_;
};

// A technology-fraction edit is told of exactly where no model-year step of
// the run (its classes, and the model years of each calendar year the run's
// own iterators go through) is of its class and model year, and, for an
// exhaust edit, the population forecast reads none of its fractions; under
// each scenario type, with calendar years inside and after the base data,
// a model-year selection and an alternate base year.
TEST_F(WISUnmetTest, ATechnologyFractionEditIsToldOfWhereNoRateOfTheRunReadsIt) {
    struct Run {
        std::vector<int> cal_years;
        int alt;
        int first_myr, last_myr;  // the MYr selection
        bool forecasts;           // a calendar year after the base data
    };
    const Run runs[] = {{{2020}, -1, 2015, 2015, true},
                        {{2015}, -1, kFirstModelYear, kLastModelYear, false},
                        {{2000, 2030}, 2010, 1990, 2000, true},
                        {{1997}, -1, kFirstModelYear, kLastModelYear, false}};
    // Read by the forecast of any year: PC 2018 and HGV8 2040 alone.
    const ForecastReads reads({{1, 2018}, {7, 2040}});
    int edits = 0, told = 0;
    for (const ScenType& scen_type : kTypes)
        for (const Run& run : runs) {
            ScenRec scen = Scenario(kAreaMethodOneCounty, run.alt);
            SetType(scen, scen_type);
            scen.cyr.fill(false);
            for (const int y : run.cal_years) scen.cyr(y) = true;
            scen.myr.fill(false);
            for (int m = run.first_myr; m <= run.last_myr; ++m) scen.myr(m) = true;
            // The class and model year of each step of the run.
            std::set<std::pair<int, int>> steps;
            RunPosition pos = run::RunPositionTemplate();
            while (run::NextCalYear(scen, pos))
                for (VehClass c : kVehClasses) {
                    if (!scen.veh(c)) continue;
                    RunPosition at = pos;
                    int state = -1;
                    // The inventory and the rates type compute nothing of
                    // the oldest model year of a 46-year window (its age
                    // from the years, 46, is older than their tables).
                    while (run::NextModelYear(scen, at, state))
                        if (scen.mode == kModeQuilmard || scen.mode == -1 || at.cal_year - at.model_year + 1 <= 45)
                            steps.insert({index_value(c), at.model_year});
                }
            for (VehClass c : kVehClasses)
                for (int m = kFirstModelYear; m <= kLastModelYear; ++m)
                    for (const bool evap : {false, true}) {
                        const WISItem e = TechFrac(c, m, evap);
                        const bool rates = steps.count({index_value(c), m}) > 0;
                        const bool forecast = !evap && run.forecasts &&
                                              ((c == VehClass::PC && m == 2018) || (c == VehClass::HGV8 && m == 2040));
                        const std::string reason = WIS_UnmetReason(scen, e);
                        ++edits;
                        told += !reason.empty();
                        ASSERT_EQ(reason.empty(), rates || forecast)
                            << scen_type.name << ", CYr " << run.cal_years.front() << ", class " << index_value(c)
                            << ", model year " << m << (evap ? " evap" : " exhaust") << ": " << reason;
                    }
        }
    EXPECT_GT(told, 0);
    EXPECT_LT(told, edits);

    // The reasons: the class, the model year, the forecast.
    ScenRec scen = Scenario(kAreaMethodOneCounty, -1);
    SetType(scen, kTypes[1]);
    scen.myr.fill(false);
    scen.myr(2015) = true;
    EXPECT_EQ(WIS_UnmetReason(scen, TechFrac(VehClass::LGV3, 2015, true)),
              "Applies-To Vehicle LGV3 is no vehicle class of the scenario (Vehicles PC HGV8)");
    EXPECT_EQ(WIS_UnmetReason(scen, TechFrac(VehClass::PC, 2040, false)),
              "Applies-To MYr-Tech 2040 is no model year whose rates the run computes (model year 2015), and the "
              "population forecast of the run (2017 to 2020) reads none of its exhaust fractions");
    scen.cyr.fill(false);
    scen.cyr(2015) = true;
    scen.myr.fill(true);
    EXPECT_EQ(WIS_UnmetReason(scen, TechFrac(VehClass::HGV8, 2016, false)),
              "Applies-To MYr-Tech 2016 is no model year whose rates the run computes (model years 1971 to 2015), and "
              "the run forecasts no population, the one other calculation that reads exhaust fractions");
    // Without the forecast's reader every exhaust edit may be read.
    forecast_reads_exh_fracs_hook() = nullptr;
    EXPECT_EQ(WIS_UnmetReason(scen, TechFrac(VehClass::HGV8, 2016, false)), "");
    EXPECT_NE(WIS_UnmetReason(scen, TechFrac(VehClass::HGV8, 2016, true)), "");
}

// The model years whose technology fractions the rule takes a run to read
// are those its reports show records of: runs of the private cars of every
// model year of 2020 (the steps go through 1975 to 2020) with each report
// that has records by model year (the inventory's detailed file, by model
// year and technology group, hourly, with its speed bins, and its weighted
// activity; the detailed type's model-year rate files; the rates type's
// reports show fleet averages alone). An evaporative edit (which no
// population forecast reads) of a model year is told of exactly where no
// report of the run shows a record of that model year.
class WISUnmetRunTest : public zanto::test::RunFixture {};

TEST_F(WISUnmetRunTest, TheModelYearsTheRuleTakesARunToReadAreThoseItsReportsShow) {
    struct Type {
        std::string mode, reports;
        // The reports with records by model year, and the pattern of a
        // record whose first group is its model year.
        std::vector<std::pair<std::string, std::string>> files;
    };
    const Type types[] = {
        {"Talvek",
         "    Talvek-Reports TVK_Standard Weight Detail_ModelYear Detail_TechGroup Detail_Speeds\n"
         "    Talvek-Hourly\n    Talvek-Speeds 5\n",
         {{"tkn.csv", R"(^(?:TG|MY),\d+,2020,[^,]*,PC,(\d{4}),)"}, {"wt", R"(^ 2020 +1 +[A-Z]+ +(\d{4}) )"}}},
        {"Quilmard",
         "    Quilmard-Reports OUT_NoIM OUT_WithIM OUT_TGDetail CYW_NoIM CYW_WithIM RGn_RegFracs MYn_ModelYearEF\n",
         {{"my1", R"(^ +1 +(\d{4}) +\d+ )"}, {"my2", R"(^ +1 +(\d{4}) +\d+ )"}}},
    };
    for (const Type& type : types) {
        SCOPED_TRACE(type.mode);
        const std::string file = write_scen(type.mode + ".inp", {small_body(type.mode, type.reports, "All")});
        ScenRec scen;
        on_step = [&scen](std::string_view routine, int arg) {
            if (routine != "StopPoint" || arg != 1) return;
            if (const ScenRec* s = MemberScenarioList(ScenList(), 1)) scen = *s;
        };
        ASSERT_TRUE(run({file}));
        on_step = nullptr;
        ASSERT_EQ(scen.mode, type.mode == "Talvek" ? kModeTalvek : kModeQuilmard);
        std::set<int> shown;
        for (const auto& [ext, pattern] : type.files) {
            const std::regex record(pattern);
            int records = 0;
            for (const std::string& line : zanto::test::file_lines(dir.file(type.mode + "." + ext))) {
                std::smatch m;
                if (!std::regex_search(line, m, record)) continue;
                shown.insert(std::stoi(m[1].str()));
                ++records;
            }
            EXPECT_GT(records, 0) << ext;
        }
        for (int m = kFirstModelYear; m <= kLastModelYear; ++m) {
            const std::string reason = WIS_UnmetReason(scen, TechFrac(VehClass::PC, m, true));
            EXPECT_EQ(reason.empty(), shown.count(m) > 0) << "model year " << m << ": " << reason;
        }
    }
}

// The shares between fuels of a technology-fraction edit against the
// built-in row: the private cars of 2025 (petrol group 39 96.681 %, diesel
// group 177 3.319 %) moved to diesel change nothing in an inventory or rates
// run of 2025; a split within petrol acts, and so does a fuel left out, and a
// move in a detailed run (whose rates weight the groups by their fractions)
// of the row's own year, but not one of a later year whose population
// forecast writes the row anew from the cars of each fuel.
TEST_F(WISUnmetTest, TheSharesBetweenFuelsOfATechnologyFractionEdit) {
    auto fracs = [](VehClass cls, const std::vector<std::pair<float, int>>& pairs, bool evap = false) {
        WISItem e;
        e.item_type = evap ? 10 : 9;
        e.applies_to.veh_class = index_value(cls);
        e.applies_to.myr_index = 2025 - kFirstModelYear + 1;
        e.applies_to.evap = evap;
        WISArray a({10, 2, 1, 1});
        for (int i = 1; i <= 10; ++i) {
            const bool given = i <= static_cast<int>(pairs.size());
            a.at(i, 1) = given ? pairs[static_cast<std::size_t>(i - 1)].first : -1.0f;
            a.at(i, 2) = given ? static_cast<float>(pairs[static_cast<std::size_t>(i - 1)].second) : -1.0f;
        }
        e.array = std::move(a);
        return e;
    };
    const WISItem moved = fracs(VehClass::PC, {{70.0f, 39}, {30.0f, 177}});
    const WISItem moved_and_split = fracs(VehClass::PC, {{40.0f, 39}, {30.0f, 29}, {30.0f, 177}});
    const WISItem split = fracs(VehClass::PC, {{50.0f, 39}, {46.681f, 29}, {3.319f, 177}});
    const WISItem petrol_alone = fracs(VehClass::PC, {{100.0f, 39}});
    const WISItem built_in = fracs(VehClass::PC, {{96.68099f, 39}, {3.3190114f, 177}});
    struct Case {
        const char* what;
        const ScenType& type;
        const WISItem& edit;
        bool between;
        bool within_built_in;
    };
    const Case cases[] = {
        {"moved, inventory", kTypes[1], moved, true, true},
        {"moved, rates", kTypes[2], moved, true, true},
        {"moved, detailed", kTypes[4], moved, false, false},
        {"moved and split", kTypes[1], moved_and_split, true, false},
        {"split", kTypes[1], split, false, false},
        {"diesel left out", kTypes[1], petrol_alone, false, false},
        {"the built-in row", kTypes[1], built_in, false, false},
    };
    // A run of the edits' model year.
    auto run_2025 = [](const ScenType& type) {
        ScenRec scen = Scenario(kAreaMethodOneCounty, -1);
        SetType(scen, type);
        scen.cyr.fill(false);
        scen.cyr(2025) = true;
        return scen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScenRec scen = run_2025(c.type);
        const WISTechFracFuels fuels = WIS_TechFracFuels(scen, c.edit);
        EXPECT_EQ(!fuels.between.empty(), c.between) << fuels.between;
        if (c.between) {
            EXPECT_EQ(fuels.within_built_in, c.within_built_in);
        }
        EXPECT_EQ(!WIS_UnmetReason(scen, c.edit).empty(), c.between && c.within_built_in);
    }
    // In a run of 2020 nothing reads the fractions of 2025: the edit is told
    // of that alone.
    ScenRec scen = Scenario(kAreaMethodOneCounty, -1);
    SetType(scen, kTypes[1]);
    EXPECT_EQ(WIS_TechFracFuels(scen, moved).between, "");
    EXPECT_NE(WIS_UnmetReason(scen, moved).find("Applies-To MYr-Tech 2025 is no model year whose rates the run "
                                                "computes"),
              std::string::npos);
    // A detailed run weights its rates by the fractions as given, but for the
    // rows the population forecast writes anew from the vehicles of each
    // fuel: here, in a year of 2019 to 2028, the rows of ages 2 to 45.
    const ForecastRewritesExhFracs writer = forecast_rewrites_exh_fracs_hook();
    forecast_rewrites_exh_fracs_hook() = [](VehClass, int m, int y) noexcept {
        return y >= 2019 && y <= 2028 && m >= y - 44 && m <= y - 1;
    };
    scen = run_2025(kTypes[4]);
    scen.cyr(2026) = true;
    EXPECT_EQ(WIS_TechFracFuels(scen, moved).between, "") << "2025 itself reads the row as given";
    scen.cyr(2025) = false;
    const WISTechFracFuels detailed = WIS_TechFracFuels(scen, moved);
    EXPECT_TRUE(detailed.within_built_in);
    EXPECT_EQ(detailed.between,
              "its shares between fuels (Gasoline 70 %, Diesel 30 %; built in: Gasoline 96.681 %, Diesel 3.319 %) do "
              "not act: a QUILMARD run weights its rates by the fractions the population forecast of 2026 writes "
              "anew from the private cars of each fuel, where the diesel cars follow their own growth rate, each "
              "group keeping its share within its fuel, so only the shares within each fuel act");
    EXPECT_EQ(WIS_TechFracFuels(scen, split).between, "");
    EXPECT_EQ(WIS_TechFracFuels(scen, fracs(VehClass::PC, {{70.0f, 39}, {30.0f, 177}}, true)).between, "")
        << "the forecast writes no evaporative row";
    // A run of 2030, whose forecast of 2029 and 2030 writes no row, reads
    // that of 2029 as given; without the forecast's writer every row is.
    scen.cyr(2026) = false;
    scen.cyr(2030) = true;
    EXPECT_NE(WIS_TechFracFuels(scen, moved).between, "") << "2025: written in 2026 to 2028";
    WISItem moved_2029 = moved;
    moved_2029.applies_to.myr_index = 2029 - kFirstModelYear + 1;
    EXPECT_EQ(WIS_TechFracFuels(scen, moved_2029).between, "");
    forecast_rewrites_exh_fracs_hook() = nullptr;
    EXPECT_EQ(WIS_TechFracFuels(scen, moved).between, "");
    forecast_rewrites_exh_fracs_hook() = writer;
    scen = run_2025(kTypes[1]);
    EXPECT_EQ(WIS_TechFracFuels(scen, moved).between,
              "its shares between fuels (Gasoline 70 %, Diesel 30 %; built in: Gasoline 96.681 %, Diesel 3.319 %) do "
              "not act: a TALVEK run takes the private cars of each fuel from the population, where the diesel cars "
              "follow their own growth rate, and reads each group's fraction as its share within its fuel, so only "
              "the shares within each fuel act");
}

}  // namespace
}  // namespace zanto::scenario::test
