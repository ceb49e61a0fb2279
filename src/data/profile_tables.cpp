// The hourly-profile loading sequence; the other loaders declared in
// profile_tables.hpp live beside their tables (im_rate_tables.cpp,
// evap_tables.cpp, hourly_profiles.cpp, climate_tables.cpp).
#include "data/profile_tables.hpp"

namespace zanto::data {

void Load_Hourly_Profiles() {
    Load_Hourly_VKT_Pct();
    Load_Trip_Duration_Defaults();
    Load_Soak_Defaults();
    Load_Parked_Defaults();
    Load_Idle_Duration_Defaults();
}

}  // namespace zanto::data
