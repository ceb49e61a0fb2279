// Tests of the inventory dumps: the title and label line once per program,
// the row layouts of units 7383/7385 (ending with a TAB) and 7686 (not), the
// filters on class, process, table, group kind and GEN2, and a failed write
// failing the input file with the file named.
#include "engine/inventory/talvek_dumps.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/message_fixture.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "engine/factors/tg_slots.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

// std::getline drops the line end and gives no extra empty element after a final one, so size()
// counts the written rows. TABs stay in the text, which lets the tests check a trailing one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Opens the three dump units on files of their own in a temporary directory, so a test calls a
// dump and then reads its rows back with lines_of.
class TalvekDumpsTest : public MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        // The title and label line are written once per program, so without this a test that
        // follows another would miss them at the top of its file.
        engine::ResetTalvekDumpsForTest();
        engine::TG_SLOTS().exh = {};
        engine::TG_SLOTS().evap = {};
        // The keys use slot 1. Its exhaust id 17 is printed as X017; the evaporative id differs,
        // so a row built from the wrong table would show.
        engine::TG_SLOTS().exh.id(1) = 17;
        engine::TG_SLOTS().evap.id(1) = 142;
        for (int u : {engine::kTalvekDumpUnit, engine::kTalvekRegDumpUnit, engine::kTalvekHdvDumpUnit})
            ASSERT_EQ(channels().open(u, dir.file("fort." + std::to_string(u)), OpenMode::Write), 0);
    }
    void TearDown() override {
        for (int u : {engine::kTalvekDumpUnit, engine::kTalvekRegDumpUnit, engine::kTalvekHdvDumpUnit})
            channels().close(u);
        engine::ResetTalvekDumpsForTest();
        MessageFixture::TearDown();
    }
    std::vector<std::string> lines_of(int unit) {
        // The file is read through its path, apart from the open channel, so rows still held in
        // the channel's buffer must go out first.
        channels().flush(unit);
        return Lines(read_file(dir.path() / ("fort." + std::to_string(unit))));
    }
    // The class and process by their numbers, as the rows print them.
    static engine::TalvekDumpKey key(int veh, int process, int table = 2) {
        engine::TalvekDumpKey k;
        // The index counts from 1964: 2005 - 1964 = 41, which the rows print as 2005 again.
        k.model_year_index = 2005 - 1964;
        k.slot = 1;
        k.pollutant = Pollutant::NOx;
        // Class 2 gets mode 5, printed as UC 2, and other classes mode 2, printed as FTP Bag2.
        k.mode = index_from<BasicMode>(veh == 2 ? 5 : 2);
        k.process = index_from<Process>(process);
        k.veh_class = index_from<VehClass>(veh);
        k.table = index_from<engine::DetailTable>(table);
        k.hour = 8;
        return k;
    }
    TempDir dir;
};

TEST_F(TalvekDumpsTest, CalcRowsAfterOneTitleAndLabelLine) {
    engine::TalvekDumpValues v;
    v.ber_x_cfac = 0.0f;
    // A negative zero must print as 0, like the plain zeros beside it, while 0.25 prints as
    // 0.2500.
    v.imber_x_cfac = -0.0f;
    v.activity = 0.0f;
    v.tech_pop_frac = 0.25f;
    v.cfac = 1.0f;
    v.im_cfac = 0.0f;
    v.std_ratio = 1.0f;
    engine::Dump_Talvek_Calc(engine::kTalvekDumpUnit, key(2, 1), v);
    engine::Dump_Talvek_Calc(engine::kTalvekDumpUnit, key(3, 1), v);  // class LGV3: no row
    engine::Dump_Talvek_Calc(engine::kTalvekDumpUnit, key(2, 3), v);  // start exhaust: no row
    for (RegimeSet g : index_range(RegimeSet::ALL, RegimeSet::HIGH)) {
        v.regime_group = g;
        engine::Dump_Talvek_Calc(engine::kTalvekRegDumpUnit, key(2, 1), v);
    }
    engine::TalvekDumpKey k = key(2, 1);
    k.hour = 12;
    v.regime_group = RegimeSet::ALL;
    engine::Dump_Talvek_Calc(engine::kTalvekDumpUnit, k, v);

    const std::string one = RealToTextF(1.0f);
    const std::string row = "2005 X017 0 3 5 1 2 2 08\t0\t0\t0\t0.2500\tNOx\t UC 2\tRUNEX\tTAXI\tCAT\t" +
                            std::string(Trim(one)) + "\t0\t" + std::string(Trim(one)) + "\t";
    const std::vector<std::string> a = lines_of(engine::kTalvekDumpUnit);
    // Title, labels, and the rows of hours 8 and 12; the two filtered calls leave nothing.
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0], "Dumping values from Talvek_Calc: Original");
    EXPECT_EQ(a[1],
              "MY Tc IR Pl IM BM Vh TT Hr\tBER_X_CFAC\tIMBER_X_CFAC\tActivity\tTechPopFrac\tPollu\tIM_Id\tBMode\tVeh\t"
              "TTech\tCFAC\tIM_CFAC\tStdRatio");
    EXPECT_EQ(a[2], row);
    EXPECT_EQ(a[3].substr(0, 25), "2005 X017 0 3 5 1 2 2 12\t");

    const std::vector<std::string> r = lines_of(engine::kTalvekRegDumpUnit);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0], "Dumping values from Talvek_Calc: BER (Regime-Specific) x CFAC (Regime-Specific)");
    EXPECT_EQ(r[1], a[1]);
    // The third column is the regime group, 0 to 3; the 12 characters cover year, slot id and that
    // digit.
    for (int g = 0; g <= 3; ++g)
        EXPECT_EQ(r[static_cast<std::size_t>(2 + g)].substr(0, 12), "2005 X017 " + std::to_string(g) + " ");
}

TEST_F(TalvekDumpsTest, HeavyDutyRowsOnlyForLgv6PetrolExhaustWithGen2) {
    const engine::TalvekHdvValues v{true, false, true, 0.25f};
    engine::Dump_Talvek_HDV_IM(key(5, 1, 1), v);  // GEN2 clear
    EXPECT_TRUE(lines_of(engine::kTalvekHdvDumpUnit).empty());
    option_flags().set(OptionFlag::GEN2, true);
    engine::TalvekDumpKey evap = key(5, 1, 1);
    evap.evap = true;
    // Each key breaks one condition of a passing row: table 4, class 6, process 2, or the
    // evaporative flag.
    for (const engine::TalvekDumpKey& k : {key(5, 1, 4), key(6, 1, 1), key(5, 2, 1), evap})
        engine::Dump_Talvek_HDV_IM(k, v);
    // Not even the title may appear before a row passes the filters.
    EXPECT_TRUE(lines_of(engine::kTalvekHdvDumpUnit).empty());
    engine::Dump_Talvek_HDV_IM(key(5, 1, 1), v);
    engine::Dump_Talvek_HDV_IM(key(5, 1, 2), v);
    const std::vector<std::string> h = lines_of(engine::kTalvekHdvDumpUnit);
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0], "Dumping HDV IM values from Talvek_Calc");
    EXPECT_EQ(h[1], "MY Tc Pl IM BM Vh TT Hr\tHDV_IM\tUse_MDV\tUse_Lookup\tIM_Ben\tPol\tIMode\tBMode\tVeh\tTTech");
    const std::string ben(Trim(RealToTextF(0.25f)));
    EXPECT_EQ(h[2], "2005 X017 3 2 1 5 1 08\tT\tF\tT\t" + ben + "\tNOx\tFTP Bag2\tRUNEX\tLGV6\tNCAT");
    EXPECT_EQ(h[3].back(), 'T');  // CAT: no TAB at the end
}

// A dump that cannot be written fails the input file, naming the file.
TEST_F(TalvekDumpsTest, AFailedWriteFailsTheInputFile) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    channels().close(engine::kTalvekDumpUnit);
    // Opening this device succeeds and writing to it fails for lack of space, so the error can
    // come only from the dump or the flush.
    ASSERT_EQ(channels().open(engine::kTalvekDumpUnit, "/dev/full", OpenMode::Write), 0);
    bool failed = false;
    try {
        // Rows may be buffered, so the failure can surface in one of these calls or in the flush;
        // the try block covers both.
        for (int i = 0; i < 2000; ++i)
            engine::Dump_Talvek_Calc(engine::kTalvekDumpUnit, key(2, 1), engine::TalvekDumpValues{});
        CheckedFlush(engine::kTalvekDumpUnit, "test");
    } catch (const InputFileFailed& e) {
        failed = true;
        EXPECT_NE(e.text.find("/dev/full"), std::string::npos) << e.text;
    }
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace zanto::test
