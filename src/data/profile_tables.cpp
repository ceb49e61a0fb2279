// Loaders of the built-in profile tables (see profile_tables.hpp).
#include "data/profile_tables.hpp"

namespace zanto::data {

void Load_IM_StringencyRate_Defaults() {}
void Load_IM_ChecksRate_Defaults() {}
void Load_IM_TestRate_Defaults() {}
void Load_EvapTemp_Defaults() {}

void Load_Hourly_Profiles() {
    Load_Hourly_VKT_Pct();
    Load_Trip_Duration_Defaults();
    Load_Soak_Defaults();
    Load_Parked_Defaults();
    Load_Idle_Duration_Defaults();
}
void Load_Hourly_VKT_Pct() {}
void Load_Trip_Duration_Defaults() {}
void Load_Soak_Defaults() {}
void Load_Parked_Defaults() {}
void Load_Idle_Duration_Defaults() {}

void Load_AreaWeight_Defaults() {}
void Load_StartRate_Defaults() {}
void Load_RVP_Defaults() {}
void Load_Temp_Defaults() {}
void Load_RH_Defaults() {}

}  // namespace zanto::data
