// The program data of the annual territory example prepared as the scenario
// editor prepares them for its program-constant pages, for the activity-data
// editor's tests on either window side, and the example saved with the edits
// recorded in it.
#pragma once

#include "engine/activity/editor_prep.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_file_writer.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/scen_rec.hpp"
#include "ui/dialogs/grid_store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace zanto::test {

// The example's first scenario as the working scenario without data edits,
// changed by `change`, with the program data prepared up to the last page.
inline void PrepareActivityExample(const std::function<void(scenario::ScenRec&)>& change) {
    scenario::ScenListFreeAll(scenario::ScenList());
    scenario::ResetEditFlags();
    const auto path = std::filesystem::path(ZANTO_SOURCE_DIR) / "examples" / "territory-annual.inp";
    ASSERT_TRUE(scenario::Read_Scenario_File(path.string()));
    const scenario::ScenRec* first = scenario::MemberScenarioList(scenario::ScenList(), 1);
    ASSERT_NE(first, nullptr);
    scenario::ScenRec& s = scenario::EditScen();
    scenario::InitScenRec(s);
    scenario::CopyScenRec(*first, s);
    s.wis.clear();
    s.wis_count = 0;
    change(s);
    scenario::ProgEditState().CurScenNo = 1;
    scenario::VQUnitsFlag() = false;
    engine::EditorStep() = RunPosition{};
    engine::Prep_Area_Data(s, 0, 9);
}

// The grid store, the set, the working scenario and the editor's step back
// to empty.
inline void ClearActivityExample() {
    ui::GridStoreReset();
    scenario::ScenListFreeAll(scenario::ScenList());
    scenario::InitScenRec(scenario::EditScen());
    scenario::ResetEditFlags();
    engine::EditorStep() = RunPosition{};
    scenario::VQUnitsFlag() = false;
}

// Saves the working scenario, with the edits recorded in it, as the set's
// first scenario, run for the passenger cars alone (the edits of every class
// are read and checked all the same), to the file; then clears the example.
inline void SaveExampleForPassengerCars(const std::filesystem::path& file) {
    scenario::ScenRec* first = scenario::MemberScenarioList(scenario::ScenList(), 1);
    ASSERT_NE(first, nullptr);
    scenario::CopyScenRec(scenario::EditScen(), *first);
    first->veh.fill(false);
    first->veh(VehClass::PC) = true;
    ASSERT_TRUE(scenario::Write_Scen_Header(file.string()));
    ClearActivityExample();
}

}  // namespace zanto::test
