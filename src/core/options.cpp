// The option flags: codes, start values, command-line toggling, log listing
// and the scientific-notation dialog's logic.
#include "core/options.hpp"

#include "core/text.hpp"

namespace zanto {

namespace {

// A row does not name its flag: its place in kFlags must equal the flag's value in OptionFlag. A
// row added, dropped or moved has to be matched in the enum and in kOptionFlagCount, or lookups
// return another flag's texts.
struct FlagInfo {
    std::string_view code;
    // The text of a set flag in the log listing; empty: never listed.
    std::string_view log_text;
    // What the flag changes, in one line.
    std::string_view help;
};

// Indexed by OptionFlag.
constexpr std::array<FlagInfo, kOptionFlagCount> kFlags = {{
    {"ACTT", "", "warn when a model year's technology-group fractions do not add to 100"},
    {"EFOR", " TknEFormat", "TALVEK cells in scientific notation; weighted activity and QUILMARD reports tab-separated"},
    {"GASC", " GasCapAge", "gas-cap failure rates by vehicle age instead of by odometer"},
    {"GCDE", "", "diagnostic dumps of the gas-cap failure rates"},
    {"NCAT", " NCATStdRatio", "listed in the log only; changes no result"},
    {"TEST", "", "diagnostic dumps (fort.<unit> in the start-up folder); Do Test in the window"},
    {"DCVS", " Skip-DCV", "no phase-out or life limit of old diesel commercial vehicles"},
    {"REGF", "", "diagnostic dumps of the regime fractions"},
    {"REGL", "", "regime growth from the table (on at start: the switch turns it off; a FileRegG file turns it on to the end of its input file)"},
    {"XE4D", "", "no Euro IV replacement programme of diesel commercial vehicles (set, never toggled)"},
    {"CFNO", "", "every regime takes the exhaust correction factors of the Normal regime"},
    {"VQ25", " VQ2.5 Survival", "the survival rates of VQ 2.5 instead of the built-in ones and those of FileSurv and FileSurvST files"},
    {"ONEA", " One-Area", "the population built for the selected area only"},
    {"MYCY", "", "diagnostic dump of the population by model year and calendar year"},
    {"OBUS", " Init-OBus", "listed in the log only; changes no result"},
    {"ETOH", " Skip-EtOH", "no ethanol correction of petrol evaporative emissions"},
    {"HIID", " Skip-Hi-Idle", "no high-idle correction of idle exhaust"},
    {"SPDA", " Spd-Alloc-SCF", "listed in the log only; changes no result"},
    {"SFRA", "", "diagnostic dumps of the speed fractions"},
    {"CROS", " Cross-Activity", "an area's activity weighted over all sub-areas instead of its own"},
    {"SCHE", " Schedule", "listed in the log only; changes no result"},
    {"HDSO", " HD SCR Flat Soak Curve", "a flat start-soak curve for the SCR technology groups"},
    {"GEN0", " G0", "listed in the log only; changes no result"},
    {"GEN1", " G1", "listed in the log only; changes no result"},
    {"GEN2", " G2", "diagnostic dump of the heavy-duty I/M rows of the inventory"},
    {"GEN3", " G3", "listed in the log only; changes no result"},
    {"GEN4", " G4", "listed in the log only; changes no result"},
    {"GEN5", " G5", "listed in the log only; changes no result"},
    {"GEN6", " G6", "the first year of an area's I/M schedule takes its start month / 12 of a year's effect"},
    {"GEN7", " G7", "the first year of an area's I/M schedule takes (13 - its start month) / 12 of a year's effect"},
    {"GEN8", " G8", "listed in the log only; changes no result"},
    {"GEN9", " G9", "listed in the log only; changes no result"},
}};

// The order of the log listing.
constexpr OptionFlag kListingOrder[] = {
    OptionFlag::GASC, OptionFlag::NCAT, OptionFlag::EFOR, OptionFlag::ONEA, OptionFlag::OBUS,
    OptionFlag::ETOH, OptionFlag::DCVS, OptionFlag::VQ25, OptionFlag::HIID, OptionFlag::SPDA,
    OptionFlag::CROS, OptionFlag::SCHE, OptionFlag::HDSO, OptionFlag::GEN0, OptionFlag::GEN1,
    OptionFlag::GEN2, OptionFlag::GEN3, OptionFlag::GEN4, OptionFlag::GEN5, OptionFlag::GEN6,
    OptionFlag::GEN7, OptionFlag::GEN8, OptionFlag::GEN9};

}  // namespace

// The constructor calls this too, so a fresh set already has "REGL" on. The flags are stored one
// at a time: a thread that reads during a reset can see some old and some new values, and "REGL"
// off for a moment.
void OptionFlags::reset() noexcept {
    for (auto& f : flags_) f.store(false, std::memory_order_relaxed);
    set(OptionFlag::REGL, true);
}

OptionFlags& option_flags() {
    // Built by the first call from whichever thread comes first; the language makes that
    // initialisation happen once.
    static OptionFlags flags;
    return flags;
}

// The enum value is used as the index with no range check, so f must be one of the enumerators.
// The view points at a string literal and stays valid for the whole run.
std::string_view OptionCode(OptionFlag f) noexcept {
    return kFlags[static_cast<std::size_t>(f)].code;
}

bool SetOptionFlag(std::string_view switch_arg) {
    // substr(1, 4) throws on an empty string, so that case leaves first. A lone dash passes and
    // gives an empty code, which matches no row.
    if (switch_arg.empty()) return false;
    // The first character is dropped without being looked at, and whatever follows the fourth one
    // after it is ignored: "-eforx" becomes "EFOR".
    std::string word = UpperCase(switch_arg.substr(1, 4));
    std::string_view code = TrimRight(word);
    for (int i = 0; i < kOptionFlagCount; ++i) {
        if (kFlags[static_cast<std::size_t>(i)].code != code) continue;
        auto f = static_cast<OptionFlag>(i);
        // Because "REGL" starts on, one "-REGL" turns it off and a second turns it on again.
        // Reading and storing are two separate steps, so toggling relies on there being a single
        // writing thread.
        option_flags().set(f, f == OptionFlag::XE4D ? true : !option_flags().is_set(f));
        return true;
    }
    return false;
}

std::string_view OptionHelp(OptionFlag f) noexcept { return kFlags[static_cast<std::size_t>(f)].help; }

std::string OptionFlagText(std::size_t length) {
    std::string text = " ";
    // The order comes from kListingOrder, not from the enum. A new flag with a log text must be
    // added there as well, or it is never listed.
    for (OptionFlag f : kListingOrder)
        if (OptionIsSet(f)) text += TrimRight(kFlags[static_cast<std::size_t>(f)].log_text);
    // Each log text brings its own leading blank as separator, and the one at the front goes here.
    // With "GASC" and "ONEA" set the result is "GasCapAge One-Area"; a length of 12 leaves
    // "GasCapAge On". Shorter results are not padded.
    std::string result(Trim(text));
    if (result.size() > length) result.resize(length);
    return result;
}

// Stores the box's state outright instead of toggling, so a repeated OK changes nothing further.
// The result is 1 as for cancel(), so a caller cannot tell the two apart by it.
int SciNotationDialog::ok() noexcept {
    option_flags().set(OptionFlag::EFOR, checked_);
    return 1;
}

}  // namespace zanto
