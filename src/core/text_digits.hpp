// The rounded decimal digits behind the number layouts of core/text.hpp, for
// the checks of the formatting against the exact expansion.
#pragma once

#include <string>

namespace zanto::text_digits {

// The digits of a finite value rounded half away from zero after `keep`
// significant digits, or (with `decimals`) after `keep` decimals behind the
// point, as "[-]d1d2...dn e<exp10>" with value = 0.d1d2...dn * 10^exp10 and
// no trailing zero digits (none at all for zero or a value rounded to nothing).
std::string RoundedText(float value, int keep, bool decimals);

}  // namespace zanto::text_digits
