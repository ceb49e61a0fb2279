// The program-wide work arrays of the exhaust basic-rate step.
#include "engine/factors/regimes.hpp"

namespace zanto::engine {

RegBerTable& REG_BER() {
    static RegBerTable t;
    return t;
}

RegFracTable& REGFRAC() {
    static RegFracTable t;
    return t;
}

NegNormSlotTable& NEGNORM_AGE_SLOT() {
    static NegNormSlotTable t;
    return t;
}

NegNormMyTable& NEGNORM_AGE_MY() {
    static NegNormMyTable t;
    return t;
}

}  // namespace zanto::engine
