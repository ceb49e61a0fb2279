// The diurnal profile editor's model: the hourly temperature and humidity
// profiles and the vapour pressure by month of the scenario being edited,
// for the averaged area or one sub-area, in display units (degrees C,
// percent, kPa). Loading, the field check, the range tool, a paste, Apply
// (with the spread of an Annual profile over the twelve months) and Cancel;
// every Apply is recorded as a data edit of the scenario. Window thread only.
#pragma once

#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <array>
#include <span>
#include <string>

namespace zanto::ui::editors {

enum class ProfileKind { Temperature, Humidity, Rvp };

inline constexpr int kAnnualSeason = 15;
inline constexpr int kProfileFields = 24;
inline constexpr int kRvpFields = 15;
// psi to kPa and back, as single-precision factors.
inline constexpr float kKpaPerPsi = 6.894757f;
inline constexpr float kPsiPerKpa = 0.1450377f;

struct ProfileEditState {
    ProfileKind kind = ProfileKind::Temperature;
    int editor_kind = 2;  // 2..7
    int cal_year = 0;
    int season = 1;
    bool averaged = true;
    int tab_count = 1;
    int list_count = 0;  // sub-areas of the scenario's area
    int current_tab = 1;
    int sub_area = 0;  // 0 averaged
    std::array<float, kProfileFields> values{};  // field i at [i - 1]
    // What the fields show as stored at the last load or Apply, so an RVP
    // slot left alone is stored again as it was.
    std::array<float, kProfileFields> loaded{};
    bool field_changed = false;
    bool pending = false;
    // Range tool flags.
    bool lower_ok = false, upper_ok = false, value_ok = false;
    // The hours the range tool's boxes hold, as each showed them after its
    // last change (0 for a box left blank): a text a box cannot read, or an
    // hour outside 0 to 23, falls back to the hour it held before it.
    int lower_hour = 0, upper_hour = 0;
    // The range tool's constant while it is typed: the values before its
    // first key (and whether an edit was pending then) and the values its
    // last key left, so each key fills the hours from where the typing
    // began and no earlier key's part of the number stays in them.
    bool range_typing = false;
    bool range_base_pending = false;
    std::array<float, kProfileFields> range_base{}, range_filled{};
    // Why the constant as typed fills nothing (shown beside its box); empty
    // when it fills or is blank.
    std::string range_note;
};
ProfileEditState& ProfileState();

// Bounds and field name of a kind's values (display units).
float ProfileMin(ProfileKind kind);
float ProfileMax(ProfileKind kind);
std::string ProfileFieldName(ProfileKind kind, int season);
int ProfileItemType(ProfileKind kind);
// The number of values the kind edits: 24 hours or 15 season slots.
int ProfileValueCount(ProfileKind kind);

// The state of an opening for the kind: year and season from the editor's
// context, averaged when the scenario's area method is Average or One-County,
// one tab per listed sub-area otherwise (the area loop list is filled from
// the scenario), the Annual preparation for season 15, then tab 1 loaded.
void OpenProfileState(ProfileEditState& st, ProfileKind kind, const scenario::ScenRec& scen,
                      const scenario::WISAppliesTo& context);

// Working values of the current tab from the program data.
void LoadProfileValues(ProfileEditState& st);

// A tab change; refused (false, nothing changes) while an edit is pending or
// a field is being typed.
bool SelectProfileTab(ProfileEditState& st, int tab);

// Field i (1-based) gained focus / its text changed / it lost focus with the
// value typed (kUnreadableReal when unreadable). Lost focus returns the value
// the field shows afterwards; a value out of the kind's bounds goes through
// the input-error dialog.
void ProfileFieldFocus(ProfileEditState& st);
void ProfileFieldChanged(ProfileEditState& st);
float ProfileFieldLeft(ProfileEditState& st, int field, float typed);

// The range tool: the box ticked or unticked, or the text of the lower hour,
// upper hour or constant changed. True when a fill happened (the hours from
// the smaller to the larger, fields hour + 1). lower and upper hold the
// hours' current texts; which: 1 lower, 2 upper, 3 constant. The constant is
// one number within the kind's bounds (those of its fields); each key of it
// first takes back what the earlier keys of the same typing filled, so the
// hours hold the number as the box shows it, or, when the box holds no
// such number, what they held before (range_note says why, and the pending
// state is as it was then). An hour box's text goes through the input check
// against 0 to 23, whose default is the hour the box held before the change
// (lower_hour, upper_hour); shown_lower and shown_upper give the hour the
// box shows afterwards.
void ProfileRangeTicked(ProfileEditState& st);
bool ProfileRangeText(ProfileEditState& st, bool ticked, int which, const std::string& lower_text,
                      const std::string& upper_text, const std::string& value_text, int* shown_lower = nullptr,
                      int* shown_upper = nullptr);
void ResetRangeFlags(ProfileEditState& st);

// A paste of one row of values: refused (false, nothing changes) when a
// value is not finite or outside the kind's bounds, or while an edit is
// pending; else the values are taken and the edit is pending.
bool ProfilePasteValues(ProfileEditState& st, std::span<const float> row);

// Apply: asks the data-edit store first whether the edit can be recorded
// (its message and false when not, nothing changed), then stores the
// working values into the program data, sets the context's year, season and
// sub-area and records the edit. Season 15 spreads the Annual profile over
// the months first. The pending state ends.
bool ProfileApply(ProfileEditState& st, scenario::ScenRec& scen, scenario::WISAppliesTo& context);
// Cancel: the stored values back, nothing pending.
void ProfileCancel(ProfileEditState& st);

// The spread of an Annual target over twelve months (slots 1..12 of m, slot
// 15 the mean): up to 10 passes, each adding the gap to every month within
// [lo, hi]; ends after the first pass whose gap was below tol. The passes run.
int SpreadAnnual(std::array<float, 15>& m, float target, float lo, float hi, float tol);
// The same for all 24 hours at once (the passes end when every hour's gap was
// below tol); m[h][k - 1].
int SpreadAnnualHours(std::array<std::array<float, 15>, 24>& m, std::span<const float> targets, float lo, float hi,
                      float tol);

// ---- Texts of the dialog ----
std::string ProfileDialogTitle(ProfileKind kind);
std::string ProfileGroupCaption(ProfileKind kind);
// "Month: " and the season's name; for RVP the name padded to 9, " Year: "
// and the year.
std::string ProfileMonthLine(const ProfileEditState& st);
// "VKT-Weighted Average of " or "Data By Sub-area For ", the count and " Sub-areas".
std::string ProfileAveragingLine(const ProfileEditState& st);
// Field i's label: "0000".."2300", or for RVP "Jan".."Dec", "N/A", "Ann" (1..15).
std::string ProfileFieldLabel(ProfileKind kind, int field);
// The six lines of the Info message, each ended by CR LF.
std::string ProfileInfoText();
// The copy table: corner the first 16 characters of the group caption, one
// row of the 24 (RVP 15) values under their labels, ended by a NUL.
std::string ProfileCopyText(const ProfileEditState& st);

}  // namespace zanto::ui::editors
