// The deterioration lines of a model year: for each computed pollutant and
// mode, the day rate against odometer up to the flex point (zero-mile level
// and first slope) and, beyond it, the best line through the first line's
// value at the flex point (second slope); without and with I/M, and per
// exhaust technology group without I/M when the detailed report asks for
// the group detail. Odometers in units of 10,000 miles.
#include "engine/detail/lsq_fit.hpp"
#include "engine/detail/quilmard_calc.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"

#include <array>
#include <span>

namespace zanto::engine {

namespace {

struct Line {
    float zml = 0.0f;
    float det1 = 0.0f;
    float det2 = 0.0f;
};

using AgeValues = std::array<float, kAgeCount>;

// The two-part line over ages 1..upper with the flex point at age `flex`.
Line two_part_fit(int flex, int upper, const AgeValues& x, const AgeValues& y, std::span<const float> w) {
    Line l;
    LSQ_Fit(kFitLine, 0, 1, flex, x, y, w, l.zml, l.det1);
    if (flex >= upper) {
        l.det2 = l.det1;
        return l;
    }
    const float o = x[static_cast<std::size_t>(flex - 1)];
    const float at_flex = l.zml + l.det1 * o;
    AgeValues xs{}, ys{};
    for (int a = flex + 1; a <= upper; ++a) {
        const auto k = static_cast<std::size_t>(a - 1);
        xs[k] = x[k] - o;
        ys[k] = y[k] - at_flex;
    }
    float unused = 0.0f;
    LSQ_Fit(kFitThroughZero, 0, flex + 1, upper, xs, ys, w, unused, l.det2);
    return l;
}

}  // namespace

void Quilmard_Regressions(const scenario::ScenRec& scen, const RunPosition& pos, const QuilmardWork& w) {
    RunArrays& ra = RUN_ARRAYS();
    const int myi = pos.model_year_index;
    const ModelYearIdx my = index_from<ModelYearIdx>(myi);
    const int upper = w.upper_age;
    // One flex age for both lines of the model year.
    for (Pollutant p : index_range<Pollutant>(1, 11)) NEGNORM_AGE_MY()(2, myi, p) = NEGNORM_AGE_MY()(1, myi, p);
    AgeValues odo{}, y{};
    for (int a = 1; a <= kAgeCount; ++a) odo[static_cast<std::size_t>(a - 1)] = w.odo_my_age(index_from<Age>(a));
    const std::span<const float> weight(&w.reg_weight(index_from<Age>(1), Fuel::All), kAgeCount);
    const bool groups = scen.quilmard_rpt(scenario::QuilmardReport::OUT_TGDetail) && ra.TG_BEF_ZML.allocated();
    const RunArrays::BasicRateArray& ber = ra.TG_BER_NO_IM;

    for (Pollutant p : index_range<Pollutant>(1, 11)) {
        if (!POLFLAG(p)) continue;
        const int flex = FlexAge(1, myi, p, upper);
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(m, p)) continue;
            for (int k = 0; k < 2; ++k) {
                const RunArrays::MyRateArray& rates = k == 0 ? ra.MYR_RATE_NOIM : ra.MYR_RATE_IM;
                y.fill(0.0f);
                for (Age a : index_range<Age>(1, upper))
                    y[static_cast<std::size_t>(index_value(a) - 1)] = rates(kDayHour, m, p, a, my);
                const Line l = two_part_fit(flex, upper, odo, y, weight);
                (k == 0 ? ra.BEF_ZML_NOIM : ra.BEF_ZML_IM)(my, p, m) = l.zml;
                (k == 0 ? ra.BEF_DET1_NOIM : ra.BEF_DET1_IM)(my, p, m) = l.det1;
                (k == 0 ? ra.BEF_DET2_NOIM : ra.BEF_DET2_IM)(my, p, m) = l.det2;
            }
            if (!groups) continue;
            for (TgSlot j : index_range<TgSlot>(1, kTgSlotsUsed)) {
                if (Get_TG_Id(p, index_value(j)) <= 0) break;
                const Fuel f = Get_TG_FuelIdx(p, index_value(j));
                AgeValues x{};
                y.fill(0.0f);
                for (Age a : index_range<Age>(1, upper)) {
                    const auto i = static_cast<std::size_t>(index_value(a) - 1);
                    x[i] = w.odo_fuel_age(a, f);
                    y[i] = ber(a, p, m, j, RegimeSet::ALL);
                }
                const Line l = two_part_fit(TgFlexAge(index_value(j), p, upper), upper, x, y, weight);
                ra.TG_BEF_ZML(j, p, m, my) = l.zml;
                ra.TG_BEF_DET1(j, p, m, my) = l.det1;
                ra.TG_BEF_DET2(j, p, m, my) = l.det2;
            }
        }
    }
}

}  // namespace zanto::engine
