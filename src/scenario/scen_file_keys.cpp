// The keys of the scenario file (see the header).
#include "scenario/scen_file_keys.hpp"

#include <algorithm>

namespace zanto::scenario {

namespace {

// Answers which words may stand in which block of the scenario file, from constant tables fixed at
// compile time. Each key list is tied by one row of kBlocks to its block and to the word that ends
// it, and the lookups go from the enum value straight to that row, then search its list. Matching
// is exact and case-sensitive against upper-case entries, so a key written as "Area-Type" has to
// be upper-cased before it is asked about. Nothing here changes at run time, so the calls need no
// order and the returned views stay valid for the whole run.
constexpr std::string_view kHeaderWords[] = {
    "ZANTOVQ42-HEADER",  "ZANTOVQ41-HEADER",  "ZANTOVQ34-HEADER", "ZANTOVQ337-HEADER", "ZANTOVQ335-HEADER",
    "ZANTOVQ33-HEADER",  "ZANTOVQ32B-HEADER", "ZANTOVQ31-HEADER", "ZANTOVQ3B-HEADER",  "ZANTOVQ30-HEADER",
    "ZANTOVQ26-HEADER",  "ZANTOVQ25-HEADER",  "ZANTOVQ21-HEADER"};

// The top level takes a header word too (IsScenHeaderWord).
constexpr std::string_view kFileKeys[] = {"BEGIN-IM", "BEGIN-SCENARIO", "BEGIN-SCENARIO-IM",
                                          "BEGIN-SCENARIO-PROGDATA"};

constexpr std::string_view kHeaderKeys[] = {"VERSION", "SCENARIO-COUNT", "VQ-IM", "VQUNITS"};

constexpr std::string_view kIMBlockKeys[] = {"IM-PROGRAM-COUNT", "BEGIN-IM-PROGRAM"};

// The programme's own keys, then one key per subprogramme field (one value
// per subprogramme each).
constexpr std::string_view kIMProgramKeys[] = {
    "IM-PROGRAM-KEY", "IM-PROGRAM-DESCRIPT", "IM-START", "IM-SUBPROGRAMS",
    "IM-FREQUENCY", "IM-TESTTYPE", "IM-VISUALFUNCTIONAL", "IM-STRINGENCY", "IM-REPAIRCOSTLIMIT",
    "IM-MECHINSPEFFECTIVENESS", "IM-MINAGE", "IM-MAXAGE", "IM-MINMYR", "IM-MAXMYR", "IM-FREEYEARS", "IM-SKIP",
    "IM-FREEYEARSCOO", "IM-MECHREPAIREFFECTIVENESS", "IM-EVAPTESTTYPE", "IM-COORATE", "IM-ROADSIDERATE",
    "IM-RSDRATE", "IM-TDRATE", "IM-GROSSPOLLUTERANNUALYEARS", "IM-HEP", "IM-BADTEST", "IM-OBDII",
    "IM-VEHICLEINCLUDED", "IM-TECHGROUP"};

// Singular and plural spellings are separate entries because the search knows no aliases; the
// block writer uses the singular "Zanto-Speed". TALVEK-HOURLY and TALVEK-DAILY are two keys for
// one flag, of which the writer puts out one, without a value. FILESURVST is accepted here
// although the writer leaves it out.
constexpr std::string_view kScenarioKeys[] = {
    "TITLE", "PROGRAM-MODE", "AREA-METHOD", "AREA-TYPE", "AREA-NUMBER", "HC-MODE", "PM-MODE",
    "CYR", "BYR", "MYR", "VEHICLES", "SEASON",
    "TALVEK-REPORTS", "TALVEK-HOURLY", "TALVEK-DAILY", "TALVEK-SPEEDS",
    "ZANTO-REPORTS", "ZANTO-SPEED", "ZANTO-SPEEDS", "ZANTO-TEMP", "ZANTO-TEMPS", "ZANTO-RH", "ZANTO-RHS",
    "QUILMARD-REPORTS", "QUILMARD-BAGOPTIONS", "QUILMARD-CORRECTIONFACTORS",
    "FILEPOPG", "FILEREGG", "FILESURV", "FILESURVST"};

// The area schedule has no row of its own in kBlocks, so its begin and end words are both listed
// as ordinary keys of the surrounding block.
constexpr std::string_view kScenarioIMKeys[] = {"BEGIN-IM-AREASCHED", "AREA-NUMBER", "SCHEDULE-ITEM",
                                                "END-IM-AREASCHED"};

constexpr std::string_view kProgDataKeys[] = {"BEGIN-DATA-ITEM"};

constexpr std::string_view kDataItemKeys[] = {"DATATYPE", "APPLIES-TO", "REAL-VALUE", "INTEGER-VALUE",
                                              "BEGIN-REAL-ARRAY"};

constexpr std::string_view kRealArrayKeys[] = {"DIMS", "DATA"};

// The row order is part of the lookup, since ScenFileBlock uses the enum value as the index. The
// top level has an empty end word, as no key closes it. End words are held apart from the keys, so
// IsScenFileKey(ScenBlock::Scenario, "END-SCENARIO") is false.
constexpr ScenBlockKeys kBlocks[] = {
    {ScenBlock::File, "", kFileKeys},
    {ScenBlock::Header, "END-HEADER", kHeaderKeys},
    {ScenBlock::IMBlock, "END-IM", kIMBlockKeys},
    {ScenBlock::IMProgram, "END-IM-PROGRAM", kIMProgramKeys},
    {ScenBlock::Scenario, "END-SCENARIO", kScenarioKeys},
    {ScenBlock::ScenarioIM, "END-SCENARIO-IM", kScenarioIMKeys},
    {ScenBlock::ProgData, "END-SCENARIO-PROGDATA", kProgDataKeys},
    {ScenBlock::DataItem, "END-DATA-ITEM", kDataItemKeys},
    {ScenBlock::RealArray, "END-REAL-ARRAY", kRealArrayKeys},
};

// Each block at the place of its enum value.
constexpr bool InEnumOrder() {
    for (int i = 0; i < static_cast<int>(std::size(kBlocks)); ++i)
        if (static_cast<int>(kBlocks[i].block) != i) return false;
    return true;
}
// Swapping two rows stops the build here instead of giving a block its neighbour's keys. Only rows
// that exist are compared, so a value added at the end of the enum needs its row added by hand.
static_assert(InEnumOrder());

bool Holds(std::span<const std::string_view> keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

std::span<const ScenBlockKeys> ScenFileBlocks() { return kBlocks; }

// The index is not checked at run time; the block must be one that has a row.
const ScenBlockKeys& ScenFileBlock(ScenBlock block) { return kBlocks[static_cast<int>(block)]; }

// For ScenBlock::File a header word gives false, because those are kept in their own table; ask
// IsScenHeaderWord as well.
bool IsScenFileKey(ScenBlock block, std::string_view key) { return Holds(ScenFileBlock(block).keys, key); }

std::span<const std::string_view> ScenHeaderWords() { return kHeaderWords; }

bool IsScenHeaderWord(std::string_view key) { return Holds(kHeaderWords, key); }

}  // namespace zanto::scenario
