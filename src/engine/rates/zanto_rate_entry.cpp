// The rate entry step (see the header). Until the loops hand their entries to
// the entry body, the entry does nothing but let an observer see what it is
// handed.
#include "engine/rates/zanto_rate_entry.hpp"

namespace zanto::engine {

namespace {
ZantoEntryObserver g_observer = nullptr;
}

void SetZantoEntryObserver(ZantoEntryObserver observer) noexcept { g_observer = observer; }

void Zanto_RateEntry(const ZantoStep& step) {
    if (g_observer) g_observer(step);
}

}  // namespace zanto::engine
