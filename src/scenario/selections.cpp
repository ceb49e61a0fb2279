// Selections of years, vehicle classes and seasons, and their summary texts.
#include "scenario/selections.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/model_dims.hpp"

#include <algorithm>
#include <span>

namespace zanto::scenario {

namespace {

// Upper limits, not padded widths: Fit cuts longer texts and leaves shorter ones as they are.
constexpr std::size_t kSummaryWidth = 64;
constexpr std::size_t kShortWidth = 24;
constexpr int kCalYearCount = kLastCalYear - kFirstCalYear + 1;        // 44
constexpr int kModelYearCount = kLastModelYear - kFirstModelYear + 1;  // 76

// Lowest and highest value and count of the set flags among raw[first..last]
// (0-based positions), where position i stands for value base + i; nothing
// set leaves the empty values.
void RangeOf(std::span<const bool> raw, int base, int first, int last, int empty_lo,
             int empty_hi, int& lowest, int& highest, int& count) {
    // These values stand when no flag is set. Callers pass a lowest above the highest, so a loop
    // between them does not run.
    lowest = empty_lo;
    highest = empty_hi;
    count = 0;
    for (int i = first; i <= last; ++i) {
        if (!raw[static_cast<std::size_t>(i)]) continue;
        // Positions rise, so the first hit is the lowest and each later hit replaces the highest.
        // With base 1997 and positions 3 and 13 set, the result is 2000, 2010 and count 2.
        if (count == 0) lowest = base + i;
        highest = base + i;
        ++count;
    }
}

template <class Flags>
int CountSet(const Flags& flags) {
    const auto raw = flags.raw();
    return static_cast<int>(std::count(raw.begin(), raw.end(), true));
}

std::string Fit(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

std::string Num(int v) { return IntToText(v); }

// "All" for a contiguous selection, else the count.
std::string Quantifier(int n, int lowest, int highest) {
    // A selection has no gaps when its count equals its span: 2000 to 2004 with 5 years set gives
    // "All", with 3 years set "3".
    return n == highest - lowest + 1 ? std::string("All") : Num(n);
}

// The summary of a year selection: kind is "calendar" or "model", total the
// number of years of the range.
std::string YearSummary(std::string_view kind, int n, int lo, int hi, int total) {
    std::string k(kind);
    std::string cap = k;
    // This arithmetic needs a kind that starts with a lower-case ASCII letter; an empty kind has
    // no first letter to change.
    cap[0] = static_cast<char>(cap[0] - 'a' + 'A');
    if (n == 0) return "No " + k + " years";
    if (n == 1) return cap + " year " + Num(lo);
    if (n == 2) return cap + " years " + Num(lo) + " and " + Num(hi);
    // The full range is tested before Quantifier, which would also call it "All" and then add the
    // range. A partial selection reads, for example, "3 calendar years in the range 2000 to 2004".
    if (n >= total) return "All " + k + " years";
    return Quantifier(n, lo, hi) + " " + k + " years" + " in the range " + Num(lo) + " to " + Num(hi);
}

std::string Selected(std::string text) { return std::string(TrimRight(text)) + " selected"; }

// Window of model years whose age at the calendar year is 1..45.
void MYrWindow(int cal_year, int& first, int& last) {
    // Both ends are held to the table's years: 2020 gives 1976 to 2020, and 2000 gives 1965 to
    // 2000 instead of starting at 1956. A calendar year before 1965 gives a first year above the
    // last, an empty window.
    first = std::max(kFirstModelYear, cal_year - (kAgeCount - 1));
    last = std::min(cal_year, kLastModelYear);
}

}  // namespace

bool IsValidCYr(int y) { return y >= kFirstCalYear && y <= kLastCalYear; }
bool IsValidBYr(int y) { return y >= kFirstBaseYear && y <= kLastCalYear; }
bool IsValidMYr(int y) { return y >= kFirstModelYear && y <= kLastModelYear; }
bool IsValidVeh(int c) { return c >= 1 && c <= kVehClassCount; }
bool IsValidSeason(int c) { return c >= 1 && c <= 15; }

// The range test must stand first, since its short circuit keeps a year outside the table from
// being used as an index.
bool Is_CYr_Selected(const ScenRec& s, int y) { return IsValidCYr(y) && s.cyr(y); }
bool Is_BYr_Selected(const ScenRec& s, int y) { return IsValidBYr(y) && s.byr(y); }

bool AnyCYrSelected(const CYrFlags& f) { return AnyFlagSet(f); }
bool AnyMYrSelected(const MYrFlags& f) { return AnyFlagSet(f); }
bool AnyVehSelected(const VehFlags& f) { return AnyFlagSet(f); }
bool AnyCYrSelected_Scen(const ScenRec& s) { return AnyFlagSet(s.cyr); }
bool AnyMYrSelected_Scen(const ScenRec& s) { return AnyFlagSet(s.myr); }
bool AnyVehSelected_Scen(const ScenRec& s) { return AnyFlagSet(s.veh); }
bool AnySeasonSelected_Scen(const ScenRec& s) { return AnyFlagSet(s.season); }
// Exactly one: no base year and two base years both give false.
bool OneBYrSelected(const BYrFlags& f) { return CountSet(f) == 1; }

void Get_CYr_Range(const CYrFlags& f, int& lo, int& hi, int& n) {
    // The positions passed count from 0, so the last one is the number of years less 1; the empty
    // values lie one year outside the range at either end.
    RangeOf(f.raw(), kFirstCalYear, 0, kCalYearCount - 1, kLastCalYear + 1, kFirstCalYear - 1, lo, hi, n);
}

void Get_BYr_Range(const BYrFlags& f, int& lo, int& hi, int& n) {
    RangeOf(f.raw(), kFirstBaseYear, 0, kLastCalYear - kFirstBaseYear, kLastCalYear + 1, kFirstBaseYear - 1, lo, hi,
            n);
}

void Get_MYr_Range(const MYrFlags& f, int& lo, int& hi, int& n) {
    RangeOf(f.raw(), kFirstModelYear, 0, kModelYearCount - 1, kLastModelYear + 1, kFirstModelYear - 1, lo, hi, n);
}

void Get_MYr_Range_ForCYr(const MYrFlags& f, int cal_year, int& lo, int& hi, int& n) {
    int first = 0, last = 0;
    MYrWindow(cal_year, first, last);
    // The window's years are turned into positions: 2020 examines 11 to 55. An empty window makes
    // the loop in RangeOf run zero times, so the empty values come back and no flag is read.
    RangeOf(f.raw(), kFirstModelYear, first - kFirstModelYear, last - kFirstModelYear, kLastModelYear + 1,
            kFirstModelYear - 1, lo, hi, n);
}

bool InMYrWindow(int cal_year, int model_year) {
    int first = 0, last = 0;
    MYrWindow(cal_year, first, last);
    // The window comes from the same helper as in Get_MYr_Range_ForCYr and MYrSummaryText, so the
    // three agree on its ends.
    return model_year >= first && model_year <= last;
}

void Get_Veh_Range(const VehFlags& f, int& lo, int& hi, int& n) {
    // Base 1 makes position 0 class 1. The placeholder classes are examined too, so a set one can
    // raise the highest value and the count.
    RangeOf(f.raw(), 1, 0, kVehClassCount - 1, kVehClassCount + 1, 0, lo, hi, n);
}

std::string CYrSummaryText(const CYrFlags& f) {
    int lo = 0, hi = 0, n = 0;
    Get_CYr_Range(f, lo, hi, n);
    return Fit(YearSummary("calendar", n, lo, hi, kCalYearCount), kSummaryWidth);
}

std::string CYrSelectedText(const CYrFlags& f) {
    // An empty selection gets a prompt here, where CYrSummaryText would say "No calendar years".
    if (!AnyCYrSelected(f)) return "Select a Calendar Year";
    return Fit(Selected(CYrSummaryText(f)), kSummaryWidth);
}

std::string CYrShortText(const CYrFlags& f) {
    int lo = 0, hi = 0, n = 0;
    Get_CYr_Range(f, lo, hi, n);
    std::string t;
    if (n == 0) t = "NO CYrs";
    else if (n == 1) t = "CYr " + Num(lo);
    else if (n == 2) t = "CYrs " + Num(lo) + " and " + Num(hi);
    else if (n >= kCalYearCount) t = "All CYrs";
    else t = Quantifier(n, lo, hi) + " CYrs " + Num(lo) + " to " + Num(hi);
    return Fit(t, kShortWidth);
}

std::string MYrSelectedText(const MYrFlags& f) {
    int lo = 0, hi = 0, n = 0;
    Get_MYr_Range(f, lo, hi, n);
    // Nothing selected has no special text here: the result is "No model years selected".
    return Fit(Selected(YearSummary("model", n, lo, hi, kModelYearCount)), kSummaryWidth);
}

std::string MYrSummaryText(const ScenRec& s, int cal_year) {
    // The years outside the window are cleared in a copy, so the scenario's own selection stays.
    // With all model years set, 2020 gives "All model years in the range 1976 to 2020 selected".
    MYrFlags window = s.myr;
    int first = 0, last = 0;
    MYrWindow(cal_year, first, last);
    for (int y = kFirstModelYear; y <= kLastModelYear; ++y)
        if (y < first || y > last) window(y) = false;
    return MYrSelectedText(window);
}

bool& BYrWarningAnswer() {
    // One answer for the whole program, true until a caller writes through the reference; each
    // BYrSummaryText warning sets it to true again.
    static bool answer = true;
    return answer;
}

std::string BYrSummaryText(const BYrFlags& f) {
    int lo = 0, hi = 0, n = 0;
    Get_BYr_Range(f, lo, hi, n);
    if (n == 0) return "No Alternate base data year";
    // Execution goes on after the warning, and the text below names the lowest year. The warning
    // is repeated at each call while more than one year is set.
    if (n > 1) {
        // Text building asks nobody: the warning goes to the console and the
        // log, and the answer is the one an unanswered warning gives (OK).
        WarningMsg("BYrSummaryText",
                   "No. of Alternate base years = (" + Num(n) + ") Exceeds allowed (1). "
                   "Base Year Selections Voided. Please Make Corrections, if desired.",
                   true);
        BYrWarningAnswer() = true;
    }
    return Fit("Alternate Base data year " + Num(lo), kSummaryWidth);
}

std::string BYrSelectedText(const BYrFlags& f) {
    // Zero is handled here, so the "No Alternate base data year" text never gets " selected"
    // added. Several base years still raise the warning through BYrSummaryText.
    if (CountSet(f) == 0) return "Alternate Base Data Year INACTIVE";
    return Fit(Selected(BYrSummaryText(f)), kSummaryWidth);
}

std::string VehSelectedText(const VehFlags& f) {
    // The number of set flags alone picks the text, and above 16 the total named becomes 21.
    // DefaultClassSelection, with 16 set, gives "All vehicle classes selected"; the selection of
    // InitScenRec, with all set, gives "All 21 vehicle classes selected".
    const int n = CountSet(f);
    std::string t;
    if (n == 0) t = "No vehicle classes";
    else if (n <= 15) t = Num(n) + " of 16 vehicle classes";
    else if (n == 16) t = "All vehicle classes";
    else if (n < kVehClassCount) t = Num(n) + " of 21 vehicle classes";  // placeholders included
    else t = "All 21 vehicle classes";
    return Fit(Selected(t), kSummaryWidth);
}

}  // namespace zanto::scenario
