// Built-in basic-rate coefficients of the evaporative pollutant (4).
#include "data/basic_rate_tables.hpp"

namespace zanto::data {

void Load_Evap_BER_Cells() {}

}  // namespace zanto::data
