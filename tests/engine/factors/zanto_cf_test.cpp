// The combined factors of the rates type read from their pieces: a product
// block's factor is ((lead x spd) x rh) x ac to the bit, a row gives every
// factor of the single reads, start blends are the same at every humidity,
// set 0 is set 1, nothing outside what was formed reads other than 0, and
// the model-year clearing forgets every block though its pieces stay.
#include "engine/factors/zanto_cf.hpp"

#include "engine/work/work_arrays.hpp"
#include "run/step_zeroing.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace zanto::engine {

using namespace zanto::run;
namespace {

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

constexpr RegimeSet kPieceSets[3] = {RegimeSet::NORM, RegimeSet::MODR, RegimeSet::HIGH};
constexpr BasicMode kStart{6};

class ZantoCfBlocks : public ::testing::Test {
protected:
    scenario::ScenRec scen;
    void SetUp() override {
        scenario::InitScenRec(scen);
        scen.mode = scenario::kModeZanto;
        scen.zanto_rpt.fill(false);
        scen.speed_count = 5;
        scen.temp_count = 3;
        scen.rh_count = 2;
        ASSERT_TRUE(AllocRunArrays(scen));
    }
    void TearDown() override { DeallocRunArrays(); }
    const ZantoCfShape& shape() const { return RUN_ARRAYS().e_allcf_shape; }

    // Pieces of every set with values over several binades, so that another
    // order of the products would round differently somewhere.
    void form_product(Pollutant p, BasicMode m, int slot, unsigned seed) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> u(0.3f, 7.0f);
        float* b = FormZantoCf(p, m, slot, ZantoCfKind::Product);
        ASSERT_NE(b, nullptr);
        const ZantoCfShape& z = shape();
        for (RegimeSet r : kPieceSets) {
            for (int t = 0; t < z.nt; ++t) b[z.lead(r, t)] = u(gen);
            for (int s = 0; s < z.ns; ++s) b[z.spd(r, s)] = u(gen);
            for (int h = 0; h < z.nh; ++h)
                for (int t = 0; t < z.nt; ++t) b[z.rh(r, h, t)] = u(gen);
        }
        for (int h = 0; h < z.nh; ++h)
            for (int t = 0; t < z.nt; ++t) b[z.ac(h, t)] = u(gen);
    }
    // The block of p, m, slot as the layout has it: blocks of `block` pieces,
    // pollutant fastest, then mode, then slot.
    const float* pieces(Pollutant p, BasicMode m, int slot) {
        const ZantoCfShape& z = shape();
        const int i = (index_value(p) - 1) + 11 * ((index_value(m) - 1) + 10 * (slot - 1));
        return RUN_ARRAYS().E_ALLCF.data() + z.block * static_cast<std::size_t>(i);
    }
};

TEST_F(ZantoCfBlocks, ProductsAndRowsFollowTheCombinationsArithmetic) {
    const Pollutant nox = Pollutant::NOx;
    const BasicMode m2{2};
    form_product(nox, m2, 4, 7u);
    const ZantoCfShape& z = shape();
    ASSERT_EQ(z.nt, 3);
    ASSERT_EQ(z.ns, 5);
    ASSERT_EQ(z.nh, 2);
    const float* b = pieces(nox, m2, 4);
    const ZantoCfBlock block = ZantoCfOf(nox, m2, 4);
    ASSERT_EQ(block.kind(), ZantoCfKind::Product);
    std::size_t reassociated = 0;
    for (RegimeSet set : index_range(RegimeSet::ALL, RegimeSet::HIGH)) {
        const RegimeSet r = set == RegimeSet::ALL ? RegimeSet::NORM : set;
        for (int h = 1; h <= z.h; ++h)
            for (int t = 1; t <= z.t; ++t) {
                for (int s = 1; s <= z.s; ++s) {
                    float want = 0.0f;
                    if (s <= z.ns) {
                        const float lead = b[z.lead(r, t - 1)], spd = b[z.spd(r, s - 1)];
                        const float rh = b[z.rh(r, h - 1, t - 1)], ac = b[z.ac(h - 1, t - 1)];
                        want = ((lead * spd) * rh) * ac;
                        reassociated += !same_bits(want, lead * (spd * (rh * ac)));
                    }
                    EXPECT_TRUE(same_bits(block.at(t, s, h, set), want))
                        << index_value(set) << " " << t << " " << s << " " << h;
                    EXPECT_TRUE(same_bits(ZantoCfOf(nox, m2, 4).at(t, s, h, set), want));
                }
                // A row gives the single reads, wherever it starts and
                // whatever its length.
                for (int first : {0, 2, 40})
                    for (int n : {1, z.ns, z.s, ZantoCfBlock::kRow}) {
                        float row[3][ZantoCfBlock::kRow];
                        block.row(t, h, first, n, row);
                        for (int s = 1; s <= n; ++s)
                            for (RegimeSet k : kPieceSets)
                                ASSERT_TRUE(same_bits(row[index_value(k) - 1][s - 1], block.at(t, first + s, h, k)));
                    }
            }
    }
    EXPECT_GT(reassociated, 0u) << "the values should tell the order of the products";
    // Outside what was formed, and in blocks not formed: 0.
    for (int set : {-1, 4}) EXPECT_EQ(block.at(1, 1, 1, RegimeSet{set}), 0.0f);
    EXPECT_EQ(block.at(0, 1, 1, RegimeSet::NORM), 0.0f);
    EXPECT_EQ(block.at(1, 1, 3, RegimeSet::NORM), 0.0f);
    EXPECT_EQ(ZantoCfOf(nox, m2, 5).kind(), ZantoCfKind::None);
    EXPECT_EQ(ZantoCfOf(nox, BasicMode{3}, 4).at(1, 1, 1, RegimeSet::NORM), 0.0f);
    EXPECT_EQ(ZantoCfOf(Pollutant{12}, m2, 4).kind(), ZantoCfKind::None);
    EXPECT_EQ(ZantoCfOf(nox, BasicMode{11}, 4).kind(), ZantoCfKind::None);
    EXPECT_EQ(FormZantoCf(nox, m2, 11, ZantoCfKind::Product), nullptr);
}

TEST_F(ZantoCfBlocks, StartBlendsAreTheSameAtEveryHumidity) {
    const Pollutant thc = Pollutant::THC;
    float* b = FormZantoCf(thc, kStart, 2, ZantoCfKind::Start);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, pieces(thc, kStart, 2));
    const ZantoCfShape& z = shape();
    for (RegimeSet r : kPieceSets)
        for (int t = 0; t < z.nt; ++t)
            for (int j = 0; j < ZantoCfShape::kStartIndices; ++j)
                b[z.start(r, t, j)] = static_cast<float>(100 * (index_value(r) - 1) + 31 * t + j + 1);
    const ZantoCfBlock block = ZantoCfOf(thc, kStart, 2);
    for (int h = 1; h <= 2; ++h)
        for (int t = 1; t <= 3; ++t)
            for (int j = 1; j <= 30; ++j) {
                EXPECT_EQ(block.at(t, j, h, RegimeSet::NORM), static_cast<float>(31 * (t - 1) + j));
                EXPECT_EQ(block.at(t, j, h, RegimeSet::ALL), block.at(t, j, h, RegimeSet::NORM));
                EXPECT_EQ(block.at(t, j, h, RegimeSet::HIGH), static_cast<float>(200 + 31 * (t - 1) + j));
            }
    EXPECT_EQ(block.at(1, 31, 1, RegimeSet::NORM), 0.0f);
    EXPECT_EQ(block.at(4, 1, 1, RegimeSet::NORM), 0.0f);
    float row[3][ZantoCfBlock::kRow];
    block.row(2, 1, 0, ZantoCfBlock::kRow, row);
    EXPECT_EQ(row[1][29], block.at(2, 30, 1, RegimeSet::MODR));
    EXPECT_EQ(row[1][30], 0.0f);
    block.row(2, 1, 28, 4, row);
    EXPECT_EQ(row[2][1], block.at(2, 30, 1, RegimeSet::HIGH));
    EXPECT_EQ(row[2][2], 0.0f);

    // Without humidity entries the start blends stand at humidity index 1.
    DeallocRunArrays();
    scen.rh_count = 0;
    ASSERT_TRUE(AllocRunArrays(scen));
    ASSERT_EQ(shape().h, 1);
    b = FormZantoCf(thc, kStart, 2, ZantoCfKind::Start);
    b[shape().start(RegimeSet::NORM, 0, 4)] = 2.5f;
    EXPECT_EQ(ZantoCfOf(thc, kStart, 2).at(1, 5, 1, RegimeSet::NORM), 2.5f);
    EXPECT_EQ(ZantoCfOf(thc, kStart, 2).at(1, 5, 2, RegimeSet::NORM), 0.0f);
}

TEST_F(ZantoCfBlocks, TheModelYearClearingForgetsEveryBlock) {
    const Pollutant co = Pollutant::CO;
    const BasicMode m5{5};
    const RegimeSet norm = RegimeSet::NORM;
    form_product(co, m5, 1, 3u);
    FormZantoCf(co, kStart, 1, ZantoCfKind::Start)[0] = 4.0f;
    ASSERT_NE(ZantoCfOf(co, m5, 1).at(1, 1, 1, norm), 0.0f);
    ASSERT_EQ(ZantoCfOf(co, kStart, 1).at(1, 1, 1, norm), 4.0f);
    ZeroMYWork(scen);
    for (RegimeSet set : index_range(RegimeSet::ALL, RegimeSet::HIGH))
        for (int s = 1; s <= shape().s; ++s) {
            EXPECT_EQ(ZantoCfOf(co, m5, 1).at(1, s, 1, set), 0.0f);
            EXPECT_EQ(ZantoCfOf(co, kStart, 1).at(1, s, 2, set), 0.0f);
        }
    EXPECT_EQ(pieces(co, kStart, 1)[0], 4.0f);  // the pieces stay until formed again
    // The calendar year's clearing too.
    FormZantoCf(co, kStart, 1, ZantoCfKind::Start);
    ASSERT_EQ(ZantoCfOf(co, kStart, 1).at(1, 1, 1, norm), 4.0f);
    ZeroRunArrays(scen);
    EXPECT_EQ(ZantoCfOf(co, kStart, 1).at(1, 1, 1, norm), 0.0f);
}

}  // namespace
}  // namespace zanto::engine
