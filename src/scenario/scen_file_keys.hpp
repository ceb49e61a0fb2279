// The keys of the scenario file, block by block, as the reader compares them
// (upper case): the words that may stand at the top of the file, and for each
// block the keys it takes and the key that closes it. The block readers take
// a key only when it is in their block's list here (any other is answered
// "Error: Unexpected token"), so these lists are the whole of what the reader
// accepts; the help book's page on the scenario file is checked against them.
#pragma once

#include <span>
#include <string_view>

namespace zanto::scenario {

enum class ScenBlock {
    File,        // the top level: the header word and the BEGIN- keys
    Header,      // a header word ... END-HEADER
    IMBlock,     // BEGIN-IM ... END-IM
    IMProgram,   // BEGIN-IM-PROGRAM ... END-IM-PROGRAM
    Scenario,    // BEGIN-SCENARIO ... END-SCENARIO
    ScenarioIM,  // BEGIN-SCENARIO-IM ... END-SCENARIO-IM
    ProgData,    // BEGIN-SCENARIO-PROGDATA ... END-SCENARIO-PROGDATA
    DataItem,    // BEGIN-DATA-ITEM ... END-DATA-ITEM
    RealArray,   // BEGIN-REAL-ARRAY ... END-REAL-ARRAY
};

struct ScenBlockKeys {
    ScenBlock block;
    std::string_view end_key;  // "" for the top level, which ends with the file
    std::span<const std::string_view> keys;
};

// Every block, top level first.
std::span<const ScenBlockKeys> ScenFileBlocks();
const ScenBlockKeys& ScenFileBlock(ScenBlock block);
// True when the block takes the key (its closing key aside).
bool IsScenFileKey(ScenBlock block, std::string_view key);

// The thirteen header words a file may begin with; all are read alike (the
// VERSION record, not the word, says which program wrote the file).
std::span<const std::string_view> ScenHeaderWords();
bool IsScenHeaderWord(std::string_view key);

}  // namespace zanto::scenario
