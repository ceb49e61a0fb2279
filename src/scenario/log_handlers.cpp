// The run-log handlers of program start and exit and of the scenario events,
// with the listing of a scenario's data edits.
#include "scenario/log_handlers.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/logs.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "platform/version_info.hpp"
#include "scenario/areas.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/selections.hpp"
#include "scenario/user_data_files.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_types.hpp"

#include <algorithm>

namespace zanto::scenario {

namespace {

// Width of a version-block field name in the start record.
constexpr std::size_t kVerNameColumn = 24;
// Width of a column of the rate-mode lists.
constexpr std::size_t kListColumn = 14;
// The applies-to text and a reported failure are cut to this length.
constexpr std::size_t kAppliesToLength = 128;
// Width of an item type's description.
constexpr std::size_t kItemDescLength = 127;

void Line(std::string_view text) { LogLine(text); }

std::string Cut(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, std::min(text.size(), length)));
}

// The entry `code` (1-based) of a name table, "" outside it.
std::string_view TableName(std::span<const std::string_view> table, int code) {
    if (code < 1 || code > static_cast<int>(table.size())) return {};
    return table[static_cast<std::size_t>(code - 1)];
}

std::string_view SeasonName(int season) { return TableName(ScenMonthNames(), season); }

// The caller gives the label width, so that the version can line up with the lines around it.
std::string RunningVersionLine(std::size_t label_width) {
    const ProgramIdentity& id = program_identity();
    return PadRight("Running program version:", label_width) + VersionTextDot(id.version) +
           " build " + VersionTextDot(id.build);
}

// ---- Event 403: the model years of the calendar year ----
void ModelYearLines(const ScenRec& scen, int cal_year, int level) {
    // Level 1 gets a one-line summary; higher levels get the count and range of the model years.
    // LogScen has already returned for levels of 0 or less.
    if (level == 1) {
        Line(TrimRight(MYrSummaryText(scen, cal_year)));
        return;
    }
    int lowest = 0, highest = 0, count = 0;
    Get_MYr_Range_ForCYr(scen.myr, cal_year, lowest, highest, count);
    // The count decides what is written: lowest and highest are used only when at least one model
    // year was found, and a single year is written once rather than as an equal minimum and
    // maximum.
    if (count == 0) {
        Line("NO MODEL YEARS VALID IN THIS CALENDAR YEAR.");
    } else if (count == 1) {
        Line("One model year          " + IntToText(lowest) + ".");
    } else {
        Line(IntToText(count) + " model years.");
        Line("Min model year tech     " + IntToText(lowest) + ".");
        Line("Max model year tech     " + IntToText(highest) + ".");
    }
}

// ---- Event 502: the scenario's settings ----
// Entry i of a rate-mode list in its column, blank beyond the list.
std::string ListColumn(const ZantoList& list, int count, int i) {
    if (i > count) return std::string(kListColumn, ' ');
    // Cutting before padding holds a long number to the 14 characters of its column, so it cannot
    // push the columns to its right out of line.
    return PadRight(Cut(RealToTextF(list(i), std::nullopt, "0.00000"), kListColumn), kListColumn);
}

// A negative count becomes 0 and one above kZantoListMax becomes that limit, so ListColumn does
// not read an entry beyond the list's maximum.
int ListCount(int count) { return std::clamp(count, 0, kZantoListMax); }

void ZantoListLines(const ScenRec& scen) {
    const std::string gap = "    ";
    Line(gap + PadRight("Speed", kListColumn) + gap + PadRight("Temperature", kListColumn) + gap +
         PadRight("RH", kListColumn));
    const int speeds = ListCount(scen.speed_count);
    const int temps = ListCount(scen.temp_count);
    const int rhs = ListCount(scen.rh_count);
    // The three lists stand side by side and are not combined: 3 speeds, 1 temperature and 2
    // humidities give 3 rows, the third with only a speed.
    const int rows = std::max({speeds, temps, rhs});
    for (int i = 1; i <= rows; ++i)
        Line(gap + ListColumn(scen.speeds, speeds, i) + gap + ListColumn(scen.temps, temps, i) + gap +
             ListColumn(scen.rhs, rhs, i));
}

void ScenarioLines(const ScenRec& scen) {
    Line(TrimRight(CYrSummaryText(scen.cyr)));
    Line(TrimRight(BYrSummaryText(scen.byr)));
    Line("Area \"" + std::string(TrimRight(AreaTitle_Scen(scen))) + "\" " +
         (IsAreaMethodAvgOrCounty(scen) ? "calculated by area average" : "calculated by sub-area"));
    // A code outside its name table gives an empty name, so the line is then written with its
    // label alone.
    Line("Hydrocarbon output " + std::string(TableName(ScenPollutantNames(), scen.hc_mode)));
    Line("PM output " + std::string(TableName(ScenPMNames(), scen.pm_mode)));
    Line("Program mode \"" + std::string(TrimRight(ModeToName(scen.mode))) + "\"");
    // Only these three kinds of mode add lines of their own; for another mode the listing ends
    // with the program mode.
    if (IsQuilmardMode(scen)) {
        // The log names the test cycles with blanks where the file has "_".
        std::string cycle(TableName(ScenBagNames(), scen.bag_option));
        ReplaceChar(cycle, '_', ' ');
        Line("    Quilmard options " + cycle + " " +
             std::string(TableName(ScenCorrectionNames(), scen.correction_option)));
    } else if (IsTalvekMode(scen)) {
        Line(scen.talvek_hourly ? "    Hourly output" : "    Daily output");
    } else if (IsZantoMode(scen)) {
        ZantoListLines(scen);
    }
}

// The user data files the scenario runs with, each an information of the
// scenario's part of the log: a file acts from the scenario that names it
// to the end of its input file, so a scenario that names none may run with
// the file of one before it, and one that names its own with the lines of
// an earlier file that its own does not replace. Under -VQ25 the population
// takes the survival rates of that switch's own tables, so a survival or
// short-term survival file changes nothing: its line says so.
void UserFileInfoLines(const ScenRec& scen) {
    const bool vq25 = OptionIsSet(OptionFlag::VQ25);
    for (const UserFileActing& f : UserFilesActingIn(ScenList(), scen)) {
        const bool survival = f.kind == UserFileKind::Surv || f.kind == UserFileKind::SurvST;
        const std::string lines = IntToText(f.lines) + (f.lines == 1 ? " line" : " lines");
        // Both conditions are needed: under the switch, files of other kinds are still reported as
        // in effect.
        const bool set_by_vq25 = vq25 && survival;
        std::string text = std::string(UserFileReadText(f.kind)) + f.file;
        // A 12-line file named by scenario 1 ends, in the log of scenario 3, with ", named by
        // scenario 1, acts in this scenario (12 lines in effect)". For a survival file under -VQ25
        // the "acts" part is dropped, as it would contradict the "changes nothing" that follows.
        text += f.scen_no == scen.scen_no ? ", named by this scenario"
                                          : ", named by scenario " + IntToText(f.scen_no) +
                                                (set_by_vq25 ? "" : ", acts in this scenario");
        text += " (" + lines +
                (set_by_vq25 ? "), changes nothing: the switch -VQ25 sets the survival tables" : " in effect)");
        LogFileMsg("Info", "LogScen", text);
    }
}

// The failure text is set only when the write fails, so callers must go by the returned value and
// not by the text.
bool WriteLine(int channel, const std::string& line, std::string& failure) {
    const int status = channels().write_line(channel, line);
    if (status == kStatusOk) return true;
    failure = WriteErrText(status, channel);
    return false;
}

// Extents are joined with "x" and a negative one is shown as 0: 3, -1 and 25 give "3x0x25". An
// array without dimensions gives an empty text.
std::string ExtentsText(const WISArray& array) {
    std::string text;
    for (std::size_t d = 0; d < array.extent.size(); ++d) {
        if (d > 0) text += "x";
        text += IntToText(std::max(array.extent[d], 0));
    }
    return text;
}

// The events LogScen writes.
bool IsScenEvent(int id) { return id == 401 || (id >= 403 && id <= 405) || (id >= 501 && id <= 503); }

}  // namespace

// One object for the whole program, returned modifiable. LogStart and RunningVersionLine read it
// at the time they write, so values set after the start record do not appear in that record.
ProgramIdentity& program_identity() {
    static ProgramIdentity identity;
    return identity;
}

bool LogStart(const LogEvent& /*event*/, int level) {
    if (level <= 0) return true;
    const ProgramIdentity& id = program_identity();
    Line("Start of program " + TimeStamp19());
    Line("Program file location: " + std::string(TrimRight(id.program_path)));
    // Level 1 ends with the time and program location. Level 2 adds the version fields that have a
    // value, and level 3 also names the blank ones.
    if (level < 2) return true;
    Line("Version data");
    // The same index reads the key and its value, so ver_strings must keep the order of
    // string_keys and hold an entry for each key.
    for (std::size_t i = 0; i < platform::version::string_keys.size(); ++i) {
        const std::string name = "  " + PadRight(platform::version::string_keys[i], kVerNameColumn);
        const std::string_view value = TrimRight(id.ver_strings[i]);
        if (!IsBlank(value))
            Line(name + " " + std::string(value));
        else if (level >= 3)
            Line(name + " No value set");
    }
    Line(RunningVersionLine(39));
    Line("");
    Line("");
    return true;
}

bool LogExit(const LogEvent& /*event*/, int level) {
    if (level <= 0) return true;
    // Held to the end of the function, so that another thread taking the same lock cannot write
    // between the exit lines or during the change of logs.
    std::lock_guard guard(message_lock());
    // The text is made once, so both logs carry the same exit time.
    const std::string text = "Program exiting " + TimeStamp19();
    if (log_settings().logging_on) {
        Line("");
        Line(text);
    }
    // When a scenario log is current, the exit line above went there. That log is then closed and
    // the line repeated in the log current after it, with logging_on tested again at that point.
    if (!MainLogIsCurrent()) {
        CloseScenLog();
        if (log_settings().logging_on) {
            Line("");
            Line(text);
        }
    }
    return true;
}

bool LogScen(const LogEvent& event, int level) {
    // Level 0 writes nothing, but the result still tells whether the event is one this handler
    // knows.
    if (level <= 0) return IsScenEvent(event.id);
    const RunPosition& pos = event.run_position;
    // This pointer can be null, so each use below tests it; the event's own line is written
    // without the scenario's details.
    const ScenRec* scen = EventScen(event);
    switch (event.id) {
        case 401: {
            Line("");
            Line("Beginning calculations for scenario " + IntToText(pos.scenario) + ".");
            const std::string flags(TrimRight(OptionFlagText(256)));
            if (flags.size() >= 2) Line("  Flags: " + flags);
            Line("");
            break;
        }
        case 403:
            Line("Beginning calendar year " + IntToText(pos.cal_year) + " for " +
                 std::string(SeasonName(pos.season)));
            if (scen) ModelYearLines(*scen, pos.cal_year, level);
            break;
        case 404:
            Line("Ending    calendar year " + IntToText(pos.cal_year) + ".");
            break;
        case 405:
            Line("");
            Line("End of scenario " + IntToText(pos.scenario) + ".");
            break;
        case 501:
            Line("Input file from program version: " + VersionTextDot(ScenFileVersion()));
            // 33 is the length of the label in the line above with its final blank, so the two
            // versions stand in the same column.
            Line(RunningVersionLine(33));
            Line("Contains " + IntToText(ScenCount()) + " scenario(s)");
            Line("Run timestamp used in report files: " + std::string(TrimRight(ScenFileReadStamp())));
            break;
        case 502:
            Line("");
            Line("Read data for scenario " + IntToText(pos.scenario) + ".");
            Line("Title: \"" + std::string(TrimRight(scen ? scen->title : std::string())) + "\"");
            if (scen && level >= 2) ScenarioLines(*scen);
            // Unlike the settings, the user files are listed from level 1 on, outside the level
            // test above.
            if (scen) UserFileInfoLines(*scen);
            LogWIS(event);
            break;
        case 503: {
            // The message is the file's extension: ".rtl.csv" gives RTL.
            const std::string_view ext = event.message;
            // The start is held to the text's length because substr throws when it lies beyond the
            // end, as position 1 would for an empty message. The three characters after the dot
            // are kept.
            Line("Opened output file type " +
                 std::string(TrimRight(UpperCase(ext.substr(std::min<std::size_t>(1, ext.size()), 3)))));
            break;
        }
        default:
            InfoMsgConLog("LogScen", "Unknown event ID: " + IntToText(event.id));
            return false;
    }
    return true;
}

void LogWIS(const LogEvent& event) {
    const ScenRec* scen = EventScen(event);
    // Returning before the heading keeps a scenario without edits from getting an empty list in
    // the log.
    if (!scen || scen->wis.empty()) return;
    std::lock_guard guard(message_lock());
    Line("");
    Line("Program data types edited:");
    // Read once, under the lock, so the items below all go to the same channel.
    const int channel = log_settings().current_log_channel;
    for (const WISItem& item : scen->wis) {
        if (item.item_type <= 0) continue;
        std::string failure;
        // The first failed write ends the listing with a single error, instead of repeating it for
        // the remaining items. Lines already written stay in the log.
        if (!LogWISItem(channel, item, "    ", failure)) {
            ErrorMsg("LogWIS", Cut(failure, kAppliesToLength));
            return;
        }
    }
}

bool LogWISItem(int channel, const WISItem& item, std::string_view indent, std::string& failure) {
    // The description keeps its full width, trailing blanks included.
    const WISTypeRec* type = WIS_TypeRec(item.item_type);
    // A type without a record gets a description of 127 blanks, and the item is still listed by
    // its number.
    const std::string description =
        PadRight(type ? type->description : std::string_view(), kItemDescLength);
    if (!WriteLine(channel,
                   std::string(indent) + "Data Type " + IntToText(item.item_type) + ": " + description,
                   failure))
        return false;
    const std::string deeper = std::string(indent) + "    ";
    if (!LogWISAppliesTo(channel, item.applies_to, item.item_type, deeper, failure)) return false;
    // The integer, the real value and the array are tested separately, so an item can write more
    // than one of these lines. Absence is marked by the kWISNo values and not by 0, so a value of
    // 0 is listed unless it equals its marker.
    if (item.int_value != kWISNoInt &&
        !WriteLine(channel, deeper + "Value= " + IntToText(item.int_value), failure))
        return false;
    if (item.real_value != kWISNoReal &&
        !WriteLine(channel, deeper + "Value= " + RealToTextE(item.real_value), failure))
        return false;
    if (item.array &&
        !WriteLine(channel, deeper + "Array of values: " + ExtentsText(*item.array), failure))
        return false;
    return true;
}

bool LogWISAppliesTo(int channel, const WISAppliesTo& at, int item_type, std::string_view indent,
                     std::string& failure) {
    return WriteLine(channel, std::string(indent) + AppliesToText(at, item_type), failure);
}

// A key is written only when its value passes its own validity test, so an item with no valid key
// can give just "Applies to:".
std::string AppliesToText(const WISAppliesTo& at, int item_type) {
    std::string text = "Applies to:";
    auto part = [&text](std::string_view label, std::string_view value) {
        text += " ";
        text += label;
        text += "=";
        text += TrimRight(value);
    };
    if (IsValidCYr(at.cal_year)) part("CYr", IntToText(at.cal_year));
    if (IsValidBYr(at.base_year)) part("BYr", IntToText(at.base_year));
    if (IsValidSeason(at.season)) part("Season", SeasonName(at.season));
    if (IsValidAreaMethod(at.area_method)) part("Area_Method", AreaMethodName(at.area_method));
    // The type and number are validated as a pair. A number of 0 writes the area type alone,
    // without a number or title.
    if (IsTerritoryArea(at.area_type, at.area_number)) {
        part("Area_Type", AreaTypeName(at.area_type));
        if (at.area_number != 0)
            text += " Area_Number=" + IntToText(at.area_number) + " [" +
                    std::string(TrimRight(AreaTitle_TypeNum(at.area_type, at.area_number))) + "]";
    }
    if (IsValidSubArea(at.sub_area))
        part("Sub-Area", IntToText(at.sub_area) + " [" +
                             std::string(TrimRight(SubAreaName(at.sub_area))) + "]");
    if (IsValidVeh(at.veh_class)) part("Vehicle", TableName(ScenVehicleCodes(), at.veh_class));
    if (IsValidMYr(at.model_year)) part("MYr", IntToText(at.model_year));
    // The model-year index counts from 1965 (index 1).
    if (at.myr_index >= 1 && at.myr_index <= kLastModelYear - (kFirstModelYear - 1))
        part("MYr_by_Tech", IntToText(at.myr_index + 1964));
    if (at.age >= 1 && at.age <= kAgeCount) part("Age", IntToText(at.age));
    // The tech group is checked together with the evap setting, which also chooses the process
    // label. Without a valid group, only item types 9 and 10 get the note that all groups are
    // meant.
    if (IsValidTG(at.tech_group, at.evap))
        part("TG", IntToText(at.tech_group) + " " + ProcessLabel(at.evap));
    else if (item_type == 9 || item_type == 10)
        text += " [All " + ProcessLabel(at.evap) + " TGs for MYr]";
    if (IsValidFuel(at.fuel)) part("Fuel", TableName(ScenFuelNames(), at.fuel));
    // The cut takes from the end, so in a text over 128 characters the keys added last, such as
    // the fuel, are lost first.
    return Cut(text, kAppliesToLength);
}

}  // namespace zanto::scenario
