// Data edits read from a scenario file with the data-edit checks connected to
// the reader: good items are kept and the once-per-scenario edits replayed
// after their block; an item that does not fit its tables, or speed
// fractions that do not sum to 1, fail the file read with a message and leave
// the program data as the reset left them, on either thread.
#include "scen_fixture.hpp"

#include <gmock/gmock.h>

#include "core/channels.hpp"
#include "data/climate_tables.hpp"
#include "data/reset.hpp"
#include "engine/factors/speed_bins.hpp"
#include "scenario/progdata_block.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_types.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <string>

namespace zanto::scenario::test {
namespace {

const std::string kHeader =
    "ZantoVQ42-Header\n    Version 3 1 0 0\n    VQ-IM N 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020"
    " 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020\n    VQUNITS Y\nEnd-Header\n"
    "Begin-Scenario\n    Title T\n    Program-Mode Talvek\n    Area-Method By-Area\n    CYr 2020\n"
    "    Season Annual\n    Talvek-Reports TVK_Standard\nEnd-Scenario\n";

// One data item: its DataType and Applies-To lines, then an array of the
// given extents whose rows all hold `value`.
std::string Item(int type, const std::string& applies_to, int d1, int d2, int d3, float value) {
    std::string s = "    Begin-Data-Item\n        DataType " + std::to_string(type) + "\n" + applies_to;
    if (type == 7) s += "        Integer-Value 5\n";
    s += "        Begin-Real-Array\n            Dims " + std::to_string(d1) + " " + std::to_string(d2) + " " +
         std::to_string(d3) + " 1\n            Data\n";
    for (int r = 0; r < d2 * d3; ++r) {
        s += "            ";
        for (int i = 0; i < d1; ++i) s += " " + std::to_string(value);
        s += "\n";
    }
    return s + "        End-Real-Array\n    End-Data-Item\n";
}

std::string Block(const std::string& items) {
    return "Begin-Scenario-ProgData\n" + items + "End-Scenario-ProgData\n";
}

const std::string kTerritory = "        Applies-To Sub-Area 43\n";
const std::string kJuly = "        Applies-To Season July\n" + kTerritory;

class WISReaderTest : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        message_switches().boxes_on = false;
        saved_items_ = data_item_hooks();
        saved_reader_ = scen_reader_hooks();
        WIS_InstallReaderHooks();
        ResetEditFlags();
    }
    void TearDown() override {
        data_item_hooks() = saved_items_;
        scen_reader_hooks() = saved_reader_;
        channels().close(kScenFileUnit);
        ResetEditFlags();
        ScenarioFixture::TearDown();
    }
    bool Read(const std::string& text) {
        const std::string file = dir_.file("set.inp");
        std::ofstream(file, std::ios::binary) << text;
        return Read_Scenario_File(file);
    }
    // The message the reader reported (its first line).
    std::string Reported() const {
        const auto lines = console();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == "ERROR from Read_ScenProgData:") return lines[i + 1];
        return "";
    }

    zanto::test::TempDir dir_;
    DataItemHooks saved_items_;
    ScenReaderHooks saved_reader_;
};

TEST_F(WISReaderTest, GoodItemsAreKeptAndReplayed) {
    std::string speed = Item(7, "        Applies-To Vehicle PC\n" + kTerritory, 18, 24, 1, 1.0f / 18.0f);
    ASSERT_TRUE(Read(kHeader + Block(Item(1, kJuly, 24, 1, 1, 20.0f) +
                                     Item(17, "        Applies-To CYr 2020\n" + kTerritory, 21, 3, 1, 4.0f) +
                                     speed)));
    const ScenRec& scen = ScenList().front();
    ASSERT_EQ(scen.wis_count, 3);
    // Replayed after the block, in degrees F (the file is metric).
    for (int h = 1; h <= 24; ++h) EXPECT_FLOAT_EQ(data::TEMP_PROFILE()(Hour{h}, Season::Jul, kTerritorySlot), 68.0f);
    EXPECT_NEAR(engine::SPDFRAC_SUB()(3, Hour{7}, VehClass::PC, 1, kTerritorySlot), 1.0f / 18.0f, 1e-6f);
    EXPECT_EQ(Reported(), "");
    // The writer names the types.
    EXPECT_EQ(data_item_hooks().type_key(17), "TripsVehicleFuel");
}

TEST_F(WISReaderTest, ItemsOutsideTheirTablesFailTheRead) {
    data::Reset_All_ProgData();
    const auto temp = data::TEMP_PROFILE();
    const auto rvp = data::RVP_TABLE();
    struct Case {
        std::string items;
        std::string message;
    };
    const Case cases[] = {
        {Item(1, kJuly, 24, 2, 1, 20.0f), "  Data item 1 (Temperature): array 24 x 2 x 1 x 1, needs 24 x 1 x 1 x 1"},
        {Item(1, kJuly, 24, 1, 1, 20.0f) + Item(5, kTerritory, 15, 1, 1, 60.0f),
         "  Data item 5 (RVP): calendar year not set, needs 1965 to 2040"},
        {Item(3, "        Applies-To Sub-Area 70\n        Applies-To Season May\n", 24, 1, 1, 50.0f),
         "  Data item 3 (RelativeHumidity): sub-area 70, needs 1 to 69"},
        {Item(9, "        Applies-To Vehicle PC\n", 10, 2, 1, 400.0f),
         "  Data item 9 (ExhaustTechFrac): model-year index not set, needs 1 to 76"},
        {Item(9, "        Applies-To Vehicle PC\n        Applies-To MYr-Tech 2001\n", 10, 2, 1, 400.0f),
         "  Data item 9 (ExhaustTechFrac): row 1 names technology group 400., needs at most 330"},
        {Item(26, kTerritory, 21, 3, 1, 100.0f),
         "  Data item 26 (AccrualVehicleFuelAge): array 21 x 3 x 1 x 1, needs 45 x 21 x 3 x 1"},
        {Item(7, "        Applies-To Vehicle PC\n", 9, 24, 1, 0.1f),
         "  Data item 7 (SpeedFractions): array 9 x 24 x 1 x 1, needs 18 x 24 x 1 x 1 (up to 3 sets)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        zanto::test::headless().console.clear();
        EXPECT_FALSE(Read(kHeader + Block(c.items)));
        // The check's message, then the file and the line the reader stopped at.
        EXPECT_THAT(Reported(), ::testing::StartsWith(c.message + " (\"" + dir_.file("set.inp") + "\", line "));
        EXPECT_TRUE(ScenList().front().wis.empty() || c.items.find("DataType 5") != std::string::npos);
        EXPECT_TRUE(bit_equal(temp, data::TEMP_PROFILE()));
        EXPECT_TRUE(bit_equal(rvp, data::RVP_TABLE()));
    }
}

// A refused word of a data row is named by its place in the words of the
// item's type; before the type is read, or in an array of another shape, by
// its row and its place in the row.
TEST_F(WISReaderTest, ARefusedWordOfARowIsNamedByItsPlace) {
    const auto item = [](const std::string& head, const std::string& dims, const std::vector<std::string>& rows) {
        std::string s = "    Begin-Data-Item\n" + head + "        Begin-Real-Array\n            Dims " + dims +
                        "\n            Data\n";
        for (const std::string& r : rows) s += "             " + r + "\n";
        return s + "        End-Real-Array\n    End-Data-Item\n";
    };
    const std::string tg = "        DataType 10\n        Applies-To Vehicle PC\n        Applies-To MYr-Tech 2001\n"
                           "        Applies-To TG List EV\n";
    struct Case {
        std::string items;
        std::string message;
    };
    const Case cases[] = {
        {item("", "3 2 1 1", {"1 2 3", "4 5,5 6"}),
         "  Data item: value 5,5 at row 2, value 2 holds a comma; allowed: numbers separated by blanks, a point before "
         "decimals (24.5), no thousands separator (1000)"},
        {item("        DataType 1\n" + kJuly, "12 2 1 1", {"20 20 20 20 20 20 20 20 20 20 20 20", "20 20 /"}),
         "  Data item 1 (Temperature): temperature value / at row 2, value 3 holds a slash; allowed: the row's 12 "
         "values, numbers separated by blanks"},
        {item(tg, "10 2 1 1", {"60 40 -1 -1 -1 -1 -1 -1 -1 -1", "1 2,3 -1 -1 -1 -1 -1 -1 -1 -1"}),
         "  Data item 10 (EvapTechFrac): technology-group fraction value 2,3 at row 2's group holds a comma; allowed: "
         "numbers separated by blanks, a point before decimals (24.5), no thousands separator (1000)"},
        {item("        DataType 17\n        Applies-To CYr 2020\n" + kTerritory, "21 3 1 1",
              {"1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 7"}),
         "  Data item 17 (TripsVehicleFuel): trips value 7 after the row's last value (class P5, Gasoline); allowed: "
         "21 values a row, each row on lines of its own"},
        // Characters a console would not show, by their names or codes: a
        // minus sign of another script, a byte that is no UTF-8.
        {item("        DataType 1\n" + kJuly, "3 1 1 1", {"1.0 \xE2\x88\x92" "5 \xFF"}),
         "  Data item 1 (Temperature): temperature value <U+2212>5 at row 1, value 2 is not a number"},
        {item("        DataType 1\n" + kJuly, "3 1 1 1", {"1.0 2.0 7\x01\xFF"}),
         "  Data item 1 (Temperature): temperature value 7<control 0x01><byte 0xFF> at row 1, value 3 is not a number"},
        {item("        DataType 1\n" + kJuly, "3 1 1 1", {"1.0 X 3.0"}),
         "  Data item 1 (Temperature): temperature value X at row 1, value 2 is not a number; allowed: numbers "
         "separated by blanks or tabs (24.5, -3, 2.45e1, 1.5D2), a comment after !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        zanto::test::headless().console.clear();
        EXPECT_FALSE(Read(kHeader + Block(c.items)));
        EXPECT_THAT(Reported(), ::testing::StartsWith(c.message)) << Reported();
        // The line of the row: the header's 13 lines, the block's first, then
        // the item's up to its last row.
        const auto lines = std::count(c.items.begin(), c.items.end(), '\n');
        EXPECT_THAT(Reported(), ::testing::EndsWith("line " + std::to_string(12 + lines) + ")"));
    }
}

TEST_F(WISReaderTest, BadSpeedFractionsFailTheReadOnTheWindowThread) {
    data::Reset_All_ProgData();
    const auto speed = engine::SPDFRAC_SUB();
    const auto temp = data::TEMP_PROFILE();
    const std::string bad = Item(7, "        Applies-To Vehicle LGV3\n" + kTerritory, 18, 24, 1, 0.05f);
    EXPECT_FALSE(Read(kHeader + Block(Item(1, kJuly, 24, 1, 1, 20.0f) + bad)));
    // The message's three lines, each a console line of its own.
    const auto lines = console();
    const auto head = std::find(lines.begin(), lines.end(), "ERROR from Read_ScenProgData:");
    ASSERT_GE(lines.end() - head, 4);
    EXPECT_EQ(head[1], "  ERROR: Invalid Speed Frac Data For Veh 3 at Hr 1. ");
    EXPECT_EQ(head[2], "  Values Do Not Sum to 1 (Range = 0.99 to 1.01).");
    EXPECT_EQ(head[3].rfind("  Sum is 0.9", 0), 0u);
    EXPECT_FALSE(FatalErrorHappened());
    EXPECT_TRUE(bit_equal(speed, engine::SPDFRAC_SUB()));
    EXPECT_TRUE(bit_equal(temp, data::TEMP_PROFILE()));
}

// On the calculation thread the read fails the same way: the file is
// refused with the message, and the batch goes on with the next one.
TEST_F(WISReaderTest, BadSpeedFractionsFailTheReadOnTheCalculationThreadToo) {
    fatal_errors_throw();
    const std::string bad = Item(7, "        Applies-To Vehicle LGV3\n" + kTerritory, 18, 24, 1, 0.05f);
    EXPECT_FALSE(Read(kHeader + Block(bad)));
    EXPECT_FALSE(FatalErrorHappened());
    const auto lines = console();
    const auto head = std::find(lines.begin(), lines.end(), "ERROR from Read_ScenProgData:");
    ASSERT_GE(lines.end() - head, 4);
    EXPECT_EQ(head[1], "  ERROR: Invalid Speed Frac Data For Veh 3 at Hr 1. ");
    EXPECT_EQ(head[3].rfind("  Sum is 0.9", 0), 0u);
}

}  // namespace
}  // namespace zanto::scenario::test
