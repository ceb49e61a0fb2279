// Data edits that meet no step of their scenario's run, and so change
// nothing while the reports say "WIS Enabled": what the scenario file alone
// makes certain (the scenario's own block, the header's unit switch and the
// item: a calendar year, base year, area, season or sub-area that no step
// has, a field the item type's steps never name, a value on a line its type
// does not read), which the reader warns of as it reads the item; and the
// watch of a run that notes each edit a step applied, so that the edits
// applied at the steps of the activity build and of the area averages which
// none applied are warned of once the scenario's run has gone through all
// its steps. A warning never fails a file: the file runs as given.
#pragma once

#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace zanto::scenario {

// Why the edit can meet no step of the scenario's run, as far as the
// scenario (its block read before its program-data block) and the unit
// switch of its file tell it: "" when a step may apply it, or the run may
// read what it writes. A temperature, humidity or vapour-pressure edit
// writes its row once at the start: told only of a season or a sub-area the
// run reads nothing of. Technology-group fraction and interim I/M edits are
// told only of a value they lack (their array).
std::string WIS_UnmetReason(const ScenRec& scen, const WISItem& item);

// The warning of an edit that meets no step: the item, its type, the reason
// and the place where the item begins ("file", line n).
std::string WIS_UnmetText(const WISItem& item, std::string_view reason, std::string_view file);

// The reader's check of an item it has just taken into the scenario: a
// warning (under "Read_ScenProgData") when WIS_UnmetReason gives a reason.
void WIS_WarnUnmetAtRead(const ScenRec& scen, const WISItem& item);

// True for the item types a run applies only where a step's position matches
// the edit (WIS_FindForArea): the speed fractions and the activity edits.
bool WIS_AppliedAtSteps(int item_type) noexcept;

// The watch of one scenario's run on the thread that runs it: while it
// lives, WIS_FindForArea notes each of the scenario's edits that matches a
// step (WIS_NoteEditMet). It holds one mark per edit, made when it starts;
// the steps allocate nothing.
class WISRunWatch {
public:
    explicit WISRunWatch(const ScenRec& scen);
    ~WISRunWatch();
    WISRunWatch(const WISRunWatch&) = delete;
    WISRunWatch& operator=(const WISRunWatch&) = delete;
};

// Notes that edit `index` (its place in the scenario's list) matched a step
// of the watched run; nothing when no watch of this scenario lives.
void WIS_NoteEditMet(const ScenRec& scen, std::size_t index) noexcept;

// Called once the run has gone through every step of the scenario, while
// its watch lives: warns of each edit applied at steps that none applied,
// with what it did not meet; an edit the reader warned of is not told
// again. A run that stopped or failed part-way never comes here. `file` is
// the scenario file the run read.
void WIS_EditsNotApplied(const ScenRec& scen, std::string_view file);

}  // namespace zanto::scenario
