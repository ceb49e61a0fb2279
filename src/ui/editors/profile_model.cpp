// The diurnal profile editor's model (see the header): the profiles and vapour
// pressures in display units, their field and range checks, the paste, Apply
// with the spread of an Annual profile, Cancel and the editor's texts.
#include "ui/editors/profile_model.hpp"

#include "core/text.hpp"
#include "data/climate_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "core/name_tables.hpp"
#include "scenario/areas.hpp"
#include "scenario/wis_room.hpp"
#include "scenario/wis_store.hpp"
#include "scenario/wis_types.hpp"
#include "ui/dialogs/clipboard_tables.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/input_checks.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zanto::ui::editors {

namespace {

using scenario::kAreaMethodAverage;
using scenario::kAreaMethodOneCounty;
using engine::AREA1_RH;
using engine::AREA1_RVP;
using engine::AREA1_TEMP;

Season season_of(int s) { return index_from<Season>(s); }

float to_celsius(float f) { return (f - 32.0f) * 5.0f / 9.0f; }
float to_fahrenheit(float c) { return c * 9.0f / 5.0f + 32.0f; }

// The stored cell of hour h (1..24) and season s of the current tab.
float& hour_cell(const ProfileEditState& st, int h, int s, int sub_area) {
    // Both tables are returned by reference, so a write through the result changes the stored
    // table at once. In averaged mode sub_area is ignored and callers pass 0. Neither table takes
    // a calendar year, unlike the vapour pressures below.
    const bool temp = st.kind == ProfileKind::Temperature;
    const Hour hour = index_from<Hour>(h);
    if (st.averaged) return temp ? AREA1_TEMP()(hour, season_of(s)) : AREA1_RH()(hour, season_of(s));
    const SubArea d = index_from<SubArea>(sub_area);
    return temp ? data::TEMP_PROFILE()(hour, season_of(s), d) : data::RH_PROFILE()(hour, season_of(s), d);
}

// The stored vapour pressure (psi) of slot k of the year of the current tab.
float& rvp_cell(const ProfileEditState& st, int k, int sub_area) {
    if (st.averaged) return AREA1_RVP()(season_of(k), st.cal_year);
    return data::RVP_TABLE()(season_of(k), st.cal_year, index_from<SubArea>(sub_area));
}

// Temperatures are stored in Fahrenheit and edited in Celsius: a stored 50 shows as 10. Humidity
// passes through unchanged.
float stored_display(const ProfileEditState& st, int h, int s, int sub_area) {
    const float v = hour_cell(st, h, s, sub_area);
    return st.kind == ProfileKind::Temperature ? to_celsius(v) : v;
}

// The inverse of stored_display, writing straight into the table cell: 10 typed for a temperature
// is stored as 50.
void store_display(const ProfileEditState& st, int h, int s, int sub_area, float v) {
    hour_cell(st, h, s, sub_area) = st.kind == ProfileKind::Temperature ? to_fahrenheit(v) : v;
}

// The size of shift, in display units, below which the Annual spread counts as settled.
float tolerance(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Temperature: return 0.004f;
        case ProfileKind::Humidity: return 0.01f;
        case ProfileKind::Rvp: return 0.0052f;
    }
    return 0.0f;
}

// Slot 15 of every hour as the mean of the months, where no edit of the
// kind is recorded for the context.
void prepare_annual(ProfileEditState& st, const scenario::ScenRec& scen, const scenario::WISAppliesTo& context) {
    // Once an edit is recorded, slot 15 holds what Apply stored, and recomputing it here would
    // overwrite that.
    if (scenario::WIS_FindForEditor(scen, context, ProfileItemType(st.kind))) return;
    if (st.kind == ProfileKind::Rvp) {
        // With data by sub-area, slot 15 of the vapour pressure table is left as stored.
        if (!st.averaged) return;
        float sum = 0.0f;
        for (int k = 1; k <= 12; ++k) sum += rvp_cell(st, k, 0);
        rvp_cell(st, kAnnualSeason, 0) = sum / 12.0f;
        return;
    }
    // Relies on OpenProfileState having just rebuilt the loop list for this scenario.
    const scenario::AreaLoopListRec& list = scenario::AreaLoopList();
    const int n = st.averaged ? 1 : list.count;
    // The sub-areas of all tabs are prepared in one go, because a later tab change just loads the
    // stored cells.
    for (int t = 1; t <= n; ++t) {
        const int a = st.averaged ? 0 : list.at(t);
        for (int h = 1; h <= kProfileFields; ++h) {
            float sum = 0.0f;
            // The mean is taken in stored units. The Fahrenheit scale is linear, so it is also the
            // Celsius mean: 50 and 68 give 59, which is 15, the mean of 10 and 20.
            for (int k = 1; k <= 12; ++k) sum += hour_cell(st, h, k, a);
            hour_cell(st, h, kAnnualSeason, a) = sum / 12.0f;
        }
    }
}

// Tabs count from 1 and index the loop list directly, so the caller must keep tab within 1 to
// tab_count. Averaged data has no sub-area and yields 0.
int tab_sub_area(const ProfileEditState& st, int tab) {
    return st.averaged ? 0 : scenario::AreaLoopList().at(tab);
}

}  // namespace

ProfileEditState& ProfileState() {
    static ProfileEditState s;
    return s;
}

// Bounds are in the units of the fields, so vapour pressure limits are in kPa although the table
// holds psi.
float ProfileMin(ProfileKind kind) { return kind == ProfileKind::Rvp ? 44.0f : 0.0f; }
float ProfileMax(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Temperature: return 40.0f;
        case ProfileKind::Humidity: return 100.0f;
        case ProfileKind::Rvp: return 96.0f;
    }
    return 0.0f;
}

std::string ProfileFieldName(ProfileKind kind, int season) {
    switch (kind) {
        case ProfileKind::Temperature: return "Temperature (C)";
        case ProfileKind::Humidity: return "Relative Humidity (%)";
        case ProfileKind::Rvp: return "RVP (kPa) " + PadRight(zanto::SeasonName(season), zanto::kSeasonNameWidth);
    }
    return {};
}

int ProfileItemType(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Temperature: return 1;
        case ProfileKind::Humidity: return 3;
        case ProfileKind::Rvp: return 5;
    }
    return 0;
}

int ProfileValueCount(ProfileKind kind) { return kind == ProfileKind::Rvp ? kRvpFields : kProfileFields; }

void OpenProfileState(ProfileEditState& st, ProfileKind kind, const scenario::ScenRec& scen,
                      const scenario::WISAppliesTo& context) {
    // Starts from a blank state so nothing survives from an earlier opening. The order below
    // matters: kind, year, season and averaged steer the cell lookups, and the loop list must be
    // built before its count or any tab's sub-area is read.
    st = ProfileEditState{};
    st.kind = kind;
    st.cal_year = context.cal_year;
    st.season = context.season;
    st.averaged = scen.area_method == kAreaMethodAverage || scen.area_method == kAreaMethodOneCounty;
    // The even number stands for averaged data and the next odd one for data by sub-area:
    // temperature gives 2 or 3, humidity 4 or 5, vapour pressure 6 or 7.
    const int first = kind == ProfileKind::Temperature ? 2 : kind == ProfileKind::Humidity ? 4 : 6;
    st.editor_kind = st.averaged ? first : first + 1;
    scenario::Area_LoopList_Scen(scen);
    st.list_count = scenario::AreaLoopList().count;
    st.tab_count = st.averaged ? 1 : st.list_count;
    // Must come before LoadProfileValues, or the fields would show the old slot 15.
    if (st.season == kAnnualSeason) prepare_annual(st, scen, context);
    st.current_tab = 1;
    st.sub_area = tab_sub_area(st, 1);
    LoadProfileValues(st);
    ResetRangeFlags(st);
    st.pending = false;
}

void LoadProfileValues(ProfileEditState& st) {
    // Vapour pressure fills 15 fields with the slots of one year; the other kinds fill 24 fields
    // with the hours of one season.
    if (st.kind == ProfileKind::Rvp) {
        for (int k = 1; k <= kRvpFields; ++k)
            st.values[static_cast<std::size_t>(k - 1)] = rvp_cell(st, k, st.sub_area) * kKpaPerPsi;
    } else {
        for (int h = 1; h <= kProfileFields; ++h)
            st.values[static_cast<std::size_t>(h - 1)] = stored_display(st, h, st.season, st.sub_area);
    }
    // The untouched copy lets Apply tell which vapour pressures changed and gives the Annual
    // spread its starting months.
    st.loaded = st.values;
}

bool SelectProfileTab(ProfileEditState& st, int tab) {
    // Loading another tab replaces the working values, so the change is refused while edits await
    // Apply or Cancel. The tab range is checked before it indexes the loop list.
    if (st.pending || st.field_changed || tab < 1 || tab > st.tab_count) return false;
    st.current_tab = tab;
    st.sub_area = tab_sub_area(st, tab);
    LoadProfileValues(st);
    ResetRangeFlags(st);
    st.pending = false;
    return true;
}

void ProfileFieldFocus(ProfileEditState& st) { st.field_changed = false; }

void ProfileFieldChanged(ProfileEditState& st) {
    // The two flags live differently: field_changed ends when the field is left, while pending
    // lasts until Apply or Cancel settles the edit.
    st.field_changed = true;
    st.pending = true;
}

float ProfileFieldLeft(ProfileEditState& st, int field, float typed) {
    float& w = st.values[static_cast<std::size_t>(field - 1)];
    // An untouched field hands back the held value rather than the typed argument, which may be
    // its rounded display.
    if (!st.field_changed) return w;
    st.field_changed = false;
    // Text that matches the held value at one decimal does not replace it, so the finer digits
    // survive: with 21.34 held, 21.3 leaves 21.34 in place.
    if (!RealsDifferAsText(typed, w, 1)) return typed;
    int status = 0;
    float v = typed;
    // The held value goes along with the typed one and the kind's bounds; whatever the check
    // returns becomes the working value and is handed back for the field to show.
    v = CheckRealRange(status, v, w, ProfileMin(st.kind), ProfileMax(st.kind), ProfileFieldName(st.kind, st.season));
    w = v;
    return v;
}

// All three parts must be entered again after this, and the next key in the constant's box takes a
// fresh snapshot of the hours.
void ProfileRangeTicked(ProfileEditState& st) {
    st.lower_ok = st.upper_ok = st.value_ok = false;
    st.range_typing = false;
}

void ResetRangeFlags(ProfileEditState& st) {
    ProfileRangeTicked(st);
    st.range_note.clear();
    // The boxes are blanked with the flags.
    st.lower_hour = st.upper_hour = 0;
}

namespace {

// The range tool's constant: the box's text as one number (blanks around
// it), nullopt when it is not one.
std::optional<float> range_value(std::string_view text) { return ParseRealItem(Trim(text)); }

// The cast drops decimals, which loses nothing for the whole-number bounds in use: 44.0 becomes
// "44".
std::string bound_text(float v) { return IntToText(static_cast<int>(v)); }

// Why a constant typed into the range tool fills nothing: empty for a
// number within the kind's bounds and for a blank box.
std::string range_note(ProfileKind kind, std::string_view text) {
    if (IsBlank(text)) return {};
    const std::optional<float> x = range_value(text);
    const std::string lo = bound_text(ProfileMin(kind)), hi = bound_text(ProfileMax(kind));
    // NaN has to be caught here, since both comparisons of the range test below are false for it.
    if (!x || !std::isfinite(*x))
        return "\"" + std::string(Trim(text)) + "\" is not a number (" + lo + " to " + hi +
               ", decimals after a point: 24.5): no hour changed";
    if (*x < ProfileMin(kind) || *x > ProfileMax(kind))
        return std::string(Trim(text)) + " is outside " + lo + " to " + hi + " (" +
               std::string(TrimRight(ProfileFieldName(kind, kAnnualSeason))) + "): no hour changed";
    return {};
}

}  // namespace

bool ProfileRangeText(ProfileEditState& st, bool ticked, int which, const std::string& lower_text,
                      const std::string& upper_text, const std::string& value_text, int* shown_lower,
                      int* shown_upper) {
    // Unticked, the flags are cleared first and the code below can set at most one again, so such
    // a call checks its box but fills no hours.
    if (!ticked) ProfileRangeTicked(st);
    // An hour box reads as an integer field does (a blank box is 0, an
    // unreadable one the unreadable value) and is checked against 0 to 23;
    // "Use Default" keeps the hour the box held.
    auto hour = [](const std::string& text, int held, const char* name) {
        int status = 0;
        int n = WholeTextToInt(text, kUnreadableInt, 0);
        return CheckIntRange(status, n, held, 0, 23, name);
    };
    // The hour just checked is read again as the field shows it afterwards,
    // so a corrected hour does not ask a second time.
    std::string lo_text(lower_text), hi_text(upper_text);
    // Accepting a bound ends the current typing of the constant, so the next key there takes the
    // hours as they then stand as its base.
    if (which == 1) {
        const int m = hour(lower_text, st.lower_hour, "Lower Range");
        if (shown_lower) *shown_lower = m;
        lo_text = IntToText(m);
        st.lower_hour = m;
        st.lower_ok = true;
        st.range_typing = false;
    } else if (which == 2) {
        const int m = hour(upper_text, st.upper_hour, "Upper Range");
        if (shown_upper) *shown_upper = m;
        hi_text = IntToText(m);
        st.upper_hour = m;
        st.upper_ok = true;
        st.range_typing = false;
    } else if (which == 3) {
        // The hours as they were before this typing of the constant began
        // (nothing else has changed them since its last key).
        if (st.range_typing && st.values == st.range_filled) {
            // Each key first undoes the fill of the key before. Typing 24.5 fills 2, then 24, then
            // 24.5, each time over the original hours; going on to 245 is out of range and leaves
            // the originals back in place.
            st.values = st.range_base;
            // Pending goes back too, so undoing a fill on an otherwise unedited tab does not leave
            // it marked as edited.
            st.pending = st.range_base_pending;
        } else {
            st.range_base = st.values;
            st.range_base_pending = st.pending;
            st.range_typing = true;
        }
        st.range_note = range_note(st.kind, value_text);
        // A blank box gives an empty note as well, so it needs its own test to keep it from
        // counting as a constant.
        st.value_ok = st.range_note.empty() && !IsBlank(value_text);
        st.range_filled = st.values;
    }
    // The three parts may arrive in any order; the fill waits for the last of them.
    if (!(st.lower_ok && st.upper_ok && st.value_ok)) return false;
    const std::optional<float> x = range_value(value_text);
    if (!x) return false;
    const int lo = hour(lo_text, st.lower_hour, "Lower Range"), hi = hour(hi_text, st.upper_hour, "Upper Range");
    // An hour from 0 to 23 is the array index itself, so hour 6 is field 7. Both ends are included
    // and reversed bounds are swapped: 22 and 3 fill hours 3 to 22, not across midnight.
    for (int h = std::min(lo, hi); h <= std::max(lo, hi); ++h) st.values[static_cast<std::size_t>(h)] = *x;
    st.pending = true;
    // A new constant (or a key of it) fills again, not a change of an hour.
    st.value_ok = false;
    // Records the filled hours so the next key can see that nothing else touched them and undo
    // this fill.
    if (which == 3) st.range_filled = st.values;
    return true;
}

bool ProfilePasteValues(ProfileEditState& st, std::span<const float> row) {
    const int n = ProfileValueCount(st.kind);
    // A longer row is accepted and its surplus ignored; a shorter one is refused.
    if (st.pending || static_cast<int>(row.size()) < n) return false;
    const float lo = ProfileMin(st.kind), hi = ProfileMax(st.kind);
    // Every value is checked before the first is copied, so a refused paste leaves the working
    // values whole. The finite test is needed because NaN passes both comparisons.
    for (int i = 0; i < n; ++i) {
        const float v = row[static_cast<std::size_t>(i)];
        if (!std::isfinite(v) || v < lo || v > hi) return false;
    }
    std::copy_n(row.begin(), n, st.values.begin());
    ResetRangeFlags(st);
    st.pending = true;
    return true;
}

int SpreadAnnual(std::array<float, 15>& m, float target, float lo, float hi, float tol) {
    int passes = 0;
    while (passes < 10) {
        ++passes;
        const float d = target - m[14];
        float sum = 0.0f;
        for (int k = 0; k < 12; ++k) {
            m[static_cast<std::size_t>(k)] = std::min(hi, std::max(lo, m[static_cast<std::size_t>(k)] + d));
            sum += m[static_cast<std::size_t>(k)];
        }
        m[14] = sum / 12.0f;
        // The shift is measured before it is applied, so a spread that meets no bound takes a
        // second pass to confirm it. After ten passes the loop ends even if the mean is still
        // short.
        if (std::fabs(d) < tol) break;
    }
    return passes;
}

// The same spread for 24 hours together: passes go on for all rows until every hour's shift in one
// pass is below tol, so a settled row still takes tiny shifts. targets needs at least 24 entries,
// and m[h][14] must hold the starting mean.
int SpreadAnnualHours(std::array<std::array<float, 15>, 24>& m, std::span<const float> targets, float lo, float hi,
                      float tol) {
    int passes = 0;
    while (passes < 10) {
        ++passes;
        bool settled = true;
        for (std::size_t h = 0; h < m.size(); ++h) {
            std::array<float, 15>& row = m[h];
            const float d = targets[h] - row[14];
            float sum = 0.0f;
            for (int k = 0; k < 12; ++k) {
                row[static_cast<std::size_t>(k)] = std::min(hi, std::max(lo, row[static_cast<std::size_t>(k)] + d));
                sum += row[static_cast<std::size_t>(k)];
            }
            row[14] = sum / 12.0f;
            if (!(std::fabs(d) < tol)) settled = false;
        }
        if (settled) break;
    }
    return passes;
}

bool ProfileApply(ProfileEditState& st, scenario::ScenRec& scen, scenario::WISAppliesTo& context) {
    // Works on a copy so that a refused edit leaves the caller's context, the tables and the
    // pending edits as they were.
    scenario::WISAppliesTo probe = context;
    probe.cal_year = st.cal_year;
    probe.season = st.season;
    probe.sub_area = st.sub_area;
    const int type = ProfileItemType(st.kind);
    if (!scenario::WIS_CanAddEdit(scen, probe, type)) return false;
    context = probe;
    const float lo = ProfileMin(st.kind), hi = ProfileMax(st.kind), tol = tolerance(st.kind);
    const int a = st.sub_area;
    if (st.kind == ProfileKind::Rvp) {
        std::array<float, kRvpFields> v{};
        std::copy_n(st.values.begin(), kRvpFields, v.begin());
        if (st.season == kAnnualSeason) {
            // The typed Annual value must be saved first, because v is then refilled with the
            // loaded months. Changes typed into the other slots are dropped in this mode.
            const float target = v[14];
            float sum = 0.0f;
            for (int k = 1; k <= 14; ++k) v[static_cast<std::size_t>(k - 1)] = st.loaded[static_cast<std::size_t>(k - 1)];
            for (int k = 0; k < 12; ++k) sum += v[static_cast<std::size_t>(k)];
            // The starting mean is computed from the months themselves, since the loaded slot 15
            // need not match them and would give a wrong first shift.
            v[14] = sum / 12.0f;
            SpreadAnnual(v, target, lo, hi, tol);
        }
        for (int k = 1; k <= kRvpFields; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1);
            // A slot shown as loaded keeps its stored pressure exactly.
            if (v[i] != st.loaded[i]) rvp_cell(st, k, a) = v[i] * kPsiPerKpa;
        }
    } else if (st.season == kAnnualSeason) {
        // The months come from the stored tables, because the fields hold just the Annual value of
        // each hour, which serves as the target.
        std::array<std::array<float, 15>, 24> m{};
        for (int h = 1; h <= kProfileFields; ++h)
            for (int k = 1; k <= 15; ++k)
                m[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(k - 1)] = stored_display(st, h, k, a);
        SpreadAnnualHours(m, std::span<const float>(st.values.data(), kProfileFields), lo, hi, tol);
        // Slots 13 and 14 stay as they were stored.
        for (int h = 1; h <= kProfileFields; ++h)
            for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15})
                store_display(st, h, k, a, m[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(k - 1)]);
    } else {
        // All 24 hours of the season are written back, edited or not.
        for (int h = 1; h <= kProfileFields; ++h)
            store_display(st, h, st.season, a, st.values[static_cast<std::size_t>(h - 1)]);
    }
    scenario::WIS_AddEdit(scen, context, type);
    // The fields show what was stored.
    LoadProfileValues(st);
    // The reload above also renewed the loaded copy, so a second Apply compares with what is now
    // stored. Clearing the flags lets the user change tabs again.
    ResetRangeFlags(st);
    st.field_changed = false;
    st.pending = false;
    return true;
}

// Discards the working values by reading the tables again; edits already applied are in those
// tables and stay.
void ProfileCancel(ProfileEditState& st) {
    st.sub_area = tab_sub_area(st, st.current_tab);
    LoadProfileValues(st);
    ResetRangeFlags(st);
    st.field_changed = false;
    st.pending = false;
}

std::string ProfileDialogTitle(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Temperature: return "Diurnal Temperature Profile";
        case ProfileKind::Humidity: return "Diurnal Relative Humidity Profile";
        case ProfileKind::Rvp: return "Diurnal Reid Vapor Pressure (RVP) Profile";
    }
    return {};
}

std::string ProfileGroupCaption(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Temperature: return "Temperatures (C)";
        case ProfileKind::Humidity: return "Relative Humidity (%)";
        case ProfileKind::Rvp: return "RVP (kPa)";
    }
    return {};
}

std::string ProfileMonthLine(const ProfileEditState& st) {
    const std::string name(zanto::SeasonName(st.season));
    if (st.kind != ProfileKind::Rvp) return "Month: " + name;
    return "Month: " + PadRight(name, zanto::kSeasonNameWidth) + " Year: " + IntToText(st.cal_year);
}

// Shows the number of sub-areas in the list, which in averaged mode differs from the single tab.
std::string ProfileAveragingLine(const ProfileEditState& st) {
    return std::string(st.averaged ? "VKT-Weighted Average of " : "Data By Sub-area For ") +
           IntToText(st.list_count) + " Sub-areas";
}

std::string ProfileFieldLabel(ProfileKind kind, int field) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                              "Sep", "Oct", "Nov", "Dec", "N/A", "N/A", "Ann"};
    if (kind == ProfileKind::Rvp) return field >= 1 && field <= kRvpFields ? kMonths[field - 1] : "";
    if (field < 1 || field > kProfileFields) return "";
    // Field 1 is midnight: it reads "0000" and field 24 reads "2300".
    const int hour = field - 1;
    return std::string(1, static_cast<char>('0' + hour / 10)) + static_cast<char>('0' + hour % 10) + "00";
}

std::string ProfileInfoText() {
    return "Temperature and Relative Humidity vary by geographic\r\n"
           "area, season and hour.  They DO NOT vary by calendar\r\n"
           "year.  Hence, if temperature or relative humidity are \r\n"
           "edited, in a scenario containing multiple calendar\r\n"
           "years, then the edits are applied to all calendar\r\n"
           "years in that scenario.\r\n";
}

// Copies the working values, including edits not yet applied, as one row with the field labels as
// column heads.
std::string ProfileCopyText(const ProfileEditState& st) {
    const int n = ProfileValueCount(st.kind);
    std::vector<std::string> heads;
    for (int i = 1; i <= n; ++i) heads.push_back(ProfileFieldLabel(st.kind, i));
    const std::vector<std::string> rows{std::string(32, ' ')};
    // The corner heading is cut to 16 characters: "Temperatures (C)" just fits, while the humidity
    // caption becomes "Relative Humidit".
    const std::string corner = ProfileGroupCaption(st.kind).substr(0, 16);
    return ArrRealHToStr(std::span<const float>(st.values.data(), static_cast<std::size_t>(n)), 1, 1, 1, n, corner,
                         rows, heads);
}

}  // namespace zanto::ui::editors
