// Diagnostic dumps (see the header).
#include "engine/rates/rate_dumps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "core/checked_output.hpp"
#include "core/index_types.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "engine/activity/speed_fractions.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/speed_cf.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/work/work_arrays.hpp"
#include "core/name_tables.hpp"
#include "reports/report_output.hpp"

namespace zanto::engine {

namespace dump_text {
std::string I(int v) { return std::string(Trim(IntToText(v))); }
std::string Iw(int v, int w) { return std::string(Trim(IntToTextMinW(v, w))); }
// Zero, negative zero included, is written as a bare "0" and does not go through the number
// formatter.
std::string R(float v) { return v == 0.0f ? std::string("0") : std::string(Trim(RealToTextF(v))); }
std::string Rd(float v, int decimals) {
    return v == 0.0f ? std::string("0") : std::string(Trim(RealToTextF(v, decimals)));
}
// Unlike R and Rd this has no special case for zero.
std::string Rz(float v) { return std::string(Trim(RealToTextFree(v))); }
}  // namespace dump_text

using namespace dump_text;

namespace {

// Program-life state of the dumps.
struct DumpState {
    bool zanto_title[2] = {true, true};    // 7393, 7395
    // Set when the unit's title is written and cleared by the column heading, so each appears
    // once, in that order.
    bool zanto_heading[2] = {false, false};
    bool avgscf_title = true;
    bool spdfrac_first = true;
    // 0 stands for no unit written yet.
    int spdfrac_last_unit = 0;
};

DumpState& state() {
    static DumpState s;
    return s;
}

void Line(int unit, std::string_view text, std::string_view routine) { CheckedWriteLine(unit, text, routine); }

std::string ExhModeName(BasicMode mode) { return std::string(TrimRight(BModeName(mode, 3))); }

// The rate-column codes 1..4.
std::string_view ColumnCode(int col) {
    static constexpr std::string_view kCodes[4] = {"NCAT", "CAT", "DSL", "LPG"};
    // Any other code gives an empty text, so the field stays empty and the columns after it keep
    // their places.
    return col >= 1 && col <= 4 ? kCodes[col - 1] : std::string_view{};
}

}  // namespace

// Every title and heading is written again by the next dump.
void ResetDumpStateForTest() { state() = DumpState{}; }

// Writes one line per call, for running exhaust of one vehicle class only. The title and heading
// are tracked separately for the two dump units, so each output gets its own.
void DumpZantoCalc(int unit, const ZantoDumpRow& r) {
    static constexpr std::string_view kRoutine = "DumpZantoCalc";
    if (r.veh_class != VehClass::TAXI || r.process != Process::RunningExhaust) return;
    // Every unit other than kZantoRegDumpUnit shares the first set of flags and the "Original"
    // title.
    const int u = unit == kZantoRegDumpUnit ? 1 : 0;
    DumpState& st = state();
    if (st.zanto_title[u]) {
        Line(unit,
             u == 0 ? "Dumping values from Zanto_Calc: Original"
                    : "Dumping values from Zanto_Calc: BER (Regime-Specific) x CFAC (Regime-Specific)",
             kRoutine);
        st.zanto_title[u] = false;
        st.zanto_heading[u] = true;
    }
    if (st.zanto_heading[u]) {
        Line(unit,
             "MY Tc ITg IR IM Vh iTSp iTmp iRH BM Pol ETc\tGrams_NO_IM\tGrams_IM\tBER_X_CFAC\tIMBER_X_CFAC\t"
             "Activity\tTechPopFrac\tPollu\tIM_Id\tBMode\tVeh\tETech\tCFAC\tIM_CFAC\tStdRatio",
             kRoutine);
        st.zanto_heading[u] = false;
    }
    // The group id is looked up in the slots as they stand at the time of the call, so the dump
    // must run while the slots of the row's model year and class are loaded. A slot out of range
    // is shown as group 0.
    const int tg = r.slot >= 1 && r.slot <= kTgSlotCount ? TG_SLOTS().exh.id(r.slot) : 0;
    std::string line;
    line.reserve(256);
    // The first twelve values are joined by blanks into a single tab field and the fourteen after
    // them are tab fields of their own, the same counts as in the heading. A new column needs a
    // change in both places.
    const auto blank = [&line](const std::string& piece) {
        if (!line.empty()) line += ' ';
        line += piece;
    };
    const auto tab = [&line](std::string_view piece) {
        line += '\t';
        line += piece;
    };
    blank(I(r.model_year_index + 1964));
    blank("X" + Iw(tg, 3));
    blank(Iw(r.slot, 2));
    blank(I(index_value(r.regime)));
    blank(I(index_value(r.mode)));
    blank(Iw(index_value(r.veh_class), 2));
    blank(Iw(r.s, 2));
    blank(I(r.t));
    blank(I(r.h));
    blank(I(index_value(r.process)));
    blank(I(index_value(r.pollutant)));
    blank(I(r.column));
    tab(R(r.grams_no_im));
    tab(R(r.grams_im));
    tab(R(r.ber_x_cfac));
    tab(R(r.imber_x_cfac));
    tab(R(r.activity));
    tab(Rd(r.tech_pop_frac, 4));
    tab(TrimRight(zanto::PollutantShortName(r.pollutant)));
    tab(ExhModeName(r.mode));
    tab(TrimRight(zanto::ProcessCode(r.process)));
    tab(TrimRight(zanto::VehClassCode(r.veh_class)));
    tab(ColumnCode(r.column));
    tab(R(r.cfac));
    tab(R(r.im_cfac));
    tab(R(r.std_ratio));
    Line(unit, line, kRoutine);
}

// Writes nothing unless the TEST option is set. The line always has 18 fraction and 18 factor
// columns to fit the heading, whatever the number of speeds n is.
void DumpAvgSCF(VehClass v, int hour, RegimeSet r, int grade, int tg, Pollutant p, BasicMode mode, int n,
                std::span<const float>, float result, std::span<const float> fracs,
                std::span<const float> factors) {
    static constexpr std::string_view kRoutine = "DumpAvgSCF";
    if (!OptionIsSet(OptionFlag::TEST)) return;
    DumpState& st = state();
    if (st.avgscf_title) {
        st.avgscf_title = false;
        Line(kAvgScfDumpUnit, "Dumping Speed CF info after AvgSCF", kRoutine);
        std::string head = "TG Pol Mode Veh\tPeriod\tRegime\tGrade\tNSpeed\tAvgSCFactor";
        for (int j = 1; j <= 18; ++j) head += "\tSpdFracs(" + Iw(j, 2) + ")";
        for (int j = 1; j <= 18; ++j) head += "\tSCFactors(" + Iw(j, 2) + ")";
        head += "\tSumSpdFracs";
        Line(kAvgScfDumpUnit, head, kRoutine);
    }
    // j counts from 0 here, while the headings count from 1. A position past the end of a short
    // span reads as 0 instead of running off its data.
    const auto at = [](std::span<const float> a, int j) {
        return j < static_cast<int>(a.size()) ? a[static_cast<std::size_t>(j)] : 0.0f;
    };
    std::string line = "X" + Iw(tg, 3) + ' ' + I(index_value(p)) + ' ' + ExhModeName(mode) + ' ' +
                       I(index_value(v));
    for (const int x : {hour, static_cast<int>(r), grade, n}) line += '\t' + I(x);
    line += '\t' + R(result);
    for (int j = 0; j < 18; ++j) line += '\t' + R(at(fracs, j));
    for (int j = 0; j < 18; ++j) line += '\t' + R(at(factors, j));
    float sum = 0.0f;
    // Only the first n fractions are summed. With n = 14, columns 15 to 18 still show what the
    // span holds there but do not count in the sum.
    for (int j = 0; j < n; ++j) sum += at(fracs, j);
    line += '\t' + R(sum);
    Line(kAvgScfDumpUnit, line, kRoutine);
}

void DumpSpeedFracs(int unit, std::string_view title, VehClass v, Hour hour, int grade) {
    static constexpr std::string_view kRoutine = "DumpSpeedFracs";
    static constexpr std::size_t kMaxLine = 1024;
    const int c = index_value(v);
    const int h = index_value(hour);
    // The indices are checked before the table is touched, because the row is read through a raw
    // pointer below.
    if (c < 1 || c > kVehClassCount || h < 1 || h > kSpeedHours || grade < 1 || grade > kSpeedGrades) return;
    DumpState& st = state();
    // Title and heading come back whenever the unit differs from that of the call before: calls
    // for units A, A, B, A write three headings.
    if (st.spdfrac_first || (st.spdfrac_last_unit != 0 && st.spdfrac_last_unit != unit)) {
        st.spdfrac_last_unit = unit;
        st.spdfrac_first = false;
        Line(unit, TrimRight(title), kRoutine);
        std::string head = "Veh\tPer\tGr\tN\tSum";
        for (int b = 1; b <= 18; ++b) head += "\tBin" + Iw(b, 2);
        Line(unit, head, kRoutine);
    }
    // Points at bin 1 of the row, so row[b] is bin b + 1. This relies on the bins being the
    // adjacent cells of the table.
    const float* row = &SPDFRAC_AVG()(1, hour, v, grade);
    // The row carries its speed code as a float in a cell counted from 1. It is rounded, not
    // truncated, so that 2.9999 reads as 3.
    const int n = SpeedBinCount(static_cast<int>(std::lround(row[kSpeedCodeCell - 1])));
    float sum = 0.0f;
    for (int b = 0; b < n; ++b) sum += row[b];
    std::string line = I(c) + '\t' + I(h) + '\t' + I(grade) + '\t' + I(n) + '\t' + Rz(sum);
    // Only the n bins in use are written, so a line can be shorter than the 18-bin heading. The
    // length is tested before a value is added, and the last one may pass the limit; the cut after
    // the loop restores it.
    for (int b = 0; b < n && line.size() < kMaxLine; ++b) {
        line += '\t';
        line += R(row[b]);
    }
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    Line(unit, TrimRight(line), kRoutine);
}

// Writes the basic rates of one technology-group slot to four units, base + 1 for ALL up to base +
// 4 for HIGH. Ages whose rates agree are folded into one row.
void DumpTG_BER(int base, VehClass veh_class, int model_year_index, int slot, bool post_im, std::string_view label) {
    static constexpr std::string_view kRoutine = "DumpTG_BER";
    static constexpr std::string_view kSets[4] = {"ALL", "NORM", "MODR", "HIGH"};
    static constexpr Pollutant kPols[4] = {Pollutant::THC, Pollutant::CO, Pollutant::NOx, Pollutant::CO2};
    const RunArrays::BasicRateArray& ber = post_im ? RUN_ARRAYS().TG_BER_POST_IM : RUN_ARRAYS().TG_BER_NO_IM;
    // Allocation and rank are tested before the extents are asked for. If a test fails, each rate
    // reads as 0 and the dump still comes out with its full layout.
    const bool readable = ber.allocated() && ber.rank() == 5 && slot >= 1 && slot <= ber.extent(3).count &&
                          ber.extent(0).count >= kAgeCount;
    const int tg = slot >= 1 && slot <= kTgSlotCount ? TG_SLOTS().exh.id(slot) : 0;
    const char fuel_letter = tg > 0 ? EXH_TG_FUEL(tg) : ' ';
    // A NUL would end up inside the text line, so it is replaced by a blank.
    const char fuel = fuel_letter == '\0' ? ' ' : fuel_letter;
    // One age beyond the range's last is included: a last age of 8 dumps ages 1 to 9, capped at
    // the age count that the readable test guarantees.
    const int n = std::min(AgeRange().last + 1, kAgeCount);
    const std::string lbl(TrimRight(label));
    const RegBerTable& reg = REG_BER();

    const auto value = [&](int age, Pollutant p, BasicMode m, RegimeSet set) {
        return readable ? ber(index_from<Age>(age), p, m, index_from<TgSlot>(slot), set) : 0.0f;
    };
    const auto row = [&](int unit, const std::string& age_text, int age, Pollutant p, BasicMode m, RegimeSet set) {
        std::string line = reports::EditI(index_value(veh_class), 2) + '\t' +
                           reports::EditI(model_year_index + 1964, 4) + '\t' + reports::EditI(tg, 3) + '\t' +
                           reports::EditI(index_value(m), 3) + '\t' + reports::EditI(index_value(p), 3) + '\t' +
                           age_text + '\t' + fuel + '\t';
        const auto e = [&line](float x) {
            // NaN and infinity are written as 0, so a 0 in the dump does not prove that the stored
            // rate is 0.
            line += reports::EditE(std::isfinite(x) ? x : 0.0f, 14, 7);
            line += '\t';
        };
        e(value(age, p, m, set));
        // The regime columns do not depend on the set, so the four units repeat the same regime
        // values beside different BER values.
        for (Regime k : kAllRegimes) e(reg(age, p, m, k));
        Line(unit, line, kRoutine);
    };

    for (BasicMode m : index_range<BasicMode>(1, 5)) {
        for (RegimeSet set : index_range(RegimeSet::ALL, RegimeSet::HIGH))
            Line(base + index_value(set) + 1,
                 std::string(" Dumping TG_BER_") + (post_im ? "POST_IM_" : "NO_IM_") +
                     std::string(kSets[index_value(set)]) + " for mode " + I(index_value(m)) + ' ' + lbl,
                 kRoutine);
        for (RegimeSet set : index_range(RegimeSet::ALL, RegimeSet::HIGH)) {
            const int unit = base + index_value(set) + 1;
            Line(unit, " VEH\tMYR\tTG\tMODE\tPOL\tAGE\tFUEL\tBER\tEN\tEM\tEH\tEV\tES", kRoutine);
            // With no ages to show, the unit still gets its title and heading.
            if (n < 1) continue;
            for (Pollutant p : kPols) {
                const float first = value(1, p, m, set);
                bool same = true;
                // Each age is compared with age 1, not with its neighbour, so a slow drift is
                // noticed: steps of 0.6e-6 pass at age 2 and fail at age 3 with 1.2e-6. A NaN
                // fails the test and brings out the row of each age.
                for (int a = 2; a <= n && same; ++a) same = std::fabs(value(a, p, m, set) - first) <= 1.0e-6f;
                if (same) {
                    // The row marked ALL carries the values of age 1, in the regime columns too,
                    // although only the BER column was compared.
                    row(unit, "ALL", 1, p, m, set);
                } else {
                    for (int a = 1; a <= n; ++a) row(unit, I(a), a, p, m, set);
                }
            }
        }
    }
}

}  // namespace zanto::engine
