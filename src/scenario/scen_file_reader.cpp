// The scenario-file reader: the driver over the top-level records, the header
// block with its version check and regime-change parameters, the I/M
// programme block, the new scenario, its I/M schedule block and its
// program-data block.
#include "scenario/scen_file_reader.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/numeric.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_block.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/im_regime_inputs.hpp"
#include "scenario/im_sched_use.hpp"
#include "scenario/im_schedules.hpp"
#include "scenario/progdata_block.hpp"
#include "scenario/scen_block_reader.hpp"
#include "scenario/scen_file_keys.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zanto::scenario {

namespace {

constexpr int kUnit = kScenFileUnit;

// The regime parameters of the existing I/M programmes (rows 1 to 4).
constexpr std::array<int, 12> kExistingRegimeParams = {20, 20, 2014, 85, 85, 2014, 40, 40, 2014, 20, 20, 2014};
constexpr int kRegimeValues = 40;  // the flag and 13 rows of three numbers

void out_of_order(const std::string& key) { ComposeMsg("Error: Token out of order = " + Pad32(key)); }

// The answer Cancel to a regime-parameter warning ends the program: in an
// orderly way, through the fatal-error path, so that it ends with a status
// that tells of the failure.
void regime_warning_reset(std::string_view first_line) {
    IMRegimeInputs& in = IM_REGIME_INPUTS();
    if (!WarnOkCancel(first_line, "", "Regime Parameters Reset to Defaults", "Regime Switch Turned Off.",
                      "Please Make Corrections.", "Click OK to Continue.")) {
        channels().close(kUnit);
        FatalErrorMsg("Read_Scen_Header", "Reading stopped: Cancel at the regime parameter warning");
    }
    in.IMRegimeSwitch = false;
}

void read_regime_changes(const ScenTokens& rec) {
    IMRegimeInputs& in = IM_REGIME_INPUTS();
    if (!rec.tok(1).empty() && rec.tok(1)[0] == 'Y') in.IMRegimeSwitch = true;
    if (rec.count != kRegimeValues) {
        regime_warning_reset("Incorrect Number of Regime Parameters in Input File!");
        return;
    }
    int differences = 0;
    for (int i = 0; i < 12; ++i)
        if (TokenToInt(rec.tok(i + 2)) != kExistingRegimeParams[static_cast<std::size_t>(i)]) ++differences;
    if (differences == 0) {
        regime_warning_reset("Regime Parameters of Existing I&M Program used in the Input file!");
        return;
    }
    bool in_range = true;
    for (int row = 0; row < kIMRegimeRows; ++row) {
        IMRegimeRow& r = in.IMRegimeParams[static_cast<std::size_t>(row)];
        r.very_high_pct = TokenToInt(rec.tok(2 + 3 * row));
        r.super_high_pct = TokenToInt(rec.tok(3 + 3 * row));
        r.start_year = TokenToInt(rec.tok(4 + 3 * row));
        if (r.very_high_pct < 0 || r.very_high_pct > 99 || r.super_high_pct < 0 || r.super_high_pct > 99 ||
            r.start_year < 2013 || r.start_year > 2040)
            in_range = false;
    }
    if (!in_range) {
        WarnOkCancel("Regime Parameter(s) Out of Range in Input File!", "% Reduction Range: 0-99",
                     "Start Year Range: 2013-2040.", "Regime Switch Turned Off.", "Please Make Corrections.",
                     "Click OK to Continue.");
        in.IMRegimeSwitch = false;
    }
}

void read_version(const ScenTokens& rec, bool& predates) {
    Version v{};
    std::string text;
    for (int i = 0; i < 4; ++i) {
        v[static_cast<std::size_t>(i)] = TokenToInt(rec.tok(i + 1));
        if (i > 0) text += ".";
        text += Trim(rec.tok(i + 1));
    }
    if (text.size() > 25) text.resize(25);
    ScenFileVersion() = v;
    predates = !VersionAtLeast(v, kFormatChangeVersion);
    if (predates) ErrorMsg("ReadVersion", AtScenFilePlace("File predates format change in 2.1.1.120510"));
    if (VersionCmp(v, ProgramVersion()) == -1)
        InfoMsg("", "NOTE: Input file created with older version of ZANTO-VQ (V" + text + ")");
}

bool Read_Scen_Header() {
    ScenFileVersion() = Version{0, 0, 0, 0};
    ScenCount() = -1;
    ScenFileMsg().clear();
    IM_REGIME_INPUTS() = IMRegimeInputs{};
    VQUnitsFlag() = false;

    ScenTokens rec;
    bool saw_version = false;
    bool ok = ReadBlock(kUnit, ScenBlock::Header, rec, [&](const ScenTokens& r) {
        const std::string& key = r.key;
        if (key == "VERSION") {
            if (!ValuesFit(r, 1, 4)) return RecordUse::Refused;
            bool predates = false;
            read_version(r, predates);
            saw_version = true;
            return predates ? RecordUse::Refused : RecordUse::Accepted;
        }
        if (key == "VQ-IM") {
            // The flag, and the parameters when the record holds them all.
            if (!ValuesFit(r, 1, r.count == kRegimeValues ? kRegimeValues : 1)) return RecordUse::Refused;
            read_regime_changes(r);
        } else if (key == "VQUNITS") {
            if (!ValuesFit(r, 1, 1)) return RecordUse::Refused;
            VQUnitsFlag() = !r.tok(1).empty() && r.tok(1)[0] == 'Y';
        } else if (key != "SCENARIO-COUNT") {
            return RecordUse::Unknown;
        }
        return RecordUse::Accepted;
    });
    if (ok && !saw_version) {
        ComposeMsg("Missing VERSION in header");
        ok = false;
    }
    if (ok) {
        ScenFileReadStamp() = TimeStamp19();
        return true;
    }
    ReportScenFileMsg("Read_Scen_Header");
    ScenFileVersion() = Version{0, 0, 0, 0};
    ScenCount() = -1;
    return false;
}

bool Read_IM() {
    ScenFileMsg().clear();
    IMProgramTable& table = IMProgTable();
    ScenTokens rec;
    bool count_seen = false;
    int next_slot = 1;
    std::string allowed;  // what a refused value may be
    const bool ok = ReadBlock(kUnit, ScenBlock::IMBlock, rec, [&](const ScenTokens& r) {
        if (r.key == "IM-PROGRAM-COUNT") {
            if (count_seen) {
                ComposeMsg("Error: Multiple tokens " + Pad32(r.key));
                return RecordUse::Refused;
            }
            const int n = TokenToInt(r.tok(1));
            if (!ValuesFit(r, 1, 1)) return RecordUse::Refused;
            if (n < 0 || n > kIMProgSlots) {
                allowed = "allowed: 0 to " + IntToText(kIMProgSlots);
                return RecordUse::Refused;
            }
            table.count = n;
            count_seen = true;
            next_slot = 1;
            return RecordUse::Accepted;
        }
        if (r.key == "BEGIN-IM-PROGRAM") {
            if (!count_seen) {
                ComposeMsg("Error: Token out of order " + Pad32(r.key));
                return RecordUse::Refused;
            }
            if (next_slot > kIMProgSlots) {
                allowed = "allowed: at most " + IntToText(kIMProgSlots) + " programmes";
                return RecordUse::Refused;
            }
            if (!Read_IM_OneProgram(kUnit, table.slot(next_slot))) return RecordUse::Refused;
            ++next_slot;
            return RecordUse::Accepted;
        }
        return RecordUse::Unknown;
    });
    if (ok) return true;
    ComposeInvalid(rec, allowed);
    ReportScenFileMsg("Read_IM");
    return false;
}

// "sub-area 43", "sub-areas 41, 43": the sub-areas a By-Area run of the
// scenario steps through.
std::string run_sub_areas(const ScenRec& scen) {
    std::string list;
    int n = 0;
    for (int s = 1; s <= kNamedSubAreas; ++s)
        if (AreaInScenSel(scen, s)) list += (n++ > 0 ? ", " : "") + IntToText(s);
    return (n == 1 ? "sub-area " : "sub-areas ") + list;
}

// The programme keys a run looks a schedule item's key up among: the file's
// programmes, or the built-in ones when the file has no I/M block.
std::string programme_keys(const IMProgramTable& table, bool built_in) {
    std::string keys;
    for (int i = 1; i <= std::min<int>(table.count, kIMProgSlots); ++i) keys += (i > 1 ? ", " : "") + IntToText(table.slot(i).key);
    if (built_in) return "the built-in programmes, the file having no I/M block: " + keys;
    return table.count > 0 ? "the file's programmes: " + keys : "the file's I/M block holds no programme";
}

// One SCHEDULE-ITEM: three whole numbers, the programme key, the start year
// and the start month (1 to 12 when the item names a programme; the empty
// item 0 0 0 that the default schedules give is taken as it is). A key that
// names no programme the run looks up is taken with a warning: the item
// never applies.
std::optional<IMSchedItem> schedule_item(const ScenTokens& r) {
    constexpr std::string_view kAllowed =
        "allowed: a programme key, a start year and a start month, whole numbers separated by blanks";
    // Each value one number, none taken in part; a month left out would read
    // as the year.
    std::array<std::int32_t, 3> v{};
    if (!WholeNumbers(r, v, kAllowed)) return std::nullopt;
    const IMSchedItem item{v[0], v[1], v[2]};
    if (item.key == 0) return item;
    if (item.start_month < 1 || item.start_month > 12) {
        ComposeMsg("Invalid SCHEDULE-ITEM start month " + r.tok(3),
                   "allowed: 1 to 12 in an item that names a programme (a key other than 0)");
        return std::nullopt;
    }
    // The table as the run will look the key up in it.
    IMProgramTable table = IMProgTable();
    const bool built_in = table.count < 0;
    IMCountPrograms(table);
    if (!IMHasProgram(table, item.key))
        WarningMsg("Read_ScenIM", AtScenFilePlace("SCHEDULE-ITEM key " + r.tok(1) + " names no programme (" +
                                                  programme_keys(table, built_in) + "); the item never applies"));
    return item;
}

// The scenario's I/M block read last: the scenario it is of (its place in
// the list) and, of each of its schedules, the Area-Number, the line and
// whether it was warned of, so that a later block of the same scenario,
// which replaces it whole, tells the schedules it passes over.
struct ScenIMBlockRead {
    int scenario = -1;
    int line = 0;
    struct Schedule {
        int area = 0;
        int line = 0;
        bool warned = false;
    };
    std::vector<Schedule> schedules;
};

// The schedules of the block read before `read` (the same scenario's), which
// the block beginning at `line` replaces, each not yet warned of: warned of
// at its Area-Number line, as a schedule no step takes.
void WarnReplacedSchedules(const ScenIMBlockRead& read, int line) {
    for (std::size_t i = 0; i < read.schedules.size(); ++i) {
        const ScenIMBlockRead::Schedule& s = read.schedules[i];
        if (s.warned) continue;
        WarningMsg("Read_ScenIM",
                   IMSchedReplacedText(static_cast<int>(i), s.area, read.line, line, ScenFileBeingRead(), s.line));
    }
}

bool Read_ScenIM(ScenRec& scen, int scenario, ScenIMBlockRead& read) {
    ScenFileMsg().clear();
    const int block_line = channels().line_number(kUnit);
    if (read.scenario == scenario) WarnReplacedSchedules(read, block_line);
    read = ScenIMBlockRead{};
    IMAllocScenSched(scen);
    scen.im_sched_count = 0;
    IMAreaSched* current = nullptr;
    ScenTokens rec;
    std::string allowed;  // what a refused value may be
    std::vector<int> lines;  // the Area-Number line of each schedule
    const bool ok = ReadBlock(kUnit, ScenBlock::ScenarioIM, rec, [&](const ScenTokens& r) {
        if (r.key == "BEGIN-IM-AREASCHED") {
            current = nullptr;
        } else if (r.key == "AREA-NUMBER") {
            const int area = TokenToInt(r.tok(1));
            if (!ValuesFit(r, 1, 1)) return RecordUse::Refused;
            if (area < 1 || area > kIMAreaCount || scen.im_sched_count >= kAreaSchedRecords) {
                allowed = "allowed: 1 to " + IntToText(kIMAreaCount) + ", at most " + IntToText(kAreaSchedRecords) +
                          " area schedules";
                return RecordUse::Refused;
            }
            // A By-Area run looks up the schedule of each sub-area it steps
            // through, and of no other.
            if (scen.area_method == kAreaMethodByArea && !AreaInScenSel(scen, area)) {
                ComposeMsg("No step of the scenario runs sub-area " + IntToText(area) + ", the area of this IM schedule",
                           "allowed: " + run_sub_areas(scen) + ", which the scenario runs By-Area");
                return RecordUse::Refused;
            }
            current = &scen.im_sched[static_cast<std::size_t>(scen.im_sched_count)];
            ++scen.im_sched_count;
            lines.push_back(channels().line_number(kUnit));
            current->area = area;
            current->item_count = 0;
        } else if (r.key == "SCHEDULE-ITEM") {
            if (current == nullptr || current->item_count >= kIMSchedItems) {
                allowed = "allowed: at most " + IntToText(kIMSchedItems) + " items of an area schedule, after its AREA-NUMBER";
                return RecordUse::Refused;
            }
            std::optional<IMSchedItem> item = schedule_item(r);
            if (!item) return RecordUse::Refused;
            ++current->item_count;
            current->item(current->item_count) = *item;
        } else if (r.key != "END-IM-AREASCHED") {
            return RecordUse::Unknown;
        }
        return RecordUse::Accepted;
    });
    if (ok) {
        // A schedule that no step of the run takes, or that acts on nothing
        // in its years, is told at its Area-Number line.
        const std::vector<std::string> unused = IMSchedUnusedReasons(scen, lines);
        read.scenario = scenario;
        read.line = block_line;
        for (std::size_t i = 0; i < unused.size(); ++i) {
            const int at = i < lines.size() ? lines[i] : 0;
            if (!unused[i].empty())
                WarningMsg("Read_ScenIM", IMSchedUnusedText(scen, static_cast<int>(i), unused[i], ScenFileBeingRead(), at));
            read.schedules.push_back({scen.im_sched[i].area, at, !unused[i].empty()});
        }
        return true;
    }
    ComposeInvalid(rec, allowed);
    ReportScenFileMsg("Read_ScenIM");
    return false;
}

bool Read_ScenProgData(ScenRec& scen) {
    ScenFileMsg().clear();
    ScenTokens rec;
    const ScenReaderHooks& hooks = scen_reader_hooks();
    const DataItemHooks& items = data_item_hooks();
    const bool ok = ReadBlock(kUnit, ScenBlock::ProgData, rec, [&](const ScenTokens& r) {
        if (r.key != "BEGIN-DATA-ITEM") return RecordUse::Unknown;
        if (!DataItemKeyAlone(r) || !Read_DataItem(kUnit, scen)) return RecordUse::Refused;
        if (hooks.data_item_read) hooks.data_item_read(scen, scen.wis.back());
        return RecordUse::Accepted;
    });
    if (ok) {
        if (hooks.cal_year_basis_set && hooks.cal_year_basis_set() && items.clear_alt_base_yr)
            items.clear_alt_base_yr();
        if (hooks.alt_base_year_basis_set && hooks.alt_base_year_basis_set() && items.set_alt_base_yr_basis)
            items.set_alt_base_yr_basis();
    }
    ReportScenFileMsg("Read_ScenProgData");
    scen.wis_count = WIS_ListCount(scen.wis);
    if (ok && hooks.apply_scen_edits) hooks.apply_scen_edits(scen);
    return ok;
}

// A new scenario and its block; the scenario count goes up by one.
bool Alloc_Scen(int& scenarios_read) {
    if (scenarios_read > 0 && scen_data_resets().load_prog_const) scen_data_resets().load_prog_const();
    ScenRec* scen = ScenListAppend(ScenList());
    if (scen == nullptr) {
        ErrorMsg("Alloc_Scen", AtScenFilePlace("Error allocating new scenario data"));
        return false;
    }
    InitScenDefaults(*scen);
    ScenCount() = ScenListCount(ScenList());
    ++scenarios_read;
    scen->scen_no = scenarios_read;
    return ReadScenData(kUnit, *scen);
}

}  // namespace

int& ScenCount() {
    static int count = 0;
    return count;
}

std::string& CurScenFile() {
    static std::string name;
    return name;
}

std::string& ScenFileReadStamp() {
    static std::string stamp;
    return stamp;
}

ScenReaderHooks& scen_reader_hooks() {
    static ScenReaderHooks h;
    return h;
}

ScenDataResets& scen_data_resets() {
    static ScenDataResets r;
    return r;
}

void ResetScenSet() {
    ScenListFreeAll(ScenList());
    ScenCount() = 0;
    IMSetDefaults();
    IMProgramTable& table = IMProgTable();
    for (int i = 1; i <= kIMProgSlots; ++i) table.slot(i) = IMDefaultProgs().slot(i);
    table.count = -1;
    InitScenRec(EditScen());
    ResetEditFlags();
    if (scen_reader_hooks().reset_edit_state) scen_reader_hooks().reset_edit_state();
}

bool Read_Scenario_File(std::string_view file_name) {
    const std::string file(Trim(file_name));
    ChannelTable& ch = channels();
    ScenFileMsg().clear();
    const int status = ch.open(kUnit, file, OpenMode::Read);
    // A file saved as UTF-16 reads as no record at all: refused by its cause.
    const std::string not_text = status == 0 ? NotTextFileText(file) : std::string();
    if (status != 0 || !not_text.empty()) {
        ScenFileMsg() = status != 0 ? OpenErrText(status, file, "READ") : QuotedName(file) + " " + not_text + "; not read.";
        ReportScenFileMsg("Read_Scenario_File");
        ch.close(kUnit);
        return false;
    }
    // Every error of the read names the file and the line it stopped at.
    struct Reading {
        explicit Reading(const std::string& name) { ScenFileBeingRead() = name; }
        ~Reading() { ScenFileBeingRead().clear(); }
    } reading(file);
    ResetScenSet();
    if (scen_data_resets().reset_all) scen_data_resets().reset_all();
    ResetDataItemBudget();

    int scenarios_read = 0;
    int records = 0;
    ScenIMBlockRead im_block_read;
    ScenTokens rec;
    while (true) {
        if (!NextScenRec(kUnit, rec)) {
            if (rec.count < 0 && scenarios_read > 0) {
                if (scen_reader_hooks().scenario_read) scen_reader_hooks().scenario_read(ScenList().back());
                ch.close(kUnit);
                if (scen_reader_hooks().file_read) scen_reader_hooks().file_read();
                return true;
            }
            ComposeReadFailure(rec.count, kUnit);
            break;
        }
        ++records;
        const std::string& key = rec.key;
        bool ok = false;
        // BEGIN-PROGDATA is known, and refused wherever it stands.
        if (!IsScenHeaderWord(key) && key != "BEGIN-PROGDATA" && !IsScenFileKey(ScenBlock::File, key)) {
            ComposeUnexpected(rec);
        } else if (IsScenHeaderWord(key)) {
            if (records != 1) {
                out_of_order(key);
            } else if ((ok = Read_Scen_Header())) {
                CurScenFile() = file;
            }
        } else if (key == "BEGIN-IM") {
            if (records > 1 && scenarios_read == 0)
                ok = Read_IM();
            else
                out_of_order(key);
        } else if (key == "BEGIN-PROGDATA") {
            if (records > 1 && scenarios_read == 0)
                ComposeMsg("Error: Not implemented = " + Pad32(key));
            else
                out_of_order(key);
        } else if (key == "BEGIN-SCENARIO") {
            if (records > 1 && scenarios_read > 0 && scen_reader_hooks().scenario_read)
                scen_reader_hooks().scenario_read(ScenList().back());
            if (records > 1)
                ok = Alloc_Scen(scenarios_read);
            else
                out_of_order(key);
        } else if (key == "BEGIN-SCENARIO-IM" || key == "BEGIN-SCENARIO-PROGDATA") {
            if (scenarios_read == 0) {
                out_of_order(key);
            } else {
                ScenRec& scen = ScenList().back();
                ok = key == "BEGIN-SCENARIO-IM" ? Read_ScenIM(scen, scenarios_read, im_block_read)
                                                : Read_ScenProgData(scen);
            }
        } else {
            ComposeUnexpected(rec);
        }
        if (!ok) break;
    }
    ReportScenFileMsg("Read_Scenario_File");
    ch.close(kUnit);
    return false;
}

}  // namespace zanto::scenario
