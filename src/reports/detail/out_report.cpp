// The detailed report (see the header).
#include "reports/detail/out_report.hpp"

#include "core/options.hpp"
#include "core/text.hpp"
#include "data/step_trace.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/detail/quilmard_calc.hpp"
#include "engine/work/work_arrays.hpp"
#include "reports/detail/detail_inputs.hpp"
#include "core/name_tables.hpp"
#include "reports/report_output.hpp"
#include "scenario/class_titles.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/selections.hpp"

#include <algorithm>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

// Writes the emission factor tables of one vehicle class and the heading texts they share.
// Print_Out reads the scenario's report switches and calls fleet_tables, Print_Out_IM and
// group_tables; the table writers loop over pollutants, modes and model years, take the line
// coefficients from the engine's run arrays and convert flex ages to odometers. The function
// values then derives the 50K and 100K levels and formats the row. The run arrays and the class in
// pos are shared state that must already describe the current step, as nothing here recalculates
// them.
constexpr std::string_view kRoutine = "Print_Out";
constexpr std::size_t kClassTitleShown = 26;
constexpr std::size_t kModeTitleWidth = 8;

bool tabbed() { return OptionIsSet(OptionFlag::EFOR); }

void write(std::string_view record) { WriteRecord(kOutChannel, record, kRoutine); }

// " **" and the mode title from column 30, the pollutant name from column 40,
// five blanks and the correction name.
std::string mode_line(std::string_view mode_title, Pollutant pollutant, std::string_view correction) {
    std::string s = PadRight(" **", 29);
    s += PadRight(mode_title, kModeTitleWidth);
    s += "  ";
    s += PadRight(PollutantLongName(pollutant), kPollutantLongWidth);
    s += "     ";
    s += correction;
    return s;
}

std::string title_line(std::string_view lead, VehClass veh_class, std::string_view im_text) {
    std::string s(lead);
    s += "   ";
    s += PadRight(scenario::VEH_CLASS_TITLE(index_value(veh_class)), kClassTitleShown);
    s += TrimRight(im_text);
    return s;
}

// The tab goes before every field but the first, so an empty field still keeps its place: "a", ""
// and "b" give a, two tabs and b.
std::string tab_join(std::initializer_list<std::string_view> fields) {
    std::string s;
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) s += '\t';
        s += f;
        first = false;
    }
    return s;
}

// Gives n tab-separated groups of dashes. The n passed must equal the number of column names in
// the record above it, 8 for fleet tables and 9 for group tables.
std::string dashes(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += k == 0 ? "-----" : "\t-----";
    return s;
}

// The mode title of a table: the evaporative names for pollutant 4, the
// exhaust names otherwise (both correction options carry the same texts).
std::string_view mode_title(Pollutant pollutant, BasicMode mode, int correction_option) {
    // Columns 1 and 2 of the name table serve evaporative HC, 3 and 4 the other pollutants. CO
    // with correction option 2 therefore reads column 2 + 2 = 4. An option other than 1 counts as
    // 2, which keeps the column between 1 and 4.
    const int q = correction_option == 1 ? 1 : 2;
    const int column = pollutant == Pollutant::EvapHC ? q : 2 + q;
    return engine::BModeName(mode, column);
}

// The seven values after the model year (and group) of a row.
void values(ReportLine& line, float z, float d1, float x, float d2) {
    const float l50 = Level50K(z, d1, x, d2);
    const float l100 = Level100K(z, d1, x, d2);
    if (tabbed()) {
        // The zero-mile level z is written twice, as ZML and again as the 0K level, because the
        // line at 0 miles is z itself.
        line.ch('\t').e(z, 14, 7, "ZML").ch('\t').e(d1, 14, 7, "DET1").ch('\t').e(x, 14, 7, "FLEXPT");
        line.ch('\t').e(d2, 14, 7, "DET2").ch('\t').e(z, 14, 7, "0K").ch('\t').e(l50, 14, 7, "50K");
        line.ch('\t').e(l100, 14, 7, "100K");
    } else {
        // These fields take 64 characters in all. With the 8 of the indented year a fleet row has
        // 72, and with 5 more for the group it has 77. A changed width here also needs the heading
        // records changed, as their columns are typed out by hand.
        line.blanks(1).f(z, 9, 4, "ZML").f(d1, 9, 4, "DET1").blanks(1).f(x, 8, 4, "FLEXPT").f(d2, 8, 4, "DET2");
        line.blanks(2).f(z, 8, 3, "0K").blanks(1).f(l50, 8, 3, "50K").blanks(1).f(l100, 8, 3, "100K");
    }
}

// The selected model years of the calendar year's window.
struct RowYears {
    // The defaults describe an empty window: a loop from 0 to -1 makes no pass.
    int lo = 0, hi = -1;
};
RowYears row_years(const scenario::ScenRec& scen, const RunPosition& pos) {
    RowYears r;
    int count = 0;
    // Only the bounds are kept. Years between them may be unselected, which is why the loops still
    // ask row_year about each one.
    scenario::Get_MYr_Range_ForCYr(scen.myr, pos.cal_year, r.lo, r.hi, count);
    return r;
}

bool row_year(const scenario::ScenRec& scen, int k) {
    // The range test comes first, so scen.myr is not asked about a year outside 1965 to 2040. It
    // also keeps the index k - 1964 within 1 to 76.
    return k >= 1965 && k <= 2040 && scen.myr(k);
}

// The fleet tables without or with I/M.
void fleet_tables(const scenario::ScenRec& scen, const RunPosition& pos, bool with_im) {
    const VehClass v = pos.veh_class;
    const BasicMode bag_mode = BAGMODE(v, scen.bag_option);
    const engine::RunArrays& ra = engine::RUN_ARRAYS();
    // The I/M choice has to be the same for the three coefficient arrays and for the FlexAge call
    // below; mixing them would join slopes of one case to the flex point of the other.
    const RunArrays::DetLineArray& zml = with_im ? ra.BEF_ZML_IM : ra.BEF_ZML_NOIM;
    const RunArrays::DetLineArray& det1 = with_im ? ra.BEF_DET1_IM : ra.BEF_DET1_NOIM;
    const RunArrays::DetLineArray& det2 = with_im ? ra.BEF_DET2_IM : ra.BEF_DET2_NOIM;
    const RowYears years = row_years(scen, pos);
    for (Pollutant p : index_range<Pollutant>(1, 11)) {
        if (!engine::POL_CALC(p) || p == Pollutant::SOx) continue;
        for (BasicMode m : index_range<BasicMode>(1, 10)) {
            if (!engine::MODE_ON(m, p)) continue;
            // Exhaust pollutants get one table, for the bag option's mode, while evaporative HC
            // gets one for every mode that is switched on.
            if (p != Pollutant::EvapHC && m != bag_mode) continue;
            Print_Out_Banner(scen, pos);
            Print_Out_BEF(v, scen.correction_option, p, mode_title(p, m, scen.correction_option), with_im);
            ReportLine line(kOutChannel, kRoutine);
            for (int k = years.lo; k <= years.hi; ++k) {
                if (!row_year(scen, k)) continue;
                const int i = k - 1964;
                // The flex point is stored as an age. It is clamped to a usable age and then
                // turned into the class's odometer at that age, the unit in which the slopes and
                // the 50K and 100K levels are worked.
                const float x = AreaOdoAge(ClampAge(FlexAge(with_im ? 2 : 1, i, p)), v);
                // If one of the three arrays is not allocated, none is read: the table still gets
                // its row for each selected year, with zero coefficients.
                const bool have = zml.allocated() && det1.allocated() && det2.allocated();
                const ModelYearIdx my = index_from<ModelYearIdx>(i);
                const float z = have ? zml(my, p, m) : 0.0f;
                const float d1 = have ? det1(my, p, m) : 0.0f;
                const float d2 = have ? det2(my, p, m) : 0.0f;
                if (tabbed()) line.i(k, 4, "ModelYear");
                else line.blanks(4).i(k, 4, "ModelYear");
                values(line, z, d1, x, d2);
                line.write();
            }
        }
    }
}

// The technology-group tables (exhaust pollutants but particulate lead).
void group_tables(const scenario::ScenRec& scen, const RunPosition& pos) {
    const VehClass v = pos.veh_class;
    const BasicMode bag_mode = BAGMODE(v, scen.bag_option);
    const engine::RunArrays& ra = engine::RUN_ARRAYS();
    // Settled once for all tables, as nothing in the loops allocates. Without all three arrays the
    // rows show zero coefficients.
    const bool have = ra.TG_BEF_ZML.allocated() && ra.TG_BEF_DET1.allocated() && ra.TG_BEF_DET2.allocated();
    const RowYears years = row_years(scen, pos);
    for (Pollutant p : index_range<Pollutant>(1, 11)) {
        if (!engine::POL_CALC(p) || p == Pollutant::EvapHC || p == Pollutant::SOx || p == Pollutant::Pb) continue;
        // The missing-mode test stands first so that MODE_ON is not called with a mode that does
        // not exist.
        if (bag_mode == kNoBasicMode || !engine::MODE_ON(bag_mode, p)) continue;
        const BasicMode m = bag_mode;
        Print_Out_Banner(scen, pos);
        Print_Out_TG_Heading(v, scen.correction_option, p, mode_title(p, m, scen.correction_option));
        ReportLine line(kOutChannel, kRoutine);
        for (int k = years.lo; k <= years.hi; ++k) {
            if (!row_year(scen, k)) continue;
            const int i = k - 1964;
            // A model year's groups fill its slots from the first; the first
            // empty slot ends them.
            for (TgSlot slot : index_range<TgSlot>(1, engine::kTgSlotsUsed)) {
                const int j = index_value(slot);
                // The slot j is the group's position within the model year and the id g is what
                // the row shows. Slots holding 12, 7 and 0 give two rows, for groups 12 and 7, and
                // the search stops at the 0.
                const int g = TgIdOfSlot(j, i);
                if (g == 0) break;
                // The odometer is looked up by the group's own fuel as well as by class, so groups
                // with the same flex age may show different flex points.
                const float x = AreaOdoFuelAge(ClampAge(TgFlexAge(j, i, p)), TgFuel(j, i), v);
                const ModelYearIdx my = index_from<ModelYearIdx>(i);
                // The group arrays are indexed by slot, not by group id, and take the model year
                // last, where the fleet arrays take it first.
                const float z = have ? ra.TG_BEF_ZML(slot, p, m, my) : 0.0f;
                const float d1 = have ? ra.TG_BEF_DET1(slot, p, m, my) : 0.0f;
                const float d2 = have ? ra.TG_BEF_DET2(slot, p, m, my) : 0.0f;
                if (tabbed()) line.i(k, 4, "ModelYear").ch('\t').i(g, 4, "TechGroup");
                else line.blanks(4).i(k, 4, "ModelYear").blanks(1).i(g, 4, "TechGroup");
                values(line, z, d1, x, d2);
                line.write();
            }
        }
    }
}

}  // namespace

std::string_view CORR_OPT_NAME(int correction_option) {
    const auto names = scenario::ScenCorrectionNames();
    // Options count from 1 and the names from 0, so option 2 reads names[1]. The bounds are tested
    // before the subtraction and the cast to unsigned.
    if (correction_option < 1 || correction_option > static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(correction_option - 1)];
}

float Level50K(float z, float d1, float x, float d2) noexcept {
    // Up to the flex point the line rises by d1, beyond it by d2. With z = 0.5, d1 = 0.1, x = 8
    // and d2 = 0.2 the flex point lies past 5, so only the first slope counts: 5 * 0.1 + 0.5 =
    // 1.0.
    return x <= 5.0f ? (d1 * x + z) + (5.0f - x) * d2 : 5.0f * d1 + z;
}

float Level100K(float z, float d1, float x, float d2) noexcept {
    // The same line at 10. With the values of the example above the flex point is now passed: 0.1
    // * 8 + 0.5 = 1.3, plus 2 * 0.2 for the rest, gives 1.7.
    return x <= 10.0f ? (d1 * x + z) + (10.0f - x) * d2 : 10.0f * d1 + z;
}

void Print_Out_Banner(const scenario::ScenRec& scen, const RunPosition& pos) {
    const std::string file = UnitFileName(kOutChannel);
    // Only the three records with a label and a value use the separator; the others are the same
    // in both forms.
    const char sep = tabbed() ? '\t' : ' ';
    write("1");
    write(" **");
    write(" ** QUILMARD " + std::string(TrimRight(scenario::MakeRptTitle(scen))));
    write(" **");
    write(" ** Quilmard Detailed Vehicle Emission Data Model");
    write(" **");
    write(std::string(" ** Scenario title:") + sep + std::string(TrimRight(scen.title)));
    write(" **");
    write(std::string(" ** Output file:") + sep + std::string(TrimRight(file)));
    write(" **");
    write(std::string(" ** Date of this run:") + sep + std::string(TrimRight(pos.stamp_text())));
    write(" **");
}

void Print_Out_BEF(VehClass veh_class, int correction_option, Pollutant pollutant, std::string_view mode_title,
                   bool with_im) {
    const std::string_view im_text = with_im ? "With I/M" : "Without I/M";
    const std::string_view correction = CORR_OPT_NAME(correction_option);
    // The tabbed heading has 6 records and the plain one 7. After the 12 banner records the first
    // row is thus record 19 or 20 of its table.
    if (tabbed()) {
        write(tab_join({" ** Basic Emission Factor Equations", Trim(scenario::VEH_CLASS_TITLE(index_value(veh_class))),
                        im_text}));
        write(" **");
        write(tab_join({" **", Trim(mode_title), TrimRight(PollutantLongName(pollutant)), TrimRight(correction)}));
        write(" **");
        write(tab_join({"ModelYear", "ZML", "DET1", "FLEXPT", "DET2", "0K", "50K", "100K"}));
        write(dashes(8));
        return;
    }
    write(title_line(" ** Basic Emission Factor Equations ", veh_class, im_text));
    write(" **");
    write(mode_line(mode_title, pollutant, TrimRight(correction)));
    write(" **");
    write("    Model");
    write(std::string("    Year     ZML     DET1    FLEX PT   DET2       0K  ") + "    50K     100K  ");
    write(std::string("    ----- -------- --------  ------- -------  --------") + " -------- --------");
}

void Print_Out_TG_Heading(VehClass veh_class, int correction_option, Pollutant pollutant,
                          std::string_view mode_title) {
    const std::string_view correction = CORR_OPT_NAME(correction_option);
    if (tabbed()) {
        write(tab_join({" ** Tech Group Emission Factors", Trim(scenario::VEH_CLASS_TITLE(index_value(veh_class))),
                        "Without I/M"}));
        write(" **");
        write(" **" + tab_join({Trim(mode_title), TrimRight(PollutantLongName(pollutant)), TrimRight(correction)}));
        write(" **");
        write(tab_join({"ModelYear", "TechGroup", "ZML", "DET1", "FLEXPT", "DET2", "0K", "50K", "100K"}));
        write(dashes(9));
        return;
    }
    write(title_line(" ** Tech Group Emission Factors     ", veh_class, "Without I/M"));
    write(" **");
    // The correction name keeps its padding to 12 characters here, while the fleet heading trims
    // it.
    write(mode_line(mode_title, pollutant, PadRight(correction, kCorrOptNameWidth)));
    write(" **");
    write("    Model Tech ");
    write(std::string("    Year  Group   ZML      DET1   FLEX PT   DET2       0K  ") + "    50K      100K  ");
    write(std::string("    ----- ----- -------  -------  ------- -------  --------") + " -------- --------");
}

}  // namespace zanto::reports

namespace zanto::reports {

using scenario::IMProgramTable;
using scenario::ScenRec;

void Print_Out(ScenRec& scen, RunPosition& pos, IMProgramTable& programs) {
    data::TraceStep("Print_Out", index_value(pos.veh_class));
    using scenario::QuilmardReport;
    // The switches are independent, and the order of these tests fixes the order of the sections
    // within a class.
    if (scen.quilmard_rpt(QuilmardReport::OUT_NoIM)) reports::fleet_tables(scen, pos, false);
    if (scen.quilmard_rpt(QuilmardReport::OUT_WithIM)) {
        int lowest = 0, highest = 0, count = 0;
        scenario::Get_Veh_Range(scen.veh, lowest, highest, count);
        // The programmes belong to the scenario and not to a class, so one step has to be picked
        // for the summary. With classes 3 and 5 selected it is printed in the step of class 3 and
        // left out in that of class 5.
        if (index_value(pos.veh_class) == lowest) reports::Print_Out_IM(scen, pos, programs);
        reports::fleet_tables(scen, pos, true);
    }
    if (scen.quilmard_rpt(QuilmardReport::OUT_TGDetail)) reports::group_tables(scen, pos);
}

}  // namespace zanto::reports
