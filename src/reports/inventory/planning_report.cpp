// The planning-inventory reports: the kind loop and the table kinds (see the
// header).
#include "reports/inventory/planning_report.hpp"

#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/step_trace.hpp"
#include "engine/inventory/inv_results.hpp"
#include "reports/inventory/report_header.hpp"
#include "reports/inventory/transfer_files.hpp"
#include "core/name_tables.hpp"
#include "scenario/validation.hpp"

#include <array>
#include <string>
#include <string_view>

namespace zanto::reports {

namespace {

// Produces the report sections of one time index by walking the report kinds in enum order,
// skipping those the scenario did not select. The two transfer kinds go to their own block
// writers; the table kinds run through one writer that puts out header block, heading, activity
// rows and then eight pollutant blocks. The activity, separator and emission rows take their
// columns from PlanLayout, so they stay in step when a layout changes. The pollutant loop keeps
// its progress in one PlanRowState, which the row formatter reads for each line. Text is gathered
// in a line builder shared between calls, so a line has to be written before the next one is
// begun.
constexpr std::string_view kRoutine = "Print_Talvek";
using engine::ResultStage;

// ---- Headings of the .tvk standard tables ----
constexpr std::string_view kStdHead1 = "                - - - -  H e a v y  D u t y  T r u c k s  - - -";
constexpr std::array<std::string_view, 5> kStdHead2{
    "           - - - Light Duty Passenger Cars - - -", "   - - - - - Light Duty Trucks - - - - -",
    "   - - - - - Medium Duty Trucks - - - - ", "  ----- Gasoline Trucks ------    Diesel  Total HD     Urban",
    "    Motor-     All"};
constexpr std::array<std::string_view, 5> kStdHead3{
    "           Non-cat       Cat    Diesel     Total", "   Non-cat       Cat    Diesel     Total",
    "   Non-cat       Cat    Diesel     Total", "   Non-cat       Cat     Total    Trucks    Trucks     Buses",
    "    cycles  Vehicles"};
// The heading text has 16 blanks of its own, so its first letters or dashes start at offset 130,
// just inside the heavy truck group, which begins at offset 128 (48 + 40 + 40).
constexpr std::size_t kStdHead1Lead = 114;
constexpr std::size_t kStdRule = 208;

// ---- Headings of the .tvk heavy-duty detail tables ----
constexpr std::array<std::string_view, 7> kHDHead1{
    "           - - - Light Duty Trucks 1 (T1) - - - ", "   - - - Light Duty Trucks 2 (T2) - - - ",
    "   - - - Medium Duty Trucks (T3)  - - - ",         "   - Light-Heavy Duty Trucks 1 (T4) - - ",
    "   - Light-Heavy Duty Trucks 2 (T5) - - ",         "   - Medium-Heavy Duty Trucks (T6)  - - ",
    "   HH Duty       School Buses         Urban Buses      Total  "};
constexpr std::string_view kHDHead2First = "           Non-cat       Cat    Diesel     Total";
constexpr std::string_view kHDHead2Mid = "   Non-cat       Cat    Diesel     Total";
constexpr std::string_view kHDHead2Last = "  Diesel Trks    Gas    Diesel       Gas    Diesel     Buses";
constexpr std::size_t kHDRule = 308;

// Sums the literal widths at compile time, so that the assertions below stop the build when an
// edit to a heading shifts its columns.
template <std::size_t N>
constexpr std::size_t total_size(const std::array<std::string_view, N>& parts) {
    std::size_t n = 0;
    for (std::string_view p : parts) n += p.size();
    return n;
}
// The five parts of the last heading line are 48, 40, 40, 60 and 20 wide; their sum, 208, is also
// the length of the rule drawn under them.
static_assert(kStdHead1Lead + kStdHead1.size() == 177 && total_size(kStdHead2) == 206 &&
              total_size(kStdHead3) == 208);
// The middle part stands for five truck groups: 48 + 5 * 40 + 60 = 308, which again equals the
// rule length.
static_assert(total_size(kHDHead1) == 310 && kHDHead2First.size() + 5 * kHDHead2Mid.size() + kHDHead2Last.size() == 308);

// The .csv heading line is this wide, blank-padded.
constexpr std::size_t kCsvHeadWidth = 2048;

// Both .tvk kinds share one channel, so the heavy-duty section follows the standard one in the
// same file when both are selected.
int channel_of(PlanReportKind kind) {
    switch (kind) {
        case PlanReportKind::TvkStandard:
        case PlanReportKind::TvkHDDetail: return kTvkUnit;
        case PlanReportKind::CsvStandard: return kCsvUnit;
        case PlanReportKind::Bcd: return kBcdUnit;
        case PlanReportKind::Pyrante: return kCtfUnit;
    }
    return kTvkUnit;
}

// The widths are the rule constants plus the one blank that leads each rule line: 1 + 208 and 1 +
// 308. Print_Header draws no rule for a width of 0.
int rule_width_of(PlanReportKind kind) {
    switch (kind) {
        case PlanReportKind::TvkStandard:
        case PlanReportKind::CsvStandard: return 209;
        case PlanReportKind::TvkHDDetail: return 309;
        default: return 0;
    }
}

// The line builder of a channel, kept between calls so that its buffer is
// reused.
ReportLine& line_for(int unit) {
    static ReportLine tvk(kTvkUnit, kRoutine);
    static ReportLine csv(kCsvUnit, kRoutine);
    // Every unit other than the .csv channel gets the .tvk builder, so a further table channel
    // needs a builder of its own here.
    ReportLine& l = unit == kCsvUnit ? csv : tvk;
    // Text left unwritten by an earlier section would otherwise open the first line of this one.
    l.clear();
    return l;
}

void write_heading(PlanReportKind kind, ReportLine& l) {
    switch (kind) {
        case PlanReportKind::TvkStandard:
            l.blanks(kStdHead1Lead).text(kStdHead1).write();
            for (std::string_view p : kStdHead2) l.text(p);
            l.write();
            for (std::string_view p : kStdHead3) l.text(p);
            l.write();
            l.ch(' ').text(std::string(kStdRule, '*')).write();
            break;
        case PlanReportKind::TvkHDDetail:
            for (std::string_view p : kHDHead1) l.text(p);
            l.write();
            l.text(kHDHead2First);
            for (int i = 0; i < 5; ++i) l.text(kHDHead2Mid);
            l.text(kHDHead2Last).write();
            l.ch(' ').text(std::string(kHDRule, '*')).write();
            break;
        case PlanReportKind::CsvStandard: {
            // Each name is led by its comma, which leaves the first field empty above the row
            // labels.
            for (const PlanColumn& c : PlanLayout(kind)) {
                l.ch(',').text(VehClassName(c.row)).ch('-').text(DetailTableCode(c.table));
            }
            // The sizes are unsigned, so the test is needed before the subtraction: a line of 2100
            // characters would otherwise ask for a huge number of blanks. A longer line is written
            // whole, not cut.
            if (l.size() < kCsvHeadWidth) l.blanks(kCsvHeadWidth - l.size());
            l.write();
            break;
        }
        default: break;
    }
}

// The .csv kind matches neither test, so calls for it write nothing and the callers need no check
// of their own.
void dash_rule(PlanReportKind kind, ReportLine& l) {
    if (kind == PlanReportKind::TvkStandard) l.ch(' ').text(std::string(kStdRule, '-')).write();
    if (kind == PlanReportKind::TvkHDDetail) l.ch(' ').text(std::string(kHDRule, '-')).write();
}

void separator_row(PlanReportKind kind, ReportLine& l) {
    // The extra field stands for the row label: the 20 standard columns give 21 fields of 8
    // characters, 168 in all. Each field ends in a comma, the last one too, unlike the rows of
    // Talvek_RowFmt.
    const std::size_t n = PlanLayout(kind).size() + 1;
    for (std::size_t i = 0; i < n; ++i) l.text("-------,");
    l.write();
}

// An activity cell: vehicles and trips in 10 columns and 4 blanks, VKT in 14.
void activity_cell(ReportLine& l, float value, bool vkt, std::string_view field) {
    // This comes before the formatting because ActivityCellText is specified for finite values
    // only.
    RequireFinite(l.unit(), value, field, kRoutine);
    bool overflow = false;
    const std::string text = ActivityCellText(value, vkt, overflow);
    // The overflow is only noted; the cell of asterisks is still appended, so the cells after it
    // keep their columns.
    if (overflow) NoteOverflow(l.unit(), field, kRoutine);
    l.text(text);
}

// The activity rows of a table, each whole: its label, the name of its
// cells in the messages, whether its cells take the VKT form and its source.
enum class Activity { Vehicles, VKT, Trips };
struct ActivityRow {
    Activity what;
    std::string_view label;
    std::string_view field;
    bool vkt;
};
// The labels are padded to 8 characters so that the first cell starts at the same place in all
// three rows.
constexpr ActivityRow kActivityRows[] = {
    {Activity::Vehicles, "Vehicles", "vehicles", false},
    {Activity::VKT, "VKT     ", "VKT", true},
    {Activity::Trips, "Trips   ", "trips", false},
};

// On the .tvk the row starts with a blank and its fixed-width cells follow one another directly;
// on the .csv the label and each cell are followed by a comma, so the row ends in one.
void activity_row(PlanReportKind kind, const ActivityRow& what, int time_index, ReportLine& l) {
    const bool csv = kind == PlanReportKind::CsvStandard;
    if (!csv) l.ch(' ');
    l.text(what.label);
    if (csv) l.ch(',');
    const Hour t = index_from<Hour>(time_index);
    for (const PlanColumn& c : PlanLayout(kind)) {
        const ClassRow row = index_from<ClassRow>(c.row);
        // The cast relies on the kTab numbers of the layout being the values of DetailTable;
        // renumbering either one would read the wrong table.
        const auto table = static_cast<engine::DetailTable>(c.table);
        float v = 0.0f;
        switch (what.what) {
            // Vehicle counts are looked up without a time index, so this row does not depend on
            // the hour, while VKT and trips do.
            case Activity::Vehicles: v = engine::RES_POP()(row, table, ResultStage::Report); break;
            case Activity::VKT: v = engine::RES_VKT()(t, row, table, ResultStage::Report); break;
            case Activity::Trips: v = engine::RES_TRIPS()(t, row, table, ResultStage::Report); break;
        }
        activity_cell(l, v, what.vkt, what.field);
        if (csv) l.ch(',');
    }
    l.write();
}

}  // namespace

bool PlanKindSelected(const scenario::ScenRec& scen, PlanReportKind kind) {
    using scenario::TalvekReport;
    // The two enums are matched by name, so neither has to keep the other's numbering.
    switch (kind) {
        case PlanReportKind::TvkStandard: return scen.talvek_rpt(TalvekReport::TVK_Standard);
        case PlanReportKind::TvkHDDetail: return scen.talvek_rpt(TalvekReport::TVK_HD_Detail);
        case PlanReportKind::CsvStandard: return scen.talvek_rpt(TalvekReport::CSV_Standard);
        case PlanReportKind::Bcd: return scen.talvek_rpt(TalvekReport::BCD);
        case PlanReportKind::Pyrante: return scen.talvek_rpt(TalvekReport::PYRANTE);
    }
    return false;
}

void Print_Plan_Tables(const scenario::ScenRec& scen, const RunPosition& pos, PlanReportKind kind,
                       int time_index) {
    const int unit = channel_of(kind);
    Print_Header(scen, pos, unit, rule_width_of(kind), time_index);
    // Fetched after the header block, which writes through a builder of its own. Rows are appended
    // below with no clear in between, so each write() has to leave the builder empty.
    ReportLine& l = line_for(unit);
    write_heading(kind, l);

    for (const ActivityRow& row : kActivityRows) activity_row(kind, row, time_index, l);
    dash_rule(kind, l);

    // Declared outside the slot loop because the PM and NOx counters must carry over from slot to
    // slot.
    PlanRowState s;
    s.kind = kind;
    s.pm_choice = scen.pm_mode;
    s.time_index = time_index;
    s.exponent = OptionIsSet(OptionFlag::EFOR);
    for (int slot = 1; slot <= kPlanPolSlots; ++slot) {
        s.pollutant = PlanPolSlot(slot, scen.hc_mode);
        // Slots 6 to 8 all hold PM, and only this count tells the sizes apart: slot 7 arrives with
        // ordinal 2 and becomes PM10. It must be raised before the title and the rows are made.
        if (s.pollutant == Pollutant::PM) ++s.pm_ordinal;
        // Slots 3 and 4 both hold NOx; the count of 2 in slot 4 is what turns the second block
        // into NO2.
        if (s.pollutant == Pollutant::NOx) ++s.nox_count;
        if (kind == PlanReportKind::CsvStandard) l.text(PlanPolTitle(s.pollutant, s.pm_ordinal, s.nox_count)).write();
        // Scaling keeps large CO2 values inside the F12.5 cell: 2500000 would need 13 characters,
        // while 2500.00000 needs 10.
        s.scale = s.pollutant == Pollutant::CO2 ? 0.001f : 1.0f;
        if (s.pollutant != Pollutant::THC && s.pollutant != Pollutant::CH4) {
            for (Process process : {Process::RunningExhaust, Process::StartExhaust}) {
                Talvek_RowFmt(s, process, l);
                l.write();
            }
            separator_row(kind, l);
        }
        // Tested by slot and not by pollutant, so the evaporative rows appear once for whichever
        // hydrocarbon the scenario chose.
        if (slot == 1) {
            l.write();  // an empty line
            for (Process process :
                 {Process::TotalDiurnal, Process::HotSoak, Process::RunningLoss, Process::TotalResting}) {
                Talvek_RowFmt(s, process, l);
                l.write();
            }
            separator_row(kind, l);
        }
        dash_rule(kind, l);
    }
}

void Print_Talvek(scenario::ScenRec& scen, RunPosition& pos, int time_index) {
    // The two numbers share one trace value: area 12 at time index 7 gives 1207. Valid time
    // indices stay below 100, so they fill only the last two digits.
    data::TraceStep("Print_Talvek", pos.area_index * 100 + time_index);
    // The results hold the time indices 1..25 and the four hydrocarbon
    // choices only; the scenario reader and the close-out pass no other.
    if (time_index < 1 || time_index > kLastTimeIndex || !scenario::IsValidHCMode(scen.hc_mode)) {
        // Refusing ahead of the kind loop means that no channel receives part of a section.
        ErrorMsg(kRoutine, "Time index " + IntToText(time_index) + " or HC choice " + IntToText(scen.hc_mode) +
                               " has no planning tables; no planning report written for it.");
        return;
    }
    // The enum values have to run from 1 to kPlanKinds without a gap, and their order is the order
    // of the sections in the files.
    for (int k = 1; k <= kPlanKinds; ++k) {
        const auto kind = static_cast<PlanReportKind>(k);
        if (!PlanKindSelected(scen, kind)) continue;
        switch (kind) {
            case PlanReportKind::Bcd: Print_Bcd_Block(scen, pos, time_index); break;
            case PlanReportKind::Pyrante: Print_Ctf_Block(scen, pos, time_index); break;
            default: Print_Plan_Tables(scen, pos, kind, time_index); break;
        }
    }
}

}  // namespace zanto::reports
