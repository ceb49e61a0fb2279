// Speed-correction lookups: base speeds and clamps by class, group fuel and
// mode; missing equations; the hour's weighted factor and per-bin shares,
// and the pass's memo giving the same bits as the plain lookup.
#include "engine/factors/speed_cf.hpp"

#include "core/run_position.hpp"
#include "data/default_tables.hpp"
#include "data/reset.hpp"
#include "engine/engine_fixture.hpp"
#include "engine/factors/speed_equations.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <vector>

namespace zanto::engine {
namespace {

using data::ScfEqnRec;

constexpr int kPetrolTg = 10;  // TWCC, petrol
constexpr int kDieselTg = 42;  // NONE, diesel
constexpr int kLpgTg = 12;     // ATWC, LPG
// (c1 + c2 v) / (c1 + c2 base): shows both the speed and the base it was read at.
constexpr ScfEqnRec kRatioEqn = {103, {1.0f, 0.01f, 0.0f, 0.0f, 0.0f, 0.0f}};
// Basic mode m.
constexpr BasicMode Mode(int m) { return static_cast<BasicMode>(m); }

// Tests here overwrite equations and speed fractions in the global tables. The fixture copies both
// tables before each test and puts them back after it, so that no test sees the edits of another.
class SpeedCF : public test::EngineFixture {
protected:
    // The built-in data is loaded once for the whole suite. That is enough only because TearDown
    // undoes what a test changes in these two tables; a test that edits another table has to
    // restore it itself.
    static void SetUpTestSuite() { data::Reset_All_ProgData(); }
    void SetUp() override {
        // The base fixture comes first, so that the copies hold the tables as it leaves them.
        EngineFixture::SetUp();
        saved_eqn_ = data::SCF_EQN();
        saved_frac_ = SPDFRAC_AVG();
    }
    void TearDown() override {
        data::SCF_EQN() = saved_eqn_;
        SPDFRAC_AVG() = saved_frac_;
        EngineFixture::TearDown();
    }
    // Writes the same record for all three grades, so a lookup finds it whichever grade it reads.
    static void set_eqn(BasicMode mode, Pollutant p, int tg, RegimeSet r, const ScfEqnRec& rec) {
        for (int g = 1; g <= 3; ++g) data::SCF_EQN()(mode, p, tg, static_cast<int>(r), g) = rec;
    }
    // Grade-1 fractions `fr` of the class and hour in a scheme, grades 2 and 3 zero.
    static void set_fracs(VehClass v, int hour, int code, const std::vector<float>& fr) {
        // The clearing runs through the code cell as well, so the code has to be written after it.
        // Without the clearing, a row of 90 bins would leave values behind when one of 18 or 9
        // replaces it.
        for (int g = 1; g <= 3; ++g)
            for (int j = 1; j <= kSpeedCodeCell; ++j) SPDFRAC_AVG()(j, Hour{hour}, v, g) = 0.0f;
        for (std::size_t j = 0; j < fr.size(); ++j) SPDFRAC_AVG()(static_cast<int>(j) + 1, Hour{hour}, v, 1) = fr[j];
        for (int g = 1; g <= 3; ++g) SPDFRAC_AVG()(kSpeedCodeCell, Hour{hour}, v, g) = static_cast<float>(code);
    }
    // The taxis' hours in three schemes (codes 1, 5 and 10 in turn), each
    // with fractions of its own.
    static void taxi_hours_in_three_schemes() {
        for (int h = 1; h <= 24; ++h) {
            // Hours 1, 2 and 3 get codes 5, 10 and 1, and so on in turn, so neighbouring hours
            // never share a scheme.
            const int code = h % 3 == 0 ? 1 : h % 3 == 1 ? 5 : 10;
            std::vector<float> fr(static_cast<std::size_t>(SpeedBinCount(code)));
            // The values cycle through 0 to 0.1 and shift by one bin with each hour. They are not
            // scaled to a sum of 1: hour 1 adds up to 0.9, hour 2 to 0.475 and hour 3 to 4.5.
            for (std::size_t j = 0; j < fr.size(); ++j)
                fr[j] = static_cast<float>((j + static_cast<std::size_t>(h)) % 5) / 40.0f;
            set_fracs(VehClass::TAXI, h, code, fr);
        }
    }
    data::ScfEqnTable saved_eqn_;
    SpdFracAvgTable saved_frac_;
};

// One lookup and what it should do: `speed` is passed in, `read_at` is the speed the equation is
// read at after clamping, and `base` is the speed it is set against.
struct ClampCase {
    VehClass v;
    int tg;
    int mode;
    float speed;
    float read_at;
    float base;
};

TEST_F(SpeedCF, BaseSpeedAndClampsByClassFuelAndMode) {
    // The limits depend on class, fuel and mode together. A petrol PC in mode 5 is held between
    // 2.5 and 65 mph, so at 1 mph kRatioEqn gives 1.025 / 1.274 = 0.8046; the diesel PC in the
    // same mode starts at 5 mph and is still unclamped at 80.
    const ClampCase cases[] = {
        {VehClass::PC, kPetrolTg, 5, 1.0f, 2.5f, 27.4f},   {VehClass::PC, kPetrolTg, 5, 80.0f, 65.0f, 27.4f},
        {VehClass::PC, kLpgTg, 5, 1.0f, 2.5f, 27.4f},      {VehClass::PC, kDieselTg, 5, 1.0f, 5.0f, 16.0f},
        {VehClass::PC, kDieselTg, 5, 80.0f, 80.0f, 16.0f}, {VehClass::PC, kPetrolTg, 2, 80.0f, 80.0f, 16.0f},
        {VehClass::PC, kPetrolTg, 1, 3.0f, 5.0f, 25.6f},   {VehClass::HGV7, kDieselTg, 2, 70.0f, 40.39f, 0.0f},
        {VehClass::NFB6, kDieselTg, 2, 2.0f, 5.0f, 0.0f},  {VehClass::LGV6, kDieselTg, 2, 70.0f, 70.0f, 0.0f},
    };
    for (const ClampCase& c : cases) {
        set_eqn(Mode(c.mode), Pollutant::THC, c.tg, RegimeSet::MODR, kRatioEqn);
        // Evaluated directly at the clamped speed and base, so a mismatch points to the choice of
        // these two and not to the equation itself.
        const float want = SpeedEquations(c.read_at, c.base, kRatioEqn);
        EXPECT_FLOAT_EQ(SpeedCF_Avg3(c.v, c.tg, Pollutant::THC, Mode(c.mode), RegimeSet::MODR, c.speed), want)
            << "class " << static_cast<int>(c.v) << " group " << c.tg << " mode " << c.mode << " speed " << c.speed;
        // The lookup also leaves its result in the shared table, in bin 1 of the regime set, for
        // each grade. All three agree because set_eqn gave them one record.
        for (int g = 1; g <= 3; ++g) EXPECT_EQ(SCF_BY_BIN_ONE()(SpeedBin{1}, RegimeSet::MODR, g), want);
    }
}

TEST_F(SpeedCF, NoSpeedGivesZeroWithoutReadingTheRecord) {
    // kRatioEqn is above 0 at any clamped speed, so a 0 can only come from the rule for no speed.
    // Raising 0 or -1 mph to the lower limit would give a positive factor instead.
    set_eqn(Mode(2), Pollutant::CO, kPetrolTg, RegimeSet::NORM, kRatioEqn);
    for (float s : {0.0f, -1.0f})
        EXPECT_EQ(SpeedCF_Avg3(VehClass::PC, kPetrolTg, Pollutant::CO, Mode(2), RegimeSet::NORM, s), 0.0f);
}

TEST_F(SpeedCF, MissingEquationGivesOneInEveryGradeAndBin) {
    // A call that leaves other values in every grade first.
    set_eqn(Mode(2), Pollutant::THC, kPetrolTg, RegimeSet::NORM, kRatioEqn);
    // Leaves 1.4 / 1.16 = 1.2069 in the shared table, as 40 mph is read against a base of 16. The
    // assertion below makes sure of it, since otherwise the later 1s could be mere leftovers.
    SpeedCF_One(VehClass::PC, kPetrolTg, Pollutant::THC, Mode(2), RegimeSet::NORM, 40.0f);
    ASSERT_NE(SCF_BY_BIN_ONE()(SpeedBin{1}, RegimeSet::NORM, 2), 1.0f);
    // kNoScfEqn marks a lookup without an equation. The factor is then 1, which leaves a rate
    // multiplied by it unchanged.
    set_eqn(Mode(2), Pollutant::SOx, kPetrolTg, RegimeSet::NORM, data::kNoScfEqn);
    EXPECT_EQ(SpeedCF_Avg3(VehClass::PC, kPetrolTg, Pollutant::SOx, Mode(2), RegimeSet::NORM, 40.0f), 1.0f);
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(SCF_BY_BIN_ONE()(SpeedBin{1}, RegimeSet::NORM, g), 1.0f) << g;

    // The 0 in the second place sets two rules against each other: no speed gives 0 even where the
    // equation is missing and the other bins give 1.
    const std::array<float, 4> speeds = {2.5f, 0.0f, 30.0f, 70.0f};
    ScfByBinTable f;
    f.fill(7.0f);
    // No record is set for Pb here, so the test rests on the built-in table having none for this
    // lookup.
    SpeedCF_Bins(VehClass::PC, kPetrolTg, Pollutant::Pb, Mode(5), RegimeSet::HIGH, 4, speeds, f);
    for (int g = 1; g <= 3; ++g)
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(f(SpeedBin{j}, RegimeSet::HIGH, g), j == 2 ? 0.0f : 1.0f) << "grade " << g << " bin " << j;
    EXPECT_EQ(f(SpeedBin{5}, RegimeSet::HIGH, 1), 7.0f);  // beyond n: untouched
}

TEST_F(SpeedCF, HourFactorWeightsGradeOneFractions) {
    std::vector<float> fr(18, 0.0f);
    fr[3] = 0.25f;  // 15-20 mph
    fr[9] = 0.75f;  // 45-50 mph
    set_fracs(VehClass::PC, 8, 5, fr);
    set_eqn(Mode(2), Pollutant::NOx, kPetrolTg, RegimeSet::NORM, kRatioEqn);
    std::array<float, 18> mids{};
    Get_SpeedBinMids(5, mids);
    // The midpoints are 17.5 and 47.5 mph, and PC petrol in mode 2 has base 16. As kRatioEqn is
    // linear in speed, the weighted factor equals the one at the mean speed: 0.25 x 17.5 + 0.75 x
    // 47.5 = 40 mph, so 1.4 / 1.16 = 1.2069.
    const float want = 0.25f * SpeedEquations(mids[3], 16.0f, kRatioEqn) + 0.75f * SpeedEquations(mids[9], 16.0f, kRatioEqn);
    EXPECT_FLOAT_EQ(AvgSCF(VehClass::PC, kPetrolTg, Pollutant::NOx, Mode(2), 8, RegimeSet::NORM), want);
}

TEST_F(SpeedCF, HourSharesSumToOneOrAreAllZero) {
    std::vector<float> fr(90);
    // These fractions add up to 447 / 400 = 1.1175, so shares that sum to 1 show that the hour is
    // scaled by its own total.
    for (std::size_t j = 0; j < fr.size(); ++j) fr[j] = static_cast<float>((j * 7) % 11) / 400.0f;
    set_fracs(VehClass::PC, 3, 1, fr);
    set_fracs(VehClass::PC, 4, 1, std::vector<float>(90, 0.0f));
    // All three sets get the same record because the shares do not rest on the normal set alone:
    // changing only the moderate one alters them in HourSharesDoNotDependOnTheCallsBefore.
    set_eqn(Mode(5), Pollutant::CO, kPetrolTg, RegimeSet::NORM, kRatioEqn);
    set_eqn(Mode(5), Pollutant::CO, kPetrolTg, RegimeSet::MODR, kRatioEqn);
    set_eqn(Mode(5), Pollutant::CO, kPetrolTg, RegimeSet::HIGH, kRatioEqn);
    RunPosition pos;
    pos.veh_class = index_from<VehClass>(1);
    pos.tg = kPetrolTg;
    // The row is stored in code 1. The count and the shares follow the requested code, not the
    // stored one.
    for (int code : {1, 5, 10}) {
        std::array<float, 90> shares{};
        int count = -1;
        Hour_AvgSCF(code, pos, Pollutant::CO, Mode(5), 3, count, shares);
        EXPECT_EQ(count, SpeedBinCount(code));
        EXPECT_NEAR(std::accumulate(shares.begin(), shares.begin() + count, 0.0), 1.0, 1e-5) << code;
        // The 9s make sure that the zeros of the empty hour are written by the call. Dividing by
        // that hour's total of 0 would give NaN, which fails the comparison.
        shares.fill(9.0f);
        Hour_AvgSCF(code, pos, Pollutant::CO, Mode(5), 4, count, shares);
        for (int j = 0; j < count; ++j) EXPECT_EQ(shares[static_cast<std::size_t>(j)], 0.0f);
    }
    // Code 10 from a code-1 row: each of the 9 shares is the sum of ten fine ones.
    std::array<float, 90> fine{}, coarse{};
    int n = 0;
    Hour_AvgSCF(1, pos, Pollutant::CO, Mode(5), 3, n, fine);
    Hour_AvgSCF(10, pos, Pollutant::CO, Mode(5), 3, n, coarse);
    ASSERT_EQ(n, 9);
    for (int k = 0; k < 9; ++k) {
        float s = 0.0f;
        for (int j = 10 * k; j < 10 * k + 10; ++j) s += fine[static_cast<std::size_t>(j)];
        EXPECT_FLOAT_EQ(coarse[static_cast<std::size_t>(k)], s) << k;
    }
}

TEST_F(SpeedCF, PassMemoGivesTheSameBitsAsTheLookup) {
    // Hours in three schemes, regime sets in and out of order, built-in records.
    taxi_hours_in_three_schemes();
    AvgScfMemo memo;
    for (Pollutant p : {Pollutant::THC, Pollutant::CO2, Pollutant::SOx})
        for (BasicMode m : {Mode(2), Mode(5)}) {
            // The memo is told to forget whenever the pollutant or mode changes. Regime set and
            // hour change without that, so it has to keep those apart by itself.
            memo.forget();
            // The normal set comes back after two others, so a memo that kept only the latest
            // set's values and took them for the normal ones would be caught.
            for (RegimeSet r : {RegimeSet::NORM, RegimeSet::HIGH, RegimeSet::MODR, RegimeSet::NORM})
                for (int h = 1; h <= 24; ++h) {
                    const float a = AvgSCF(VehClass::TAXI, kPetrolTg, p, m, h, r);
                    const float b = memo.avg(VehClass::TAXI, kPetrolTg, p, m, h, r);
                    // Compares bits rather than values: == would take 0 and -0 as equal, and would
                    // fail on two identical NaNs.
                    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "hour " << h;
                }
        }
}

// The hour's shares are those of the lookup and hour alone: the same bits
// whatever lookups and hours came before, and an edit of an equation shows
// in the next call of the same lookup and hour.
TEST_F(SpeedCF, HourSharesDoNotDependOnTheCallsBefore) {
    // Neighbouring hours differ in scheme, so anything carried over from the hour before would
    // show in the shares.
    taxi_hours_in_three_schemes();
    struct Lookup {
        int tg;
        Pollutant p;
        int mode;
        int requested;
    };
    // The first and last lookups differ only in the requested code. Shares kept without regard to
    // that code would be handed to the wrong one of the two.
    const Lookup lookups[] = {{kPetrolTg, Pollutant::THC, 5, 5}, {kPetrolTg, Pollutant::CO, 2, 5},
                              {kDieselTg, Pollutant::NOx, 5, 1}, {kLpgTg, Pollutant::THC, 5, 10},
                              {kPetrolTg, Pollutant::THC, 5, 1}};
    using Shares = std::array<float, 90>;
    const auto shares_of = [](const Lookup& l, int hour) {
        RunPosition pos;
        pos.veh_class = index_from<VehClass>(static_cast<int>(VehClass::TAXI));
        pos.tg = l.tg;
        // Zeroed at the start, so the places past the count compare equal when all 90 are compared
        // below.
        Shares out{};
        int n = 0;
        Hour_AvgSCF(l.requested, pos, l.p, Mode(l.mode), hour, n, out);
        EXPECT_EQ(n, SpeedBinCount(l.requested));
        return out;
    };
    constexpr std::size_t kLookups = std::size(lookups);
    std::vector<Shares> by_lookup(kLookups * 24), by_hour(kLookups * 24);
    // Two orders of the same calls: first all hours of one lookup after another, then hours and
    // lookups both backwards with the hour outermost. Nearly every call thus follows a different
    // one than before, while its result lands at the same index.
    for (std::size_t i = 0; i < kLookups; ++i)
        for (int h = 1; h <= 24; ++h) by_lookup[i * 24 + static_cast<std::size_t>(h - 1)] = shares_of(lookups[i], h);
    for (int h = 24; h >= 1; --h)
        for (std::size_t i = kLookups; i-- > 0;) by_hour[i * 24 + static_cast<std::size_t>(h - 1)] = shares_of(lookups[i], h);
    // k runs over 24 hours per lookup: k = 30 is lookup 1, hour 7.
    for (std::size_t k = 0; k < by_lookup.size(); ++k)
        EXPECT_EQ(std::memcmp(by_lookup[k].data(), by_hour[k].data(), sizeof(Shares)), 0) << "lookup " << k / 24 << " hour " << k % 24 + 1;
    // An edit of the moderate set's equation of the first lookup.
    const Shares before = shares_of(lookups[0], 7);
    // The table is edited directly and nothing is told of it, so the next call has to notice the
    // change by itself.
    set_eqn(Mode(5), Pollutant::THC, kPetrolTg, RegimeSet::MODR, kRatioEqn);
    const Shares edited = shares_of(lookups[0], 7);
    EXPECT_NE(std::memcmp(before.data(), edited.data(), sizeof(Shares)), 0);
    // The result is dropped on purpose. The call only moves on to another hour, so that the next
    // one has to come back to hour 7 and still show the edit.
    shares_of(lookups[0], 8);
    const Shares again = shares_of(lookups[0], 7);
    EXPECT_EQ(std::memcmp(edited.data(), again.data(), sizeof(Shares)), 0);
    // With the saved records back, the shares must return to the first bits, so no trace of the
    // edit may stay behind.
    data::SCF_EQN() = saved_eqn_;
    const Shares restored = shares_of(lookups[0], 7);
    EXPECT_EQ(std::memcmp(before.data(), restored.data(), sizeof(Shares)), 0);
}

TEST_F(SpeedCF, CallerIndicesOutsideTheTablesAreErrors) {
    // The two lookups answer a bad index differently: AvgSCF returns 0, SpeedCF_Avg3 returns 1.
    // Both report the index on the console.
    EXPECT_EQ(AvgSCF(VehClass::PC, kPetrolTg, Pollutant::THC, Mode(2), 25, RegimeSet::NORM), 0.0f);
    EXPECT_TRUE(console_has("AvgSCF"));
    EXPECT_TRUE(console_has("Hour out of range: 25"));
    EXPECT_EQ(SpeedCF_Avg3(static_cast<VehClass>(22), kPetrolTg, Pollutant::THC, Mode(2), RegimeSet::NORM, 30.0f),
              1.0f);
    EXPECT_TRUE(console_has("Vehicle class out of range: 22"));
    EXPECT_EQ(SpeedCF_Avg3(VehClass::PC, 331, Pollutant::THC, Mode(2), RegimeSet::NORM, 30.0f), 1.0f);
    EXPECT_TRUE(console_has("Technology group out of range: 331"));
    EXPECT_EQ(SpeedCF_Avg3(VehClass::PC, kPetrolTg, Pollutant::THC, Mode(11), RegimeSet::NORM, 30.0f), 1.0f);
    EXPECT_TRUE(console_has("Basic mode out of range: 11"));
    // kNoBasicMode has the number 0, which is outside the modes and is refused like 11.
    EXPECT_EQ(AvgSCF(VehClass::PC, kPetrolTg, Pollutant::THC, kNoBasicMode, 8, RegimeSet::NORM), 0.0f);
    EXPECT_TRUE(console_has("Basic mode out of range: 0"));
}

// The lookups take the basic mode as a BasicMode, the equations are read by
// it: a mode number does not compile.
template <class... A>
concept SpeedLookup = requires(A... a) { SpeedCF_Avg3(a...); };
// True when a T can be called with these index types; nothing is read from a table.
template <class T, class... I>
concept Indexable = requires(T t, I... i) { t(i...); };
// Everything here is settled when the file is compiled, and the test body does nothing at run
// time.
TEST(SpeedCFTypes, TheModeIsABasicMode) {
    // The accepted form is asserted beside the refused ones. Without it, a wrong number of
    // arguments would make the negative assertions hold for the wrong reason.
    static_assert(SpeedLookup<VehClass, int, Pollutant, BasicMode, RegimeSet, float>);
    static_assert(!SpeedLookup<VehClass, int, Pollutant, int, RegimeSet, float>);
    // Mode and pollutant are distinct types, so swapping them is refused too.
    static_assert(!SpeedLookup<VehClass, int, BasicMode, Pollutant, RegimeSet, float>);
    static_assert(std::is_invocable_v<decltype(&AvgScfInputsOf), VehClass, int, Pollutant, BasicMode, RegimeSet>);
    static_assert(!std::is_invocable_v<decltype(&AvgScfInputsOf), VehClass, int, Pollutant, int, RegimeSet>);
    // Only the first int stands in the mode's place; the second is the hour, which stays a plain
    // number.
    static_assert(!std::is_invocable_v<decltype(&AvgSCF), VehClass, int, Pollutant, int, int, RegimeSet>);
    // Technology group, regime set and grade remain plain ints in the table, which is why set_eqn
    // casts its RegimeSet.
    static_assert(Indexable<data::ScfEqnTable, BasicMode, Pollutant, int, int, int>);
    static_assert(!Indexable<data::ScfEqnTable, int, Pollutant, int, int, int>);
    static_assert(!Indexable<data::ScfEqnTable, Pollutant, BasicMode, int, int, int>);
}

}  // namespace
}  // namespace zanto::engine
