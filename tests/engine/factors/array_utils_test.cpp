// Array routines and the regime vocabulary: unit-sum scaling with its zero,
// negative and NaN sums, the ratio preset, numbered labels, the constant
// tables of regimes, modes and classes, the largest magnitude of the
// finiteness bounds, and the in-order sum that passes over zeros.
#include "engine/factors/array_utils.hpp"
#include "engine/factors/cf_checks.hpp"
#include "engine/factors/regimes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace zanto::engine;
using zanto::BasicMode;
using zanto::Pollutant;
using zanto::VehClass;

TEST(ArrayUtils, NormVec) {
    struct C { std::vector<float> in; int n; std::vector<float> out; };
    const C cases[] = {
        {{2, 6}, 2, {0.25f, 0.75f}},
        {{0, 0}, 2, {0, 0}},
        {{1, -3}, 2, {0, 0}},            // negative sum
        {{NAN, 1}, 2, {0, 0}},           // not a number
        {{2, 6}, 0, {2, 6}},             // n = 0: untouched
        {{2, 6, 9}, 2, {0.25f, 0.75f, 9}},  // only the first n
        {{4}, 3, {1}},                   // never past the vector
    };
    for (const C& c : cases) {
        std::vector<float> v = c.in;
        NormVec(c.n, v);
        EXPECT_EQ(v, c.out);
    }
    std::array<float, 110> ratios{};
    FillOnes10x11(VehClass::LGV3, 40, ratios);
    for (float r : ratios) EXPECT_EQ(r, 1.0f);
}

TEST(Regimes, VocabularyTables) {
    EXPECT_EQ(RegimeSetOf(Regime::Normal), RegimeSet::NORM);
    EXPECT_EQ(RegimeSetOf(Regime::Moderate), RegimeSet::MODR);
    EXPECT_EQ(RegimeSetOf(Regime::High), RegimeSet::MODR);
    EXPECT_EQ(RegimeSetOf(Regime::VeryHigh), RegimeSet::MODR);
    EXPECT_EQ(RegimeSetOf(Regime::SuperHigh), RegimeSet::HIGH);
    for (int m = 1; m <= 10; ++m)
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(BModeName(BasicMode{m}, c).size(), 8u) << m << " " << c;
    EXPECT_EQ(BModeName(BasicMode{6}, 3), "UC1 Strt");
    EXPECT_EQ(BModeName(BasicMode{6}, 2), "  PDI   ");
    EXPECT_EQ(BModeName(BasicMode{10}, 4), "FTP COMP");
    EXPECT_EQ(BModeName(BasicMode{11}, 1), "");
    EXPECT_EQ(BModeName(zanto::kNoBasicMode, 1), "");

    int calc = 0;
    for (int p = 1; p <= 11; ++p) calc += POL_CALC(static_cast<Pollutant>(p));
    EXPECT_EQ(calc, 8);
    EXPECT_FALSE(POL_CALC(Pollutant::TOG));
    EXPECT_EQ(COMP_MODE(Pollutant::EvapHC), zanto::kNoBasicMode);
    EXPECT_EQ(COMP_MODE(Pollutant::CO2), BasicMode{10});
    // Modes 8 and 9 exist for PM only; evaporative HC has 1-4, 6 and 7.
    for (int p = 1; p <= 11; ++p) {
        const auto pol = static_cast<Pollutant>(p);
        EXPECT_EQ(MODE_ON(BasicMode{8}, pol), pol == Pollutant::PM) << p;
        EXPECT_EQ(MODE_ON(BasicMode{9}, pol), pol == Pollutant::PM) << p;
        EXPECT_FALSE(MODE_ON(zanto::kNoBasicMode, pol)) << p;
        EXPECT_FALSE(MODE_ON(BasicMode{11}, pol)) << p;
    }
    const bool evap[] = {true, true, true, true, false, true, true, false, false, false};
    for (int m = 1; m <= 10; ++m) EXPECT_EQ(MODE_ON(BasicMode{m}, Pollutant::EvapHC), evap[m - 1]) << m;
    EXPECT_TRUE(MODE_ON(BasicMode{10}, Pollutant::TOG));
    EXPECT_FALSE(MODE_ON(BasicMode{8}, Pollutant::THC));

    int uc = 0;
    for (int c = 1; c <= 21; ++c) uc += UC_CLASS(static_cast<VehClass>(c));
    EXPECT_EQ(uc, 6);
    EXPECT_TRUE(UC_CLASS(VehClass::MC));
    EXPECT_EQ(RunningExhaustMode(VehClass::PV4), BasicMode{5});
    EXPECT_EQ(RunningExhaustMode(VehClass::PV5), BasicMode{2});
}

// Each named mode is the mode its report name says, in its own family's
// column; the evaporative modes with rates are those evaporative HC has.
TEST(Regimes, NamedModesAreTheModesOfTheirReportNames) {
    namespace ex = zanto::exh_mode;
    namespace ev = zanto::evap_mode;
    const std::pair<BasicMode, std::string_view> exhaust[] = {
        {ex::FtpBag1, "FTP Bag1"}, {ex::FtpBag2, "FTP Bag2"}, {ex::FtpBag3, "FTP Bag3"}, {ex::UcBag1, " UC 1   "},
        {ex::UcBag2, " UC 2   "},  {ex::Start, "UC1 Strt"},   {ex::Idle, " Idle   "},    {ex::TyreWear, " MODE8  "},
        {ex::BrakeWear, " MODE9  "}, {ex::FtpComposite, "FTP COMP"}};
    const std::pair<BasicMode, std::string_view> evaporative[] = {
        {ev::HotSoak, " Ht Sk  "},         {ev::RunningLoss, " Rn Ls  "},       {ev::PartialDayResting, "  PRL   "},
        {ev::MultiDayResting, "  MDRL  "}, {ev::RestingTotal, " RestL  "},      {ev::PartialDayDiurnal, "  PDI   "},
        {ev::MultiDayDiurnal, "  MDDI  "}, {ev::DiurnalTotal, "  Drnl  "}};
    for (const auto& [m, name] : exhaust) EXPECT_EQ(BModeName(m, 3), name) << zanto::index_value(m);
    for (const auto& [m, name] : evaporative) EXPECT_EQ(BModeName(m, 2), name) << zanto::index_value(m);
    // The process each named mode feeds.
    EXPECT_EQ(ModeProcess(Pollutant::CO, ex::Start, false), zanto::Process::StartExhaust);
    EXPECT_EQ(ModeProcess(Pollutant::CO, ex::Idle, false), zanto::Process::IdleExhaust);
    EXPECT_EQ(ModeProcess(Pollutant::PM, ex::TyreWear, false), zanto::Process::TyreWear);
    EXPECT_EQ(ModeProcess(Pollutant::PM, ex::BrakeWear, false), zanto::Process::BrakeWear);
    EXPECT_EQ(ModeProcess(Pollutant::EvapHC, ev::PartialDayResting, false), zanto::Process::PartialDayResting);
    EXPECT_EQ(ModeProcess(Pollutant::EvapHC, ev::MultiDayDiurnal, false), zanto::Process::MultiDayDiurnal);
    for (int m = 0; m <= 11; ++m) {
        EXPECT_EQ(zanto::IsEvapRateMode(BasicMode{m}), MODE_ON(BasicMode{m}, Pollutant::EvapHC)) << m;
        EXPECT_EQ(zanto::IsEvapRateMode(BasicMode{m}), ModeProcess(Pollutant::EvapHC, BasicMode{m}, false) != zanto::kNoProcess)
            << m;
    }
}

template <class T, class... I>
concept Indexable = requires(T t, I... i) { t(i...); };

// The mode routines take the basic mode as a BasicMode, and the regime rates
// are read by it: a mode number, or arguments in the wrong order, do not
// compile.
TEST(Regimes, ModeRoutinesTakeTheBasicMode) {
    static_assert(Indexable<RegBerTable, int, Pollutant, BasicMode, zanto::Regime>);
    static_assert(!Indexable<RegBerTable, int, Pollutant, int, zanto::Regime>);
    static_assert(!Indexable<RegBerTable, int, BasicMode, Pollutant, zanto::Regime>);
    static_assert(std::is_invocable_v<decltype(&MODE_ON), BasicMode, Pollutant>);
    static_assert(!std::is_invocable_v<decltype(&MODE_ON), int, Pollutant>);
    static_assert(!std::is_invocable_v<decltype(&MODE_ON), Pollutant, BasicMode>);
    static_assert(std::is_invocable_v<decltype(&ModeProcess), Pollutant, BasicMode, bool>);
    static_assert(!std::is_invocable_v<decltype(&ModeProcess), Pollutant, int, bool>);
    static_assert(std::is_invocable_v<decltype(&BModeName), BasicMode, int>);
    static_assert(!std::is_invocable_v<decltype(&BModeName), int, int>);
    static_assert(std::is_same_v<decltype(COMP_MODE(Pollutant::CO)), BasicMode>);
    static_assert(std::is_same_v<decltype(RunningExhaustMode(VehClass::PC)), BasicMode>);
    static_assert(RunningExhaustMode(VehClass::PC) == BasicMode{5} && RunningExhaustMode(VehClass::HGV7) == BasicMode{2});
    // The mode-to-process table at the modes the scenario types treat apart.
    static_assert(std::is_same_v<decltype(ModeProcess(Pollutant::CO, BasicMode{5}, true)), zanto::Process>);
    struct Case {
        Pollutant p;
        int mode;
        bool running;
        zanto::Process process;
    };
    using enum zanto::Process;
    const Case cases[] = {
        {Pollutant::CO, 5, true, RunningExhaust}, {Pollutant::CO, 2, false, zanto::kNoProcess},
        {Pollutant::NOx, 7, false, IdleExhaust},  {Pollutant::THC, 6, false, StartExhaust},
        {Pollutant::PM, 8, false, TyreWear},      {Pollutant::PM, 9, false, BrakeWear},
        {Pollutant::CO, 8, false, zanto::kNoProcess},    {Pollutant::EvapHC, 1, true, HotSoak},
        {Pollutant::EvapHC, 7, false, MultiDayDiurnal}, {Pollutant::EvapHC, 5, false, zanto::kNoProcess},
        {Pollutant::CH4, 5, true, zanto::kNoProcess},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModeProcess(c.p, BasicMode{c.mode}, c.running), c.process)
            << static_cast<int>(c.p) << " " << c.mode << " " << c.running;
}

// The largest magnitude as a comparison of the values gives it: NaN among
// them gives infinity; zeros of either sign give +0.
TEST(ArrayUtils, LargestMagnitudeAsTheComparisonsGiveIt) {
    const auto reference = [](const std::vector<float>& v) {
        float m = 0.0f;
        bool nan = false;
        for (float x : v) {
            const float a = std::fabs(x);
            m = a > m ? a : m;
            nan = nan || a != a;
        }
        return nan ? std::numeric_limits<float>::infinity() : m;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float denorm = std::numeric_limits<float>::denorm_min(), big = std::numeric_limits<float>::max();
    std::vector<std::vector<float>> cases = {
        {},
        {-0.0f},
        {0.0f, -0.0f},
        {-3.0f, 2.0f},
        {denorm, -denorm},
        {1.0f, -big, 7.0f},
        {-inf, 1.0f},
        {1.0f, nan, 2.0f},
        {-nan, inf},
        {std::bit_cast<float>(0xFF800001u), 0.5f},  // a signalling NaN's pattern with its sign
    };
    std::mt19937 rng(67);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int n : {1, 3, 4, 5, 8, 17, 24, 576})
        for (int k = 0; k < 20; ++k) {
            std::vector<float> v(static_cast<std::size_t>(n));
            // Mostly finite values; now and then a NaN or infinity.
            for (float& x : v) {
                const std::uint32_t u = bits(rng);
                x = (u & 0x7F800000u) == 0x7F800000u && k % 4 != 0 ? std::bit_cast<float>(u & 0xBFFFFFFFu)
                                                                    : std::bit_cast<float>(u);
            }
            cases.push_back(v);
        }
    for (const std::vector<float>& v : cases) {
        const float got = MaxMagnitude(v.data(), v.size()), want = reference(v);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << v.size();
    }
}

// The in-order sum is the plain one to the bit, also where zeros of either
// sign, subnormals, cancellations to zero, infinities and NaN meet.
TEST(ArrayUtils, SumInOrderIsThePlainSumToTheBit) {
    const auto plain = [](const std::vector<float>& v) {
        float sum = 0.0f;
        for (float x : v) sum += x;
        return sum;
    };
    const float denorm = std::numeric_limits<float>::denorm_min();
    std::vector<std::vector<float>> cases = {
        {},
        {-0.0f},
        {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f},
        {1.0f, -1.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, -0.0f, -0.0f, -0.0f, 2.0f},
        {denorm, -denorm, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.0f},
        {0, 0, 0, 0, 0, 0, 0, 0, std::numeric_limits<float>::infinity(), 0, 0, 0, 0, 0, 0, 0, -1.0f},
        {0, 0, 0, 0, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0, 0, 0, 0, 3.0f},
    };
    // Long blocks of zeros of both signs, with one other value at the ends
    // of the groups and past them.
    for (std::size_t at : {0u, 31u, 32u, 63u, 64u, 127u, 150u, 299u})
        for (float lone : {-0.0f, 1.5f, -denorm, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()}) {
            std::vector<float> v(300);
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 3 == 0 ? -0.0f : 0.0f;
            v[at] = lone;
            cases.push_back(v);
        }
    std::mt19937 rng(67);
    std::uniform_real_distribution<float> value(-1.0e3f, 1.0e3f);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> zero_run(0, 200), value_run(0, 12);
    for (std::size_t n : {7u, 8u, 9u, 31u, 32u, 33u, 64u, 65u, 100u, 1000u, 13824u})
        for (int k = 0; k < 8; ++k) {
            std::vector<float> v(n);
            // Runs of zeros of both signs (short ones and ones longer than
            // the groups passed over at once) between runs of values, some
            // of them tiny.
            bool zeros = k % 2 == 0;
            int left = 0;
            for (float& x : v) {
                while (left == 0) {
                    zeros = !zeros;
                    left = zeros ? zero_run(rng) : value_run(rng);
                }
                --left;
                const int p = pick(rng);
                x = zeros ? (p % 2 ? -0.0f : 0.0f) : p == 0 ? denorm * static_cast<float>(k - 4) : value(rng);
            }
            cases.push_back(v);
        }
    for (const std::vector<float>& v : cases) {
        const float got = SumInOrder(v.data(), v.size()), want = plain(v);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << v.size();
    }
}

}  // namespace
