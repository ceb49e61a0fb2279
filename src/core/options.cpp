// The option flags: codes, start values, command-line toggling, log listing
// and the scientific-notation dialog's logic.
#include "core/options.hpp"

#include "core/text.hpp"

namespace zanto {

namespace {

struct FlagInfo {
    std::string_view code;
    // The text of a set flag in the log listing; empty: never listed.
    std::string_view log_text;
};

// Indexed by OptionFlag.
constexpr std::array<FlagInfo, kOptionFlagCount> kFlags = {{
    {"ACTT", ""},
    {"EFOR", " TknEFormat"},
    {"GASC", " GasCapAge"},
    {"GCDE", ""},
    {"NCAT", " NCATStdRatio"},
    {"TEST", ""},
    {"DCVS", " Skip-DCV"},
    {"REGF", ""},
    {"REGL", ""},
    {"XE4D", ""},
    {"CFNO", ""},
    {"VQ25", " VQ2.5 Survival"},
    {"ONEA", " One-Area"},
    {"MYCY", ""},
    {"OBUS", " Init-OBus"},
    {"ETOH", " Skip-EtOH"},
    {"HIID", " Skip-Hi-Idle"},
    {"SPDA", " Spd-Alloc-SCF"},
    {"SFRA", ""},
    {"CROS", " Cross-Activity"},
    {"SCHE", " Schedule"},
    {"HDSO", " HD SCR Flat Soak Curve"},
    {"GEN0", " G0"}, {"GEN1", " G1"}, {"GEN2", " G2"}, {"GEN3", " G3"}, {"GEN4", " G4"},
    {"GEN5", " G5"}, {"GEN6", " G6"}, {"GEN7", " G7"}, {"GEN8", " G8"}, {"GEN9", " G9"},
}};

// The order of the log listing.
constexpr OptionFlag kListingOrder[] = {
    OptionFlag::GASC, OptionFlag::NCAT, OptionFlag::EFOR, OptionFlag::ONEA, OptionFlag::OBUS,
    OptionFlag::ETOH, OptionFlag::DCVS, OptionFlag::VQ25, OptionFlag::HIID, OptionFlag::SPDA,
    OptionFlag::CROS, OptionFlag::SCHE, OptionFlag::HDSO, OptionFlag::GEN0, OptionFlag::GEN1,
    OptionFlag::GEN2, OptionFlag::GEN3, OptionFlag::GEN4, OptionFlag::GEN5, OptionFlag::GEN6,
    OptionFlag::GEN7, OptionFlag::GEN8, OptionFlag::GEN9};

}  // namespace

void OptionFlags::reset() noexcept {
    for (auto& f : flags_) f.store(false, std::memory_order_relaxed);
    set(OptionFlag::REGL, true);
}

OptionFlags& option_flags() {
    static OptionFlags flags;
    return flags;
}

std::string_view OptionCode(OptionFlag f) noexcept {
    return kFlags[static_cast<std::size_t>(f)].code;
}

void SetOptionFlag(std::string_view switch_arg) {
    if (switch_arg.empty()) return;
    std::string word = UpperCase(switch_arg.substr(1, 4));
    std::string_view code = TrimRight(word);
    for (int i = 0; i < kOptionFlagCount; ++i) {
        if (kFlags[static_cast<std::size_t>(i)].code != code) continue;
        auto f = static_cast<OptionFlag>(i);
        option_flags().set(f, f == OptionFlag::XE4D ? true : !option_flags().is_set(f));
        return;
    }
}

std::string OptionFlagText(std::size_t length) {
    std::string text = " ";
    for (OptionFlag f : kListingOrder)
        if (OptionIsSet(f)) text += TrimRight(kFlags[static_cast<std::size_t>(f)].log_text);
    std::string result(Trim(text));
    if (result.size() > length) result.resize(length);
    return result;
}

int SciNotationDialog::ok() noexcept {
    option_flags().set(OptionFlag::EFOR, checked_);
    return 1;
}

}  // namespace zanto
