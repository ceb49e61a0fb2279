// Direct element addresses of a run work array for the hour loops of the
// per-model-year calculation: the address of one element and the distance
// between neighbours along one dimension, so that a loop over hours walks a
// pointer instead of recomputing every index. The indices are those of the
// array's own access (a typed array takes its index types), and are checked
// in the checked builds as that access does.
#pragma once

#include "engine/work/work_arrays.hpp"

#include <cstddef>

namespace zanto::engine::detail_view {

// Distance between neighbouring elements along dimension `dim` (0 the first).
inline std::size_t DimStride(const RunArray& a, int dim) noexcept { return a.stride(dim); }

template <class Array, class... I>
float* WriteAt(Array& a, I... idx) noexcept {
    return a.data() + a.offset_of(idx...);
}

}  // namespace zanto::engine::detail_view
