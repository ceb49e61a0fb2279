// Records and tokens of the scenario file: comment rule, cleaning, upper
// case, token slots, limits, end of file, and the case-keeping re-read.
#include "core/channels.hpp"
#include "scenario/scen_file_records.hpp"
#include "scen_fixture.hpp"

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
        {"Key " + word40, "KEY", {std::string(32, 'W')}},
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

TEST_F(RecordsTest, LongLinesAndManyWordsStayWithinTheLimits) {
    std::string words = "K";
    for (int i = 0; i < 150; ++i) words += " v" + std::to_string(i);
    std::string long_line = "K " + std::string(2040, 'a') + " tail-beyond-2048";
    open_text(words + "\n" + long_line + "\n");
    ScenTokens r;
    ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
    EXPECT_EQ(r.count, kScenTokenSlots - 1);
    EXPECT_EQ(r.tok(98), "V97");
    ASSERT_TRUE(NextScenRec(kScenFileUnit, r));
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.tok(2), "TAIL-");  // the line's first 2048 characters only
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
