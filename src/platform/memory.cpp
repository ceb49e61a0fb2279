// Zeroed blocks on the system's allocator.
#include "platform/memory.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define ZANTO_HAVE_MADVISE 1
#endif

namespace zanto::platform {

namespace {

// Below this size clearing in place is as cheap as anything else.
constexpr std::size_t kReleaseThreshold = std::size_t{1} << 20;

// The stretch ClearNonZero looks at and clears as one.
constexpr std::size_t kClearStretch = 4096;

}  // namespace

void* AllocZeroed(std::size_t bytes) noexcept { return std::calloc(bytes == 0 ? 1 : bytes, 1); }

void FreeZeroed(void* block) noexcept { std::free(block); }

void ReleaseBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr || bytes == 0) return;
    auto* p = static_cast<unsigned char*>(block);
#ifdef ZANTO_HAVE_MADVISE
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (page_size > 0) {
        const auto page = static_cast<std::uintptr_t>(page_size);
        const auto begin = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t end = begin + bytes;
        const std::uintptr_t first = (begin + page - 1) / page * page;
        const std::uintptr_t last = end / page * page;
        // Private anonymous pages (the heap's) read back as zero once they
        // are given up.
        if (last > first && ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
            std::memset(p, 0, first - begin);
            std::memset(reinterpret_cast<void*>(last), 0, end - last);
            return;
        }
    }
#endif
    std::memset(p, 0, bytes);
}

bool AllZeroBytes(const void* block, std::size_t bytes) noexcept {
    if (block == nullptr || bytes == 0) return true;
    // Compared with a stretch of zeros a stretch at a time: the library's
    // comparison reads many bytes an instruction.
    static constexpr unsigned char kZeros[kClearStretch] = {};
    const auto* p = static_cast<const unsigned char*>(block);
    while (bytes > 0) {
        const std::size_t n = bytes < kClearStretch ? bytes : kClearStretch;
        if (std::memcmp(p, kZeros, n) != 0) return false;
        p += n;
        bytes -= n;
    }
    return true;
}

void ClearNonZero(void* block, std::size_t bytes) noexcept {
    if (block == nullptr || bytes == 0) return;
    auto* p = static_cast<unsigned char*>(block);
    while (bytes > 0) {
        const std::size_t n = bytes < kClearStretch ? bytes : kClearStretch;
        if (!AllZeroBytes(p, n)) std::memset(p, 0, n);
        p += n;
        bytes -= n;
    }
}

void ZeroBlock(void* block, std::size_t bytes) noexcept {
    if (bytes >= kReleaseThreshold) {
        ReleaseBlock(block, bytes);
        return;
    }
    if (block != nullptr && bytes != 0) std::memset(block, 0, bytes);
}

}  // namespace zanto::platform
