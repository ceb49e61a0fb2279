// The standard header block of the text reports (see the header).
#include "reports/inventory/report_header.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "core/name_tables.hpp"
#include "reports/report_output.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/selections.hpp"

#include <array>

namespace zanto::reports {

namespace {

// Writes the labelled lines that open a report section, in a style derived from the channel number
// and the run position. Print_Header first refuses a bad season or time index, then picks the
// style, and one local helper formats each line from label, separator and value. Small functions
// build the values that depend on area, step or units, so they can be used without writing
// anything. The I/M line, the emissions line and the closing rule appear only under their own
// conditions, so the number of lines varies by file and scenario.
constexpr std::string_view kRoutine = "Print_Header";

constexpr std::array<std::string_view, 8> kHeaderLabels = {
    "Title", "Version", "Run Date", "Scen Year", "Season", "Area", "I/M Stat", "Emissions"};
// Counts from 1 in the order of the label array, which HeaderLabel indexes with line - 1; a new
// line has to be added at the same place in both.
enum HeaderLine : int { kTitle = 1, kVersion, kRunDate, kScenYear, kSeason, kArea, kIMStat, kEmissions };

constexpr std::size_t kLabelWidth = 10;
constexpr std::size_t kVersionLength = 256;
constexpr std::size_t kAreaTextLength = 35;
constexpr int kCtfChannel = 35;

// Shortens only; a text within the length comes back without padding.
std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

}  // namespace

int AreaKindOfStep(const RunPosition& pos) {
    // Tested first, so a sub-area wins over any area index, and sub-area 0 counts as one. Only a
    // negative value lets the index decide: sub-area -1 with index 70 gives 3.
    if (pos.sub_area >= 0) return 1;
    if (pos.area_index <= 0) return 2;
    if (pos.area_index <= kNamedSubAreas) return 0;
    return 3;
}

HeaderStyle HeaderStyleOf(int channel, const RunPosition& pos) {
    HeaderStyle s;
    switch (channel) {
        case 31:  // .tvk
        case 33:  // .csv
        case 34:  // .bcd.csv
            s.area_kind = AreaKindOfStep(pos);
            break;
        case 35:  // .ctf
        case 36:  // .tkn.csv
            // The comma after the label makes the value a second field, while the "#" marks the
            // line as a comment.
            s.separator = ',';
            s.hash_labels = true;
            s.area_kind = AreaKindOfStep(pos);
            break;
        case 53: s.separator = '\t'; s.area_kind = -1; break;  // .my1
        case 54: s.separator = '\t'; s.area_kind = 0; break;   // .my2
        case 61: case 62: case 63: s.area_kind = -1; break;    // .rg1 .. .rg3
        case 64: case 65: case 66: s.area_kind = 0; break;     // .rg4 .. .rg6
        default: s.area_kind = -1; break;                      // .rts, .rtl.csv, .cyw, ...
    }
    // Set apart from the separator: channel 33 keeps a blank after its labels, yet commas inside
    // its values are still replaced.
    s.comma_file = channel == 24 || (channel >= 33 && channel <= 36);
    return s;
}

std::string HeaderLabel(int line, bool hash_labels) {
    if (line < 1 || line > static_cast<int>(kHeaderLabels.size())) return {};
    // Pads to 9 characters before the colon. The longest labels, such as "Scen Year", fill all 9,
    // so a longer one would push the colon out of column 10.
    std::string label = PadRight(kHeaderLabels[static_cast<std::size_t>(line - 1)], kLabelWidth - 1) + ":";
    return hash_labels ? "# " + label : label;
}

std::string HeaderAreaText(const scenario::ScenRec& scen, const RunPosition& pos) {
    std::string area;
    // Both ends are tested here, so the other branch receives the indices of 0 or less as well as
    // those above the named areas, and the inner test tells them apart.
    if (pos.area_index >= 1 && pos.area_index <= kNamedSubAreas) {
        area = std::string(Trim(scenario::AreaNameOfStep(pos)));
    } else {
        area = std::string(Trim(scenario::AreaTitle_Scen(scen)));
        if (pos.area_index <= 0) {
            if (scenario::IsTalvekMode(scen) || scenario::IsZantoMode(scen)) area += " Grand Total";
        } else if (scen.area_method == scenario::kAreaMethodAverage) {
            area += " Average";
        }
    }
    // The suffix is added before the cut, so a long title can lose part of it: 30 characters and "
    // Grand Total" make 42, of which 35 remain. Trimming comes last because the cut may leave a
    // blank at the end.
    return std::string(TrimRight(Cut(std::move(area), kAreaTextLength)));
}

// The step whose schedule the I/M line looks in: the one the area's
// calculation took its schedule for. A One-County run steps through the area
// as a whole, with no sub-area, though its calendar-year close-out names the
// sub-area of its loop list: the line then names the programme that acts,
// none whatever the scenario's own schedule holds.
RunPosition IMStatStep(const scenario::ScenRec& scen, const RunPosition& pos) {
    // Works on a copy, so the caller's position keeps its sub-area for the other header lines.
    RunPosition step = pos;
    if (scen.area_method == scenario::kAreaMethodOneCounty) step.sub_area = 0;
    return step;
}

std::string EmissionUnitsText(int channel, int time_index) {
    // Tested before the time index, so the .ctf shows a yearly unit for an hour as well as for the
    // day.
    if (channel == kCtfChannel) return "Pounds Per Year";
    if (time_index <= 0) return "Tonnes Per Period";
    return "Tonnes Per " + std::string(HourName(time_index));
}

void Print_Header(const scenario::ScenRec& scen, const RunPosition& pos, int channel, int rule_width,
                  int time_index) {
    // Both checks stand before the first write, so a refused call adds nothing to the file and
    // leaves the table-head labels alone.
    if (pos.season < 1 || pos.season > kSeasonCount) {
        ErrorMsg(kRoutine, "Season code " + IntToText(pos.season) + " is outside 1 to 15; no header block written to file: \"" +
                               UnitFileName(channel) + "\"");
        return;
    }
    // Only the upper end is refused, since 0 or less is a valid way to ask for the whole period.
    if (time_index > kLastTimeIndex) {
        ErrorMsg(kRoutine, "Time index " + IntToText(time_index) +
                               " is above 25; no header block written to file: \"" + UnitFileName(channel) + "\"");
        return;
    }
    const HeaderStyle style = HeaderStyleOf(channel, pos);

    ReportLine out(channel, kRoutine);
    // The value is taken by copy because the replacement edits it. Only the value is changed, so
    // the separating comma stays: a title "Base, high" appears as "Base; high".
    auto line = [&](int which, std::string value) {
        if (style.comma_file) ReplaceChar(value, ',', ';');
        out.text(HeaderLabel(which, style.hash_labels)).ch(style.separator).text(TrimRight(value)).write();
    };

    line(kTitle, scen.title);
    // The cut is made before the helper trims the end, so a blank left at the limit is not
    // written.
    line(kVersion, Cut(std::string(TrimRight(scenario::ProgramName())) + " " + scenario::MakeRptTitle(scen),
                       kVersionLength));
    line(kRunDate, std::string(pos.stamp_text()));
    line(kScenYear, IntToText(pos.cal_year) + " -- " +
                        std::string(Trim(scenario::MYrSummaryText(scen, pos.cal_year))));
    line(kSeason, std::string(SeasonName(pos.season)));
    line(kArea, HeaderAreaText(scen, pos));
    if (style.area_kind >= 0)
        line(kIMStat, std::string(Trim(scenario::IMDescText(scen, IMStatStep(scen, pos), style.area_kind))));
    if (scenario::IsTalvekMode(scen)) line(kEmissions, EmissionUnitsText(channel, time_index));
    // Callers pass 0 to leave out the rule, which otherwise follows the last labelled line.
    if (rule_width >= 1) WriteRule(channel, static_cast<std::size_t>(rule_width), '*', kRoutine);

    if (scenario::IsTalvekMode(scen) || scenario::IsZantoMode(scen))
        scenario::AreaHeaderBlock(scen, pos, time_index);
}

}  // namespace zanto::reports
