// The rate entry step (see the header). Until its calculation is part of the
// build, the entry and the SCR start profile do nothing but let an observer
// see what they are handed.
#include "engine/rates/zanto_rate_entry.hpp"

namespace zanto::engine {

namespace {
ZantoEntryObserver g_observer = nullptr;
}

void SetZantoEntryObserver(ZantoEntryObserver observer) noexcept { g_observer = observer; }

void Zanto_RateEntry(const ZantoStep& step) {
    if (g_observer) g_observer(step);
}

void Put_Zanto_Profile(int, int, int) {}

}  // namespace zanto::engine
