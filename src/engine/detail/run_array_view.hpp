// Direct element addresses of a run work array for the hour loops of the
// per-model-year calculation: the address of one element and the distance
// between neighbours along one dimension, so that a loop over hours walks a
// pointer instead of recomputing every index. Indices are checked in the
// checked builds, as the array's own access does.
#pragma once

#include "engine/work/work_arrays.hpp"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace zanto::engine::detail_view {

template <std::size_t N>
std::size_t ElementOffset(const RunArray& a, const std::array<int, N>& idx) noexcept {
    std::size_t off = 0, stride = 1;
    for (std::size_t d = 0; d < N; ++d) {
        const RunArray::Extent& e = a.extent(static_cast<int>(d));
#if defined(ZANTO_CHECKED_INDEX) && ZANTO_CHECKED_INDEX
        if (static_cast<int>(N) != a.rank() || idx[d] < e.lo || idx[d] >= e.lo + e.count) {
            std::fprintf(stderr, "Run array %.*s: index %d of dimension %zu out of range\n",
                         static_cast<int>(a.name().size()), a.name().data(), idx[d], d + 1);
            std::abort();
        }
#endif
        off += static_cast<std::size_t>(idx[d] - e.lo) * stride;
        stride *= static_cast<std::size_t>(e.count);
    }
    return off;
}

// Distance between neighbouring elements along dimension `dim` (0 the first).
inline std::size_t DimStride(const RunArray& a, int dim) noexcept {
    std::size_t stride = 1;
    for (int d = 0; d < dim; ++d) stride *= static_cast<std::size_t>(a.extent(d).count);
    return stride;
}

template <class... I>
const float* ReadAt(const RunArray& a, I... idx) noexcept {
    return a.data() + ElementOffset<sizeof...(I)>(a, {static_cast<int>(idx)...});
}
template <class... I>
float* WriteAt(RunArray& a, I... idx) noexcept {
    return a.data() + ElementOffset<sizeof...(I)>(a, {static_cast<int>(idx)...});
}

}  // namespace zanto::engine::detail_view
