// The layout of the planning-inventory reports and the row formatter (see the
// header).
#include "reports/inventory/planning_tables.hpp"

#include "data/pm_size.hpp"
#include "engine/inventory/inv_results.hpp"
#include "core/text.hpp"
#include "core/name_tables.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace zanto::reports {

namespace {

using engine::ResultStage;

// Turns short lists of groups, each a results row with up to five table numbers, into flat column
// arrays at compile time; zeros only fill up a list and are skipped. PlanLayout hands out views of
// these arrays, and both report writing and the row formatter walk them from left to right. For
// each column the formatter asks PlanCellValue, which picks the stored emissions, the NO2 results
// or a PM value converted to another size, and applies the scale. The pollutant slots and titles
// depend on counters that the caller raises as it moves through the slots in order.
struct Group {
    int row;
    std::array<int, 5> tables;  // 0 ends the list
};

// Counts the columns of a group list.
template <std::size_t N>
constexpr std::size_t column_count(const std::array<Group, N>& groups) {
    // The result serves as the array size in columns_of. The standard groups give 4 + 4 + 4 + 5 +
    // 1 + 1 + 1 = 20.
    std::size_t n = 0;
    for (const Group& g : groups)
        for (int t : g.tables)
            if (t != 0) ++n;
    return n;
}

// M has to be the column_count of the same groups: a smaller one fails to compile in the constants
// below, and a larger one would leave columns with row 0 and table 0 at the end.
template <std::size_t M, std::size_t N>
constexpr std::array<PlanColumn, M> columns_of(const std::array<Group, N>& groups) {
    std::array<PlanColumn, M> out{};
    std::size_t i = 0;
    for (const Group& g : groups)
        for (int t : g.tables)
            if (t != 0) out[i++] = PlanColumn{g.row, t};
    return out;
}

// There is no LPG column here, yet a converted PM total includes LPG, so the total can exceed the
// sum of the three columns before it.
constexpr std::array<int, 5> kNCDT{kTabNCAT, kTabCAT, kTabDSL, kTabTOT, 0};
constexpr std::array<int, 5> kNCDLT{kTabNCAT, kTabCAT, kTabDSL, kTabLPG, kTabTOT};
// Without a total column the 16 classes give 16 * 4 = 64 columns.
constexpr std::array<int, 5> kNCDL{kTabNCAT, kTabCAT, kTabDSL, kTabLPG, 0};
constexpr std::array<int, 5> kT{kTabTOT, 0, 0, 0, 0};

// The standard tables: cars, light and medium trucks, heavy trucks (with the
// petrol total), urban buses, motorcycles, all vehicles.
constexpr std::array<Group, 7> kStandardGroups{{
    {1, kNCDT},
    {22, kNCDT},
    {23, kNCDT},
    {26, {kTabNCAT, kTabCAT, kTabGAS, kTabDSL, kTabTOT}},
    {15, kT},
    {16, kT},
    {28, kT},
}};

// The heavy-duty detail: six truck groups, heavy-heavy diesel trucks, school
// and urban buses by petrol and diesel, all buses. No LPG column.
constexpr std::array<Group, 10> kHDGroups{{
    {17, kNCDT},
    {2, kNCDT},
    {3, kNCDT},
    {4, kNCDT},
    {5, kNCDT},
    {24, kNCDT},
    {25, {kTabDSL, 0, 0, 0, 0}},
    {20, {kTabGAS, kTabDSL, 0, 0, 0}},
    {15, {kTabGAS, kTabDSL, 0, 0, 0}},
    {27, kT},
}};

// The 16 real classes, each with the tables of a kind; the .csv adds ALL.
template <std::size_t N>
constexpr std::array<Group, N> class_groups(std::array<int, 5> tables, bool with_all) {
    std::array<Group, N> out{};
    for (int r = 1; r <= 16; ++r) out[static_cast<std::size_t>(r - 1)] = Group{r, tables};
    // Index 16 exists only when N is 17, so with_all and the template argument have to change
    // together.
    if (with_all) out[16] = Group{28, kT};
    return out;
}
constexpr auto kCsvGroups = class_groups<17>(kNCDLT, true);
constexpr auto kBcdGroups = class_groups<16>(kNCDL, false);
constexpr auto kCtfGroups = class_groups<16>(kNCDLT, false);

constexpr auto kStandardCols = columns_of<column_count(kStandardGroups)>(kStandardGroups);
constexpr auto kHDCols = columns_of<column_count(kHDGroups)>(kHDGroups);
constexpr auto kCsvCols = columns_of<column_count(kCsvGroups)>(kCsvGroups);
constexpr auto kBcdCols = columns_of<column_count(kBcdGroups)>(kBcdGroups);
constexpr auto kCtfCols = columns_of<column_count(kCtfGroups)>(kCtfGroups);
// Guards the column counts against edits to the groups. The heavy-duty detail, for example, is 6 *
// 4 + 1 + 2 + 2 + 1 = 30.
static_assert(kStandardCols.size() == 20 && kHDCols.size() == 30 && kCsvCols.size() == 81 &&
              kBcdCols.size() == 64 && kCtfCols.size() == 80);

// The pollutants of the eight blocks; slot 1 is replaced by the HC choice.
constexpr std::array<Pollutant, kPlanPolSlots> kSlots{
    Pollutant::THC, Pollutant::CO,  Pollutant::NOx, Pollutant::NOx,
    Pollutant::CO2, Pollutant::PM,  Pollutant::PM,  Pollutant::PM};

constexpr int kPM = index_value(Pollutant::PM);

// Stored PM of one table, converted from the stored size to size k.
float converted_pm(const PlanRowState& s, Process process, ClassRow row, int table, Hour t) {
    // The stored value is divided by the fraction of its own size and multiplied by that of the
    // wanted one: a stored 6 with fractions 0.6 and 0.3 gives 3.
    const float divisor = data::PM_SIZE_FRAC(s.pm_choice, table, process);
    // A zero fraction would make the division below infinite or not a number, so the component
    // counts as nothing instead.
    if (divisor == 0.0f) return 0.0f;
    const float stored = engine::RES_EMIS()(Pollutant::PM, process, row, static_cast<engine::DetailTable>(table), t,
                                            ResultStage::Report);
    return stored * data::PM_SIZE_FRAC(s.pm_ordinal, table, process) / divisor;
}

}  // namespace

// The spans view constexpr arrays that live as long as the program, so callers may keep them. A
// kind outside the enum gets an empty span, hence rows without cells.
std::span<const PlanColumn> PlanLayout(PlanReportKind kind) {
    switch (kind) {
        case PlanReportKind::TvkStandard: return kStandardCols;
        case PlanReportKind::TvkHDDetail: return kHDCols;
        case PlanReportKind::CsvStandard: return kCsvCols;
        case PlanReportKind::Bcd: return kBcdCols;
        case PlanReportKind::Pyrante: return kCtfCols;
    }
    return {};
}

Pollutant PlanPolSlot(int slot, int hc_choice) {
    // The choice is converted unchecked; Print_Talvek tests it with IsValidHCMode before any table
    // is written.
    if (slot == 1) return index_from<Pollutant>(hc_choice);
    // This must precede the lookup, where slot 0 would become a huge unsigned index.
    if (slot < 1 || slot > kPlanPolSlots) return Pollutant::CO;
    return kSlots[static_cast<std::size_t>(slot - 1)];
}

std::string_view PlanPolTitle(Pollutant pollutant, int pm_ordinal, int nox_count) {
    switch (pollutant) {
        case Pollutant::THC: return " Total Hydrocarbon Emissions  ";
        case Pollutant::TOG: return " Total Organic Gas Emissions  ";
        case Pollutant::VOC: return "        VOC Emissions         ";
        case Pollutant::CH4: return "      Methane Emissions       ";
        case Pollutant::CO: return "  Carbon Monoxide Emissions   ";
        case Pollutant::NOx:
            // The writer raises the count before it asks for the title, so the first NOx block
            // arrives with 1 and the second with 2.
            return nox_count > 1 ? " Nitrogen Dioxide Emissions   " : " Oxides of Nitrogen Emissions ";
        case Pollutant::CO2: return "Carbon Dioxide Emissions (000)";
        case Pollutant::PM:
            switch (pm_ordinal) {
                case 1: return " Total Particulate Emissions  ";
                case 2: return "       PM10 Emissions         ";
                case 3: return "       PM2.5 Emissions        ";
                default: return "";
            }
        default: return "";
    }
}

float PlanCellValue(const PlanRowState& s, Process p, PlanColumn column) {
    const ClassRow row = index_from<ClassRow>(column.row);
    const Hour t = index_from<Hour>(s.time_index);
    float v = 0.0f;
    // When the block's size is the stored one, this test fails and the last branch reads the
    // results as they are, GAS and TOT included.
    if (index_value(s.pollutant) == kPM && s.pm_ordinal != s.pm_choice) {
        switch (column.table) {
            case kTabGAS:
                // Size fractions differ by table, so a combined column cannot be converted as a
                // whole. If NCAT holds 4 with a ratio of 0.5 and CAT holds 6 with a ratio of 0.9,
                // the sum is 2 + 5.4 = 7.4.
                v = converted_pm(s, p, row, kTabNCAT, t) + converted_pm(s, p, row, kTabCAT, t);
                break;
            case kTabTOT:
                // Adds the four basic tables and leaves out GAS, which would count NCAT and CAT
                // twice.
                v = converted_pm(s, p, row, kTabNCAT, t) + converted_pm(s, p, row, kTabCAT, t) +
                    converted_pm(s, p, row, kTabDSL, t) + converted_pm(s, p, row, kTabLPG, t);
                break;
            default: v = converted_pm(s, p, row, column.table, t); break;
        }
    } else if (s.pollutant == Pollutant::NOx && s.nox_count > 1) {
        v = engine::RES_NO2()(p, row, static_cast<engine::DetailTable>(column.table), t, ResultStage::Report);
    } else {
        v = engine::RES_EMIS()(s.pollutant, p, row, static_cast<engine::DetailTable>(column.table), t,
                               ResultStage::Report);
    }
    return v * s.scale;
}

std::string ActivityCellText(float value, bool vkt, bool& overflow) {
    std::string text;
    // Below the thresholds both texts are the value rounded to a whole number
    // with its point, right-aligned: the F edit of no decimals.
    if (!std::signbit(value) && value < (vkt ? 1.0e9f : 1.0e6f)) {
        // Rounding up at the limit still fits: 999999.9375 becomes "1000000.", 8 of the 10
        // columns.
        text = EditF(value, vkt ? 14 : 10, 0, &overflow);
    } else {
        // Takes the large values and those with the sign bit set, which includes negative zero; a
        // plain comparison with 0 would let that one through to the direct edit.
        text = vkt ? RealToText14(value) : RealToText10(value);
        overflow = !text.empty() && text[0] == '*';
    }
    // Adds the 4 blanks behind a 10-column text and leaves a 14-column VKT text as it is.
    text.resize(14, ' ');
    return text;
}

// Only appends to the line; the caller has to write it.
void Talvek_RowFmt(const PlanRowState& s, Process process, ReportLine& line) {
    line.text(ProcessLabel(process));
    const int width = s.exponent ? 14 : 12;
    const int decimals = s.exponent ? 7 : 5;
    for (const PlanColumn& c : PlanLayout(s.kind)) {
        // The comma leads the cell, which separates the label from the first value and leaves none
        // at the end of the row.
        line.ch(',');
        line.num(s.exponent, PlanCellValue(s, process, c), width, decimals, "emission cell");
    }
}

}  // namespace zanto::reports
