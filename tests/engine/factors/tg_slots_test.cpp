// Technology-group slots and attributes: the build from a fraction table in
// group order, the share check, more groups than slots, refused indices, the
// built-in rows, the catalyst and fuel tables and the slot queries.
#include "engine/factors/tg_slots.hpp"

#include "core/run_position.hpp"
#include "data/tg_fractions.hpp"
#include "engine/engine_fixture.hpp"
#include "scenario/wis_records.hpp"

#include <array>
#include <map>
#include <string>
#include <type_traits>

namespace {

using namespace zanto::engine;
using zanto::Fuel;
using zanto::Pollutant;
using zanto::VehClass;
using zanto::data::TgFracTable;

// The list builders take the class as a VehClass, never a bare number.
template <class T>
concept TgInitTakes = requires(T c, int n) {
    // As both calls stand in one requirement, TgInitTakes<int> is false as soon as one of them
    // refuses an int.
    Ex_TG_Init(c, 1, n);
    Ev_TG_Init(c, 1, n);
};
static_assert(TgInitTakes<VehClass> && !TgInitTakes<int>);
using BuildFn = decltype(&Build_TG_Slots);
// The class and the model-year index are neighbouring arguments; the class having its own type
// makes a swapped pair a compile error instead of a wrong list.
static_assert(std::is_invocable_v<BuildFn, const TgFracTable&, bool, VehClass, int, TgSlotList&, int&>);
static_assert(!std::is_invocable_v<BuildFn, const TgFracTable&, bool, int, int, TgSlotList&, int&>);

class TgSlotsTest : public zanto::test::EngineFixture {
protected:
    // One table for all tests (it is large); each test clears it.
    static TgFracTable& fractions() {
        // Lives for the whole process and is shared by the tests, so SetUp must zero it or shares
        // from an earlier test would add groups.
        static TgFracTable t;
        return t;
    }
    void SetUp() override {
        EngineFixture::SetUp();
        fractions().zero();
    }
};

TEST_F(TgSlotsTest, GroupsComeInGroupOrderWithTheirShares) {
    TgFracTable& f = fractions();
    f(330, 2010, VehClass::LGV3) = 50.0f;
    f(7, 2010, VehClass::LGV3) = 10.0f;
    f(42, 2010, VehClass::LGV3) = 40.0f;
    f(100, 2010, VehClass::LGV3) = -5.0f;   // skipped like a zero share
    f(8, 2011, VehClass::LGV3) = 100.0f;    // other model year
    f(9, 2010, VehClass::LGV4) = 100.0f;    // other class
    // Switches on the share check, which 10 + 40 + 50 = 100 passes; counting the -5 would give 95
    // and a warning.
    zanto::option_flags().set(zanto::OptionFlag::ACTT, true);

    TgSlotList list;
    list.id(5) = 99;    // cleared with slots 1..10
    list.id(12) = 77;   // slots 11..16 keep what they held
    int count = -1;
    // Model-year indices count from 1964, so 46 reads the 2010 shares. These were written for 330,
    // 7 and 42 in that order, yet the list must come out by rising group number.
    Build_TG_Slots(f, false, VehClass::LGV3, 46, list, count);
    EXPECT_EQ(count, 3);
    const std::array<int, 4> ids = {7, 42, 330, 0};
    const std::array<float, 4> fr = {10.0f, 40.0f, 50.0f, 0.0f};
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(list.id(s), ids[s - 1]) << s;
        EXPECT_EQ(list.frac(s), fr[s - 1]) << s;
    }
    EXPECT_EQ(list.id(5), 0);
    EXPECT_EQ(list.id(12), 77);
    EXPECT_EQ(console_count("fractions do not add"), 0);  // the negative share is not summed
}

TEST_F(TgSlotsTest, SharesNotAddingTo100AreWarnedOnlyWithACTT) {
    TgFracTable& f = fractions();
    TgSlotList list;
    int count = 0;
    f(24, 2010, VehClass::PC) = 60.0f;
    f(176, 2010, VehClass::PC) = 39.999f;   // sum 99.999
    Build_TG_Slots(f, false, VehClass::PC, 46, list, count);
    EXPECT_EQ(console_count("fractions do not add"), 0);  // ACTT off: no check

    zanto::option_flags().set(zanto::OptionFlag::ACTT, true);
    Build_TG_Slots(f, false, VehClass::PC, 46, list, count);
    // 99.999 is 0.001 away from 100, more than the 0.0005 allowed; the warning also leaves one
    // message box record.
    EXPECT_TRUE(console_has("Exhaust fractions do not add!!"));
    EXPECT_TRUE(console_has(" MYr=46 Veh=1 Check=99.99900"));
    EXPECT_TRUE(console_has("Warning from Ex_TG_Init:"));
    EXPECT_EQ(zanto::test::headless().boxes.records().size(), 1u);

    // Drops the exhaust warning above; otherwise the count of 0 further down could not hold.
    zanto::test::headless().console.clear();
    f(176, 2010, VehClass::PC) = 39.9996f;  // within 0.0005 of 100
    Build_TG_Slots(f, false, VehClass::PC, 46, list, count);
    f(1, 1965, VehClass::P1) = 98.0f;
    // The second argument picks the kind: true checks the sum as evaporative, so 98 is reported
    // under that name while the exhaust sum of 99.9996 stays quiet.
    Build_TG_Slots(f, true, VehClass::P1, 1, list, count);
    EXPECT_EQ(console_count("Exhaust fractions do not add!!"), 0);
    EXPECT_TRUE(console_has("Evap fractions do not add!!"));
    EXPECT_TRUE(console_has(" MYr=1 Veh=17 Check=98.00000"));
}

TEST_F(TgSlotsTest, MoreGroupsThanSlotsKeepTheFirst16AndWarnOnce) {
    TgFracTable& f = fractions();
    for (int g = 1; g <= 20; ++g) f(10 * g, 2020, VehClass::FBDD) = 5.0f;
    // The array stands right behind the list, so a seventeenth entry written past the slots would
    // be likely to overwrite one of the -9 values.
    struct Guarded {
        TgSlotList list;
        std::array<int, 4> after{};
    } guarded;
    guarded.after.fill(-9);
    int count = 0;
    Build_TG_Slots(f, false, VehClass::FBDD, 56, guarded.list, count);
    EXPECT_EQ(count, 16);
    // Groups 10 to 200 carry a share; the slots take 10 to 160, and the four groups 170 to 200 are
    // dropped with a single warning.
    for (int s = 1; s <= 16; ++s) EXPECT_EQ(guarded.list.id(s), 10 * s);
    EXPECT_EQ(guarded.after[0], -9);  // nothing written past the slots
    EXPECT_EQ(console_count("beyond slot 16 left out"), 1);
}

TEST_F(TgSlotsTest, OutOfRangeClassOrModelYearGivesAnEmptyListAndAnError) {
    TgSlotList list;
    // Leftovers in the list and the count, so that a refusal is seen to clear both rather than
    // leave the previous result standing.
    list.id(1) = 5;
    int count = 9;
    Build_TG_Slots(fractions(), false, zanto::index_from<VehClass>(22), 10, list, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list.id(1), 0);
    Build_TG_Slots(fractions(), true, VehClass::PC, 77, list, count);
    Build_TG_Slots(fractions(), true, VehClass::PC, 0, list, count);
    EXPECT_TRUE(console_has("Vehicle class out of range: 22"));
    EXPECT_TRUE(console_has("Model year index out of range: 77"));
    EXPECT_TRUE(console_has("Model year index out of range: 0"));
    EXPECT_TRUE(console_has("ERROR from Ev_TG_Init:"));
}

TEST_F(TgSlotsTest, BuiltInRowsFromTheProgramTables) {
    zanto::data::Load_Exh_TG_Fracs();
    zanto::data::Load_Evap_TG_Fracs();
    zanto::RunPosition pos;
    pos.veh_class = zanto::index_from<zanto::VehClass>(1);
    pos.model_year_index = 2012 - 1964;
    int count = 0;
    Ex_TG_Init(pos, count);
    ASSERT_EQ(count, 5);
    const std::pair<int, float> pc2012[] = {{24, 37.84168f}, {29, 62.02562f}, {174, 0.0342348f},
                                            {175, 0.0453811f}, {176, 0.0530773f}};
    for (int s = 1; s <= 5; ++s) {
        // THC and CO both read the exhaust list. The tables hold percentages and Get_TG_Frac
        // returns fractions, so 37.84168 comes back as 0.3784168.
        EXPECT_EQ(Get_TG_Id(Pollutant::THC, s), pc2012[s - 1].first);
        EXPECT_FLOAT_EQ(Get_TG_Frac(Pollutant::CO, s), pc2012[s - 1].second / 100.0f);
    }
    EXPECT_EQ(Get_TG_Id(Pollutant::THC, 6), 0);

    zanto::scenario::WISAppliesTo at;
    at.veh_class = 15;
    at.myr_index = 2001 - 1964;
    Ex_TG_Init(at, count);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(TG_SLOTS().exh.id(7), 229);

    pos.veh_class = zanto::index_from<zanto::VehClass>(17);
    pos.model_year_index = 2005 - 1964;
    Ev_TG_Init(pos, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(Get_TG_Id(Pollutant::EvapHC, 3), 36);
    EXPECT_FLOAT_EQ(Get_TG_Frac(Pollutant::EvapHC, 3), 0.004f);
    EXPECT_EQ(Get_TG_FuelIdx(Pollutant::EvapHC, 3), Fuel::LPG);  // "E" counts as fuel 3
    Ex_TG_Init(pos, count);
    EXPECT_EQ(count, 0);  // the placeholder classes have no exhaust group
}

TEST_F(TgSlotsTest, AttributeTablesCoverEveryGroupOnceAndAgreeWithTheGroupNames) {
    EXPECT_TRUE(AttributeTablesComplete());
    int exh_without = 0, evap_without = 0;
    std::string disagree;  // groups whose letter differs from the one beside the group names
    for (int g = 1; g <= zanto::kTechGroupCount; ++g) {
        const char fe = EXH_TG_FUEL(g), fv = EVAP_TG_FUEL(g);
        exh_without += fe == '\0';
        evap_without += fv == '\0';
        const char ne = zanto::data::TG_FUEL_LETTER(zanto::data::TgKind::Exhaust, g);
        const char nv = zanto::data::TG_FUEL_LETTER(zanto::data::TgKind::Evaporative, g);
        // The two tables mark a missing letter differently, a NUL here and a blank beside the
        // names, so the NUL is turned into a blank before comparing.
        if ((fe == '\0' ? ' ' : fe) != ne)
            disagree += " exhaust " + std::to_string(g) + ":" + (fe ? fe : ' ') + "/" + ne;
        if ((fv == '\0' ? ' ' : fv) != nv)
            disagree += " evap " + std::to_string(g) + ":" + (fv ? fv : ' ') + "/" + nv;
        // The explicit length 4 is needed: built from the bare literal, the view would end at the
        // first NUL and be empty, and no four-character code would equal it.
        EXPECT_EQ(fe == '\0', EXH_TG_CAT(g) == std::string_view("\0\0\0\0", 4)) << g;
    }
    EXPECT_TRUE(disagree.empty()) << "fuel letters (attributes/names):" << disagree;
    EXPECT_EQ(exh_without, 77);
    EXPECT_EQ(evap_without, 330 - 34);
    EXPECT_EQ(EXH_TG_CAT(62), "SCR ");
    EXPECT_EQ(EXH_TG_FUEL(62), 'D');
    EXPECT_EQ(EVAP_TG_CAT(24), "NCAT");
    EXPECT_EQ(EVAP_TG_FUEL(16), 'E');
    EXPECT_EQ(EXH_TG_FUEL(331), '\0');
    EXPECT_TRUE(console_has("Technology group out of range: 331"));
    EXPECT_EQ(Get_TG_Fuel(0, false), zanto::kNoFuel);
}

TEST_F(TgSlotsTest, SlotQueries) {
    TgSlots& s = TG_SLOTS();
    s = TgSlots{};
    // Exhaust: SCR diesel, ATWC LPG, ATWC petrol, a group without data, NONE petrol.
    const int exh[] = {62, 12, 23, 75, 1};
    for (int i = 0; i < 5; ++i) s.exh.id(i + 1) = exh[i];
    s.evap.id(1) = 24;
    s.evap.id(2) = 4;
    s.evap.id(3) = 16;
    s.exh.frac(1) = 25.0f;

    // Diesel gives 4, LPG 5, and petrol is split by its catalyst code: 2 for ATWC, 1 for NONE.
    EXPECT_EQ(TG_Class(Pollutant::NOx, 1), 4);
    EXPECT_EQ(TG_Class(Pollutant::NOx, 2), 5);
    EXPECT_EQ(TG_Class(Pollutant::NOx, 3), 2);
    EXPECT_EQ(TG_Class(Pollutant::NOx, 5), 1);
    // Without a fuel letter: TG_Class counts it as petrol and tests the
    // (empty) code, TG_Class_Flag gives 1.
    EXPECT_EQ(TG_Class(Pollutant::NOx, 4), 2);
    EXPECT_EQ(TG_Class_Flag(false, 4), 1);
    EXPECT_EQ(TG_Class_Flag(false, 3), 2);
    EXPECT_EQ(TG_Class_Flag(true, 2), 1);
    EXPECT_EQ(TG_Class_Flag(true, 3), 5);

    EXPECT_EQ(TG_CatFlag(Pollutant::EvapHC, 1), 2);  // "NCAT" is a catalyst
    EXPECT_EQ(TG_CatFlag(Pollutant::EvapHC, 2), 1);
    EXPECT_EQ(TG_CatFlag(Pollutant::THC, 5), 1);
    EXPECT_EQ(TG_CatFlag(Pollutant::THC, 6), 2);      // empty slot
    // Takes a group number, not a slot: 62 is the SCR group that sits in slot 1.
    EXPECT_EQ(TG_CatFlagById(Pollutant::CO, 1), 1);
    EXPECT_EQ(TG_CatFlagById(Pollutant::CO, 62), 2);
    EXPECT_EQ(Get_TG_FuelIdx(Pollutant::THC, 6), Fuel::Petrol); // empty slot counts as petrol
    EXPECT_EQ(TG_FuelIdx(6, false), zanto::kNoFuel);
    EXPECT_EQ(Get_TG_FuelIdx(Pollutant::THC, 1), Fuel::Diesel);
    EXPECT_FLOAT_EQ(Get_TG_Frac(Pollutant::THC, 1), 0.25f);

    // Slots outside the lists are refused.
    EXPECT_EQ(Get_TG_Id(Pollutant::THC, 17), 0);
    EXPECT_EQ(Get_TG_Frac(Pollutant::THC, 0), 0.0f);
    EXPECT_EQ(TG_Class_Flag(false, -2), 1);
    // The three refused slots are 17, 0 and -2; the queries of the empty slot 6 above lie within
    // the list and add nothing to the count.
    EXPECT_EQ(console_count("Technology group slot out of range"), 3);
}

TEST_F(TgSlotsTest, NumericHelpers) {
    // Equal inputs come back unchanged because the weights add to 1. The first and third inputs
    // share 3.59 / 7.5 as 0.43 and 0.57, which is 0.2058 and 0.2728, leaving 0.5213 for the
    // second.
    EXPECT_FLOAT_EQ(HDComposite(1, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(HDComposite(2, 0, 0), 0.43f * 2 * 3.59f / 7.5f);
    EXPECT_FLOAT_EQ(HDComposite(0, 0, 1), 0.57f * 3.59f / 7.5f);

    std::array<float, 24> t{};
    t.fill(70.0f);
    EXPECT_FALSE(TempRising(1, t));
    t[23] = 60.0f;  // hour 24 cooler than hour 1
    // Hour 1 is compared with hour 24, so the day wraps round: 70 after 60 is a rise. Hour 24
    // itself falls from 70 to 60.
    EXPECT_TRUE(TempRising(1, t));
    EXPECT_FALSE(TempRising(24, t));
    // The rise is divided by the sum of both hours: 0.002 / 140.002 is about 1.4E-5, under the
    // limit, while 0.01 / 140.01 below is about 7.1E-5.
    t[9] = 70.002f;  // a rise of under 2.0E-5 of the sum
    EXPECT_FALSE(TempRising(10, t));
    t[9] = 70.01f;
    EXPECT_TRUE(TempRising(10, t));
    EXPECT_FALSE(TempRising(25, t));
    EXPECT_TRUE(console_has("Hour out of range: 25"));
    // At or below 0 F a plain rise counts (the relative rise would divide by
    // a sum of 0 or less).
    struct Pair {
        float before, now;
        bool rising;
    };
    // With the relative rise, -10 to -5 would give 5 / -15 and look like a fall, and 5 to -6 would
    // give -11 / -1 and look like a rise. The pairs -3, 3 and 0, 0 have a sum of 0.
    for (const Pair& c : {Pair{-10.0f, -5.0f, true}, Pair{-5.0f, -10.0f, false}, Pair{-3.0f, 3.0f, true},
                          Pair{0.0f, 0.0f, false}, Pair{-2.0f, 1.0f, true}, Pair{5.0f, -6.0f, false}}) {
        t[10] = c.before;
        t[11] = c.now;
        EXPECT_EQ(TempRising(12, t), c.rising) << c.before << " -> " << c.now;
    }

    std::map<int, bool> hd;
    for (int c = 1; c <= 21; ++c) hd[c] = HeavyDutyClass(static_cast<VehClass>(c));
    for (int c = 1; c <= 21; ++c) {
        // Ten of the 21 classes are heavy duty, in two runs: 5 to 8 and 10 to 15. Class 9 between
        // them is not.
        const bool expected = c == 5 || c == 6 || c == 7 || c == 8 || (c >= 10 && c <= 15);
        EXPECT_EQ(hd[c], expected) << c;
    }
}

}  // namespace
