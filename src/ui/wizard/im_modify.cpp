// The entry of the I/M editors: the set's programme table (1202), the
// scenario's own area schedules (1086) and the return to the areas' default
// schedules (1085).
#include "core/messages.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_schedules.hpp"
#include "ui/wizard/im_programs.hpp"
#include "ui/wizard/im_schedules.hpp"
#include "ui/wizard/wizard.hpp"

#include <algorithm>

namespace zanto::ui::wizard {

namespace {

using scenario::IMAreaSched;

constexpr std::string_view kCaption = "Modifying I/M";

// The number of areas the schedule dialog shows a tab for (0 when the
// scenario's area gives none), and whether each of them has a default
// schedule, so building the schedule cannot meet an area it has no data of.
int schedule_areas(const scenario::ScenRec& scen, bool& defaults_ok) {
    scenario::Area_LoopList_Scen(scen);
    const scenario::AreaLoopListRec& list = scenario::AreaLoopList();
    defaults_ok = true;
    if (scen.area_method == scenario::kAreaMethodAverage) {
        const int sub = scenario::RepresentativeSubArea(scen.area_type, scen.area_number);
        defaults_ok = sub >= 1 && sub <= scenario::kIMAreaCount;
    } else {
        for (int i = 1; i <= list.count; ++i)
            if (list.at(i) < 1 || list.at(i) > scenario::kIMAreaCount) defaults_ok = false;
    }
    return scenario::IsAreaMethodAvgOrCounty(scen) ? 1 : list.count;
}

// Items past a record's count are not part of its schedule: they must not
// come back through a compaction.
void clear_past_count(IMAreaSched& r) {
    r.item_count = std::clamp<int>(r.item_count, 0, scenario::kIMSchedItems);
    for (int i = r.item_count + 1; i <= scenario::kIMSchedItems; ++i) r.item(i).key = -1;
}

// Keys of the built-in programmes (1..999) become the set's (key + 1000)
// when the work table holds them, else the item is dropped; the valid items
// move to the front.
void lift_keys(IMAreaSched& r, const scenario::IMProgramTable& programs) {
    for (int i = 1; i <= r.item_count; ++i) {
        scenario::IMSchedItem& it = r.item(i);
        if (it.key >= 1 && it.key <= 999) it.key = scenario::IMHasProgram(programs, it.key + 1000) ? it.key + 1000 : -1;
    }
    IMCompactSchedItems(r);
}

void free_work() {
    IMSchedEditState& s = IMSchedEdit();
    s.programs = scenario::IMProgramTable{};
    s.sched = scenario::ScenRec{};
    s.working = IMAreaSched{};
    s.tabs = 0;
    s.item = 0;
    s.new_item = false;
}

void modify_own_schedule(platform::DialogRecord* owner) {
    IMSchedEditState& s = IMSchedEdit();
    free_work();
    s.programs = scenario::IMProgTable();
    scenario::IMCountPrograms(s.programs);
    if (s.programs.count <= 0) {
        InfoMsgBox(kCaption, "No Modifiable I/M programs available");
        free_work();
        return;
    }
    scenario::ScenRec& scen = scenario::EditScen();
    bool defaults_ok = true;
    const int tabs = schedule_areas(scen, defaults_ok);
    if (tabs < 1 || (scen.im_sched_count < 0 && !defaults_ok)) {
        InfoMsgBox(kCaption, "The scenario's area has no I/M schedule to modify");
        free_work();
        return;
    }
    scenario::ScenRec& work = s.sched;
    work.area_method = scen.area_method;
    work.area_type = scen.area_type;
    work.area_number = scen.area_number;
    scenario::IMAllocScenSched(work);
    scenario::IMCopySchedArray(scen, work);
    if (work.im_sched_count < 0) scenario::IMBuildScenSched(work, work.im_sched);
    const int n = std::min<int>(work.im_sched_count, scenario::kAreaSchedRecords);
    for (int i = 1; i <= n; ++i) clear_past_count(IMSchedRecord(i));
    if (scenario::IMProgTable().count >= 0)
        for (int i = 1; i <= n; ++i) lift_keys(IMSchedRecord(i), s.programs);
    // Every tab has a record of its own within the count, so an edit made on
    // any tab is adopted.
    if (work.im_sched_count < tabs) {
        scenario::Area_LoopList_Scen(scen);
        const scenario::AreaLoopListRec list = scenario::AreaLoopList();
        for (int i = std::max(work.im_sched_count, 0) + 1; i <= tabs; ++i) {
            IMAreaSched& r = IMSchedRecord(i);
            r = IMAreaSched{};
            r.area = i <= list.count ? list.at(i) : -1;
            r.item_count = 0;
            for (int k = 1; k <= scenario::kIMSchedItems; ++k) r.item(k).key = -1;
        }
        work.im_sched_count = tabs;
    }

    if (RunIMSchedDialog(owner) == platform::kIdOk) {
        scenario::ProgEditState().ScenEdited = true;
        if (work.im_sched_count >= 0) {
            scenario::IMAllocScenSched(scen);
            scenario::IMCopySchedArray(work, scen);
        } else {
            scenario::IMResetScenSched(scen);
        }
    }
    free_work();
}

}  // namespace

void ModifyIMSchedules(platform::DialogRecord* owner, int id) {
    switch (id) {
        case dlg127::kIMPrograms: IMEditProgramTable(); break;
        case dlg129::kIMModify: modify_own_schedule(owner); break;
        case dlg129::kIMDefault: {
            scenario::ScenRec& scen = scenario::EditScen();
            if (scen.im_sched_count >= 0) {
                scenario::IMResetScenSched(scen);
                scenario::ProgEditState().ScenEdited = true;
            }
            break;
        }
        default: break;
    }
}

}  // namespace zanto::ui::wizard
