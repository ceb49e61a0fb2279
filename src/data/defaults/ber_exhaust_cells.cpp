// Built-in basic-rate coefficients of the exhaust pollutants.
#include "data/basic_rate_tables.hpp"

namespace zanto::data {

void Load_Exhaust_BER_Cells() {}

}  // namespace zanto::data
