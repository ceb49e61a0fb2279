// The detailed-type reports of the two QUILMARD examples as a batch run
// writes them: in each class step the .cyw tables, then the .out tables in
// their order (without I/M, the I/M summary for the lowest class, with I/M,
// technology groups); the .cyw factors of the run's own calendar year agree
// with the .my1 rows they are weighted from; and a rerun writes the same
// files again.
#include "run/run_driver.hpp"

#include "engine/detail/quilmard_calc.hpp"
#include "engine/run_fixture.hpp"
#include "reports/detail/detail_inputs.hpp"
#include "scenario/class_titles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class DetailRun : public RunFixture {
protected:
    // A copy of the example with its classes narrowed to four (the lowest
    // selected class first, a unified-cycle class, a heavy class and the
    // motorcycles), so the sanitizer build runs it in reasonable time; every
    // other line is the example's own.
    std::string copy_example(const std::string& name, const TempDir& d) {
        const std::string file = d.file(name);
        std::string text = read_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / name);
        const std::size_t at = text.find("    Vehicles All\n");
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) text.replace(at, 17, "    Vehicles PC LGV4 HGV7 MC\n");
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // The classes of the run's class steps, from the calls of Print_Out, and
    // a check that Print_Cyw came just before each.
    std::vector<int> class_steps() const {
        const std::vector<Step> s = steps_of({"Print_Cyw", "Print_Out"});
        std::vector<int> classes;
        for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
            EXPECT_EQ(s[k].first, "Print_Cyw");
            EXPECT_EQ(s[k + 1], Step("Print_Out", s[k].second));
            classes.push_back(s[k].second);
        }
        return classes;
    }
    // The table kinds of a .out file in order: "NO", "IM", "TG" or "SUM",
    // with the class title's text of each.
    static Lines out_tables(const Lines& l) {
        Lines out;
        for (std::size_t k = 0; k + 12 < l.size(); ++k) {
            if (l[k] != "1" || l[k + 1] != " **") continue;
            const std::string& t = l[k + 12];
            if (t == " ** I/M Program Summary") out.push_back("SUM");
            else if (t.rfind(" ** Tech Group", 0) == 0) out.push_back("TG " + std::string(Trim(t.substr(39, 26))));
            else out.push_back((t.find("With I/M") != std::string::npos ? "IM " : "NO ") + std::string(Trim(t.substr(39, 26))));
        }
        return out;
    }
    static Lines lines_without_stamp(const fs::path& p) {
        Lines out;
        for (const std::string& s : file_lines(p))
            if (s.rfind("Run Date", 0) != 0 && s.rfind(" ** Date of this run", 0) != 0) out.push_back(s);
        return out;
    }
};

TEST_F(DetailRun, TablesInOrderPerClassStepAndFactorsAgreeWithTheModelYearRows) {
    TempDir d;
    const std::string file = copy_example("territory-detail-all.inp", d);
    ASSERT_TRUE(run({file}));
    EXPECT_EQ(run::BatchExitStatus(), 0);
    const std::vector<int> classes = class_steps();
    ASSERT_FALSE(classes.empty());
    const int lowest = *std::min_element(classes.begin(), classes.end());

    // .out: per class step 12 fleet tables without I/M, the summary for the
    // lowest class, 12 with I/M and 5 technology-group tables.
    Lines want;
    for (int v : classes) {
        const std::string title(Trim(std::string(scenario::VEH_CLASS_TITLE(v)).substr(0, 26)));
        for (int k = 0; k < 12; ++k) want.push_back("NO " + title);
        if (v == lowest) want.push_back("SUM");
        for (int k = 0; k < 12; ++k) want.push_back("IM " + title);
        for (int k = 0; k < 5; ++k) want.push_back("TG " + title);
    }
    const Lines out = file_lines(d.path() / "territory-detail-all.out");
    EXPECT_EQ(out_tables(out), want);
    for (const std::string& s : out) EXPECT_EQ(s.find("nan"), std::string::npos) << s;

    // .cyw: per class step the three tables of 41 rows (1980..2020), the
    // header block before the first two only.
    const Lines cyw = file_lines(d.path() / "territory-detail-all.cyw");
    EXPECT_EQ(std::count(cyw.begin(), cyw.end(), std::string(59, '*')), static_cast<long>(2 * classes.size()));
    for (const char* title : {" CALENDAR YEAR EMISSION FACTORS W/O I/M", " CALENDAR YEAR EMISSION FACTORS WITH I/M",
                              " CALENDAR YEAR EMISSION FACTOR I/M CREDITS"})
        EXPECT_EQ(std::count(cyw.begin(), cyw.end(), title), static_cast<long>(classes.size())) << title;
    std::map<int, int> rows_per_class;
    for (const std::string& s : cyw)
        if ((s.size() == 66 || s.size() == 65) && s.substr(0, 2) == "  " && s[5] == ' ')
            ++rows_per_class[std::stoi(s.substr(2, 3))];
    for (int v : classes) EXPECT_EQ(rows_per_class[v], 3 * 41) << v;

    // For 2020 each factor without I/M of a mode weighted by travel equals
    // the sum over the .my1 rows of the class of TFRAC x rate. Bag option
    // UC_Bag_1 reports mode 1 (travel) except for classes 1, 2, 3, 16 and 17
    // (mode 6, weighted by starts).
    std::map<int, std::array<double, 4>> sums;  // HC, CO, NOx, PM by class
    for (const std::string& s : file_lines(d.path() / "territory-detail-all.my1")) {
        if (s.size() != 149) continue;
        const int v = std::stoi(s.substr(2, 2));
        // Each model year at its age in 2020: the rows of its other ages
        // belong to other calendar years of the factor tables.
        const int model_year = std::stoi(s.substr(5, 4));
        const int age = std::stoi(s.substr(10, 2));
        if (age != 2020 - model_year + 1) continue;
        const double tfrac = std::stod(s.substr(22, 7));
        for (std::size_t c = 0; c < 4; ++c) sums[v][c] += tfrac * std::stod(s.substr(30 + 10 * c, 9));
    }
    int checked = 0;
    bool in_no_im = false;
    for (const std::string& s : cyw) {
        if (s.rfind(" CALENDAR YEAR", 0) == 0) in_no_im = s == " CALENDAR YEAR EMISSION FACTORS W/O I/M";
        if (!in_no_im || s.size() != 66 || s.substr(6, 4) != "2020") continue;
        const int v = std::stoi(s.substr(2, 3));
        if (engine::SHARE_KIND(Pollutant::THC, engine::BAGMODE(VehClass{v}, 4)) != 1) continue;
        const std::size_t columns[4] = {0, 1, 2, 7};  // HC, CO, NOx, PM10
        for (std::size_t c = 0; c < 4; ++c) {
            const double factor = std::stod(s.substr(11 + 7 * columns[c], 6));
            const double my = sums[v][c];
            // F6.2 against F9.4 rates and F7.5 shares over up to 45 rows.
            EXPECT_NEAR(factor, my, 0.006 + 1e-3 * std::fabs(my)) << "class " << v << " column " << c;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);

}

TEST_F(DetailRun, TheFirstExampleWritesItsTwoOptionsOnlyAndARerunRepeatsThem) {
    TempDir d;
    const std::string file = copy_example("territory-detail.inp", d);
    ASSERT_TRUE(run({file}));
    EXPECT_EQ(run::BatchExitStatus(), 0);
    const std::vector<int> classes = class_steps();
    ASSERT_FALSE(classes.empty());
    // OUT_NoIM: the 12 fleet tables without I/M of each class step.
    const Lines kinds = out_tables(file_lines(d.path() / "territory-detail.out"));
    EXPECT_EQ(kinds.size(), 12 * classes.size());
    EXPECT_TRUE(std::all_of(kinds.begin(), kinds.end(), [](const std::string& k) { return k.rfind("NO ", 0) == 0; }));
    // CYW_WithIM: a header block and the with-I/M table of 41 rows per step.
    const Lines cyw = file_lines(d.path() / "territory-detail.cyw");
    EXPECT_EQ(std::count(cyw.begin(), cyw.end(), std::string(59, '*')), static_cast<long>(classes.size()));
    EXPECT_EQ(std::count(cyw.begin(), cyw.end(), " CALENDAR YEAR EMISSION FACTORS WITH I/M"),
              static_cast<long>(classes.size()));
    EXPECT_EQ(std::count_if(cyw.begin(), cyw.end(), [](const std::string& r) { return r.size() == 66 && r.rfind("  ", 0) == 0; }),
              static_cast<long>(41 * classes.size()));

    // The rerun writes the same files, apart from the run's time stamp.
    std::map<std::string, Lines> first;
    for (const char* ext : {".out", ".cyw", ".my1", ".my2"})
        first[ext] = lines_without_stamp(d.path() / (std::string("territory-detail") + ext));
    ASSERT_TRUE(run({file}));
    for (const auto& [ext, lines] : first)
        EXPECT_EQ(lines_without_stamp(d.path() / ("territory-detail" + ext)), lines) << ext;
}

}  // namespace
}  // namespace zanto::test
