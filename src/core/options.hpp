// The option flags: 32 on/off options named by four-letter codes that change
// details of the calculation and of the reports. The command line toggles
// them (a dash and the code), the run log lists the set ones at the start of
// each scenario, and the scientific-notation dialog (164) changes "EFOR".
// Only the window thread writes them; the calculation thread reads them.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace zanto {

// The flags in the order in which the command line compares their codes.
enum class OptionFlag : int {
    ACTT, EFOR, GASC, GCDE, NCAT, TEST, DCVS, REGF, REGL, XE4D, CFNO,
    VQ25, ONEA, MYCY, OBUS, ETOH, HIID, SPDA, SFRA, CROS, SCHE, HDSO,
    GEN0, GEN1, GEN2, GEN3, GEN4, GEN5, GEN6, GEN7, GEN8, GEN9
};
inline constexpr int kOptionFlagCount = 32;

class OptionFlags {
public:
    OptionFlags() { reset(); }
    bool is_set(OptionFlag f) const noexcept {
        return flags_[static_cast<std::size_t>(f)].load(std::memory_order_relaxed);
    }
    void set(OptionFlag f, bool on) noexcept {
        flags_[static_cast<std::size_t>(f)].store(on, std::memory_order_relaxed);
    }
    // Back to the start values: all off but "REGL".
    void reset() noexcept;

private:
    std::array<std::atomic<bool>, kOptionFlagCount> flags_{};
};

// The program's flags.
OptionFlags& option_flags();
inline bool OptionIsSet(OptionFlag f) noexcept { return option_flags().is_set(f); }

// The four-letter code of a flag.
std::string_view OptionCode(OptionFlag f) noexcept;

// Applies one command-line switch (a dash and a code; only the four
// characters after the dash count, in any case): "XE4D" is set, every other
// flag toggled; an unknown code changes nothing. True when the code is one
// of the flags.
bool SetOptionFlag(std::string_view switch_arg);

// What a flag changes, in one line (for the usage text).
std::string_view OptionHelp(OptionFlag f) noexcept;

// The listing of the set flags that have a log text (" GasCapAge",
// " One-Area", ...), left-adjusted and cut to `length` characters; blank
// when none of them is set.
std::string OptionFlagText(std::size_t length = 256);

// The logic of the scientific-notation dialog (164): a check box that shows
// and sets "EFOR". The window layer draws it and calls ok() or cancel().
class SciNotationDialog {
public:
    static constexpr int kDialogId = 164;
    static constexpr int kWidthDlu = 241;
    static constexpr int kHeightDlu = 120;
    static constexpr int kOkButton = 1;
    static constexpr int kCancelButton = 2;
    static constexpr std::string_view kTitle = "Output Scientific Notation";
    static constexpr std::string_view kCheckBoxText = "Output Scientific Notation in report";
    // The check box's place and size in the client area, in pixels.
    static constexpr int kCheckBoxX = 40, kCheckBoxY = 20, kCheckBoxWidth = 240, kCheckBoxHeight = 15;

    // On opening the box is ticked when "EFOR" is set.
    SciNotationDialog() : checked_(OptionIsSet(OptionFlag::EFOR)) {}
    bool checked() const noexcept { return checked_; }
    // The user ticks or clears the box.
    void set_checked(bool on) noexcept { checked_ = on; }
    // OK: "EFOR" takes the box's state; the dialog's result.
    int ok() noexcept;
    // Cancel: "EFOR" stays; the dialog's result.
    int cancel() noexcept { return 1; }

private:
    bool checked_;
};

}  // namespace zanto
