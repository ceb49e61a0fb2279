// The diagnostic dumps of the rate calculation: titles and headings once per
// program start, the pieces of each row, the basic-rate tables per regime
// set, the speed-fraction rows and a dump file that cannot be written.
#include "engine/engine_fixture.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "data/basic_rate_tables.hpp"
#include "engine/activity/speed_fractions.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/speed_cf.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/rates/rate_dumps.hpp"
#include "engine/rates/zanto_profile.hpp"
#include "engine/work/work_arrays.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

using namespace engine;
namespace fs = std::filesystem;

// Checks the text that the rate dump routines write to files called fort.<unit> in the current
// directory. Each test fills the shared run arrays, slots and age range, calls a dump routine,
// then flushes the unit, reads the file back and splits its rows at the tabs. Which titles have
// been written is remembered for the whole program, so the fixture resets that memory before and
// after each test. It also works inside a temporary directory, which keeps the files of one test
// away from the next.
constexpr int kDumpUnits[] = {7393, 7395, 8383, 8386, 8387, 8388, 8389, 6061, 6062, 6063, 6064, 6071, 6072, 6073, 6074};

// Empty pieces are kept: a line that ends with the separator yields a last empty piece, and an
// empty string yields one piece. The column counts below rely on this.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

class RateDumpTest : public EngineFixture {
protected:
    // The old directory is noted before the change, because the dump files get relative names and
    // TearDown has to find its way back.
    void SetUp() override {
        EngineFixture::SetUp();
        ResetDumpStateForTest();
        old_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    // Units are closed while their files still exist, and the old directory is restored before
    // dir_ is destroyed. The arrays, slots, age range and speed fractions are program-wide, so
    // they are emptied for the tests that follow.
    void TearDown() override {
        for (int u : kDumpUnits) channels().close(u);
        ResetDumpStateForTest();
        RUN_ARRAYS().TG_BER_NO_IM.release();
        RUN_ARRAYS().TG_BER_PRE_IM.release();
        RUN_ARRAYS().TG_BER_POST_IM.release();
        TG_SLOTS() = TgSlots{};
        AgeRange() = AgeRangeRec{};
        SPDFRAC_AVG().zero();
        REG_BER().zero();
        fs::current_path(old_);
        EngineFixture::TearDown();
    }
    // Without the flush, rows still held in the channel's buffer would be missing from what is
    // read.
    std::vector<std::string> lines(int unit) {
        channels().flush(unit);
        std::vector<std::string> out;
        std::istringstream in(read_file(dir_.path() / ("fort." + std::to_string(unit))));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // Used to show that a call which should write nothing did not even create its file.
    bool exists(int unit) const { return fs::exists(dir_.path() / ("fort." + std::to_string(unit))); }

    // A row that DumpZantoCalc accepts. Tests copy it and change one field to obtain a row that
    // must be refused.
    static ZantoDumpRow entry() {
        ZantoDumpRow r;
        r.model_year_index = 52;  // 2016
        r.slot = 1;
        r.pollutant = Pollutant::CO;
        r.mode = BasicMode{5};
        r.process = Process::RunningExhaust;
        r.veh_class = VehClass::TAXI;
        r.column = 2;
        r.s = 3;
        r.t = 1;
        r.h = 2;
        r.grams_no_im = 1.5f;
        r.grams_im = 0.0f;
        r.ber_x_cfac = 0.25f;
        r.imber_x_cfac = 0.2f;
        r.activity = 100.0f;
        r.tech_pop_frac = 0.123456f;
        r.cfac = 1.0f;
        r.im_cfac = 1.0f;
        r.std_ratio = 1.0f;
        return r;
    }

    TempDir dir_;
    fs::path old_;
};

// The twenty-six pieces are the 12 parts of the first column, separated by blanks, plus the 14
// columns after it, separated by tabs.
TEST_F(RateDumpTest, ZantoCalcTitleAndHeadingOnceThenRowsOfTwentySixPieces) {
    // The row names its group through the slot: slot 1 holds id 17, which is printed as X017.
    TG_SLOTS().exh.id(1) = 17;
    ZantoDumpRow other = entry();
    other.veh_class = VehClass::PC;
    DumpZantoCalc(kZantoDumpUnit, other);  // class 1: nothing, title stays pending
    other = entry();
    other.process = Process::StartExhaust;
    // A start-exhaust row is refused as well, and neither refused call may use up the pending
    // title or create the file.
    DumpZantoCalc(kZantoDumpUnit, other);
    EXPECT_FALSE(exists(kZantoDumpUnit));

    DumpZantoCalc(kZantoDumpUnit, entry());
    DumpZantoCalc(kZantoDumpUnit, entry());
    ResetDumpStateForTest();  // nothing else: the state lives for the program
    const auto l = lines(kZantoDumpUnit);
    // Title, heading and two rows: the second call must not repeat the first two lines.
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "Dumping values from Zanto_Calc: Original");
    EXPECT_EQ(l[1],
              "MY Tc ITg IR IM Vh iTSp iTmp iRH BM Pol ETc\tGrams_NO_IM\tGrams_IM\tBER_X_CFAC\tIMBER_X_CFAC\t"
              "Activity\tTechPopFrac\tPollu\tIM_Id\tBMode\tVeh\tETech\tCFAC\tIM_CFAC\tStdRatio");
    // 2016 is index 52 + 1964, 01 is the slot, and 03 1 2 are the fields s, t and h.
    EXPECT_EQ(l[2].rfind("2016 X017 01 0 5 02 03 1 2 1 2 2\t", 0), 0u) << l[2];
    const auto pieces = split(l[2], '\t');
    ASSERT_EQ(pieces.size(), 15u);
    EXPECT_EQ(split(pieces[0], ' ').size(), 12u);
    EXPECT_EQ(pieces[2], "0");  // exact zero
    // The fraction 0.123456 rounded to four decimals.
    EXPECT_EQ(pieces[6].substr(0, 6), "0.1235");
    EXPECT_EQ(pieces[7], "CO");
    EXPECT_EQ(pieces[8], " UC 2");
    EXPECT_EQ(pieces[9], "RUNEX");
    EXPECT_EQ(pieces[10], "TAXI");
    EXPECT_EQ(pieces[11], "CAT");
    EXPECT_EQ(l[3], l[2]);
}

// The same row sent to another unit gets the title of that unit, and the first unit's file is not
// created.
TEST_F(RateDumpTest, RegimeDumpHasItsOwnTitle) {
    DumpZantoCalc(kZantoRegDumpUnit, entry());
    const auto l = lines(kZantoRegDumpUnit);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], "Dumping values from Zanto_Calc: BER (Regime-Specific) x CFAC (Regime-Specific)");
    EXPECT_FALSE(exists(kZantoDumpUnit));
}

TEST_F(RateDumpTest, ADumpFileThatCannotBeWrittenFailsTheInputFileNamingIt) {
    // A directory that already has the dump file's name makes opening the file fail.
    fs::create_directory(dir_.path() / "fort.7393");
    try {
        DumpZantoCalc(kZantoDumpUnit, entry());
        // FAIL returns from the test, so the handler below sees only what the dump call throws.
        FAIL() << "no failure";
    } catch (const InputFileFailed& f) {
        EXPECT_EQ(f.routine, "DumpZantoCalc");
        EXPECT_NE(f.text.find("fort.7393"), std::string::npos) << f.text;
        EXPECT_TRUE(console_has("fort.7393"));
    }
}

TEST_F(RateDumpTest, BasicRateTablesPerSetWithOneAllRowForAgeFreeRates) {
    RunArray& a = RUN_ARRAYS().TG_BER_NO_IM;
    // The dimensions are age, pollutant, basic mode, slot and regime set. In the last one 0 is
    // ALL, 1 NORM, 2 MODR and 3 HIGH, written to units 6061 to 6064 in that order.
    ASSERT_TRUE(a.allocate({{1, kAgeCount}, {1, 11}, {1, kBasicModes}, {1, kTgSlotsUsed}, {0, 4}}));
    TG_SLOTS().exh.id(2) = 5;
    AgeRange() = {1, 2};  // n = 3
    for (int age = 1; age <= kAgeCount; ++age) {
        a(age, 1, 2, 2, 0) = 0.5f;                              // same at every age
        // A difference of 2e-6 at one age within the range is enough to give this pollutant a row
        // for each age instead of a single ALL row.
        a(age, 1, 2, 2, 1) = age == 3 ? 0.5f + 2e-6f : 0.5f;    // age 3 differs
        a(age, 1, 2, 2, 2) = age == 9 ? 7.0f : 0.5f;            // beyond n: ignored
    }
    // Fills the ES column, the last of the five regime rates that follow BER.
    REG_BER()(1, Pollutant::THC, BasicMode{2}, Regime::SuperHigh) = -1.25f;
    // The base unit 6060 plus 1 to 4 gives the four files, and the false flag selects the NO_IM
    // array.
    DumpTG_BER(6060, VehClass::LGV3, 52, 2, false, "After Exhaust");

    const auto all = lines(6061);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], " Dumping TG_BER_NO_IM_ALL for mode 1 After Exhaust");
    EXPECT_EQ(all[1], " VEH\tMYR\tTG\tMODE\tPOL\tAGE\tFUEL\tBER\tEN\tEM\tEH\tEV\tES");
    // Per mode: title, heading, one row for each of the four pollutants (all zero: "ALL").
    ASSERT_EQ(all.size(), 5u * 6u);
    const std::string& thc2 = all[8];  // mode 2, pollutant 1
    EXPECT_EQ(thc2.rfind(" 3\t2016\t  5\t  2\t  1\tALL\t", 0), 0u) << thc2;
    const auto f = split(thc2, '\t');
    // Seven key columns including the fuel, six rates, and the empty piece after the closing tab.
    ASSERT_EQ(f.size(), 7u + 6u + 1u);
    // The leading blank is the place of the sign, so positive and negative rates have the same
    // width.
    EXPECT_EQ(f[7], " 5.0000000E-01");
    EXPECT_EQ(f[12], "-1.2500000E+00");
    EXPECT_EQ(f[8], " 0.0000000E+00");
    EXPECT_EQ(f.back(), "");  // the line ends with a TAB

    const auto norm = lines(6062);
    EXPECT_EQ(norm[0], " Dumping TG_BER_NO_IM_NORM for mode 1 After Exhaust");
    // Mode 2 of NORM: pollutant 1 gives rows for ages 1..3, the others one row each.
    ASSERT_EQ(norm.size(), 6u + (2u + 3u + 3u) + 6u * 3u);
    EXPECT_EQ(split(norm[8], '\t')[5], "1");
    EXPECT_EQ(split(norm[10], '\t')[5], "3");
    EXPECT_EQ(split(norm[11], '\t')[5], "ALL");
    const auto modr = lines(6063);
    // The 7.0 at age 9 lies past the three ages compared, so the rate still counts as free of age.
    EXPECT_EQ(split(modr[8], '\t')[5], "ALL");
    EXPECT_EQ(lines(6064)[0], " Dumping TG_BER_NO_IM_HIGH for mode 1 After Exhaust");
    EXPECT_FALSE(exists(6071));
}

// With a last age of 2 the rows ran to 3, one further; with 45 they must not go on to 46. The true
// flag and base unit 6070 select the POST_IM array.
TEST_F(RateDumpTest, BasicRateRowsStopAtAge45) {
    RunArray& a = RUN_ARRAYS().TG_BER_POST_IM;
    ASSERT_TRUE(a.allocate({{1, kAgeCount}, {1, 11}, {1, kBasicModes}, {1, kTgSlotsUsed}, {0, 4}}));
    AgeRange() = {1, 45};
    a(45, 10, 1, 1, 0) = 3.0f;
    DumpTG_BER(6070, VehClass::PC, 52, 1, true, "After I_and_M");
    const auto l = lines(6071);
    EXPECT_EQ(l[0], " Dumping TG_BER_POST_IM_ALL for mode 1 After I_and_M");
    // One ALL row is replaced by 45 age rows, which adds 44 lines to the usual 30.
    ASSERT_EQ(l.size(), 5u * 6u + 44u);  // CO2 of mode 1 by age 1..45
    EXPECT_EQ(split(l[49], '\t')[5], "45");
    EXPECT_EQ(split(l[49], '\t')[7], " 3.0000000E+00");
    EXPECT_EQ(split(l[50], '\t')[0], " Dumping TG_BER_POST_IM_ALL for mode 2 After I_and_M");
}

// Writes through a pointer to the first bin, which relies on the bins of a row lying next to each
// other. The code goes in a cell of the same row, counted from 1, and settles how many bins are
// used: 90 / code in these tests, so 10 gives 9.
void SetBins(int hour, VehClass v, int grade, int code, float value) {
    float* row = &SPDFRAC_AVG()(1, Hour{hour}, v, grade);
    for (int b = 0; b < kSpeedBinsMax; ++b) row[b] = value;
    row[kSpeedCodeCell - 1] = static_cast<float>(code);
}

TEST_F(RateDumpTest, SpeedFractionRowsHeadingsAndLimits) {
    // Class 22, hour 25 and grade 4 are each outside the range that is dumped, so the three calls
    // must leave no file.
    DumpSpeedFracs(8387, "T", index_from<VehClass>(22), Hour{1}, 1);
    DumpSpeedFracs(8387, "T", VehClass::PC, Hour{25}, 1);
    DumpSpeedFracs(8387, "T", VehClass::PC, Hour{1}, 4);
    EXPECT_FALSE(exists(8387));

    SetBins(1, VehClass::PC, 1, 10, 0.0f);  // 9 bins, all zero
    SetBins(1, VehClass::PC, 2, 5, 0.25f);  // 18 bins
    SetBins(1, VehClass::PC, 3, 1, 1.2345678e-5f);  // 90 bins: cut at 1024
    DumpSpeedFracs(8387, "In Area_Average VKT*SFRAC Calc Portion of Area_SpdFrc   ", VehClass::PC, Hour{1}, 1);
    // The unit is the same as in the call before, so no new title is written and "x" does not
    // appear in the file.
    DumpSpeedFracs(8387, "x", VehClass::PC, Hour{1}, 2);
    DumpSpeedFracs(8388, "In Area_Average AFTER normalizing", VehClass::PC, Hour{1}, 3);
    DumpSpeedFracs(8387, "In Area_Average VKT*SFRAC Calc Portion of Area_SpdFrc", VehClass::PC, Hour{1}, 2);

    const auto a = lines(8387);
    ASSERT_EQ(a.size(), 7u);
    // The blanks at the end of the title passed in are dropped.
    EXPECT_EQ(a[0], "In Area_Average VKT*SFRAC Calc Portion of Area_SpdFrc");
    std::string head = "Veh\tPer\tGr\tN\tSum";
    // The heading names 18 bins even though the first row has 9; numbers below 10 get a leading
    // zero.
    for (int b = 1; b <= 18; ++b) head += (b < 10 ? "\tBin0" : "\tBin") + std::to_string(b);
    EXPECT_EQ(a[1], head);
    const auto nine = split(a[2], '\t');
    ASSERT_EQ(nine.size(), 5u + 9u);
    EXPECT_EQ(nine[3], "9");
    // A zero bin is written as a bare 0, unlike the zero sum in the column before it.
    EXPECT_EQ(nine[4], "0.000000");  // the free form of zero
    EXPECT_EQ(nine[5], "0");
    EXPECT_EQ(split(a[3], '\t').size(), 5u + 18u);
    EXPECT_EQ(a[4], a[0]);  // the unit changed in between: title and heading again
    const auto b = lines(8388);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[2].size(), 1024u);
}

TEST_F(RateDumpTest, AvgScfRowShowsEighteenPositionsAndSumsN) {
    std::array<float, kSpeedBinsMax> fr{}, cf{}, mids{};
    for (int j = 0; j < kSpeedBinsMax; ++j) {
        fr[static_cast<std::size_t>(j)] = 0.5f;
        // The fourth bin gets a negative factor, so its column can be recognised in the row.
        cf[static_cast<std::size_t>(j)] = j == 3 ? -0.5f : 1.0f;
    }
    DumpAvgSCF(VehClass::LGV6, 7, RegimeSet::MODR, 2, 12, Pollutant::NOx, BasicMode{2}, 9, mids, 0.75f, fr, cf);
    EXPECT_FALSE(exists(kAvgScfDumpUnit));  // TEST off
    option_flags().set(OptionFlag::TEST, true);
    DumpAvgSCF(VehClass::LGV6, 7, RegimeSet::MODR, 2, 12, Pollutant::NOx, BasicMode{2}, 9, mids, 0.75f, fr, cf);
    DumpAvgSCF(VehClass::LGV6, 7, RegimeSet::MODR, 3, 12, Pollutant::NOx, BasicMode{2}, 9, mids, 0.0f, fr, cf);
    const auto l = lines(kAvgScfDumpUnit);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "Dumping Speed CF info after AvgSCF");
    const auto h = split(l[1], '\t');
    // The key, four columns, the average factor, 18 fractions with 18 factors, and the sum: 43
    // columns.
    ASSERT_EQ(h.size(), 1u + 4u + 1u + 36u + 1u);
    EXPECT_EQ(h[0], "TG Pol Mode Veh");
    EXPECT_EQ(h[6], "SpdFracs(01)");
    EXPECT_EQ(h[24], "SCFactors(01)");
    EXPECT_EQ(h.back(), "SumSpdFracs");
    const auto r = split(l[2], '\t');
    ASSERT_EQ(r.size(), h.size());
    EXPECT_EQ(r[0], "X012 3 FTP Bag2 5");
    EXPECT_EQ(r[1], "7");
    EXPECT_EQ(r[2], "2");
    EXPECT_EQ(r[4], "9");
    EXPECT_EQ(r[23], r[6]);  // position 18 of the fractions although N is 9
    // The factors start at column 24, so the fourth one is column 27.
    EXPECT_EQ(r[27].rfind("-0.5", 0), 0u);
    // The sum runs over the N = 9 bins in use, 9 x 0.5 = 4.5, and not over the 18 shown, which
    // would give 9.
    EXPECT_EQ(r.back().rfind("4.5", 0), 0u);
    EXPECT_EQ(split(l[3], '\t')[5], "0");
}

// Put_Zanto_Profile finds the group through slot 2, reads its Normal rate of mode 1 and stores it
// under mode 6 for the one age asked for.
TEST_F(RateDumpTest, ScrStartRateGoesIntoAllAndNormOfTheThreeArrays) {
    RunArrays& ra = RUN_ARRAYS();
    for (RunArray* a : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM}) {
        ASSERT_TRUE(a->allocate({{1, kAgeCount}, {1, 11}, {1, kBasicModes}, {1, kTgSlotsUsed}, {0, 4}}));
        // Marks the four sets with 9, 10, 11 and 12. ALL and NORM must be overwritten, while MODR
        // and HIGH must still show 11 and 12.
        for (int k = 0; k < 4; ++k) (*a)(4, 3, 6, 2, k) = 9.0f + static_cast<float>(k);
    }
    TG_SLOTS().exh.id(2) = 40;
    data::BerTable& zm = data::BER_ZM(Regime::Normal);
    const float saved = zm(Pollutant::NOx, BasicMode{1}, TechGroup{40});
    zm(Pollutant::NOx, BasicMode{1}, TechGroup{40}) = 0.3125f;
    Put_Zanto_Profile(4, Pollutant::NOx, 2);
    // The rate table is program data shared with other tests, so the old value goes back as soon
    // as the call is done.
    zm(Pollutant::NOx, BasicMode{1}, TechGroup{40}) = saved;
    for (RunArray* a : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM}) {
        EXPECT_EQ((*a)(4, 3, 6, 2, 0), 0.3125f) << a->name();
        EXPECT_EQ((*a)(4, 3, 6, 2, 1), 0.3125f) << a->name();
        EXPECT_EQ((*a)(4, 3, 6, 2, 2), 11.0f) << a->name();
        EXPECT_EQ((*a)(4, 3, 6, 2, 3), 12.0f) << a->name();
        EXPECT_EQ((*a)(5, 3, 6, 2, 0), 0.0f) << a->name();  // other ages untouched
    }
}

}  // namespace
}  // namespace zanto::test
