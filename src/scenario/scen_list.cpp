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

// Position of an element of the list, or end() when it is not one of them.
template <class List, class T>
typename List::iterator Find(List& list, const T& elem) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (&*it == &elem) return it;
    return list.end();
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

template <class List>
auto NthNode(List& list, int n) -> decltype(&list[0]) {
    if (n < 1 || n > static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(n - 1)];
}

}  // namespace

ScenarioList& ScenList() {
    static ScenarioList list;
    return list;
}

// ---- Data-edit list --------------------------------------------------------

int WIS_ListCount(const WISList& list) { return static_cast<int>(list.size()); }

WISItem* WIS_NthNode(WISList& list, int n) { return NthNode(list, n); }
const WISItem* WIS_NthNode(const WISList& list, int n) { return NthNode(list, n); }

WISItem* WIS_LastNode(WISList& list) { return list.empty() ? nullptr : &list.back(); }

WISItem* WIS_AppendNode(WISList& list) {
    if (WIS_LinkAtTail(list, WISItem{})) return &list.back();
    return nullptr;
}

bool WIS_LinkAtTail(WISList& list, WISItem item) {
    return LinkAtTail(list, std::move(item), kWISListMax, "LengthWISList");
}

int WIS_RemoveLast(WISList& list) {
    if (list.empty()) return -1;
    list.pop_back();
    return static_cast<int>(list.size());
}

void WIS_FreeAfter(WISList& list, const WISItem& node) {
    auto it = Find(list, node);
    if (it != list.end()) list.erase(std::next(it), list.end());
}

void WIS_ClearList(std::int32_t& count, WISList& list) {
    list.clear();
    count = 0;
}

void WIS_CopyList(std::int32_t /*source_count*/, const WISList& source, std::int32_t& dest_count,
                  WISList& dest) {
    if (&source == &dest) {
        dest_count = WIS_ListCount(dest);
        return;
    }
    for (const WISItem& item : source)
        if (!LinkAtTail(dest, item, kWISListMax, "LengthWISList")) break;  // refused once; the rest would be too
    dest_count = WIS_ListCount(dest);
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

ScenRec* ScenListLastNode(ScenarioList& list) { return list.empty() ? nullptr : &list.back(); }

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

void ScenListFreeAfter(ScenarioList& list, const ScenRec& scen) {
    auto it = Find(list, scen);
    if (it != list.end()) list.erase(std::next(it), list.end());
}

}  // namespace zanto::scenario
