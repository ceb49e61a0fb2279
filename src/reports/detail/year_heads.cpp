// The yearly headings of the regime-fraction and model-year files (see the
// header).
#include "reports/detail/year_heads.hpp"

#include "core/options.hpp"
#include "core/text.hpp"
#include "reports/detail/my_rows.hpp"
#include "reports/inventory/report_header.hpp"
#include "core/name_tables.hpp"
#include "reports/report_output.hpp"

#include <array>

namespace zanto::reports {

namespace {

// Writes the headings that open a year's section in the regime-fraction and model-year files. Both
// printers put out the Print_Header block of a channel before its column names. The model-year
// names are built from kMyColumns, the table the rows also use, so a column added there appears in
// both heading forms without a change here.
constexpr int kRegFracRule = 59;
constexpr int kModelYearRule = 139;

}  // namespace

std::string RegFracColumnRecord() { return "IMVehMYr  TGAgePol Normal  ModerateHigh    VeryHi  SuperHi"; }

std::string MYrColumnNamesTabbed(Pollutant hc) {
    std::string record;
    for (const MyColumn& c : kMyColumns) {
        // Comparing addresses finds the first column, which takes no tab before it.
        if (&c != kMyColumns) record += '\t';
        record += TrimRight(c.headed_by_hc_choice() ? PollutantShortName(hc) : c.name);
    }
    return record;
}

std::string MYrColumnNamesFixed(Pollutant hc) {
    std::string record;
    for (const MyColumn& c : kMyColumns) {
        record += c.head;
        // The hydrocarbon rate's piece in the table is blank, so the choice's padded short name
        // supplies the heading text.
        if (c.headed_by_hc_choice()) record += PadRight(PollutantShortName(hc), kPollutantShortWidth);
    }
    return record;
}

void Print_RegFrac_Heads(const scenario::ScenRec& scen, const RunPosition& pos) {
    constexpr std::string_view routine = "Print_RegFrac_Heads";
    // Entry i belongs to channel 61 + i, so the array order must follow the files: i = 4 writes
    // the CO heading to channel 65.
    constexpr std::array<Pollutant, 6> pollutants = {Pollutant::THC, Pollutant::CO, Pollutant::NOx,
                                                     Pollutant::THC, Pollutant::CO, Pollutant::NOx};
    for (int i = 0; i < 6; ++i) {
        const int channel = kRegFracFirstChannel + i;
        Print_Header(scen, pos, channel, kRegFracRule, 0);
        WriteRecord(channel,
                    "Regime Fractions for " +
                        std::string(TrimRight(PollutantLongName(pollutants[static_cast<std::size_t>(i)]))),
                    routine);
        WriteRecord(channel, RegFracColumnRecord(), routine);
    }
}

void Print_MYr_Heads(const scenario::ScenRec& scen, const RunPosition& pos) {
    constexpr std::string_view routine = "Print_MYr_Heads";
    constexpr std::array<int, 2> channels = {kModelYearChannel1, kModelYearChannel2};
    // Both header blocks are written before the column names of either file.
    for (int channel : channels) Print_Header(scen, pos, channel, kModelYearRule, 0);
    const bool tabbed = OptionIsSet(OptionFlag::EFOR);
    for (int channel : channels) {
        if (tabbed) {
            WriteRecord(channel, MYrColumnNamesTabbed(index_from<Pollutant>(scen.hc_mode)), routine);
        } else {
            WriteRecord(channel, "", routine);
            WriteRecord(channel, MYrColumnNamesFixed(index_from<Pollutant>(scen.hc_mode)), routine);
        }
    }
}

}  // namespace zanto::reports
