// Index, shape and speed-fraction checks of a what-if data edit, and the
// hooks through which the scenario-file reader checks, names and replays
// data edits.
#include "scenario/wis_check.hpp"

#include "core/hooks.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/progdata_block.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_types.hpp"

#include <cmath>
#include <string>

namespace zanto::scenario {

namespace {

constexpr int kMyrIndexMax = kLastModelYear - kFirstModelYear + 1;  // model-year indexes 1..76
constexpr int kRvpFirstYear = 1965;  // calendar years of the RVP table
constexpr int kRvpLastYear = 2040;
constexpr int kTgRows = 10;
constexpr int kSpeedSetsMax = 3;

std::string ItemName(const WISItem& item) {
    std::string name = "Data item " + IntToText(item.item_type);
    const std::string_view key = WIS_TypeKey(item.item_type);
    if (!key.empty()) name += " (" + std::string(key) + ")";
    return name;
}

// The field lies in lo..hi; else the message tells the field and its value.
bool InRange(const WISItem& item, std::string_view field, int value, int lo, int hi, std::string& message) {
    if (value >= lo && value <= hi) return true;
    message = ItemName(item) + ": " + std::string(field) + " " +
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
bool UsesArea(int t) { return t != 9 && t != 10 && t != 27; }

bool ShapeOk(const WISItem& item, std::string& message) {
    if (!item.array) return true;
    const auto shape = WIS_ArrayShape(item);
    if (!shape) return true;
    std::array<int, 4> got{};
    for (std::size_t d = 0; d < 4; ++d) got[d] = item.array->extent[d];
    std::array<int, 4> want = *shape;
    // The sets of a speed-fraction edit: up to three; none is told by the sum check.
    if (item.item_type == 7 && got[2] >= 0 && got[2] <= kSpeedSetsMax) want[2] = got[2];
    if (got == want && item.array->values.size() == static_cast<std::size_t>(want[0]) * want[1] * want[2] * want[3])
        return true;
    message = ItemName(item) + ": array " + ShapeText(got) + ", needs " + ShapeText(*shape);
    if (item.item_type == 7) message += " (up to " + IntToText(kSpeedSetsMax) + " sets)";
    return false;
}

// Group numbers of the rows of a technology-group fraction edit: below 1 an
// empty row, else at most 330.
bool TgGroupsOk(const WISItem& item, std::string& message) {
    if (!item.array || (item.item_type != 9 && item.item_type != 10)) return true;
    const WISArray& a = *item.array;
    for (int i = 1; i <= kTgRows; ++i) {
        const float g = a.values[static_cast<std::size_t>(kTgRows + i - 1)];  // (i, 2)
        if (std::isfinite(g) && g < static_cast<float>(kTechGroupCount + 1)) continue;
        message = ItemName(item) + ": row " + IntToText(i) + " names technology group " + RealToTextE(g) +
                  ", needs at most " + IntToText(kTechGroupCount);
        return false;
    }
    return true;
}

}  // namespace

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
        const int last = IsWeatherType(t) ? kNamedSubAreas : kSubAreaSlots;
        if (!InRange(item, "sub-area", at.sub_area, 1, last, message)) return false;
    }
    return true;
}

std::string WIS_SpeedFracMessage(int veh_class, int hour, float sum) {
    std::string text = "ERROR: Invalid Speed Frac Data For Veh " + IntToText(veh_class) + " at Hr " +
                       IntToText(hour) + ". \n  Values Do Not Sum to 1 (Range = 0.99 to 1.01).\n  Sum is " +
                       std::string(TrimRight(RealToTextF(sum)));
    if (text.size() > 120) text.resize(120);
    return text;
}

bool WIS_SpeedFracSumsOk(const WISItem& item, std::string& message) {
    if (item.item_type != 7 || !item.array) return true;
    const WISArray& a = *item.array;
    const int bins = a.extent[0];
    const int hours = a.extent[1];
    const int sets = a.extent[2];
    const std::size_t plane = static_cast<std::size_t>(bins) * static_cast<std::size_t>(hours);
    for (int h = 1; h <= hours; ++h) {
        float sum = 0.0f;
        for (int k = 0; k < sets; ++k) {
            const float* row = a.values.data() + static_cast<std::size_t>(k) * plane +
                               static_cast<std::size_t>(h - 1) * static_cast<std::size_t>(bins);
            for (int b = 0; b < bins; ++b) sum += row[b];
        }
        if (sets < 1 || !(std::fabs(sum - 1.0f) < 0.01f)) {
            message = WIS_SpeedFracMessage(item.applies_to.veh_class, h, sum);
            return false;
        }
    }
    return true;
}

void WIS_SpeedFracFailure(const std::string& message) {
    if (hooks::on_calc_thread()) FatalErrorMsg("PutWISDataToProg", message);
}

bool WIS_CheckDataItem(const WISItem& item, std::string& message) {
    if (!WIS_CheckItem(item, message)) return false;
    if (WIS_SpeedFracSumsOk(item, message)) return true;
    WIS_SpeedFracFailure(message);
    return false;
}

void WIS_InstallReaderHooks() {
    DataItemHooks& items = data_item_hooks();
    items.check_item = WIS_CheckDataItem;
    items.type_key = [](int item_type) { return std::string(WIS_TypeKey(item_type)); };
    items.clear_alt_base_yr = ClearAltBaseYr;
    items.set_alt_base_yr_basis = SetAltBaseYrBasis;
    ScenReaderHooks& reader = scen_reader_hooks();
    reader.apply_scen_edits = [](ScenRec& scen) { WIS_ApplyScenEdits(scen); };
    reader.cal_year_basis_set = [] { return ProgEditState().CalYr_Edited; };
    reader.alt_base_year_basis_set = [] { return ProgEditState().AltBase_InUse; };
}

}  // namespace zanto::scenario
