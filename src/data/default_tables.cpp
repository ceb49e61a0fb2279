// The built-in fleet and speed tables and their default drivers.
#include "data/default_tables.hpp"

#include "data/basins.hpp"
#include "data/defaults/fills.hpp"
#include "data/defaults/gen_speed_dist.hpp"
#include "data/step_trace.hpp"

#include <algorithm>
#include <span>

namespace zanto::data {

// Each table lives in a function-local static, built on the first call to its accessor and shared
// by reference from then on, so static initializers elsewhere can use it in any order. The drivers
// below overwrite these shared arrays in place. The per-area drivers walk the basins in ascending
// order and trace each step before running it, while the slot for sub-area 70 is handled by
// separate code. Nothing here locks the arrays against simultaneous writes.
AccrualAgeTable& ACCRUAL_AGE() {
    static AccrualAgeTable t;
    return t;
}

PopGrowthRateTable& Pop_Growth_Rate() {
    static PopGrowthRateTable t;
    return t;
}

PopBaseTable& POP_BASE() {
    static PopBaseTable t;
    return t;
}

PopBaseTable& POP_BASE_AUX() {
    static PopBaseTable t;
    return t;
}

SpeedDistTable& SPEED_DIST() {
    static SpeedDistTable t;
    return t;
}

ScfEqnTable& SCF_EQN() {
    static ScfEqnTable t;
    return t;
}

namespace {

// Runs of calendar years with one growth rate.
struct RateRun {
    // Both ends are inclusive: {2000, 2005} sets six years.
    int first, last;
    float rate;
};

// Growth rates of sub-area 70, class 19: petrol and diesel.
constexpr RateRun kSpareP3Petrol[] = {
    {1969, 1982, -0.1073f}, {1983, 1983, -0.0248f}, {1984, 1984, -0.1593f}, {1985, 1985, -0.1379f},
    {1986, 1986, 0.0247f},  {1987, 1987, -0.0622f}, {1988, 1988, -0.0416f}, {1989, 1989, -0.0638f},
    {1990, 1990, 0.0789f},  {1991, 1991, 0.0076f},  {1992, 1992, -0.0087f}, {1993, 1993, 0.006f},
    {1994, 1994, -0.0085f}, {1995, 1995, -0.0266f}, {1996, 1996, 0.0479f},  {1997, 1997, -0.0179f},
    {1998, 1998, 0.0068f},  {1999, 1999, 0.0039047f}, {2000, 2005, 0.0f},   {2006, 2010, -0.0114484f},
    {2011, 2020, 0.0067187f}, {2021, 2030, 0.0018126f}, {2031, 2040, -0.0000699f}, {2041, 2041, -0.0129f},
};
// From 2000 to 2040 the rates equal the petrol ones; the two lists part again in 2041.
constexpr RateRun kSpareP3Diesel[] = {
    {1969, 1979, -0.0049745f}, {1980, 1980, -0.0162006f}, {1981, 1981, 0.0060647f},
    {1982, 1982, -0.0710123f}, {1983, 1983, -0.1026119f}, {1984, 1984, -0.0722203f},
    {1985, 1985, -0.0849321f}, {1986, 1986, -0.0699558f}, {1987, 1987, -0.088484f},
    {1988, 1988, -0.0869023f}, {1989, 1989, -0.0317282f}, {1990, 1990, 0.015765f},
    {1991, 1991, -0.0124712f}, {1992, 1992, 0.0042171f},  {1993, 1993, -0.0365175f},
    {1994, 1994, -0.0109219f}, {1995, 1995, -0.0365586f}, {1996, 1996, -0.0432094f},
    {1997, 1997, 0.0587451f},  {1998, 1999, -0.0708416f}, {2000, 2005, 0.0f},
    {2006, 2010, -0.0114484f}, {2011, 2020, 0.0067187f},  {2021, 2030, 0.0018126f},
    {2031, 2040, -0.0000699f}, {2041, 2041, 0.0180715f},
};

// Touches only class P3 of the given fuel in the spare slot, so clearing the other cells is left
// to the caller.
void write_runs(std::span<const RateRun> runs, Fuel fuel) {
    PopGrowthRateTable& g = Pop_Growth_Rate();
    for (const RateRun& r : runs)
        for (int y = r.first; y <= r.last; ++y) g(y, VehClass::P3, fuel, kSpareSlot) = r.rate;
}

}  // namespace

void Load_Accrual_Defaults() {
    for (int b = 1; b <= kBasinCount; ++b) {
        TraceStep("Fill_Accrual_Group", b);
        Fill_Accrual_Group(b);
    }
}

void Load_Pop_Growth_Defaults() {
    for (int b = 1; b <= kBasinCount; ++b) {
        TraceStep("Fill_GrowthRate_Group", b);
        Fill_GrowthRate_Group(b);
    }
}

// The zeroing must come first, since it clears the whole slice, including the two columns written
// next.
void Reset_Growth_AllArea() {
    ZeroSubAreaSlice(Pop_Growth_Rate(), kSpareSlot);
    write_runs(kSpareP3Petrol, Fuel::Petrol);
    write_runs(kSpareP3Diesel, Fuel::Diesel);
}

void Load_PopBase_Defaults() {
    for (int b = 1; b <= kBasinCount; ++b) {
        TraceStep("Reset_PopBase_Group", b);
        Reset_PopBase_Group(b);
    }
}

void Zero_PopBase_AllArea() { ZeroSubAreaSlice(POP_BASE(), kSpareSlot); }

void Reset_PopArrays() {
    for (int b = 1; b <= kBasinCount; ++b) {
        TraceStep("Zero_Pop2_Group", b);
        Zero_Pop2_Group(b);
    }
    // The basin loop covers sub-areas 1..69 only, so the last slot needs its own call.
    ZeroSubAreaSlice(POP_BASE_AUX(), kSpareSlot);
}

void Load_SpeedDist_Defaults() {
    SpeedDistTable& t = SPEED_DIST();
    // Views the records as one flat run of reals: 4 keys + 16 * 19 percentages = 308 per record,
    // 123 * 308 = 37884 in all. The size assertion on SpeedDistRec rules out padding, which would
    // shift every later value.
    const std::span<float> raw(reinterpret_cast<float*>(t.data()), t.size() * 308);
    // The copy is skipped when the check reports that the table already holds the defaults.
    if (gen::holds(gen::SPEED_DIST_DEFAULTS, raw, false)) return;
    gen::load_into(gen::SPEED_DIST_DEFAULTS, raw);
}

void Load_SCF_Defaults() {
    ScfEqnTable& t = SCF_EQN();
    // The blocks stop at technology group 278, so this fill is what marks the higher groups as
    // having no equation.
    t.fill(kNoScfEqn);
    for (int fourth = 1; fourth <= 3; ++fourth) {
        TraceStep("Fill_SCF_Block_Lo", fourth);
        Fill_SCF_Block_Lo(fourth);
        TraceStep("Fill_SCF_Block_Hi", fourth);
        Fill_SCF_Block_Hi(fourth);
    }
    // The grade is the last index: grade 1 of every equation set is the first
    // third of the records.
    constexpr std::size_t per_set = ScfEqnTable::size() / 3;
    // Must follow the loop, because it duplicates finished grade-1 records. With 10 * 11 * 330 * 3
    // records per grade, grade 2 starts at offset 108900 and grade 3 at 217800, so source and
    // targets never overlap.
    std::copy_n(t.data(), per_set, t.data() + per_set);
    std::copy_n(t.data(), per_set, t.data() + 2 * per_set);
}

}  // namespace zanto::data
