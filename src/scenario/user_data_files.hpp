// The four user data files a scenario may name: population growth rates
// (FILEPOPG), regime growth rates (FILEREGG), survival rates (FILESURV) and
// short-term survival rates (FILESURVST). Each file is read whole into a
// staging list of its accepted lines (the file's part of the scenario model)
// and checked when the scenario file is read; the lines go into the
// scenario's record only when every line was accepted, and the file is
// closed on every path. The tables they replace are not touched then: a
// file acts from the scenario that names it to the end of its input file,
// and the program data's owner puts the tables in the state of each scenario
// before it runs (UserFilesFor).
#pragma once

#include "scenario/scen_list.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/user_file_lines.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::scenario {

// A user data file's name holds at most this many characters.
inline constexpr std::size_t kUserFileNameLength = 260;

// Channels of the user data files (the two survival kinds share one).
inline constexpr int kPopGUnit = 16;
inline constexpr int kRegGUnit = 17;
inline constexpr int kSurvUnit = 18;
// Channels of the survival dumps of the TEST option.
inline constexpr int kSurvDumpUnit = 7178;
inline constexpr int kSurvSTDumpUnit = 7179;

// What the user data files give a scenario to run with: of each kind, for
// every year and fuel (population growth), regime, pollutant and group
// (regime growth) or class and fuel (survival, short-term survival) the last
// line among the files of the scenarios of the list before it and of its
// own, in file order, the lines in the order of those keys; and whether one
// of those scenarios names a regime-growth file (read to its end, though it
// may hold no line), which switches the regime-growth lookup on. A file
// acts from the scenario that names it to the end of its input file; a
// scenario whose use flag of a kind is off gives nothing of that kind.
struct UserFilesInEffect {
    UserFileLines lines;
    bool regime_growth = false;
    bool operator==(const UserFilesInEffect&) const = default;
};
UserFilesInEffect UserFilesFor(const ScenarioList& list, const ScenRec& scen);

// What of the files of the kind of the scenarios before the scenario in the
// list still acts where its own file of the kind acts: the number of keys
// (lines in effect) the own file does not replace, and the files those
// lines come from (as given, each once, in file order). Nothing when the
// scenario names no file of the kind.
struct UserFileLeftover {
    int lines = 0;
    std::vector<std::string> files;
};
UserFileLeftover UserFileLinesNotReplaced(const ScenarioList& list, const ScenRec& scen, UserFileKind kind);

// The user data files whose lines a scenario runs with: of each kind, in
// the order of the scenarios that name them, the file (as the scenario file
// names it), the number of the scenario that names it (the scenario itself,
// or one before it in the list: a file acts to the end of its input file)
// and how many of its lines are in effect there (those no later file of the
// kind replaces). A file none of whose lines is in effect is not listed.
struct UserFileActing {
    UserFileKind kind = UserFileKind::PopG;
    std::string file;
    int scen_no = 0;
    int lines = 0;
};
std::vector<UserFileActing> UserFilesActingIn(const ScenarioList& list, const ScenRec& scen);

// The text of the information that names a file of the kind read to its
// end ("User-specific Population Growth Rate File: "), which the file's
// name follows.
std::string_view UserFileReadText(UserFileKind kind);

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
// was read to its end; its accepted lines then follow the scenario's lines
// of the kind (those of an earlier file of the kind in its block, over
// which they act). The scenario's file name (as given) and use flag are set
// to the outcome; a file refused leaves the scenario no line of the kind.
// On an open failure the open-error text is left in ScenFileMsg, followed,
// for a file found nowhere, by the places it was looked for.
bool ReadUserDataFile(UserFileKind kind, std::string_view name, ScenRec& scen);

// The line checks: a cleaned line (comment removed, control characters as
// blanks, left-adjusted); true when it is accepted, with its values staged.
// A refused line has reported its warning. A survival row whose rate rises
// from one age to the next is accepted and told, naming its file and line,
// the class, the fuel and the first age where it rises with the rate of the
// age before, once the file is read to its end.
bool ReadPopGLine(const std::string& line);
bool ReadRegGLine(const std::string& line);
bool ReadSurvLine(const std::string& line);
bool ReadSurvSTLine(const std::string& line);

// A survival rate is the share, from 0 to 1, of a model year's vehicles
// still in use at an age: a rate of a survival file outside it refuses its
// line. (A zero stays zero: it is not a row without data.)
bool IsSurvivalRate(float rate) noexcept;

}  // namespace zanto::scenario
