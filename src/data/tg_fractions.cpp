// The technology-group fraction tables, their default loaders and the group
// names.
#include "data/tg_fractions.hpp"

#include "data/defaults/gen_tg_fractions.hpp"
#include "platform/memory.hpp"

#include <memory>

namespace zanto::data {

TgFracTable& EXH_TG_FRAC() {
    static TgFracTable t;
    return t;
}

TgFracTable& EVAP_TG_FRAC() {
    static TgFracTable t;
    return t;
}

// Both loaders run before every scenario. The forecast of a scenario
// rewrites some rows and an edit others; only the cells outside the built-in
// runs that are not zero are cleared, and the runs written back.
void Load_Evap_TG_Fracs() {
    TgFracTable& t = EVAP_TG_FRAC();
    gen::restore_into(gen::EVAP_TG_FRAC_DEFAULTS, t.raw(), platform::ClearNonZero);
}

void Load_Exh_TG_Fracs() {
    TgFracTable& t = EXH_TG_FRAC();
    gen::restore_into(gen::EXH_TG_FRAC_DEFAULTS, t.raw(), platform::ClearNonZero);
}

float BuiltInTgFrac(TgKind kind, int group, int model_year, VehClass veh_class) {
    if (group < 1 || group > kTechGroupCount || model_year < kFirstModelYear || model_year > kLastModelYear ||
        !IsVehClass(veh_class))
        return 0.0f;
    const auto built_in = [](const auto& defaults) {
        auto t = std::make_unique<TgFracTable>();
        gen::load_into(defaults, t->raw());
        return t;
    };
    static const std::unique_ptr<TgFracTable> exh = built_in(gen::EXH_TG_FRAC_DEFAULTS);
    static const std::unique_ptr<TgFracTable> evap = built_in(gen::EVAP_TG_FRAC_DEFAULTS);
    return (kind == TgKind::Exhaust ? *exh : *evap)(group, model_year, veh_class);
}

namespace {
const char* entry(const char* const* table, int group) noexcept {
    if (group < 1 || group > kTechGroupCount) return "";
    return table[group - 1];
}
}  // namespace

std::string_view TG_NAMES(TgKind kind, int group) noexcept {
    return entry(kind == TgKind::Exhaust ? gen::EXH_TG_NAME_DEFAULTS : gen::EVAP_TG_NAME_DEFAULTS, group);
}

char TG_FUEL_LETTER(TgKind kind, int group) noexcept {
    const char* f = entry(kind == TgKind::Exhaust ? gen::EXH_TG_FUEL_DEFAULTS : gen::EVAP_TG_FUEL_DEFAULTS, group);
    return f[0] != '\0' ? f[0] : ' ';
}

}  // namespace zanto::data
