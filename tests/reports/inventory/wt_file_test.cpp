// Tests of the weighted model-year activity file on area tables and
// technology-group slots filled by hand: golden files with the exponent
// option off and on; the header texts; the empty model-year window; the
// first model year carrying the older ages; accrual and odometer; the
// category of each group; a zero fuel share; the clearing at an area start;
// a value too wide for its field and one that is not finite.
#include "reports/inventory/wt_file.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/message_fixture.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/factors/tg_slots.hpp"
#include "reports/inventory/planning_check.hpp"
#include "reports/report_output.hpp"
#include "reports/report_position.hpp"
#include "scenario/areas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace zanto::reports {

using scenario::TalvekReport;

namespace {

namespace fs = std::filesystem;
using scenario::ScenRec;
using test::planning::Lines;
using test::planning::split;

fs::path golden_dir() { return fs::path(ZANTO_TEST_DATA_DIR) / "reports" / "wt"; }

void expect_golden(const Lines& lines, const std::string& name) { test::ExpectGolden(lines, golden_dir() / name); }

// The first exhaust group of a fuel (petrol, diesel) with or without a
// catalyst (flag 1 "NONE", 2 any other code).
int group_of(Fuel fuel, int cat_flag) {
    for (int g = 1; g <= 330; ++g)
        if (engine::Get_TG_Fuel(g, false) == fuel &&
            (fuel != Fuel::Petrol || engine::TG_CatFlagById(Pollutant::THC, g) == cat_flag))
            return g;
    return 0;
}

constexpr VehClass kPC = VehClass::PC;

class WtFileTest : public test::MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        saved_name_ = scenario::ProgramName();
        saved_version_ = scenario::ProgramVersionText();
        scenario::ProgramName() = "Zanto-VQ";
        scenario::ProgramVersionText() = "V3.1.0.0";
        ResetReportWarnings();
        const auto shares = engine::TG_FUEL_FRAC_EXH().raw();
        saved_shares_.assign(shares.begin(), shares.end());
        saved_slots_ = engine::TG_SLOTS().exh;
        ncat_ = group_of(Fuel::Petrol, 1);
        cat_ = group_of(Fuel::Petrol, 2);
        dsl_ = group_of(Fuel::Diesel, 0);
        ASSERT_GT(ncat_ * cat_ * dsl_, 0);
        fill_area();
    }
    void TearDown() override {
        channels().close(kWtUnit);
        engine::AreaAverages& a = engine::Area1();
        a.pop.fill(0.0f);
        a.vkt.fill(0.0f);
        a.starts.fill(0.0f);
        a.odo.fill(0.0f);
        std::copy(saved_shares_.begin(), saved_shares_.end(), engine::TG_FUEL_FRAC_EXH().raw().begin());
        engine::TG_SLOTS().exh = saved_slots_;
        scenario::ProgramName() = saved_name_;
        scenario::ProgramVersionText() = saved_version_;
        ResetReportWarnings();
        MessageFixture::TearDown();
    }

    // Private cars in the area: petrol population 10 + age by age, diesel
    // 1000 + age; daily travel 20 miles a vehicle, 2.5 starts; the petrol
    // odometer rising 1.5 (15,000 miles) a year, the diesel one 3.
    static void fill_area() {
        engine::AreaAverages& a = engine::Area1();
        a.pop.fill(0.0f);
        a.vkt.fill(0.0f);
        a.starts.fill(0.0f);
        a.odo.fill(0.0f);
        for (int age = 1; age <= 45; ++age)
            for (Fuel f : {Fuel::Petrol, Fuel::Diesel}) {
                const float pop = static_cast<float>((f == Fuel::Petrol ? 10 : 1000) + age);
                a.pop(Age{age}, kPC, f) = pop;
                a.vkt(Hour{25}, Age{age}, kPC, f) = 20.0f * pop;
                a.starts(Age{age}, Hour{25}, kPC, f) = 2.5f * pop;
                a.odo(Age{age}, f, kPC) = (f == Fuel::Petrol ? 1.5f : 3.0f) * static_cast<float>(age);
            }
        // A vehicle of age 21 that has hardly run.
        a.odo(Age{21}, Fuel::Petrol, kPC) = 0.0005f;
    }

    // Model years 1965, 1980 and 2000 of private cars in calendar year 2000;
    // By-Area over the territory.
    static ScenRec scen() {
        ScenRec s;
        scenario::InitScenDefaults(s);
        s.mode = scenario::kModeTalvek;
        s.title = "Weights, 2000";
        s.area_method = scenario::kAreaMethodByArea;
        s.area_type = scenario::kAreaTypeCounty;
        s.area_number = 38;
        s.myr.fill(false);
        for (int y : {1965, 1980, 2000}) s.myr(y) = true;
        s.talvek_rpt = scenario::TalvekRptFlags{};
        s.talvek_rpt(TalvekReport::Weight) = true;
        return s;
    }
    static RunPosition pos(int cal_year = 2000) {
        RunPosition p =
            test::report_position(scenario::kAreaMethodByArea, scenario::kAreaTypeCounty, 38, 1, 43, cal_year);
        p.scenario = 1;
        p.veh_class = index_from<VehClass>(1);
        return p;
    }

    // The exhaust groups of a model year: petrol 60 % without and 40 % with
    // a catalyst, all of them petrol (share 1); a diesel group of 0 % with a
    // diesel share of 0.
    void groups_of(int model_year) {
        engine::TgSlotList& list = engine::TG_SLOTS().exh;
        list = engine::TgSlotList{};
        list.id(1) = ncat_;
        list.frac(1) = 60.0f;
        list.id(2) = cat_;
        list.frac(2) = 40.0f;
        list.id(3) = dsl_;
        list.frac(3) = 0.0f;
        engine::TG_FUEL_FRAC_EXH()(Fuel::Petrol, model_year, kPC) = 1.0f;
        engine::TG_FUEL_FRAC_EXH()(Fuel::Diesel, model_year, kPC) = 0.0f;
    }
    // Stage 2 for each group of the model year.
    void accumulate(ScenRec& s, RunPosition& p, int model_year) {
        groups_of(model_year);
        p.model_year = model_year;
        p.model_year_index = model_year - 1964;
        p.age = std::min(p.cal_year - model_year + 1, 45);
        for (int slot = 1; slot <= 3; ++slot) {
            p.tg_slot = slot;
            p.tg = engine::TG_SLOTS().exh.id(slot);
            p.fuel = engine::Get_TG_Fuel(p.tg, false);
            reports::Print_Wt(WtStage::TechGroup, s, p);
        }
    }

    // A whole area of one class: header, the selected model years, rows.
    Lines area(ScenRec s, RunPosition p) {
        return write([&] {
            reports::Print_Wt(WtStage::AreaHeader, s, p);
            for (int y : {1965, 1980, 2000}) accumulate(s, p, y);
            reports::Print_Wt(WtStage::ClassRows, s, p);
        });
    }

    template <class Body>
    Lines write(Body body) {
        EXPECT_EQ(channels().open(kWtUnit, dir.file("t.wt"), OpenMode::Write), kStatusOk);
        body();
        channels().close(kWtUnit);
        return test::file_lines(dir.file("t.wt"));
    }

    std::string saved_name_, saved_version_;
    std::vector<float> saved_shares_;
    engine::TgSlotList saved_slots_;
    int ncat_ = 0, cat_ = 0, dsl_ = 0;
};

// Where a column stands in a fixed-layout line, from the layout: its first
// character and its width.
struct Place {
    std::size_t at = 0, width = 0;
};
Place place_of(const WtColumn& column) {
    std::size_t at = 0;
    for (const WtColumn& c : kWtColumns) {
        if (&c == &column) return {at + static_cast<std::size_t>(c.lead), static_cast<std::size_t>(c.width)};
        at += static_cast<std::size_t>(c.lead + c.width);
    }
    return {};
}
const WtColumn& column_of(WtField field) {
    for (const WtColumn& c : kWtColumns)
        if (c.field == field) return c;
    throw std::logic_error("no such column");
}
const WtColumn& column_of(WtTable WtAccRec::* quantity) {
    for (const WtColumn& c : kWtColumns)
        if (c.quantity == quantity) return c;
    throw std::logic_error("no such column");
}
std::string field_of(const std::string& line, const WtColumn& column) {
    const Place p = place_of(column);
    return line.substr(p.at, p.width);
}
// The quantities of a row and after: from the first quantity to the end.
std::string quantities_of(const std::string& line) { return line.substr(place_of(column_of(&WtAccRec::pop)).at); }

// The row of a category and model year in a fixed-column file.
const std::string* row_of(const Lines& lines, std::string_view tech, int model_year) {
    for (const std::string& l : lines) {
        if (l.size() != kWtLineWidth) continue;
        if (std::string(Trim(field_of(l, column_of(WtField::Tech)))) == tech &&
            std::string(Trim(field_of(l, column_of(WtField::ModelYear)))) == std::to_string(model_year))
            return &l;
    }
    return nullptr;
}
// Population, VKT, trips, accrual, odometer of a row.
std::vector<double> values_of(const std::string& row) {
    std::vector<double> v;
    for (const WtColumn& c : kWtColumns)
        if (c.field == WtField::Quantity) v.push_back(std::strtod(field_of(row, c).c_str(), nullptr));
    return v;
}

// Every part of a column is an argument of its maker: one left out does not
// compile.
template <class... Parts>
concept KeyColumnOf = requires(Parts... parts) { WtKeyColumn(parts...); };
static_assert(KeyColumnOf<std::string_view, std::string_view, std::string_view, std::string_view, int, WtField>);
static_assert(!KeyColumnOf<std::string_view, std::string_view, std::string_view, std::string_view, int>);
static_assert(!KeyColumnOf<std::string_view, std::string_view, std::string_view, int, WtField>);
template <class... Parts>
concept QuantityColumnOf = requires(Parts... parts) { WtQuantityColumn(parts...); };
static_assert(QuantityColumnOf<std::string_view, std::string_view, std::string_view, std::string_view, int, int, int,
                               WtTable WtAccRec::*>);
static_assert(!QuantityColumnOf<std::string_view, std::string_view, std::string_view, std::string_view, int, int,
                                WtTable WtAccRec::*>);

TEST_F(WtFileTest, GoldenAreaWithTheExponentOptionOffAndOn) {
    for (bool efor : {false, true}) {
        SCOPED_TRACE(efor);
        option_flags().reset();
        option_flags().set(OptionFlag::EFOR, efor);
        const Lines l = area(scen(), pos());
        expect_golden(l, efor ? "pc-2000-efor.wt" : "pc-2000.wt");
        // 11 header lines, the class's blank line and 4 categories x 3 years.
        ASSERT_EQ(l.size(), 11u + 1u + 12u);
        if (efor) {
            EXPECT_EQ(l[0], std::string(79, '-'));
            EXPECT_EQ(l[1], "Calendar Year:\t2000");
            EXPECT_EQ(l[2], "Model Years:\t1965\tto\t2000");
            EXPECT_EQ(l[8], "");
            EXPECT_EQ(l[9], "SCEN\tVEHICLE\t \t \tVEH POP\tVKT\tTRIPS\tACCRUAL\tODOMETER");
            EXPECT_EQ(l[10], "YEAR\tCLASS\tTECH\tMYR\t(number)\t(km/day)\t(per day)\t(km/yr/veh)\t(km/veh)");
            for (std::size_t i = 12; i < l.size(); ++i) EXPECT_EQ(split(l[i], '\t').size(), 9u) << l[i];
        } else {
            EXPECT_EQ(l[0], " " + std::string(79, '-'));
            EXPECT_EQ(l[1], " Calendar Year: 2000");
            EXPECT_EQ(l[2], "   Model Years: 1965 to 2000");
            EXPECT_EQ(l[3], "         Title: Weights, 2000");
            EXPECT_EQ(l[7], "      Run Date: 2019/12/18 10:30:05");
            EXPECT_EQ(l[8], " ");
            EXPECT_EQ(l[9].size(), kWtLineWidth);
            EXPECT_EQ(l[10].size(), kWtLineWidth);
            EXPECT_EQ(l[11], " ");
            for (std::size_t i = 12; i < l.size(); ++i) EXPECT_EQ(l[i].size(), kWtLineWidth) << l[i];
            // Each heading stands over its column, right-aligned.
            for (const WtColumn& c : kWtColumns) {
                EXPECT_EQ(Trim(field_of(l[9], c)), c.head[0]);
                EXPECT_EQ(Trim(field_of(l[10], c)), c.head[1]);
            }
            // Grouped by category, model years ascending within each.
            const char* techs[] = {"NCAT", "CAT", "DSL", "LPG"};
            for (std::size_t i = 0; i < 12; ++i) {
                EXPECT_EQ(std::string(Trim(field_of(l[12 + i], column_of(WtField::Tech)))), techs[i / 3]);
                EXPECT_EQ(field_of(l[12 + i], column_of(WtField::ModelYear)),
                          std::to_string(std::vector<int>{1965, 1980, 2000}[i % 3]));
            }
        }
    }
    option_flags().reset();
}

TEST_F(WtFileTest, WeightsAgesAccrualAndOdometer) {
    const Lines l = area(scen(), pos());
    const auto near = [](double got, double want) { return std::fabs(got - want) <= 0.5 + 1e-6 * std::fabs(want); };
    // Model year 1965 is 36 in 2000 and carries the ages 36 to 45.
    double pop = 0.0;
    for (int a = 36; a <= 45; ++a) pop += 10 + a;
    const std::string* r = row_of(l, "NCAT", 1965);
    ASSERT_NE(r, nullptr);
    std::vector<double> v = values_of(*r);
    EXPECT_TRUE(near(v[0], 0.6 * pop)) << v[0];
    EXPECT_NEAR(v[1], 0.6 * 20.0 * pop * 1.609344, 0.01);
    EXPECT_TRUE(near(v[2], 0.6 * 2.5 * pop)) << v[2];
    // Accrual and odometer of the group's own age, in km.
    EXPECT_TRUE(near(v[3], 1.5 * 16093.44)) << v[3];
    EXPECT_TRUE(near(v[4], 36 * 1.5 * 16093.44)) << v[4];
    r = row_of(l, "CAT", 1965);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(near(values_of(*r)[0], 0.4 * pop));
    // Age 1: accrual equals odometer.
    r = row_of(l, "CAT", 2000);
    ASSERT_NE(r, nullptr);
    v = values_of(*r);
    EXPECT_TRUE(near(v[0], 0.4 * 11));
    const WtColumn& accrual = column_of(&WtAccRec::accrual);
    const WtColumn& odometer = column_of(&WtAccRec::odometer);
    EXPECT_EQ(field_of(*r, accrual), field_of(*r, odometer));
    EXPECT_TRUE(near(v[3], 1.5 * 16093.44));
    // An odometer of 0.001 or less: no accrual, the odometer still written.
    r = row_of(l, "NCAT", 1980);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Trim(field_of(*r, accrual)), "0.");
    EXPECT_EQ(Trim(field_of(*r, odometer)), "8.");
    // A zero diesel share with a 0 % group: no activity and no division,
    // while accrual and odometer are the area's; LPG has no group at all.
    for (int y : {1965, 1980, 2000}) {
        r = row_of(l, "DSL", y);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Trim(field_of(*r, column_of(&WtAccRec::pop))), "0.") << y;
        EXPECT_EQ(Trim(field_of(*r, column_of(&WtAccRec::vkt))), "0.00") << y;
        EXPECT_EQ(Trim(field_of(*r, column_of(&WtAccRec::trips))), "0.") << y;
        EXPECT_TRUE(near(values_of(*r)[4], 3.0 * (2000 - y + 1) * 16093.44)) << y;
        r = row_of(l, "LPG", y);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(quantities_of(*r), "             0.           0.00             0.             0.             0.") << y;
    }
    EXPECT_EQ(WtWeight(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(WtWeight(50.0f, -1.0f), 0.0f);
    EXPECT_EQ(WtWeight(50.0f, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_FLOAT_EQ(WtWeight(30.0f, 0.5f), 0.6f);
}

TEST_F(WtFileTest, DieselGroupsGoToTheDieselRows) {
    ScenRec s = scen();
    RunPosition p = pos();
    const Lines l = write([&] {
        reports::Print_Wt(WtStage::AreaHeader, s, p);
        groups_of(2000);
        engine::TG_SLOTS().exh.frac(3) = 30.0f;
        engine::TG_FUEL_FRAC_EXH()(Fuel::Diesel, 2000, kPC) = 0.5f;
        p.model_year = 2000;
        p.tg_slot = 3;
        p.tg = dsl_;
        p.fuel = Fuel::Diesel;
        reports::Print_Wt(WtStage::TechGroup, s, p);
        reports::Print_Wt(WtStage::ClassRows, s, p);
    });
    const std::string* r = row_of(l, "DSL", 2000);
    ASSERT_NE(r, nullptr);
    const std::vector<double> v = values_of(*r);
    EXPECT_NEAR(v[0], 0.6 * 1001, 0.5);
    EXPECT_NEAR(v[4], 3.0 * 16093.44, 0.5);
    EXPECT_EQ(values_of(*row_of(l, "NCAT", 2000))[0], 0.0);
}

TEST_F(WtFileTest, EmptyWindowAndTheAreaStartClears) {
    ScenRec s = scen();
    s.myr.fill(false);
    RunPosition p = pos();
    const Lines l = write([&] {
        reports::Print_Wt(WtStage::AreaHeader, s, p);
        reports::Print_Wt(WtStage::ClassRows, s, p);
    });
    ASSERT_EQ(l.size(), 12u);
    EXPECT_EQ(l[2], "   Model Years: 2041 to 1964");
    EXPECT_EQ(l[11], " ");

    // What a class accumulated is gone at the next area start.
    ScenRec full = scen();
    const Lines again = write([&] {
        reports::Print_Wt(WtStage::AreaHeader, full, p);
        for (int y : {1965, 1980, 2000}) accumulate(full, p, y);
        reports::Print_Wt(WtStage::AreaHeader, full, p);
        reports::Print_Wt(WtStage::ClassRows, full, p);
    });
    ASSERT_EQ(again.size(), 11u + 11u + 1u + 12u);
    for (std::size_t i = 23; i < again.size(); ++i)
        EXPECT_EQ(quantities_of(again[i]), "             0.           0.00             0.             0.             0.");
}

TEST_F(WtFileTest, OldestModelYearPastTheTablesGetsNothing) {
    // In 2010 model year 1965 is 46 years old, although the run keeps its
    // step age at 45.
    ScenRec s = scen();
    s.myr(1966) = true;
    RunPosition p = pos(2010);
    const Lines l = write([&] {
        reports::Print_Wt(WtStage::AreaHeader, s, p);
        accumulate(s, p, 1965);
        reports::Print_Wt(WtStage::ClassRows, s, p);
    });
    EXPECT_EQ(l[2], "   Model Years: 1966 to 2000");
    EXPECT_EQ(row_of(l, "NCAT", 1965), nullptr);
    EXPECT_DOUBLE_EQ(WtAcc().pop(WtTech::NCAT, kPC, 1965), 0.0);
}

TEST_F(WtFileTest, AverageAreaHeaderAndTheClassCheck) {
    ScenRec s = scen();
    s.area_method = scenario::kAreaMethodAverage;
    RunPosition p = pos();
    p.veh_class = index_from<VehClass>(0);
    const Lines l = write([&] {
        reports::Print_Wt(WtStage::AreaHeader, s, p);
        reports::Print_Wt(WtStage::ClassRows, s, p);
    });
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[5], "       SubArea: Average");
    bool reported = false;
    for (const std::string& line : console()) reported = reported || line.find("no rows written") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(WtFileTest, TooWideShowsAsterisksAndNotFiniteFailsTheFile) {
    engine::Area1().pop(Age{1}, kPC, Fuel::Petrol) = 2.0e15f;
    const Lines l = area(scen(), pos());
    const std::string* r = row_of(l, "NCAT", 2000);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(field_of(*r, column_of(&WtAccRec::pop)), std::string(column_of(&WtAccRec::pop).width, '*'));
    int warnings = 0;
    for (const std::string& line : console()) warnings += line.find("asterisks") != std::string::npos;
    EXPECT_EQ(warnings, 1);

    engine::Area1().pop(Age{1}, kPC, Fuel::Petrol) = std::numeric_limits<float>::infinity();
    for (bool efor : {false, true}) {
        option_flags().set(OptionFlag::EFOR, efor);
        ScenRec s = scen();
        RunPosition p = pos();
        ASSERT_EQ(channels().open(kWtUnit, dir.file("inf.wt"), OpenMode::Write), kStatusOk);
        reports::Print_Wt(WtStage::AreaHeader, s, p);
        accumulate(s, p, 2000);
        try {
            reports::Print_Wt(WtStage::ClassRows, s, p);
            ADD_FAILURE() << "an infinity was written";
        } catch (const InputFileFailed& f) {
            EXPECT_NE(f.text.find("VEH POP"), std::string::npos) << f.text;
        }
        channels().close(kWtUnit);
    }
    option_flags().reset();
}

}  // namespace
}  // namespace zanto::reports
