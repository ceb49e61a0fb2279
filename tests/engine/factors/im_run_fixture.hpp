// Shared fixture of the tests that run scenarios through the I/M regime
// model: the model's observer and the area's speed fractions are cleared
// after each test.
#pragma once

#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/run_fixture.hpp"

namespace zanto::test {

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
