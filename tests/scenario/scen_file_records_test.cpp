// Records and tokens of the scenario file: comment rule, cleaning, upper
// case, token slots, limits, end of file, and the case-keeping re-read.
#include "core/channels.hpp"
#include "scenario/scen_file_records.hpp"
#include "scen_fixture.hpp"

#include <gmock/gmock.h>

#include <fstream>

namespace zanto::scenario::test {
namespace {

class RecordsTest : public ScenarioFixture {
protected:
    void open_text(const std::string& text) {
        const std::string file = dir_.file("records.inp");
        std::ofstream(file, std::ios::binary) << text;
        ASSERT_EQ(channels().open(kScenFileUnit, file, OpenMode::Read), 0);
    }
    void TearDown() override {
        channels().close(kScenFileUnit);
        ScenarioFixture::TearDown();
    }
    std::vector<std::string> values(const ScenTokens& r) {
        std::vector<std::string> v;
        for (int i = 1; i <= r.count; ++i) v.push_back(r.tok(i));
        return v;
    }
    zanto::test::TempDir dir_;
};

TEST_F(RecordsTest, CleansCutsAndSplitsEachRecord) {
    struct Case {
        std::string line;
        std::string key;
        std::vector<std::string> values;
    };
    const std::string word40(40, 'w');
    const std::vector<Case> cases = {
        {"title My Run ! a comment", "TITLE", {"MY", "RUN"}},
        {"  Key a ! word ! more", "KEY", {"A"}},
        {"Key a ! word", "KEY", {"A"}},
        {"Key " + word40, "KEY", {std::string(40, 'W')}},  // whole: a reader refuses it where it takes it
        {"Key ab\xC3" "cd\ttab", "KEY", {"AB", "CD", "TAB"}},
        {"Key-Only", "KEY-ONLY", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        open_text(c.line + "\n");
        ScenTokens r;
        ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(values(r), c.values);
        channels().close(kScenFileUnit);
    }
    EXPECT_TRUE(console().empty());
}

TEST_F(RecordsTest, BlankCommentAndEmptiedLinesAreSkipped) {
    // "! a ! b" is empty once its comment is cut: skipped like a blank line.
    open_text("\n\t\t\n! comment\n   ! indented comment\n! a ! b\nFirst-Key 1\n");
    ScenTokens r;
    ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
    EXPECT_EQ(r.key, "FIRST-KEY");
    EXPECT_TRUE(console().empty());
    EXPECT_FALSE(NextScenRec(kScenFileUnit, r));
    EXPECT_LT(r.count, 0);
    EXPECT_TRUE(console().empty());
}

TEST_F(RecordsTest, SlotAfterTheLastValueRepeatsItAndLaterSlotsAreBlank) {
    open_text("K 1 2 3 4 5\nK x y\nK\n");
    ScenTokens r;
    ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.tok(6), "5");
    ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.tok(3), "Y");
    EXPECT_EQ(r.tok(4), "");
    EXPECT_EQ(r.tok(5), "");
    ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.tok(1), "K");
}

TEST_F(RecordsTest, ManyWordsStayWithinTheSlots) {
    std::string words = "K";
    for (int i = 0; i < 150; ++i) words += " v" + std::to_string(i);
    open_text(words + "\n");
    ScenTokens r;
    ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
    EXPECT_EQ(r.count, kScenTokenSlots - 1);
    EXPECT_EQ(r.tok(98), "V97");
}

// Past column 2048 a line may hold blanks and a comment; any other text
// there refuses the line, naming the word that reaches past and its columns.
TEST_F(RecordsTest, TextPastTheRecordLengthRefusesTheLine) {
    const std::string head = "K " + std::string(2040, 'a');  // columns 1 to 2042
    struct Case {
        std::string line;
        std::string refusal;  // "" when the record is delivered
    };
    const std::vector<Case> cases = {
        {head + " tail-beyond-2048", "Text past column 2048: tail-beyond-2048 at columns 2044 to 2059"},
        {head + "   " + std::string(3000, ' ') + "40", "Text past column 2048: 40 at columns 5046 to 5047"},
        {head + "\t\t\t\t\t\t7", "Text past column 2048: 7 at column 2049"},
        {head + std::string(40, 'b'), "Text past column 2048: " + std::string(32, 'a') + "... at columns 3 to 2082"},
        // Only blanks, or a comment that begins before or after column 2048.
        {head + std::string(3000, ' '), ""},
        {head + " ! a comment " + std::string(3000, 'c'), ""},
        {head + std::string(1000, ' ') + "! a comment past the record", ""},
        {"! " + std::string(3000, 'c'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(2040));
        ScenFileMsg().clear();
        open_text(c.line + "\nNext 1\n");
        ScenTokens r;
        if (c.refusal.empty()) {
            ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
            if (c.line.front() != '!') {
                EXPECT_EQ(r.key, "K");
                EXPECT_EQ(r.count, 1);
                EXPECT_EQ(r.tok(1), std::string(2040, 'A'));
            } else {
                EXPECT_EQ(r.key, "NEXT");
            }
            EXPECT_EQ(ScenFileMsg(), "");
        } else {
            EXPECT_FALSE(NextScenRec(kScenFileUnit, r));
            EXPECT_EQ(r.count, kScenRecordRefused);
            EXPECT_EQ(ScenFileMsg().substr(0, c.refusal.size()), c.refusal);
            EXPECT_THAT(ScenFileMsg(), ::testing::EndsWith(
                                           "; allowed: at most 2048 characters a line, past them only blanks or a "
                                           "comment"));
        }
        channels().close(kScenFileUnit);
    }
    EXPECT_TRUE(console().empty());
}

// A value a reader takes is at most 32 characters; the values it passes
// over, and those the record does not hold, are not looked at.
TEST_F(RecordsTest, ValuesLongerThanAWordAreRefusedWhereTheyAreTaken) {
    open_text("Zanto-Temps 10 " + std::string(32, '1') + " " + std::string(33, '3') + "\n");
    ScenTokens r;
    ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
    ScenFileMsg().clear();
    EXPECT_TRUE(ValuesFit(r, 1, 2));
    EXPECT_TRUE(ValuesFit(r, 4, 99));
    EXPECT_EQ(ScenFileMsg(), "");
    EXPECT_FALSE(ValuesFit(r, 1, 3));
    EXPECT_EQ(ScenFileMsg(), "ZANTO-TEMPS value " + std::string(33, '3') +
                                 " is longer than 32 characters; allowed: at most 32 characters a value");
}

TEST_F(RecordsTest, ReReadKeepsCaseAndInnerBlanks) {
    open_text("  Title   My  First Run   ! comment\n");
    ScenTokens r;
    ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
    EXPECT_EQ(ReReadCaseKept(kScenFileUnit, 5, 100), "My  First Run");
    EXPECT_EQ(ReReadCaseKept(kScenFileUnit, 5, 4), "My");
    EXPECT_FALSE(NextScenRec(kScenFileUnit, r));
}

}  // namespace
}  // namespace zanto::scenario::test
