// I/M evaluation for a run step.
#include "scenario/im_evaluation.hpp"

#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_regime_inputs.hpp"
#include "scenario/im_schedules.hpp"

#include <algorithm>

namespace zanto::scenario {

namespace {

// Picks the schedule item, and through it the programme, that governs a run step, then the
// subprogramme covering the step's vehicle, and spreads that subprogramme's settings over an age
// table. IMFindInSched makes the first choice by testing items with IMItemApplies. IMProgRegimes
// makes the second and hands heavy-duty petrol steps to IMFillStepParams. The age table, the last
// frequency factor and one work schedule are function-local statics that outlive a call, so what a
// step finds there depends on the steps before it. IMScheduleActive and IMDescText run the same
// schedule search from a fresh start.
bool valid_group_step(const RunPosition& step) {
    return IsVehClass(step.veh_class) && IsFuel(step.fuel);
}

int step_group(const RunPosition& step) {
    return IMGroupOf(step.fuel, step.veh_class);
}

// A count of -1, a table not yet filled, becomes 0 here, so look-ups treat it as empty; the upper
// clamp keeps loops inside the 16 slots.
int used_programmes(const IMProgramTable& table) { return std::clamp(table.count, 0, kIMProgSlots); }
int used_subprogrammes(const IMProgram& prog) { return std::clamp(prog.subprogram_count, 0, kIMSubprogMax); }

// Position 1..count of the first programme with the key; 0 when none.
int find_programme(const IMProgramTable& table, int key) {
    for (int i = 1; i <= used_programmes(table); ++i)
        if (table.slot(i).key == key) return i;
    return 0;
}

// One buffer shared by IMScheduleActive and IMDescText; each call passes it to IMAreaInit again
// before searching, so keep no reference to its contents across calls.
IMAreaSched& work_schedule() {
    static IMAreaSched s;
    return s;
}

bool slot_and_age_valid(const RunPosition& step) {
    return step.tg_slot >= 1 && step.tg_slot <= kIMStepSlots && step.age >= 1 && step.age <= kIMStepAges;
}

}  // namespace

IMStepTable& IMStepParams() {
    static IMStepTable t = [] {
        IMStepTable x;
        x.fill(IMStepEntry{});
        return x;
    }();
    return t;
}

float& IMLastFreqFactor() {
    static float f = 1.0f;
    return f;
}

// `pos` is set even when the result is false, because the key may be found while the start year or
// vehicle group rules the item out. Callers must test the result before using `pos`.
bool IMItemApplies(const RunPosition& step, const IMProgramTable& table, const IMSchedItem& item, int& pos) {
    pos = find_programme(table, item.key);
    return pos > 0 && IMSubprogApplies(step, table.slot(pos), item);
}

void IMFindInSched(const RunPosition& step, const IMProgramTable& table, const IMAreaSched& sched, int& prev,
                   int& pos, int& key, bool& changed) {
    const int n = std::clamp(sched.item_count, 0, kIMSchedItems);
    int best = 0, best_pos = 0;
    int threshold = 0;
    int p = 0;
    // The previous item is tried first and sets the year to beat. The range test comes before the
    // call because `prev` may be 0 or may exceed the count of a different schedule.
    if (prev >= 1 && prev <= n && IMItemApplies(step, table, sched.item(prev), p)) {
        best = prev;
        best_pos = p;
        threshold = sched.item(prev).start_year;
    }
    for (int j = 1; j <= n; ++j) {
        if (j == best) continue;
        // With >= a later item wins a tie. If prev is 2 and items 1 and 2 both start in 1998, item
        // 1 displaces item 2, then item 2 is tested again at j = 2 and wins, so the result does
        // not depend on `prev`.
        if (sched.item(j).start_year >= threshold && IMItemApplies(step, table, sched.item(j), p)) {
            best = j;
            best_pos = p;
            threshold = sched.item(j).start_year;
        }
    }
    // Must be computed before `prev` is overwritten on the next line.
    changed = best != prev;
    prev = best;
    pos = best == 0 ? 0 : best_pos;
    key = best == 0 ? 0 : sched.item(best).key;
}

void IMFindProgEntry(const RunPosition& step, const IMProgramTable& table, const IMAreaSched& sched, int& prev,
                     int& pos, int& key, bool& changed) {
    IMFindInSched(step, table, sched, prev, pos, key, changed);
}

bool IMScheduleActive(const ScenRec& scen, const RunPosition& step, const IMProgramTable& table) {
    IMAreaSched& work = work_schedule();
    IMAreaInit(scen, step, work);
    int prev = 0, pos = 0, key = 0;
    bool changed = false;
    IMFindInSched(step, table, work, prev, pos, key, changed);
    return pos > 0;
}

// The count test matters for steps without a valid class and fuel: IMSubprogIncludes returns true
// for those even when the programme has no subprogrammes. Only the year is compared, not the
// item's start month.
bool IMSubprogApplies(const RunPosition& step, const IMProgram& prog, const IMSchedItem& item) {
    return used_subprogrammes(prog) >= 1 && step.cal_year >= item.start_year && IMSubprogIncludes(step, prog);
}

bool IMSubprogIncludes(const RunPosition& step, const IMProgram& prog) {
    if (!valid_group_step(step)) return true;
    for (int s = 1; s <= used_subprogrammes(prog); ++s)
        if (IMGroupFlag(step, prog.subprog(s))) return true;
    return false;
}

// Unlike IMSubprogIncludes, a step without a valid class and fuel gives false here, so
// IMSubprogMatches never matches such a step.
bool IMGroupFlag(const RunPosition& step, const IMSubprogram& sub) {
    return valid_group_step(step) && sub.group(step_group(step));
}

bool IMSubprogMatches(const RunPosition& step, const IMProgram& prog, int index) {
    if (index < 1 || index > used_subprogrammes(prog)) return false;
    const IMSubprogram& s = prog.subprog(index);
    // Either route is enough, each with its own grace period. With free_years 6, free_years_coo 4,
    // frequency 2 and coo_rate 0.17, age 3 fails both, age 4 passes through `coo` alone, and age 6
    // passes both. With frequency 0 only `coo` can hold.
    const bool periodic = step.age >= s.free_years && s.frequency > 0;
    const bool coo = step.age >= s.free_years_coo && s.coo_rate > 0.0f;
    return IMGroupFlag(step, s) && (s.tech_group == 0 || s.tech_group == step.tg) && (periodic || coo) &&
           s.min_age <= step.age && step.age <= s.max_age && s.min_myr <= step.model_year &&
           step.model_year <= s.max_myr;
}

void IMProgRegimes(const RunPosition& step, const IMProgram& prog, int& index, bool& changed) {
    int k = 0;
    // The first match wins, so the order of subprogrammes within a programme matters where their
    // ranges overlap.
    for (int s = 1; s <= used_subprogrammes(prog) && k == 0; ++s)
        if (IMSubprogMatches(step, prog, s)) k = s;
    // Losing the match sets `index` to 0 but does not report a change; finding one again
    // afterwards does.
    changed = k != index && k != 0;
    index = k;
    if (k != 0 && valid_group_step(step) && HeavyDutyClass(step.veh_class) &&
        step.fuel == Fuel::Petrol)
        IMFillStepParams(step, prog.subprog(k));
}

void IMFillStepParams(const RunPosition& step, const IMSubprogram& sub) {
    if (!slot_and_age_valid(step)) return;
    // A frequency outside 0..2 keeps the factor of the previous fill, or 1.0 if there was none.
    float factor = IMLastFreqFactor();
    switch (sub.frequency) {
    case 2: factor = 0.5f + 0.5f * sub.coo_rate; break;
    case 0: factor = sub.coo_rate; break;
    case 1: factor = 1.0f; break;
    default: break;
    }
    IMLastFreqFactor() = factor;
    IMStepTable& t = IMStepParams();
    // Ages below the step's keep what earlier steps stored. The division scales to a biennial
    // programme with coo_rate 0.17: 0.5 + 0.5 * 0.17 = 0.585 gives 1.0, annual gives about 1.71,
    // and change of ownership only gives 0.17 / 0.585, about 0.29.
    for (int age = step.age; age <= kIMStepAges; ++age)
        t(step.tg_slot, age) = IMStepEntry{true, sub.test_type, sub.stringency, sub.repair_cost_limit, factor / 0.585f};
}

// Clears every age of the step's slot, whatever the step's age; other slots and IMLastFreqFactor
// are left alone.
void IMResetStepTables(const RunPosition& step) {
    if (step.tg_slot < 1 || step.tg_slot > kIMStepSlots) return;
    for (int age = 1; age <= kIMStepAges; ++age) IMStepParams()(step.tg_slot, age) = IMStepEntry{};
}

bool IMIsType4Prog(const IMProgram& prog, const IMSubprogram& sub) {
    return sub.test_type == 4 && sub.stringency == 1 && prog.start_year > 2000;
}

bool IMAnyNewTypeProg() {
    const IMProgramTable& table = IMProgTable();
    // Tests the raw count, since the clamped one would make an unfilled table look empty. The
    // built-in programmes are then scanned directly; once IMSetDefaults has run, slot 9 (start
    // 2001, test 4, stringency 1) makes the answer true.
    const bool builtin = table.count < 0;
    const int n = builtin ? kIMProgSlots : used_programmes(table);
    for (int i = 1; i <= n; ++i) {
        const IMProgram& p = builtin ? IMDefaultProgs().slot(i) : table.slot(i);
        for (int s = 1; s <= used_subprogrammes(p); ++s)
            if (IMIsType4Prog(p, p.subprog(s))) return true;
    }
    return false;
}

// Codes 15, 17, 35 and 37 are also accepted by IMIsExhItem, so both can be true for one code; 14
// and 34 are accepted here only.
bool IMIsEvapItem(int code) {
    return code == 14 || code == 15 || code == 17 || code == 34 || code == 35 || code == 37;
}

bool IMIsExhItem(int code) { return code == 15 || code == 17 || code == 35 || code == 37; }

bool IMProgForStep(const RunPosition& step, const IMProgramTable& table, const IMAreaSched& sched,
                   IMSubprogram& params) {
    constexpr int kHepKey = 16;
    const int n = std::clamp(sched.item_count, 0, kIMSchedItems);
    int item = 0;
    for (int j = 1; j <= n && item == 0; ++j)
        if (sched.item(j).key == kHepKey) item = j;
    if (item == 0 || table.count != kIMProgSlots) return false;
    const IMProgram& hep = table.slot(kHepKey);
    if (used_subprogrammes(hep) < 1 || hep.start_year > step.cal_year || !IMSubprogIncludes(step, hep)) return false;
    // The step would be tested against a sixteenth subprogramme, which a
    // programme of at most ten cannot have: the look-up finds nothing.
    (void)params;
    return false;
}

std::string IMDescText(const ScenRec& scen, const RunPosition& step, int detail_level) {
    IMAreaSched& work = work_schedule();
    IMAreaInit(scen, step, work);
    int prev = 0, pos = 0, key = 0;
    bool changed = false;
    const IMProgramTable& table = IMProgTable();
    IMFindInSched(step, table, work, prev, pos, key, changed);
    std::string text;
    if (pos > 0)
        text = table.slot(pos).description;
    else if (step.cal_year >= 2013 && IM_REGIME_INPUTS().IMRegimeSwitch)
        text = "VQ I/M CY2013+ program in effect";
    else
        text = "No I/M program in effect";
    // Level 2 replaces whatever was found above. Level 3 adds the area only when a programme is in
    // effect, so the two fallback texts are never extended.
    if (detail_level == 2) {
        text = "See county detail";
    } else if (detail_level == 3 && work.area > 0 && pos > 0) {
        text = std::string(Trim(text)) + " -- Using I/M schedule for area " + IntToText(work.area) + " " +
               PadRight(SubAreaName(work.area), 21);
    }
    // Cut first and trim second, so blanks left at the end by the cut or by the padded area name
    // are removed too.
    if (text.size() > 100) text.resize(100);
    return std::string(TrimRight(text));
}

}  // namespace zanto::scenario
