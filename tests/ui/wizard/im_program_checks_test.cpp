// The programme and subprogramme checks and the list lines of the I/M
// programme editors.
#include "scenario/im_programs.hpp"
#include "ui/wizard/im_programs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

namespace wz = ui::wizard;
using scenario::IMProgram;
using scenario::IMSubprogram;

// The checks answer in two ways at once, a bool and a text. The text is this heading followed by
// one line for each broken rule, in a fixed order, or a single blank when the record passes. The
// tests therefore start from a record known to pass, break chosen fields and compare the whole
// text, so that an extra, missing or misplaced line fails. The list line tests further down read
// the built-in programmes, which IMSetDefaults has to load first.
const std::string kHead = "Validation errors on form:";

// Builds the expected text with a CR LF before each message and none at the end: lines({"No
// subprograms"}) gives "Validation errors on form:\r\nNo subprograms".
std::string lines(std::initializer_list<const char*> msgs) {
    std::string t = kHead;
    for (const char* m : msgs) t += std::string("\r\n") + m;
    return t;
}

// Passes the programme rules as it stands, so whatever a case reports comes from its own change.
// The subprogramme is merely counted, not filled in, since the programme check goes by the count.
IMProgram valid_program() {
    IMProgram p;
    p.key = 1010;
    p.description = "Enhanced Basic (2005)";
    p.start_year = 2005;
    p.start_month = 1;
    p.subprogram_count = 1;
    return p;
}

TEST(IMCheckProgramTest, RulesInOrderWithTheirTexts) {
    // The text serves as the verdict too: a single blank marks a case that must pass, and anything
    // else one that must fail.
    struct Case {
        const char* what;
        std::function<void(IMProgram&)> change;
        std::string text;
    };
    const std::vector<Case> cases{
        {"valid", [](IMProgram&) {}, " "},
        {"blank description", [](IMProgram& p) { p.description = "   "; }, lines({"Program description empty"})},
        {"placeholder in any case", [](IMProgram& p) { p.description = "Enhanced SIP (2010) placeHolder"; },
         lines({"Program description must not include words EMPTY or PLACEHOLDER"})},
        {"empty inside a word", [](IMProgram& p) { p.description = "Tempty"; },
         lines({"Program description must not include words EMPTY or PLACEHOLDER"})},
        {"year below", [](IMProgram& p) { p.start_year = 1979; },
         lines({"Start year invalid or out of range 1980 to 2040"})},
        {"year above", [](IMProgram& p) { p.start_year = 2041; },
         lines({"Start year invalid or out of range 1980 to 2040"})},
        {"year bounds pass", [](IMProgram& p) { p.start_year = 1980; }, " "},
        {"month 0", [](IMProgram& p) { p.start_month = 0; }, lines({"Start month out of range"})},
        {"month 13", [](IMProgram& p) { p.start_month = 13; }, lines({"Start month out of range"})},
        {"no subprogrammes", [](IMProgram& p) { p.subprogram_count = 0; }, lines({"No subprograms"})},
        {"eleven subprogrammes", [](IMProgram& p) { p.subprogram_count = 11; }, lines({"Too many subprograms"})},
        {"ten pass", [](IMProgram& p) { p.subprogram_count = 10; }, " "},
        {"the key is not checked", [](IMProgram& p) { p.key = -5; }, " "},
        {"the blank programme", [](IMProgram& p) {
             // This is how an unused slot looks. The name breaks the word rule and the zero count
             // adds its line, while 2040 raises nothing because it is the last year allowed.
             p.description = "Empty";
             p.start_year = 2040;
             p.subprogram_count = 0;
         },
         lines({"Program description must not include words EMPTY or PLACEHOLDER", "No subprograms"})},
        {"every rule", [](IMProgram& p) {
             // Four lines are the most this check can give at once: an empty description cannot
             // also contain a forbidden word, and a count cannot be both zero and above ten.
             p.description = "";
             p.start_year = -400000000;
             p.start_month = -1;
             p.subprogram_count = 0;
         },
         lines({"Program description empty", "Start year invalid or out of range 1980 to 2040",
                "Start month out of range", "No subprograms"})},
    };
    for (const Case& c : cases) {
        IMProgram p = valid_program();
        c.change(p);
        std::string text;
        // The limit of 256 leaves room for the longest text expected here, the 144 characters of
        // the last case, so nothing is cut in this loop.
        EXPECT_EQ(wz::IMCheckProgram(p, text, 256), c.text == " ") << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST(IMCheckProgramTest, TextCutAtTheCallersLength) {
    IMProgram p = valid_program();
    p.subprogram_count = 0;
    std::string text;
    // A limit of 2 keeps just the start of the heading, and the result is still false: callers
    // should go by the bool, not by the text.
    EXPECT_FALSE(wz::IMCheckProgram(p, text, 2));
    EXPECT_EQ(text, "Va");
}

IMSubprogram valid_subprog() {
    scenario::IMSetDefaults();
    IMSubprogram s = scenario::IMDefaultProgs().slot(0).subprog(1);
    // Slot 0 holds the blank programme, whose subprogramme has no vehicle group. Selecting one
    // group is what makes it pass.
    s.veh_included[0] = true;
    return s;
}

TEST(IMCheckSubprogTest, EachRuleAloneGivesItsText) {
    struct Case {
        std::function<void(IMSubprogram&)> change;
        const char* text;
    };
    const std::vector<Case> cases{
        {[](IMSubprogram& s) { s.frequency = -1; }, "Select a program frequency"},
        {[](IMSubprogram& s) { s.frequency = 3; }, "Select a program frequency"},
        {[](IMSubprogram& s) { s.veh_included[0] = false; }, "No vehicle classes selected"},
        {[](IMSubprogram& s) { s.min_myr = 1964; }, "Min model year out of range"},
        {[](IMSubprogram& s) { s.max_myr = 2041; }, "Max model year out of range"},
        {[](IMSubprogram& s) { s.min_myr = 2000, s.max_myr = 1999; }, "Min model year greater than max model year"},
        {[](IMSubprogram& s) { s.min_age = -1; }, "Min age out of range"},
        {[](IMSubprogram& s) { s.max_age = 46; }, "Max age out of range"},
        {[](IMSubprogram& s) { s.min_age = 10, s.max_age = 9; }, "Min age greater than max age"},
        {[](IMSubprogram& s) { s.free_years = 46; }, "Years before first inspection out of range"},
        {[](IMSubprogram& s) { s.skip = -1; }, "Free years after pass out of range"},
        {[](IMSubprogram& s) { s.coo_rate = 1.01f; }, "Change of ownership rate out of range"},
        {[](IMSubprogram& s) { s.free_years_coo = 46; }, "Min age for COO inspection out of range"},
        {[](IMSubprogram& s) { s.td_rate = -0.01f; }, "Tamper ID rate out of range"},
        {[](IMSubprogram& s) { s.rsd_rate = 2.0f; }, "RSD ID rate out of range"},
        {[](IMSubprogram& s) { s.roadside_rate = -9.0E29f; }, "Random roadside ID rate out of range"},
    };
    std::string text;
    // Checked first because a fault in the starting record would add its line to the text of the
    // cases below.
    ASSERT_TRUE(wz::IMCheckSubprog(valid_subprog(), text));
    EXPECT_EQ(text, " ");
    for (const Case& c : cases) {
        IMSubprogram s = valid_subprog();
        c.change(s);
        EXPECT_FALSE(wz::IMCheckSubprog(s, text)) << c.text;
        // The same string is passed in again for each case, so an exact match also shows that a
        // call replaces the earlier text rather than adding to it.
        EXPECT_EQ(text, lines({c.text})) << c.text;
    }
}

TEST(IMCheckSubprogTest, ANewSubprogrammeFailsOnFrequencyAndGroupsOnly) {
    scenario::IMSetDefaults();
    IMSubprogram s = scenario::IMDefaultProgs().slot(0).subprog(1);
    s.frequency = -1;
    std::string text;
    EXPECT_FALSE(wz::IMCheckSubprog(s, text));
    EXPECT_EQ(text, lines({"Select a program frequency", "No vehicle classes selected"}));
}

TEST(IMListTextTest, ProgrammeAndSubprogrammeLines) {
    scenario::IMSetDefaults();
    const IMProgram& p = scenario::IMDefaultProgs().slot(9);  // "Enhanced Interim (2001)"
    EXPECT_EQ(wz::IMProgramListText(p), "Enhanced Interim (2001)      Biennial");
    EXPECT_EQ(wz::IMSubprogListText(1, p.subprog(1)), "1)  Idle/2500  HDGV  Biennial");
    EXPECT_EQ(wz::IMSubprogListText(2, p.subprog(2)), "2)  ASM  LDA_LDT_MDV  Biennial");
    // Without frequency, groups and test the number and some of the separating blanks remain. The
    // codes -1 and 0 produce no words and must not be used as an index into the names.
    IMSubprogram none = p.subprog(1);
    none.frequency = -1;
    none.veh_included = {};
    none.test_type = 0;
    EXPECT_EQ(wz::IMSubprogListText(3, none), "3)    ");
    IMProgram bare = p;
    // The subprogramme data is still in the record, so the missing frequency shows that the line
    // goes by the count and not by what the slots hold.
    bare.subprogram_count = 0;
    EXPECT_EQ(wz::IMProgramListText(bare), "Enhanced Interim (2001)      ");
}

TEST(IMListTextTest, CutpointListsByExhaustTest) {
    scenario::IMSetDefaults();
    using V = std::vector<std::string>;
    // The position in the list, from 1, is the stringency: for test 4, stringency 1 is the interim
    // set and 2 the SIP set. Codes 0 and 5 lie outside the tests with cutpoints and give an empty
    // list.
    EXPECT_EQ(wz::IMCutpointList(0), V{});
    EXPECT_EQ(wz::IMCutpointList(1), (V{"84 Cutpoints", "90 Cutpoints", "96 Cutpoints"}));
    EXPECT_EQ(wz::IMCutpointList(2), (V{"84 Cutpoints", "90 Cutpoints", "96 Cutpoints"}));
    EXPECT_EQ(wz::IMCutpointList(3), (V{"EPA Cutpoints", "QIV Cutpoints"}));
    EXPECT_EQ(wz::IMCutpointList(4), (V{"Interim Cutpts", "SIP Cutpoints"}));
    EXPECT_EQ(wz::IMCutpointList(5), V{});
}

}  // namespace
}  // namespace zanto::test
