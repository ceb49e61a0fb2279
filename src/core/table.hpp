// The typed table: a many-dimensional array with declared index ranges
// (lower bounds other than 1 allowed), stored contiguously with the first
// index varying fastest. Each dimension names its index type, so indices
// given in the wrong order do not compile. Indices are checked in debug and
// sanitizer builds (ZANTO_CHECKED_INDEX) and cost nothing in Release.
//
//   using AccrualAge = Table<float, Dim<int, 1, 45>, Dim<Fuel, 1, 3>,
//                            Dim<VehClass, 1, 21>, Dim<int, 1, 70>>;
//   AccrualAge t;   t(1, Fuel::Petrol, VehClass::PC, 43) = 11234.0f;
#pragma once

#include "core/index_types.hpp"
#include "platform/memory.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace zanto {

// One dimension of a table: its index type and inclusive range.
template <class Index, int Lo, int Hi>
struct Dim {
    static_assert(Hi >= Lo, "a dimension needs at least one index");
    using index_type = Index;
    static constexpr int lo = Lo;
    static constexpr int hi = Hi;
    static constexpr std::size_t extent = static_cast<std::size_t>(Hi - Lo + 1);
};

namespace detail {

[[noreturn]] inline void table_index_fault(int dim, int value, int lo, int hi) {
    std::fprintf(stderr, "Table index out of range: dimension %d index %d not in %d..%d\n",
                 dim, value, lo, hi);
    std::abort();
}

template <class... Dims>
struct Extents;

template <>
struct Extents<> {
    static constexpr std::size_t size = 1;
};

template <class D, class... Rest>
struct Extents<D, Rest...> {
    static constexpr std::size_t size = D::extent * Extents<Rest...>::size;
};

}  // namespace detail

template <class T, class... Dims>
class Table {
    static_assert(sizeof...(Dims) >= 1, "a table has at least one dimension");
    static_assert(std::is_trivially_copyable_v<T>, "table elements are plain values");

public:
    using value_type = T;
    static constexpr std::size_t rank = sizeof...(Dims);
    static constexpr std::size_t count = detail::Extents<Dims...>::size;

    // Storage is allocated zeroed at construction; pages of a large table
    // that are never written take no memory.
    Table() : data_(allocate()) {}
    Table(const Table& o) : data_(allocate()) { std::copy_n(o.data_.get(), count, data_.get()); }
    Table& operator=(const Table& o) {
        if (this != &o) std::copy_n(o.data_.get(), count, data_.get());
        return *this;
    }
    Table(Table&&) noexcept = default;
    Table& operator=(Table&&) noexcept = default;

    T& operator()(typename Dims::index_type... idx) noexcept {
        return data_.get()[offset(idx...)];
    }
    const T& operator()(typename Dims::index_type... idx) const noexcept {
        return data_.get()[offset(idx...)];
    }

    // Whole-table operations.
    void fill(const T& v) noexcept { std::fill_n(data_.get(), count, v); }
    void zero() noexcept { std::fill_n(data_.get(), count, T{}); }

    // Raw contiguous storage, first index fastest, for bulk loads and checks.
    T* data() noexcept { return data_.get(); }
    const T* data() const noexcept { return data_.get(); }
    std::span<T> raw() noexcept { return {data_.get(), count}; }
    std::span<const T> raw() const noexcept { return {data_.get(), count}; }
    static constexpr std::size_t size() noexcept { return count; }

    // Lower and upper bound and extent of dimension N (0-based).
    template <std::size_t N>
    static constexpr int lo() noexcept { return dim_lo[N]; }
    template <std::size_t N>
    static constexpr int hi() noexcept { return dim_hi[N]; }
    template <std::size_t N>
    static constexpr std::size_t extent() noexcept { return static_cast<std::size_t>(dim_hi[N] - dim_lo[N] + 1); }

    // Position of an element in raw storage. Each index is checked and
    // placed on its own, first dimension first, with no array of the indices:
    // a sanitizer build then keeps no guarded stack frame for it and inlines
    // it at every table access.
    static constexpr std::size_t offset(typename Dims::index_type... idx) noexcept {
        return place_all(std::make_index_sequence<rank>{}, index_value(idx)...);
    }
    // The distance between neighbouring elements along dimension `dim` (0 the
    // first; the whole size past the last). With offset(), the one place
    // where the layout is worked out, for the loops that walk a block by
    // pointer.
    static constexpr std::size_t stride(std::size_t dim) noexcept { return dim < rank ? dim_stride[dim] : count; }

    // True when every index lies in its declared range (for input checks that
    // must hold in Release too).
    static bool in_range(typename Dims::index_type... idx) noexcept {
        const int v[] = {index_value(idx)...};
        for (std::size_t d = 0; d < rank; ++d)
            if (v[d] < dim_lo[d] || v[d] > dim_hi[d]) return false;
        return true;
    }

    // Bit-for-bit equality of two tables (tells +0.0 from -0.0, NaN equals itself).
    friend bool bit_equal(const Table& a, const Table& b) noexcept {
        return std::memcmp(a.data_.get(), b.data_.get(), count * sizeof(T)) == 0;
    }

private:
    template <std::size_t... N, class... I>
    static constexpr std::size_t place_all(std::index_sequence<N...>, I... v) noexcept {
        std::size_t off = 0;
        ((off += place<N>(v)), ...);  // left to right: the first bad index is the one reported
        return off;
    }
    template <std::size_t N>
    static constexpr std::size_t place(int v) noexcept {
#if defined(ZANTO_CHECKED_INDEX) && ZANTO_CHECKED_INDEX
        if (v < dim_lo[N] || v > dim_hi[N]) detail::table_index_fault(static_cast<int>(N) + 1, v, dim_lo[N], dim_hi[N]);
#endif
        return static_cast<std::size_t>(v - dim_lo[N]) * dim_stride[N];
    }
    struct Release {
        void operator()(T* p) const noexcept { platform::FreeZeroed(p); }
    };
    // All bits zero is the value zero of a plain element; an element type
    // with member initialisers is constructed in place.
    static T* allocate() {
        void* p = platform::AllocZeroed(count * sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        T* t = static_cast<T*>(p);
        if constexpr (!std::is_trivially_default_constructible_v<T>)
            for (std::size_t i = 0; i < count; ++i) ::new (static_cast<void*>(t + i)) T();
        return t;
    }

    static constexpr int dim_lo[rank] = {Dims::lo...};
    static constexpr int dim_hi[rank] = {Dims::hi...};
    // Elements between two neighbours along each dimension.
    static constexpr std::array<std::size_t, rank> dim_stride = [] {
        std::array<std::size_t, rank> s{};
        std::size_t step = 1;
        for (std::size_t d = 0; d < rank; ++d) {
            s[d] = step;
            step *= static_cast<std::size_t>(dim_hi[d] - dim_lo[d] + 1);
        }
        return s;
    }();
    std::unique_ptr<T[], Release> data_;
};

}  // namespace zanto
