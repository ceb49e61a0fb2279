// The scenario record: initialisers, deep copy, output options, mode names,
// and the version text of report headers.
#include "scenario/scen_rec.hpp"

#include "core/options.hpp"
#include "core/text.hpp"
#include "scenario/model_dims.hpp"

#include <span>

namespace zanto::scenario {

namespace {

// Every field zero or empty, except the data-edit count and the area I/M
// schedule count, which are -1 (the default-made record).
void SetBlank(ScenRec& s) { s = ScenRec{}; }

// The default lists of the rate mode: speeds 0..130 km/h by 10, temperatures
// 0..40 C by 5, humidities 0..100 % by 10.
void SetZantoDefaults(ScenRec& s) {
    // All report flags are cleared first, so RTL ends as the single report selected whatever the
    // record held before.
    s.zanto_rpt.zero();
    s.zanto_rpt(ZantoReport::RTL) = true;
    s.speed_count = 14;
    s.temp_count = 9;
    s.rh_count = 11;
    // The loop runs over all 24 entries, not just the counted ones, so that no old value survives
    // past a count. Speed 14 becomes 130 and speed 15 becomes -1; temperature 9 becomes 40 and
    // temperature 10 becomes -999.
    for (int i = 1; i <= kZantoListMax; ++i) {
        s.speeds(i) = i <= s.speed_count ? 10.0f * static_cast<float>(i - 1) : -1.0f;
        s.temps(i) = i <= s.temp_count ? 5.0f * static_cast<float>(i - 1) : -999.0f;
        s.rhs(i) = i <= s.rh_count ? 10.0f * static_cast<float>(i - 1) : -1.0f;
    }
}

// The length of a alone bounds the loop, so b must be at least as long; the callers pass two flag
// arrays of one type.
bool SameFlags(std::span<const bool> a, std::span<const bool> b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The first n entries of two lists are equal as reals (a NaN never is).
bool SameListHead(const ZantoList& a, const ZantoList& b, int n) {
    // The clamp keeps a count above 24 from reading past the lists. A count of 0 or -1
    // (InitScenRec) compares nothing and gives true.
    if (n > kZantoListMax) n = kZantoListMax;
    for (int i = 1; i <= n; ++i)
        if (!(a(i) == b(i))) return false;
    return true;
}

// The mode is part of the comparison, so records of different modes never have the same output
// options, even where the options of the mode asked about agree.
bool SameCommonOpts(const ScenRec& a, const ScenRec& b) {
    return a.mode == b.mode && a.pm_mode == b.pm_mode && a.hc_mode == b.hc_mode;
}

// The mode is copied too, so each CopyOutOpts function also switches the destination to the
// source's mode.
void CopyCommonOpts(const ScenRec& src, ScenRec& dst) {
    dst.mode = src.mode;
    dst.pm_mode = src.pm_mode;
    dst.hc_mode = src.hc_mode;
}

}  // namespace

// The blanking must come first: it resets the fields not named below, such as the years, the
// season, the file names and the I/M schedules, whose count stays -1.
void InitScenRec(ScenRec& s) {
    SetBlank(s);
    s.title = std::string(kUntitled);
    s.veh.fill(true);
    s.mode = -1;
    s.area_method = 3;
    s.area_type = 4;
    s.area_number = kTerritoryCounty;
    s.hc_mode = -1;
    s.pm_mode = -1;
    s.talvek_speed_bin = -1;
    s.speed_count = -1;
    s.temp_count = -1;
    s.rh_count = -1;
    s.speeds.fill(-1.0f);
    s.temps.fill(-1.0f);
    s.rhs.fill(-1.0f);
    s.bag_option = -1;
    s.correction_option = -1;
    s.wis.clear();
    // The blank record holds -1 here; 0 matches the empty edit list.
    s.wis_count = 0;
}

// Each step overrides what InitScenRec has set, so that call must stay first; it would otherwise
// wipe the lists and options chosen here. Calendar years, base year and season stay unselected.
void InitScenDefaults(ScenRec& s) {
    InitScenRec(s);
    s.myr.fill(true);
    s.veh = DefaultClassSelection();
    s.hc_mode = 9;   // VOC
    s.pm_mode = 2;   // PM10
    s.talvek_rpt(TalvekReport::CSV_Standard) = true;
    s.talvek_speed_bin = 5;
    SetZantoDefaults(s);
    s.quilmard_rpt(QuilmardReport::OUT_NoIM) = true;
    s.bag_option = 6;             // "FTP_Composite"
    s.correction_option = 2;      // "Corrected"
}

int CopyScenRec(const ScenRec& source, ScenRec& dest) {
    // A self-copy returns the stored count as it is, without the recount below.
    if (&source == &dest) return dest.wis_count;
    // Every member has value semantics: the edits, their arrays and the
    // schedule array are duplicated, so the two records share nothing.
    dest = source;
    // The count is taken from the list, not from the source: a blank record with count -1 and no
    // edits arrives with count 0, while the source keeps its -1.
    dest.wis_count = static_cast<std::int32_t>(dest.wis.size());
    return dest.wis_count;
}

// The list itself is asked, so a count of -1 or a stale one has no influence.
bool ScenHasWIS(const ScenRec& s) { return !s.wis.empty(); }
bool IsTalvekMode(const ScenRec& s) { return s.mode == kModeTalvek; }
bool IsZantoMode(const ScenRec& s) { return s.mode == kModeZanto; }
bool IsQuilmardMode(const ScenRec& s) { return s.mode == kModeQuilmard; }
bool IsAreaMethodAvgOrCounty(const ScenRec& s) { return s.area_method == 2 || s.area_method == 3; }

int Get_FirstHourSlot(const ScenRec& s) { return s.talvek_hourly ? 1 : kDaySlot; }

int Get_Season(const ScenRec& s) {
    // The codes are tried in rising order, so a month wins over annual when both are set. The
    // fallback equals the annual code; a caller who must tell "none" from "annual" needs
    // AnySeasonSelected_Scen.
    for (Season k : index_range(Season::Jan, Season::Annual))
        if (s.season(k)) return index_value(k);
    return index_value(Season::Annual);
}

int ModeFromName(std::string_view text) {
    const std::string up = UpperCase(text);
    // Just the trailing blanks go: "zanto  " gives 2, but a name with a blank before it gives -1,
    // the same value as an unset mode.
    const std::string_view name = TrimRight(up);
    if (name == "TALVEK") return kModeTalvek;
    if (name == "ZANTO") return kModeZanto;
    if (name == "QUILMARD") return kModeQuilmard;
    return -1;
}

const std::array<std::string, 3>& ModeNames() {
    static const std::array<std::string, 3> names = {"Talvek", "Zanto", "Quilmard"};
    return names;
}

std::string ModeToName(int mode) {
    // Modes count from 1 and the array from 0, so mode 1 reads entry 0; the range test keeps the
    // -1 of an unset mode from becoming an index.
    if (mode >= 1 && mode <= 3) return ModeNames()[static_cast<std::size_t>(mode - 1)];
    return "MODE-ERROR";
}

bool SameOutOpts_Talvek(const ScenRec& a, const ScenRec& b) {
    if (!SameCommonOpts(a, b) || a.talvek_speed_bin != b.talvek_speed_bin ||
        a.talvek_hourly != b.talvek_hourly)
        return false;
    return SameFlags(a.talvek_rpt.raw(), b.talvek_rpt.raw());
}

bool SameOutOpts_Zanto(const ScenRec& a, const ScenRec& b) {
    if (!SameCommonOpts(a, b) || a.speed_count != b.speed_count || a.temp_count != b.temp_count ||
        a.rh_count != b.rh_count)
        return false;
    // The counts are known to be equal here, so those of a serve both records. Entries beyond a
    // count are ignored.
    return SameListHead(a.speeds, b.speeds, a.speed_count) &&
           SameListHead(a.temps, b.temps, a.temp_count) && SameListHead(a.rhs, b.rhs, a.rh_count) &&
           SameFlags(a.zanto_rpt.raw(), b.zanto_rpt.raw());
}

bool SameOutOpts_Quilmard(const ScenRec& a, const ScenRec& b) {
    if (!SameCommonOpts(a, b) || a.bag_option != b.bag_option ||
        a.correction_option != b.correction_option)
        return false;
    return SameFlags(a.quilmard_rpt.raw(), b.quilmard_rpt.raw());
}

// The fields carried are those SameOutOpts_Talvek compares; an option added to one function
// belongs in the other as well.
void CopyOutOpts_Talvek(const ScenRec& src, ScenRec& dst) {
    CopyCommonOpts(src, dst);
    dst.talvek_rpt = src.talvek_rpt;
    dst.talvek_hourly = src.talvek_hourly;
    dst.talvek_speed_bin = src.talvek_speed_bin;
}

void CopyOutOpts_Zanto(const ScenRec& src, ScenRec& dst) {
    CopyCommonOpts(src, dst);
    dst.zanto_rpt = src.zanto_rpt;
    dst.speed_count = src.speed_count;
    dst.temp_count = src.temp_count;
    dst.rh_count = src.rh_count;
    // The lists are copied whole, with the fill values past the counts, so nothing of the
    // destination's longer list remains behind a shorter one.
    dst.speeds = src.speeds;
    dst.temps = src.temps;
    dst.rhs = src.rhs;
}

void CopyOutOpts_Quilmard(const ScenRec& src, ScenRec& dst) {
    CopyCommonOpts(src, dst);
    dst.quilmard_rpt = src.quilmard_rpt;
    dst.bag_option = src.bag_option;
    dst.correction_option = src.correction_option;
}

const VehFlags& DefaultClassSelection() {
    // Built once, at the first call, and shared from then on; InitScenDefaults takes a copy, so
    // changing a scenario's classes leaves the default alone.
    static const VehFlags sel = [] {
        VehFlags f;
        for (VehClass c : index_range(VehClass::PC, VehClass::MC)) f(c) = true;
        return f;
    }();
    return sel;
}

std::string& ProgramName() {
    // The caller gets the stored string itself, so an assignment through the reference changes
    // what every later call returns.
    static std::string text = "Empty program name";
    return text;
}

std::string& ProgramVersionText() {
    static std::string text = "Empty version string";
    return text;
}

std::string MakeRptTitle(const ScenRec& scen) {
    std::string title(TrimRight(ProgramVersionText()));
    if (ScenHasWIS(scen)) title += " ** WIS Enabled **";
    const std::string flags(Trim(OptionFlagText()));
    // A listing of one character or none adds nothing, while "AB" would add " Dbg: AB".
    if (flags.size() > 1) title += " Dbg: " + flags;
    return title;
}

}  // namespace zanto::scenario
