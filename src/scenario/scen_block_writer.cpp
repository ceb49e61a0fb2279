// The scenario block writer: one line per setting of a scenario, in the order
// the reader documents, keys in mixed case, values in the forms the reader
// takes back; only the output options of the scenario's own program mode are
// written.
#include "scenario/scen_block_writer.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_file_records.hpp"

#include <algorithm>
#include <cstdio>
#include <span>

namespace zanto::scenario {

namespace {

constexpr std::string_view kRoutine = "Write_ScenData";
constexpr std::string_view kIndent = "    ";

// Entry `code` (1-based) of a name table; "" outside it.
std::string_view table_name(std::span<const std::string_view> table, int code) {
    if (code < 1 || code > static_cast<int>(table.size())) return {};
    return table[static_cast<std::size_t>(code - 1)];
}

// Appends one blank and the word to a list line.
void append_word(std::string& line, std::string_view word) {
    line += ' ';
    line += TrimRight(word);
}

// "All" when every year of the range is selected, else the selected years.
template <class Flags>
std::string year_list(std::string_view key, const Flags& flags, int first, int last) {
    std::string line(key);
    bool all = true;
    for (int y = first; y <= last && all; ++y) all = flags(y);
    if (all) {
        append_word(line, "All");
        return line;
    }
    for (int y = first; y <= last; ++y)
        if (flags(y)) append_word(line, IntToText(y));
    return line;
}

std::string base_year_line(const ScenRec& scen) {
    std::string line("BYr");
    bool any = false;
    for (int y = kFirstBaseYear; y <= kLastCalYear; ++y)
        if (scen.byr(y)) {
            append_word(line, IntToText(y));
            any = true;
        }
    if (!any) append_word(line, "-1");
    return line;
}

std::string vehicle_line(const ScenRec& scen) {
    std::string line("Vehicles");
    bool all = true;
    for (VehClass c : kVehClasses) all = all && scen.veh(c);
    if (all) {
        append_word(line, "All");
        return line;
    }
    for (VehClass c : kVehClasses)
        if (scen.veh(c)) append_word(line, table_name(ScenVehicleCodes(), index_value(c)));
    return line;
}

// The names of the set report options, in the order of the type's table.
template <class Option>
std::string report_line(std::string_view key, const ReportFlags<Option>& flags) {
    std::string line(key);
    for (const ReportOption<Option>& o : ReportOptions<Option>())
        if (flags(o.option)) append_word(line, o.name);
    return line;
}

// The shortest form of a real; nine significant digits where the shortest
// form would read back as another value (a speed converted from mph).
std::string real_text(float value) {
    std::string text = RealToTextE(value);
    if (TextToReal(text) == value) return text;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.9G", static_cast<double>(value));
    return digits;
}

std::string real_list(std::string_view key, const ZantoList& list, int count) {
    std::string line(key);
    const int n = std::min(count, kZantoListMax);
    for (int i = 1; i <= n; ++i) append_word(line, real_text(list(i)));
    return line;
}

std::string with_value(std::string_view key, std::string_view value) {
    std::string line(key);
    if (!TrimRight(value).empty()) append_word(line, value);
    return line;
}

}  // namespace

bool WriteScenLine(int channel, std::string_view line, std::string_view routine) {
    const int status = channels().write_line(channel, line);
    if (status == 0) return true;
    ScenFileMsg() = WriteErrText(status, channel);
    ReportScenFileMsg(routine);
    return false;
}

std::string CaseKeptValueText(std::string_view value) {
    std::string text(TrimRight(value));
    if (text.find(kScenComment) != std::string::npos) text += std::string(" ") + kScenComment;
    return text;
}

void WarnCommentMark(std::string_view line, std::string_view routine) {
    if (line.find(kScenComment) == std::string_view::npos) return;
    WarningMsg(routine, "A value holds \"!\"; reading the file back cuts it there: " + std::string(Trim(line)));
}

bool Write_ScenData(int channel, const ScenRec& scen, int position) {
    // A setting line: the indent, then the key and its value. Values that the
    // reader takes from the tokens are checked for the comment mark.
    auto setting = [&](const std::string& text, bool case_kept = false) {
        if (!case_kept) WarnCommentMark(text, kRoutine);
        return WriteScenLine(channel, std::string(kIndent) + text, kRoutine);
    };

    if (!WriteScenLine(channel, "Begin-Scenario " + IntToText(position), kRoutine)) return false;
    if (!setting(with_value("Title", CaseKeptValueText(scen.title)), true)) return false;
    if (!setting("Program-Mode " + ModeToName(scen.mode))) return false;
    if (!setting(with_value("Area-Method", AreaMethodName(scen.area_method)))) return false;
    if (!setting(with_value("Area-Type", AreaTypeName(scen.area_type)))) return false;
    if (!setting("Area-Number " + IntToText(scen.area_number) + " [" +
                 std::string(TrimRight(AreaTitle_Scen(scen))) + "]"))
        return false;
    if (!setting(with_value("HC-Mode", table_name(ScenPollutantNames(), scen.hc_mode)))) return false;
    if (!setting(with_value("PM-Mode", table_name(ScenPMNames(), scen.pm_mode)))) return false;
    if (!setting(year_list("CYr", scen.cyr, kFirstCalYear, kLastCalYear))) return false;
    if (!setting(base_year_line(scen))) return false;
    if (!setting(year_list("MYr", scen.myr, kFirstModelYear, kLastModelYear))) return false;
    if (!setting(vehicle_line(scen))) return false;
    if (!setting(with_value("Season", table_name(ScenMonthNames(), Get_Season(scen))))) return false;

    switch (scen.mode) {
    case kModeTalvek:
        if (!setting(report_line("Talvek-Reports", scen.talvek_rpt))) return false;
        if (!setting(scen.talvek_hourly ? "Talvek-Hourly" : "Talvek-Daily")) return false;
        if (!setting("Talvek-Speeds " + IntToText(scen.talvek_speed_bin))) return false;
        break;
    case kModeZanto: {
        if (!setting(report_line("Zanto-Reports", scen.zanto_rpt))) return false;
        if (scen.speed_count > 0 && !setting(real_list("Zanto-Speed", scen.speeds, scen.speed_count))) return false;
        if (scen.rh_count > 0 && !setting(real_list("Zanto-RH", scen.rhs, scen.rh_count))) return false;
        if (scen.temp_count > 0 && !setting(real_list("Zanto-Temp", scen.temps, scen.temp_count))) return false;
        break;
    }
    case kModeQuilmard:
        if (!setting(report_line("Quilmard-Reports", scen.quilmard_rpt))) return false;
        if (!setting(with_value("Quilmard-BagOptions", table_name(ScenBagNames(), scen.bag_option)))) return false;
        if (!setting(with_value("Quilmard-CorrectionFactors",
                                table_name(ScenCorrectionNames(), scen.correction_option))))
            return false;
        break;
    default: break;
    }

    // User data files that were read for the scenario; the short-term
    // survival file is not part of the saved block.
    if (scen.use_file(1) && !setting(with_value("FilePopG", CaseKeptValueText(scen.file_pop_g)), true)) return false;
    if (scen.use_file(2) && !setting(with_value("FileRegG", CaseKeptValueText(scen.file_reg_g)), true)) return false;
    if (scen.use_file(3) && !setting(with_value("FileSurv", CaseKeptValueText(scen.file_surv)), true)) return false;
    return WriteScenLine(channel, "End-Scenario", kRoutine);
}

}  // namespace zanto::scenario
