// I/M evaluation for a run step: which programme of the area's schedule is in
// effect, which of its subprogrammes covers the step's vehicle, the I/M
// parameters by age that follow from it, and the I/M line of report headers.
#pragma once

#include "core/run_position.hpp"
#include "core/table.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

#include <string>

namespace zanto::scenario {

inline constexpr int kIMStepSlots = 10;  // technology-group slots
inline constexpr int kIMStepAges = 45;

// The I/M parameters of one technology-group slot at one age.
struct IMStepEntry {
    bool applies = false;
    int test_type = -1;
    int stringency = -1;
    int repair_cost_limit = -1;
    float freq_factor = 0.0f;
    bool operator==(const IMStepEntry&) const = default;
};
using IMStepTable = Table<IMStepEntry, Dim<int, 1, kIMStepSlots>, Dim<int, 1, kIMStepAges>>;
IMStepTable& IMStepParams();
// The frequency factor computed last.
float& IMLastFreqFactor();

// Whether a schedule item applies at the step: its key names a programme of
// the table (the first of that key), with a subprogramme; the step's
// calendar year is not before the item's start year; and, for a step of a
// class and fuel, a subprogramme includes the step's vehicle group.
// `pos` (out) is the programme's position, 0 when none has the key.
bool IMItemApplies(const RunPosition& step, const IMProgramTable& table, const IMSchedItem& item, int& pos);

// The schedule item in effect at the step: the applying item with the latest
// start year (the later one among equal years). `prev` (in/out) is the item
// found at the previous step; `pos` and `key` its programme's position and
// key (0 and 0 when none); `changed` whether the item differs from `prev`.
void IMFindInSched(const RunPosition& step, const IMProgramTable& table, const IMAreaSched& sched, int& prev,
                   int& pos, int& key, bool& changed);
void IMFindProgEntry(const RunPosition& step, const IMProgramTable& table, const IMAreaSched& sched, int& prev,
                     int& pos, int& key, bool& changed);
// True when some programme of the scenario's schedule for the step applies.
bool IMScheduleActive(const ScenRec& scen, const RunPosition& step, const IMProgramTable& table);

bool IMSubprogApplies(const RunPosition& step, const IMProgram& prog, const IMSchedItem& item);
bool IMSubprogIncludes(const RunPosition& step, const IMProgram& prog);
bool IMGroupFlag(const RunPosition& step, const IMSubprogram& sub);
bool IMSubprogMatches(const RunPosition& step, const IMProgram& prog, int index);

// Finds the step's subprogramme (index in/out, 0 when none) and, for a
// heavy-duty petrol step, fills IMStepParams of its slot from its age to 45.
void IMProgRegimes(const RunPosition& step, const IMProgram& prog, int& index, bool& changed);
void IMFillStepParams(const RunPosition& step, const IMSubprogram& sub);
void IMResetStepTables(const RunPosition& step);

bool IMAnyNewTypeProg();
bool IMIsType4Prog(const IMProgram& prog, const IMSubprogram& sub);
bool IMIsEvapItem(int code);
bool IMIsExhItem(int code);
// The HEP programme look-up; it never finds a programme (false).
bool IMProgForStep(const RunPosition& step, const IMProgramTable& table, const IMAreaSched& sched,
                   IMSubprogram& params);

// The I/M line of report headers (at most 100 characters).
std::string IMDescText(const ScenRec& scen, const RunPosition& step, int detail_level);

}  // namespace zanto::scenario
