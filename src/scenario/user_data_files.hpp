// The four user data files a scenario may name: population growth rates
// (FILEPOPG), regime growth rates (FILEREGG), survival rates (FILESURV) and
// short-term survival rates (FILESURVST). Each file is read whole into a
// staging list; its lines reach the program data only when every line was
// accepted, and the file is closed on every path.
#pragma once

#include "scenario/scen_rec.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::scenario {

enum class UserFileKind { PopG = 1, RegG = 2, Surv = 3, SurvST = 4 };

// A user data file's name holds at most this many characters.
inline constexpr std::size_t kUserFileNameLength = 260;

// Channels of the user data files (the two survival kinds share one).
inline constexpr int kPopGUnit = 16;
inline constexpr int kRegGUnit = 17;
inline constexpr int kSurvUnit = 18;
// Channels of the survival dumps of the TEST option.
inline constexpr int kSurvDumpUnit = 7178;
inline constexpr int kSurvSTDumpUnit = 7179;

// The scenario's file name of the kind.
const std::string& UserFileOf(const ScenRec& scen, UserFileKind kind);
std::string& UserFileOf(ScenRec& scen, UserFileKind kind);

// Reads the named file of the kind (name with its case kept). True when it
// was read to its end and its values were stored; the scenario's file name
// and use flag are set to the outcome. On an open failure the open-error
// text is left in ScenFileMsg.
bool ReadUserDataFile(UserFileKind kind, std::string_view name, ScenRec& scen);

// The user data files the scenario file names, each once: the values of its
// FILEPOPG, FILEREGG, FILESURV and FILESURVST lines as the reader takes them,
// wherever they stand (a file the reader would stop before is named too).
// Read on the scenario file's channel, which must be free; none when the
// file cannot be read.
std::vector<std::string> UserDataFileNames(std::string_view scen_file);

// The line checks: a cleaned line (comment removed, control characters as
// blanks, left-adjusted); true when it is accepted, with its values staged.
// A refused line has reported its warning.
bool ReadPopGLine(const std::string& line);
bool ReadRegGLine(const std::string& line);
bool ReadSurvLine(const std::string& line);
bool ReadSurvSTLine(const std::string& line);

}  // namespace zanto::scenario
