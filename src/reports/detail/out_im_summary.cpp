// The I/M programme summary of the detailed report (see out_report.hpp).
#include "core/text.hpp"
#include "reports/detail/out_report.hpp"
#include "reports/report_output.hpp"
#include "scenario/im_names.hpp"
#include "scenario/selections.hpp"

#include <algorithm>

namespace zanto::reports {

namespace {

// Prints the I/M settings of a scenario as labelled lines on the detailed report's channel.
// Print_Out_IM writes the banner, walks the programme table and hands the subprogrammes of the
// programmes that pass its checks to subprogram_block, which turns their codes, rates and years
// into text through setting and percent_line. The table is only read, and the order of the calls
// is the order of the records in the report.
constexpr std::string_view kRoutine = "Print_Out_IM";

void write(std::string_view record) { WriteRecord(kOutChannel, record, kRoutine); }

void empty_lines(int n) {
    for (int k = 0; k < n; ++k) write("");
}

// Ten blanks (twelve when indented) and the 40-character label.
ReportLine& setting(ReportLine& line, std::string_view label, bool indented = false) {
    // A value chained after this starts in column 51 (10 blanks, 40 of label), or in column 53
    // when indented. Returning the line lets the caller append the value before writing it.
    return line.blanks(indented ? 12 : 10).text(label, 40);
}

// A rate (a fraction) as a percentage: F5.2 and " %".
void percent_line(ReportLine& line, std::string_view label, float rate, std::string_view field) {
    // The fraction is scaled before it is formatted, so a stored rate of 0.125 shows as 12.50 %.
    setting(line, label).f(rate * 100.0f, 5, 2, field).text(" %");
    line.write();
}

// The cutpoint set of a test type and stringency, 16 characters; "?" and
// the stringency for a pair the table does not hold.
std::string cutpoint_text(int test_type, int stringency) {
    // Both codes are checked before the lookup, so IMCutpointName is asked only for types 1 to 4
    // and stringencies 1 to 3. Type 5 with stringency 2 shows as "?2", padded like a real name.
    if (test_type < 1 || test_type > 4 || stringency < 1 || stringency > 3)
        return PadRight("?" + IntToText(stringency), scenario::kIMCutpointWidth);
    return PadRight(scenario::IMCutpointName(test_type, stringency), scenario::kIMCutpointWidth);
}

// The exhaust test name; its table's blank code 0 is no test a subprogramme
// can have, so it shows as an unknown code.
std::string test_text(int test_type) {
    const scenario::IMNameTable& t = scenario::IM_TEST_NAME();
    if (test_type < 1) return PadRight("?" + IntToText(test_type), t.width);
    return t.padded(test_type);
}

// Writes 39 records for one subprogramme, the blank ones included; j counts from 1 and is printed
// as the subprogramme's number.
void subprogram_block(const scenario::IMProgram& prog, int j) {
    const scenario::IMSubprogram& s = prog.subprog(j);
    empty_lines(2);
    write("     This run reflects the following program options:");
    write("          Program " + IntToText(prog.key) + " " + std::string(TrimRight(prog.description)));
    write("          Subprogram " + IntToText(j));
    empty_lines(2);
    // One line object serves all the settings of the block. Each setting must be written before
    // the next is begun, or the two would share a record.
    ReportLine line(kOutChannel, kRoutine);
    setting(line, "Program start year:").i(prog.start_year, 4, "Program start year");
    line.write();
    setting(line, "Inspection frequency:").text(scenario::IM_FREQ_NAME().padded(s.frequency));
    line.write();
    percent_line(line, "Change of ownership rate:", s.coo_rate, "Change of ownership rate");
    percent_line(line, "Random roadside inspection rate:", s.roadside_rate, "Random roadside inspection rate");
    percent_line(line, "Remote sensing inspection rate:", s.rsd_rate, "Remote sensing inspection rate");
    percent_line(line, "Tamper detection inspection rate:", s.td_rate, "Tamper detection inspection rate");
    setting(line, "Inspection test type:").text(test_text(s.test_type));
    line.write();
    setting(line, "Visual/functional checks:").text(scenario::IM_VISUAL_NAME().padded(s.visual_functional));
    line.write();
    setting(line, "Emission standard stringency:").text(cutpoint_text(s.test_type, s.stringency));
    line.write();
    setting(line, "Repair cost limits:").text(scenario::IM_REPAIR_LIMIT_NAME().padded(s.repair_cost_limit));
    line.write();
    setting(line, "Mechanic performance - inspections:")
        .text(scenario::IM_MECH_LEVEL_NAME().padded(s.insp_effectiveness));
    line.write();
    setting(line, "Mechanic performance - repairs:").text(scenario::IM_MECH_LEVEL_NAME().padded(s.repair_effectiveness));
    line.write();
    write("          Model years included:");
    setting(line, "Min. age for inspected vehicles:", true).i(s.min_age, 2, "Min. age");
    line.write();
    setting(line, "Max. age for inspected vehicles:", true).i(s.max_age, 2, "Max. age");
    line.write();
    setting(line, "Earliest model year in program:", true).i(s.min_myr, 4, "Earliest model year");
    line.write();
    setting(line, "Latest model year in program:", true).i(s.max_myr, 4, "Latest model year");
    line.write();
    write("          Vehicle Exemptions:");
    setting(line, "Years before inspection for new cars:", true).i(s.free_years, 2, "Years before inspection");
    line.write();
    // The stored skip value is shown as a logical: anything above zero counts as yes.
    setting(line, "Inspection-free year after pass?", true).text(LogicalToText(s.skip > 0));
    line.write();
    // Unlike the ages and years above, this number goes out as free text, at its own length and
    // not right-aligned in a fixed field.
    setting(line, "Years before change of ownership insp:", true).text(TrimRight(IntToText(s.free_years_coo)));
    line.write();
    empty_lines(11);
}

}  // namespace

void Print_Out_IM(const scenario::ScenRec& scen, const RunPosition& pos, const scenario::IMProgramTable& programs) {
    Print_Out_Banner(scen, pos);
    write(" ** I/M Program Summary");
    write(" ** ");
    // An empty table ends the summary here with 38 records after the heading, the same number as
    // the warning text at the end writes.
    if (programs.count <= 0) {
        empty_lines(2);
        write("     No IM programs defined for this scenario");
        empty_lines(35);
        return;
    }
    // The table holds 16 programmes of up to 10 subprogrammes; a larger
    // count never reaches past them.
    const int count = std::min<int>(programs.count, scenario::kIMProgSlots);
    // Counts the blocks really printed, since a table with a positive count may still hold nothing
    // but skipped programmes.
    int blocks = 0;
    for (int i = 1; i <= count; ++i) {
        const scenario::IMProgram& prog = programs.slot(i);
        // A programme without a positive key, a valid start year or a subprogramme is passed over
        // silently. The loop goes on, so a gap in the slots does not hide later programmes.
        if (prog.key <= 0 || !scenario::IsValidCYr(prog.start_year) || prog.subprogram_count <= 0) continue;
        const int subs = std::min<int>(prog.subprogram_count, scenario::kIMSubprogMax);
        for (int j = 1; j <= subs; ++j) {
            subprogram_block(prog, j);
            ++blocks;
        }
    }
    if (blocks == 0) {
        empty_lines(2);
        write("     WARNING: No valid IM programs or subprograms");
        // Shows the table's own count, before the limit to the available slots.
        write("Total programs: " + IntToText(programs.count));
        empty_lines(34);
    }
}

}  // namespace zanto::reports
