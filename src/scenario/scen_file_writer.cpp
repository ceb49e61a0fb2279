// The scenario-file writer: the header with the writing program's version and
// the regime-change parameters, the I/M programme block, then per scenario
// its block, its area I/M schedules and its data edits. The set is written to
// a temporary file beside the target and replaces the target only once every
// line is on disk, so a failed save never costs the file saved before.
#include "scenario/scen_file_writer.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/numeric.hpp"
#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_block.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/im_regime_inputs.hpp"
#include "scenario/progdata_block.hpp"
#include "scenario/scen_block_writer.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zanto::scenario {

namespace {

namespace fs = std::filesystem;

constexpr int kUnit = kScenFileUnit;
constexpr std::string_view kRoutine = "Write_Scen_Header";
// The version text of the header is written in a field of this width.
constexpr std::size_t kVersionWidth = 20;

std::string yes_no(bool flag) { return flag ? "Y" : "N"; }

// "Error <status> writing to scenario file: "<file>"", under the writer.
void report_file_write_error(int status, const std::string& file) {
    ErrorMsg(kRoutine, "Error " + IntToText(status) + " writing to scenario file: \"" + file + "\"");
}

// The header lines; a failed line is reported with the target's name.
bool write_header(const std::string& file) {
    const IMRegimeInputs& regime = IM_REGIME_INPUTS();
    std::string vq_im = "    VQ-IM " + yes_no(regime.IMRegimeSwitch);
    for (const IMRegimeRow& row : regime.IMRegimeParams)
        vq_im += " " + IntToText(row.very_high_pct) + " " + IntToText(row.super_high_pct) + " " +
                 IntToText(row.start_year);
    const std::string lines[] = {
        "ZantoVQ42-Header",
        "    Version " + PadRight(VersionText(ProgramVersion()), kVersionWidth),
        "    Scenario-Count " + IntToText(ScenCount()),
        vq_im,
        "    VQUNITS " + yes_no(VQUnitsFlag()),
        "End-Header",
    };
    for (const std::string& line : lines) {
        const int status = channels().write_line(kUnit, line);
        if (status != 0) {
            report_file_write_error(status, file);
            return false;
        }
    }
    return true;
}

bool write_im_block() {
    const IMProgramTable& table = IMProgTable();
    if (table.count < 0) return true;
    if (!WriteScenLine(kUnit, "Begin-IM", kRoutine)) return false;
    if (!WriteScenLine(kUnit, "    IM-Program-Count " + IntToText(table.count), kRoutine)) return false;
    for (int i = 1; i <= std::min<int>(table.count, kIMProgSlots); ++i) {
        // The description is re-read with its case kept: one holding "!"
        // gets the trailing mark that keeps it whole.
        IMProgram prog = table.slot(i);
        prog.description = CaseKeptValueText(prog.description);
        if (!Write_IM_OneProgram(kUnit, prog, "    ")) return false;
    }
    return WriteScenLine(kUnit, "End-IM", kRoutine);
}

bool write_schedules(const ScenRec& scen) {
    if (scen.im_sched_count < 0) return true;
    auto line = [](const std::string& text) {
        WarnCommentMark(text, kRoutine);
        return WriteScenLine(kUnit, text, kRoutine);
    };
    if (!line("Begin-Scenario-IM")) return false;
    const int count = std::min(scen.im_sched_count, static_cast<int>(scen.im_sched.size()));
    for (int s = 0; s < count; ++s) {
        const IMAreaSched& sched = scen.im_sched[static_cast<std::size_t>(s)];
        if (sched.item_count < 0) continue;
        if (!line("    Begin-IM-AreaSched")) return false;
        if (!line("        Area-Number " + IntToText(sched.area) + " [" +
                  std::string(TrimRight(SubAreaName(sched.area))) + "]"))
            return false;
        for (int i = 1; i <= std::min(sched.item_count, kIMSchedItems); ++i) {
            const IMSchedItem& item = sched.item(i);
            if (!line("        Schedule-Item " + IntToText(item.key) + " " + IntToText(item.start_year) + " " +
                      IntToText(item.start_month)))
                return false;
        }
        if (!line("    End-IM-AreaSched")) return false;
    }
    return line("End-Scenario-IM");
}

// Every line of the set on the open channel; the number of the last scenario
// written goes to `last`.
bool write_set(const std::string& file, int& last) {
    if (!write_header(file) || !write_im_block()) return false;
    last = 0;
    for (int n = 1; n <= ScenCount(); ++n) {
        const ScenRec* scen = MemberScenarioList(ScenList(), n);
        if (scen == nullptr) {
            ErrorMsg(kRoutine, "Scenario " + IntToText(n) + " is not in the scenario list");
            return false;
        }
        if (!Write_ScenData(kUnit, *scen, n) || !write_schedules(*scen) || !Write_ScenProgData(kUnit, *scen))
            return false;
        last = n;
    }
    return true;
}

// A name beside the target that no file has yet.
std::string temporary_name(const std::string& file) {
    std::string name = file + ".~sav";
    std::error_code ec;
    for (int i = 1; fs::exists(name, ec) && i < 1000; ++i) name = file + ".~sav" + IntToText(i);
    return name;
}

// The file a save replaces: the named file, or the file that a link of that
// name points to (written through, as a save in place would be).
std::string save_target(const std::string& file) {
    std::error_code ec;
    if (!fs::is_symlink(file, ec)) return file;
    const fs::path real = fs::weakly_canonical(file, ec);
    return ec || real.empty() ? file : real.string();
}

// Opens the temporary file; an existing target must itself be writable, as
// it would have to be for a save in place. 0 or the failing status.
int open_temporary(const std::string& file, const std::string& temp) {
    ChannelTable& ch = channels();
    std::error_code ec;
    if (fs::exists(file, ec)) {
        const int status = ch.open(kUnit, file, OpenMode::Append);
        ch.close(kUnit);
        if (status != 0) return status;
    }
    return ch.open(kUnit, temp, OpenMode::Write);
}

// Puts the temporary file in the target's place, with the target's
// permissions when it had any.
bool replace_target(const std::string& temp, const std::string& file) {
    std::error_code ec;
    const fs::file_status old = fs::status(file, ec);
    if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
    fs::rename(temp, file, ec);
    if (!ec) return true;
    ErrorMsg(kRoutine, "Error " + IntToText(ec.value()) + " replacing file: \"" + file + "\"");
    return false;
}

}  // namespace

ScenWriterHooks& scen_writer_hooks() {
    static ScenWriterHooks h;
    return h;
}

bool Write_Scen_Header(std::string_view file_name) {
    const std::string file(Trim(file_name));
    ChannelTable& ch = channels();
    ScenFileMsg().clear();

    const int listed = ScenListCount(ScenList());
    if (std::max(ScenCount(), 0) != listed) {
        ErrorMsg(kRoutine, "The set counts " + IntToText(ScenCount()) + " scenarios but its list holds " +
                               IntToText(listed) + "; \"" + file + "\" was not saved");
        return false;
    }

    const std::string target = save_target(file);
    const std::string temp = temporary_name(target);
    const int open_status = file.empty() ? ENOENT : open_temporary(target, temp);
    if (open_status != 0) {
        ScenFileMsg() = OpenErrText(open_status, file, "WRITE");
        ReportScenFileMsg("RetStatus");
        ch.close(kUnit);
        return false;
    }

    int last = 0;
    bool ok = write_set(file, last);
    if (ok) {
        const int status = ch.flush(kUnit);
        if (status != 0) {
            report_file_write_error(status, file);
            ok = false;
        }
    }
    const int close_status = ch.close(kUnit);
    if (ok && close_status != 0) {
        report_file_write_error(close_status, file);
        ok = false;
    }
    if (ok) ok = replace_target(temp, target);
    if (!ok) {
        std::error_code ec;
        fs::remove(temp, ec);
        ErrorMsg(kRoutine, "Scenario set not saved; \"" + file + "\" is left as it was");
        return false;
    }

    CurScenFile() = file;
    ResetEditFlags();
    if (scen_writer_hooks().file_saved) scen_writer_hooks().file_saved(last);
    return true;
}

}  // namespace zanto::scenario
