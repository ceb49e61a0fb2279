// Speed-bin schemes and the hourly speed fractions: bin counts and midpoints,
// resampling that keeps each hour's total, the round trip of stored
// fractions, the table a call addresses, and refused out-of-range indices.
#include "engine/factors/speed_bins.hpp"

#include "core/run_position.hpp"
#include "engine/engine_fixture.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <numeric>
#include <random>
#include <type_traits>
#include <vector>

namespace {

using namespace zanto::engine;
using zanto::VehClass;

// The class of a target and of the hour's fractions is a VehClass, never a
// bare number.
static_assert(std::is_same_v<decltype(SpeedFracTarget::veh_class), VehClass>);
// True when Get_HourSpeedFracs accepts a T where the class goes. The call is only checked for
// validity and never run, so !HourFracsTake<int> holds because no overload takes a bare int.
template <class T>
concept HourFracsTake = requires(T c, int n, std::span<float> out) { Get_HourSpeedFracs(5, c, 1, n, out); };
static_assert(HourFracsTake<VehClass> && HourFracsTake<zanto::RunPosition> && !HourFracsTake<int>);

// Adds nothing to the engine fixture, but the tests count on cells of SPDFRAC_AVG and SPDFRAC_SUB
// that they have not written reading 0 at the start of each test.
class SpeedBins : public zanto::test::EngineFixture {};

TEST_F(SpeedBins, SchemeCountsMidpointsAndTops) {
    // Codes 0 and 7 name no scheme and fall back to the 18 bins of code 5.
    const std::pair<int, int> counts[] = {{1, 90}, {5, 18}, {10, 9}, {0, 18}, {7, 18}};
    for (auto [code, n] : counts) EXPECT_EQ(SpeedBinCount(code), n) << code;

    // The -1 fill shows which entries a call writes, since no midpoint or top is negative.
    std::vector<float> mids(90, -1.0f), tops(90, -1.0f);
    EXPECT_EQ(Get_SpeedBinMids(10, mids, tops), 9);
    // Bin j of code 10 runs from 10(j - 1) to 10j mph: bin 3 has its midpoint at 25 and its top at
    // 30.
    for (int j = 1; j <= 9; ++j) {
        EXPECT_EQ(mids[j - 1], 10.0f * j - 5.0f);
        EXPECT_EQ(tops[j - 1], 10.0f * j);
    }
    // Index 9 is the first entry past the nine bins and keeps its fill.
    EXPECT_EQ(mids[9], -1.0f);
    std::vector<float> only(90, -1.0f), untouched(90, -1.0f);
    // The tops may be left out of the call.
    EXPECT_EQ(Get_SpeedBinMids(1, only), 90);
    EXPECT_EQ(only[0], 0.5f);
    EXPECT_EQ(only[89], 89.5f);
    EXPECT_EQ(Get_SpeedBinMids(5, only), 18);
    // The last of 18 bins spans 85 to 90 mph.
    EXPECT_EQ(only[17], 87.5f);
    EXPECT_EQ(untouched[0], -1.0f);
}

TEST_F(SpeedBins, ResamplingSpreadsSumsAndKeepsEachHoursTotal) {
    // Each hour takes 90 places in these buffers whatever its bin count, so hour h begins at index
    // 90(h - 1). The fill of 7 in dst shows that empty bins are written as 0, not skipped.
    std::vector<float> src(24 * 90, 0.0f), dst(24 * 90, 7.0f), back(24 * 90, 0.0f);
    src[2] = 0.2f;  // hour 1, bin 3 of 18
    ASSERT_TRUE(ResampleSpeedFracs(18, src, 90, dst));
    for (int j = 11; j <= 15; ++j) EXPECT_FLOAT_EQ(dst[j - 1], 0.04f) << j;
    EXPECT_EQ(dst[9], 0.0f);
    // The way back adds the five shares of 0.04 to 0.2 again.
    ASSERT_TRUE(ResampleSpeedFracs(90, dst, 18, back));
    EXPECT_FLOAT_EQ(back[2], 0.2f);
    EXPECT_EQ(back[18], 0.0f);  // bins past the requested count keep their values

    // 90 -> 9 sums groups of ten.
    std::vector<float> fine(24 * 90), coarse(24 * 90, 0.0f);
    // Hour 1 holds 1 to 90 and hour 2 holds 91 to 180, so every sum below tells which bins went
    // into it.
    std::iota(fine.begin(), fine.end(), 1.0f);
    ASSERT_TRUE(ResampleSpeedFracs(90, fine, 9, coarse));
    EXPECT_EQ(coarse[0], 55.0f);            // 1 + ... + 10
    EXPECT_EQ(coarse[1], 155.0f);           // 11 + ... + 20
    // Index 90, not 9, is hour 2's first bin: the places per hour stay at 90 although only nine
    // are filled.
    EXPECT_EQ(coarse[90], 955.0f);          // hour 2: 91 + ... + 100

    // Every pair of schemes keeps every hour's total.
    std::mt19937 rng(7);
    // The fixed seed gives the same draws on every run. The totals are compared with a tolerance
    // because splitting and adding round in float.
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int m : {90, 18, 9}) {
        for (int n : {90, 18, 9}) {
            std::vector<float> a(24 * 90, 0.0f), b(24 * 90, 0.0f);
            for (int h = 0; h < 24; ++h)
                for (int j = 0; j < m; ++j) a[h * 90 + j] = u(rng);
            ASSERT_TRUE(ResampleSpeedFracs(m, a, n, b));
            for (int h = 0; h < 24; ++h) {
                const float in = std::accumulate(a.begin() + h * 90, a.begin() + h * 90 + m, 0.0f);
                const float out = std::accumulate(b.begin() + h * 90, b.begin() + h * 90 + n, 0.0f);
                EXPECT_NEAR(out, in, 1e-4f) << m << " -> " << n << " hour " << h + 1;
            }
        }
    }
    // 17 is the count of no scheme, so the call returns false and reports it.
    EXPECT_FALSE(ResampleSpeedFracs(17, src, 90, dst));
    EXPECT_TRUE(console_has("Invalid speed bin count: 17"));
}

TEST_F(SpeedBins, PutThenGetGivesTheSameFractionsAndCode) {
    // Put_SpeedFracs24 and Get_SpeedFracs24 take the hours packed, n values each with no gap,
    // unlike the 90 places per hour of ResampleSpeedFracs. With n = 9, hour 2 begins at index 9.
    std::vector<float> in(9 * 24);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = 0.001f * static_cast<float>(i + 1);

    for (bool avg : {true, false}) {
        // True addresses SPDFRAC_AVG, false the rows of one sub-area in SPDFRAC_SUB; the 43
        // matters only for the latter.
        const SpeedFracTarget where{avg, VehClass{7}, 43};
        ASSERT_TRUE(Put_SpeedFracs24(where, 10, 9, 0, in));
        int code = 0, count = 0;
        ASSERT_TRUE(Get_SpeedBinCode(where, code, count));
        EXPECT_EQ(code, 10);
        EXPECT_EQ(count, 9);
        std::vector<float> out(9 * 24, -1.0f);
        ASSERT_TRUE(Get_SpeedFracs24(where, 9, out));
        EXPECT_EQ(out, in);  // grade 0 stored into grade 1, read back bit for bit
    }
    // A never-written code cell reads as code 5, 18 bins.
    int code = 0, count = 0;
    ASSERT_TRUE(Get_SpeedBinCode({true, VehClass{3}, 0}, code, count));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(count, 18);
    // The code cell is read rounded, halves away from zero.
    SPDFRAC_AVG()(91, zanto::Hour{1}, VehClass::LGV3, 1) = 0.5f;
    // Cut off or rounded to even, 0.5 would become 0 and read as code 5 with 18 bins, so the 1 and
    // 90 pin the rounding.
    ASSERT_TRUE(Get_SpeedBinCode({true, VehClass{3}, 0}, code, count));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(count, 90);
    SPDFRAC_AVG()(91, zanto::Hour{1}, VehClass::LGV3, 1) = 0.0f;
}

TEST_F(SpeedBins, PutChangesOnlyTheAddressedTable) {
    std::vector<float> in(18 * 24, 0.25f);
    // A copy of the whole table, compared bit by bit, catches a stray write in any cell.
    const SpdFracSubTable sub_before = SPDFRAC_SUB();
    ASSERT_TRUE(Put_SpeedFracs24({true, VehClass{12}, 5}, 5, 18, 2, in));
    EXPECT_TRUE(bit_equal(SPDFRAC_SUB(), sub_before));
    // Bin 18 of hour 24 is the last value of the block, so finding it here shows that the full
    // block arrived.
    EXPECT_EQ(SPDFRAC_AVG()(18, zanto::Hour{24}, VehClass::NFB7, 2), 0.25f);
    EXPECT_EQ(SPDFRAC_AVG()(19, zanto::Hour{24}, VehClass::NFB7, 2), 0.0f);  // bins past n untouched
    EXPECT_EQ(SPDFRAC_AVG()(1, zanto::Hour{1}, VehClass::NFB7, 1), 0.0f);    // other grade untouched

    const SpdFracAvgTable avg_before = SPDFRAC_AVG();
    ASSERT_TRUE(Put_SpeedFracs24({false, VehClass{12}, 5}, 5, 18, 3, in));
    EXPECT_TRUE(bit_equal(SPDFRAC_AVG(), avg_before));
    EXPECT_EQ(SPDFRAC_SUB()(1, zanto::Hour{1}, VehClass::NFB7, 3, zanto::SubArea{5}), 0.25f);
    // Cell 91, behind the 90 bins, holds the scheme code, and each hour has its own.
    EXPECT_EQ(SPDFRAC_SUB()(91, zanto::Hour{24}, VehClass::NFB7, 3, zanto::SubArea{5}), 5.0f);
    EXPECT_EQ(SPDFRAC_SUB()(1, zanto::Hour{1}, VehClass::NFB7, 3, zanto::SubArea{6}), 0.0f);  // other sub-area untouched
}

TEST_F(SpeedBins, TheScenariosAreaMethodChoosesTheTable) {
    zanto::scenario::ScenRec scen;
    zanto::scenario::WISAppliesTo at;
    at.veh_class = 9;
    // Slot 43 is the one read below as kTerritorySlot.
    at.sub_area = 43;
    std::vector<float> in(9 * 24, 0.5f), out(9 * 24, 0.0f);
    int code = 0, count = 0;

    scen.area_method = 1;  // By-Area: the sub-area's rows
    ASSERT_TRUE(Put_SpeedFracs24(scen, at, 10, 9, 1, in));
    EXPECT_EQ(SPDFRAC_SUB()(91, zanto::Hour{12}, VehClass::PV4, 1, zanto::kTerritorySlot), 10.0f);
    EXPECT_EQ(SPDFRAC_AVG()(91, zanto::Hour{12}, VehClass::PV4, 1), 0.0f);
    // Put takes its class and sub-area from a WISAppliesTo, the reads from a RunPosition. Both
    // must name class 9 and sub-area 43 to meet in the same rows.
    zanto::RunPosition pos;
    pos.veh_class = zanto::index_from<zanto::VehClass>(9);
    pos.sub_area = 43;
    ASSERT_TRUE(Get_SpeedBinCode(scen, pos, code, count));
    EXPECT_EQ(code, 10);
    ASSERT_TRUE(Get_SpeedFracs24(scen, pos, 9, out));
    EXPECT_EQ(out, in);

    scen.area_method = 3;  // One-County: the area average
    // The position is unchanged, yet the rows are now those of the average, which nothing has
    // written, so the code falls back to 5.
    ASSERT_TRUE(Get_SpeedBinCode(scen, pos, code, count));
    EXPECT_EQ(code, 5);
    at.sub_area = 0;  // not read for the area average
    // The code is stored as given: code 1 stands for 90 bins, but the nine values passed with it
    // are accepted.
    ASSERT_TRUE(Put_SpeedFracs24(scen, at, 1, 9, 0, in));
    EXPECT_EQ(SPDFRAC_AVG()(91, zanto::Hour{12}, VehClass::PV4, 1), 1.0f);
}

TEST_F(SpeedBins, HourFractionsInAnotherSchemeAndTheirCount) {
    // Hour 5 of class 16 stored in 18 bins, nothing above 60 mph.
    std::vector<float> in(18 * 24, 0.0f);
    // Hour 5 begins at index 4 x 18, and bin 12 ends at 60 mph.
    for (int j = 1; j <= 12; ++j) in[4 * 18 + (j - 1)] = 1.0f / 12.0f;
    ASSERT_TRUE(Put_SpeedFracs24({true, VehClass{16}, 0}, 5, 18, 1, in));
    std::vector<float> out(90, -1.0f);
    int count = -1;
    ASSERT_TRUE(Get_HourSpeedFracs(1, VehClass{16}, 5, count, out));
    // The count is the highest bin that holds anything, not the size of the scheme: 60 bins of 1
    // mph reach 60 mph. Each 1/12 is split over five of them, giving 1/60.
    EXPECT_EQ(count, 60);
    EXPECT_FLOAT_EQ(out[0], 1.0f / 60.0f);
    // The bins above the count are written as 0, over the fill of -1.
    for (int j = 61; j <= 90; ++j) EXPECT_EQ(out[j - 1], 0.0f);
    ASSERT_TRUE(Get_HourSpeedFracs(10, VehClass{16}, 5, count, out));
    // Twelve bins of 5 mph pair up into six of 10 mph, each holding 2/12.
    EXPECT_EQ(count, 6);
    EXPECT_FLOAT_EQ(out[0], 2.0f / 12.0f);
    // An hour without fractions has count 0.
    zanto::RunPosition pos;
    pos.veh_class = zanto::index_from<zanto::VehClass>(16);
    // An empty hour is a valid answer, so the call still returns true.
    ASSERT_TRUE(Get_HourSpeedFracs(5, pos, 6, count, out));
    EXPECT_EQ(count, 0);
}

TEST_F(SpeedBins, OutOfRangeIndicesAreRefusedWithAMessage) {
    // 90 x 24 values are more than the 432 that 18 bins need, so the 18-bin calls with the whole
    // buffer fail on their index and not on its length.
    std::vector<float> buf(90 * 24, 0.5f);
    const SpdFracAvgTable avg_before = SPDFRAC_AVG();
    const SpdFracSubTable sub_before = SPDFRAC_SUB();
    // The odd start value shows below that refused reads leave their outputs alone.
    int code = -7, count = -7;

    EXPECT_FALSE(Put_SpeedFracs24({true, VehClass{22}, 0}, 5, 18, 1, buf));
    EXPECT_FALSE(Put_SpeedFracs24({true, VehClass{0}, 0}, 5, 18, 1, buf));
    EXPECT_FALSE(Put_SpeedFracs24({false, VehClass{1}, 71}, 5, 18, 1, buf));
    // Sub-area 0 is refused only when a sub-area is addressed; with the average it passes, as in
    // the tests above.
    EXPECT_FALSE(Put_SpeedFracs24({false, VehClass{1}, 0}, 5, 18, 1, buf));
    EXPECT_FALSE(Put_SpeedFracs24({true, VehClass{1}, 0}, 5, 18, 4, buf));
    EXPECT_FALSE(Put_SpeedFracs24({true, VehClass{1}, 0}, 5, 91, 1, buf));
    // 100 values are too few for 18 bins of 24 hours, which need 432.
    EXPECT_FALSE(Put_SpeedFracs24({true, VehClass{1}, 0}, 5, 18, 1, std::span<const float>(buf).first(100)));
    EXPECT_FALSE(Get_SpeedFracs24({true, VehClass{1}, 0}, 0, buf));
    EXPECT_FALSE(Get_SpeedBinCode({false, VehClass{21}, 99}, code, count));
    EXPECT_FALSE(Get_HourSpeedFracs(5, VehClass{1}, 25, count, buf));
    EXPECT_FALSE(Get_HourSpeedFracs(5, VehClass{-3}, 1, count, buf));
    EXPECT_EQ(code, -7);
    EXPECT_EQ(count, -7);
    // A refused Put must write nothing at all, not even the hours before the bad index is met.
    EXPECT_TRUE(bit_equal(SPDFRAC_AVG(), avg_before));
    EXPECT_TRUE(bit_equal(SPDFRAC_SUB(), sub_before));

    EXPECT_TRUE(console_has("Vehicle class out of range: 22"));
    EXPECT_TRUE(console_has("Sub-area out of range: 71"));
    EXPECT_TRUE(console_has("Speed grade out of range: 4"));
    EXPECT_TRUE(console_has("Speed bin count out of range: 91"));
    EXPECT_TRUE(console_has("Hour out of range: 25"));
    EXPECT_TRUE(console_has("ERROR from Put_SpeedFracs24:"));
}

}  // namespace
