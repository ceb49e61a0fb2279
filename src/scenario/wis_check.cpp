// Index, shape, value and speed-fraction checks of a what-if data edit, and
// the hooks through which the scenario-file reader checks, names and replays
// data edits.
#include "scenario/wis_check.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/progdata_block.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_types.hpp"
#include "scenario/wis_unmet.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zanto::scenario {

namespace {

constexpr int kMyrIndexMax = kLastModelYear - kFirstModelYear + 1;  // model-year indexes 1..76
constexpr int kRvpFirstYear = 1965;  // calendar years of the RVP table
constexpr int kRvpLastYear = 2040;
constexpr int kTgRows = 10;
constexpr int kSpeedSetsMax = 3;

// The field lies in lo..hi; else the message tells the field and its value.
bool InRange(const WISItem& item, std::string_view field, int value, int lo, int hi, std::string& message) {
    // Both bounds are inclusive, and the message is written only on failure. A value of -1 is
    // reported as "not set" instead of as a number.
    if (value >= lo && value <= hi) return true;
    message = WIS_ItemName(item) + ": " + std::string(field) + " " +
              (value == -1 ? std::string("not set") : IntToText(value)) + ", needs " + IntToText(lo) + " to " +
              IntToText(hi);
    return false;
}

std::string ShapeText(const std::array<int, 4>& e) {
    return IntToText(e[0]) + " x " + IntToText(e[1]) + " x " + IntToText(e[2]) + " x " + IntToText(e[3]);
}

bool UsesClass(int t) { return t == 7 || t == 9 || t == 10 || (t >= 11 && t <= 14) || (t >= 37 && t <= 40); }
bool UsesFuel(int t) { return (t >= 11 && t <= 14) || (t >= 37 && t <= 40); }
bool IsWeatherType(int t) { return t == 1 || t == 3 || t == 5; }
// Types 9, 10 and 27 are left out, so whatever sub-area such an edit carries is not checked by
// WIS_CheckIndices.
bool UsesArea(int t) { return t != 9 && t != 10 && t != 27; }

bool ShapeOk(const WISItem& item, std::string& message) {
    // An edit without an array passes here, as does a type for which WIS_ArrayShape gives no
    // shape; a missing array is therefore not an error of shape.
    if (!item.array) return true;
    const auto shape = WIS_ArrayShape(item);
    if (!shape) return true;
    std::array<int, 4> got{};
    for (std::size_t d = 0; d < 4; ++d) got[d] = item.array->extent[d];
    std::array<int, 4> want = *shape;
    // The sets of a speed-fraction edit: up to three; none is told by the sum check.
    if (item.item_type == 7 && got[2] >= 0 && got[2] <= kSpeedSetsMax) want[2] = got[2];
    // The number of values must agree with the extents as well, because HourSum and TgGroupsOk
    // compute positions from the shape and read them without a bounds check. The first factor is
    // widened so that the product is formed in size_t.
    if (got == want && item.array->values.size() == static_cast<std::size_t>(want[0]) * want[1] * want[2] * want[3])
        return true;
    message = WIS_ItemName(item) + ": array " + ShapeText(got) + ", needs " + ShapeText(*shape);
    if (item.item_type == 7) message += " (up to " + IntToText(kSpeedSetsMax) + " sets)";
    return false;
}

// Group numbers of the rows of a technology-group fraction edit: below 1 an
// empty row, else a group of 1..330 with data of the edit's kind (a group
// without data has no fuel, and no rate can be computed for it).
bool TgGroupsOk(const WISItem& item, std::string& message) {
    if (!item.array || (item.item_type != 9 && item.item_type != 10)) return true;
    const WISArray& a = *item.array;
    const bool evap = item.applies_to.evap;
    for (int i = 1; i <= kTgRows; ++i) {
        // The table is stored column by column: fractions in elements 0 to 9, groups in 10 to 19.
        // Row 3 has its fraction in element 2 and its group in element 12.
        const float g = a.values[static_cast<std::size_t>(kTgRows + i - 1)];  // (i, 2)
        if (std::isfinite(g) && g < 1.0f) continue;
        // Infinities and NaN are refused, negative infinity included, instead of passing as empty
        // rows. The limit is one above the last group because the number is truncated below: 330.7
        // counts as group 330, 331 is refused. The conversion to int thus sees only finite values
        // within range.
        if (!std::isfinite(g) || g >= static_cast<float>(kTechGroupCount + 1)) {
            message = WIS_ItemName(item) + ": row " + IntToText(i) + " names technology group " + RealToTextE(g) +
                      ", needs at most " + IntToText(kTechGroupCount);
            return false;
        }
        if (!IsValidTG(static_cast<int>(g), evap)) {
            message = WIS_ItemName(item) + ": row " + IntToText(i) + " names technology group " +
                      IntToText(static_cast<int>(g)) + ", which has no " + (evap ? "evaporative" : "exhaust") +
                      " data; needs a group with data";
            return false;
        }
    }
    return true;
}

// ---- Values -----------------------------------------------------------------

constexpr std::string_view kInterimPollutants[] = {"HC", "CO", "NOx"};
constexpr int kInterimFirstYear = 2001;
constexpr std::size_t kListedValues = 5;  // values a warning lists by name

// The values a warning names: the first kListedValues of them, then how
// many more there are ("a, b, c, d, e and 4 more").
class Listed {
public:
    // Counts one more; `text` makes its name, asked for the first few only.
    template <class Text>
    void add(Text&& text) {
        // The count grows on every call, but the text is built only for the first five, so a long
        // run of outlying values costs no further string work. With nine added, text() ends in
        // "and 4 more".
        if (++count_ <= kListedValues) text_ += (text_.empty() ? "" : ", ") + text();
    }
    std::size_t count() const { return count_; }
    std::string text() const {
        if (count_ <= kListedValues) return text_;
        return text_ + " and " + IntToText(static_cast<int>(count_ - kListedValues)) + " more";
    }
    // " is" for one value, " are" for more.
    std::string verb() const { return count_ == 1 ? " is" : " are"; }

private:
    std::size_t count_ = 0;
    std::string text_;
};

bool TakesRealValue(int t) { return (t >= 11 && t <= 13) || (t >= 37 && t <= 39); }

std::string ClassFuel(int cls, int fuel) {
    // A class or fuel outside the name tables is shown by its number, so a message can be made for
    // an unexpected index without reading past the tables.
    const auto codes = ScenVehicleCodes();
    const auto fuels = ScenFuelNames();
    std::string s = cls >= 1 && cls <= static_cast<int>(codes.size())
                        ? "class " + std::string(codes[static_cast<std::size_t>(cls - 1)])
                        : "class " + IntToText(cls);
    s += ", ";
    s += fuel >= 1 && fuel <= static_cast<int>(fuels.size()) ? std::string(fuels[static_cast<std::size_t>(fuel - 1)])
                                                              : "fuel " + IntToText(fuel);
    return s;
}

// Where element `index` of an edit's array stands, in the words of its type.
std::string CellName(const WISItem& item, std::size_t index) {
    const WISArray& a = *item.array;
    std::array<int, 4> at{};
    std::size_t rest = index;
    // The first index varies fastest, so each extent is peeled off in turn by remainder and
    // division. In the 40 x 3 array of type 27, element 85 gives 85 % 40 = 5, hence year index 6
    // (2006), and 85 / 40 = 2, hence the third pollutant, NOx. Extents below 1 count as 1 to avoid
    // dividing by zero.
    for (std::size_t d = 0; d < 4; ++d) {
        const std::size_t n = static_cast<std::size_t>(std::max(a.extent[d], 1));
        at[d] = static_cast<int>(rest % n) + 1;
        rest /= n;
    }
    const auto seasons = ScenMonthNames();
    switch (item.item_type) {
    case 1: case 3: case 14: case 40: return "hour " + IntToText(at[0]);
    case 5:
        return "season slot " + IntToText(at[0]) +
               (at[0] <= static_cast<int>(seasons.size())
                    ? " (" + std::string(seasons[static_cast<std::size_t>(at[0] - 1)]) + ")"
                    : std::string());
    case 7:
        return "bin " + IntToText(at[0]) + ", hour " + IntToText(at[1]) +
               (a.extent[2] > 1 ? ", set " + IntToText(at[2]) : std::string());
    case 18: case 31: return "hour " + IntToText(at[0]) + ", " + ClassFuel(at[1], at[2]);
    case 22: case 25: case 26: return "age " + IntToText(at[0]) + ", " + ClassFuel(at[1], at[2]);
    case 27:
        return "year " + IntToText(kInterimFirstYear + at[0] - 1) + ", " +
               (at[1] <= 3 ? std::string(kInterimPollutants[static_cast<std::size_t>(at[1] - 1)])
                           : "pollutant " + IntToText(at[1]));
    default: return ClassFuel(at[0], at[1]);
    }
}

std::string ValueWithUnit(float v, const WISValueLimits& l) {
    return WIS_ValueText(v) + (l.unit.empty() ? std::string() : " " + std::string(l.unit));
}

// The sum of the fractions of hour h of a speed-fraction edit's array (of
// its shape: bins, hours, sets), over every bin and set.
float HourSum(const WISArray& a, int h) {
    // Hours count from 1, and the bins of one hour lie next to each other. With 10 bins and 24
    // hours a set takes 240 values, so hour 3 of the second set starts at 240 + 2 * 10 = 260. The
    // extents must already agree with the number of values, since the pointer is not
    // bounds-checked.
    const int bins = a.extent[0];
    const std::size_t plane = static_cast<std::size_t>(bins) * static_cast<std::size_t>(a.extent[1]);
    float sum = 0.0f;
    for (int k = 0; k < a.extent[2]; ++k) {
        const float* row = a.values.data() + static_cast<std::size_t>(k) * plane +
                           static_cast<std::size_t>(h - 1) * static_cast<std::size_t>(bins);
        for (int b = 0; b < bins; ++b) sum += row[b];
    }
    return sum;
}

// Walks the values of an edit: the refusal of the first value outside the
// model's range, the values outside the editor's.
class ValueWalk {
public:
    // The item and limits are held by reference and must outlive the walk. Warnings are switched
    // off for a type whose limits have no editor range, whatever the caller asks.
    ValueWalk(const WISItem& item, const WISValueLimits& limits, bool warnings)
        : item_(item), limits_(limits), warnings_(warnings && limits.has_editor) {}

    // False when the value is refused.
    bool take(float v, const std::string_view where_fixed, std::size_t index, bool named_by_index) {
        // The place is named only when a message needs it, so values that pass build no text. The
        // caller either supplies fixed words or lets CellName work the place out from the index.
        const auto where = [&] { return named_by_index ? CellName(item_, index) : std::string(where_fixed); };
        // The model's range is tested first and decides refusal; the editor's range can only add
        // to the warning. Callers stop at the first false, so one refusal is reported for each
        // walk.
        if (!WIS_InModelRange(limits_, v)) {
            result_.refused = WIS_ItemName(item_) + ": " + std::string(limits_.what) + " " + ValueWithUnit(v, limits_) +
                              " at " + where() + " out of range";
            result_.allowed = "allowed: " + WIS_ModelRangeText(limits_);
            return false;
        }
        if (warnings_ && !WIS_InEditorRange(limits_, v)) {
            outside_.add([&] { return ValueWithUnit(v, limits_) + " (" + where() + ")"; });
        }
        return true;
    }

    WISValueCheck finish() {
        // A refusal suppresses the warning, even when values outside the editor's range were
        // collected before it. Otherwise all of them go into one warning, and the edit is still
        // accepted.
        if (result_.refused.empty() && outside_.count() > 0) {
            std::string text = WIS_ItemName(item_) + ": " + std::string(limits_.what) +
                               (outside_.count() == 1 ? " " : "s ") + outside_.text() + outside_.verb();
            text += " outside " + WIS_EditorRangeText(limits_) + ", the range " + std::string(limits_.editor) +
                    " takes; computed as given";
            result_.warning = std::move(text);
        }
        return result_;
    }

private:
    const WISItem& item_;
    const WISValueLimits& limits_;
    bool warnings_;
    Listed outside_;
    WISValueCheck result_;
};

}  // namespace

// The shape of a type-7 edit depends on its int_value, which sets the number of bins, and its
// third extent of 1 is only nominal, as ShapeOk lets the sets vary. No shape is given for a type
// outside the cases, such as the single-value types 11 to 13 and 37 to 39.
std::optional<std::array<int, 4>> WIS_ArrayShape(const WISItem& item) {
    using Shape = std::array<int, 4>;
    switch (item.item_type) {
    case 1: case 3: case 14: case 40: return Shape{kHourCount, 1, 1, 1};
    case 5: return Shape{15, 1, 1, 1};
    case 7: return Shape{SpeedBinCount(item.int_value), kHourCount, 1, 1};
    case 9: case 10: return Shape{kTgRows, 2, 1, 1};
    case 15: case 16: case 17: case 19: case 20: case 21: case 23: case 24: case 28: case 29: case 30:
        return Shape{kVehClassCount, kFuelCount, 1, 1};
    case 18: case 31: return Shape{kHourCount, kVehClassCount, kFuelCount, 1};
    case 22: case 25: case 26: return Shape{kAgeCount, kVehClassCount, kFuelCount, 1};
    case 27: return Shape{40, 3, 1, 1};
    default: return std::nullopt;
    }
}

bool WIS_CheckItem(const WISItem& item, std::string& message) {
    // The order matters: TgGroupsOk reads elements 10 to 19 directly and may do so only once
    // ShapeOk has confirmed the 10 x 2 table. A valid type that is not accepted skips both checks
    // and passes.
    return WIS_CheckIndices(item, message) && (!IsAcceptedItemType(item.item_type) ||
                                               (ShapeOk(item, message) && TgGroupsOk(item, message)));
}

bool WIS_CheckIndices(const WISItem& item, std::string& message) {
    const int t = item.item_type;
    if (!IsValidItemType(t)) {
        message = "Invalid item type: " + IntToText(t);
        return false;
    }
    if (!IsAcceptedItemType(t)) return true;  // kept, never applied
    const WISAppliesTo& at = item.applies_to;
    if ((t == 1 || t == 3) && !InRange(item, "season", at.season, 1, 15, message)) return false;
    if (t == 5 && !InRange(item, "calendar year", at.cal_year, kRvpFirstYear, kRvpLastYear, message)) return false;
    if (UsesClass(t) && !InRange(item, "vehicle class", at.veh_class, 1, kVehClassCount, message)) return false;
    if ((t == 9 || t == 10) && !InRange(item, "model-year index", at.myr_index, 1, kMyrIndexMax, message))
        return false;
    if (UsesFuel(t) && !InRange(item, "fuel", at.fuel, 1, 3, message)) return false;
    // A sub-area below 1 stands for the area as a whole.
    if (UsesArea(t) && at.sub_area >= 1) {
        // Weather edits are limited to the named sub-areas, while the other types that use an area
        // may name any sub-area slot.
        const int last = IsWeatherType(t) ? kNamedSubAreas : kSubAreaSlots;
        if (!InRange(item, "sub-area", at.sub_area, 1, last, message)) return false;
    }
    return true;
}

bool WIS_CheckForScenario(const ScenRec& scen, const WISItem& item, std::string& message) {
    // Only speed-fraction edits in a By-Area scenario must name a sub-area of their own.
    // WIS_CheckIndices lets a sub-area below 1 through as the whole area, so that case is caught
    // here.
    if (item.item_type != 7 || scen.area_method != kAreaMethodByArea || IsValidSubArea(item.applies_to.sub_area))
        return true;
    // Called for the message it writes; its result is not needed because the edit is refused
    // either way.
    InRange(item, "sub-area", item.applies_to.sub_area, 1, kSubAreaSlots, message);
    message += " in a By-Area scenario";
    return false;
}

std::string WIS_SpeedFracMessage(int veh_class, int hour, float sum) {
    std::string text = "ERROR: Invalid Speed Frac Data For Veh " + IntToText(veh_class) + " at Hr " +
                       IntToText(hour) + ". \n  Values Do Not Sum to 1 (Range = 0.99 to 1.01).\n  Sum is " +
                       std::string(TrimRight(RealToTextF(sum)));
    // The limit of 120 characters counts the line breaks and indents too, and cuts from the end,
    // where the sum stands.
    if (text.size() > 120) text.resize(120);
    return text;
}

bool WIS_SpeedFracSumsOk(const WISItem& item, std::string& message) {
    if (item.item_type != 7 || !item.array) return true;
    const WISArray& a = *item.array;
    for (int h = 1; h <= a.extent[1]; ++h) {
        const float sum = HourSum(a, h);
        // The comparison is negated so that a NaN sum fails as well. A sum of 0.995 passes and
        // 0.98 is refused. An array without sets is refused at its first hour, since ShapeOk
        // accepts zero sets.
        if (a.extent[2] < 1 || !(std::fabs(sum - 1.0f) < 0.01f)) {
            message = WIS_SpeedFracMessage(item.applies_to.veh_class, h, sum);
            return false;
        }
    }
    return true;
}

WISValueCheck WIS_CheckValues(const WISItem& item, bool metric, std::size_t first, std::size_t last, bool real,
                              bool warnings) {
    // Without limits for the type there is nothing to test, and the empty result means neither
    // refused nor warned.
    const std::optional<WISValueLimits> limits = WIS_ValueLimits(item.item_type, metric);
    if (!limits) return {};
    ValueWalk walk(item, *limits, warnings);
    // The single value is tested only on request, for types that take one, and when it is set. If
    // it is refused the array is not looked at.
    if (real && TakesRealValue(item.item_type) && item.real_value != kWISNoReal &&
        !walk.take(item.real_value, "Real-Value", 0, false))
        return walk.finish();
    if (!item.array) return walk.finish();
    const WISArray& a = *item.array;
    // The range is zero-based and excludes last, so a caller can check just a part of the array;
    // an end beyond the values is cut back to their number.
    last = std::min(last, a.values.size());
    if (item.item_type == 9 || item.item_type == 10) {
        // Row i is (fraction, group): elements i - 1 and 10 + i - 1; a row
        // without a group stands for nothing (the array's shape and groups
        // are checked apart).
        if (a.extent != std::array<std::int32_t, 4>{kTgRows, 2, 1, 1}) return walk.finish();
        // The walk runs over the group column, so a fraction is tested when its group's element
        // falls in the range. A range of 0 to 10 tests nothing, while one that includes element 12
        // tests row 3's fraction in element 2. That way a fraction is not judged before its group
        // is known.
        for (std::size_t e = std::max<std::size_t>(first, kTgRows); e < last; ++e) {
            const float g = a.values[e];
            // Written as a negated range so that a NaN group is skipped too. Refusing bad group
            // numbers is left to TgGroupsOk.
            if (!(g >= 1.0f && g < static_cast<float>(kTechGroupCount + 1))) continue;
            const std::size_t row = e - kTgRows;
            const std::string where =
                "row " + IntToText(static_cast<int>(row) + 1) + " (group " + IntToText(static_cast<int>(g)) + ")";
            if (!walk.take(a.values[row], where, row, false)) break;
        }
        return walk.finish();
    }
    for (std::size_t e = first; e < last; ++e)
        if (!walk.take(a.values[e], "", e, true)) break;
    return walk.finish();
}

std::string WIS_CellName(const WISItem& item, std::size_t index) {
    std::string message;
    // The shape is checked again because the name is worked out from the extents. The message is
    // dropped: a cell that cannot be named gives an empty string, not an error.
    if (!item.array || index >= item.array->values.size() || !WIS_ArrayShape(item) || !ShapeOk(item, message))
        return {};
    if (item.item_type == 9 || item.item_type == 10) {
        // Row i of the table is (fraction, group): elements i - 1 and 10 + i - 1.
        const int row = static_cast<int>(index % kTgRows) + 1;
        return "row " + IntToText(row) + (index < static_cast<std::size_t>(kTgRows) ? "'s fraction" : "'s group");
    }
    return CellName(item, index);
}

WISValueCheck WIS_CheckAllValues(const WISItem& item, bool metric, bool warnings) {
    return WIS_CheckValues(item, metric, 0, item.array ? item.array->values.size() : 0, true, warnings);
}

std::string WIS_SpeedFracEditorWarning(const WISItem& item) {
    if (item.item_type != 7 || !item.array) return {};
    const WISArray& a = *item.array;
    Listed outside;
    for (int h = 1; h <= a.extent[1]; ++h) {
        const float sum = HourSum(a, h);
        // The speed-fraction editor's test of an hour's total, in percent.
        if (std::fabs(sum * 100.0f - 100.0f) < 0.05f) continue;
        outside.add([&] { return IntToText(h) + " (" + WIS_ValueText(sum) + ")"; });
    }
    if (outside.count() == 0) return {};
    return WIS_ItemName(item) + (outside.count() == 1 ? ": the sum of hour " : ": the sums of hours ") + outside.text() +
           outside.verb() + " outside 0.9995 to 1.0005, the range the speed-fraction editor takes; computed as given";
}

bool WIS_CheckDataItem(const ScenRec& scen, const WISItem& item, std::string& message) {
    // The shape check must come before the sums, which read the array by its extents. The editor
    // warning follows only when nothing was refused, so a bad edit gives its error message alone.
    if (!WIS_CheckItem(item, message) || !WIS_CheckForScenario(scen, item, message) ||
        !WIS_SpeedFracSumsOk(item, message))
        return false;
    const std::string warning = WIS_SpeedFracEditorWarning(item);
    if (!warning.empty()) WarningMsg("Read_DataItem", AtScenFilePlace(warning));
    return true;
}

void WIS_InstallReaderHooks() {
    DataItemHooks& items = data_item_hooks();
    items.check_item = WIS_CheckDataItem;
    // The units flag is read at each call, not when the hooks are installed, so a change of units
    // during reading takes effect on the next check.
    items.check_values = [](const WISItem& item, std::size_t first, std::size_t last, bool real) {
        return WIS_CheckValues(item, VQUnitsFlag(), first, last, real);
    };
    items.type_key = [](int item_type) { return std::string(WIS_TypeKey(item_type)); };
    items.cell_name = WIS_CellName;
    items.clear_alt_base_yr = ClearAltBaseYr;
    items.set_alt_base_yr_basis = SetAltBaseYrBasis;
    ScenReaderHooks& reader = scen_reader_hooks();
    // The result is dropped because the hook returns nothing; PutWISDataToProg has already
    // reported each refused edit as an error.
    reader.apply_scen_edits = [](ScenRec& scen) { WIS_ApplyScenEdits(scen); };
    reader.data_item_read = WIS_WarnUnmetAtRead;
    reader.scenario_read = WIS_WarnUnmetOnceScenarioRead;
    reader.cal_year_basis_set = [] { return ProgEditState().CalYr_Edited; };
    reader.alt_base_year_basis_set = [] { return ProgEditState().AltBase_InUse; };
}

}  // namespace zanto::scenario
