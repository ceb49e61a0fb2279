// The program-wide work arrays of the exhaust basic-rate step.
#include "engine/factors/regimes.hpp"

#include <algorithm>

namespace zanto::engine {

RegBerTable& REG_BER() {
    static RegBerTable t;
    return t;
}

RegFracTable& REGFRAC() {
    static RegFracTable t;
    return t;
}

namespace {
int& regfrac_ages() noexcept {
    static int n = kAgeCount;  // every age until the first clearing
    return n;
}
}  // namespace

void NoteRegFracAges(int last_age) noexcept {
    int& n = regfrac_ages();
    n = std::max(n, std::clamp(last_age, 0, kAgeCount));
}

void ZeroRegFrac() noexcept {
    // Regime, age, pollutant: ages 1..n of a pollutant are one run.
    int& n = regfrac_ages();
    RegFracTable& t = REGFRAC();
    for (Pollutant p : index_range<Pollutant>(1, 11))
        std::fill_n(&t(Regime::Normal, 1, p), RegFracTable::stride(1) * static_cast<std::size_t>(n), 0.0f);
    n = 0;
}

NegNormSlotTable& NEGNORM_AGE_SLOT() {
    static NegNormSlotTable t;
    return t;
}

NegNormMyTable& NEGNORM_AGE_MY() {
    static NegNormMyTable t;
    return t;
}

}  // namespace zanto::engine
