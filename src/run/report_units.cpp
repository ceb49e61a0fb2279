// The report units of each scenario type and their opening.
#include "run/report_units.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/events.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/output_names.hpp"
#include "core/report_set.hpp"
#include "core/text.hpp"
#include "reports/rates/impact_files.hpp"
#include "scenario/log_handlers.hpp"
#include "scenario/scen_list.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <optional>

namespace zanto::run {

namespace {

constexpr ReportUnit kTalvekUnits[] = {
    {31, ".tvk"}, {33, ".csv"}, {34, ".bcd.csv"},
    {35, ".ctf"}, {11, ".wt"},  {36, ".tkn.csv"},
};
constexpr ReportUnit kZantoUnits[] = {
    {21, ".bin"}, {22, ".erp"}, {23, ".rts"}, {24, ".rtl.csv"},
};
constexpr ReportUnit kQuilmardUnits[] = {
    {51, ".out"}, {52, ".cyw"}, {-1, ".rgN"}, {-1, ".myN"},
};
constexpr ReportUnit kRegFamily[] = {
    {61, ".rg1"}, {62, ".rg2"}, {63, ".rg3"},
    {64, ".rg4"}, {65, ".rg5"}, {66, ".rg6"},
};
constexpr ReportUnit kMyFamily[] = {{53, ".my1"}, {54, ".my2"}};
// Each type's files in the places the report options name them by.
static_assert(std::size(kTalvekUnits) == scenario::report_file::kTkn &&
              kTalvekUnits[scenario::report_file::kWt - 1].unit == 11 &&
              std::size(kZantoUnits) == scenario::report_file::kRtl &&
              std::size(kQuilmardUnits) == scenario::report_file::kMy &&
              kQuilmardUnits[scenario::report_file::kRg - 1].unit == -1);

constexpr int kShellUnits[] = {8,  9,  10, 11, 12, 16, 17, 18, 21, 22, 23, 24, 31, 33, 34,
                               35, 36, 51, 52, 53, 54, 61, 62, 63, 64, 65, 66, 71, 72};


bool is_log_unit(int unit) { return unit == kFileLogUnit || unit == kMainLogUnit; }

// The log's note of a report that was not put in place.
void note_not_replaced(const std::string& name) {
    std::error_code ec;
    if (std::filesystem::exists(name, ec))
        WarningMsg("Close Report Files", "Report file not replaced: \"" + name + "\" (a previous file stays as it was).",
                   true);
    else
        WarningMsg("Close Report Files", "Report file not written: \"" + name + "\" (there is no earlier file of that name).",
                   true);
}

// Why the report set could not be put in place.
std::string set_failure_text(const SetCommit& set) {
    const std::string cause = "Error " + IntToText(set.status);
    const std::string file = QuotedName(set.file);
    switch (set.step) {
        case SetCommit::Step::Write: return CloseErrText(set.status, set.file);
        case SetCommit::Step::Note: return cause + " writing to file: " + file + "; no report is replaced.";
        case SetCommit::Step::Sync:
            return set.kept.empty() ? cause + " syncing folder " + file + " after the report files were replaced."
                                    : cause + " syncing folder " + file + "; no report is replaced.";
        case SetCommit::Step::Ready:
            return cause + " putting the report files in place: the files this run wrote for them are no longer "
                          "all in folder " + file + "; no report is replaced.";
        case SetCommit::Step::Rename: break;
    }
    if (set.withdrawn != 0)
        return cause + " putting report file " + file +
               " in place; no report is replaced yet, and the renames noted in the lock file could not be taken "
               "back (Error " + IntToText(set.withdrawn) + "): the next run of this input file puts this run's "
               "reports in place.";
    if (set.partly)
        return cause + " putting report file " + file +
               " in place; the reports put in place before it are of this run, and the next run of this input "
               "file puts the others in place.";
    return cause + " putting report file " + file + " in place; no report is replaced.";
}

}  // namespace

std::span<const ReportUnit> ReportUnitTable(int mode) {
    switch (mode) {
        case scenario::kModeTalvek: return kTalvekUnits;
        case scenario::kModeZanto: return kZantoUnits;
        case scenario::kModeQuilmard: return kQuilmardUnits;
        default: return {};
    }
}

std::span<const ReportUnit> RegressionFamily() { return kRegFamily; }
std::span<const ReportUnit> ModelYearFamily() { return kMyFamily; }
std::span<const int> ShellUnitList() { return kShellUnits; }

std::string ReportFileName(std::string_view scen_file, std::string_view extension) {
    std::string name(TrimRight(StripExtension(TrimRight(scen_file))));
    name += TrimRight(extension);
    return name;
}

bool ReportFileWanted(const scenario::ScenRec& scen, int file) {
    // A set option of the file writes into it unless it is kept for nothing
    // (the placeholder "None", CSV_ModelYears).
    if (scenario::IsTalvekMode(scen)) return scenario::ReportFileHasTables(scen.talvek_rpt, file);
    if (scenario::IsZantoMode(scen)) return scenario::ReportFileHasTables(scen.zanto_rpt, file);
    if (scenario::IsQuilmardMode(scen)) return scenario::ReportFileHasTables(scen.quilmard_rpt, file);
    return false;
}

std::vector<ReportUnit> WantedReportUnits(const scenario::ScenRec& scen) {
    std::vector<ReportUnit> units;
    const std::span<const ReportUnit> table = ReportUnitTable(scen.mode);
    for (int file = 1; file <= static_cast<int>(table.size()); ++file) {
        if (!ReportFileWanted(scen, file)) continue;
        const ReportUnit& u = table[static_cast<std::size_t>(file - 1)];
        if (u.unit > 0) units.push_back(u);
        else if (file == scenario::report_file::kRg) units.insert(units.end(), std::begin(kRegFamily), std::end(kRegFamily));
        else units.insert(units.end(), std::begin(kMyFamily), std::end(kMyFamily));
    }
    return units;
}

void OpenReportUnit(int unit, std::string_view base_name, std::string_view extension) {
    if (UnitIsOpen(unit)) return;
    std::string full(TrimRight(base_name));
    full += TrimRight(extension);
    // A name cut to fit could name another file: refuse it instead.
    int status = full.size() > kReportNameLength ? ENAMETOOLONG : 0;
    // Written beside the file and put in place only when closed whole: a
    // failed or stopped run leaves the previous report as it was.
    if (status == 0) status = OpenSetReport(unit, full);
    // A report that cannot be opened fails its input file; the batch goes on.
    if (status != 0)
        FailInputFile("Open Report Files", "Error " + IntToText(status) + " opening file: \"" + full +
                                               "\" for output." + ErrorCauseNote(status));
    // A fresh impact file is due its pollutant-code record.
    reports::ArmImpactCodes(unit);
    PostEventText(503, TrimRight(extension), scenario::LogScen);
}

void OpenReportFiles(std::string_view scen_file, scenario::ScenRec& scen) {
    const std::string base = StripExtension(TrimRight(scen_file));
    for (const ReportUnit& u : WantedReportUnits(scen)) OpenReportUnit(u.unit, base, u.extension);
    if (!scenario::IsTalvekMode(scen)) scen.talvek_rpt.fill(false);
    if (!scenario::IsZantoMode(scen)) scen.zanto_rpt.fill(false);
    if (!scenario::IsQuilmardMode(scen)) scen.quilmard_rpt.fill(false);
}

std::vector<std::string> WantedReportNames(std::string_view scen_file) {
    std::vector<std::string> names;
    for (const scenario::ScenRec& scen : scenario::ScenList()) {
        for (const ReportUnit& u : WantedReportUnits(scen)) {
            std::string name = ReportFileName(scen_file, u.extension);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        }
    }
    return names;
}

std::vector<std::string> AllReportNames(std::string_view scen_file) {
    std::vector<std::string> names;
    for (const auto& table : {ReportUnitTable(scenario::kModeTalvek), ReportUnitTable(scenario::kModeZanto),
                              ReportUnitTable(scenario::kModeQuilmard), RegressionFamily(), ModelYearFamily()})
        for (const ReportUnit& u : table)
            if (u.unit > 0) names.push_back(ReportFileName(scen_file, u.extension));
    return names;
}

void CloseReportUnits() {
    for (int unit : kShellUnits) {
        if (is_log_unit(unit) || !UnitIsOpen(unit)) continue;
        if (channels().is_pending(unit)) note_not_replaced(channels().name(unit));
        channels().discard(unit);
    }
}

void CloseReportUnitsChecked() {
    // Every report is flushed before the first is put in place: a file whose
    // output fails keeps the whole set of the input file from replacing the
    // previous one.
    std::optional<InputFileFailed> first;
    for (int unit : kShellUnits) {
        if (!channels().is_pending(unit)) continue;
        try {
            CheckedFlush(unit, "Close Report Files");
        } catch (const InputFileFailed& failed) {
            if (!first) first = failed;
        }
    }
    if (first) throw *first;
    // The reports go in place together, or none of them does.
    std::vector<int> reports;
    for (int unit : kShellUnits)
        if (!is_log_unit(unit) && channels().is_pending(unit)) reports.push_back(unit);
    const SetCommit set = CommitReportSet(reports);
    if (set.status != 0) {
        for (const std::string& name : set.kept) note_not_replaced(name);
        try {
            FailInputFile("Close Report Files", set_failure_text(set));
        } catch (const InputFileFailed& failed) {
            first = failed;
        }
    }
    for (int unit : kShellUnits) {
        if (is_log_unit(unit) || !UnitIsOpen(unit)) continue;
        try {
            CheckedClose(unit, "Close Report Files");
        } catch (const InputFileFailed& failed) {
            if (!first) first = failed;
        }
    }
    if (first) throw *first;
}

void FlushReportUnits() {
    // The main log is the program's, not the input file's: a write it loses
    // fails no input file (CheckMainLog tells it).
    for (int unit : kShellUnits)
        if (unit != kMainLogUnit && UnitIsOpen(unit)) CheckedFlush(unit, "Flush Report Files");
}

}  // namespace zanto::run
