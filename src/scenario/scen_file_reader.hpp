// The scenario-file reader: one whole scenario file into the scenario set in
// memory (header, I/M programme blocks, and per scenario its scenario block,
// I/M schedule blocks and program-data blocks), with the header state it
// leaves for the writer, the editors and the run.
#pragma once

#include "core/numeric.hpp"
#include "scenario/scen_rec.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace zanto::scenario {

// The oldest file version the reader accepts.
inline constexpr Version kFormatChangeVersion = {2, 1, 1, 120510};

// Header state of the file read last. The regime-change switch and table
// (VQ-IM) are the I/M regime inputs of the correction factors
// (IM_REGIME_INPUTS).
int& ScenCount();                 // scenarios in the list; -1 after a failed header
std::string& CurScenFile();       // the file whose header was accepted
std::string& ScenFileReadStamp(); // when it was read, "YYYY/MM/DD hh:mm:ss"

// Where the shell and the data-edit layer plug into the reader.
struct ScenReaderHooks {
    // The shell's part of clearing the scenario set (the editing state is
    // reset by the set's reset itself).
    std::function<void()> reset_edit_state;
    // After a whole file was read: current scenario and list selection 1,
    // the set in step with its file.
    std::function<void()> file_read;
    // Replays the once-per-scenario data edits of a scenario on the program
    // data (after its program-data block).
    std::function<void(ScenRec&)> apply_scen_edits;
    // Looks at a data item just taken into its scenario's edit list, the
    // scenario's own block read before it (the warning of an edit that
    // meets no step of the scenario's run).
    std::function<void(const ScenRec&, const WISItem&)> data_item_read;
    // Looks at a scenario once its last block is read (at the next
    // scenario's, or at the end of the file): the warnings of its data
    // edits that the I/M schedule blocks after its program-data block may
    // decide.
    std::function<void(const ScenRec&)> scenario_read;
    // The editors' population-edit basis: calendar year, base year.
    std::function<bool()> cal_year_basis_set;
    std::function<bool()> alt_base_year_basis_set;
};
ScenReaderHooks& scen_reader_hooks();

// The program data's part of reading a file, installed by the owner of the
// data (engine::Install_Scenario_Data_Access): every program datum back to
// its built-in value before the file is read, and the program constants that
// one scenario's data edits change back before each scenario after the
// first.
struct ScenDataResets {
    void (*reset_all)() = nullptr;
    void (*load_prog_const)() = nullptr;
};
ScenDataResets& scen_data_resets();

// Clears the scenario set: the list is emptied, ScenCount 0, the set's I/M
// programme table back to the built-in programmes with count -1, the
// editor's working scenario re-initialised and the editing flags reset.
void ResetScenSet();

// Reads the named file (blank-padded or not). True when the whole file was
// read; false after the first error, reported under the routine of the step
// that met it (the scenarios read so far stay in the list). A file that
// cannot be opened leaves the scenario set and the program data as they were.
bool Read_Scenario_File(std::string_view file_name);

}  // namespace zanto::scenario
