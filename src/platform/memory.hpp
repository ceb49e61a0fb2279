// Large zeroed blocks: storage that is zero without being touched, and
// clearing that hands whole pages back to the system, so that a block (or
// the part of it) that is cleared and not written again takes no memory.
#pragma once

#include <cstddef>

namespace zanto::platform {

// Zeroed storage of `bytes` bytes, or nullptr when there is none. The pages
// of a large block are not touched until they are used. Free with FreeZeroed.
void* AllocZeroed(std::size_t bytes) noexcept;
void FreeZeroed(void* block) noexcept;

// Sets `bytes` bytes at `block` to zero. The whole pages of a large range
// are returned to the system, which maps them in again, zero, when they are
// next used; the rest is cleared in place. Any storage may be passed.
void ZeroBlock(void* block, std::size_t bytes) noexcept;
// The same, handing back every whole page whatever the size: for a block of
// which little is written again before it is next cleared.
void ReleaseBlock(void* block, std::size_t bytes) noexcept;
// Leaves `bytes` bytes at `block` all zero, as a clearing would, but writes
// only the stretches (of a few KiB) that hold a non-zero byte: a block that
// is mostly zero already costs a read, and its pages that are zero stay
// untouched by writes.
void ClearNonZero(void* block, std::size_t bytes) noexcept;
// True when every one of `bytes` bytes at `block` is zero.
bool AllZeroBytes(const void* block, std::size_t bytes) noexcept;

}  // namespace zanto::platform
