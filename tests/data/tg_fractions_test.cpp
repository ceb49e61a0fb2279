// Technology-group fraction defaults: the loaded tables meet every invariant,
// the documented rows read back exactly, and a load discards edits.
#include "data/tg_fractions.hpp"

#include "table_checks.hpp"

#include <gtest/gtest.h>

#include <utility>

using namespace zanto;
using namespace zanto::data;

TEST(TgFractions, LoadedTablesMeetEveryInvariant) {
    Load_Exh_TG_Fracs();
    Load_Evap_TG_Fracs();
    const auto exh = test::check_exh_tg_frac(EXH_TG_FRAC());
    const auto evap = test::check_evap_tg_frac(EVAP_TG_FRAC());
    EXPECT_TRUE(exh.empty()) << test::joined(exh);
    EXPECT_TRUE(evap.empty()) << test::joined(evap);
}

TEST(TgFractions, CheckerCatchesRowsInTheWrongPlace) {
    // Two classes swapped (a wrong index order of the kind a load could make)
    // and a row moved one model year.
    Load_Exh_TG_Fracs();
    TgFracTable swapped = EXH_TG_FRAC();
    for (int y = 1965; y <= 2040; ++y)
        for (int g = 1; g <= kTechGroupCount; ++g) std::swap(swapped(g, y, VehClass::PC), swapped(g, y, VehClass::MC));
    EXPECT_FALSE(test::check_exh_tg_frac(swapped).empty());

    // A group's share moved past the end of its span (PC group 1 ends with
    // 1991) and a group missing from the first year of its span.
    TgFracTable late = EXH_TG_FRAC();
    late(1, 1992, VehClass::PC) = late(8, 1992, VehClass::PC);
    late(8, 1992, VehClass::PC) = 0.0f;
    EXPECT_FALSE(test::check_exh_tg_frac(late).empty());

    TgFracTable shifted = EXH_TG_FRAC();
    for (int g = 1; g <= kTechGroupCount; ++g) shifted(g, 2012, VehClass::PC) = EXH_TG_FRAC()(g, 2011, VehClass::PC);
    EXPECT_FALSE(test::check_exh_tg_frac(shifted).empty());
}

TEST(TgFractions, LoadDiscardsEditsOfTheRow) {
    // A scenario edits the PC 2010 exhaust row; the next scenario's load reads
    // the built-in row again.
    Load_Exh_TG_Fracs();
    TgFracTable& t = EXH_TG_FRAC();
    t(24, 2010, VehClass::PC) = 50.0f;
    t(176, 2010, VehClass::PC) = 0.0f;
    t(29, 2010, VehClass::PC) = 50.0f;
    t(5, 2040, VehClass::P5) = 100.0f;  // a cell no built-in row uses
    Load_Exh_TG_Fracs();
    EXPECT_EQ(t(24, 2010, VehClass::PC), 99.61268f);
    EXPECT_EQ(t(176, 2010, VehClass::PC), 0.3873193f);
    EXPECT_EQ(t(29, 2010, VehClass::PC), 0.0f);
    EXPECT_EQ(t(5, 2040, VehClass::P5), 0.0f);

    const TgFracTable once = t;
    Load_Exh_TG_Fracs();
    EXPECT_TRUE(bit_equal(once, t));
}

TEST(TgFractions, NamesAndFuelLetters) {
    EXPECT_EQ(TG_NAMES(TgKind::Exhaust, 75), kNoDataTgName);
    EXPECT_EQ(TG_NAMES(TgKind::Exhaust, 330), kNoDataTgName);
    EXPECT_EQ(TG_FUEL_LETTER(TgKind::Exhaust, 75), ' ');
    EXPECT_EQ(TG_FUEL_LETTER(TgKind::Exhaust, 1), 'G');
    EXPECT_EQ(TG_FUEL_LETTER(TgKind::Exhaust, 177), 'D');
    EXPECT_EQ(TG_FUEL_LETTER(TgKind::Exhaust, 19), 'L');
    EXPECT_EQ(TG_FUEL_LETTER(TgKind::Evaporative, 36), 'E');
    EXPECT_EQ(TG_FUEL_LETTER(TgKind::Evaporative, 38), ' ');
    EXPECT_EQ(TG_NAMES(TgKind::Evaporative, 19), kNoDataTgName);
    EXPECT_TRUE(TG_NAMES(TgKind::Evaporative, 38).empty());
    EXPECT_TRUE(TG_NAMES(TgKind::Exhaust, 0).empty());
    EXPECT_TRUE(TG_NAMES(TgKind::Exhaust, 331).empty());
    for (int g = 1; g <= kTechGroupCount; ++g) {
        EXPECT_LE(TG_NAMES(TgKind::Exhaust, g).size(), 128u);
        EXPECT_LE(TG_NAMES(TgKind::Evaporative, g).size(), 128u);
    }
}
