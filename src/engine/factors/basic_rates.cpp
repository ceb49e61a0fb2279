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
#include "engine/factors/cf_cache.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/hd_adjust.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"

#include <array>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <vector>

namespace zanto::engine {

namespace {

constexpr const char* kRoutine = "Calc_TG_BER";
constexpr int kFirstRegFracUnit = 60;  // + pollutant 1..3: ".rg1" .. ".rg3"
constexpr int kDiagUnits[] = {8288, 8289, 8290, 8291};
constexpr int kLastCappedModelYearIdx = 37;  // model year 2001
// The composite mode of the exhaust pollutants is formed from bags 1 to 3,
// which every exhaust pollutant has (and which come before it).
constexpr bool kBagsBeforeComposite = [] {
    for (Pollutant p : index_range<Pollutant>(1, 11))
        if (p != Pollutant::EvapHC && !(MODE_ON(exh_mode::FtpBag1, p) && MODE_ON(exh_mode::FtpBag2, p) &&
                                        MODE_ON(exh_mode::FtpBag3, p) && COMP_MODE(p) > exh_mode::FtpBag3 &&
                                        exh_mode::Start > exh_mode::FtpBag3))
            return false;
    return true;
}();
static_assert(kBagsBeforeComposite);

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
        base_ = a.data() + a.offset_of(kFirstAge, Pollutant::THC, exh_mode::FtpBag1, index_from<TgSlot>(slot), RegimeSet::ALL);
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

// The layout of one age's row of a group's kept rates: for each pollutant of
// the step, in order, its odometer (the row's key), whether its Normal
// fraction came out negative, the share moved to Normal, the five regime
// fractions and the five table fractions (kPolHead values), then the five
// regime rates of each of its modes with coefficients and the four regime
// sets of each of its modes.
struct RowLayout {
    static constexpr std::size_t kPolHead = 13;
    Pollutant pols[11];
    int npols = 0;
    // Per pollutant 1..11 at [0..10]: the modes with coefficients, ascending,
    // and the modes with regime sets (those and the composite mode).
    BasicMode modes[11][kBasicModes];
    int nmodes[11] = {};
    BasicMode sets[11][kBasicModes];
    int nsets[11] = {};
    std::size_t first[11] = {};  // by position in pols
    std::size_t row = 0;
    void finish() noexcept {
        row = 0;
        for (int i = 0; i < npols; ++i) {
            first[i] = row;
            const int pi = index_value(pols[i]) - 1;
            row += kPolHead + 5 * static_cast<std::size_t>(nmodes[pi]) + 4 * static_cast<std::size_t>(nsets[pi]);
        }
    }
    std::size_t at(int i) const noexcept { return first[i]; }
};

// The kept rates of the groups of the class in hand: under the key of a
// group's inputs (built in Calc_TG_BER), a flag per age (worked out or not),
// then one row per age. A row is taken again only for an age whose
// odometers are the ones it was worked out at. The rows are forgotten at a
// new class, area, calendar year or scenario, only to bound their number.
using BerKey = KeyWordsOf<4096>;
constexpr std::size_t kKeptAgeFlags = kAgeCount;

struct KeptBer {
    CfPartCache rows;
    KeptScope scope;
    BerKey key;
};

KeptBer& kept_ber() {
    static KeptBer* k = new KeptBer;  // calculation thread only
    return *k;
}

// The rows kept under the key built for the group (kept_ber().key), given
// room with no age worked out when there are none; null for a key too long.
float* kept_rows(const scenario::ScenRec& scen, const RunPosition& pos, const RowLayout& lay) {
    KeptBer& k = kept_ber();
    if (k.scope.enter({&scen, scen.scen_no, pos.cal_year, pos.area_index, pos.sub_area, pos.veh_class}))
        k.rows.clear();
    if (!k.key.fits()) return nullptr;
    std::size_t at = k.rows.find(k.key);
    if (at == CfPartCache::kNone) {
        at = k.rows.add(k.key, kKeptAgeFlags + static_cast<std::size_t>(kAgeCount) * lay.row);
        std::fill_n(k.rows.at(at), kKeptAgeFlags, 0.0f);
    }
    return k.rows.at(at);
}

}  // namespace

void ForgetKeptBasicRates() noexcept {
    kept_ber().rows.clear();
    kept_ber().scope = {};
}

bool RepairResetGroup(int group) noexcept {
    switch (group) {
    case 19: case 20: case 21: case 48: case 56: case 58: case 140: case 141: case 142: return true;
    default: return false;
    }
}

bool RegFracReportWanted(const scenario::ScenRec& scen) noexcept { return scen.quilmard_rpt(scenario::QuilmardReport::RGn_RegFracs); }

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
    auto odo = [&](int age) { return odo_table(index_from<Age>(age), fu, cls); };

    // The pollutants and modes of the step, with their age-independent
    // coefficients, form and heavy-duty factor; and, beside them, the key of
    // the group's kept rates: every number the rates and regime fractions of
    // an age are worked out from but the age's odometers.
    RowLayout lay;
    ModeCell cells[11][kBasicModes];
    BerKey& key = kept_ber().key;
    key.n = 0;
    key.push(RegimeGrowthResets());
    key.push(g);
    key.push(index_value(cls));
    key.push(OptionIsSet(OptionFlag::REGL) ? 1 : 0);
    key.push(REGIME_FRACTION_STATE().RegSizeFac.data(), 5);
    const RegGrowthTable& growth = RegGrowthTableFor(year);
    for (Pollutant pol : index_range<Pollutant>(1, 11)) {
        if (!POL_CALC(pol) || pol == Pollutant::EvapHC) continue;
        lay.pols[lay.npols++] = pol;
        const int pi = index_value(pol) - 1;
        key.push(index_value(pol));
        key.push(&growth(0, Regime::Normal, pol, g), RegGrowthTable::stride(2));
        key.push(&REGFRAC_COEF()(1, 1, pol, g), RegFracCoefTable::stride(2));
        for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(bm, pol) || bm == exh_mode::Start) continue;
            lay.sets[pi][lay.nsets[pi]++] = bm;
            if (bm == COMP_MODE(pol)) continue;
            lay.modes[pi][lay.nmodes[pi]++] = bm;
            ModeCell& c = cells[pi][index_value(bm) - 1];
            for (int r = 0; r < 5; ++r) {
                const Regime reg = kAllRegimes[r];
                c.z[r] = data::BER_ZM(reg)(pol, bm, index_from<TechGroup>(g));
                c.d[r] = data::BER_DR(reg)(pol, bm, index_from<TechGroup>(g));
            }
            c.form = Form::Linear;
            if (pol == Pollutant::PM && fu != Fuel::Diesel && bm <= exh_mode::UcBag2)
                c.form = (no_catalyst || (bm != exh_mode::FtpBag1 && bm != exh_mode::UcBag1)) ? Form::LinearCapped
                                                                                      : Form::Exponential;
            c.diesel_pm_cap = pol == Pollutant::PM && fu == Fuel::Diesel && m <= kLastCappedModelYearIdx &&
                              bm == run_mode;
            c.hd = HDAdj_Factor(year, model_year, cls, pol, bm, fu);
            key.push(index_value(bm));
            key.push(c.z, 5);
            key.push(c.d, 5);
            key.push(&c.hd, 1);
            key.push(static_cast<int>(c.form) * 2 + (c.diesel_pm_cap ? 1 : 0));
        }
    }
    lay.finish();

    // The rows of the ages are kept for the other model years of the group
    // in the class (the listings are always worked out).
    float* kept = listing ? nullptr : kept_rows(scen, pos, lay);

    RegBerTable& rb = REG_BER();
    RegFracTable& rf = REGFRAC();
    NoteRegFracAges(last_age);
    RegimeFractionState& state = REGIME_FRACTION_STATE();
    std::array<float, 11> x{};
    thread_local std::vector<float> scratch;
    if (scratch.size() < lay.row) scratch.resize(lay.row);
    for (int a = 1; a <= last_age; ++a) {
        // The odometers after the repair reset; the PM caps apply to the
        // rates only.
        for (int i = 0; i < lay.npols; ++i) x[static_cast<std::size_t>(i)] = RepairResetOdometer(odo, a, year, cls, lay.pols[i], g);
        float* row = kept ? kept + kKeptAgeFlags + static_cast<std::size_t>(a - 1) * lay.row : scratch.data();
        bool known = kept && kept[a - 1] != 0.0f;
        for (int i = 0; known && i < lay.npols; ++i)
            known = std::bit_cast<std::uint32_t>(row[lay.at(i)]) == std::bit_cast<std::uint32_t>(x[static_cast<std::size_t>(i)]);
        if (!known) {
            for (int i = 0; i < lay.npols; ++i) {
                const Pollutant pol = lay.pols[i];
                const int pi = index_value(pol) - 1;
                float* r_at = row + lay.at(i);
                const float xa = x[static_cast<std::size_t>(i)];
                r_at[0] = xa;
                float* rates = r_at + RowLayout::kPolHead;
                for (int k = 0; k < lay.nmodes[pi]; ++k) {
                    const ModeCell& c = cells[pi][index_value(lay.modes[pi][k]) - 1];
                    float reg[5];
                    if (c.form == Form::Exponential) {
                        const float xe = std::min(xa, kPmCapExponential);
                        for (int r = 0; r < 5; ++r) reg[r] = c.z[r] * std::exp(c.d[r] * xe);
                    } else {
                        const float xl = c.form == Form::LinearCapped ? std::min(xa, kPmCapLinear) : xa;
                        for (int r = 0; r < 5; ++r) reg[r] = c.d[r] * xl + c.z[r];
                    }
                    if (c.diesel_pm_cap) reg[0] = std::min(reg[0], reg[4]);
                    for (int r = 0; r < 5; ++r) rates[k * 5 + r] = reg[r] * c.hd;
                }
                r_at[1] = Calc_RegFrac(g, s, m, pol, a, xa, year, cls, fu, odo(a)) ? 1.0f : 0.0f;
                r_at[2] = state.TONORMALS;
                for (int r = 0; r < 5; ++r) {
                    r_at[3 + r] = rf(kAllRegimes[r], a, pol);
                    r_at[8 + r] = state.REGFRAC_TAB(kAllRegimes[r], a, pol);
                }
                // The regime sets, from the fractions and the rates.
                const float* fr = r_at + 3;
                float* sets = rates + static_cast<std::size_t>(lay.nmodes[pi]) * 5;
                std::array<std::array<float, 4>, kBasicModes> by_mode{};
                for (int k = 0, n = 0; k < lay.nsets[pi]; ++k) {
                    const BasicMode bm = lay.sets[pi][k];
                    std::array<float, 4>& v = by_mode[static_cast<std::size_t>(index_value(bm) - 1)];
                    if (bm != COMP_MODE(pol)) {
                        const float* rr = rates + n++ * 5;
                        float w[5];
                        for (int r = 0; r < 5; ++r) w[r] = fr[r] * rr[r];
                        v = {w[0] + w[1] + w[2] + w[3] + w[4], w[0], w[1] + w[2] + w[3], w[4]};
                    } else {
                        const auto& b1 = by_mode[0];
                        const auto& b2 = by_mode[1];
                        const auto& b3 = by_mode[2];
                        for (int set = 0; set < 4; ++set) v[set] = uc ? HDComposite(b1[set], b2[set], b3[set]) : b2[set];
                        v[0] = v[1] + v[2] + v[3];
                    }
                    for (int set = 0; set < 4; ++set) sets[k * 4 + set] = v[static_cast<std::size_t>(set)];
                }
            }
            if (kept) kept[a - 1] = 1.0f;
        }
        // The age's rates, fractions and regime sets, as worked out or kept.
        for (int i = 0; i < lay.npols; ++i) {
            const Pollutant pol = lay.pols[i];
            const int pi = index_value(pol) - 1;
            const float* r_at = row + lay.at(i);
            const float* rates = r_at + RowLayout::kPolHead;
            for (int k = 0; k < lay.nmodes[pi]; ++k)
                for (int r = 0; r < 5; ++r) rb(a, pol, lay.modes[pi][k], kAllRegimes[r]) = rates[k * 5 + r];
            state.TONORMALS = r_at[2];
            if (known) {
                for (int r = 0; r < 5; ++r) {
                    rf(kAllRegimes[r], a, pol) = r_at[3 + r];
                    state.REGFRAC_TAB(kAllRegimes[r], a, pol) = r_at[8 + r];
                }
                if (r_at[1] != 0.0f) NoteNegativeNormal(s, m, pol, a);
            }
            const float* sets = rates + static_cast<std::size_t>(lay.nmodes[pi]) * 5;
            for (int k = 0; k < lay.nsets[pi]; ++k)
                for (RegimeSet set : index_range<RegimeSet>(0, 3))
                    out(a, pol, lay.sets[pi][k], set) = sets[k * 4 + index_value(set)];
            if (pol <= Pollutant::NOx && rg_rows) {
                const float fr[5] = {r_at[3], r_at[4], r_at[5], r_at[6], r_at[7]};
                CheckedWriteLine(kFirstRegFracUnit + index_value(pol), RegFracRow(0, cls, m, g, a, pol, fr), kRoutine);
            }
        }
    }
    // The diagnostic listings go out with each group, so that a failed write
    // shows while the input file runs.
    if (listing)
        for (int unit : kDiagUnits) CheckedFlush(unit, kRoutine);
}

}  // namespace zanto::engine
