// Reading one data item of a scenario's program-data block into its data-edit
// list, and writing the block with its items.
#include "scenario/progdata_block.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/numeric.hpp"
#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/selections.hpp"
#include "scenario/validation.hpp"

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace zanto::scenario {

namespace {

constexpr int kItemTypeMax = 42;

bool IsPopItem(int type) { return type >= 19 && type <= 22; }

// Item types whose second dimension runs over the vehicle classes.
bool IsClassRemapType(int type) {
    switch (type) {
    case 12: case 13: case 14: case 16: case 17: case 18: case 20: case 21: case 22:
    case 24: case 25: case 26: case 29: case 30: case 31:
        return true;
    default:
        return false;
    }
}

bool starts_with(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

std::string range_of(int first, int last) { return "allowed: " + IntToText(first) + " to " + IntToText(last); }

// What the value of an applies-to type may be.
std::string applies_to_hint(std::string_view kind) {
    if (kind == "CYR") return range_of(kFirstCalYear, kLastCalYear);
    if (kind == "BYR") return range_of(kFirstBaseYear, kLastCalYear);
    if (kind == "SEASON") return ValidNames(ScenMonthNames());
    if (kind == "AREA-METHOD" || kind == "AREA-TYPE") {
        std::vector<std::string_view> names;
        if (kind == "AREA-METHOD")
            for (int m = kAreaMethodByArea; m <= kAreaMethodOneCounty; ++m) names.push_back(AreaMethodName(m));
        else
            for (int t = kAreaTypeState; t <= kAreaTypeCounty; ++t) names.push_back(AreaTypeName(t));
        return ValidNames(names);
    }
    if (kind == "AREA-NUMBER") return "allowed: 0 or above";
    if (kind == "SUB-AREA") return range_of(1, kNamedSubAreas);
    if (kind == "VEHICLE") return ValidNames(ScenVehicleCodes());
    if (kind == "MYR" || kind == "MYR-TECH") return range_of(kFirstModelYear, kLastModelYear);
    if (kind == "AGE") return range_of(1, kAgeCount);
    if (kind == "TG") return range_of(1, kTechGroupCount) + " (a group with data), or LIST with EX or EV";
    if (kind == "FUEL") return ValidNames(ScenFuelNames());
    return {};
}

constexpr std::string_view kAppliesToKinds[] = {"CYR",     "BYR", "SEASON", "AREA-METHOD", "AREA-TYPE",
                                                "AREA-NUMBER", "SUB-AREA", "VEHICLE", "MYR", "MYR-TECH",
                                                "AGE",     "TG",  "FUEL"};

// One APPLIES-TO line: false refuses it (with its message composed).
bool read_applies_to(const ScenTokens& rec, WISAppliesTo& at) {
    const std::string& kind = rec.tok(1);
    const std::string& value = rec.tok(2);
    const std::string third = rec.count >= 3 ? rec.tok(3) : std::string();
    // The kind and the value, and for a technology group its kind after them;
    // a note in square brackets after a number is passed over.
    if (!ValuesFit(rec, 1, kind == "TG" ? 3 : 2)) return false;
    bool ok = false;
    bool known = true;
    if (kind == "CYR") {
        const int y = TokenToInt(value);
        if ((ok = IsValidCYr(y))) at.cal_year = y;
    } else if (kind == "BYR") {
        const int y = TokenToInt(value);
        if ((ok = IsValidBYr(y))) at.base_year = y;
    } else if (kind == "SEASON") {
        const int c = ScenNameCode(ScenMonthNames(), value);
        if ((ok = IsValidSeason(c))) at.season = c;
    } else if (kind == "AREA-METHOD") {
        const int c = ScenAreaMethodCode(value);
        if ((ok = c >= 1 && c <= 3)) at.area_method = c;
    } else if (kind == "AREA-TYPE") {
        const int c = ScenAreaTypeCode(value);
        if ((ok = c > 0)) at.area_type = c;
    } else if (kind == "AREA-NUMBER") {
        const int n = TokenToInt(value);
        if ((ok = n >= 0)) at.area_number = n;
    } else if (kind == "SUB-AREA") {
        const int n = TokenToInt(value);
        if ((ok = IsValidSubArea(n))) at.sub_area = n;
    } else if (kind == "VEHICLE") {
        const int c = ScenVehicleClassCode(value);
        if ((ok = IsValidVeh(c))) at.veh_class = c;
    } else if (kind == "MYR") {
        const int y = TokenToInt(value);
        if ((ok = IsValidMYr(y))) at.model_year = y;
    } else if (kind == "MYR-TECH") {
        const int y = TokenToInt(value);
        if ((ok = IsValidMYr(y))) at.myr_index = y - 1964;
    } else if (kind == "AGE") {
        const int a = TokenToInt(value);
        if ((ok = a >= 1 && a <= 45)) at.age = a;
    } else if (kind == "TG") {
        const bool evap = starts_with(third, "EV");
        if (starts_with(value, "LIST") && (starts_with(third, "EV") || starts_with(third, "EX"))) {
            ok = true;
            at.tech_group = -1;
            at.evap = evap;
        } else {
            const int g = TokenToInt(value);
            if ((ok = IsValidTG(g, evap))) {
                at.tech_group = g;
                at.evap = evap;
            }
        }
    } else if (kind == "FUEL") {
        const int f = ScenNameCode(ScenFuelNames(), value);
        if ((ok = IsValidFuel(f))) at.fuel = f;
    } else {
        known = false;
    }
    if (ok) return true;
    if (!known)
        ComposeMsg("Unknown applies-to type: " + Pad32(kind), ValidNames(kAppliesToKinds));
    else
        ComposeMsg("Error converting applies-to data " + kind + " " + value + " " + third, applies_to_hint(kind));
    return false;
}

// Values of a file of major version 2 are stored in its old class order.
void remap_v2_classes(WISItem& item) {
    if (!item.array || ScenFileVersion()[0] != 2 || ProgramVersion()[0] <= 2) return;
    if (!IsClassRemapType(item.item_type)) return;
    WISArray& a = *item.array;
    // Only an array whose second dimension holds the 21 classes is reordered.
    if (a.extent[1] != static_cast<std::int32_t>(V2_CLASS_REMAP.size())) return;
    const std::vector<float> old = a.values;
    const std::size_t d1 = static_cast<std::size_t>(a.extent[0]);
    const std::size_t d2 = static_cast<std::size_t>(a.extent[1]);
    const std::size_t planes = d2 == 0 || d1 == 0 ? 0 : old.size() / (d1 * d2);
    for (std::size_t p = 0; p < planes; ++p)
        for (std::size_t j = 0; j < d2; ++j) {
            const std::size_t from = static_cast<std::size_t>(V2_CLASS_REMAP[j] - 1);
            for (std::size_t i = 0; i < d1; ++i)
                a.values[(p * d2 + j) * d1 + i] = old[(p * d2 + from) * d1 + i];
        }
}

// The array block after BEGIN-REAL-ARRAY; false with the message composed.
long long& elements_read() {
    static long long n = 0;
    return n;
}

bool read_dims(const ScenTokens& rec, WISItem& item) {
    if (!ValuesFit(rec, 1, 4)) return false;
    std::array<std::int32_t, 4> ext{};
    bool readable = rec.count >= 4;
    long long total = 1;
    for (int d = 0; d < 4; ++d) {
        const int v = TokenToInt(rec.tok(d + 1));
        if (v == kBadInt || v > kDataItemMaxExtent) readable = false;
        ext[static_cast<std::size_t>(d)] = v < 1 ? 0 : v;
        total *= ext[static_cast<std::size_t>(d)];
    }
    if (!readable || total > kDataItemMaxElements) {
        ComposeMsg("Bad dimension list " + Pad32(rec.tok(1)) + " " + Pad32(rec.tok(2)) + " " + Pad32(rec.tok(3)) +
                       " " + Pad32(rec.tok(4)),
                   "allowed: four extents of at most " + IntToText(kDataItemMaxExtent) + ", " +
                       IntToText(static_cast<int>(kDataItemMaxElements)) + " values in all");
        return false;
    }
    if (item.array) {
        ComposeMsg("Error 1 allocating WIS array");
        return false;
    }
    if (elements_read() + total > kDataItemFileBudget) {
        ComposeMsg("Error 12 allocating WIS array");
        return false;
    }
    elements_read() += total;
    try {
        item.array.emplace(ext);
    } catch (const std::bad_alloc&) {
        ComposeMsg("Error 12 allocating WIS array");
        return false;
    }
    return true;
}

// What the value checks of the item being read have covered: the item type
// its array's rows and its real value were checked for (-1: not checked).
struct ValuesChecked {
    int array_type = -1;
    int real_type = -1;
};

// A value check's findings: a refusal composed (false), a warning reported
// at the current line.
bool take_value_check(const WISValueCheck& found) {
    if (!found.refused.empty()) {
        ComposeMsg(found.refused, found.allowed);
        return false;
    }
    if (!found.warning.empty()) WarningMsg("Read_DataItem", AtScenFilePlace(found.warning));
    return true;
}

// "Data item 1 (Temperature)", "Data item" before the item's type is read.
std::string item_name(const WISItem& item) {
    if (item.item_type < 1) return "Data item";
    std::string name = "Data item " + IntToText(item.item_type);
    const auto& key = data_item_hooks().type_key;
    const std::string k = key ? std::string(TrimRight(key(item.item_type))) : std::string();
    if (!k.empty()) name += " (" + k + ")";
    return name;
}

// Where element `index` of the item's array stands: in the words of its type
// ("hour 7", "class PC, Gasoline"), else by its row and place in the row.
std::string value_place(const WISItem& item, std::size_t index) {
    const auto& cell = data_item_hooks().cell_name;
    std::string place = cell && item.item_type >= 1 ? cell(item, index) : std::string();
    if (!place.empty()) return place;
    const std::size_t d1 = static_cast<std::size_t>(item.array->extent[0]);
    return "row " + IntToText(static_cast<int>(index / d1 + 1)) + ", value " +
           IntToText(static_cast<int>(index % d1 + 1));
}

// Composes the refusal of the word of row `row` at which the row's read
// stopped, when it holds a comma or a slash or stands after the row's last
// value (a comma taken as a separator splits 1,000 in two and shifts the rest
// of the row, a slash taken as the row's end leaves the rest of it at 0, and
// a value after the last would be dropped unseen); false for any other word
// (a letter), which fails as a read.
bool compose_row_word(const WISItem& item, std::size_t row, const RowStop& stop) {
    const std::size_t d1 = static_cast<std::size_t>(item.array->extent[0]);
    const std::optional<WISValueLimits> limits = WIS_ValueLimits(item.item_type, VQUnitsFlag());
    const std::string what = limits ? std::string(limits->what) + " value " : std::string("value ");
    const std::string count = IntToText(static_cast<int>(d1)) + (d1 == 1 ? " value" : " values");
    const std::string head = item_name(item) + ": " + what + stop.word;
    if (stop.index >= d1) {
        ComposeMsg(head + " after the row's last value (" + value_place(item, row * d1 + d1 - 1) + ")",
                   "allowed: " + count + " a row, each row on lines of its own");
        return true;
    }
    const std::string at = " at " + value_place(item, row * d1 + stop.index);
    if (stop.word.find(',') != std::string::npos) {
        ComposeMsg(head + at + " holds a comma", "allowed: numbers separated by blanks, a point before decimals "
                                                 "(24.5), no thousands separator (1000)");
        return true;
    }
    if (stop.word.find('/') != std::string::npos) {
        ComposeMsg(head + at + " holds a slash", "allowed: the row's " + count + ", numbers separated by blanks");
        return true;
    }
    return false;
}

// The rows of DATA, read straight from the channel; each row's values are
// checked as it is read when the item's type is known.
bool read_data_rows(int channel, WISItem& item, ValuesChecked& checked) {
    if (!item.array) {
        ComposeMsg("Error in record order: DATA before DIMS");
        return false;
    }
    WISArray& a = *item.array;
    const std::size_t d1 = static_cast<std::size_t>(a.extent[0]);
    const std::size_t rows = d1 == 0 ? 0 : a.values.size() / d1;
    const auto& check = data_item_hooks().check_values;
    const bool row_checks = check && item.item_type >= 1;
    for (std::size_t r = 0; r < rows; ++r) {
        RowStop stop;
        const int status = channels().read_row(channel, std::span<float>(a.values.data() + r * d1, d1), &stop);
        if (status != 0) {
            if (status != EINVAL || !compose_row_word(item, r, stop)) ComposeReadFailure(status, channel);
            return false;
        }
        if (row_checks && !take_value_check(check(item, r * d1, (r + 1) * d1, false))) return false;
    }
    checked.array_type = row_checks ? item.item_type : -1;
    remap_v2_classes(item);
    return true;
}

// The array block after BEGIN-REAL-ARRAY; false with the message composed.
bool read_array_block(int channel, WISItem& item, ValuesChecked& checked) {
    ScenTokens rec;
    return ReadBlock(channel, ScenBlock::RealArray, rec, [&](const ScenTokens& r) {
        bool ok = true;
        if (r.key == "DIMS")
            ok = read_dims(r, item);
        else if (r.key == "DATA")
            ok = read_data_rows(channel, item, checked);
        else
            return RecordUse::Unknown;
        return ok ? RecordUse::Accepted : RecordUse::Refused;
    });
}

bool write_failed(int status, int channel) {
    if (status == 0) return false;
    ScenFileMsg() = WriteErrText(status, channel);
    ReportScenFileMsg("Write_ScenData");
    return true;
}

}  // namespace

std::span<const std::string_view> AppliesToKinds() { return kAppliesToKinds; }

void ResetDataItemBudget() { elements_read() = 0; }

DataItemHooks& data_item_hooks() {
    static DataItemHooks h;
    return h;
}

bool Read_DataItem(int channel, ScenRec& scen) {
    ScenFileMsg().clear();
    WISItem item;
    item.line = channels().line_number(channel);  // its Begin-Data-Item
    ScenTokens rec;
    std::string allowed;  // what a refused value may be
    ValuesChecked checked;
    const DataItemHooks& hooks = data_item_hooks();
    const bool read = ReadBlock(channel, ScenBlock::DataItem, rec, [&](const ScenTokens& r) {
        const std::string& key = r.key;
        bool ok = true;
        if (key != "BEGIN-REAL-ARRAY" && !ValuesFit(r, 1, 1)) return RecordUse::Refused;
        if (key == "DATATYPE") {
            const int type = TokenToInt(r.tok(1));
            if ((ok = r.count > 0 && type >= 1 && type <= kItemTypeMax)) item.item_type = type;
            else allowed = "allowed: 1 to " + IntToText(kItemTypeMax);
        } else if (key == "APPLIES-TO") {
            ok = read_applies_to(r, item.applies_to);
        } else if (key == "REAL-VALUE") {
            const float v = TokenToReal(r.tok(1));
            if ((ok = r.count > 0 && v != kBadReal)) {
                item.real_value = v;
                checked.real_type = -1;
                if (hooks.check_values && item.item_type >= 1) {
                    if (!take_value_check(hooks.check_values(item, 0, 0, true))) return RecordUse::Refused;
                    checked.real_type = item.item_type;
                }
            }
        } else if (key == "INTEGER-VALUE") {
            const int v = TokenToInt(r.tok(1));
            if ((ok = r.count > 0 && v != kBadInt)) item.int_value = v;
        } else if (key == "BEGIN-REAL-ARRAY") {
            item.array.reset();
            checked.array_type = -1;
            ok = read_array_block(channel, item, checked);
        } else {
            return RecordUse::Unknown;
        }
        return ok ? RecordUse::Accepted : RecordUse::Refused;
    });
    if (!read) {
        ComposeInvalid(rec, allowed);
        return false;
    }

    // An item that never said its type cannot be applied.
    if (item.item_type < 1) {
        ComposeMsg("Invalid DATATYPE value (none)");
        return false;
    }
    if (hooks.check_item) {
        std::string message;
        if (!hooks.check_item(scen, item, message)) {
            ComposeMsg(message.empty() ? "Invalid DATATYPE value " + IntToText(item.item_type) : message);
            return false;
        }
    }
    // The values not checked for the item's type as they were read (a
    // DATATYPE line after them), at the item's end.
    if (hooks.check_values) {
        const std::size_t n = item.array && checked.array_type != item.item_type ? item.array->values.size() : 0;
        const bool real = checked.real_type != item.item_type;
        if ((n > 0 || real) && !take_value_check(hooks.check_values(item, 0, n, real))) return false;
    }
    if (IsPopItem(item.item_type)) {
        if (item.applies_to.cal_year > 0 && hooks.clear_alt_base_yr) hooks.clear_alt_base_yr();
        if (item.applies_to.base_year > 0 && hooks.set_alt_base_yr_basis) hooks.set_alt_base_yr_basis();
    }
    WISItem* node = WIS_AppendNode(scen.wis);
    if (node == nullptr) {
        ComposeMsg("Too many data edits. Max: " + IntToText(kWISListMax));
        return false;
    }
    *node = std::move(item);
    return true;
}

bool Write_DataItemValue(int channel, const WISItem& item, std::string_view prefix) {
    ChannelTable& ch = channels();
    const std::string p(prefix);
    auto line = [&](const std::string& text) { return !write_failed(ch.write_line(channel, text), channel); };
    if (item.int_value != kWISNoInt && !line(p + "Integer-Value " + IntToText(item.int_value))) return false;
    if (item.real_value != kWISNoReal && !line(p + "Real-Value " + RealToTextE(item.real_value))) return false;
    if (!item.array) return true;
    const WISArray& a = *item.array;
    if (!line(p + "Begin-Real-Array")) return false;
    if (!line(p + "    Dims " + IntToText(a.extent[0]) + " " + IntToText(a.extent[1]) + " " +
              IntToText(a.extent[2]) + " " + IntToText(a.extent[3])))
        return false;
    if (!line(p + "    Data")) return false;
    const std::size_t d1 = static_cast<std::size_t>(a.extent[0] < 0 ? 0 : a.extent[0]);
    const std::size_t rows = d1 == 0 ? 0 : a.values.size() / d1;
    std::string row;
    for (std::size_t r = 0; r < rows; ++r) {
        row = p + "    ";
        for (std::size_t i = 0; i < d1; ++i) {
            row += ' ';
            row += RealToTextE(a.values[r * d1 + i]);
        }
        if (!line(row)) return false;
    }
    return line(p + "End-Real-Array");
}

bool Write_ScenProgData(int channel, const ScenRec& scen) {
    if (scen.wis.empty()) return true;
    ChannelTable& ch = channels();
    auto line = [&](const std::string& text) { return !write_failed(ch.write_line(channel, text), channel); };
    const std::string p8(8, ' ');
    const DataItemHooks& hooks = data_item_hooks();

    if (!line("Begin-Scenario-ProgData " + IntToText(static_cast<int>(scen.wis.size())))) return false;
    for (const WISItem& item : scen.wis) {
        if (!line("    Begin-Data-Item")) return false;
        std::string type_line = p8 + "DataType " + IntToText(item.item_type);
        if (hooks.type_key) {
            type_line += ' ';
            type_line += PadRight(hooks.type_key(item.item_type), kScenTokenWidth);
        }
        if (!line(type_line)) return false;

        const WISAppliesTo& at = item.applies_to;
        const std::string a = p8 + "Applies-To ";
        if (IsValidCYr(at.cal_year) && !line(a + "CYr " + IntToText(at.cal_year))) return false;
        if (IsValidBYr(at.base_year) && !line(a + "BYr " + IntToText(at.base_year))) return false;
        if (IsValidSeason(at.season) &&
            !line(a + "Season " + std::string(ScenMonthNames()[static_cast<std::size_t>(at.season - 1)])))
            return false;
        if (IsValidAreaMethod(at.area_method) && !line(a + "Area-Method " + std::string(AreaMethodName(at.area_method))))
            return false;
        if (IsTerritoryArea(at.area_type, at.area_number)) {
            if (!line(a + "Area-Type " + std::string(AreaTypeName(at.area_type)))) return false;
            if (!line(a + "Area-Number " + IntToText(at.area_number) + " [" +
                      std::string(TrimRight(AreaTitle_TypeNum(at.area_type, at.area_number))) + "]"))
                return false;
        }
        if (IsValidSubArea(at.sub_area) &&
            !line(a + "Sub-Area " + IntToText(at.sub_area) + " [" + std::string(TrimRight(SubAreaName(at.sub_area))) +
                  "]"))
            return false;
        if (IsValidVeh(at.veh_class) &&
            !line(a + "Vehicle " + std::string(ScenVehicleCodes()[static_cast<std::size_t>(at.veh_class - 1)])))
            return false;
        if (IsValidMYr(at.model_year) && !line(a + "MYr " + IntToText(at.model_year))) return false;
        if (IsValidMYr(at.myr_index + 1964) && !line(a + "MYr-Tech " + IntToText(at.myr_index + 1964))) return false;
        if (at.age >= 1 && at.age <= 45 && !line(a + "Age " + IntToText(at.age))) return false;
        const std::string kind(TrimRight(ProcessLabel(at.evap)));
        if (IsValidTG(at.tech_group, at.evap)) {
            if (!line(a + "TG " + IntToText(at.tech_group) + " " + kind)) return false;
        } else if (item.item_type == 9 || item.item_type == 10) {
            if (!line(a + "TG List " + kind)) return false;
        }
        if (IsValidFuel(at.fuel) &&
            !line(a + "Fuel " + std::string(ScenFuelNames()[static_cast<std::size_t>(at.fuel - 1)])))
            return false;

        if (!Write_DataItemValue(channel, item, p8)) return false;
        if (!line("    End-Data-Item")) return false;
    }
    return line("End-Scenario-ProgData");
}

}  // namespace zanto::scenario
