// Helpers for the invariant checkers of the built-in profile tables, on the
// fault list of the data store's checkers (table_checks.hpp): recording a
// broken invariant, sums and zero tests over runs of a table's raw storage.
#pragma once

#include "table_checks.hpp"

#include <cmath>
#include <cstddef>
#include <span>
#include <sstream>
#include <string>

namespace zanto::test {

// Adds a fault made of the parts when ok is false (at most 50 are kept, and
// a last line counts the rest).
template <class... Parts>
void check(Faults& f, bool ok, const Parts&... what) {
    if (ok) return;
    constexpr std::size_t kKept = 50;
    if (f.size() < kKept) {
        std::ostringstream s;
        (s << ... << what);
        f.push_back(s.str());
    } else if (f.size() == kKept) {
        f.push_back("... more faults");
    }
}

inline std::string describe(const Faults& f) {
    std::string s;
    for (const std::string& x : f) s += "\n  " + x;
    return s;
}

template <class T>
double sum_of(std::span<const T> s) {
    double t = 0.0;
    for (const T& v : s) t += static_cast<double>(v);
    return t;
}

template <class T>
bool all_zero(std::span<const T> s) {
    for (const T& v : s)
        if (v != T{}) return false;
    return true;
}

// n values of raw storage from the element at first.
template <class T>
std::span<const T> run_of(const T& first, std::size_t n) {
    return std::span<const T>(&first, n);
}

template <class T>
bool within(T value, double lo, double hi, double tol = 0.0) {
    const double v = static_cast<double>(value);
    return std::isfinite(v) && v >= lo - tol && v <= hi + tol;
}

}  // namespace zanto::test
