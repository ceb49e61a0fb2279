// What the steps of a scenario's run make of its I/M schedules (see the
// header). The area steps are those the run driver goes through
// (AreaStepSubAreas); each takes the schedule IMSchedChoiceOf gives for its
// sub-area, as IMAreaInit copies it, and the I/M model looks in it for the
// item that applies in each year it simulates, up to the run's calendar
// year (IMItemApplies). A step of the run's last calendar year with no
// class (whose vehicle group is then not examined) is so the latest step any
// item may apply at: an item that does not apply there applies nowhere.
#include "scenario/im_sched_use.hpp"

#include "core/output_names.hpp"
#include "core/run_position.hpp"
#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/im_schedules.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_unmet.hpp"

#include <algorithm>

namespace zanto::scenario {

namespace {

using Kind = IMSchedChoice::Kind;

int OwnRecords(const ScenRec& scen) {
    return std::clamp<int>(scen.im_sched_count, 0, static_cast<int>(scen.im_sched.size()));
}

std::vector<int> CalYears(const ScenRec& scen) {
    std::vector<int> years;
    for (int y = kFirstCalYear; y <= kLastCalYear; ++y)
        if (scen.cyr(y)) years.push_back(y);
    return years;
}

// The programmes as the run looks a key up among them: the file's, or the
// built-in ones when it has no I/M block.
IMProgramTable RunProgrammes() {
    IMProgramTable table = IMProgTable();
    IMCountPrograms(table);
    return table;
}

// The latest step an item may apply at: the run's last calendar year, of no
// class.
RunPosition LatestStep(int last_year) {
    RunPosition step;
    step.cal_year = last_year;
    return step;
}

template <typename Schedule>
bool AnyItemApplies(const Schedule& sched, const IMProgramTable& table, int last_year) {
    const RunPosition step = LatestStep(last_year);
    for (int i = 1; i <= std::clamp<int>(sched.item_count, 0, kIMSchedItems); ++i) {
        int pos = 0;
        if (IMItemApplies(step, table, sched.item(i), pos)) return true;
    }
    return false;
}

// "sub-area 43", "sub-areas 1 to 3".
std::string SubAreasText(const std::vector<int>& subs) {
    return (subs.size() == 1 ? "sub-area " : "sub-areas ") + WIS_RunsText(subs);
}

std::string LineText(std::span<const int> lines, int record) {
    const auto i = static_cast<std::size_t>(record);
    return i < lines.size() && lines[i] > 0 ? " (line " + IntToText(lines[i]) + ")" : std::string();
}

constexpr std::string_view kOneCounty =
    "the scenario runs One-County, whose steps are of the area as a whole, which runs without the scenario's IM "
    "schedules";

// Why no area step takes the record: One-County takes none; Average the
// first; By-Area the first of each sub-area it steps through.
std::string NotTakenReason(const ScenRec& scen, int record, std::span<const int> lines) {
    const IMAreaSched& rec = scen.im_sched[static_cast<std::size_t>(record)];
    std::vector<int> subs;
    for (int s = 1; s <= kNamedSubAreas; ++s)
        if (AreaInScenSel(scen, s)) subs.push_back(s);
    const std::string through = "the first schedule of each sub-area it steps through (" + SubAreasText(subs) + ")";
    if (scen.area_method == kAreaMethodOneCounty) {
        const bool in_area = std::find(subs.begin(), subs.end(), rec.area) != subs.end();
        if (in_area)
            return std::string(kOneCounty) + "; Area-Method By-Area takes " + through +
                   ", Average the scenario's first schedule";
        return std::string(kOneCounty) +
               "; Area-Method Average takes the scenario's first schedule, whatever its Area-Number, and By-Area " +
               through + ", refusing one of sub-area " + IntToText(rec.area);
    }
    if (scen.area_method == kAreaMethodAverage)
        return "an Average run takes the scenario's first schedule" + LineText(lines, 0) +
               " for the area as a whole, whatever its Area-Number; give the scenario one schedule, all its items in "
               "it";
    for (int j = 0; j < record; ++j)
        if (scen.im_sched[static_cast<std::size_t>(j)].area == rec.area)
            return "a By-Area run takes " + through + ", and sub-area " + IntToText(rec.area) + "'s is IM schedule " +
                   IntToText(j + 1) + LineText(lines, j) + "; give a sub-area one schedule, all its items in it";
    return "a By-Area run takes " + through;
}

// Why no item of a record the steps take applies in a calendar year of the
// run, when one names a programme of the set; "" otherwise (it may act, or
// names none: 0 0 0, or keys the reader warned of).
std::string ActsOnNothingReason(const IMAreaSched& rec, const IMProgramTable& table, const std::vector<int>& years) {
    if (AnyItemApplies(rec, table, years.back())) return {};
    std::vector<std::string> parts;
    for (int i = 1; i <= std::clamp<int>(rec.item_count, 0, kIMSchedItems); ++i) {
        const IMSchedItem& item = rec.item(i);
        const int pos = IMFindProgram(table, item.key);
        if (pos < 1) continue;
        const std::string head = "item " + IntToText(i) + " (programme " + IntToText(item.key) + ")";
        if (table.slot(pos).subprogram_count < 1)
            parts.push_back(head + " names a programme without subprogrammes");
        else
            parts.push_back(head + " starts in " + IntToText(item.start_year));
    }
    if (parts.empty()) return {};
    std::string text = "no item of it applies in a calendar year of the run (" + WIS_RunsText(years) + "): ";
    for (std::size_t k = 0; k < parts.size(); ++k) text += (k > 0 ? ", " : "") + parts[k];
    return text;
}

}  // namespace

std::vector<std::string> IMSchedUnusedReasons(const ScenRec& scen, std::span<const int> lines) {
    const int n = OwnRecords(scen);
    std::vector<std::string> out(static_cast<std::size_t>(n));
    const std::vector<int> steps = AreaStepSubAreas(scen);
    const std::vector<int> years = CalYears(scen);
    if (steps.empty() || years.empty()) return out;
    std::vector<bool> taken(static_cast<std::size_t>(n), false);
    for (const int sub : steps) {
        const IMSchedChoice choice = IMSchedChoiceOf(scen, sub);
        if (choice.kind == Kind::Own && choice.record >= 0 && choice.record < n)
            taken[static_cast<std::size_t>(choice.record)] = true;
    }
    const IMProgramTable table = RunProgrammes();
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!taken[k]) {
            out[k] = "is taken by no step of the run: " + NotTakenReason(scen, i, lines);
        } else if (std::string why = ActsOnNothingReason(scen.im_sched[k], table, years); !why.empty()) {
            out[k] = "acts on nothing in the run: " + why;
        }
    }
    return out;
}

namespace {

std::string SchedText(int record, int area, std::string_view reason, std::string_view file, int line) {
    std::string text = "IM schedule " + IntToText(record + 1) + " (Area-Number " + IntToText(area) + ") " +
                       std::string(reason) + "; it changes nothing";
    if (!file.empty()) text += " (" + QuotedName(file) + (line > 0 ? ", line " + IntToText(line) : std::string()) + ")";
    return text;
}

}  // namespace

std::string IMSchedUnusedText(const ScenRec& scen, int record, std::string_view reason, std::string_view file,
                              int line) {
    const bool held = record >= 0 && record < OwnRecords(scen);
    return SchedText(record, held ? scen.im_sched[static_cast<std::size_t>(record)].area : 0, reason, file, line);
}

std::string IMSchedReplacedText(int record, int area, int block_line, int replacing_line, std::string_view file,
                                int line) {
    return SchedText(record, area,
                     "is taken by no step of the run: its Begin-Scenario-IM block (line " + IntToText(block_line) +
                         ") is replaced whole by the scenario's next one (line " + IntToText(replacing_line) +
                         "), which the run reads in its place; give the scenario one Begin-Scenario-IM block, all "
                         "its schedules in it",
                     file, line);
}

std::string IMNoProgrammeReason(const ScenRec& scen) {
    const std::vector<int> steps = AreaStepSubAreas(scen);
    const std::vector<int> years = CalYears(scen);
    if (steps.empty() || years.empty()) return {};
    const IMProgramTable table = RunProgrammes();
    IMSchedChoice first;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const IMSchedChoice choice = IMSchedChoiceOf(scen, steps[i]);
        if (i == 0) first = choice;
        switch (choice.kind) {
            case Kind::AreaDefault:
                // An area without a default schedule fails the run.
                if (choice.sub_area < 1 || choice.sub_area > kIMAreaCount) return {};
                if (AnyItemApplies(IMAreaData().area(choice.sub_area), table, years.back())) return {};
                break;
            case Kind::Own:
                if (AnyItemApplies(scen.im_sched[static_cast<std::size_t>(choice.record)], table, years.back()))
                    return {};
                break;
            case Kind::NoIM:
            case Kind::NoArea: break;
            case Kind::Missing: return {};  // the run fails
        }
    }
    if (scen.area_method == kAreaMethodOneCounty) return std::string(kOneCounty);
    switch (first.kind) {
        case Kind::AreaDefault:
            return "the scenario has no IM schedule of its own (Begin-Scenario-IM), and the default schedule of its "
                   "area names no programme";
        case Kind::NoIM: return "its Begin-Scenario-IM block holds no schedule (Area-Number)";
        case Kind::Own: {
            const IMAreaSched& rec = scen.im_sched[static_cast<std::size_t>(first.record)];
            return "the schedule its steps take (IM schedule " + IntToText(first.record + 1) + ", Area-Number " +
                   IntToText(rec.area) + ") names no programme that applies in a calendar year of the run (" +
                   WIS_RunsText(years) + ")";
        }
        default: return std::string(kOneCounty);
    }
}

}  // namespace zanto::scenario
