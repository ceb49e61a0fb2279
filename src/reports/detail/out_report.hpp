// The detailed report (.out, channel 51) of a QUILMARD scenario: at the end
// of every vehicle-class step, the basic emission factor equations of the
// class's selected model years (zero-mile level, first slope, flex point,
// second slope and the levels at 0, 50,000 and 100,000 miles): the tables
// without I/M, then, for the lowest selected class, the I/M programme
// summary, then the tables with I/M, then the technology-group tables. Each
// table opens with the twelve-line banner and its heading.
//
// Odometers, flex points and slopes are in 10,000 miles, so the 50K and 100K
// levels are the lines at 5 and 10. Plain form: fleet rows of 72 and group
// rows of 77 characters in fixed columns. With the option EFOR: tabs between
// the fields and the values in 1PE14.7.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

#include <string>
#include <string_view>

namespace zanto::reports {

inline constexpr int kOutChannel = 51;
inline constexpr std::size_t kCorrOptNameWidth = 12;

// The name of correction option 1..2 ("Uncorrected", "Corrected"), "" else.
std::string_view CORR_OPT_NAME(int correction_option);

// The twelve banner lines, from "1" to " **", naming the file open on the
// channel.
void Print_Out_Banner(const scenario::ScenRec& scen, const RunPosition& pos);

// The heading of a table of fleet equations: the title lines and the column
// lines; `with_im` chooses "With I/M" over "Without I/M".
void Print_Out_BEF(VehClass veh_class, int correction_option, Pollutant pollutant, std::string_view mode_title,
                   bool with_im);
// The heading of a technology-group table (without I/M).
void Print_Out_TG_Heading(VehClass veh_class, int correction_option, Pollutant pollutant,
                          std::string_view mode_title);

// The 50K and 100K levels of a line of zero-mile level z, first slope d1,
// flex point x and second slope d2 (single precision, in this order).
float Level50K(float z, float d1, float x, float d2) noexcept;
float Level100K(float z, float d1, float x, float d2) noexcept;

// The I/M programme summary: the banner, " ** I/M Program Summary", then a
// block per valid programme and subprogramme (or the "No IM programs" or
// warning text when there are none).
void Print_Out_IM(const scenario::ScenRec& scen, const RunPosition& pos, const scenario::IMProgramTable& programs);

}  // namespace zanto::reports

namespace zanto::reports {

void Print_Out(scenario::ScenRec& scen, RunPosition& pos, scenario::IMProgramTable& programs);

}  // namespace zanto::reports
