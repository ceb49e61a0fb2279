// A built-in table made by the data generator: the runs of cells its loader
// writes (first raw offset and length, first index fastest) and their values.
// Loading copies the runs into place and leaves every other cell as it is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace zanto::data::gen {

template <class T>
struct GenTable {
    const char* name;
    std::size_t count;            // cells of the whole table
    const std::uint32_t* runs;    // pairs: first offset, length
    std::size_t run_count;
    const T* values;              // the cells of the runs, in order
    std::size_t value_count;
};

// Copies the table's runs into raw storage of the declared size. False (and
// nothing written) when the sizes disagree.
template <class T>
bool load_into(const GenTable<T>& g, std::span<T> raw) noexcept {
    if (raw.size() != g.count) return false;
    const T* v = g.values;
    for (std::size_t r = 0; r < g.run_count; ++r) {
        const std::uint32_t first = g.runs[2 * r];
        const std::uint32_t len = g.runs[2 * r + 1];
        std::copy_n(v, len, raw.data() + first);
        v += len;
    }
    return true;
}

// Leaves raw storage of the declared size as a clear followed by load_into
// would, writing only where it differs: the cells outside the runs are
// cleared where they are not zero already (`clear_non_zero`, given the
// start and the byte count of a stretch), the runs copied. False (and
// nothing written) when the sizes disagree.
template <class T, class ClearNonZero>
bool restore_into(const GenTable<T>& g, std::span<T> raw, ClearNonZero clear_non_zero) noexcept {
    static_assert(std::is_trivially_copyable_v<T>);
    if (raw.size() != g.count) return false;
    const T* v = g.values;
    std::size_t next = 0;
    for (std::size_t r = 0; r < g.run_count; ++r) {
        const std::uint32_t first = g.runs[2 * r];
        const std::uint32_t len = g.runs[2 * r + 1];
        if (first > next) clear_non_zero(raw.data() + next, (first - next) * sizeof(T));
        std::copy_n(v, len, raw.data() + first);
        v += len;
        next = std::max<std::size_t>(next, std::size_t{first} + len);
    }
    if (next < raw.size()) clear_non_zero(raw.data() + next, (raw.size() - next) * sizeof(T));
    return true;
}

// True when raw storage of the declared size holds, bit for bit, what
// load_into writes: the runs' values and, with `rest_zero`, all-zero bytes in
// every other cell (what a clear followed by load_into leaves). A loader can
// then leave the table as it is: writing it again changes no byte.
template <class T>
bool holds(const GenTable<T>& g, std::type_identity_t<std::span<const T>> raw, bool rest_zero) noexcept {
    if (raw.size() != g.count) return false;
    // All bytes zero: the first one, and each the same as the one before.
    const auto zero_bytes = [](const T* p, std::size_t n) {
        const auto* b = reinterpret_cast<const unsigned char*>(p);
        const std::size_t bytes = n * sizeof(T);
        return bytes == 0 || (b[0] == 0 && std::memcmp(b, b + 1, bytes - 1) == 0);
    };
    const T* v = g.values;
    std::size_t next = 0;
    for (std::size_t r = 0; r < g.run_count; ++r) {
        const std::uint32_t first = g.runs[2 * r];
        const std::uint32_t len = g.runs[2 * r + 1];
        if (rest_zero && first > next && !zero_bytes(raw.data() + next, first - next)) return false;
        if (len != 0 && std::memcmp(raw.data() + first, v, len * sizeof(T)) != 0) return false;
        v += len;
        next = std::max<std::size_t>(next, std::size_t{first} + len);
    }
    return !rest_zero || next >= raw.size() || zero_bytes(raw.data() + next, raw.size() - next);
}

}  // namespace zanto::data::gen
