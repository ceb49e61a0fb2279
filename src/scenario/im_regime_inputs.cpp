// The I/M regime parameters of the scenario file and their rows.
#include "scenario/im_regime_inputs.hpp"

namespace zanto::scenario {

IMRegimeInputs& IM_REGIME_INPUTS() {
    static IMRegimeInputs in;
    return in;
}

int IMRegimeRowOf(int veh_class, int fuel) noexcept {
    constexpr int petrol = 1, diesel = 2, lpg = 3;
    switch (veh_class) {
    case 1: return fuel == petrol ? 1 : 0;
    case 2: return fuel == lpg ? 2 : 0;
    case 8: return fuel == lpg ? 3 : fuel == diesel ? 5 : 0;
    case 10: return fuel == lpg ? 4 : 0;
    case 3: case 4: return fuel == diesel ? 6 : 0;
    case 5: return fuel == diesel ? 7 : 0;
    case 6: return fuel == diesel ? 8 : 0;
    case 7: return fuel == diesel ? 9 : 0;
    case 11: return fuel == diesel ? 10 : 0;
    case 12: return fuel == diesel ? 11 : 0;
    case 13: return fuel == diesel ? 12 : 0;
    case 16: return fuel == petrol ? 13 : 0;
    default: return 0;
    }
}

}  // namespace zanto::scenario
