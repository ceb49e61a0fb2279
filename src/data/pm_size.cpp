// The particulate size fractions (see the header).
#include "data/pm_size.hpp"

#include <array>

namespace zanto::data {

namespace {

// One size triple: PM30, PM10, PM2.5.
using Sizes = std::array<float, kPmSizes>;

constexpr Sizes kNone{0.0f, 0.0f, 0.0f};
// Exhaust (running, idle, start) by table.
constexpr Sizes kExhNonCat{1.0f, 0.9f, 0.68f};
constexpr Sizes kExhCat{1.0f, 0.97f, 0.9f};
constexpr Sizes kExhDiesel{1.0f, 1.0f, 0.92f};
// Tyre and brake wear, the same for NCAT, CAT and DSL.
constexpr Sizes kTyreWear{1.0f, 1.0f, 0.25f};
constexpr Sizes kBrakeWear{1.0f, 0.98f, 0.42f};

constexpr const Sizes& triple(int table, int process) noexcept {
    const bool wear_table = table == 1 || table == 2 || table == 4;
    switch (process) {
        case 1: case 2: case 3:
            switch (table) {
                case 1: return kExhNonCat;
                case 2: return kExhCat;
                case 4: return kExhDiesel;
                default: return kNone;
            }
        case 14: return wear_table ? kTyreWear : kNone;
        case 15: return wear_table ? kBrakeWear : kNone;
        default: return kNone;
    }
}

}  // namespace

float PM_SIZE_FRAC(int size, int table, int process) noexcept {
    if (size < 1 || size > kPmSizes || table < 1 || table > kPmTables || process < 1 || process > 15) return 0.0f;
    return triple(table, process)[static_cast<std::size_t>(size - 1)];
}

float PM_SIZE_FRAC(int size, int table, Process process) noexcept {
    return PM_SIZE_FRAC(size, table, index_value(process));
}

}  // namespace zanto::data
