// The frame of the I/M regime model: the loop over pollutants and simulated
// ages, the schedule and subprogramme look-ups of each simulated year, the
// regime update of an inspected year, the stored results and the with-I/M
// regime-fraction rows.
#include "engine/factors/im_regime_model.hpp"

#include "core/checked_output.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/basic_rates.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_internal.hpp"
#include "scenario/im_evaluation.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <utility>

namespace zanto::engine {

using namespace im_detail;

namespace {

IMBERObserver& observer() {
    static IMBERObserver o;
    return o;
}

bool valid_call(const RunPosition& pos) {
    return IsVehClass(pos.veh_class) && pos.model_year_index >= 1 &&
           pos.model_year_index <= 76 && pos.tg_slot >= 1 && pos.tg_slot <= kTgSlotsUsed && pos.tg >= 1 &&
           pos.tg <= kTechGroupCount;
}

// Start of a pollutant: nothing of the previous pollutant's inspections
// enters this one.
void begin_pollutant(IMModelState& st, Pollutant p) {
    st.pol = p;
    st.IM_SHARE_EX.zero();
    st.IM_SHARE_EV.zero();
    st.IM_SHARE_PREV.zero();
    st.GCPrev.fill(0.0f);
    for (auto& cohort : st.EvMoved) cohort.fill(0U);
    st.A.fill(0.0f);
    st.B.fill(0.0f);
    st.M.fill(0.0f);
    st.E.fill(0.0f);
    st.Et.fill(0.0f);
    for (auto& x : st.X) x.fill(0.0f);
    st.IMSchedPos = 0;
    st.IMSeen = false;
    st.year_active = false;
}

float coverage(const IMModelState& st, int j) {
    const Fuel f = st.fuel;
    if (!IsFuel(f) && f != Fuel::All) return 0.0f;
    const Age age = index_from<Age>(j);
    const float pop = AREA1_POP()(age, st.veh_class, f);
    if (!(pop > 0.0f)) return 0.0f;
    return 1.0f - AREA1_POP_AUX()(age, st.veh_class, f) / pop;
}

// The regime update of an inspected year at age j: the caught shares leave
// their regime and arrive where the transitions send them; then each
// cohort's shares are normalised.
void transition_exhaust(IMModelState& st, int j) {
    const Pollutant p = st.pol;
    const Age age = index_from<Age>(j);
    for (int h = 1; h <= 2; ++h) {
        for (Regime r : kRegimeRange) {
            float in = 0.0f;
            for (Regime s : kRegimeRange) in += st.IM_TRANS_EX(r, s) * st.IM_SHARE_EX(h, s);
            st.REGDIST_EX_IM(h, r, age, p) = st.REGDIST_EX(h, r, age, p) - st.IM_SHARE_EX(h, r) + in;
        }
        NormalizeCohort(&st.REGDIST_EX_IM(h, Regime::Normal, age, p), 2);
    }
}

void transition_evap(IMModelState& st, int j) {
    const Age age = index_from<Age>(j);
    for (BasicMode m : index_range<BasicMode>(1, kBasicModes)) {
        if (!MODE_ON(m, Pollutant::EvapHC)) continue;
        for (int h = 1; h <= 2; ++h) {
            unsigned& moved = st.EvMoved[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(index_value(m) - 1)];
            for (Regime r : kRegimeRange) {
                float in = 0.0f;
                for (Regime s : kRegimeRange) in += st.IM_TRANS_EV(r, s, m) * st.IM_SHARE_EV(h, s, m);
                st.REGDIST_EV_IM(h, r, age, m) = st.REGDIST_EV(h, r, age, m) - st.IM_SHARE_EV(h, r, m) + in;
                // A share caught leaves its regime for the regimes its
                // transitions send it to.
                if (st.IM_SHARE_EV(h, r, m) > 0.0f)
                    for (Regime q : kRegimeRange)
                        if (q == r || st.IM_TRANS_EV(q, r, m) > 0.0f) moved |= 1U << (index_value(q) - 1);
            }
            NormalizeCohort(&st.REGDIST_EV_IM(h, Regime::Normal, age, m), 2);
        }
    }
}

// A year without I/M: the after-inspection shares are the start-of-year ones.
void copy_year(IMModelState& st, int j) {
    const Age age = index_from<Age>(j);
    if (st.evap) {
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes))
            std::copy_n(&st.REGDIST_EV(1, Regime::Normal, age, m), 10, &st.REGDIST_EV_IM(1, Regime::Normal, age, m));
    } else {
        std::copy_n(&st.REGDIST_EX(1, Regime::Normal, age, st.pol), 10, &st.REGDIST_EX_IM(1, Regime::Normal, age, st.pol));
    }
}

// The programme, subprogramme and activity of simulated year j of the
// current pollutant (the schedule's search moves on from the year before).
void find_year(IMModelState& st, const scenario::IMProgramTable& programs, const scenario::IMAreaSched& sched,
               int j) {
    st.age = j;
    st.sim_year = st.work.model_year + j - 1;
    st.work.age = j;
    st.work.cal_year = st.sim_year;
    st.CohortDue = j % 2 == 1 ? 1 : 2;
    st.CohortOff = 3 - st.CohortDue;
    st.terr_found = scenario::IMProgForStep(st.work, programs, sched, st.terr_sub);
    st.IMCoverage = coverage(st, j);

    int key = 0;
    scenario::IMFindProgEntry(st.work, programs, sched, st.IMSchedPos, st.prog_index, key, st.item_changed);
    st.year_active = false;
    st.sub_changed = false;
    st.prog = nullptr;
    st.sub = nullptr;
    if (st.prog_index >= 1 && st.prog_index <= scenario::kIMProgSlots) {
        st.prog = &programs.slot(st.prog_index);
        if (st.item_changed) st.sub_index = 0;
        scenario::IMProgRegimes(st.work, *st.prog, st.sub_index, st.sub_changed);
        const int used = std::clamp(st.prog->subprogram_count, 0, scenario::kIMSubprogMax);
        if (st.sub_index >= 1 && st.sub_index <= used) {
            st.sub = &st.prog->subprog(st.sub_index);
            // A subprogramme whose codes lie outside the tables is not
            // evaluated (the scenario-file reader refuses such codes).
            st.year_active = SubprogCodesInRange(*st.sub);
        }
    }
    if (st.year_active && st.evap)
        st.year_active = st.sub->evap_test_type == 2 || st.sub->evap_test_type == 3 || scenario::IMIsEvapItem(st.tg);
}

// The inspection of the year found for age j, or its copy without I/M.
void act_year(IMModelState& st, const scenario::IMAreaSched& sched, int j) {
    if (!st.year_active) {
        copy_year(st, j);
        return;
    }
    const bool changed = st.item_changed || st.sub_changed;
    if (st.evap) IM_Prepare_Evap(changed);
    else if (changed) IM_Prepare_Exhaust();
    IM_Inspect_Step(sched);
    st.IMSeen = true;
    if (st.evap) transition_evap(st, j);
    else transition_exhaust(st, j);
}

// One simulated year j of the current pollutant.
void simulate_year(IMModelState& st, const scenario::IMProgramTable& programs, const scenario::IMAreaSched& sched,
                   int j) {
    find_year(st, programs, sched, j);
    act_year(st, sched, j);
}

// Fixed-width fields of the listings, as "%*d" and "%*.*f" write them, or
// asterisks when wider.
void put_int(std::string& out, int v, int width) {
    char buf[16];
    char* const end = buf + sizeof buf;
    char* p = end;
    unsigned magnitude = v < 0 ? 0U - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
        *--p = static_cast<char>('0' + magnitude % 10U);
        magnitude /= 10U;
    } while (magnitude != 0);
    if (v < 0) *--p = '-';
    const auto n = static_cast<std::size_t>(end - p), w = static_cast<std::size_t>(width);
    if (n > w) {
        out.append(w, '*');
        return;
    }
    out.append(w - n, ' ');
    out.append(p, n);
}

// The n characters of text right-aligned in a field of w at p ("*" in
// every place when they do not fit); the end of it.
char* put_right(char* p, const char* text, std::size_t n, std::size_t w) noexcept {
    if (n > w) {
        std::memset(p, '*', w);
        return p + w;
    }
    std::memset(p, ' ', w - n);
    std::memcpy(p + (w - n), text, n);
    return p + w;
}

// Iw of v at p; the end of it.
char* put_int_field(char* p, int v, int width) noexcept {
    char digits[24];
    const char* const end = PutInt(digits, v);
    return put_right(p, digits, static_cast<std::size_t>(end - digits), static_cast<std::size_t>(width));
}

// Fw.d of a share at p, as put_fixed writes it; the end of it.
char* put_fixed_field(char* p, float v, int width, int decimals, std::string_view routine) {
    if (!std::isfinite(v)) FailInputFile(routine, "A share to be written is not a finite number.");
    char text[kFixedHalfEvenChars];
    const char* const end = PutFixedHalfEven(text, v + 0.0f, decimals);
    return put_right(p, text, static_cast<std::size_t>(end - text), static_cast<std::size_t>(width));
}

// 1PE14.7: one digit before the point, seven after, a signed two-digit
// exponent ("E+dd"; three digits replace the letter).
void put_sci(std::string& out, float v, std::string_view routine) {
    if (!std::isfinite(v)) FailInputFile(routine, "A value to be written is not a finite number.");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7E", static_cast<double>(v + 0.0f));
    std::string t(buf);
    const std::size_t e = t.find('E');
    const std::string mant = t.substr(0, e);
    const int ex = std::stoi(t.substr(e + 1));
    char eb[16];
    if (ex >= -99 && ex <= 99) std::snprintf(eb, sizeof eb, "E%c%02d", ex < 0 ? '-' : '+', ex < 0 ? -ex : ex);
    else std::snprintf(eb, sizeof eb, "%c%03d", ex < 0 ? '-' : '+', ex < 0 ? -ex : ex);
    std::string field = mant + eb;
    if (field.size() > 14) out.append(14, '*');
    else out.append(14 - field.size(), ' ').append(field);
}

}  // namespace

namespace im_detail {

bool ViewOf(RunArrays::BasicRateArray& a, BerView& v) noexcept {
    v.d = nullptr;
    if (!BerLayout::Matches(a)) return false;
    v.d = a.data() + a.offset_of(kFirstAge, Pollutant::THC, exh_mode::FtpBag1, TgSlot{1}, RegimeSet::ALL);
    return true;
}

BerViews& CallViews() noexcept {
    static BerViews v;
    return v;
}

}  // namespace im_detail

EvRegFracImTable& EV_REGFRAC_PRE_IM() {
    static EvRegFracImTable t;
    return t;
}

EvRegFracImTable& EV_REGFRAC_POST_IM() {
    static EvRegFracImTable t;
    return t;
}

namespace {
// The slots 1..n of the two tables, and in them the ages 1..a, may hold
// something; the others are 0.
int& ev_regfrac_im_slots() noexcept {
    static int n = kTgSlotsUsed;
    return n;
}
int& ev_regfrac_im_ages() noexcept {
    static int n = kAgeCount;
    return n;
}
}  // namespace

void NoteEvRegFracImWritten(int slot, int ages) noexcept {
    int& n = ev_regfrac_im_slots();
    n = std::max(n, std::clamp(slot, 0, kTgSlotsUsed));
    int& a = ev_regfrac_im_ages();
    a = std::max(a, std::clamp(ages, 0, kAgeCount));
}

void Zero_EV_RegFrac_IM() noexcept {
    // Regime, age, mode, slot: the ages 1..a of a mode and slot are one run.
    int& n = ev_regfrac_im_slots();
    int& ages = ev_regfrac_im_ages();
    const std::size_t run = EvRegFracImTable::stride(1) * static_cast<std::size_t>(ages);
    for (EvRegFracImTable* t : {&EV_REGFRAC_PRE_IM(), &EV_REGFRAC_POST_IM()})
        for (TgSlot slot : index_range<TgSlot>(1, n))
            for (BasicMode m : index_range<BasicMode>(1, kBasicModes))
                std::fill_n(&(*t)(Regime::Normal, kFirstAge, m, slot), run, 0.0f);
    n = 0;
    ages = 0;
}

IMModelState& IM_MODEL_STATE() {
    static IMModelState* s = new IMModelState;
    return *s;
}

void SetIMBERObserver(IMBERObserver o) { observer() = std::move(o); }

void NormalizeCohort(float* shares, std::ptrdiff_t stride) noexcept {
    float sum = 0.0f;
    for (int r = 0; r < 5; ++r) {
        float& v = shares[r * stride];
        if (v < 0.0f) v = 0.0f;
        sum += v;
    }
    float t = 2.0f * sum;
    if (t == 0.0f) t = 0.5f;
    if (t <= 0.9999995f || t >= 1.0000005f)
        for (int r = 0; r < 5; ++r) shares[r * stride] /= t;
}

void Calc_TG_IMBER(scenario::ScenRec& scen, RunPosition& pos, scenario::IMProgramTable& programs,
                   scenario::IMAreaSched& sched) {
    data::TraceStep("Calc_TG_IMBER", pos.tg);
    if (pos.age < 1 || !valid_call(pos)) return;
    RunArrays& ra = RUN_ARRAYS();
    BerViews& v = CallViews();
    if (!ViewOf(ra.TG_BER_NO_IM, v.no_im) || !ViewOf(ra.TG_BER_PRE_IM, v.pre_im) ||
        !ViewOf(ra.TG_BER_POST_IM, v.post_im))
        return;

    IMBER_Setup(pos);
    IMModelState& st = IM_MODEL_STATE();
    const bool rows = !st.evap && (RegFracReportWanted(scen) || OptionIsSet(OptionFlag::TEST));
    const int last = std::min(pos.age, kAgeCount);
    // The inventory reads the rates of the model year's own age (and the
    // shares of the age after it) only. Until the first inspected year the
    // cohorts hold at each age the fractions without I/M of that age alone,
    // so the ages before it are not worked out one by one: the schedule is
    // still searched year by year, and the first inspected year (or the own
    // age) gets its shares, and those of the two ages its look-back reads,
    // from age 1. The listings, the rows and the other types work out every
    // age.
    const bool lazy = scenario::IsTalvekMode(scen) && !rows && !OptionIsSet(OptionFlag::TEST);
    for (Pollutant p : index_range<Pollutant>(1, 11)) {
        if (!POL_CALC(p) || st.evap != (p == Pollutant::EvapHC)) continue;
        begin_pollutant(st, p);
        if (lazy) {
            int worked = 1;  // the ages up to this one hold their start-of-year shares
            for (int j = 1; j <= last; ++j) {
                find_year(st, programs, sched, j);
                if (j > 1 && j < last && !st.IMSeen && !st.year_active) continue;
                for (int k = std::max({worked + 1, j - 2, 2}); k <= j; ++k) IM_Age_StepUninspected(k);
                act_year(st, sched, j);
                Store_TG_IMBER(j);
                if (j < kAgeCount) IM_Age_Step(j, j + 1);
                worked = j + 1;
            }
            continue;
        }
        for (int j = 1; j <= last; ++j) {
            simulate_year(st, programs, sched, j);
            Store_TG_IMBER(j);
            if (rows) Write_RegFrac_Row(j);
            if (j < kAgeCount) IM_Age_Step(j, j + 1);
        }
    }
    if (observer()) observer()(pos);
}

void im_detail::FullYearExhaustShares(const RegDistExTable& d, int j, float* share) noexcept {
    const Pollutant p = IM_MODEL_STATE().pol;
    const Age age = index_from<Age>(j);
    for (Regime r : kRegimeRange) share[RegimePlace(r)] = d(1, r, age, p) + d(2, r, age, p);
}

void im_detail::FullYearEvapShares(const RegDistEvTable& d, int j, BasicMode m, float* share) noexcept {
    const Age age = index_from<Age>(j);
    for (Regime r : kRegimeRange) share[RegimePlace(r)] = d(1, r, age, m) + d(2, r, age, m);
}

void Store_TG_IMBER(int j) {
    IMModelState& st = IM_MODEL_STATE();
    const int s = st.slot;
    if (st.evap) {
        EvRegFracImTable& post = EV_REGFRAC_POST_IM();
        for (BasicMode k : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(k, Pollutant::EvapHC)) continue;
            float share[kRegimes];
            FullYearEvapShares(st.REGDIST_EV_IM, j, k, share);
            for (Regime r : kRegimeRange) post(r, index_from<Age>(j), k, index_from<TgSlot>(s)) = share[RegimePlace(r)];
        }
        return;
    }
    const Pollutant p = st.pol;
    const BerViews& v = CallViews();
    const RegBerTable& ber = REG_BER();
    float share[5];
    FullYearExhaustShares(st.REGDIST_EX_IM, j, share);
    float check = 0.0f;
    for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
        if (!MODE_ON(bm, p) || bm == COMP_MODE(p)) continue;
        float* out = v.post_im.at(j, p, bm, s);
        if (bm == exh_mode::Idle) {
            CopySets(v.post_im, out, v.pre_im, v.pre_im.at(j, p, bm, s));
        } else {
            WeightedSets(v.post_im, out, share, ber, j, p, bm);
        }
        check += out[0];
    }
    if (!std::isfinite(check))
        FailInputFile("Calc_TG_IMBER", "A rate after I/M is not a finite number (group " + std::to_string(st.tg) +
                                           ", age " + std::to_string(j) + ").");
}

void Write_RegFrac_Row(int j) {
    const IMModelState& st = IM_MODEL_STATE();
    const int ip = index_value(st.pol);
    if (ip < 1 || ip > 3) return;
    std::array<float, 5> f{};
    FullYearExhaustShares(st.REGDIST_EX_IM, j, f.data());
    static std::string row;  // calculation thread only
    RegFracRowInto(row, 1, st.veh_class, st.model_year_index, st.tg, j, st.pol, f);
    CheckedWriteLine(63 + ip, row, "Write_RegFrac_Row");
}

void RegFracRowInto(std::string& row, int im_set, VehClass veh_class, int model_year_index, int tg, int age,
                    Pollutant pollutant, const std::array<float, 5>& shares) {
    // Built in a buffer of its own, field by field, then taken whole.
    char buf[160];
    char* p = buf;
    p = put_int_field(p, im_set, 2);
    *p++ = ' ';
    p = put_int_field(p, index_value(veh_class), 2);
    *p++ = ' ';
    p = put_int_field(p, model_year_index, 2);
    *p++ = ' ';
    p = put_int_field(p, tg, 3);
    *p++ = ' ';
    p = put_int_field(p, age, 2);
    *p++ = ' ';
    p = put_int_field(p, index_value(pollutant), 2);
    for (float v : shares) {
        *p++ = ' ';
        p = put_fixed_field(p, v, 7, 5, "Write_RegFrac_Row");
    }
    *p++ = ' ';
    row.assign(buf, p);
}

std::string GasCapRow7171(VehClass veh_class, int tg, int age, int gc_age, float odo, float g2, float g1, float g3) {
    std::string row = "GCF Age and Odo";
    for (int v : {index_value(veh_class), tg, age, gc_age}) {
        row += ',';
        put_int(row, v, 3);
    }
    for (float v : {odo, g2, g1, g3}) {
        row += ',';
        put_sci(row, v, "IM_Prepare_Evap");
    }
    return row;
}

std::string GasCapRow7172(int scenario, int area, int model_year, int gc_age, int age, VehClass veh_class, int tg,
                          float g2, float g1, float odo, float odo_age) {
    std::string row = "GCF Age and Odo";
    for (int v : {scenario, area, model_year, gc_age, age, index_value(veh_class), tg}) {
        row += ',';
        put_int(row, v, 4);
    }
    for (float v : {g2, g1, odo, odo_age}) {
        row += ',';
        put_sci(row, v, "IM_Prepare_Evap");
    }
    return row;
}

}  // namespace zanto::engine
