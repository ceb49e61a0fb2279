// The descriptive titles of the vehicle classes 1..21 that the detailed
// report heads its tables with: each title centred in 35 columns, the odd
// blank going after it, and kept with its blanks on both sides.
#pragma once

#include <cstddef>
#include <string_view>

namespace zanto::scenario {

inline constexpr std::size_t kVehClassTitleWidth = 35;

// The 35-character title of a class ("         Private Cars (PC)         "
// for class 1); "" outside 1..21.
std::string_view VEH_CLASS_TITLE(int veh_class) noexcept;

}  // namespace zanto::scenario
