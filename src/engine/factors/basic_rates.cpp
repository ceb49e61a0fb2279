// Basic emission rates of an exhaust technology group (see the header).
#include "engine/factors/basic_rates.hpp"

#include "core/checked_output.hpp"
#include "core/index_types.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/basic_rate_tables.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/hd_adjust.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"

#include <bitset>
#include <cmath>
#include <cstdio>

namespace zanto::engine {

namespace {

constexpr const char* kRoutine = "Calc_TG_BER";
constexpr int kFirstRegFracUnit = 60;  // + pollutant 1..3: ".rg1" .. ".rg3"
constexpr int kDiagUnits[] = {8288, 8289, 8290, 8291};
constexpr int kLastCappedModelYearIdx = 37;  // model year 2001
// The start mode, whose rates the start-mode copies give.
constexpr BasicMode kStartMode{kStartBasicMode};

enum class Form : unsigned char { Linear, LinearCapped, Exponential };

// Coefficients of one pollutant and basic mode, which do not change with age.
struct ModeCell {
    float z[5];
    float d[5];
    float hd;
    Form form;
    bool diesel_pm_cap;
};

// Writable view of one slot of TG_BER_NO_IM (age, pollutant, basic mode, slot,
// regime set): the element of age 1, THC, mode 1 and set ALL of the slot,
// taken from the array, and the steps of BerLayout, which the array's own
// strides are checked against when the view is bound.
class BerSlot {
public:
    bool bind(RunArrays::BasicRateArray& a, int slot) {
        if (!BerLayout::Matches(a) || slot < 1 || slot > BerLayout::kSlots) return false;
        base_ = a.data() + a.offset_of(1, Pollutant::THC, BasicMode{1}, slot, RegimeSet::ALL);
        return true;
    }
    float& operator()(int age, Pollutant pol, BasicMode mode, RegimeSet set) noexcept {
        return base_[static_cast<std::size_t>(age - 1) * BerLayout::kAgeStep +
                     static_cast<std::size_t>(index_value(pol) - index_value(Pollutant::THC)) * BerLayout::kPolStep +
                     static_cast<std::size_t>(index_value(mode) - 1) * BerLayout::kModeStep +
                     static_cast<std::size_t>(index_value(set) - index_value(RegimeSet::ALL)) * BerLayout::kSetStep];
    }

private:
    float* base_ = nullptr;
};

std::bitset<kTechGroupCount + 1>& warned_no_fuel() {
    static std::bitset<kTechGroupCount + 1> b;
    return b;
}


// The rates of a group without an exhaust fuel letter stay 0.
void NoFuelGroup(int group) {
    if (!warned_no_fuel().test(static_cast<std::size_t>(group))) {
        warned_no_fuel().set(static_cast<std::size_t>(group));
        WarningMsg(kRoutine,
                   "Technology group " + IntToText(group) + " has no exhaust fuel letter: its basic rates are 0", true);
    }
    REG_BER().zero();
    REGFRAC().zero();
}

}  // namespace

bool RepairResetGroup(int group) noexcept {
    switch (group) {
    case 19: case 20: case 21: case 48: case 56: case 58: case 140: case 141: case 142: return true;
    default: return false;
    }
}

bool RegFracReportWanted(const scenario::ScenRec& scen) noexcept { return scen.quilmard_rpt(3, 1); }

const std::string& RegFracRow(int im, VehClass veh_class, int model_year_index, int group, int age,
                              Pollutant pollutant, const float (&fractions)[5]) {
    // One row layout for the rows with and without I/M.
    static std::string row;  // calculation thread only
    RegFracRowInto(row, im, veh_class, model_year_index, group, age, pollutant,
                   {fractions[0], fractions[1], fractions[2], fractions[3], fractions[4]});
    return row;
}

void Reset_BER_Notices() { warned_no_fuel().reset(); }

void Calc_TG_BER(scenario::ScenRec& scen, RunPosition& pos) {
    data::TraceStep(kRoutine, pos.tg);
    const int year = pos.cal_year;
    const VehClass cls = pos.veh_class;
    const int m = pos.model_year_index;
    const int s = pos.tg_slot;
    const int g = pos.tg;
    if (!IsVehClass(cls) || m < 1 || m > 76 || s < 1 || s > kTgSlotsUsed || g < 1 || g > kTechGroupCount) {
        ErrorMsg(kRoutine, "Vehicle class, model-year index, slot or technology group out of range: " +
                               IntToText(index_value(cls)) + ", " + IntToText(m) + ", " + IntToText(s) + ", " +
                               IntToText(g));
        return;
    }
    if (TG_SLOTS().exh.id(s) != g) {
        ErrorMsg(kRoutine, "Technology group " + IntToText(g) + " is not in exhaust slot " + IntToText(s));
        return;
    }
    BerSlot out;
    if (!out.bind(RUN_ARRAYS().TG_BER_NO_IM, s)) {
        ErrorMsg(kRoutine, "The basic-rate array TG_BER_NO_IM is not allocated");
        return;
    }
    const Fuel fu = Get_TG_Fuel(g, false);
    if (!IsFuel(fu)) {
        NoFuelGroup(g);
        return;
    }

    Set_RegSizeFac(year, cls, fu);

    const bool uc = UC_CLASS(cls);
    const BasicMode run_mode = RunningExhaustMode(cls);
    const bool no_catalyst = EXH_TG_CAT(g) == "NONE";
    const int model_year = m + 1964;
    const int last_age = std::clamp(AgeRange().last + 1, 1, kAgeCount);
    const bool listing = OptionIsSet(OptionFlag::REGF);
    const bool rg_rows = listing || RegFracReportWanted(scen);
    const AreaOdoAge& odo_table = AREA1_ODO();
    auto odo = [&](int age) { return odo_table(age, fu, cls); };

    // The pollutants and modes of the step, with their age-independent
    // coefficients, form and heavy-duty factor.
    // The pollutants in order; the cells and modes by pollutant 1..11 at
    // [0..10].
    Pollutant pols[11];
    int npols = 0;
    ModeCell cells[11][kBasicModes];
    // Per pollutant the modes with coefficients, ascending.
    BasicMode modes[11][kBasicModes];
    int nmodes[11] = {};
    for (Pollutant pol : index_range<Pollutant>(1, 11)) {
        if (!POL_CALC(pol) || pol == Pollutant::EvapHC) continue;
        pols[npols++] = pol;
        const int pi = index_value(pol) - 1;
        for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(bm, pol) || bm == COMP_MODE(pol) || bm == kStartMode) continue;
            modes[pi][nmodes[pi]++] = bm;
            ModeCell& c = cells[pi][index_value(bm) - 1];
            for (int r = 0; r < 5; ++r) {
                const Regime reg = kAllRegimes[r];
                c.z[r] = data::BER_ZM(reg)(pol, bm, index_from<TechGroup>(g));
                c.d[r] = data::BER_DR(reg)(pol, bm, index_from<TechGroup>(g));
            }
            c.form = Form::Linear;
            if (pol == Pollutant::PM && fu != Fuel::Diesel && bm <= BasicMode{5})
                c.form = (no_catalyst || (bm != BasicMode{1} && bm != BasicMode{4})) ? Form::LinearCapped
                                                                                      : Form::Exponential;
            c.diesel_pm_cap = pol == Pollutant::PM && fu == Fuel::Diesel && m <= kLastCappedModelYearIdx &&
                              bm == run_mode;
            c.hd = HDAdj_Factor(year, model_year, cls, pol, bm, fu);
        }
    }

    RegBerTable& rb = REG_BER();
    RegFracTable& rf = REGFRAC();
    for (int a = 1; a <= last_age; ++a) {
        for (int i = 0; i < npols; ++i) {
            const Pollutant pol = pols[i];
            const int pi = index_value(pol) - 1;
            // The odometer after the repair reset; the PM caps apply to the
            // rates only.
            const float x = RepairResetOdometer(odo, a, year, cls, pol, g);
            float rates[kBasicModes][5];
            for (int k = 0; k < nmodes[pi]; ++k) {
                const BasicMode bm = modes[pi][k];
                const int n = index_value(bm);
                const ModeCell& c = cells[pi][n - 1];
                float reg[5];
                if (c.form == Form::Exponential) {
                    const float xe = std::min(x, kPmCapExponential);
                    for (int r = 0; r < 5; ++r) reg[r] = c.z[r] * std::exp(c.d[r] * xe);
                } else {
                    const float xl = c.form == Form::LinearCapped ? std::min(x, kPmCapLinear) : x;
                    for (int r = 0; r < 5; ++r) reg[r] = c.d[r] * xl + c.z[r];
                }
                if (c.diesel_pm_cap) reg[0] = std::min(reg[0], reg[4]);
                for (int r = 0; r < 5; ++r) {
                    rates[n - 1][r] = reg[r] * c.hd;
                    rb(a, pol, bm, kAllRegimes[r]) = rates[n - 1][r];
                }
            }

            Calc_RegFrac(g, s, m, pol, a, x, year, cls, fu, odo(a));

            float fr[5];
            for (int r = 0; r < 5; ++r) fr[r] = rf(kAllRegimes[r], a, pol);
            for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
                if (!MODE_ON(bm, pol) || bm == kStartMode) continue;
                if (bm != COMP_MODE(pol)) {
                    const auto n = static_cast<std::size_t>(index_value(bm) - 1);
                    float w[5];
                    for (int r = 0; r < 5; ++r) w[r] = fr[r] * rates[n][r];
                    out(a, pol, bm, RegimeSet::ALL) = w[0] + w[1] + w[2] + w[3] + w[4];
                    out(a, pol, bm, RegimeSet::NORM) = w[0];
                    out(a, pol, bm, RegimeSet::MODR) = w[1] + w[2] + w[3];
                    out(a, pol, bm, RegimeSet::HIGH) = w[4];
                    continue;
                }
                const BasicMode bag1{1}, bag2{2}, bag3{3};
                for (RegimeSet set : index_range<RegimeSet>(0, 3))
                    out(a, pol, bm, set) = uc ? HDComposite(out(a, pol, bag1, set), out(a, pol, bag2, set),
                                                            out(a, pol, bag3, set))
                                              : out(a, pol, bag2, set);
                out(a, pol, bm, RegimeSet::ALL) = out(a, pol, bm, RegimeSet::NORM) + out(a, pol, bm, RegimeSet::MODR) +
                                                  out(a, pol, bm, RegimeSet::HIGH);
            }

            if (pol <= Pollutant::NOx && rg_rows)
                CheckedWriteLine(kFirstRegFracUnit + index_value(pol), RegFracRow(0, cls, m, g, a, pol, fr), kRoutine);
        }
    }
    // The diagnostic listings go out with each group, so that a failed write
    // shows while the input file runs.
    if (listing)
        for (int unit : kDiagUnits) CheckedFlush(unit, kRoutine);
}

}  // namespace zanto::engine
