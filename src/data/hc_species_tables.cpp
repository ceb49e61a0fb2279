// The hydrocarbon species coefficient tables (see the header): built once from
// the transcribed rows, each row spread over its modes, catalyst flags, eras
// and every class.
#include "data/hc_species_tables.hpp"

#include "scenario/model_dims.hpp"

#include <array>
#include <initializer_list>

namespace zanto::data {
namespace {

using Coefs = std::array<float, 5>;

// Expands a compact list of rows into three coefficient tables for TOG, VOC and CH4. Lin and Const
// build five-slot coefficient sets with a single filled slot, the second and the first; the named
// sets fill more. The first call of any accessor constructs the tables: they are cleared, then
// each row is copied to every vehicle class and to each combination of its modes, catalyst flags
// and eras. After that they are read-only, so there is no reload at a reset.
constexpr Coefs Lin(float c2) { return {0.0f, c2, 0.0f, 0.0f, 0.0f}; }
constexpr Coefs Const(float c1) { return {c1, 0.0f, 0.0f, 0.0f, 0.0f}; }
constexpr Coefs kZero{};

// One listed row: every combination of the given modes, catalyst flags and
// eras gets the same TOG, VOC and CH4 coefficients for the fuel and source.
struct Row {
    int source;
    std::initializer_list<int> modes;
    std::initializer_list<int> cat_flags;
    std::initializer_list<int> eras;
    Fuel fuel;
    // Rows are filled by position, so the three sets must stay in this order: swapping two would
    // compile and store them in the wrong tables.
    Coefs tog, voc, ch4;
};

// These values are used directly as the source subscript of the tables, so they are not free
// labels.
constexpr int kExh = 1;
constexpr int kEvap = 2;
constexpr Fuel P = Fuel::Petrol;
constexpr Fuel D = Fuel::Diesel;
constexpr Fuel L = Fuel::LPG;

// The three sets ending in Old serve era 1 of exhaust modes 2, 3 and 5 under both catalyst flags.
// Petrol and LPG share the TOG and VOC sets, so an edit there changes both fuels; only petrol
// takes the CH4 set.
const Coefs kTogOld{0.00721572f, 1.04581f, 0.000596997f, 0.000107319f, 0.0f};
const Coefs kVocOld{0.915753f, 0.0f, -0.0570135f, -0.00469847f, 0.0008465052f};
const Coefs kCh4Old{0.0627696f, 0.0f, 0.0584035f, 0.00476385f, -0.000860145f};
const Coefs kVocLpg{0.95015f, 0.0f, -0.105111f, 0.012543f, -0.000616031f};

struct Tables {
    HcSpecTable tog, voc, ch4;
    // The clear matters because the rows do not cover every combination: no row gives diesel an
    // evaporative source, for instance, so those coefficients read 0.
    Tables() {
        tog.zero();
        voc.zero();
        ch4.zero();
        // Each combination of source, mode, flag, era and fuel appears in at most one row, so row
        // order has no effect. A new row that overlaps an earlier one would silently replace its
        // values.
        const std::initializer_list<Row> rows = {
            {kExh, {1, 4}, {1}, {1}, P, Lin(1.0361f), Const(0.8957f), Const(0.0935f)},
            {kExh, {1, 4}, {1}, {1}, L, Lin(1.0361f), Const(0.8957f), kZero},
            {kExh, {1, 4}, {1}, {2}, P, Lin(1.05f), Const(0.9219048f), Const(0.0666667f)},
            {kExh, {1, 4}, {1}, {2}, L, Lin(1.05f), Const(0.9248f), kZero},
            {kExh, {1, 4}, {2}, {1}, P, Lin(1.0324f), Const(0.923f), Const(0.0624f)},
            {kExh, {1, 4}, {2}, {1}, L, Lin(1.0324f), Const(0.923f), kZero},
            {kExh, {1, 4}, {2}, {2}, P, Lin(1.044f), Const(0.9128352f), Const(0.0680077f)},
            {kExh, {1, 4}, {2}, {2}, L, Lin(1.044f), Const(0.9366f), kZero},
            {kExh, {1, 4}, {1, 2}, {1}, D, Lin(1.0f), Const(1.0f), Const(1.0f)},
            {kExh, {1, 4}, {1, 2}, {2}, D, Lin(1.4417f), Const(0.8784f), Const(0.0408f)},
            {kExh, {2, 3, 5}, {1, 2}, {1}, P, kTogOld, kVocOld, kCh4Old},
            {kExh, {2, 3, 5}, {1, 2}, {1}, L, kTogOld, kVocOld, kZero},
            {kExh, {2, 3, 5}, {1}, {2}, P, Lin(1.072f), Const(0.9197761f), Const(0.056903f)},
            {kExh, {2, 3, 5}, {2}, {2}, P, Lin(1.083f), Const(0.6851339f), Const(0.2770083f)},
            {kExh, {2, 3, 5}, {1}, {2}, L, Lin(1.072f), kVocLpg, kZero},
            {kExh, {2, 3, 5}, {2}, {2}, L, Lin(1.083f), kVocLpg, kZero},
            {kExh, {2, 3, 5}, {1, 2}, {1, 2}, D, Lin(1.4417f), Const(0.8784f), Const(0.0408f)},
            {kEvap, {1, 2}, {1, 2}, {1}, P, Lin(1.0026f), Const(1.0f), kZero},
            {kEvap, {1, 2}, {1, 2}, {1}, L, Lin(1.0026f), kZero, kZero},
            {kEvap, {1, 2}, {1, 2}, {2}, P, Lin(1.0691f), Const(1.0f), kZero},
            {kEvap, {1, 2}, {1, 2}, {2}, L, Lin(1.0644f), kZero, kZero},
            {kEvap, {3, 4, 5, 6, 7, 8}, {1, 2}, {1}, P, Lin(1.0038f), Const(1.0f), kZero},
            {kEvap, {3, 4, 5, 6, 7, 8}, {1, 2}, {1}, L, Lin(1.0038f), kZero, kZero},
            {kEvap, {3, 4, 5, 6, 7, 8}, {1, 2}, {2}, P, Lin(1.0862f), Const(1.0f), kZero},
            {kEvap, {3, 4, 5, 6, 7, 8}, {1, 2}, {2}, L, Lin(1.1248f), kZero, kZero},
        };
        for (const Row& r : rows)
            for (int mode : r.modes)
                for (int cat : r.cat_flags)
                    for (int era : r.eras)
                        for (VehClass cls : kVehClasses)
                            for (int c = 1; c <= 5; ++c) {
                                const auto m = static_cast<BasicMode>(mode);
                                // Table coefficients count from 1 and array slots from 0:
                                // Lin(1.0361f) puts 1.0361 in coefficient 2 and zero in the other
                                // four.
                                const auto i = static_cast<std::size_t>(c - 1);
                                tog(c, cls, r.fuel, era, cat, r.source, m) = r.tog[i];
                                voc(c, cls, r.fuel, era, cat, r.source, m) = r.voc[i];
                                ch4(c, cls, r.fuel, era, cat, r.source, m) = r.ch4[i];
                            }
    }
};

// A function-local static is built once, even when several threads make the first call together.
const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

const HcSpecTable& TOG_COEF() { return tables().tog; }
const HcSpecTable& VOC_COEF() { return tables().voc; }
const HcSpecTable& CH4_COEF() { return tables().ch4; }

}  // namespace zanto::data
