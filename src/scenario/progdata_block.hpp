// The program-data block of a scenario (BEGIN-SCENARIO-PROGDATA): reading one
// data item (BEGIN-DATA-ITEM ... END-DATA-ITEM) into the scenario's data-edit
// list, and writing the scenario's block with its items.
#pragma once

#include "scenario/scen_file_records.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_limits.hpp"
#include "scenario/wis_records.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zanto::scenario {

// Class order of files written by program major version 2, read through when
// such a file's items are loaded: new class j holds old class remap[j - 1].
inline constexpr std::array<int, 21> V2_CLASS_REMAP = {1,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14,
                                                       15, 16, 17, 18, 19, 2,  9,  10, 20, 21};

// Largest array a data item may carry (elements, and per dimension).
inline constexpr long long kDataItemMaxElements = 1000000;
inline constexpr int kDataItemMaxExtent = 100000;
// Elements that the arrays of all data items of one scenario file may hold
// together; a file beyond it is refused as out of memory.
inline constexpr long long kDataItemFileBudget = 16000000;
// The kinds of an APPLIES-TO line, as the reader compares them (CYR, BYR,
// SEASON, ...).
std::span<const std::string_view> AppliesToKinds();

// True when the key line of a data item holds nothing after its key but a
// note in square brackets (BEGIN-DATA-ITEM, DATA and the lines that close the
// item and its array); otherwise false, with the refusal naming the item
// (`item`: "Data item 1 (Temperature)"), the key and the words left over
// composed.
bool DataItemKeyAlone(const ScenTokens& rec, const std::string& item = "Data item");

// Starts the budget of a new scenario file.
void ResetDataItemBudget();

// Where the data-edit layer plugs into the data-item reader and writer.
struct DataItemHooks {
    // The type-specific checks of a finished item of the scenario (applies-to
    // fields its type and the scenario need, the shape of its array): false refuses it with the message it
    // left in the text. Not installed: every item of a type 1..42 passes.
    std::function<bool(const ScenRec& scen, const WISItem& item, std::string& message)> check_item;
    // The values of an item against what its type may hold: the elements
    // first..last-1 of its array, and with `real` its real value. The reader
    // checks each row of an array as it reads it when the item's type is
    // known by then (so a refusal names the row's line), the rest when the
    // item ends; a refused value refuses the item, a warning is reported and
    // the value kept. Not installed: no value is checked.
    std::function<WISValueCheck(const WISItem& item, std::size_t first, std::size_t last, bool real)> check_values;
    // The key of an item type (the name written after the number of its
    // DataType line). Not installed: no name is written.
    std::function<std::string(int item_type)> type_key;
    // Where element `index` of an item's array stands, in the words of its
    // type ("hour 7", "class PC, Gasoline"); "" when its array does not have
    // the shape of its type. Not installed: a refused word of a data row is
    // named by its row and its place in the row.
    std::function<std::string(const WISItem& item, std::size_t index)> cell_name;
    // The editors' basis of population edits: calendar year, base year.
    std::function<void()> clear_alt_base_yr;
    std::function<void()> set_alt_base_yr_basis;
};
DataItemHooks& data_item_hooks();

// Reads the lines after BEGIN-DATA-ITEM up to END-DATA-ITEM and appends the
// item to the scenario's data-edit list. False with the message in
// ScenFileMsg (the block reader reports it); the list is then unchanged.
bool Read_DataItem(int channel, ScenRec& scen);

// Writes the scenario's program-data block when it has data edits; true when
// every line was written (false after the write-failure text was reported
// under "Write_ScenData").
bool Write_ScenProgData(int channel, const ScenRec& scen);
// Writes the value lines of one item, each starting with the prefix.
bool Write_DataItemValue(int channel, const WISItem& item, std::string_view prefix);

}  // namespace zanto::scenario
