// The File menu's commands without a window: the file dialogs' requests and
// answers, New, Open (confirmed, cancelled, unreadable, a data edit that
// meets no step warned of in a box that names the file), Re-Open, Save and
// Save As with the editing flags they clear or keep, the list page's file
// status, and Run asking to save unsaved changes first.
#include "ui/shell/file_commands.hpp"

#include "core/messages.hpp"
#include "core/numeric.hpp"
#include "core/options.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "run/run_driver.hpp"
#include "platform/headless_dialogs.hpp"
#include "platform/window_services.hpp"
#include "scenario/command_line.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/progdata_block.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/wis_check.hpp"
#include "support/test_support.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/shell/main_shell.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace zanto::ui::shell {
namespace {

namespace fs = std::filesystem;
using platform::BoxAnswer;

// A page with the list page's file controls (the editor registers the real one).
constexpr int kTestPage = 9127;
// The array size has to match the rows: a larger one would add zeroed controls at the end, a
// smaller one does not compile.
constexpr std::array<platform::ControlSpec, 7> kPageControls{{
    {dlg127::kEdit, platform::Ctl::Button, "Edit Scenario", 0, 0, 50, 14, 0, 0, 0},
    {dlg127::kDelete, platform::Ctl::Button, "Delete Scenario", 0, 20, 50, 14, 0, 0, 0},
    {dlg127::kSave, platform::Ctl::Button, "Save", 0, 40, 50, 14, 0, 0, 0},
    {dlg127::kSaveAs, platform::Ctl::Button, "Save As...", 0, 60, 50, 14, 0, 0, 0},
    {dlg127::kRun, platform::Ctl::Button, "Run", 0, 80, 50, 14, 0, 0, 0},
    {dlg127::kStatus, platform::Ctl::Static, "", 60, 0, 200, 14, 0, 0, 0},
    {dlg127::kApplyRegime, platform::Ctl::Check, "Apply Regime Changes *", 60, 20, 100, 14, 0, 0, 0},
}};
// Has a page id of its own but the control ids of dlg127, since those are what ShowFileStatus
// looks up.
const platform::DialogLayout kPageLayout{kTestPage, "", 300, 120, "MS Sans Serif", 8, platform::KeyMode::Ignore,
                                         true, kPageControls};

// Gives each test an empty set, scripted file dialogs and a loaded main menu. The scenario set,
// menus, switches and window services are shared by the process, so the fixture saves or resets
// them on both sides of a test.
struct FileCommandsTest : ::testing::Test {
    test::TempDir dir;
    platform::ScriptedFileDialogs files;
    // Saved before SetUp installs the scripted dialogs. TearDown must put it back, because the
    // installed services point at files, which is destroyed with the fixture.
    platform::WindowServices saved = platform::window_services();
    bool boxes_were_on = message_switches().boxes_on;
    bool console_was_on = message_switches().console_on;

    void SetUp() override {
        ResetShell();
        option_flags().reset();
        scenario::BatchList().clear();
        scenario::CurScenFile().clear();
        scenario::ResetScenSet();
        scenario::program_settings().stay_open = true;
        message_switches().boxes_on = true;
        message_switches().console_on = true;
        test::headless().boxes.clear();
        test::headless().console.clear();
        // Starts from the saved services and replaces only the file dialogs, so the others keep
        // working as they did.
        platform::WindowServices s = saved;
        s.file_dialogs = &files;
        platform::install_window_services(s);
        LoadMenuAccel();
        InstallFileHooks();
        SetProgState(0);
    }
    void TearDown() override {
        // The calculation thread has to end before the batch list and the scenario set are
        // cleared, or it could still be using them.
        run::WaitForCalcThread();
        // Drops the handler a test may have set, since it can refer to locals of a test body that
        // has already returned.
        test::headless().shell.on_command(nullptr);
        message_switches().boxes_on = boxes_were_on;
        message_switches().console_on = console_was_on;
        platform::install_window_services(saved);
        scenario::BatchList().clear();
        scenario::ResetScenSet();
        ResetShell();
    }
    // Gives a test its own copy of the example, because saving writes to the file. The copy throws
    // if the target exists, so a name can be used once per test.
    std::string example(const std::string& as) {
        const std::string to = dir.file(as);
        fs::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp", to);
        return to;
    }
    // The menu item is used without a null check here and in text below, so the menu must be
    // loaded and the command must be in it.
    static bool grey(int c) { return FindMenuItem(MainMenu(), c)->grey; }
    static std::string text(int c) { return FindMenuItem(MainMenu(), c)->text; }
};

std::string trimmed(const std::string& s) { return std::string(TrimRight(s)); }

TEST_F(FileCommandsTest, DialogsAskAsTheirKindGivesAndReturnPaddedNames) {
    // One call of a file dialog: what goes in, the scripted answer (none means cancelled), the
    // request the dialog should receive, and the name the caller should be left with.
    struct Case {
        bool save;
        FileDlgOptions options;
        std::string in;
        std::optional<std::string> answer;
        bool confirmed;
        std::string title, filter, extension, shown;
        bool overwrite;
        std::string out;  // trimmed
    };
    const std::string custom_filter = "Text (*.txt)|*.txt";
    // The answer with a NUL in it is built with an explicit length of 13, 8 for the path, 1 for
    // the NUL and 4 for the rest. Without the length the string would end at the NUL and the case
    // would test nothing.
    const std::vector<Case> cases = {
        {false, {}, "old.inp   ", std::string("/d/new.inp"), true, std::string(kOpenTitle),
         std::string(kScenFilter), "", "old.inp", false, "/d/new.inp"},
        {true, {}, "", std::string("/d/out.inp"), true, std::string(kSaveTitle), std::string(kScenFilter), "inp", "",
         true, "/d/out.inp"},
        // The part after a NUL is blanks.
        {false, {}, "", std::string("/d/a.inp\0junk", 13), true, std::string(kOpenTitle), std::string(kScenFilter),
         "", "", false, "/d/a.inp"},
        // Given parts replace the defaults; a bare name opens in the folder.
        {false, {"/start/", custom_filter, "Pick one"}, "x.inp", std::string("/start/x.inp"), true, "Pick one",
         custom_filter, "", "/start/x.inp", false, "/start/x.inp"},
        {false, {"   ", "  ", "  "}, "/keep/x.inp", std::string("/keep/x.inp"), true, std::string(kOpenTitle),
         std::string(kScenFilter), "", "/keep/x.inp", false, "/keep/x.inp"},
        // Cancelled: the name stays as it was.
        {true, {}, "old.inp", std::nullopt, false, std::string(kSaveTitle), std::string(kScenFilter), "inp",
         "old.inp", true, "old.inp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " " + c.in);
        // A fresh set of dialogs for each case, so the request to check is at index 0. The
        // installed pointer is replaced in the next round before it is used again.
        platform::ScriptedFileDialogs scripted;
        platform::WindowServices s = platform::window_services();
        s.file_dialogs = &scripted;
        platform::install_window_services(s);
        scripted.script(c.answer);
        // The name goes both ways: it is the suggestion shown in the dialog and receives the
        // answer.
        std::string name = c.in;
        const bool ok = c.save ? SelectScenFileSave(name, c.options) : SelectScenFileOpen(name, c.options);
        EXPECT_EQ(ok, c.confirmed);
        ASSERT_EQ(scripted.requests().size(), 1u);
        const platform::FileDialogRequest r = scripted.requests()[0];
        EXPECT_EQ(r.save, c.save);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.filter, c.filter);
        EXPECT_EQ(r.extension, c.extension);
        EXPECT_EQ(r.overwrite_prompt, c.overwrite);
        EXPECT_EQ(r.name, c.shown);
        EXPECT_EQ(trimmed(name), c.out);
        // A confirmed name comes back filled with blanks to the full field length, while a
        // cancelled one is not even padded: "old.inp" stays 7 characters. The else pairs with this
        // if because the gtest macros are written to guard against a dangling else.
        if (c.confirmed) EXPECT_EQ(name.size(), kFileNameLength);
        else EXPECT_EQ(name, c.in);
    }
    // A path longer than the field is kept whole.
    platform::ScriptedFileDialogs scripted;
    platform::WindowServices s = platform::window_services();
    s.file_dialogs = &scripted;
    platform::install_window_services(s);
    // This path has 1 + 300 + 4 = 305 characters, and the check compares it untrimmed, so neither
    // cutting nor padding would pass.
    const std::string long_path = "/" + std::string(300, 'a') + ".inp";
    scripted.script(long_path);
    std::string name;
    ASSERT_TRUE(SelectScenFileOpen(name));
    EXPECT_EQ(name, long_path);
}

// The file state numbers as they appear in these tests: 1 without a file, 2 once a dialog has
// chosen a name, 5 when the set and its file agree after reading or saving.
TEST_F(FileCommandsTest, FileDialogsSetTheFileState) {
    scenario::CurScenFile() = "/known/set.inp";
    SetScenFileState(5);
    files.script(std::nullopt);
    EXPECT_FALSE(SaveScenFileDlg());  // cancelled save: nothing changes
    EXPECT_EQ(ScenFileState(), 5);
    files.script(std::nullopt);
    // Unlike a cancelled save, this drops the state from 5 to 1 although the name is kept, so the
    // name alone does not tell whether a file is in use.
    EXPECT_FALSE(OpenScenFileDlg());  // cancelled open: no file, the name kept
    EXPECT_EQ(ScenFileState(), 1);
    EXPECT_EQ(scenario::CurScenFile(), "/known/set.inp");
    files.script(std::string("/other/two.inp"));
    // The path does not exist, and the call still succeeds: the dialog step only records the name
    // and the state, and reading comes later.
    EXPECT_TRUE(OpenScenFileDlg());
    EXPECT_EQ(ScenFileState(), 2);
    EXPECT_EQ(scenario::CurScenFile(), "/other/two.inp");
    files.script(std::string("/third/three.inp"));
    EXPECT_TRUE(SaveScenFileDlg());
    EXPECT_EQ(ScenFileState(), 2);
    EXPECT_EQ(scenario::CurScenFile(), "/third/three.inp");
}

TEST_F(FileCommandsTest, NewStartsAnEmptySetAndForgetsTheFileInTheMenus) {
    const std::string file = example("set.inp");
    scenario::CurScenFile() = file;
    SetScenFileState(5);
    // The switch, the version and the edited flag are all set to the opposite of what New should
    // leave, so each check below proves a reset and not a value that was already there.
    scenario::IM_REGIME_INPUTS().IMRegimeSwitch = false;
    scenario::ScenFileVersion() = Version{1, 0, 0, 0};
    scenario::ProgEditState().SetEdited = true;
    NewCmd();
    EXPECT_EQ(ProgState(), 2);
    EXPECT_TRUE(EditorOpen());
    EXPECT_EQ(ScenFileState(), 1);
    EXPECT_TRUE(scenario::ScenList().empty());
    EXPECT_FALSE(scenario::ProgEditState().SetEdited);
    EXPECT_TRUE(scenario::IM_REGIME_INPUTS().IMRegimeSwitch);
    EXPECT_EQ(scenario::ScenFileVersion(), ProgramVersion());
    EXPECT_TRUE(IsBlank(scenario::ScenFileReadStamp()));
    CloseScenEditor();
    // Back in the ready state the menu texts show no file name although CurScenFile still holds
    // one, because they follow the file state, which New set to 1.
    SetProgState(0);
    EXPECT_EQ(text(kCmdReOpen), "Open");
    EXPECT_EQ(text(kCmdRun), "Run");
    EXPECT_TRUE(grey(kCmdRun));
    EXPECT_EQ(scenario::CurScenFile(), file);  // the name itself is kept
}

TEST_F(FileCommandsTest, OpenReadsTheChosenFileOrGoesBack) {
    // Cancelled from the ready state with a file known.
    scenario::CurScenFile() = "/known/set.inp";
    SetScenFileState(5);
    SetProgState(0);
    files.script(std::nullopt);
    // With a file known and state 5, a cancelled Open still ends in state 1, and that greys
    // Re-Open and Run.
    OpenCmd();
    EXPECT_EQ(ProgState(), 0);
    EXPECT_EQ(ScenFileState(), 1);
    EXPECT_TRUE(grey(kCmdReOpen));
    EXPECT_TRUE(grey(kCmdRun));
    EXPECT_FALSE(EditorOpen());

    // Confirmed: the set is read and the editor opens on it.
    const std::string file = example("set.inp");
    // Answers are queued before the command, since the dialog takes its answer while the command
    // runs.
    files.script(file);
    OpenCmd();
    EXPECT_EQ(ProgState(), 1);
    EXPECT_TRUE(EditorOpen());
    EXPECT_EQ(ScenFileState(), 5);
    ASSERT_EQ(scenario::ScenList().size(), 1u);
    // Scenario numbers count from 1, so 1 is the first entry of the list.
    EXPECT_EQ(scenario::ProgEditState().CurScenNo, 1);
    EXPECT_EQ(text(kCmdRun), "Run " + file);
    EXPECT_FALSE(grey(kCmdSaveAs));

    // Re-Open reads the file again: a change in memory is gone.
    scenario::ScenList().front().title = "Changed in memory";
    // No file dialog answer is queued for Re-Open. The title comes back from disk, which shows
    // that the list is replaced and not merged.
    ReOpenCmd();
    EXPECT_EQ(ProgState(), 1);
    ASSERT_EQ(scenario::ScenList().size(), 1u);
    EXPECT_EQ(scenario::ScenList().front().title, "Tarvessia annual inventory 2020");
}

TEST_F(FileCommandsTest, AFileThatCannotBeReadLeavesTheProgramReady) {
    const std::string bad = dir.file("bad.inp");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the file is opened.
    std::ofstream(bad) << "not a scenario file\n";
    // One file exists with the wrong content and the other does not exist at all. Both must end
    // alike: ready state, no file, no editor and an empty list.
    for (const std::string& file : {bad, dir.file("missing.inp")}) {
        SCOPED_TRACE(file);
        // Without this the second round would find the message of the first and pass on it.
        test::headless().console.clear();
        files.script(file);
        OpenCmd();
        EXPECT_EQ(ProgState(), 0);
        EXPECT_EQ(ScenFileState(), 1);
        EXPECT_FALSE(EditorOpen());
        EXPECT_TRUE(scenario::ScenList().empty());
        bool reported = false;
        for (const std::string& line : test::headless().console.lines())
            if (line.find("Read_Scenario_File") != std::string::npos) reported = true;
        EXPECT_TRUE(reported);
    }
}

// A data edit that meets no step of its scenario is warned of as the file
// opens, in a box whose title names the file, as the reader's other
// warnings are; the file opens in the editor as it stands.
TEST_F(FileCommandsTest, OpeningAFileWithAnEditThatMeetsNoStepWarnsAndOpensIt) {
    // The reader hooks are process-wide, and the call below replaces them, so both sets are kept
    // to be put back.
    const scenario::ScenReaderHooks reader = scenario::scen_reader_hooks();
    const scenario::DataItemHooks items = scenario::data_item_hooks();
    scenario::WIS_InstallReaderHooks();
    const std::string file = example("edits.inp");
    // The item begins on the line after the example's last and the block's.
    const std::string text = test::read_file(file);
    // If the example has 100 lines, the block's opening line is 101 and the item's is 102, hence
    // the 2. The count relies on the example ending in a newline.
    const int item_line = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 2;
    {
        // Appends in a scope of its own, so the stream is flushed and closed before OpenCmd reads
        // the file.
        std::ofstream out(file, std::ios::app);
        out << "Begin-Scenario-ProgData\n    Begin-Data-Item\n        DataType 21\n"
               "        Applies-To Area-Method One-County\n        Applies-To Area-Type ZUR\n"
               "        Applies-To Area-Number 38\n        Begin-Real-Array\n            Dims 21 3 1 1\n"
               "            Data\n";
        // Writes 3 rows of 21 numbers, the 63 values that Dims 21 3 1 1 announces.
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; i < 21; ++i) out << " 1000";
            out << "\n";
        }
        out << "        End-Real-Array\n    End-Data-Item\nEnd-Scenario-ProgData\n";
    }
    files.script(file);
    OpenCmd();
    // Restored straight after the command and before the first ASSERT, which could leave the test
    // early.
    scenario::scen_reader_hooks() = reader;
    scenario::data_item_hooks() = items;
    EXPECT_EQ(ProgState(), 1);
    EXPECT_TRUE(EditorOpen());
    ASSERT_EQ(scenario::ScenList().size(), 1u);
    // The item is kept in the scenario even though it changes nothing in a run; the warning does
    // not remove it.
    EXPECT_EQ(scenario::ScenList().front().wis.size(), 1u);
    const auto& boxes = test::headless().boxes.records();
    ASSERT_EQ(boxes.size(), 1u);
    // The title carries the bare file name, the text the full path and the line where the item
    // begins.
    EXPECT_EQ(boxes[0].request.title, "Warning -- Zanto-VQ -- edits.inp");
    EXPECT_EQ(boxes[0].request.text,
              "Warning from Read_ScenProgData\r\n  Data item 21 (PopVehicleFuel) meets no step of the run: it names "
              "no calendar year (Applies-To CYr), and each step of the run is of one: 2020; it changes nothing (\"" +
                  file + "\", line " + std::to_string(item_line) + ")");
}

TEST_F(FileCommandsTest, SavingClearsTheFlagsAndAFailedSaveKeepsThem) {
    // Without a file Save does nothing.
    EXPECT_FALSE(SaveCmd());
    const std::string file = example("set.inp");
    files.script(file);
    OpenCmd();
    ASSERT_TRUE(EditorOpen());
    scenario::ScenList().front().title = "Saved title";
    // Changing the title in the list does not mark the set as edited; this call does, and it also
    // brings the menu up to date.
    NoteSetEdited();
    EXPECT_TRUE(grey(kCmdRun));  // unsaved changes are not run
    EXPECT_TRUE(SaveCmd());
    EXPECT_FALSE(scenario::ProgEditState().SetEdited);
    EXPECT_EQ(ScenFileState(), 5);
    EXPECT_EQ(ProgState(), 1);
    EXPECT_FALSE(grey(kCmdRun));
    EXPECT_NE(test::read_file(file).find("Saved title"), std::string::npos);

    // Save As to a folder that does not exist: reported, nothing cleared,
    // the set's file is still the old one.
    NoteSetEdited();
    // The folder "missing" is never created, so the write fails after the dialog has been
    // confirmed. The new name must not stay in CurScenFile, or the next Save would go there.
    files.script(dir.file("missing/other.inp"));
    EXPECT_FALSE(SaveAsCmd());
    EXPECT_TRUE(scenario::ProgEditState().SetEdited);
    EXPECT_EQ(scenario::CurScenFile(), file);
    EXPECT_EQ(ScenFileState(), 5);
    EXPECT_TRUE(EditorOpen());
    EXPECT_EQ(scenario::ScenList().size(), 1u);

    // Save As to a new file.
    const std::string other = dir.file("other.inp");
    files.script(other);
    EXPECT_TRUE(SaveAsCmd());
    EXPECT_EQ(scenario::CurScenFile(), other);
    EXPECT_FALSE(scenario::ProgEditState().SetEdited);
    EXPECT_TRUE(fs::exists(other));

    // Save As on an empty set asks nothing.
    NewCmd();
    // Earlier steps have already made requests, so the count is compared before and after instead
    // of with zero.
    const std::size_t asked = files.requests().size();
    EXPECT_FALSE(SaveAsCmd());
    EXPECT_EQ(files.requests().size(), asked);
}

TEST_F(FileCommandsTest, FileStatusOfTheListPage) {
    platform::RegisterDialogLayout(kPageLayout);
    platform::DialogRecord page;
    ASSERT_TRUE(platform::DialogLoad(kTestPage, page));
    auto enabled = [&](int id) {
        bool on = false;
        // The last argument selects the enabled attribute; without it the call reads the check
        // state, as in the other dialog tests.
        platform::DialogGetLogical(page, id, on, platform::kAttrEnabled);
        return on;
    };
    auto status = [&] {
        std::string t;
        platform::DialogGetText(page, dlg127::kStatus, t);
        return t;
    };
    // An empty new set.
    SetScenFileState(1);
    ShowFileStatus(&page);
    for (int id : {dlg127::kEdit, dlg127::kDelete, dlg127::kSave, dlg127::kSaveAs, dlg127::kRun})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(status(), "No file or scenario");
    EXPECT_TRUE(grey(kCmdSave));
    EXPECT_TRUE(grey(kCmdSaveAs));
    EXPECT_TRUE(grey(kCmdRun));

    // Two scenarios, none selected, a file known.
    scenario::ScenList().resize(2);
    scenario::CurScenFile() = "/d/set.inp";
    SetScenFileState(5);
    ShowFileStatus(&page);
    EXPECT_FALSE(enabled(dlg127::kEdit));
    EXPECT_FALSE(enabled(dlg127::kSave));
    EXPECT_TRUE(enabled(dlg127::kSaveAs));
    EXPECT_TRUE(enabled(dlg127::kRun));
    // The status names the file only when a scenario is selected as well, so a known file alone
    // still gives this text. Save As and Run need no selection; Edit and Save do.
    EXPECT_EQ(status(), "No file or scenario");
    EXPECT_TRUE(grey(kCmdSave));
    EXPECT_FALSE(grey(kCmdRun));

    // The second selected.
    scenario::ProgEditState().CurScenNo = 2;
    ShowFileStatus(&page);
    for (int id : {dlg127::kEdit, dlg127::kDelete, dlg127::kSave}) EXPECT_TRUE(enabled(id)) << id;
    EXPECT_EQ(status(), "File: /d/set.inp");
    EXPECT_FALSE(grey(kCmdSave));

    // A selection beyond the set counts as none; changes grey Run.
    scenario::ProgEditState().CurScenNo = 3;
    // Run was available in the steps before with the same file and list, so the edited flag is
    // what greys it now.
    scenario::ProgEditState().SetEdited = true;
    ShowFileStatus(&page);
    EXPECT_FALSE(enabled(dlg127::kEdit));
    EXPECT_TRUE(grey(kCmdRun));

    // The regime check box goes into the header.
    for (bool on : {true, false}) {
        // Here the data goes the other way: ShowFileStatus reads the check box and stores it in
        // the set's header. Both values are tried, so a start value that happens to match cannot
        // hide a missing store.
        platform::DialogSetLogical(page, dlg127::kApplyRegime, on);
        ShowFileStatus(&page);
        EXPECT_EQ(scenario::IM_REGIME_INPUTS().IMRegimeSwitch, on);
    }
    platform::DialogFree(page);
    // The test set the edited flag directly, so it is cleared here together with the other edit
    // flags.
    scenario::ResetEditFlags();
}

TEST_F(FileCommandsTest, RunWithUnsavedChangesAsksFirst) {
    const std::string file = example("set.inp");
    files.script(file);
    OpenCmd();
    ASSERT_TRUE(EditorOpen());
    // A mark to look for at the end: it reaches the file only if the save before the run really
    // happened.
    scenario::ScenList().front().title = "Run this title";

    // No: nothing runs, the editor keeps the set.
    NoteSetEdited();
    test::headless().boxes.script({BoxAnswer::No});
    RunCmd();
    // The boxes were cleared in SetUp, so a count of one also shows that opening the example
    // raised no box of its own.
    ASSERT_EQ(test::headless().boxes.records().size(), 1u);
    const platform::BoxRequest q = test::headless().boxes.records()[0].request;
    EXPECT_EQ(q.text, "Save changes now?");
    EXPECT_EQ(q.title, "Unsaved scenario changes");
    EXPECT_EQ(q.buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(q.icon, platform::BoxIcon::Exclamation);
    EXPECT_TRUE(EditorOpen());
    EXPECT_EQ(ProgState(), 1);
    EXPECT_FALSE(run::CalcThreadActive());
    EXPECT_TRUE(scenario::BatchList().empty());

    // Yes, and the save fails (the file is now a folder): no run, the set stays.
    const std::string saved_text = test::read_file(file);
    fs::remove(file);
    // A folder in the file's place makes the write fail whatever the user's rights are, where a
    // read-only file could still be written by root.
    fs::create_directory(file);
    test::headless().boxes.script({BoxAnswer::Yes});
    RunCmd();
    EXPECT_TRUE(EditorOpen());
    EXPECT_EQ(scenario::ScenList().size(), 1u);
    EXPECT_TRUE(scenario::ProgEditState().SetEdited);
    EXPECT_TRUE(scenario::BatchList().empty());
    EXPECT_FALSE(run::CalcThreadActive());
    // Puts a plain file back, so that the next save can succeed. It holds the old text, without
    // the changed title, which keeps the final check meaningful.
    fs::remove_all(file);
    std::ofstream(file) << saved_text;

    // Yes: saved, then the saved file runs.
    std::atomic<bool> finished{false};
    // Set before RunCmd, so the finish of a short run cannot be missed. The flag is atomic because
    // the command may arrive from the calculation thread while the test is waiting on it.
    test::headless().shell.on_command([&](int cmd) {
        if (cmd == kCmdRunFinished) finished.store(true);
    });
    test::headless().boxes.script({BoxAnswer::Yes});
    RunCmd();
    // The editor is already closed when RunCmd returns, while the run itself goes on in its
    // thread.
    EXPECT_FALSE(EditorOpen());
    ASSERT_TRUE(test::WaitForCalcRun("the run finished", [&] { return finished.load(); }));
    // No message loop delivers the command here, so the test carries it out itself once it has
    // been seen. This is what brings the program back to state 0.
    RunFinishedCmd();
    EXPECT_EQ(ProgState(), 0);
    EXPECT_NE(test::read_file(file).find("Run this title"), std::string::npos);
    EXPECT_EQ(run::LastBatchTally().run, 1);
}

TEST_F(FileCommandsTest, RunOfANewSetChoosesItsFileFirst) {
    NewCmd();
    // The set needs a scenario, because Save As asks for no file on an empty set and the dialog
    // would never appear. The defaults are filled in before the record is copied into the list.
    scenario::ScenRec scen;
    scenario::InitScenDefaults(scen);
    scenario::ScenList().push_back(scen);
    NoteSetEdited();
    // Yes, then the save dialog is cancelled: nothing runs.
    test::headless().boxes.script({BoxAnswer::Yes});
    // The box and the file dialog take their answers from separate queues: Yes to saving, then a
    // cancelled choice of file. The run must stop at the second.
    files.script(std::nullopt);
    RunCmd();
    EXPECT_TRUE(EditorOpen());
    EXPECT_FALSE(run::CalcThreadActive());
    // Taking the last request of an empty list is undefined, so the test stops here if no dialog
    // was shown.
    ASSERT_FALSE(files.requests().empty());
    EXPECT_EQ(files.requests().back().title, std::string(kSaveTitle));
    // The cancelled choice leaves the set as it was, still without a file.
    EXPECT_EQ(ScenFileState(), 1);
}

}  // namespace
}  // namespace zanto::ui::shell
