// Checks shared by the exhaust correction-factor routines: caller indices
// inside their tables, and factors that must be finite before they reach a
// result array.
#pragma once

#include <string_view>

namespace zanto::engine {

// True when lo <= value <= hi; otherwise an error under the routine naming
// the index and its value, and false (the caller then reads nothing).
// IndexOutOfRange reports and gives false.
bool IndexOutOfRange(std::string_view routine, std::string_view what, int value, int lo, int hi);
inline bool IndexInRange(std::string_view routine, std::string_view what, int value, int lo, int hi) {
    return (value >= lo && value <= hi) || IndexOutOfRange(routine, what, value, lo, hi);
}

// A factor that is not finite ends the input file (FailInputFile) with an
// error naming the routine, the factor and the input value it came from.
void RequireFinite(std::string_view routine, std::string_view what, float value, std::string_view input_name,
                   float input);

}  // namespace zanto::engine
