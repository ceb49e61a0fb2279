// Small array routines shared by the calculations and the editors: scaling a
// vector to unit sum, presetting a ratio block to 1.0, and the sum of a
// mostly empty block.
#pragma once

#include "core/index_types.hpp"

#include <cstddef>
#include <span>

namespace zanto::engine {

// Scales values[0..n) to sum 1; sets them to 0 when the sum is zero,
// negative or not a number. Nothing happens when n <= 0. At most
// values.size() entries are touched.
void NormVec(int n, std::span<float> values);

// Sets the 110 ratios of a 11 x 10 block (pollutant fastest, slot) to 1.0.
// The class and model-year index are not read.
void FillOnes10x11(VehClass veh_class, int model_year_index, std::span<float, 110> block);

// v[0] + v[1] + ... + v[n-1] added one after the other from +0.0, to the bit,
// passing over the runs of zero terms (of either sign), which change no bit
// of it, 64 terms at a time: for blocks that are mostly zeros. A block of
// zeros sums to +0.0.
float SumInOrder(const float* v, std::size_t n) noexcept;

}  // namespace zanto::engine
