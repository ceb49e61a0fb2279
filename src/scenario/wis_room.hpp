// Whether a data edit can be recorded before an editor changes the program
// data: the same splitting the store applies, checked entry by entry, with
// nothing changed.
#pragma once

#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

namespace zanto::scenario {

// True when WIS_AddEdit of the item type for the context would record every
// entry it splits into: each entry's fields are valid for its item type and
// the scenario's list has room for each entry it does not hold yet. Nothing
// changes. A refusal is reported as the store reports it ("Too many data
// edits. Max: 32768", or the field's fault, under "Adding data edit") unless
// quiet.
bool WIS_CanAddEdit(const ScenRec& scen, const WISAppliesTo& context, int item_type, bool quiet = false);

// The number of entries WIS_AddEdit would append (0 when every entry is held
// already); -1 when an entry's fields are not valid, with the fault in message.
int WIS_NewEntryCount(const ScenRec& scen, const WISAppliesTo& context, int item_type, std::string& message);

}  // namespace zanto::scenario
