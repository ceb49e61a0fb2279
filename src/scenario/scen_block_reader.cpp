// Reading one scenario block into a scenario record.
#include "scenario/scen_block_reader.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_file_keys.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/selections.hpp"
#include "scenario/user_data_files.hpp"
#include "scenario/validation.hpp"
#include "scenario/zanto_limits.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace zanto::scenario {

namespace {

// Indexed by UserFileKind minus 1, so the order must follow that enumeration; user_file picks its
// wording for the leftover warning here.
const char* const kUserFileWords[4] = {"population growth", "regime growth", "survival rate",
                                       "short-term survival rate"};

// The hint behind a refused year, for the calendar-year and the model-year list alike. With 1990
// and 2000, for example, it reads "allowed: 1990 to 2000, or ALL alone".
std::string years_allowed(int first, int last) {
    return "allowed: " + IntToText(first) + " to " + IntToText(last) + ", or ALL alone";
}

// Serves both CYR and MYR: `calendar` picks the flag table, the validity test and the wording. The
// line replaces the whole selection, so a second CYR line does not add to the first. A year listed
// twice just sets its flag again.
bool year_list(const ScenTokens& rec, ScenRec& scen, bool calendar) {
    auto set_all = [&](bool v) {
        if (calendar) scen.cyr.fill(v);
        else scen.myr.fill(v);
    };
    // An empty list clears the selection before refusing, so no years of an earlier line remain
    // behind the refusal.
    if (rec.count == 0) {
        set_all(false);
        ComposeMsg(calendar ? "No calendar years listed" : "No model years listed");
        return false;
    }
    // ALL counts as the whole range when it is the sole word. Among other words it is taken as a
    // year like the rest and has to pass the range test.
    if (rec.count == 1 && rec.tok(1) == "ALL") {
        set_all(true);
        return true;
    }
    set_all(false);
    for (int i = 1; i <= rec.count; ++i) {
        const int y = TokenToInt(rec.tok(i));
        if (calendar ? IsValidCYr(y) : IsValidMYr(y)) {
            if (calendar) scen.cyr(y) = true;
            else scen.myr(y) = true;
        } else {
            // The years before the bad word have already set their flags, so after a refusal the
            // table holds part of the list. The refusal ends the block, as ReadScenData stops at
            // the first false.
            ComposeMsg(std::string(calendar ? "Calendar year out of range " : "Model year out of range ") +
                           Pad32(rec.tok(i)),
                       calendar ? years_allowed(kFirstCalYear, kLastCalYear)
                                : years_allowed(kFirstModelYear, kLastModelYear));
            return false;
        }
    }
    return true;
}

// Sets at most one flag of `byr`. No flag set is a valid outcome here and stands for no alternate
// base year, unlike CYR and MYR, which need at least one year.
bool base_year(const ScenTokens& rec, ScenRec& scen) {
    if (rec.count == 0) {
        scen.byr.fill(false);
        ComposeMsg("No alternate base years listed");
        return false;
    }
    // Tested before the flags are cleared, so a line with two years leaves the earlier choice as
    // it was. The message names the second word, the first one too many.
    if (rec.count >= 2) {
        ComposeMsg("More than 1 base year entered. Only 1 adjusted base year allowed" + Pad32(rec.tok(2)));
        return false;
    }
    scen.byr.fill(false);
    // DEFAULT and -1 are accepted with every flag left clear. This must come before the range
    // test, which is for real years and whose hint lists these two words apart from the range.
    if (rec.tok(1) == "DEFAULT" || TokenToInt(rec.tok(1)) == -1) return true;
    const int y = TokenToInt(rec.tok(1));
    if (!IsValidBYr(y)) {
        ComposeMsg("Base year out of valid range " + Pad32(rec.tok(1)),
                   "allowed: " + IntToText(kFirstBaseYear) + " to " + IntToText(kLastCalYear) +
                       ", or DEFAULT or -1 for none");
        return false;
    }
    scen.byr(y) = true;
    return true;
}

// Rebuilds the season flags from the words of the line, each looked up among the month names.
bool seasons(const ScenTokens& rec, ScenRec& scen) {
    scen.season.fill(false);
    // Annual is set before any word is read, so it is on whatever the line lists, even with no
    // words at all. A line naming one month thus leaves two flags set: Annual and that month.
    scen.season(Season::Annual) = true;
    for (int i = 1; i <= rec.count; ++i) {
        const int code = ScenNameCode(ScenMonthNames(), rec.tok(i));
        // The code is checked before it becomes a Season, because the enumerator indexes the flag
        // table and a name that was not found must not reach it.
        if (!IsValidSeason(code)) {
            ComposeMsg("Unknown season " + Pad32(rec.tok(i)), ValidNames(ScenMonthNames()));
            return false;
        }
        scen.season(index_from<Season>(code)) = true;
    }
    return true;
}

// The options of a type that select something (not the placeholder "None"
// nor the disabled "BCD"), for the message of a refusal.
template <class Option>
std::string valid_report_options() {
    // The views point into the constant option tables, which outlive this list.
    std::vector<std::string_view> names;
    for (const ReportOption<Option>& o : ReportOptions<Option>())
        if (o.use == OptionUse::Writes || o.use == OptionUse::NoTable) names.push_back(o.name);
    return ValidNames(names);
}

// Replaces all flags of one report type by the options the line names; a line without words clears
// them and is accepted. The flag type fixes the option type, so one body serves the three report
// keys.
template <class Option>
bool report_options(const ScenTokens& rec, ReportFlags<Option>& flags) {
    flags.fill(false);
    for (int i = 1; i <= rec.count; ++i) {
        const std::string& t = rec.tok(i);
        const ReportOption<Option>* found = nullptr;
        // The whole table is searched, so "None" and "BCD" are recognised although the hint of a
        // refusal leaves them out. Case is ignored because the table spells the names in mixed
        // case.
        for (const ReportOption<Option>& o : ReportOptions<Option>())
            if (SameTextNoCase(o.name, t)) {
                found = &o;
                break;
            }
        if (found == nullptr) {
            ComposeMsg("Unknown report option " + Pad32(rec.key) + " " + Pad32(t), valid_report_options<Option>());
            return false;
        }
        // The word is accepted but sets no flag. A TALVEK-REPORTS line with BCD alone therefore
        // ends with no option set, while one with None alone ends with the None flag set.
        if (found->use == OptionUse::Disabled) {  // "BCD": this output is no longer written
            InfoMsgConLog("ReadScenData", "BCD Output Has Been Disabled");
            continue;
        }
        flags(found->option) = true;
    }
    return true;
}

// Stores the 1-based place of the name in `names`; code 0 means no match. The field is written
// after the match, so a refused word leaves the earlier option in place.
bool named_option(const ScenTokens& rec, std::span<const std::string_view> names, std::int32_t& field) {
    const int code = ScenNameCode(names, rec.tok(1));
    if (code == 0) {
        ComposeMsg("Unknown option " + Pad32(rec.key) + " " + rec.tok(1), ValidNames(names));
        return false;
    }
    field = code;
    return true;
}

// The file name is taken from the line again instead of from the tokens, which keeps its case and
// limits its length. The file is read at once, so a file that cannot be taken refuses the scenario
// at this line.
bool user_file(int channel, const ScenTokens& rec, ScenRec& scen, UserFileKind kind) {
    const std::string name = ReReadCaseKept(channel, rec.key.size() + 1, kUserFileNameLength);
    if (!ReadUserDataFile(kind, name, scen)) return false;
    // A file acts from its scenario to the end of the input file, over what
    // the files of earlier scenarios set: what it does not replace of theirs
    // still acts here.
    const UserFileLeftover left = UserFileLinesNotReplaced(ScenList(), scen, kind);
    // Leftover lines are worth a warning but do not refuse the scenario: the file just read
    // stands, and the text names the earlier files, how many of their lines still act and the file
    // that did not replace them.
    if (left.lines > 0) {
        std::string earlier;
        for (const std::string& f : left.files) earlier += (earlier.empty() ? "" : ", ") + f;
        WarningMsg("ReadScenData",
                   AtScenFilePlace(std::string("Scenarios of this input file name different ") +
                                   kUserFileWords[static_cast<int>(kind) - 1] + " files (" + earlier + ", " +
                                   UserFileOf(scen, kind) + "): " + IntToText(left.lines) +
                                   (left.lines == 1 ? " line of " : " lines of ") + earlier + " that " +
                                   UserFileOf(scen, kind) + " does not replace " +
                                   (left.lines == 1 ? "still acts" : "still act") +
                                   " in this scenario and in those after it"));
    }
    return true;
}

bool one_of(int v, std::initializer_list<int> allowed) {
    for (int a : allowed)
        if (v == a) return true;
    return false;
}

// What the value of a key refused with the "Invalid" message may be.
std::string invalid_value_hint(const ScenTokens& rec) {
    const std::string& key = rec.key;
    if (key == "PROGRAM-MODE") {
        const int m = ModeFromName(rec.tok(1));
        // A known mode name can be refused too, when CheckModeOptions finds the options read so
        // far wanting. Listing the mode names would then mislead, so the hint points to the
        // options instead.
        if (m >= 1 && m <= 3) return "the output options read before it are incomplete for it";
        const auto& modes = ModeNames();
        return ValidNames(std::vector<std::string_view>(modes.begin(), modes.end()));
    }
    if (key == "AREA-METHOD") {
        std::vector<std::string_view> names;
        for (int m = kAreaMethodByArea; m <= kAreaMethodOneCounty; ++m) names.push_back(AreaMethodName(m));
        return ValidNames(names);
    }
    if (key == "AREA-TYPE") {
        std::vector<std::string_view> names;
        for (int t = kAreaTypeState; t <= kAreaTypeCounty; ++t) names.push_back(AreaTypeName(t));
        return ValidNames(names);
    }
    if (key == "AREA-NUMBER") return "allowed: 0 or above";
    if (key == "HC-MODE") {
        std::vector<std::string_view> names;
        // Pollutant codes count from 1 and the name list from 0, so code 11 reads element 10.
        for (int c : {1, 8, 9, 11}) names.push_back(ScenPollutantNames()[static_cast<std::size_t>(c - 1)]);
        return ValidNames(names);
    }
    if (key == "PM-MODE") return ValidNames(ScenPMNames());
    if (key == "TALVEK-SPEEDS") return "allowed: 1, 5 or 10";
    return {};
}

// The keys that take one value; a note in square brackets may follow it (the
// writer notes the area's name after AREA-NUMBER).
constexpr std::string_view kOneValueKeys[] = {"PROGRAM-MODE", "AREA-METHOD", "AREA-TYPE",
                                              "AREA-NUMBER",  "HC-MODE",     "PM-MODE",
                                              "TALVEK-SPEEDS", "QUILMARD-BAGOPTIONS", "QUILMARD-CORRECTIONFACTORS"};
// The keys whose values are numbers.
constexpr std::string_view kNumberKeys[] = {"CYR", "MYR", "BYR", "AREA-NUMBER", "TALVEK-SPEEDS"};
// The keys whose value is the rest of the line, its case kept.
constexpr std::string_view kLineValueKeys[] = {"TITLE", "FILEPOPG", "FILEREGG", "FILESURV", "FILESURVST"};
// The keys that take no value.
constexpr std::string_view kNoValueKeys[] = {"TALVEK-HOURLY", "TALVEK-DAILY"};

bool listed(std::span<const std::string_view> keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A line whose values the key cannot take as they stand: a value longer
// than a word the reader takes, a value that is not one value (a comma, or in
// a number a slash, would end it there and leave the rest unread), or a
// second value of a key that takes one. False, with the message composed.
bool values_as_written(const ScenTokens& rec) {
    const std::string& key = rec.key;
    if (listed(kLineValueKeys, key)) return true;
    const bool one = listed(kOneValueKeys, key);
    const bool numbers = listed(kNumberKeys, key) || ZantoListOf(key).has_value();
    // For a one-value key just the first word is checked, since a bracketed note may follow with
    // commas of its own. "AREA-NUMBER 5 [Name, State]" checks "5" and leaves the note alone.
    const int last = one ? std::min(rec.count, 1) : rec.count;
    if (!listed(kNoValueKeys, key) && !ValuesFit(rec, 1, last)) return false;
    for (int i = 1; i <= last; ++i) {
        const std::string& t = rec.tok(i);
        // A comma refuses a word under any key that reaches this loop. The further one-value test
        // applies to number keys, so a name with a slash in it is not refused here.
        if (t.find(',') == std::string::npos && (!numbers || IsOneValue(t))) continue;
        ComposeMsg(key + " value " + t + (numbers ? " is not one number" : " is not one value"),
                   std::string("allowed: ") + (one ? (numbers ? "one number" : "one value")
                                                   : (numbers ? "numbers" : "values") +
                                                         std::string(" separated by blanks")));
        return false;
    }
    // Testing the opening bracket of the second word is enough to tell a note from a second value:
    // "AREA-NUMBER 5 [Name]" passes, "AREA-NUMBER 5 6" is refused.
    if (one && rec.count >= 2 && !rec.tok(2).starts_with('[')) {
        ComposeMsg(key + " takes one value: " + rec.tok(1) + ", not also " + rec.tok(2),
                   "allowed: one value, which a note in square brackets may follow");
        return false;
    }
    return true;
}

// One keyed line of the block; false refuses it.
bool read_key(int channel, const ScenTokens& rec, ScenRec& scen) {
    const std::string& key = rec.key;
    const std::string& v = rec.tok(1);
    if (!IsScenFileKey(ScenBlock::Scenario, key)) {
        ComposeUnexpected(rec);
        return false;
    }
    if (!values_as_written(rec)) return false;
    if (key == "TITLE") {
        // The title is the rest of the line as one text, so it is read again rather than joined
        // from words; at most 100 characters are asked for.
        scen.title = ReReadCaseKept(channel, 5, 100);
        return true;
    }
    if (key == "PROGRAM-MODE") {
        // CheckModeOptions judges the record as a whole, so the new mode has to be in place before
        // the call, and the old one is put back on refusal. It sees what has been read up to this
        // line, so the output options of a mode must stand before PROGRAM-MODE in the block.
        const std::int32_t before = scen.mode;
        scen.mode = ModeFromName(v);
        if (CheckModeOptions(scen)) return true;
        scen.mode = before;
        return false;
    }
    if (key == "AREA-METHOD") {
        const int c = ScenAreaMethodCode(v);
        if (c < 1 || c > 3) return false;
        scen.area_method = c;
        return true;
    }
    if (key == "AREA-TYPE") {
        const int c = ScenAreaTypeCode(v);
        if (c <= 0) return false;
        scen.area_type = c;
        return true;
    }
    if (key == "AREA-NUMBER") {
        const int n = TokenToInt(v);
        // Zero is accepted. Whether the number suits the area type and method is left to the end
        // of the block, as those keys may come in another order.
        if (n < 0) return false;
        scen.area_number = n;
        return true;
    }
    if (key == "HC-MODE") {
        const int c = ScenNameCode(ScenPollutantNames(), v);
        // The same four codes as in the HC-MODE hint of invalid_value_hint. A pollutant that has a
        // name but another code is refused.
        if (!one_of(c, {1, 8, 9, 11})) return false;
        scen.hc_mode = c;
        return true;
    }
    if (key == "PM-MODE") {
        const int c = ScenNameCode(ScenPMNames(), v);
        if (c < 1 || c > 3) return false;
        scen.pm_mode = c;
        return true;
    }
    if (key == "CYR") return year_list(rec, scen, true);
    if (key == "BYR") return base_year(rec, scen);
    if (key == "MYR") return ConvertMYrList(rec, scen);
    if (key == "VEHICLES") return ConvertVehList(rec, scen);
    if (key == "SEASON") return seasons(rec, scen);
    if (key == "TALVEK-REPORTS") return report_options(rec, scen.talvek_rpt);
    if (key == "ZANTO-REPORTS") return report_options(rec, scen.zanto_rpt);
    if (key == "QUILMARD-REPORTS") return report_options(rec, scen.quilmard_rpt);
    if (key == "TALVEK-HOURLY" || key == "TALVEK-DAILY") {
        // The two keys are the two states of one flag, so when both appear the later line decides.
        scen.talvek_hourly = key == "TALVEK-HOURLY";
        return true;
    }
    if (key == "TALVEK-SPEEDS") {
        const int w = TokenToInt(v);
        if (!one_of(w, {1, 5, 10})) return false;
        scen.talvek_speed_bin = w;
        return true;
    }
    if (ZantoListOf(key)) return ConvertZantoList(rec, scen);
    if (key == "QUILMARD-BAGOPTIONS") return named_option(rec, ScenBagNames(), scen.bag_option);
    if (key == "QUILMARD-CORRECTIONFACTORS") return named_option(rec, ScenCorrectionNames(), scen.correction_option);
    if (key == "FILEPOPG") return user_file(channel, rec, scen, UserFileKind::PopG);
    if (key == "FILEREGG") return user_file(channel, rec, scen, UserFileKind::RegG);
    if (key == "FILESURV") return user_file(channel, rec, scen, UserFileKind::Surv);
    if (key == "FILESURVST") return user_file(channel, rec, scen, UserFileKind::SurvST);
    // Reached by a key that is listed for the scenario block but has no branch above, so a new key
    // needs both its list entry and a branch here.
    ComposeUnexpected(rec);
    return false;
}

}  // namespace

bool ConvertMYrList(const ScenTokens& rec, ScenRec& scen) { return year_list(rec, scen, false); }

// Replaces the vehicle selection by the classes listed. As with the years, ALL has to stand alone,
// an empty list clears and refuses, and a refused word leaves the classes before it set.
bool ConvertVehList(const ScenTokens& rec, ScenRec& scen) {
    if (rec.count == 0) {
        scen.veh.fill(false);
        ComposeMsg("No vehicles listed");
        return false;
    }
    if (rec.count == 1 && rec.tok(1) == "ALL") {
        scen.veh.fill(true);
        return true;
    }
    scen.veh.fill(false);
    for (int i = 1; i <= rec.count; ++i) {
        const int c = ScenVehicleClassCode(rec.tok(i));
        if (!IsValidVeh(c)) {
            ComposeMsg("Unknown vehicle " + Pad32(rec.tok(i)),
                       ValidNames(ScenVehicleCodes()) + " (LHV for FBSD), or ALL alone");
            return false;
        }
        scen.veh(index_from<VehClass>(c)) = true;
    }
    return true;
}

// Converts the speed, temperature or humidity list, the kind coming from the key. The values go
// into a local array first, and the record is written after the last one has passed, so a refused
// line leaves the earlier list and its count unchanged.
bool ConvertZantoList(const ScenTokens& rec, ScenRec& scen) {
    const std::string key(TrimRight(rec.key));
    const ZantoListKind kind = ZantoListOf(key).value_or(ZantoListKind::Speed);
    const ZantoListLimits& limits = ZantoLimits(kind);
    const int n = rec.count;
    // The bound also protects the fixed-size array below, which has room for kZantoListMax values.
    // An empty list is refused here with the same message.
    if (n < 1 || n > kZantoListMax) {
        ComposeMsg("List for " + key + " too long: " + IntToText(n),
                   "allowed: 1 to " + IntToText(kZantoListMax) + " values");
        return false;
    }
    std::array<float, kZantoListMax> values{};
    std::string outside_editor;  // the values the list editor would not take
    int outside = 0;
    for (int i = 1; i <= n; ++i) {
        const float x = TokenToReal(rec.tok(i), kBadReal, kBadReal);
        // kBadReal is passed as the result for a word that does not convert, so this comparison
        // detects the failure before the value meets the range tests.
        if (x == kBadReal) {
            ComposeMsg("Error converting " + key + " " + Pad32(rec.tok(i)));
            return false;
        }
        // A value the model cannot compute never reaches a factor.
        if (!InModelRange(limits, x)) {
            ComposeMsg(key + " value out of range " + rec.tok(i), "allowed: " + ModelRangeText(limits));
            return false;
        }
        // Two ranges with different outcomes: outside the model's range the line is refused above,
        // outside the editor's range the value is kept and collected for one warning that names
        // all such values.
        if (!InEditorRange(limits, x)) {
            outside_editor += (outside++ > 0 ? ", " : "") + rec.tok(i);
        }
        values[static_cast<std::size_t>(i - 1)] = x;
    }
    if (outside > 0)
        WarningMsg("ReadScenData",
                   AtScenFilePlace(key + (outside == 1 ? " value " : " values ") + outside_editor +
                                   (outside == 1 ? " is" : " are") + " outside " + EditorRangeText(limits) +
                                   ", the range the scenario editor takes; computed as given"));
    // Speed is the default target, redirected for the other two kinds. List and count are switched
    // together, since the count tells how many entries of the list are valid.
    ZantoList* list = &scen.speeds;
    std::int32_t* count = &scen.speed_count;
    if (kind == ZantoListKind::Temp) {
        list = &scen.temps;
        count = &scen.temp_count;
    } else if (kind == ZantoListKind::RH) {
        list = &scen.rhs;
        count = &scen.rh_count;
    }
    *count = n;
    // The list counts from 1 and the local array from 0. With three values, entries 1 to 3 are
    // written from elements 0 to 2; later entries keep their old content and lie beyond the count.
    for (int i = 1; i <= n; ++i) (*list)(i) = values[static_cast<std::size_t>(i - 1)];
    return true;
}

// Names the keys to put right, joined by commas, once a block has ended without being complete. It
// tests the parts one by one and changes nothing in the record; the result can be empty, which the
// caller words as "settings".
std::string MissingScenKeys(const ScenRec& scen) {
    std::vector<std::string_view> keys;
    if (!IsAreaSelValid(scen.area_type, scen.area_number, scen.area_method)) {
        // When type and number already name a territory, the method is the part left to blame;
        // otherwise the type and the number are judged separately.
        if (!IsTerritoryArea(scen.area_type, scen.area_number)) {
            if (scen.area_type != 4) keys.push_back("AREA-TYPE");
            if (scen.area_number != 38) keys.push_back("AREA-NUMBER");
        } else {
            keys.push_back("AREA-METHOD");
        }
    }
    if (!ScenHasTitle(scen)) keys.push_back("TITLE");
    if (!AnyCYrSelected_Scen(scen)) keys.push_back("CYR");
    if (!AnySeasonSelected_Scen(scen)) keys.push_back("SEASON");
    if (!AnyMYrSelected_Scen(scen)) keys.push_back("MYR");
    if (!AnyVehSelected_Scen(scen)) keys.push_back("VEHICLES");
    // The mode's own keys are looked at when its options fail as a whole, and then just those of
    // the selected mode. A scenario in ZANTO mode without temperatures yields ZANTO-TEMP but no
    // TALVEK or QUILMARD key.
    if (!CheckModeOptions(scen)) {
        if (scen.mode < 1 || scen.mode > 3) keys.push_back("PROGRAM-MODE");
        if (!IsValidPMMode(scen.pm_mode)) keys.push_back("PM-MODE");
        if (!IsValidHCMode(scen.hc_mode)) keys.push_back("HC-MODE");
        if (scen.mode == kModeTalvek) {
            if (!AnyFlagSet(scen.talvek_rpt)) keys.push_back("TALVEK-REPORTS");
            if (SpeedBinMissing(scen)) keys.push_back("TALVEK-SPEEDS");
        } else if (scen.mode == kModeZanto) {
            if (!AnyFlagSet(scen.zanto_rpt)) keys.push_back("ZANTO-REPORTS");
            if (scen.speed_count <= 0) keys.push_back("ZANTO-SPEED");
            if (scen.temp_count <= 0) keys.push_back("ZANTO-TEMP");
            if (scen.rh_count <= 0) keys.push_back("ZANTO-RH");
        } else if (scen.mode == kModeQuilmard) {
            if (!AnyFlagSet(scen.quilmard_rpt)) keys.push_back("QUILMARD-REPORTS");
            if (scen.bag_option < 1 || scen.bag_option > 6) keys.push_back("QUILMARD-BAGOPTIONS");
            if (scen.correction_option < 1 || scen.correction_option > 2)
                keys.push_back("QUILMARD-CORRECTIONFACTORS");
        }
    }
    std::string text;
    for (std::string_view k : keys) {
        if (!text.empty()) text += ", ";
        text += k;
    }
    return text;
}

// Reads keyed lines until the block's end key and returns true when the scenario is complete. Each
// failure leaves the loop by `break`, so it is reported once at the bottom; the record then still
// holds what the accepted lines stored.
bool ReadScenData(int channel, ScenRec& scen) {
    // Cleared first so that a message left by an earlier block cannot be reported for this one.
    ScenFileMsg().clear();
    ScenTokens rec;
    while (true) {
        if (!NextScenRec(channel, rec)) {
            // On a failed read `rec.count` carries the status instead of a number of words:
            // negative for the end of the file, otherwise the I/O error number.
            ComposeMsg(rec.count < 0 ? std::string("Unexpected end of file ") : "I/O Error " + IntToText(rec.count));
            break;
        }
        if (rec.key == ScenFileBlock(ScenBlock::Scenario).end_key) {
            // Completeness can be judged only here, because the keys may come in any order apart
            // from what PROGRAM-MODE needs. FixModeOptions runs after the check, on a scenario
            // already accepted.
            if (ScenComplete(scen)) {
                FixModeOptions(scen);
                return true;
            }
            std::string missing = MissingScenKeys(scen);
            ComposeMsg("Incomplete scenario: missing or invalid " + (missing.empty() ? std::string("settings") : missing));
            break;
        }
        if (!read_key(channel, rec, scen)) {
            // Called after every refused line, including those whose branch composed a message of
            // its own; the hint is empty for keys that invalid_value_hint does not know.
            ComposeInvalid(rec, invalid_value_hint(rec));
            break;
        }
    }
    ReportScenFileMsg("RetStatus");
    return false;
}

}  // namespace zanto::scenario
