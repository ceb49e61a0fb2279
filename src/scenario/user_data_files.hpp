// The four user data files a scenario may name: population growth rates
// (FILEPOPG), regime growth rates (FILEREGG), survival rates (FILESURV) and
// short-term survival rates (FILESURVST). Each file is read whole into a
// staging list; its lines reach the program data only when every line was
// accepted, and the file is closed on every path.
#pragma once

#include "scenario/scen_rec.hpp"

#include <string>
#include <string_view>

namespace zanto::scenario {

enum class UserFileKind { PopG = 1, RegG = 2, Surv = 3, SurvST = 4 };

// Channels of the user data files (the two survival kinds share one).
inline constexpr int kPopGUnit = 16;
inline constexpr int kRegGUnit = 17;
inline constexpr int kSurvUnit = 18;
// Channels of the survival dumps of the TEST option.
inline constexpr int kSurvDumpUnit = 7178;
inline constexpr int kSurvSTDumpUnit = 7179;

// Reads the named file of the kind (name with its case kept). True when it
// was read to its end and its values were stored; the scenario's file name
// and use flag are set to the outcome. On an open failure the open-error
// text is left in ScenFileMsg.
bool ReadUserDataFile(UserFileKind kind, std::string_view name, ScenRec& scen);

// The line checks: a cleaned line (comment removed, control characters as
// blanks, left-adjusted); true when it is accepted, with its values staged.
// A refused line has reported its warning.
bool ReadPopGLine(const std::string& line);
bool ReadRegGLine(const std::string& line);
bool ReadSurvLine(const std::string& line);
bool ReadSurvSTLine(const std::string& line);

}  // namespace zanto::scenario
