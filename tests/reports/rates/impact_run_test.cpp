// The impact files through the run driver: two input files of one batch
// each carry the pollutant codes once, and the rate example writes both
// files the same on a rerun, their text lines and binary frames agreeing.
#include "reports/rates/impact_files.hpp"

#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& p) { return file_lines(p); }

int count_prefix(const std::vector<std::string>& lines, std::string_view prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

class ImpactRun : public RunFixture {};

TEST_F(ImpactRun, EachInputFileCarriesTheCodesOnce) {
    // Default HC and particulate choices (no HC-Mode or PM-Mode line).
    std::string body = "    Program-Mode Zanto\n    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n"
                       "    CYr 2020\n    BYr -1\n    MYr 2019 2020\n    Vehicles PC TAXI\n    Season Annual\n"
                       "    Zanto-Reports BIN ERP\n    Zanto-Speed 10 20\n    Zanto-Temps 15\n    Zanto-RH 50\n";
    const std::string a = write_scen("a.inp", {body, body});
    const std::string b = write_scen("b.inp", {body});
    ASSERT_TRUE(run({a, b}));
    for (const char* name : {"a.erp", "b.erp"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> l = lines_of(dir.path() / name);
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(count_prefix(l, "8"), 1);
        EXPECT_EQ(count_prefix(l, "8 VOC CO  NOX CO2 EX10TW10BW10FUELEVAP "), 1);
        // Two classes per scenario, each with four "6" records.
        EXPECT_EQ(count_prefix(l, "6"), std::string(name) == "a.erp" ? 16 : 8);
    }
}

TEST_F(ImpactRun, RateExampleRerunsTheSameAndBothFilesAgree) {
    std::string first_erp, first_bin;
    for (int pass = 0; pass < 2; ++pass) {
        TempDir d;
        const fs::path file = d.path() / "territory-rates.inp";
        fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp", file);
        ASSERT_TRUE(run({file.string()}));
        const std::string erp = read_file(d.path() / "territory-rates.erp");
        const std::string bin = read_file(d.path() / "territory-rates.bin");
        ASSERT_FALSE(erp.empty());
        ASSERT_FALSE(bin.empty());
        if (pass == 0) {
            first_erp = erp;
            first_bin = bin;
            continue;
        }
        EXPECT_TRUE(erp == first_erp);
        EXPECT_TRUE(bin == first_bin);
        // Every text line has its binary frame: 45 bytes for records "1" to
        // "8", 59 for data records, with the same key.
        const std::vector<std::string> lines = lines_of(d.path() / "territory-rates.erp");
        std::size_t at = 0, i = 0;
        for (; at + 4 <= bin.size() && i < lines.size(); ++i) {
            std::int32_t n = 0;
            std::memcpy(&n, bin.data() + at, 4);
            const std::string& l = lines[i];
            ASSERT_EQ(n, l[0] == '9' ? 59 : 45) << "record " << i;
            EXPECT_EQ(bin.substr(at + 4, 7), l.substr(0, 7));
            if (l[0] != '9') {
                EXPECT_EQ(bin.substr(at + 4, 45), l);
            }
            at += 8 + static_cast<std::size_t>(n);
        }
        EXPECT_EQ(i, lines.size());
        EXPECT_EQ(at, bin.size());
        EXPECT_EQ(erp.find("nan"), std::string::npos);
        EXPECT_EQ(erp.find('*'), std::string::npos);
    }
}

}  // namespace
}  // namespace zanto::test
