// The option flags: start values, the command-line toggle rules, the log
// listing of set flags and the scientific-notation dialog's logic.
#include "core/options.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zanto {
namespace {

class OptionsTest : public ::testing::Test {
protected:
    // The flags are shared by the whole process, so each test starts from reset flags and resets
    // them again for whatever runs next.
    void SetUp() override { option_flags().reset(); }
    void TearDown() override { option_flags().reset(); }

    // Collects the codes of all set flags, so a test sees a wrongly changed flag as well as the
    // one it meant. Relies on the flags being numbered from 0 without gaps.
    static std::set<std::string> set_codes() {
        std::set<std::string> codes;
        for (int i = 0; i < kOptionFlagCount; ++i)
            if (OptionIsSet(static_cast<OptionFlag>(i)))
                codes.emplace(OptionCode(static_cast<OptionFlag>(i)));
        return codes;
    }
};

TEST_F(OptionsTest, AllFlagsStartOffButRegl) {
    EXPECT_EQ(set_codes(), std::set<std::string>{"REGL"});
}

TEST_F(OptionsTest, SwitchesToggleTheirFlagAndXe4dOnlySets) {
    struct Case {
        std::vector<std::string> switches;
        std::set<std::string> set;
    };
    // Case does not matter and the first four letters after the dash decide, so "-gasc" and
    // "-GASCAP" toggle the same flag twice and leave it off. Unknown, shorter and empty switches
    // change nothing.
    const std::vector<Case> cases = {
        {{"-efor"}, {"EFOR", "REGL"}},
        {{"-EFOR", "-EFOR"}, {"REGL"}},
        {{"-XE4D", "-XE4D"}, {"REGL", "XE4D"}},
        {{"-xe4d"}, {"REGL", "XE4D"}},
        {{"-REGL"}, {}},
        {{"-gasc", "-GASCAP"}, {"REGL"}},
        {{"-GASCAP", "-OneArea"}, {"GASC", "ONEA", "REGL"}},
        {{"-ZZZZ", "-GAS", "-", ""}, {"REGL"}},
        {{"-GEN0", "-gen9"}, {"GEN0", "GEN9", "REGL"}},
    };
    for (const Case& c : cases) {
        // Reads switches[0], so each case needs at least one switch.
        SCOPED_TRACE(c.switches[0] + (c.switches.size() > 1 ? " " + c.switches[1] : ""));
        // Switches toggle, so flags left by the previous case would invert the result.
        option_flags().reset();
        for (const std::string& s : c.switches) SetOptionFlag(s);
        EXPECT_EQ(set_codes(), c.set);
    }
}

TEST_F(OptionsTest, EveryCodeNamesItsOwnFlag) {
    std::set<std::string> codes;
    for (int i = 0; i < kOptionFlagCount; ++i) {
        const auto f = static_cast<OptionFlag>(i);
        const std::string code(OptionCode(f));
        ASSERT_EQ(code.size(), 4u);
        codes.insert(code);
        option_flags().reset();
        const bool before = OptionIsSet(f);
        SetOptionFlag("-" + code);
        // Compared with the state before, not with true, because the switch for REGL turns its
        // flag off.
        EXPECT_NE(OptionIsSet(f), before) << code;
        // Only REGL starts on; its switch leaves nothing set.
        const std::set<std::string> expected =
            before ? std::set<std::string>{} : std::set<std::string>{code, "REGL"};
        EXPECT_EQ(set_codes(), expected) << code;
    }
    // The set drops duplicates, so its size shows that the codes are distinct as well as how many
    // there are.
    EXPECT_EQ(codes.size(), 32u);
}

TEST_F(OptionsTest, ListingNamesSetFlagsInItsOwnOrder) {
    struct Case {
        std::vector<std::string> switches;
        std::string listing;
    };
    // The switches are given in another order than the listing to show that the order comes from
    // the listing. TEST, XE4D and ACTT are set without being named, and neither is REGL, which is
    // on in most cases.
    const std::vector<Case> cases = {
        {{}, ""},
        {{"-TEST"}, ""},
        {{"-REGL", "-XE4D", "-ACTT"}, ""},
        {{"-GASC", "-ONEA"}, "GasCapAge One-Area"},
        {{"-EFOR", "-GASC"}, "GasCapAge TknEFormat"},
        {{"-GEN0"}, "G0"},
        {{"-GEN9", "-GEN8", "-GEN7", "-GEN6", "-GEN5", "-GEN4", "-GEN3", "-GEN2", "-GEN1", "-GEN0"},
         "G0 G1 G2 G3 G4 G5 G6 G7 G8 G9"},
        {{"-HDSO", "-VQ25", "-NCAT", "-OBUS", "-ETOH", "-DCVS", "-HIID", "-SPDA", "-CROS", "-SCHE"},
         "NCATStdRatio Init-OBus Skip-EtOH Skip-DCV VQ2.5 Survival Skip-Hi-Idle Spd-Alloc-SCF "
         "Cross-Activity Schedule HD SCR Flat Soak Curve"},
    };
    for (const Case& c : cases) {
        // The listing labels the case, since the first one has no switch to show.
        SCOPED_TRACE(c.listing);
        option_flags().reset();
        for (const std::string& s : c.switches) SetOptionFlag(s);
        EXPECT_EQ(OptionFlagText(), c.listing);
    }
    option_flags().reset();
    SetOptionFlag("-GASC");
    SetOptionFlag("-ONEA");
    // The argument limits the length in characters and may cut a name in the middle.
    EXPECT_EQ(OptionFlagText(6), "GasCap");
}

TEST_F(OptionsTest, DialogShowsAndSetsEfor) {
    SetOptionFlag("-EFOR");
    // The dialog takes its tick from the flag when it is built. Changing the tick leaves the flag
    // alone until ok() writes it, so cancel() has nothing to undo.
    SciNotationDialog cancelled;
    EXPECT_TRUE(cancelled.checked());
    cancelled.set_checked(false);
    EXPECT_EQ(cancelled.cancel(), 1);
    EXPECT_TRUE(OptionIsSet(OptionFlag::EFOR));

    SciNotationDialog cleared;
    cleared.set_checked(false);
    EXPECT_EQ(cleared.ok(), 1);
    EXPECT_FALSE(OptionIsSet(OptionFlag::EFOR));

    // Built after the flag was cleared, so it must start without a tick.
    SciNotationDialog ticked;
    EXPECT_FALSE(ticked.checked());
    ticked.set_checked(true);
    ticked.ok();
    EXPECT_TRUE(OptionIsSet(OptionFlag::EFOR));
    EXPECT_EQ(SciNotationDialog::kTitle, "Output Scientific Notation");
    EXPECT_EQ(SciNotationDialog::kCheckBoxText, "Output Scientific Notation in report");
}

}  // namespace
}  // namespace zanto
