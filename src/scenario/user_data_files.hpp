// The four user data files a scenario may name: population growth rates
// (FILEPOPG), regime growth rates (FILEREGG), survival rates (FILESURV) and
// short-term survival rates (FILESURVST). Each file is read whole into a
// staging list of its accepted lines (the file's part of the scenario model);
// they reach the program data, through the store the owner of the tables
// installs, only when every line was accepted, and the file is closed on
// every path.
#pragma once

#include "scenario/scen_rec.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <span>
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

// The accepted lines of a user data file, in file order.
inline constexpr int kPopGRates = 16;
inline constexpr int kRegGValues = 20;
inline constexpr int kSurvAges = 46;
// Population growth rates of a calendar year and fuel, classes 1..16.
struct PopGLine {
    int year, fuel;
    std::array<float, kPopGRates> rates;
};
// Regime growth of a regime, pollutant and exhaust group: the odometer bin
// width and the percentages of bins 1..20.
struct RegGLine {
    int regime, pollutant, tg;
    float bin_size;
    std::array<float, kRegGValues> values;
};
// Survival rates of a class and fuel, ages 0..45.
struct SurvLine {
    int veh, fuel;
    std::array<float, kSurvAges> rates;
};
struct UserFileLines {
    std::vector<PopGLine> popg;
    std::vector<RegGLine> regg;
    std::vector<SurvLine> surv;  // both survival kinds
    void clear() {
        popg.clear();
        regg.clear();
        surv.clear();
    }
};

// Where the lines of a file read to its end go: `store` puts them into the
// tables they replace, `test_dump` writes the TEST option's dump of the kind
// after each read. Installed by the owner of the tables
// (engine::Install_Scenario_Data_Access); a file read to its end without a
// store is reported as an error.
struct UserFileStore {
    std::function<void(UserFileKind, const UserFileLines&)> store;
    std::function<void(UserFileKind)> test_dump;
};
UserFileStore& user_file_store_hook();

// The scenario's file name of the kind.
const std::string& UserFileOf(const ScenRec& scen, UserFileKind kind);
std::string& UserFileOf(ScenRec& scen, UserFileKind kind);

// Where a user data file a scenario file names is read from. A relative
// name is looked for beside the scenario file first (in its folder), then in
// the start-up folder (the name as it stands); an absolute name, or one read
// with no scenario file, stands as it is. A file beside the scenario file
// that its own input file writes (`outputs.own`: its reports, log and lock
// file) is passed over: its run replaces it, so it is never the user's file.
// One that another input file of the batch writes (`outputs.others`) is
// passed over only when the start-up folder holds the name; otherwise it is
// taken, and the batch's check of names keeps the other file from replacing
// what this one reads.
struct UserFileLookup {
    std::string path;     // the file to open: the first place that holds it,
                          // else the name as it stands
    std::string beside;   // the name in the scenario file's folder; "" when
                          // that is the start-up folder or the name is absolute
    bool found = false;   // a file (of any kind, or a link) is there
    bool beside_is_output = false;  // `beside` is a file the run writes, passed over
};
struct BatchOutputs {
    std::span<const std::string> own;     // what the scenario file's input file writes
    std::span<const std::string> others;  // what the batch's other input files write
};
UserFileLookup FindUserDataFile(std::string_view name, std::string_view scen_file, BatchOutputs outputs = {});

// A user data file name of a scenario file (as given, its case kept) and
// where it is read from.
struct ResolvedUserFile {
    std::string given;
    UserFileLookup look;
};
// The user data files the scenario file names, each name once, resolved
// (FindUserDataFile with the files the run writes): the files its
// FILEPOPG, FILEREGG, FILESURV and FILESURVST lines name, wherever the lines
// stand (a file the reader would stop before is named too).
// Read on the scenario file's channel, which must be free; none when the
// file cannot be read.
std::vector<ResolvedUserFile> ResolveUserDataFiles(std::string_view scen_file, BatchOutputs outputs);
// The resolution the run made of the input file it reads, once for the
// input file, so that the batch's check of names and the reader take one
// file for each name: the reader reads a name found here from its file and
// looks any other name up itself (FindUserDataFile beside ScenFileBeingRead).
std::vector<ResolvedUserFile>& PinnedUserDataFiles();

// Reads the named file of the kind (name with its case kept), from where
// PinnedUserDataFiles holds it or FindUserDataFile finds it. True when it
// was read to its end and its values were stored; the scenario's file name
// (as given) and use flag are set to the outcome. On an open failure the
// open-error text is left in ScenFileMsg, followed, for a file found
// nowhere, by the places it was looked for.
bool ReadUserDataFile(UserFileKind kind, std::string_view name, ScenRec& scen);

// The line checks: a cleaned line (comment removed, control characters as
// blanks, left-adjusted); true when it is accepted, with its values staged.
// A refused line has reported its warning.
bool ReadPopGLine(const std::string& line);
bool ReadRegGLine(const std::string& line);
bool ReadSurvLine(const std::string& line);
bool ReadSurvSTLine(const std::string& line);

}  // namespace zanto::scenario
