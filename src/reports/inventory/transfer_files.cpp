// The transfer files of the planning inventory (see the header).
#include "reports/inventory/transfer_files.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/inventory/inv_results.hpp"
#include "reports/inventory/planning_report.hpp"
#include "reports/inventory/planning_tables.hpp"
#include "reports/inventory/report_header.hpp"
#include "core/name_tables.hpp"
#include "reports/report_output.hpp"
#include "scenario/area_tables.hpp"
#include "scenario/areas.hpp"
#include "scenario/selections.hpp"
#include "scenario/validation.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

namespace zanto::reports {

namespace {

// Two comma-separated files are written here from the engine's report-stage results:
// Print_Bcd_Block and Print_Ctf_Block each put out one block for a run position and time index. A
// block is a header, a column line, then records nested by vehicle class, technology table,
// process and pollutant. Both read their numbers through the small accessors below and build the
// text shared by many records once, ahead of the loops that need it. Each keeps a static line
// buffer that must be cleared before every record. The code functions map classes, processes,
// pollutants and areas to fixed-width codes, with -99 or dashes where there is none.
constexpr std::string_view kRoutine = "Print_Talvek";
using engine::ResultStage;

// Texts of the comma-separated transfer files take ";" for ",".
std::string field_text(std::string_view text, std::size_t width) {
    // One character replaces another, so the width set by the padding stays; a comma left in an
    // area name would shift every field after it.
    std::string s = PadRight(text, width);
    ReplaceChar(s, ',', ';');
    return s;
}

// A 14-character activity field: the first 14 characters of the report text
// (vehicles and trips in 10 columns and 4 blanks, VKT in 14).
void activity_field(ReportLine& l, float value, bool vkt, std::string_view field) {
    // The check comes before the formatting, so a value that is not finite is reported under its
    // column name and never reaches the cell text.
    RequireFinite(l.unit(), value, field, kRoutine);
    bool overflow = false;
    const std::string text = ActivityCellText(value, vkt, overflow);
    // An overflow is only noted; the cell text is still written, so the record keeps all its
    // fields.
    if (overflow) NoteOverflow(l.unit(), field, kRoutine);
    l.text(text);
}

// The table is a plain int because the layouts and the .ctf table list hold ints; it must be a
// valid DetailTable number, as the cast checks nothing.
float emission(Pollutant pollutant, Process process, VehClass cls, int table, int t) {
    return engine::RES_EMIS()(pollutant, process, ClassRowOf(cls), static_cast<engine::DetailTable>(table),
                              index_from<Hour>(t), ResultStage::Report);
}
float trips(VehClass cls, int table, int t) {
    return engine::RES_TRIPS()(index_from<Hour>(t), ClassRowOf(cls), static_cast<engine::DetailTable>(table),
                               ResultStage::Report);
}
float vkt(VehClass cls, int table, int t) {
    return engine::RES_VKT()(index_from<Hour>(t), ClassRowOf(cls), static_cast<engine::DetailTable>(table),
                             ResultStage::Report);
}
// Population takes no time index, so blocks of different time indices read the same vehicle
// counts.
float pop(VehClass cls, int table) {
    return engine::RES_POP()(ClassRowOf(cls), static_cast<engine::DetailTable>(table), ResultStage::Report);
}

// The classes of the transfer files' records: the 16 real classes.
constexpr IndexRange<VehClass> kTransferClasses = index_range(VehClass::PC, VehClass::MC);

// ---- .bcd.csv ----
constexpr std::array<std::string_view, 14> kBcdNames{
    "CALYR", "START MYR", "END MYR", "REGION", "ZUR", "STARTS", "POPULATION", "VKT", "VEH TYPE",
    "VEH TECH", "POLLUTANT", "PROCESS", "EMISSIONS", "BASIS"};

// The pollutant text of a .bcd.csv record; "" when the pollutant gets none.
std::string_view bcd_pollutant(Pollutant q, int hc_choice, int pm_choice) {
    // Of the four hydrocarbon measures only the one whose number equals the HC choice gets a text.
    // With a valid choice a process therefore has five records: that hydrocarbon, CO, NOx, CO2 and
    // PM. The rest, SOx and Pb among them, return an empty text and are skipped by the caller.
    switch (q) {
        case Pollutant::THC: case Pollutant::TOG: case Pollutant::VOC: case Pollutant::CH4:
            return index_value(q) == hc_choice ? PollutantShortName(q) : std::string_view();
        case Pollutant::CO: case Pollutant::NOx: case Pollutant::CO2: return PollutantShortName(q);
        case Pollutant::PM:
            // There is one PM result per process; the choice decides only the size it is labelled
            // with.
            switch (pm_choice) {
                case 1: return "PM30";
                case 2: return "PM10";
                case 3: return "PM2.5";
                default: return "PM";
            }
        default: return {};
    }
}

// ---- .ctf ----
struct VehCodes {
    int petrol;
    int diesel;
};
// Indexed by class number less 1. The first four classes have the same code for both fuels; from
// the fifth on, the diesel code is the petrol code plus 10. Classes 7 to 9 share one pair, and so
// do 10 to 16.
constexpr std::array<VehCodes, 16> kVehCodes{{{710, 710}, {722, 722}, {723, 723}, {724, 724}, {732, 742},
                                              {733, 743}, {734, 744}, {734, 744}, {734, 744}, {736, 746},
                                              {736, 746}, {736, 746}, {736, 746}, {736, 746}, {736, 746},
                                              {736, 746}}};
// By process 1..15: non-catalyst, catalyst, diesel.
constexpr std::array<std::array<int, 3>, 15> kProcCodes{{{706, 734, 764},
                                                        {707, 735, 765},
                                                        {701, 731, 761},
                                                        {-99, -99, -99},
                                                        {712, 740, -99},
                                                        {708, 736, -99},
                                                        {-99, -99, -99},
                                                        {-99, -99, -99},
                                                        {710, 738, -99},
                                                        {-99, -99, -99},
                                                        {-99, -99, -99},
                                                        {714, 742, -99},
                                                        {-99, -99, -99},
                                                        {718, 744, 766},
                                                        {720, 746, 768}}};

// The tables and processes of the records, and the pollutants in order.
constexpr std::array<int, 5> kCtfTables{kTabNCAT, kTabCAT, kTabDSL, kTabLPG, kTabTOT};
// The order here is the order of the records. The four evaporative processes are passed over for
// the diesel table, which leaves it five of the nine.
constexpr std::array<Process, 9> kCtfProcesses{
    Process::RunningExhaust, Process::IdleExhaust, Process::StartExhaust, Process::HotSoak, Process::RunningLoss,
    Process::TotalResting, Process::TotalDiurnal, Process::TyreWear, Process::BrakeWear};
// The scenario's hydrocarbon goes in front of these, so each process has seven records.
constexpr std::array<Pollutant, 6> kCtfPollutantsAfterHC{Pollutant::CO, Pollutant::NOx, Pollutant::SOx,
                                                         Pollutant::PM, Pollutant::Pb, Pollutant::CO2};

// The 27 names must stay in step with the fields Print_Ctf_Block joins: lead has 4, the EIC and
// rate 2, the fixed part 14, then POL, ZANTOT, SEASON and SUMEMS, and the tail 3. The literals
// join with nothing between them, so each must end in its own comma.
constexpr std::string_view kCtfHead =
    "CALYR,DIS,AIR BASIN,COUNTY,EIC,PR,HPDY,DPWK,"
    "JANT,FEBT,MART,APRT,MAYT,JUNT,JULT,AUGT,SEPT,OCTT,NOVT,"
    "DECT,POL,ZANTOT,SEASON,SUMEMS,VERSION,OPERATOR,TDATE,";
// Stops the build when an edit to the joined literals changes the length of the line.
static_assert(kCtfHead.size() == 152);

bool evaporative(Process process) {
    return process == Process::HotSoak || process == Process::RunningLoss || process == Process::TotalResting ||
           process == Process::TotalDiurnal;
}

// The annual process rate of a process: travel, trips or vehicles.
float process_rate(Process process, VehClass cls, int table, int t) {
    // The rate is the divisor of the ZANTOT field, so the factors here and the 730000 there belong
    // together. Travel is multiplied by 365, trips and vehicles by a thousandth of that. Any other
    // process gives 0, which the caller turns into a ZANTOT of 0.
    switch (process) {
        case Process::RunningExhaust: case Process::TyreWear: case Process::BrakeWear:
            return vkt(cls, table, t) * 365.0f;
        case Process::IdleExhaust: case Process::StartExhaust: case Process::HotSoak: case Process::RunningLoss:
            return trips(cls, table, t) * 0.365f;
        case Process::TotalResting: case Process::TotalDiurnal: return pop(cls, table) * 0.365f;
        default: return 0.0f;
    }
}

// The pollutant code, five digits zero-filled.
std::string pollutant_code(Pollutant pollutant, int pm_choice) {
    // Sixteen characters hold any 32-bit int and its end mark. A pollutant without a code comes
    // out as 00000.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", DB_POL_CODE(pollutant, pm_choice));
    return buf;
}

// -99 is also three characters wide, so a missing code does not change the length of an EIC.
std::string code3(int code) { return PadRight(IntToText(code), 3); }

// The VERSION field: the report title in 15 characters between quotes,
// its first 15 when longer, right-aligned when shorter.
std::string version_field(const scenario::ScenRec& scen) {
    // Trailing blanks go first, or they would count towards the 15 characters and spoil the right
    // alignment. Commas are replaced even though the field is quoted, so splitting on commas alone
    // still gives the right fields. A title of 9 characters gets 6 blanks in front.
    std::string title(TrimRight(scenario::MakeRptTitle(scen)));
    ReplaceChar(title, ',', ';');
    if (title.size() > 15) title.resize(15);
    return "\"" + PadLeft(title, 15) + "\"";
}

}  // namespace

// ---- .bcd.csv ----

std::string BcdColumnLine() {
    std::string s;
    for (std::size_t i = 0; i < kBcdNames.size(); ++i) {
        // Commas stand between the names only. Fourteen names of 10 characters and 13 commas make
        // 153 characters.
        if (i > 0) s += ',';
        s += PadRight(kBcdNames[i], 10);
    }
    return s;
}

void Print_Bcd_Block(const scenario::ScenRec& scen, const RunPosition& pos, int t) {
    scenario::AreaHeaderBlock(scen, pos, t);
    const scenario::ReportLabels& labels = scenario::RptLabels();
    // The buffer outlives the call, so it is cleared before use in case an earlier call left text
    // in it. It also means two blocks of this kind cannot be built at the same time.
    static ReportLine l(kBcdUnit, kRoutine);
    l.clear();
    l.text(BcdColumnLine()).write();

    int lowest = 0, highest = 0, count = 0;
    scenario::Get_MYr_Range_ForCYr(scen.myr, pos.cal_year, lowest, highest, count);
    std::string prefix;
    {
        // A local line serves only to format the first five fields, CALYR to ZUR; its text is
        // taken with str() and it is never written itself.
        ReportLine p(kBcdUnit, kRoutine);
        p.i(pos.cal_year, 4, "CALYR").ch(',').i(lowest, 4, "START MYR").ch(',').i(highest, 4, "END MYR").ch(',');
        p.text(field_text(labels.basin, 21)).ch(',').text(field_text(labels.county, 21)).ch(',');
        prefix = p.str();
    }
    const std::string basis = PadRight(HourName(t), kHourNameWidth);
    std::string activity;
    for (VehClass cls : kTransferClasses) {
        for (const PlanColumn& c : PlanLayout(PlanReportKind::Bcd)) {
            // The layout lists the columns of all classes together, so each class picks out its
            // own; its tables follow in layout order.
            if (c.row != index_value(cls)) continue;
            // The shared buffer is used here as scratch space for the fields STARTS to VEH TECH.
            // Their text is saved in activity because the same buffer is cleared for each record
            // below, and so the values are checked and formatted once per class and table.
            l.clear();
            activity_field(l, trips(cls, c.table, t), false, "STARTS");
            l.ch(',');
            activity_field(l, pop(cls, c.table), false, "POPULATION");
            l.ch(',');
            activity_field(l, vkt(cls, c.table, t), true, "VKT");
            l.ch(',').text(VehClassCode(cls), kVehClassCodeWidth).ch(',');
            l.text(DetailTableCode(c.table), kDetailTableCodeWidth).ch(',');
            activity = l.str();
            for (Process p : index_range<Process>(1, kProcessCount)) {
                // Idle exhaust, the two totals, tyre wear and brake wear have no records in this
                // file.
                if (p == Process::IdleExhaust || p == Process::TotalExhaust || p == Process::Total ||
                    p == Process::TyreWear || p == Process::BrakeWear)
                    continue;
                for (Pollutant q : index_range<Pollutant>(1, kPollutantCount)) {
                    const std::string_view text = bcd_pollutant(q, scen.hc_mode, scen.pm_mode);
                    if (text.empty()) continue;
                    l.clear();
                    // A record starts with a blank. Prefix and activity give five fields each and
                    // end in a comma; pollutant, process, emissions and basis complete the
                    // fourteen of the column line.
                    l.ch(' ').text(prefix).text(activity).text(text).ch(',');
                    l.text(ProcessLabel(p), kProcessLabelWidth).ch(',');
                    l.f(emission(q, p, cls, c.table, t), 12, 6, "EMISSIONS").ch(',').text(basis);
                    l.write();
                }
            }
        }
    }
}

// ---- .ctf code tables ----

int EIC_VEH_CODE(VehClass cls, bool diesel) {
    const int c = index_value(cls);
    // Guards the table lookup: class numbers run from 1, entries from 0. Class 5 reads entry 4,
    // giving 732 for petrol and 742 for diesel.
    if (c < 1 || c > 16) return -99;
    const VehCodes& v = kVehCodes[static_cast<std::size_t>(c - 1)];
    return diesel ? v.diesel : v.petrol;
}

int EIC_PROC_CODE(Process process, int tech_row) {
    const int p = index_value(process);
    // kProcCodes has 15 rows, so this test protects the lookup only while kProcessCount is at most
    // 15. Process 1 in technology row 3 gives 764.
    if (p < 1 || p > kProcessCount || tech_row < 1 || tech_row > 3) return -99;
    return kProcCodes[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(tech_row - 1)];
}

int EicTechRow(int table) {
    // LPG and the total take the catalyst row, so the CAT, LPG and TOT records of a class and
    // process carry the same EIC.
    switch (table) {
        case kTabNCAT: return 1;
        case kTabDSL: return 3;
        default: return 2;
    }
}

std::string_view EIC_TAIL(Process process, bool diesel) {
    // Tyre and brake wear are tested first because their endings do not depend on the fuel.
    if (process == Process::TyreWear) return "02480000";
    if (process == Process::BrakeWear) return "54100000";
    return diesel ? "12100000" : "11000000";
}

std::string CtfEic(VehClass cls, int table, Process process) {
    // Three, three and eight characters make 14. Class 5 in the diesel table with process 1 starts
    // 742764; a process without a code puts -99 in the middle, and Print_Ctf_Block looks for that
    // dash.
    const bool diesel = table == kTabDSL;
    return code3(EIC_VEH_CODE(cls, diesel)) + code3(EIC_PROC_CODE(process, EicTechRow(table))) +
           std::string(EIC_TAIL(process, diesel));
}

int DB_POL_CODE(Pollutant pollutant, int pm_choice) {
    switch (pollutant) {
        case Pollutant::THC: return 43102;
        case Pollutant::CO: return 42101;
        case Pollutant::NOx: return 42603;
        case Pollutant::SOx: return 42401;
        // Any PM choice other than 2 or 3 falls to 11101.
        case Pollutant::PM: return pm_choice == 2 ? 85101 : (pm_choice == 3 ? 88101 : 11101);
        case Pollutant::Pb: return 12128;
        case Pollutant::TOG: return 43101;
        case Pollutant::VOC: return 16113;
        case Pollutant::CO2: return 42102;
        case Pollutant::CH4: return 74828;
        default: return 0;
    }
}

std::string DIST_CODE3(int district) {
    // The dashes are as wide as a real code, so the field keeps its place in the record.
    if (district < 1 || district > scenario::kDistrictCount) return "---";
    return PadRight(scenario::tables::kDistrictCodes[static_cast<std::size_t>(district - 1)], 3);
}

std::string BASIN_CODE3(int basin) {
    if (basin < 1 || basin > scenario::kBasinCount) return "---";
    return PadRight(scenario::BasinCode(basin), 3);
}

namespace {
std::string county_code(int county) {
    if (county < 1 || county > scenario::kCountyCount) return "--";
    // The county goes out as its number, left-aligned in two characters: 7 becomes "7" and a
    // blank.
    return PadRight(IntToText(county), 2).substr(0, 2);
}
}  // namespace

CtfAreaCodes CtfAreaCodesOf(const scenario::ScenRec& scen, const RunPosition& pos) {
    // A valid sub-area settles all three codes and takes precedence over the scenario's area type.
    // Without one, only the code of the area's own kind is known and the others stay dashes.
    if (scenario::IsValidSubArea(pos.sub_area)) {
        return {DIST_CODE3(scenario::SubAreaMember(pos.sub_area, scenario::kColDistrict)),
                BASIN_CODE3(scenario::SubAreaMember(pos.sub_area, scenario::kColBasin)),
                county_code(scenario::SubAreaMember(pos.sub_area, scenario::kColCounty))};
    }
    switch (scen.area_type) {
        case scenario::kAreaTypeBasin: return {"---", BASIN_CODE3(scen.area_number), "--"};
        case scenario::kAreaTypeDistrict: return {DIST_CODE3(scen.area_number), "---", "--"};
        case scenario::kAreaTypeCounty: return {"---", "---", county_code(scen.area_number)};
        default: return {"---", "---", "--"};
    }
}

std::string CtfRateText(float rate, bool& overflow) {
    overflow = false;
    // From 1.0E10 on, the whole number needs 11 digits and cannot fit the 10 columns, so the field
    // is filled with asterisks and the caller notes the overflow.
    if (rate >= 1.0E10f) {
        overflow = true;
        return std::string(10, '*');
    }
    // Below 1.0E6 the report text is the whole number with its point: the F
    // edit of no decimals.
    if (!std::signbit(rate) && rate < 1.0e6f) return EditF(rate, 10, 0);
    // Reached by rates from 1.0E6 up to 1.0E10 and by negative ones, minus zero included. Padding
    // and then cutting makes the field exactly 10 characters whatever length the text has.
    return PadRight(RealToText10F(rate), 10).substr(0, 10);
}

// With 16 classes, four tables of nine processes and the diesel table of five, at seven pollutants
// each, a block has 16 x (4 x 63 + 35) = 4592 records.
void Print_Ctf_Block(const scenario::ScenRec& scen, const RunPosition& pos, int t) {
    Print_Header(scen, pos, kCtfUnit, 0, t);
    static ReportLine l(kCtfUnit, kRoutine);
    l.clear();
    l.text(kCtfHead).write();

    // The parts that are the same on every record of the block.
    const CtfAreaCodes area = CtfAreaCodesOf(scen, pos);
    std::string lead;
    {
        ReportLine p(kCtfUnit, kRoutine);
        p.i(pos.cal_year, 4, "CALYR").ch(',').text(area.district, 3).ch(',').text(area.basin, 3).ch(',');
        p.text(area.county, 2).ch(',');
        lead = p.str();
    }
    // HPDY and DPWK, then the same share for each of the twelve months. The text ends in a comma,
    // so the pollutant code can follow directly.
    std::string fixed = "24,7,";
    for (int m = 0; m < 12; ++m) fixed += "8.33,";
    const std::string season = "     " + PadRight(SeasonName(pos.season), kSeasonNameWidth);
    const std::string tail = version_field(scen) + ",KOV," + DateMMDDYY(pos.stamp_text());

    for (VehClass cls : kTransferClasses) {
        for (int table : kCtfTables) {
            for (Process p : kCtfProcesses) {
                if (table == kTabDSL && evaporative(p)) continue;
                const float rate = process_rate(p, cls, table, t);
                // Must come before CtfRateText, which would turn infinity into asterisks and make
                // it look like a plain overflow.
                RequireFinite(kCtfUnit, rate, "PR", kRoutine);
                bool rate_overflow = false;
                const std::string rate_text = CtfRateText(rate, rate_overflow);
                if (rate_overflow) NoteOverflow(kCtfUnit, "PR", kRoutine);
                const std::string eic = CtfEic(cls, table, p);
                // A dash can only come from a -99, since the other codes and the endings are
                // digits alone. The records are written all the same; FirstInFile keeps the
                // message from repeating for every table and block that meets the same code.
                const bool invalid = eic.find('-') != std::string::npos;
                if (invalid && FirstInFile(kCtfUnit, eic)) InfoMsgConLog(kRoutine, "Invalid EIC " + eic);
                // Runs one past the array's size on purpose: slot 0 is the scenario's hydrocarbon,
                // and slot n is entry n - 1 of the list.
                for (std::size_t slot = 0; slot <= kCtfPollutantsAfterHC.size(); ++slot) {
                    const Pollutant q = slot == 0 ? index_from<Pollutant>(scen.hc_mode) : kCtfPollutantsAfterHC[slot - 1];
                    const float e = emission(q, p, cls, table, t);
                    // A rate of 0 gives 0 instead of a division by zero. For running exhaust with
                    // a travel of 1000 and an emission of 0.5, the rate is 365000 and the result
                    // 730000 x 0.5 / 365000 = 1.
                    const float ef = rate > 0.0f ? (730000.0f * e) / rate : 0.0f;
                    l.clear();
                    l.text(lead).text(eic).ch(',').text(rate_text).ch(',').text(fixed);
                    l.text(pollutant_code(q, scen.pm_mode)).ch(',').f(ef, 12, 4, "ZANTOT").ch(',').text(season).ch(',');
                    l.f(e, 12, 4, "SUMEMS").ch(',').text(tail);
                    l.write();
                }
            }
        }
    }
}

}  // namespace zanto::reports
