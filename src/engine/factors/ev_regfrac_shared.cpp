// The evaporative regime fractions (see the header).
#include "engine/factors/ev_regfrac_shared.hpp"

namespace zanto::engine {

EvRegFracTable& EV_REGFRAC() {
    static EvRegFracTable t;
    return t;
}

}  // namespace zanto::engine
