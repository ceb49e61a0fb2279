// Small helpers of the checkers of the per-sub-area plane tables (accrual,
// growth rates): fault lists, fault texts and plain-number indexes.
#pragma once

#include "core/index_types.hpp"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zanto::test::planes {

using Faults = std::vector<std::string>;

template <class... A>
std::string text(const A&... a) {
    std::ostringstream os;
    (os << ... << a);
    return os.str();
}

inline VehClass cls(int c) { return index_from<VehClass>(c); }
inline Fuel fuel(int f) { return index_from<Fuel>(f); }

// The (class, fuel) columns written outside basin 12: fuels 1 and 2 of
// every class, fuel 3 of classes 1 and 17.
inline std::vector<std::pair<int, int>> legacy_columns() {
    std::vector<std::pair<int, int>> v;
    for (int c = 1; c <= 21; ++c)
        for (int f = 1; f <= 2; ++f) v.push_back({c, f});
    v.push_back({1, 3});
    v.push_back({17, 3});
    return v;
}

}  // namespace zanto::test::planes
