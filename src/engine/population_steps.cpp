// The daily and hourly activity entries of the calendar-year start, empty
// until the activity build is part of the program (see the header).
#include "engine/population_steps.hpp"

namespace zanto::engine {

void Area_Activity(scenario::ScenRec&, RunPosition&) {}
void Area_Hourly_Activity(scenario::ScenRec&, RunPosition&) {}

}  // namespace zanto::engine
