// The air-conditioning offset table and factor: which combinations take an
// offset, where they are stored, the table's life, and the heat index,
// demand and factor.
#include "engine/factors/ac_offset.hpp"

#include "core/hooks.hpp"
#include "engine/engine_fixture.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

namespace zanto::engine {
namespace {

// Written to exhaust slots 1, 2 and 3 in SetUp. The tests expect offsets for slots 1 and 3 and
// none for slot 2, the diesel one.
constexpr int kPetrol = 10, kDiesel = 42, kLpg = 12;

// Whether a combination takes an offset depends on the global slot ids as well as on the
// arguments, so each test starts with the same three ids and a zeroed table.
class AcOffset : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TG_SLOTS() = TgSlots{};
        TG_SLOTS().exh.id(1) = kPetrol;
        TG_SLOTS().exh.id(2) = kDiesel;
        TG_SLOTS().exh.id(3) = kLpg;
        scen_.mode = scenario::kModeTalvek;
        // For this scenario mode the tests use indexes up to 24, 45 and 15. The table must exist
        // before it is zeroed, as Zero_AC_Offset does nothing without one.
        Alloc_AC_Offset(scen_);
        Zero_AC_Offset();
    }
    void TearDown() override {
        // The table is global and would otherwise stay allocated, with this test's shape and
        // values, for the next test.
        Free_AC_Offset();
        TG_SLOTS() = TgSlots{};
        hooks::reset_core_hooks();
        ClearFatalErrorFlag();
        EngineFixture::TearDown();
    }
    scenario::ScenRec scen_;
};

// Each refused case differs from an accepted one in a single respect, be it pollutant, mode, slot
// or class, so a failure points at the rule that broke.
TEST_F(AcOffset, ApplicableCombinationsOnly) {
    struct Case {
        Pollutant p;
        BasicMode mode;
        int slot;
        VehClass v;
        bool use;
    };
    const Case cases[] = {
        {Pollutant::THC, BasicMode{2}, 1, VehClass::PC, true},     {Pollutant::CO2, BasicMode{5}, 1, VehClass::PC, true},
        {Pollutant::NOx, BasicMode{5}, 3, VehClass::LGV3, true},   {Pollutant::CO, BasicMode{2}, 1, VehClass::TAXI, true},
        {Pollutant::PM, BasicMode{2}, 1, VehClass::PC, false},     {Pollutant::THC, BasicMode{1}, 1, VehClass::PC, false},
        {Pollutant::THC, BasicMode{2}, 2, VehClass::PC, false},    {Pollutant::CO2, BasicMode{5}, 2, VehClass::PC, false},
        {Pollutant::THC, BasicMode{2}, 1, VehClass::LGV4, false},  {Pollutant::THC, BasicMode{2}, 1, VehClass::PV4, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Use_AC_Offset(c.p, c.mode, c.slot, c.v), c.use)
            << static_cast<int>(c.p) << " " << index_value(c.mode) << " " << c.slot << " " << static_cast<int>(c.v);
        if (c.use) {
            Set_AC_Offset(0.25f, 3, 7, c.p, c.mode, c.slot, c.v, 12);
            EXPECT_EQ(Get_AC_Offset(3, 7, c.p, c.mode, c.slot, c.v, 12), 0.25f);
        } else {
            // Reading a combination without an offset is allowed and gives 0. Setting one is
            // fatal, so the store is tried only in the branch above.
            EXPECT_EQ(Get_AC_Offset(3, 7, c.p, c.mode, c.slot, c.v, 12), 0.0f);
        }
    }
}

TEST_F(AcOffset, Co2Mode5StoredInSlotsFourAndTwo) {
    // Uses the last element of each range, 24, 45 and 15, where an index that is off by one would
    // leave the table.
    Set_AC_Offset(1.5f, 24, 45, Pollutant::CO2, BasicMode{5}, 1, VehClass::PC, 15);
    EXPECT_EQ(AC_POL_SLOT(Pollutant::CO2), 4);
    EXPECT_EQ(AC_MODE_SLOT(BasicMode{5}), 2);
    EXPECT_EQ(Get_AC_Offset(24, 45, Pollutant::CO2, BasicMode{5}, 1, VehClass::PC, 15), 1.5f);
    EXPECT_EQ(Get_AC_Offset(24, 45, Pollutant::CO2, BasicMode{5}, 1, VehClass::TAXI, 15), 1.5f);  // class tested, not an index
    // Shares the mode and every index with the value stored above, so a nonzero result would mean
    // that the two pollutants fall on the same place.
    EXPECT_EQ(Get_AC_Offset(24, 45, Pollutant::NOx, BasicMode{5}, 1, VehClass::PC, 15), 0.0f);
    Zero_AC_Offset();
    EXPECT_EQ(Get_AC_Offset(24, 45, Pollutant::CO2, BasicMode{5}, 1, VehClass::PC, 15), 0.0f);
}

// The next scenario gets the table cleared, of its own shape: a scenario of
// the same shape keeps it, one of another shape has it freed first.
TEST_F(AcOffset, TheNextScenarioFindsItsShapeAndZeros) {
    scenario::ScenRec zanto;
    zanto.mode = scenario::kModeZanto;
    zanto.rh_count = 2;
    zanto.temp_count = 3;
    struct Case {
        const scenario::ScenRec* next;
        bool kept;
        int i1, i2, i6;  // the last element of the next shape
    };
    // The cases form a chain in which each starts from the table the one before it left, so their
    // order matters: same shape, smaller shape, the smaller one again, then back to the large one.
    const Case cases[] = {
        {&scen_, true, 24, 45, 15},
        {&zanto, false, 2, 3, 1},
        {&zanto, true, 2, 3, 1},
        {&scen_, false, 24, 45, 15},
    };
    // The last element of the table now in place, at first the one SetUp allocated; moved on to
    // the next shape in each round.
    int i1 = 24, i2 = 45, i6 = 15;
    for (const Case& c : cases) {
        Set_AC_Offset(1.5f, i1, i2, Pollutant::CO2, BasicMode{5}, 1, VehClass::PC, i6);
        Set_AC_Offset(2.5f, 1, 1, Pollutant::THC, BasicMode{2}, 1, VehClass::PC, 1);
        // Has to come before the allocation, which then finds either a table of the right shape or
        // none. Zero_AC_Offset is not called here, so the zeros read below must come from these
        // two calls.
        Free_AC_Offset_Unless_Shaped(*c.next);
        EXPECT_EQ(AC_Offset_Allocated(), c.kept);
        Alloc_AC_Offset(*c.next);
        ASSERT_TRUE(AC_Offset_Allocated());
        i1 = c.i1;
        i2 = c.i2;
        i6 = c.i6;
        EXPECT_EQ(Get_AC_Offset(i1, i2, Pollutant::CO2, BasicMode{5}, 1, VehClass::PC, i6), 0.0f);
        EXPECT_EQ(Get_AC_Offset(1, 1, Pollutant::THC, BasicMode{2}, 1, VehClass::PC, 1), 0.0f);
    }
}

TEST_F(AcOffset, AViewAddressesTheElementsOfItsCombinationOnly) {
    struct Combo {
        Pollutant p;
        BasicMode mode;
        int slot;
    };
    const Combo combos[] = {{Pollutant::THC, BasicMode{2}, 1}, {Pollutant::CO2, BasicMode{5}, 3},
                            {Pollutant::NOx, BasicMode{2}, 1}, {Pollutant::THC, BasicMode{5}, 3}};
    // Gives every element its own number, as each index stays below the factor it is packed with:
    // i1 under 25, i2 under 46, i6 under 16. The largest, 73599, is still exact in a float, so the
    // comparisons can be exact.
    const auto value = [](int c, int i1, int i2, int i6) {
        return static_cast<float>(((c * 16 + i6) * 46 + i2) * 25 + i1);
    };
    // All four combinations are filled before any is read back. If two shared an element, the
    // later one would have overwritten the value of the earlier.
    for (int c = 0; c < 4; ++c) {
        const AcOffsetView view = AC_Offset_View("Set_AC_Offset", combos[c].p, combos[c].mode, combos[c].slot, VehClass::PC, true);
        ASSERT_FALSE(view.empty());
        for (int i6 = 1; i6 <= 15; ++i6)
            for (int i2 = 1; i2 <= 45; ++i2)
                for (int i1 = 1; i1 <= 24; ++i1) view.set(value(c, i1, i2, i6), i1, i2, i6);
    }
    for (int c = 0; c < 4; ++c) {
        const Combo& k = combos[c];
        // Read as TAXI although written as PC: the class decides only whether there is an offset,
        // not where it is stored.
        const AcOffsetView view = AC_Offset_View("Get_AC_Offset", k.p, k.mode, k.slot, VehClass::TAXI, false);
        for (int i6 = 1; i6 <= 15; ++i6)
            for (int i2 = 1; i2 <= 45; i2 += 4)
                for (int i1 = 1; i1 <= 24; ++i1) {
                    ASSERT_EQ(view.get(i1, i2, i6), value(c, i1, i2, i6));
                    // The view and the single-element call must address the same element.
                    ASSERT_EQ(Get_AC_Offset(i1, i2, k.p, k.mode, k.slot, VehClass::PC, i6), value(c, i1, i2, i6));
                }
    }
    // A combination without an offset: an empty view that reads 0.0 and
    // writes nothing; outside the table, an error under the view's routine.
    const AcOffsetView none = AC_Offset_View("Get_AC_Offset", Pollutant::THC, BasicMode{2}, 2, VehClass::PC, false);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.get(1, 1, 1), 0.0f);
    none.set(9.0f, 1, 1, 1);
    // The write through the empty view used the indexes of this element. It must still hold its
    // number from the fill, (46 + 1) * 25 + 1 = 1176.
    EXPECT_EQ(Get_AC_Offset(1, 1, Pollutant::THC, BasicMode{2}, 1, VehClass::PC, 1), value(0, 1, 1, 1));
    // Makes sure the name is not on the console yet, so that finding it below can only come from
    // the read at index 16, one past the last.
    EXPECT_FALSE(console_has("Viewed"));
    const AcOffsetView thc = AC_Offset_View("Viewed", Pollutant::THC, BasicMode{2}, 1, VehClass::PC, false);
    EXPECT_EQ(thc.get(1, 1, 16), 0.0f);
    EXPECT_TRUE(console_has("Viewed"));
}

TEST_F(AcOffset, SettingAnInapplicableElementIsFatal) {
    // Set in the shared hooks, so it would reach later tests as well if TearDown did not put the
    // start values back.
    hooks::core_hooks().on_calc_thread = [] { return true; };
    // One combination is refused for its pollutant, the other for its mode; slot and class are
    // valid in both.
    for (auto [p, mode] : {std::pair{Pollutant::PM, BasicMode{2}}, std::pair{Pollutant::THC, BasicMode{1}}}) {
        try {
            Set_AC_Offset(1.0f, 1, 1, p, mode, 1, VehClass::PC, 1);
            ADD_FAILURE() << "stored";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.routine(), "Set_AC_Offset");
            EXPECT_EQ(e.text(), "Setting invalid element in AC_OFFSET");
        }
        // Cleared inside the loop so that the second combination starts from the same state as the
        // first.
        ClearFatalErrorFlag();
    }
}

// Each call goes one past a limit: 25 of 24, 46 of 45, 16 of 15. Unlike an inapplicable
// combination this is only reported on the console, under the routine's name, and the test goes
// on.
TEST_F(AcOffset, IndicesOutsideTheTableAreErrorsAndReadNothing) {
    Set_AC_Offset(2.0f, 25, 1, Pollutant::THC, BasicMode{2}, 1, VehClass::PC, 1);
    EXPECT_TRUE(console_has("Set_AC_Offset"));
    EXPECT_EQ(Get_AC_Offset(1, 46, Pollutant::THC, BasicMode{2}, 1, VehClass::PC, 1), 0.0f);
    EXPECT_EQ(Get_AC_Offset(1, 1, Pollutant::THC, BasicMode{2}, 1, VehClass::PC, 16), 0.0f);
    EXPECT_TRUE(console_has("Get_AC_Offset"));
}

// Also covers a humidity list with no entries: the table then counts as allocated although it has
// no element to read, and a read gives 0.
TEST_F(AcOffset, LifeOfTheTable) {
    scenario::ScenRec z;
    z.mode = scenario::kModeZanto;
    z.rh_count = 0;
    z.temp_count = 3;
    Free_AC_Offset();
    Free_AC_Offset();  // twice: harmless
    Zero_AC_Offset();  // before allocation: harmless
    EXPECT_FALSE(AC_Offset_Allocated());
    Alloc_AC_Offset(z);
    EXPECT_TRUE(AC_Offset_Allocated());
    Zero_AC_Offset();
    EXPECT_EQ(Get_AC_Offset(1, 1, Pollutant::THC, BasicMode{2}, 1, VehClass::PC, 1), 0.0f);  // empty humidity list
    z.rh_count = 2;
    // The humidity count has changed since the last allocation and nothing was freed in between,
    // so this call must itself bring the table to the new shape. Element (2, 3) below is its last.
    Alloc_AC_Offset(z);
    Zero_AC_Offset();
    Set_AC_Offset(0.5f, 2, 3, Pollutant::THC, BasicMode{2}, 1, VehClass::PC, 1);
    EXPECT_EQ(Get_AC_Offset(2, 3, Pollutant::THC, BasicMode{2}, 1, VehClass::PC, 1), 0.5f);
}

TEST_F(AcOffset, HeatIndexDemandAndFactor) {
    EXPECT_FLOAT_EQ(HeatIndex(75.0f, 50.0f), 74.0f);
    // Takes the heat index found above, so the first checks follow one chain: 75 degrees at 50 %
    // humidity gives 74, a demand of 0.2195 and a THC factor of 1.0496.
    EXPECT_NEAR(AcDemand(74.0f), 0.2195, 1e-4);
    const AcFactor thc = ACCF_Eval(75.0f, 50.0f, VehClass::PC, Pollutant::THC, 50, 3, 1.0E-6f);
    EXPECT_NEAR(thc.factor, 1.0496, 1e-4);
    EXPECT_EQ(thc.offset, 0.0f);
    EXPECT_FLOAT_EQ(HeatIndex(100.0f, 100.0f), 165.0f);
    EXPECT_NEAR(AcDemand(165.0f), 0.81, 0.005);
    // The correction can also lower a rate: at the hottest and most humid point the CO2 factor is
    // below 1, while THC above had one over 1.
    EXPECT_LT(ACCF_Eval(100.0f, 100.0f, VehClass::PC, Pollutant::CO2, 50, 3, 1.0E-6f).factor, 1.0f);
    // Beyond the grid: the edge rows and columns.
    for (float rh : {0.0f, 35.0f, 100.0f, 120.0f}) {
        // Temperatures over 100 are read as 100, so both calls must agree exactly at any humidity,
        // including 120.
        EXPECT_EQ(HeatIndex(105.0f, rh), HeatIndex(100.0f, rh));
        EXPECT_EQ(ACCF_Eval(105.0f, rh, VehClass::PC, Pollutant::NOx, 50, 3, 0.001f).factor,
                  ACCF_Eval(100.0f, rh, VehClass::PC, Pollutant::NOx, 50, 3, 0.001f).factor);
    }
    EXPECT_FLOAT_EQ(HeatIndex(72.5f, -5.0f), 66.0f);  // RH at or below 0: the 0 column
    // When it is cold there is no correction at all: the factor is exactly 1 and the offset
    // exactly 0, even at high humidity.
    for (float t : {50.0f, 20.0f}) {
        const AcFactor cold = ACCF_Eval(t, 80.0f, VehClass::PC, Pollutant::CO, 50, 3, 0.001f);
        EXPECT_EQ(cold.factor, 1.0f);
        EXPECT_EQ(cold.offset, 0.0f);
    }
    // Classes without AC data.
    EXPECT_EQ(ACCF_Eval(95.0f, 60.0f, VehClass::HGV7, Pollutant::THC, 50, 3, 0.001f).factor, 1.0f);
}

}  // namespace
}  // namespace zanto::engine
