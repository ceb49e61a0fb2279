// Shared fixture of the tests that run scenarios through the I/M regime
// model: the model's observer and the area's speed fractions are cleared
// after each test.
#pragma once

#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/run_fixture.hpp"

#include <algorithm>

namespace zanto::test {

// A tail of dirty regimes (Moderate and up, High and up, ...) of the shares
// `with` above the same tail of `without`: the first regime of the tail, or 0.
inline int TailAbove(const float* with, const float* without) {
    float tw = 0.0f, tn = 0.0f;
    for (int r = 5; r >= 2; --r) {
        tw += with[r - 1];
        tn += without[r - 1];
        if (tw > tn + 1e-6f) return r;
    }
    return 0;
}

// In the regime model's state of its last call: whether the exhaust shares
// of a pollutant at an age, before or after the year's inspection, hold more
// of the fleet in a tail of dirty regimes than the fleet without I/M.
inline bool ExhaustTailAbove(Pollutant pol, int a) {
    const engine::IMModelState& st = engine::IM_MODEL_STATE();
    float no[5], pre[5], post[5];
    for (int r = 1; r <= 5; ++r) {
        const auto g = static_cast<engine::Regime>(r);
        no[r - 1] = engine::REGFRAC()(g, a, pol);
        pre[r - 1] = st.REGDIST_EX(1, g, static_cast<Age>(a), pol) + st.REGDIST_EX(2, g, static_cast<Age>(a), pol);
        post[r - 1] =
            st.REGDIST_EX_IM(1, g, static_cast<Age>(a), pol) + st.REGDIST_EX_IM(2, g, static_cast<Age>(a), pol);
    }
    return TailAbove(pre, no) != 0 || TailAbove(post, no) != 0;
}

class ImRunFixture : public RunFixture {
protected:
    void TearDown() override {
        engine::SetIMBERObserver({});
        // The runs leave the area's speed fractions behind; later tests of
        // the same process expect them clear.
        engine::SPDFRAC_AVG().zero();
        engine::SPDFRAC_SUB().zero();
        RunFixture::TearDown();
    }
};

}  // namespace zanto::test
