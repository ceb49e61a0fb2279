// The rows of the model-year emission-factor files: .my1 (rates without
// I/M, channel 53) and .my2 (rates with I/M, channel 54). For every age of
// the step's model year one row in each file: class, model year, age, the
// area's odometer (miles) and travel share at that age, the day rates of the
// hydrocarbon choice, CO, NOx and particulates in the bag option's exhaust
// mode and of the six evaporative modes, and the flex-point ages without I/M
// of the hydrocarbon choice, CO, NOx, particulates and evaporative HC.
//
// Plain form: fixed columns of 149 characters
//   (2X, I2, 1X, I4, 1X, I2, 1X, F8.0, 1X, F7.5, 10(1X, F9.4), 5(1X, I3)).
// With the option EFOR: the 20 fields separated by tabs, the reals in the
// free form of RealToTextF and "0" for an exact zero.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <string>

namespace zanto::reports {

// The rate file of a channel: .my1 without I/M, .my2 with I/M.
inline constexpr int kMyRowChannelNoIM = 53;
inline constexpr int kMyRowChannelIM = 54;
inline constexpr std::size_t kMyRowWidth = 149;

// Writes the row of one age to one of the two channels (checked writes; a
// value that is not finite fails the input file).
void Print_My_Row(const scenario::ScenRec& scen, const RunPosition& pos, int age, int channel);

}  // namespace zanto::reports

namespace zanto::reports {

// The rows of the step's vehicle class and model year, ages 1 to the model
// year's age in the calendar year (at most 45): each age's .my1 row, then its
// .my2 row. Called by the per-model-year calculation once it has the model
// year's day rates and before it fits their lines.
void Print_My(scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::reports
