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

#include <algorithm>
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

// "Data item 1 (Temperature)", "Data item" before the item's type is read.
std::string type_item_name(int type) {
    if (type < 1) return "Data item";
    std::string name = "Data item " + IntToText(type);
    const auto& key = data_item_hooks().type_key;
    const std::string k = key ? std::string(TrimRight(key(type))) : std::string();
    if (!k.empty()) name += " (" + k + ")";
    return name;
}
std::string item_name(const WISItem& item) { return type_item_name(item.item_type); }

// What an APPLIES-TO line of a kind takes, in the words of its refusals.
std::string_view applies_to_field(std::string_view kind) {
    if (kind == "CYR") return "calendar year";
    if (kind == "BYR") return "base year";
    if (kind == "SEASON") return "season";
    if (kind == "AREA-METHOD") return "area method";
    if (kind == "AREA-TYPE") return "area type";
    if (kind == "AREA-NUMBER") return "area number";
    if (kind == "SUB-AREA") return "sub-area";
    if (kind == "VEHICLE") return "vehicle class";
    if (kind == "MYR" || kind == "MYR-TECH") return "model year";
    if (kind == "AGE") return "age";
    if (kind == "FUEL") return "fuel";
    return "value";
}

// A note in square brackets, which may follow the words a key line takes
// (the writer notes the area's and the sub-area's names so).
bool is_note(const std::string& word) { return word.starts_with('['); }

// The words of the record from slot `first` to slot `last` (up to a note or
// the line's end when not given), the first few of them and how many more.
std::string words_from(const ScenTokens& rec, int first, int last = kScenTokenSlots) {
    constexpr int kShown = 4;
    std::string text;
    int n = 0;
    for (int i = first; i <= std::min(rec.count, last) && !is_note(rec.tok(i)); ++i, ++n)
        if (n < kShown) text += (n > 0 ? " " : "") + rec.tok(i);
    if (n > kShown) text += " and " + IntToText(n - kShown) + " more";
    return text;
}

// The TG line's kind: EX... exhaust, EV... evaporative.
bool is_tg_kind(const std::string& word) { return starts_with(word, "EX") || starts_with(word, "EV"); }

// The words a key line takes after its key: slots 1 to `taken`, the first
// `named` of them named with the key in `key` (APPLIES-TO CYR), the others
// its values; after them the line may hold a note in square brackets and
// nothing else (a value left there would be dropped unseen: "Real-Value 20
// 000 000" read as 20). False with the refusal composed: the item, the key,
// what it takes and the words left over.
bool nothing_left_over(const std::string& item, const ScenTokens& rec, int named, int taken, std::string_view key,
                       std::string_view takes, std::string_view allowed) {
    if (rec.count <= taken || is_note(rec.tok(taken + 1))) return true;
    const std::string left = words_from(rec, taken + 1);
    std::string text = item + ": " + std::string(key);
    if (taken == named)
        text += " takes no value, not " + left;
    else
        text += " takes " + std::string(takes) + ": " + words_from(rec, named + 1, taken) + ", not also " + left;
    ComposeMsg(text, "allowed: " + std::string(allowed) + ", which a note in square brackets may follow");
    return false;
}

// One APPLIES-TO line: false refuses it (with its message composed).
bool read_applies_to(const std::string& item, const ScenTokens& rec, WISAppliesTo& at) {
    const std::string& kind = rec.tok(1);
    const std::string& value = rec.tok(2);
    const std::string third = rec.count >= 3 && !is_note(rec.tok(3)) ? rec.tok(3) : std::string();
    // The kind and the value, and for a technology group its kind after them;
    // a note in square brackets after them is passed over.
    if (!ValuesFit(rec, 1, kind == "TG" && !third.empty() ? 3 : 2)) return false;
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
        // Without a kind a group counts as exhaust; a word in its place that
        // is no kind (a second group) would be dropped.
        const bool evap = starts_with(third, "EV");
        if (!third.empty() && !is_tg_kind(third)) {
            ok = false;
        } else if (starts_with(value, "LIST") && !third.empty()) {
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
    if (ok) {
        if (kind == "TG")
            return nothing_left_over(item, rec, 1, third.empty() ? 2 : 3, "APPLIES-TO TG", "a group and its kind",
                                     "one technology group (or LIST) and its kind, EX or EV, a line");
        const std::string field(applies_to_field(kind));
        return nothing_left_over(item, rec, 1, 2, "APPLIES-TO " + kind, "one value",
                                 "one " + field + " a line (an edit of another " + field +
                                     " is a data item of its own)");
    }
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
    if (!nothing_left_over(item_name(item), rec, 0, 4, "DIMS", "four extents",
                           "four extents, the first varying fastest"))
        return false;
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

// The DATATYPE line after its number: the name of the type, as the writer
// writes it (its key, when the type keys are known), and nothing else but a
// note. False with the refusal composed: a name of another type would leave
// it unseen which of the two the item is meant to be.
bool type_named(const ScenTokens& rec, int type) {
    const auto& key = data_item_hooks().type_key;
    const int named = rec.count >= 2 && !is_note(rec.tok(2)) ? 2 : 1;
    if (named == 2 && key) {
        const std::string name(TrimRight(key(type)));
        if (!name.empty() && rec.tok(2) != UpperCase(name)) {
            std::string other;
            for (int t = 1; t <= kItemTypeMax && other.empty(); ++t)
                if (rec.tok(2) == UpperCase(TrimRight(key(t)))) other = "the name of type " + IntToText(t);
            ComposeMsg("Data item: DATATYPE " + IntToText(type) + " is " + name + ", not " + rec.tok(2) + " (" +
                           (other.empty() ? std::string("the name of no type") : other) + ")",
                       "allowed: the type's number and its name (" + IntToText(type) + " " + name +
                           "), which a note in square brackets may follow");
            return false;
        }
    }
    return nothing_left_over(type_item_name(type), rec, 0, named, "DATATYPE",
                             named == 2 ? "the type and its name" : "one value",
                             "the type's number and its name");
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

// A word as a message shows it: the characters a console shows as blanks or
// not at all (a form feed, a no-break space), and every other character
// outside printable ASCII, by name or code, so that a word that looks like a
// number shows why it is none ("24.5<U+00A0 no-break space>").
std::string shown_word(std::string_view word) {
    const auto hex = [](unsigned v, int digits) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string h;
        for (int d = digits - 1; d >= 0; --d) h += kHex[(v >> (4 * d)) & 0xFu];
        return h;
    };
    std::string out;
    for (std::size_t i = 0; i < word.size();) {
        const auto c = static_cast<unsigned char>(word[i]);
        // The bytes of a character of UTF-8 its first byte announces.
        const std::size_t n = c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 1;
        unsigned code = n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : n == 4 ? c & 0x07u : c;
        bool whole = i + n <= word.size();
        for (std::size_t k = 1; whole && k < n; ++k) {
            const auto next = static_cast<unsigned char>(word[i + k]);
            whole = (next & 0xC0u) == 0x80u;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else if (c == '\f')
            out += "<form feed>";
        else if (c == '\v')
            out += "<vertical tab>";
        else if (c < 0x80)
            out += "<control 0x" + hex(c, 2) + ">";
        else if (n == 1 || !whole)
            out += "<byte 0x" + hex(c, 2) + ">";
        else
            out += "<U+" + hex(code, code > 0xFFFF ? 6 : 4) + (code == 0xA0 ? " no-break space>" : ">");
        i += n > 1 && whole ? n : 1;
    }
    return out;
}

// True for a word of a number's form (digits, a point, an exponent of E or D)
// that is too large for the program's numbers to hold (1e+300).
bool too_large_a_number(std::string_view w) {
    std::size_t i = w.starts_with('+') || w.starts_with('-') ? 1 : 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
        return i - from;
    };
    std::size_t n = digits();
    if (i < w.size() && w[i] == '.') {
        ++i;
        n += digits();
    }
    if (n == 0 || i == w.size()) return false;
    if (const char e = w[i]; e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
    ++i;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    return digits() > 0 && i == w.size() && !ParseRealItem(w);
}

// Row `row` of the item's array by the places of its first and last values:
// "row 2 (class PC, Diesel to class P5, Diesel)".
std::string row_place(const WISItem& item, std::size_t row) {
    const std::size_t d1 = static_cast<std::size_t>(item.array->extent[0]);
    const std::string first = value_place(item, row * d1);
    return "row " + IntToText(static_cast<int>(row + 1)) + " (" +
           (d1 == 1 ? first : first + " to " + value_place(item, row * d1 + d1 - 1)) + ")";
}

// Steps the channel back to the line given, so that the refusal names it.
void step_back_to(int channel, int line) {
    ChannelTable& ch = channels();
    for (int at = ch.line_number(channel); at > line; at = ch.line_number(channel))
        if (ch.backspace(channel) != 0 || ch.line_number(channel) >= at) return;
}

// Composes the refusal of the word of row `row` at which the row's read
// stopped (`stop`), naming the item, its type and the word by its place:
// - on a line after the row's first, a word after the row's last value, or
//   a word of letters first on its line (the array's END-REAL-ARRAY), which
//   shows the row short on its own lines: it is named at its last line
//   (the channel stepped back there), the count of its values and the line
//   that would have to hold the rest;
// - a word after the row's last value on the row's own line (a value that
//   would be dropped unseen);
// - a comma (taken as a separator it splits 1,000 in two and shifts the
//   rest of the row) or a slash (taken as the row's end it leaves the rest
//   at 0);
// - any other word that is not a number (a letter, a semicolon, a form feed
//   or a no-break space in it, a number too large to hold), shown whole.
void compose_row_word(int channel, const WISItem& item, std::size_t row, const RowStop& stop) {
    const std::size_t d1 = static_cast<std::size_t>(item.array->extent[0]);
    const std::optional<WISValueLimits> limits = WIS_ValueLimits(item.item_type, VQUnitsFlag());
    const std::string what = limits ? std::string(limits->what) + " " : std::string();
    const std::string count = IntToText(static_cast<int>(d1)) + (d1 == 1 ? " value" : " values");
    const std::string word = shown_word(stop.word);
    const std::string head = item_name(item) + ": " + what + "value " + word;
    const std::string rows = "allowed: " + count + " a row, each row on lines of its own";
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (stop.line_first > 0 && (stop.index >= d1 || (stop.index == stop.line_first && letter(stop.word[0])))) {
        const int line = channels().line_number(channel);
        const std::size_t rest = d1 - stop.line_first;
        std::string text = item_name(item) + ": " + what + row_place(item, row) + " holds " +
                           IntToText(static_cast<int>(stop.line_first)) + " of its " + count + "; line " +
                           IntToText(line);
        if (stop.index >= d1)
            text += ", from which it would take the " + IntToText(static_cast<int>(rest)) + " left, holds " +
                    IntToText(static_cast<int>(stop.line_words)) + (stop.line_words == 1 ? " value" : " values");
        else
            text += " begins with " + word + ", not a number";
        ComposeMsg(text, rows);
        step_back_to(channel, stop.row_line);
        return;
    }
    if (stop.index >= d1) {
        ComposeMsg(head + " after the row's last value (" + value_place(item, row * d1 + d1 - 1) + ")", rows);
        return;
    }
    const std::string at = " at " + value_place(item, row * d1 + stop.index);
    if (stop.word.find(',') != std::string::npos) {
        ComposeMsg(head + at + " holds a comma", "allowed: numbers separated by blanks, a point before decimals "
                                                 "(24.5), no thousands separator (1000)");
        return;
    }
    if (stop.word.find('/') != std::string::npos) {
        ComposeMsg(head + at + " holds a slash", "allowed: the row's " + count + ", numbers separated by blanks");
        return;
    }
    if (too_large_a_number(stop.word)) {
        ComposeMsg(head + at + " is too large a number to hold", "allowed: numbers of at most 3.4e+38 in size");
        return;
    }
    ComposeMsg(head + at + " is not a number", "allowed: numbers separated by blanks or tabs (24.5, -3, 2.45e1, "
                                               "1.5D2), a comment after !");
}

// The rows of DATA, read straight from the channel (a "!" and the rest of
// its line a comment, as on every line of the file); each row's values are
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
        const int status =
            channels().read_row(channel, std::span<float>(a.values.data() + r * d1, d1), &stop, kScenComment);
        if (status == EINVAL) {
            compose_row_word(channel, item, r, stop);
            return false;
        }
        if (status != 0) {
            ComposeReadFailure(status, channel);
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
    return ReadBlock(channel, ScenBlock::RealArray, rec,
                     [&](const ScenTokens& r) {
                         bool ok = true;
                         if (r.key == "DIMS")
                             ok = read_dims(r, item);
                         else if (r.key == "DATA")
                             ok = DataItemKeyAlone(r, item_name(item)) && read_data_rows(channel, item, checked);
                         else
                             return RecordUse::Unknown;
                         return ok ? RecordUse::Accepted : RecordUse::Refused;
                     }) &&
           DataItemKeyAlone(rec, item_name(item));  // its END-REAL-ARRAY
}

bool write_failed(int status, int channel) {
    if (status == 0) return false;
    ScenFileMsg() = WriteErrText(status, channel);
    ReportScenFileMsg("Write_ScenData");
    return true;
}

}  // namespace

std::span<const std::string_view> AppliesToKinds() { return kAppliesToKinds; }

bool DataItemKeyAlone(const ScenTokens& rec, const std::string& item) {
    return nothing_left_over(item, rec, 0, 0, rec.key, "",
                             rec.key == "DATA" ? "the key alone, the rows on the lines after it" : "the key alone");
}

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
            if ((ok = r.count > 0 && type >= 1 && type <= kItemTypeMax)) {
                if (!type_named(r, type)) return RecordUse::Refused;
                item.item_type = type;
            } else {
                allowed = "allowed: 1 to " + IntToText(kItemTypeMax);
            }
        } else if (key == "APPLIES-TO") {
            ok = read_applies_to(item_name(item), r, item.applies_to);
        } else if (key == "REAL-VALUE") {
            const float v = TokenToReal(r.tok(1));
            if ((ok = r.count > 0 && v != kBadReal)) {
                if (!nothing_left_over(item_name(item), r, 0, 1, key, "one value",
                                       "one number, written without blanks or separators (20000000)"))
                    return RecordUse::Refused;
                item.real_value = v;
                checked.real_type = -1;
                if (hooks.check_values && item.item_type >= 1) {
                    if (!take_value_check(hooks.check_values(item, 0, 0, true))) return RecordUse::Refused;
                    checked.real_type = item.item_type;
                }
            }
        } else if (key == "INTEGER-VALUE") {
            const int v = TokenToInt(r.tok(1));
            if ((ok = r.count > 0 && v != kBadInt)) {
                if (!nothing_left_over(item_name(item), r, 0, 1, key, "one value", "one whole number"))
                    return RecordUse::Refused;
                item.int_value = v;
            }
        } else if (key == "BEGIN-REAL-ARRAY") {
            if (!DataItemKeyAlone(r, item_name(item))) return RecordUse::Refused;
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
    if (!DataItemKeyAlone(rec, item_name(item))) return false;  // its END-DATA-ITEM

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
