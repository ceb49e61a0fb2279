// The population diagnostics (see the header).
#include "engine/activity/pop_dumps.hpp"

#include "core/channels.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "data/default_tables.hpp"
#include "engine/activity/pop_common.hpp"
#include "scenario/areas.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace zanto::engine {

namespace {

// Gathers the populations of one build in a table of model year by calendar year and writes them
// as tab-separated rows; a separate routine writes growth rates and shares none of that state. A
// build calls prepare, then record for each class and year, then dump, then release. One static
// record links these steps: its table pointer is also the on/off switch, since recording and
// dumping return at once while it is null. The years recorded set which rows and columns are
// written, so dumping must come last.
constexpr int kFirstYear = 1925;
constexpr int kLastYear = 2050;
constexpr std::size_t kLineLength = 4096;

// Model year 1925..2050, calendar year 1925..2050, class, fuel.
using MycyTable = Table<float, Dim<int, kFirstYear, kLastYear>, Dim<int, kFirstYear, kLastYear>,
                        Dim<VehClass, 1, 21>, Dim<Fuel, 1, 3>>;

struct MycyDump {
    // On the heap because it is large: 126 x 126 x 21 x 3 cells, about 4 MB of floats.
    std::unique_ptr<MycyTable> t;
    // The minima start too high and the maxima too low, so the first record sets all four; with
    // nothing recorded the loops over years run zero times.
    int min_cy = 9999, max_cy = 0, min_my = 9999, max_my = 0;
    SubArea area = kTerritorySlot;
    // False when the file could not be opened: the builds then record nothing.
    bool file_ok = true;
};
MycyDump& dump() {
    static MycyDump d;
    return d;
}

std::string year4(int y) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", y);
    return b;
}
std::string cell(float v) { return std::string(TrimRight(Trim(RealToTextF(v, std::nullopt, "")))); }

void write_row(std::string line) {
    line = std::string(TrimRight(line));
    if (line.size() > kLineLength) line.resize(kLineLength);
    channels().write_line(kMycyUnit, line);
}

// Three leading fields, as in the data rows (blank, calendar year, total), keep the model-year
// columns aligned with their cells.
std::string header(const char* total_label, const MycyDump& d) {
    std::string line = std::string("MYCY\tMYr:\t") + total_label;
    for (int m = d.min_my; m <= d.max_my; ++m) line += "\t" + year4(m);
    return line;
}

}  // namespace

void Mycy_Prepare() {
    MycyDump& d = dump();
    if (!d.t) d.t = std::make_unique<MycyTable>();
    else d.t->zero();
    d.min_cy = d.min_my = 9999;
    d.max_cy = d.max_my = 0;
    d.area = kTerritorySlot;
    // The channel stays open between builds, so later builds append their sections to the same
    // file.
    if (!channels().is_open(kMycyUnit)) {
        const int status = channels().open(kMycyUnit, "MYrCYrDump.txt", OpenMode::Write);
        d.file_ok = status == kStatusOk;
        // Reported once; the dump is left out while the file cannot be made.
        static bool warned = false;
        if (!d.file_ok && !warned) {
            WarningMsg("Dump_MYrCYr", "Cannot open MYrCYrDump.txt for writing; the dump is not written.", true);
            warned = true;
        }
        // Dropping the table turns recording and dumping off for this build; the next prepare
        // tries the file again.
        if (!d.file_ok) d.t.reset();
    }
}

void Mycy_Record(const PopVec& pop, VehClass v, int year, SubArea sub_area) {
    MycyDump& d = dump();
    if (!d.t || sub_area != d.area || year < kFirstYear || year > kLastYear) return;
    for (Fuel f : kFuels)
        for (Age a : kVehAges) {
            const int m = year - index_value(a) + 1;
            // Values are added, so cells must start at 0. Only the lower bound needs a test, as m
            // never exceeds year: in 1969 age 45 is model year 1925, the first column, while in
            // 1960 it would be 1916 and is left out.
            if (m >= kFirstYear) (*d.t)(m, year, v, f) += pop(a, f);
        }
    d.min_cy = std::min(d.min_cy, year);
    d.max_cy = std::max(d.max_cy, year);
    // Age 45 is model year year - 44, so records for 2016 and 2017 give columns 1972 to 2017.
    d.min_my = std::min(d.min_my, std::max(kFirstYear, year - 44));
    d.max_my = std::max(d.max_my, year);
}

void Dump_MYrCYr() {
    MycyDump& d = dump();
    if (!d.t) return;
    auto& ch = channels();
    const MycyTable& t = *d.t;
    ch.write_line(kMycyUnit, "MYr-CYr dump for area " + std::string(TrimRight(scenario::SubAreaName(index_value(d.area)))));
    ch.write_line(kMycyUnit, "");
    static constexpr const char* kFuelTotals[3] = {"MYTot(GAS)", "MYTot(DSL)", "MYTot(LPG)"};
    // This is the last stage the build entered, so after a forecast the base-year rows also stand
    // under the forecast label.
    const int phase = Pop_State().pop_phase;
    for (VehClass v : kVehClasses) {
        switch (phase) {
            case -1: ch.write_line(kMycyUnit, "Get_Pop-backcast"); break;
            case 0: ch.write_line(kMycyUnit, "Get_Pop-baseline"); break;
            case 1: ch.write_line(kMycyUnit, "Get_Pop-forecast"); break;
            case 2: ch.write_line(kMycyUnit, "Get_Pop-baseAdjusted"); break;
            default: break;
        }
        ch.write_line(kMycyUnit, "MYCY for vehicle " + std::string(Trim(IntToText(index_value(v)))));
        write_row(header("MYTot", d));
        // Years between the recorded ones get rows too: a back-cast to 1995 records only 2002 and
        // 1995, and 1996 to 2001 show zeros here. The fuel sections below skip such rows.
        for (int y = d.min_cy; y <= d.max_cy; ++y) {
            float total = 0.0f;
            for (int m = kFirstYear; m <= kLastYear; ++m)
                for (Fuel f : kFuels) total += t(m, y, v, f);
            std::string line = "\t" + year4(y) + "\t" + cell(total);
            for (int m = d.min_my; m <= d.max_my; ++m) {
                float s = 0.0f;
                for (Fuel f : kFuels) s += t(m, y, v, f);
                line += "\t" + cell(s);
            }
            write_row(line);
        }
        for (Fuel fu : kFuels) {
            float all = 0.0f;
            for (int y = kFirstYear; y <= kLastYear; ++y)
                for (int m = kFirstYear; m <= kLastYear; ++m) all += t(m, y, v, fu);
            // A fuel the class never holds gets no section, not even a header.
            if (all == 0.0f) continue;
            write_row(header(kFuelTotals[index_value(fu) - 1], d));
            for (int y = d.min_cy; y <= d.max_cy; ++y) {
                float total = 0.0f;
                for (int m = kFirstYear; m <= kLastYear; ++m) total += t(m, y, v, fu);
                if (total == 0.0f) continue;
                std::string line = "\t" + year4(y) + "\t" + cell(total);
                for (int m = d.min_my; m <= d.max_my; ++m) line += "\t" + cell(t(m, y, v, fu));
                write_row(line);
            }
        }
    }
    ch.flush(kMycyUnit);
}

// Frees the table but leaves the channel open for the next build.
void Mycy_Release() { dump().t.reset(); }

void DumpPopGrowthRate() {
    constexpr SubArea kArea = kTerritorySlot;
    auto& ch = channels();
    const auto& g = data::Pop_Growth_Rate();
    // Program-wide scratch: the years 2003..2015 are never computed and stay 0.
    static Table<float, Dim<int, 1969, 2041>, Dim<VehClass, 1, 21>> net;
    ch.write_line(kGrowthDumpUnit, "Dumping the array Pop_Growth_Rate(1969:2041,VEH$,FUEL$,AREA==" +
                                       std::string(Trim(IntToText(index_value(kArea)))) + ")");
    ch.write_line(kGrowthDumpUnit, "Dumping area-" + std::string(Trim(IntToText(index_value(kArea)))) + " data");
    auto real = [](float x) {
        char b[32];
        std::snprintf(b, sizeof b, "%.7g", static_cast<double>(x));
        return std::string(b);
    };
    // Each fuel takes two headings and two blocks of 73 years, 148 lines; three fuels and the two
    // opening lines make 446.
    for (Fuel fu : kFuels) {
        for (VehClass v : kVehClasses) {
            net(2016, v) = 1.0f;
            // Rates compound forward: 0.02 for 2017 and 0.05 for 2018 give 1.02, then 1.071.
            for (int y = 2017; y <= 2041; ++y) net(y, v) = net(y - 1, v) * (1.0f + g(y, v, fu, kArea));
            net(2002, v) = 1.0f;
            // Going back, a year's rate applies to the year after it, as in the back-cast of
            // PopBaseline: -0.03 for 2001 gives 0.97 of the 2002 vehicle.
            for (int y = 2001; y >= 1969; --y) net(y, v) = net(y + 1, v) * (1.0f + g(y, v, fu, kArea));
        }
        const std::string fuel_text = std::string(Trim(IntToText(index_value(fu))));
        ch.write_line(kGrowthDumpUnit, "CYr\tFuel\tNetPopFrom1VehBase by vehicle class -->");
        for (int y = 1969; y <= 2041; ++y) {
            std::string line = year4(y) + "\t" + fuel_text;
            for (VehClass v : kVehClasses) line += "\t" + real(net(y, v));
            ch.write_line(kGrowthDumpUnit, line);
        }
        ch.write_line(kGrowthDumpUnit, "CYr\tFuel\tPopG by vehicle class -->");
        for (int y = 1969; y <= 2041; ++y) {
            std::string line = year4(y) + "\t" + fuel_text;
            for (VehClass v : kVehClasses) line += "\t" + real(g(y, v, fu, kArea));
            ch.write_line(kGrowthDumpUnit, line);
        }
    }
    ch.flush(kGrowthDumpUnit);
}

}  // namespace zanto::engine
