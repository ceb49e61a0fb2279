// Loaders of the built-in profile tables: the I/M regime-rate tables, the
// evaporative temperature tables, the hourly activity profiles and duration
// distributions, and the per-area climate, start-rate and area-weight tables.
// The program-data reset and the program-constant loading call these in their
// fixed order; each puts the built-in values of its tables back in place.
// The tables themselves: im_rate_tables.hpp, evap_tables.hpp,
// hourly_profiles.hpp, climate_tables.hpp.
#pragma once

namespace zanto::data {

// I/M regime-rate tables by exhaust technology group (once per input file).
void Load_IM_StringencyRate_Defaults();
void Load_IM_ChecksRate_Defaults();
void Load_IM_TestRate_Defaults();

// Evaporative temperature polynomials and weights (once per input file).
void Load_EvapTemp_Defaults();

// Hourly start and travel profiles and the duration distributions (once per
// input file); calls the five loaders below in this order.
void Load_Hourly_Profiles();
void Load_Hourly_VKT_Pct();
void Load_Trip_Duration_Defaults();
void Load_Soak_Defaults();
void Load_Parked_Defaults();
void Load_Idle_Duration_Defaults();

// Area-averaging weights (once per input file).
void Load_AreaWeight_Defaults();

// Program constants restored before every scenario.
void Load_StartRate_Defaults();
void Load_RVP_Defaults();
void Load_Temp_Defaults();
void Load_RH_Defaults();

}  // namespace zanto::data
