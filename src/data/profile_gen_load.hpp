// Loading of generated default tables into the profile tables: plain tables
// through gen::load_into, tables of records of reals by copying the runs of
// reals into the records' storage; and the accessor of a program-wide table. A size mismatch between a generated table
// and its program table is a build fault and stops debug builds.
#pragma once

#include "data/defaults/gen_table.hpp"

#include <cassert>
#include <cstddef>
#include <cstring>

namespace zanto::data::detail {

template <class T, class TableT>
void load_generated(const gen::GenTable<T>& g, TableT& table) noexcept {
    [[maybe_unused]] const bool ok = gen::load_into(g, table.raw());
    assert(ok && "generated table and program table differ in size");
}

// The table cleared and loaded with load_generated, unless it holds exactly
// that already (then no byte would change and it is left as it is).
template <class T, class TableT>
void reload_generated(const gen::GenTable<T>& g, TableT& table) noexcept {
    if (gen::holds(g, table.raw(), true)) return;
    table.zero();
    load_generated(g, table);
}

// Records made of Fields reals each; the generated table lists the reals with
// the record's fields varying fastest.
template <class TableT>
void load_generated_records(const gen::GenTable<float>& g, TableT& table) noexcept {
    using Rec = typename TableT::value_type;
    static_assert(sizeof(Rec) % sizeof(float) == 0);
    constexpr std::size_t fields = sizeof(Rec) / sizeof(float);
    assert(g.count == TableT::size() * fields && "generated table and program table differ in size");
    if (g.count != TableT::size() * fields) return;
    auto* bytes = reinterpret_cast<unsigned char*>(table.data());
    const float* v = g.values;
    for (std::size_t r = 0; r < g.run_count; ++r) {
        const std::size_t first = g.runs[2 * r];
        const std::size_t len = g.runs[2 * r + 1];
        std::memcpy(bytes + first * sizeof(float), v, len * sizeof(float));
        v += len;
    }
}

}  // namespace zanto::data::detail

// Defines the program-wide accessor of a table: one instance, made (and
// zero-filled) on first use and kept for the whole program run.
#define ZANTO_PROGRAM_TABLE(Type, Name) \
    Type& Name() {                      \
        static Type t;                  \
        return t;                       \
    }
