// The I/M regime parameters of the scenario file and their rows.
#include "scenario/im_regime_inputs.hpp"

namespace zanto::scenario {

// Keeps the regime parameters as one object, made on the first call and returned by reference, so
// an edit is seen by later callers.
IMRegimeInputs& IM_REGIME_INPUTS() {
    static IMRegimeInputs in;
    return in;
}

// The row counts from 1, so test for 0 and subtract 1 before indexing IMRegimeParams: a diesel PLB
// gives row 5, held at [4].
int IMRegimeRowOf(VehClass veh_class, Fuel fuel) noexcept {
    const bool petrol = fuel == Fuel::Petrol, diesel = fuel == Fuel::Diesel, lpg = fuel == Fuel::LPG;
    switch (veh_class) {
    case VehClass::PC: return petrol ? 1 : 0;
    case VehClass::TAXI: return lpg ? 2 : 0;
    case VehClass::PLB: return lpg ? 3 : diesel ? 5 : 0;
    case VehClass::PV5: return lpg ? 4 : 0;
    case VehClass::LGV3: case VehClass::LGV4: return diesel ? 6 : 0;
    case VehClass::LGV6: return diesel ? 7 : 0;
    case VehClass::HGV7: return diesel ? 8 : 0;
    case VehClass::HGV8: return diesel ? 9 : 0;
    case VehClass::NFB6: return diesel ? 10 : 0;
    case VehClass::NFB7: return diesel ? 11 : 0;
    case VehClass::NFB8: return diesel ? 12 : 0;
    case VehClass::MC: return petrol ? 13 : 0;
    default: return 0;
    }
}

}  // namespace zanto::scenario
