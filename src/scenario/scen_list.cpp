// The scenario list and the data-edit lists.
#include "scenario/scen_list.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"

#include <iterator>
#include <utility>
#include <new>

namespace zanto::scenario {

namespace {

constexpr std::string_view kListTooLong = "List too long";

// Iterator of the n-th scenario (1-based), or end().
ScenarioList::iterator ScenAt(ScenarioList& list, int n) {
    if (n < 1 || n > static_cast<int>(list.size())) return list.end();
    return std::next(list.begin(), n - 1);
}

void ReportMismatch() { ErrorMsg("MemberScenarioList", "Scenario number mismatch"); }

// Appends an entry at the tail of a list that holds at most `limit` entries;
// at the limit (or without memory) the entry is refused and the list stays
// as it was. `counter` names the list's counting routine in the message.
template <class List, class T>
bool LinkAtTail(List& list, T&& entry, int limit, std::string_view counter) {
    if (list.size() >= static_cast<std::size_t>(limit)) {
        ErrorMsg(counter, kListTooLong);
        return false;
    }
    try {
        list.push_back(std::forward<T>(entry));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

ScenarioList& ScenList() {
    static ScenarioList list;
    return list;
}

// ---- Data-edit list --------------------------------------------------------

int WIS_ListCount(const WISList& list) { return static_cast<int>(list.size()); }

WISItem* WIS_AppendNode(WISList& list) {
    if (WIS_LinkAtTail(list, WISItem{})) return &list.back();
    return nullptr;
}

bool WIS_LinkAtTail(WISList& list, WISItem item) {
    return LinkAtTail(list, std::move(item), kWISListMax, "LengthWISList");
}

void WIS_ClearList(std::int32_t& count, WISList& list) {
    list.clear();
    count = 0;
}

// ---- Scenario list ---------------------------------------------------------

int ScenListCount(const ScenarioList& list) { return static_cast<int>(list.size()); }

ScenRec* MemberScenarioList(ScenarioList& list, int n) {
    auto it = ScenAt(list, n);
    if (it == list.end()) return nullptr;
    if (it->scen_no != n) {
        ReportMismatch();
        return nullptr;
    }
    return &*it;
}

ScenRec* ScenListAppend(ScenarioList& list) {
    // A default-made record is the blank record: every field zero or empty,
    // the data-edit and schedule counts -1.
    if (ScenListLinkAtTail(list, ScenRec{})) return &list.back();
    return nullptr;
}

bool ScenListLinkAtTail(ScenarioList& list, ScenRec scen) {
    return LinkAtTail(list, std::move(scen), kScenListMax, "LengthScenarioList");
}

int ScenListRemoveLast(ScenarioList& list) {
    if (list.empty()) return -1;
    const int n = static_cast<int>(list.size());
    if (n >= 2 && std::prev(list.end(), 2)->scen_no != n - 1) {
        ReportMismatch();
        return n;
    }
    list.pop_back();
    return n - 1;
}

void DeleteOneScenario(int n, ScenarioList& list) {
    if (n >= 2) {
        auto prev = ScenAt(list, n - 1);
        if (prev != list.end() && prev->scen_no != n - 1) {
            ReportMismatch();
            return;
        }
    }
    auto it = ScenAt(list, n);
    if (it == list.end()) {
        WarningMsg("DeleteOneScenario", "Unable to locate node " + IntToText(n));
        return;
    }
    if (it->scen_no != n) {
        ReportMismatch();
        return;
    }
    list.erase(it);
}

void ScenListRenumber(ScenarioList& list) {
    std::int32_t n = 0;
    for (ScenRec& s : list) s.scen_no = ++n;
}

void ScenListFreeAll(ScenarioList& list) { list.clear(); }

}  // namespace zanto::scenario
