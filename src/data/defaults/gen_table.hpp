// A built-in table made by the data generator: the runs of cells its loader
// writes (first raw offset and length, first index fastest) and their values.
// Loading copies the runs into place and leaves every other cell as it is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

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

}  // namespace zanto::data::gen
