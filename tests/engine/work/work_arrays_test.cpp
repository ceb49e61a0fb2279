// Tests of the run work arrays (the allocation set of each scenario type and
// the ZANTO shapes), of the inventory accumulators' zeroing by level and of
// the zeroing routines of a calendar year, an area and a model year.
#include "engine/work/work_arrays.hpp"

#include "engine/inventory/inv_results.hpp"
#include "engine/work/inv_acc.hpp"
#include "run/step_zeroing.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zanto::test {

using scenario::ZantoReport;

namespace {

using engine::RUN_ARRAYS;

// Builds a scenario by its type and list counts alone. The lists themselves are not filled,
// because the allocation tests depend only on the counts. The ZANTO report options are switched
// off, so a test that wants the arrays of an option must set it afterwards, as the RTS case does.
scenario::ScenRec scen_of(int mode, int speeds = 0, int temps = 0, int rhs = 0) {
    scenario::ScenRec s;
    scenario::InitScenRec(s);
    s.mode = mode;
    s.speed_count = speeds;
    s.temp_count = temps;
    s.rh_count = rhs;
    s.zanto_rpt.fill(false);
    return s;
}

// Gathers the names of the arrays that hold storage at the moment. A set makes the comparison
// independent of the registry's order and, on a mismatch, gtest prints the names themselves.
std::set<std::string> allocated() {
    std::set<std::string> out;
    for (engine::RunArray* a : RUN_ARRAYS().all())
        if (a->allocated()) out.insert(std::string(a->name()));
    return out;
}

// The work arrays and the allocator hook are shared by the whole program, so each test has to
// leave them as it found them. TearDown also runs after a failed ASSERT, which is why the release
// is here and not only at the end of the test bodies.
class WorkArraysTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::DeallocRunArrays();
        engine::SetRunArrayAllocator(nullptr);
    }
};

TEST_F(WorkArraysTest, AllocationSetOfEachType) {
    // This set and the next are expected for all three scenario types. What tells the types apart
    // is the extra set joined to them below.
    const std::set<std::string> every = {"TG_BER_NO_IM", "TG_BER_PRE_IM", "TG_BER_POST_IM", "EV_HTSK", "EV_RUNLS"};
    const std::set<std::string> shaped = {"EVAP_CF", "START_SOAK_CF", "START_SOAK_SHARE", "EV_REST",
                                          "EV_REST_ALL", "EV_DIUR", "EV_DIUR_ALL"};
    // Union of any number of name sets. The braces let a caller add a one-off set of extra names
    // next to the named ones.
    auto join = [](std::initializer_list<std::set<std::string>> sets) {
        std::set<std::string> out;
        for (const auto& s : sets) out.insert(s.begin(), s.end());
        return out;
    };
    ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeTalvek)));
    EXPECT_EQ(allocated(), join({every, shaped, {"ALLCF"}}));
    engine::DeallocRunArrays();

    // QUILMARD shares ALLCF with TALVEK and adds the arrays kept by model year. The release before
    // each allocation makes every set start from nothing, so an array left from the type before
    // cannot pass as one of this type.
    ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeQuilmard)));
    EXPECT_EQ(allocated(), join({every, shaped, {"ALLCF", "BEF_ZML_NOIM", "BEF_DET1_NOIM", "BEF_DET2_NOIM", "BEF_ZML_IM", "BEF_DET1_IM",
                                                 "BEF_DET2_IM", "TG_BEF_ZML", "TG_BEF_DET1", "TG_BEF_DET2", "TG_ID_MY", "MYR_RATE_NOIM",
                                                 "MYR_RATE_IM", "TG_FUEL_MY", "TG_FLEX_AGE_MY"}}));
    engine::DeallocRunArrays();

    // A ZANTO scenario has no ALLCF; E_ALLCF and E_ALLCF_KIND are in its set instead. These names
    // are expected whatever the report options are.
    const std::set<std::string> zn = {"Grams_NO_IM",  "Grams_IM",  "Grams_NO2_NO_IM",   "Grams_NO2_IM",      "CLASS_FUEL",
                                      "ZN_TAB_D",   "VKT_CLS", "TRIP_CLS", "VEH_CLS",    "COL_SHARE_CLS",
                                      "Grams_NO_IM_TOT",  "Grams_IM_TOT",  "E_ALLCF", "E_ALLCF_KIND"};
    ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeZanto, 5, 7, 3)));
    EXPECT_EQ(allocated(), join({every, shaped, zn}));
    engine::DeallocRunArrays();

    // Same counts as before with only the RTS option added, so the six extra names can come from
    // nothing but that option.
    scenario::ScenRec rts = scen_of(scenario::kModeZanto, 5, 7, 3);
    rts.zanto_rpt(ZantoReport::RTS) = true;
    ASSERT_TRUE(engine::AllocRunArrays(rts));
    EXPECT_EQ(allocated(), join({every, shaped, zn,
                                 {"RATE_SPD", "RATE_SOAK", "RATE_HOTSOAK", "RATE_EVAP", "ACT_SHARE", "RATE_RUNLOSS"}}));
    engine::DeallocRunArrays();
    EXPECT_TRUE(allocated().empty());
    engine::DeallocRunArrays();  // twice: nothing to do
    // The byte total must come back to exactly zero. A second release that subtracted the sizes
    // again would show here.
    EXPECT_EQ(engine::RunArraysBytes(), 0u);
}

TEST_F(WorkArraysTest, ZantoShapesFollowTheListCounts) {
    struct Case {
        int speeds, temps, rhs;
        // Expected element counts: rate_a for Grams_NO_IM and exh_z for E_ALLCF.
        std::size_t rate_a, exh_z;
    };
    // The speed dimension of Grams_NO_IM has at least 35 entries and grows beyond that: 5, 10 and
    // 24 speeds give 35, while 40 give 40. Its temperatures are not held to 24, so 33 count in
    // full. For E_ALLCF, 5 speeds, 7 temperatures and 3 humidities need 3*7 + 3*5 + 4*3*7 = 120
    // product pieces against 3*7*30 = 630 start blends, so the blends decide. In the row 24, 2, 24
    // the pieces win with 6 + 72 + 192 = 270 against 180.
    const Case cases[] = {
        // E_ALLCF: per pollutant, mode and slot the larger of the product
        // pieces (3 leads and 3 speed rows, 3 humidity rows and the AC row
        // over the temperatures) and the 3 x 30 start blends of each
        // temperature, the lists taken up to 24 entries.
        {5, 7, 3, 35u * 7 * 3 * 15 * 11 * 4, 3u * 7 * 30 * 11 * 10 * 10},
        {40, 33, 2, 40u * 33 * 2 * 15 * 11 * 4, 3u * 24 * 30 * 11 * 10 * 10},
        {10, 1, 1, 35u * 1 * 1 * 15 * 11 * 4, 3u * 1 * 30 * 11 * 10 * 10},
        {24, 2, 24, 35u * 2 * 24 * 15 * 11 * 4, (3u * 2 + 3 * 24 + 4 * 24 * 2) * 11 * 10 * 10},
        {-1, -1, -1, 0u, 0u},
    };
    for (const Case& c : cases) {
        // The row of negative counts must succeed as well: a count below zero is taken as zero and
        // gives arrays without elements, not a failure.
        ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeZanto, c.speeds, c.temps, c.rhs)));
        EXPECT_EQ(RUN_ARRAYS().Grams_NO_IM.size(), c.rate_a);
        EXPECT_EQ(RUN_ARRAYS().E_ALLCF.size(), c.exh_z);
        // One entry for each pollutant, mode and slot, 1100 in all. It does not depend on the list
        // counts, so it holds even for the row where E_ALLCF itself is empty.
        EXPECT_EQ(RUN_ARRAYS().E_ALLCF_KIND.size(), 11u * 10 * 10);
        // Only the temperature count shapes EVAP_CF, without the limit of 24 that E_ALLCF has: 7
        // temperatures give 7 * 18500 = 129500 elements and 33 give 33 * 18500. The max keeps a
        // negative count from turning into a huge unsigned number.
        EXPECT_EQ(RUN_ARRAYS().EVAP_CF.size(), static_cast<std::size_t>(std::max(c.temps, 0)) * 5 * 10 * 10 * 37);
        engine::DeallocRunArrays();
    }
}

TEST_F(WorkArraysTest, TheNextScenarioKeepsArraysOfItsShapeClearedAndFreesTheRest) {
    // A QUILMARD scenario, then a TALVEK one (no QUILMARD arrays), then a
    // ZANTO one whose list lengths shape its arrays, then one with other
    // lengths.
    ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeQuilmard)));
    engine::RunArray& ber = RUN_ARRAYS().TG_BER_PRE_IM;
    // The address is remembered to tell a kept array from one freed and allocated again. The
    // values written next must be gone after the following allocation even though the storage
    // stays.
    const float* storage = ber.data();
    ber(3, 1, 1, 1, 0) = 4.0f;
    RUN_ARRAYS().EV_RUNLS(Age{1}, Regime{1}, TgSlot{1}) = 6.0f;

    ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeTalvek)));
    EXPECT_EQ(ber.data(), storage);  // kept, not allocated again
    EXPECT_EQ(ber(3, 1, 1, 1, 0), 0.0f);
    EXPECT_EQ(RUN_ARRAYS().EV_RUNLS(Age{1}, Regime{1}, TgSlot{1}), 0.0f);  // a new scenario starts from zeros
    // TALVEK has no use for the QUILMARD rates by model year, so their storage is given back,
    // while ALLCF belongs to both sets and stays.
    EXPECT_FALSE(RUN_ARRAYS().MYR_RATE_NOIM.allocated());
    EXPECT_TRUE(RUN_ARRAYS().ALLCF.allocated());

    ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeZanto, 2, 1, 1)));
    EXPECT_FALSE(RUN_ARRAYS().ALLCF.allocated());
    // Dimensions are counted from zero, so extent(1) is the second one, which holds the
    // temperatures. It goes from 1 to 3 with the next scenario, and an array whose shape no longer
    // fits cannot be kept.
    EXPECT_EQ(RUN_ARRAYS().Grams_NO_IM.extent(1).count, 1);
    RUN_ARRAYS().Grams_NO_IM(1, 1, 1, index_from<Process>(1), index_from<Pollutant>(1), 1) = 9.0f;
    ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeZanto, 2, 3, 1)));
    EXPECT_EQ(RUN_ARRAYS().Grams_NO_IM.extent(1).count, 3);
    EXPECT_EQ(RUN_ARRAYS().Grams_NO_IM(1, 1, 1, index_from<Process>(1), index_from<Pollutant>(1), 1), 0.0f);
    // The element checked above is only one of many. The whole storage is walked because the
    // larger shape has elements the earlier scenario never had.
    for (std::size_t i = 0; i < RUN_ARRAYS().Grams_NO_IM.size(); ++i) ASSERT_EQ(RUN_ARRAYS().Grams_NO_IM.data()[i], 0.0f);

    // Arrays of an allocator that gives unset storage are cleared as well.
    engine::DeallocRunArrays();
    // Fills the storage with ones, so that an array handed out without clearing is certain to be
    // noticed; fresh memory might happen to hold zeros. The release just before is needed, since
    // arrays kept from the last scenario would not be asked of this allocator.
    engine::SetRunArrayAllocator([](std::size_t n, std::string_view) -> float* {
        float* p = new float[n];
        for (std::size_t i = 0; i < n; ++i) p[i] = 1.0f;
        return p;
    });
    ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeTalvek)));
    for (const engine::RunArray* a : std::initializer_list<const engine::RunArray*>{&RUN_ARRAYS().ALLCF, &RUN_ARRAYS().EV_RUNLS}) {
        // Without this an array of size zero would pass the loop below with nothing checked.
        ASSERT_GT(a->size(), 0u);
        for (std::size_t i = 0; i < a->size(); ++i) ASSERT_EQ(a->data()[i], 0.0f) << i;
    }
}

TEST_F(WorkArraysTest, IndexingIsFirstIndexFastestWithLowerBounds) {
    ASSERT_TRUE(engine::AllocRunArrays(scen_of(scenario::kModeTalvek)));
    // Taken as the base RunArray, whose call operator accepts plain integers, so the layout can be
    // tested by bare numbers. The last dimension starts at 0, the others at 1.
    engine::RunArray& a = RUN_ARRAYS().TG_BER_NO_IM;  // 45 x 11 x 10 x 10 x 0:3
    a.zero();
    a(2, 1, 1, 1, 0) = 1.0f;
    a(1, 2, 1, 1, 0) = 2.0f;
    a(1, 1, 1, 1, 1) = 3.0f;
    // The lower bounds are subtracted first, so (1, 1, 1, 1, 0) is element 0. One step in the
    // first index moves by 1, one in the second by 45, and one in the last by 45 * 11 * 10 * 10 =
    // 49500. Code that walks the raw storage relies on this order.
    EXPECT_EQ(a.data()[1], 1.0f);
    EXPECT_EQ(a.data()[45], 2.0f);
    EXPECT_EQ(a.data()[45 * 11 * 10 * 10], 3.0f);
}

// Callable with the given index types?
template <class T, class... I>
concept Indexable = requires(T t, I... i) { t(i...); };

// The work is done by the compiler: a broken rule stops the build, and nothing is left to check at
// run time. Each array type has at least one accepted call beside the refused ones. Without it the
// refusals would also hold for a type that could not be called at all.
TEST(RunArrayOf, SwappedIndicesDoNotCompile) {
    using Grams = engine::RunArrays::GramsArray;
    static_assert(Indexable<Grams, int, int, int, Process, Pollutant, int>);
    static_assert(!Indexable<Grams, int, int, int, Pollutant, Process, int>);
    // Plain integers in place of the enumerations are refused, and in the next line so is a call
    // with an index missing.
    static_assert(!Indexable<Grams, int, int, int, int, int, int>);
    static_assert(!Indexable<Grams, int, int, int, Process, Pollutant>);
    using Tot = engine::RunArrays::GramsTotArray;
    static_assert(Indexable<Tot, Process, Pollutant, int>);
    static_assert(!Indexable<Tot, Pollutant, Process, int>);
    static_assert(!Indexable<Tot, int, Process, Pollutant>);
    using DetLine = engine::RunArrays::DetLineArray;
    static_assert(Indexable<DetLine, ModelYearIdx, Pollutant, BasicMode>);
    static_assert(!Indexable<DetLine, int, Pollutant, BasicMode>);
    static_assert(!Indexable<DetLine, int, BasicMode, Pollutant>);
    static_assert(!Indexable<DetLine, int, int, int>);
    using TgDetLine = engine::RunArrays::TgDetLineArray;
    static_assert(Indexable<TgDetLine, TgSlot, Pollutant, BasicMode, ModelYearIdx>);
    static_assert(!Indexable<TgDetLine, ModelYearIdx, Pollutant, BasicMode, TgSlot>);
    static_assert(!Indexable<TgDetLine, int, Pollutant, BasicMode, int>);
    static_assert(!Indexable<TgDetLine, int, BasicMode, Pollutant, int>);
    // The const form is checked separately because reading goes through its own overload. The
    // plain integer access of the base class must stay hidden there too, or a read could still mix
    // up its indices.
    static_assert(!Indexable<const TgDetLine, int, int, int, int>);
    using MyRate = engine::RunArrays::MyRateArray;
    static_assert(Indexable<MyRate, Hour, BasicMode, Pollutant, Age, ModelYearIdx>);
    static_assert(!Indexable<MyRate, Hour, BasicMode, Pollutant, ModelYearIdx, Age>);
    static_assert(!Indexable<MyRate, int, BasicMode, Pollutant, int, int>);
    static_assert(!Indexable<MyRate, Age, BasicMode, Pollutant, Hour, int>);
    static_assert(!Indexable<MyRate, int, Pollutant, BasicMode, int, int>);
    static_assert(!Indexable<const MyRate, int, int, int, int, int>);
    // The flex ages are read with their pollutant only, never without it.
    using FlexAge = engine::RunArrays::FlexAgeArray;
    static_assert(Indexable<FlexAge, TgSlot, ModelYearIdx, Pollutant>);
    static_assert(!Indexable<FlexAge, ModelYearIdx, TgSlot, Pollutant>);
    static_assert(!Indexable<FlexAge, int, int, Pollutant>);
    static_assert(!Indexable<FlexAge, int, int, int>);
    static_assert(!Indexable<const FlexAge, int, int>);
    using Ber = engine::RunArrays::BasicRateArray;
    static_assert(Indexable<Ber, Age, Pollutant, BasicMode, TgSlot, RegimeSet>);
    static_assert(!Indexable<Ber, int, Pollutant, BasicMode, int, RegimeSet>);
    static_assert(!Indexable<Ber, TgSlot, Pollutant, BasicMode, Age, RegimeSet>);
    static_assert(!Indexable<Ber, int, Pollutant, int, int, int>);
    static_assert(!Indexable<Ber, int, Pollutant, BasicMode, RegimeSet, int>);
    static_assert(!Indexable<const Ber, int, BasicMode, Pollutant, int, RegimeSet>);
    using AllCf = engine::RunArrays::AllCfArray;
    static_assert(Indexable<AllCf, Age, Pollutant, BasicMode, TgSlot, Hour, RegimeSet>);
    static_assert(!Indexable<AllCf, int, Pollutant, BasicMode, int, int, RegimeSet>);
    // Hour and slot change places here. Both are small numbers, so with plain integers such a
    // mistake would read a wrong but valid element.
    static_assert(!Indexable<AllCf, Age, Pollutant, BasicMode, Hour, TgSlot, RegimeSet>);
    static_assert(!Indexable<AllCf, int, int, int, int, int, int>);
    static_assert(!Indexable<AllCf, int, BasicMode, Pollutant, int, int, RegimeSet>);
    using ZantoCf = engine::RunArrays::ZantoCfArray;
    static_assert(Indexable<ZantoCf, int, Pollutant, BasicMode, TgSlot>);
    static_assert(!Indexable<ZantoCf, int, Pollutant, BasicMode, int>);
    static_assert(!Indexable<ZantoCf, int, BasicMode, Pollutant, int>);
    static_assert(!Indexable<ZantoCf, int, int, int, int>);
    using ZantoCfKind = engine::RunArrays::ZantoCfKindArray;
    static_assert(Indexable<ZantoCfKind, Pollutant, BasicMode, TgSlot>);
    static_assert(!Indexable<ZantoCfKind, Pollutant, BasicMode, int>);
    static_assert(!Indexable<ZantoCfKind, BasicMode, Pollutant, int>);
    static_assert(!Indexable<const ZantoCfKind, int, int, int>);
    using EvapCf = engine::RunArrays::EvapCfArray;
    static_assert(Indexable<EvapCf, int, Regime, BasicMode, TgSlot, int>);
    static_assert(!Indexable<EvapCf, int, Regime, BasicMode, int, int>);
    static_assert(!Indexable<EvapCf, int, BasicMode, Regime, int, int>);
    static_assert(!Indexable<EvapCf, int, int, int, int, int>);
    using EvAge = engine::RunArrays::EvAgeRateArray;
    static_assert(Indexable<EvAge, Age, Regime, TgSlot>);
    static_assert(!Indexable<EvAge, TgSlot, Regime, Age>);
    static_assert(!Indexable<EvAge, int, Regime, int>);
    static_assert(!Indexable<EvAge, int, int, int>);
    using ParkedLoss = engine::RunArrays::EvParkedLossArray;
    // The two leading indices are both plain integers, so the compiler cannot tell them apart and
    // callers have to keep their order. Only Regime and TgSlot are held in place by their types.
    static_assert(Indexable<ParkedLoss, int, int, Regime, TgSlot>);
    static_assert(!Indexable<ParkedLoss, int, int, Regime, int>);
    static_assert(!Indexable<ParkedLoss, int, int, int, int>);
    static_assert(!Indexable<ParkedLoss, int, Regime, int, int>);
    using StartSoak = engine::RunArrays::StartSoakCfArray;
    static_assert(Indexable<StartSoak, Pollutant, TgSlot, int>);
    static_assert(!Indexable<StartSoak, Pollutant, int, int>);
    static_assert(!Indexable<StartSoak, int, int, int>);
    static_assert(!Indexable<StartSoak, int, Pollutant, int>);
    using StartSoakShare = engine::RunArrays::StartSoakShareArray;
    static_assert(Indexable<StartSoakShare, int, TgSlot>);
    static_assert(!Indexable<StartSoakShare, int, int>);
    using SlotYear = engine::RunArrays::SlotYearArray;
    static_assert(Indexable<SlotYear, TgSlot, ModelYearIdx>);
    static_assert(!Indexable<SlotYear, ModelYearIdx, TgSlot>);
    static_assert(!Indexable<SlotYear, int, TgSlot>);
    static_assert(!Indexable<const SlotYear, int, int>);
    using ClassActivity = engine::RunArrays::ClassActivityArray;
    // A row is a type of its own, distinct from VehClass. A vehicle class has to be turned into
    // its row first, as ClassRowOf does in the zeroing test below.
    static_assert(Indexable<ClassActivity, ClassRow, int>);
    static_assert(!Indexable<ClassActivity, int, int>);
    static_assert(!Indexable<ClassActivity, VehClass, int>);
    static_assert(!Indexable<ClassActivity, int, ClassRow>);
    using ColumnShare = engine::RunArrays::ColumnShareArray;
    static_assert(Indexable<ColumnShare, int, ClassRow, int>);
    static_assert(!Indexable<ColumnShare, ClassRow, int, int>);
    static_assert(!Indexable<const ColumnShare, int, int, int>);
    using RateSpd = engine::RunArrays::RateSpdArray;
    // Four plain integers stand before the row. The types fix where the row goes, while the order
    // of those four rests with the caller.
    static_assert(Indexable<RateSpd, int, int, int, int, ClassRow, int>);
    static_assert(!Indexable<RateSpd, int, int, int, ClassRow, int, int>);
    static_assert(!Indexable<RateSpd, int, int, int, int, int, int>);
    using RateSoak = engine::RunArrays::RateSoakArray;
    static_assert(Indexable<RateSoak, int, int, int, ClassRow, int>);
    static_assert(!Indexable<RateSoak, int, int, ClassRow, int, int>);
    using RateTable = engine::RunArrays::RateTableArray;
    static_assert(Indexable<RateTable, int, int, ClassRow, int>);
    static_assert(!Indexable<RateTable, int, int, int, ClassRow>);
    using ActShare = engine::RunArrays::ActShareArray;
    static_assert(Indexable<ActShare, int, ClassRow, int>);
    static_assert(!Indexable<ActShare, int, int, int>);
    using ClassFuel = engine::RunArrayOf<int, VehClass, Fuel>;
    static_assert(Indexable<ClassFuel, int, VehClass, Fuel>);
    static_assert(!Indexable<ClassFuel, int, Fuel, VehClass>);
    static_assert(!Indexable<const ClassFuel, int, Fuel, VehClass>);
}

// A typed array addresses the elements its untyped access does, and its
// strides and offsets are those of the layout, first index fastest.
TEST(RunArrayOf, TypedAccessStridesAndOffsetsFollowTheLayout) {
    // Lower bounds of 0, 1 and 1 with 3, 11 and 15 entries. The mixed bounds matter, since an
    // offset that forgot to subtract them would be right for the first dimension only.
    engine::RunArrayOf<int, Pollutant, Season> a("typed");
    ASSERT_TRUE(a.allocate({{0, 3}, {1, 11}, {1, 15}}));
    EXPECT_EQ(a.stride(0), 1u);
    EXPECT_EQ(a.stride(1), 3u);
    // A stride is the product of the extents before it, 3 * 11 = 33 here. Asking for the stride
    // one past the last dimension gives the element count, 3 * 11 * 15 = 495.
    EXPECT_EQ(a.stride(2), 33u);
    EXPECT_EQ(a.stride(3), a.size());
    a(2, Pollutant::NOx, Season::Annual) = 5.0f;
    const std::size_t at = a.offset_of(2, Pollutant::NOx, Season::Annual);
    // NOx is index 3 and Annual index 15, as the untyped read below confirms. Less their lower
    // bound of 1 they count 2 and 14, so the offset is 2 + 6 + 462 = 470.
    EXPECT_EQ(at, 2u + 3u * 2u + 33u * 14u);
    EXPECT_EQ(a.data()[at], 5.0f);
    const engine::RunArray& untyped = a;
    EXPECT_EQ(untyped(2, 3, 15), 5.0f);
    EXPECT_EQ(a.cptr(0, Pollutant::THC, Season::Jan), a.data());
    a.release();
}

TEST_F(WorkArraysTest, AFailedAllocationFreesEverything) {
    // Refuses a single array of the ZANTO set and serves the rest, so the failure comes from
    // within an otherwise good allocation.
    engine::SetRunArrayAllocator([](std::size_t n, std::string_view name) -> float* {
        return name == "CLASS_FUEL" ? nullptr : new float[n];
    });
    EXPECT_FALSE(engine::AllocRunArrays(scen_of(scenario::kModeZanto, 3, 3, 3)));
    // Allocation is all or nothing. Whatever was obtained besides the refused array must be given
    // back, so a caller that gets false never faces half a set.
    EXPECT_TRUE(allocated().empty());
}

// Goes from the narrowest routine to the widest, checking after each both what it cleared and what
// it had to leave. ZeroMYWork takes ALLCF, ZeroAreaAccum the emissions of the area stage, and
// ZeroRunArrays EV_HTSK and the totals. The order matters, as a wide clearing first would leave
// the narrow ones nothing to prove.
TEST_F(WorkArraysTest, ZeroingRoutinesClearTheirOwnScope) {
    scenario::ScenRec talvek = scen_of(scenario::kModeTalvek);
    ASSERT_TRUE(engine::AllocRunArrays(talvek));
    RUN_ARRAYS().EV_HTSK(Age{1}, Regime{1}, TgSlot{1}) = 5.0f;
    RUN_ARRAYS().EV_RUNLS(Age{1}, Regime{1}, TgSlot{1}) = 6.0f;
    RUN_ARRAYS().ALLCF(Age{1}, Pollutant::THC, BasicMode{1}, TgSlot{1}, Hour{1}, RegimeSet::ALL) = 7.0f;
    using engine::ResultStage;
    // References to single cells, so that the same cell is written, cleared and read again. The
    // area and total cells differ in their stage only, which shows whether a clearing keeps to its
    // own stage.
    float& area_emis = engine::RES_EMIS()(Pollutant::THC, Process::RunningExhaust, ClassRowOf(VehClass::PC), engine::kTabNonCat,
                                          Hour{1}, ResultStage::Area);
    float& total_emis = engine::RES_EMIS()(Pollutant::THC, Process::RunningExhaust, ClassRowOf(VehClass::PC),
                                           engine::kTabNonCat, Hour{1}, ResultStage::Total);
    float& area_fuel = engine::InvResults().fuel(Fuel::Petrol, Process::RunningExhaust, ClassRowOf(VehClass::PC), engine::kTabNonCat,
                                          Hour{1}, ResultStage::Area);
    float& total_pop = engine::RES_POP()(ClassRowOf(VehClass::MC), engine::kTabLPG, ResultStage::Total);
    area_emis = 1.0f;
    total_emis = 2.0f;
    area_fuel = 3.0f;
    total_pop = 4.0f;
    // The cells were set through plain references, which tell the result tables nothing, so the
    // writes are announced by hand for each stage. The population cell, of another class and
    // table, is not announced and is still expected to be cleared by ZeroRunArrays.
    engine::NoteResultWritten(ResultStage::Area, ClassRowOf(VehClass::PC), engine::kTabNonCat, Hour{1});
    engine::NoteResultWritten(ResultStage::Total, ClassRowOf(VehClass::PC), engine::kTabNonCat, Hour{1});

    run::ZeroMYWork(talvek);
    EXPECT_EQ(RUN_ARRAYS().ALLCF(Age{1}, Pollutant::THC, BasicMode{1}, TgSlot{1}, Hour{1}, RegimeSet::ALL), 0.0f);
    EXPECT_EQ(RUN_ARRAYS().EV_HTSK(Age{1}, Regime{1}, TgSlot{1}), 5.0f);

    run::ZeroAreaAccum(talvek);
    EXPECT_EQ(area_emis, 0.0f);
    EXPECT_EQ(total_emis, 2.0f);
    EXPECT_EQ(area_fuel, 3.0f);  // the fuel is overwritten by the close-out, not cleared

    run::ZeroRunArrays(talvek);
    EXPECT_EQ(RUN_ARRAYS().EV_HTSK(Age{1}, Regime{1}, TgSlot{1}), 0.0f);
    EXPECT_EQ(RUN_ARRAYS().EV_RUNLS(Age{1}, Regime{1}, TgSlot{1}), 6.0f);  // kept from one calendar year to the next
    EXPECT_EQ(total_emis, 0.0f);
    EXPECT_EQ(total_pop, 0.0f);

    // Other types leave the close-out sets alone.
    area_emis = 1.0f;
    total_emis = 2.0f;
    // Only the scenario passed in decides here. The arrays allocated are still those of TALVEK,
    // yet with a ZANTO scenario both stages must keep their values.
    run::ZeroAreaAccum(scen_of(scenario::kModeZanto));
    run::ZeroRunArrays(scen_of(scenario::kModeZanto));
    EXPECT_EQ(area_emis, 1.0f);
    EXPECT_EQ(total_emis, 2.0f);
    // The result tables outlive the test and TearDown releases the work arrays only, so the cells
    // still holding values are set back by hand. total_pop was already cleared above.
    area_emis = total_emis = area_fuel = 0.0f;
}

// The first and the last element of every member of a level, and a cell of
// the last table at the first time index of each outer run.
struct InvCorners {
    static constexpr engine::InvPolSlot kFirstSlot{1};
    static constexpr SpeedBin kFirstBin{1}, kLastBin{90};
    static constexpr engine::DetailTable kFirst = engine::kTabNonCat, kLast = engine::kTabTotal;
    // Returns pointers, so one list serves for writing and for checking. Each of the five members
    // gives cells at both ends of its indices, such as runs 1 and 2, hours 1 and 25 and bins 1 and
    // 90. A clearing that stops short at either end therefore leaves a value behind.
    static std::vector<float*> of(int level, engine::DetailTable tb) {
        engine::InvAccRec& acc = engine::InvAcc();
        const Process first = Process::RunningExhaust, last = Process::BrakeWear;
        return {&acc.emissions(1, kFirstSlot, first, tb, Hour{1}, level),
                &acc.emissions(2, engine::kInvFuelSlot, last, tb, Hour{25}, level),
                &acc.no2(1, first, tb, Hour{1}, level),
                &acc.no2(2, last, tb, Hour{25}, level),
                &acc.activity(tb, Hour{1}, engine::kActTravel, level),
                &acc.activity(tb, Hour{1}, engine::kActTrips, level),
                &acc.activity(tb, Hour{25}, engine::kActPop, level),
                &acc.speed_emissions(1, kFirstSlot, kFirstBin, tb, Hour{1}, level),
                &acc.speed_emissions(2, engine::kInvFuelSlot, kLastBin, tb, Hour{25}, level),
                &acc.speed_travel(tb, Hour{1}, kFirstBin, level),
                &acc.speed_travel(tb, Hour{25}, kLastBin, level)};
    }
};

TEST(InvAcc, ZeroAreaResultsClearsOneLevelOnlyAndOnlyItsMarkedTables) {
    for (int level = 1; level <= 5; ++level) {
        for (engine::DetailTable tb : {InvCorners::kFirst, InvCorners::kLast})
            for (float* v : InvCorners::of(level, tb)) *v = 1.0f;
        // The ones were stored through bare pointers, which leave no mark, so the level is marked
        // as written before the clearing.
        engine::MarkLevelWritten(level);
    }
    engine::ZeroAreaResults(3);
    // All five levels were written and marked alike, so only the argument 3 can make a difference.
    // The level is printed on failure because the loop checks many cells.
    for (int level = 1; level <= 5; ++level)
        for (engine::DetailTable tb : {InvCorners::kFirst, InvCorners::kLast})
            for (float* v : InvCorners::of(level, tb)) EXPECT_EQ(*v, level == 3 ? 0.0f : 1.0f) << level;

    // With one table marked, every member's cells of that table go, in every
    // time index and run; the unmarked table is passed over.
    engine::SetInvAccFullClearing(false);
    for (engine::DetailTable tb : {InvCorners::kFirst, InvCorners::kLast})
        for (float* v : InvCorners::of(2, tb)) *v = 1.0f;
    // Level 2 still carries its marks from the first part, as only level 3 was cleared. They are
    // wiped so that the marks set next, for the last table alone, are the only ones the clearing
    // finds.
    for (int m = 0; m < 5; ++m) engine::WrittenTables(static_cast<engine::InvMember>(m), 2) = 0;
    for (int m = 0; m < 5; ++m) engine::MarkWritten(static_cast<engine::InvMember>(m), 2, InvCorners::kLast);
    engine::ZeroAreaResults(2);
    for (float* v : InvCorners::of(2, InvCorners::kLast)) EXPECT_EQ(*v, 0.0f);
    for (float* v : InvCorners::of(2, InvCorners::kFirst)) EXPECT_EQ(*v, 1.0f);
    // Clearing uses up the marks. A mark left behind would have the next clearing go over a table
    // nobody had written since.
    for (int m = 0; m < 5; ++m) EXPECT_EQ(engine::WrittenTables(static_cast<engine::InvMember>(m), 2), 0);

    // Leaves the shared accumulators at zero for later tests. Each level is marked in full first,
    // because the first table of level 2 holds ones without a mark and would be passed over again.
    for (int level = 1; level <= 5; ++level) {
        engine::MarkLevelWritten(level);
        engine::ZeroAreaResults(level);
    }
}

TEST(InvAcc, SwappedIndicesDoNotCompile) {
    using engine::ActivityQuantity;
    using engine::DetailTable;
    using engine::InvPolSlot;
    using Emis = engine::InvAccRec::EmissionsTable;
    // The run at the front and the level at the end are plain integers, with typed indices between
    // them. The slot is not a pollutant: kInvFuelSlot is one of its values too, so a Pollutant
    // must not be taken in its place.
    static_assert(Indexable<Emis, int, InvPolSlot, Process, DetailTable, Hour, int>);
    static_assert(!Indexable<Emis, int, InvPolSlot, Process, DetailTable, int, Hour>);  // hour and level swapped
    static_assert(!Indexable<Emis, int, InvPolSlot, Process, DetailTable, int, int>);   // a plain hour
    static_assert(!Indexable<Emis, int, Process, InvPolSlot, DetailTable, int, int>);
    static_assert(!Indexable<Emis, int, Pollutant, Process, DetailTable, int, int>);  // a slot, not a pollutant
    static_assert(!Indexable<Emis, int, InvPolSlot, Process, int, DetailTable, int>);
    static_assert(!Indexable<Emis, int, int, int, int, int, int>);
    using NO2 = engine::InvAccRec::NO2Table;
    static_assert(Indexable<NO2, int, Process, DetailTable, Hour, int>);
    static_assert(!Indexable<NO2, int, Process, DetailTable, int, Hour>);
    static_assert(!Indexable<NO2, int, DetailTable, Process, int, int>);
    static_assert(!Indexable<NO2, int, int, DetailTable, int, int>);
    using Act = engine::InvAccRec::ActivityTable;
    static_assert(Indexable<Act, DetailTable, Hour, ActivityQuantity, int>);
    static_assert(!Indexable<Act, DetailTable, int, ActivityQuantity, Hour>);
    static_assert(!Indexable<Act, DetailTable, int, ActivityQuantity, int>);
    static_assert(!Indexable<Act, DetailTable, ActivityQuantity, int, int>);
    static_assert(!Indexable<Act, int, int, int, int>);
    using SpeedEmis = engine::InvAccRec::SpeedEmissionsTable;
    // Same order as the emissions table with a speed bin where that one has the process, so a call
    // meant for one table cannot compile against the other.
    static_assert(Indexable<SpeedEmis, int, InvPolSlot, SpeedBin, DetailTable, Hour, int>);
    static_assert(!Indexable<SpeedEmis, int, SpeedBin, InvPolSlot, DetailTable, int, int>);
    static_assert(!Indexable<SpeedEmis, int, InvPolSlot, Process, DetailTable, int, int>);  // a bin, not a process
    static_assert(!Indexable<SpeedEmis, int, InvPolSlot, int, DetailTable, int, int>);
    using SpeedTravel = engine::InvAccRec::SpeedTravelTable;
    static_assert(Indexable<SpeedTravel, DetailTable, Hour, SpeedBin, int>);
    static_assert(!Indexable<SpeedTravel, DetailTable, int, SpeedBin, Hour>);
    static_assert(!Indexable<SpeedTravel, SpeedBin, int, DetailTable, int>);
    static_assert(!Indexable<SpeedTravel, DetailTable, int, int, int>);
}

}  // namespace
}  // namespace zanto::test

namespace zanto {
namespace {

// A writer that notes the part it wrote has only that part cleared; any
// other write clears everything.
TEST(RunArrayClearing, NotedPartOrEverything) {
    engine::RunArray a("NOTED");
    ASSERT_TRUE(a.allocate({{1, 3}, {1, 4}, {0, 3}}));
    // Reads through const access, so that the check itself cannot count as a write and change what
    // the next clearing covers.
    const auto all_zero = [&] {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::as_const(a).data()[i] != 0.0f) return false;
        return true;
    };
    // Written in indices 1..2 of the second dimension, noted: cleared.
    for (int i = 1; i <= 3; ++i)
        for (int k = 0; k <= 2; ++k) a(i, 1, k) = a(i, 2, k) = 1.0f;
    // The dimension is counted from zero and the bound is an index, included in the part: (1, 2)
    // means the second dimension up to index 2. The other dimensions are covered whole.
    a.note_written_up_to(1, 2);
    a.zero();
    EXPECT_TRUE(all_zero());
    // The note lasts until the clearing only: a later write anywhere,
    // without a note, is cleared in full.
    a(3, 4, 2) = 5.0f;
    a.zero();
    EXPECT_TRUE(all_zero());
    // Two notes keep the larger bound.
    a(1, 1, 0) = 1.0f;
    a(2, 3, 1) = 1.0f;
    // The smaller bound comes first, so the second note has to widen it. Were only the first kept,
    // the value at index 3 would survive.
    a.note_written_up_to(1, 1);
    a.note_written_up_to(1, 3);
    a.zero();
    EXPECT_TRUE(all_zero());
    // A noted clearing leaves the part past the bound as it was.
    a(1, 4, 0) = 7.0f;
    a(1, 1, 0) = 1.0f;
    // The note covers index 1 although index 4 was written as well. The array does not compare the
    // note with the writes, so a writer must note everything it wrote, or old values stay in the
    // array after zero().
    a.note_written_up_to(1, 1);
    a.zero();
    EXPECT_EQ(std::as_const(a)(1, 4, 0), 7.0f);
    EXPECT_EQ(std::as_const(a)(1, 1, 0), 0.0f);
}

}  // namespace
}  // namespace zanto
