// Tests of the start-mode copies: mode 6 from mode 4 or mode 1 by class, in
// the three basic-rate arrays, for the exhaust pollutants with rates only;
// the one-age, one-slot copy leaves every other age and slot alone.
#include "engine/factors/start_mode_copies.hpp"

#include "engine/work/work_arrays.hpp"
#include "engine/engine_fixture.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

namespace zanto::test {
namespace {

using engine::RUN_ARRAYS;
using engine::RunArray;

// Allocates the run arrays in a TALVEK scenario and fills the three rate arrays before each test,
// so a copy shows as two equal cells and a missing copy as two unequal ones.
class StartModeCopies : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scenario::ScenRec scen;
        scenario::InitScenRec(scen);
        scen.mode = scenario::kModeTalvek;
        ASSERT_TRUE(engine::AllocRunArrays(scen));
        // A distinct value in every cell.
        for (RunArray* a : arrays()) {
            float* d = a->data();
            // The pattern repeats after 9973 cells, so an inequality test needs cells whose
            // distance is no multiple of that. With 45 ages and 11 pollutants to a mode, modes 6
            // and 4 lie 990 cells apart and modes 6 and 1 lie 2475 apart, which keeps them unequal
            // until copied.
            for (std::size_t i = 0; i < a->size(); ++i) d[i] = static_cast<float>(i % 9973) + 0.5f;
        }
    }
    void TearDown() override {
        engine::DeallocRunArrays();
        EngineFixture::TearDown();
    }
    static std::array<RunArray*, 3> arrays() {
        engine::RunArrays& r = RUN_ARRAYS();
        return {&r.TG_BER_NO_IM, &r.TG_BER_PRE_IM, &r.TG_BER_POST_IM};
    }
    static bool copied(int p) { return p != 4 && p != 8 && p != 9 && p != 11; }
};

TEST_F(StartModeCopies, ModelYearCopyTakesTheClassesFirstBag) {
    struct Case {
        VehClass cls;
        int source;
    };
    for (const Case c : {Case{VehClass::PC, 4}, Case{VehClass::HGV8, 1}, Case{VehClass::MC, 4}, Case{VehClass::LGV6, 1}}) {
        // gtest has run SetUp once already; running it again refills the arrays, so mode 6 no
        // longer holds the previous case's copy and the snapshot below is taken from the fresh
        // pattern.
        SetUp();
        const std::vector<float> post_before(RUN_ARRAYS().TG_BER_POST_IM.data(),
                                             RUN_ARRAYS().TG_BER_POST_IM.data() + RUN_ARRAYS().TG_BER_POST_IM.size());
        engine::CopyPolRates_MY(c.cls);
        for (RunArray* a : arrays())
            for (int p = 1; p <= 11; ++p)
                for (int s = 1; s <= 10; ++s)
                    for (int age : {1, 17, 45})
                        for (int set = 0; set < 4; ++set) {
                            const RunArray& ca = *a;
                            if (copied(p)) {
                                ASSERT_EQ(ca(age, p, 6, s, set), ca(age, p, c.source, s, set)) << p;
                            } else {
                                ASSERT_NE(ca(age, p, 6, s, set), ca(age, p, c.source, s, set)) << p;
                            }
                        }
        // Only mode 6 changed.
        const RunArray& post = RUN_ARRAYS().TG_BER_POST_IM;
        for (int p = 1; p <= 11; ++p)
            for (int m = 1; m <= 10; ++m) {
                if (m == 6) continue;
                // Flat index of post(9, p, m, 3, 2): age runs fastest, then pollutant, mode, slot
                // and set, with set counted from 0 and the others from 1. For p = 1 and m = 1 it
                // is 8 + 45 * 11 * 10 * 22 = 108908.
                const std::size_t i = 8 + 45 * ((p - 1) + 11 * ((m - 1) + 10 * (2 + 10 * 2)));
                ASSERT_EQ(post(9, p, m, 3, 2), post_before[i]);
            }
    }
}

TEST_F(StartModeCopies, OneAgeAndSlot) {
    const RunArray& pre = RUN_ARRAYS().TG_BER_PRE_IM;
    // Read before the copies, as these neighbours (age 4, and slot 3) must still hold the same
    // values at the end.
    const float other_age = pre(4, 1, 6, 2, 0), other_slot = pre(5, 1, 6, 3, 0);
    // A class outside the 21 copies nothing.
    engine::CopyPolRates_TG(5, kNoVehClass, 2);
    engine::CopyPolRates_MY(kNoVehClass);
    // Shows that the two calls without a class left mode 6 as filled; otherwise the equalities
    // below could come from them.
    EXPECT_NE(pre(5, 2, 6, 2, 0), pre(5, 2, 4, 2, 0));
    engine::CopyPolRates_TG(5, VehClass::PC, 2);
    for (RunArray* a : arrays())
        for (int set = 0; set < 4; ++set) {
            const RunArray& ca = *a;
            EXPECT_EQ(ca(5, 2, 6, 2, set), ca(5, 2, 4, 2, set));
            EXPECT_NE(ca(5, 4, 6, 2, set), ca(5, 4, 4, 2, set));
        }
    EXPECT_EQ(pre(4, 1, 6, 2, 0), other_age);
    EXPECT_EQ(pre(5, 1, 6, 3, 0), other_slot);
    EXPECT_EQ(pre(5, 1, 6, 2, 0), pre(5, 1, 4, 2, 0));
}

TEST_F(StartModeCopies, OneSlotEveryAge) {
    const RunArray& post = RUN_ARRAYS().TG_BER_POST_IM;
    const float other_slot = post(30, 3, 6, 3, 1);
    engine::CopyPolRates_Slot(VehClass::HGV8, 2);
    for (RunArray* a : arrays())
        for (int age = 1; age <= 45; ++age)
            for (int set = 0; set < 4; ++set) {
                const RunArray& ca = *a;
                ASSERT_EQ(ca(age, 3, 6, 2, set), ca(age, 3, 1, 2, set)) << age;
                // HGV8 takes mode 1, so a copy from mode 4 must not pass; the fill keeps those two
                // modes 1485 cells apart.
                ASSERT_NE(ca(age, 3, 6, 2, set), ca(age, 3, 4, 2, set)) << age;
                ASSERT_NE(ca(age, 9, 6, 2, set), ca(age, 9, 1, 2, set)) << age;
            }
    EXPECT_EQ(post(30, 3, 6, 3, 1), other_slot);
}

}  // namespace
}  // namespace zanto::test
