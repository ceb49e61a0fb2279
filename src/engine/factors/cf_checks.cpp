// Index and finiteness checks of the correction-factor routines.
#include "engine/factors/cf_checks.hpp"

#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"

#include <cmath>
#include <string>

namespace zanto::engine {

// Reached from IndexInRange only when its range test fails, so the message text is built just for
// a bad index, for example 0 against 1 to 45.
bool IndexOutOfRange(std::string_view routine, std::string_view what, int value, int lo, int hi) {
    ErrorMsg(routine, std::string(what) + " out of range: " + IntToText(value) + " (" + IntToText(lo) + " to " +
                          IntToText(hi) + ")");
    // Becomes the result of the `||` in IndexInRange.
    return false;
}

void RequireFinite(std::string_view routine, std::string_view what, float value, std::string_view input_name,
                   float input) {
    // NaN and both infinities go on to FailInputFile, which does not return.
    if (std::isfinite(value)) return;
    FailInputFile(routine, "The " + std::string(what) + " is not a finite number (" + RealToTextFree(value) +
                               ") at " + std::string(input_name) + " " + RealToTextFree(input));
}

}  // namespace zanto::engine
