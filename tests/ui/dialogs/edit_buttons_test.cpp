// Editor button states of both layouts, by table.
#include "ui/dialogs/edit_buttons.hpp"

#include "ui/dialogs/dialog_fixture.hpp"

using namespace zanto;
using namespace zanto::ui;
using platform::ControlSpec;
using platform::Ctl;

namespace {

// A made-up editor dialog is switched between its unchanged and pending states, and the enabled
// and visible flags of its controls are compared by id. The table starts in the unchanged state:
// Apply and Cancel disabled, their captions hidden. The record is loaded but never run, since the
// button functions need only the record. The pending flags and the editor kind live outside the
// record, so the fixture resets them around each test.
constexpr std::array<ControlSpec, 17> kEditorCtls{{
    {1184, Ctl::Button, "Apply", 0, 0, 40, 14, platform::style::kDisabled, 0, 0},
    {1185, Ctl::Button, "Cancel", 0, 0, 40, 14, platform::style::kDisabled, 0, 0},
    {1186, Ctl::Button, "Done", 0, 0, 40, 14, 0, 0, 0},
    {1187, Ctl::Button, "Apply to Others", 0, 0, 40, 14, 0, 0, 0},
    {1493, Ctl::Button, "Copy with Headings", 0, 0, 40, 14, 0, 0, 0},
    {1494, Ctl::Button, "Paste Data Only", 0, 0, 40, 14, platform::style::kDisabled, 0, 0},
    {1320, Ctl::Combo, "", 0, 0, 40, 40, 0, 0, 0},
    {1633, Ctl::Picture, "", 0, 0, 40, 40, 0, 0, 0},
    {1634, Ctl::Picture, "", 0, 0, 40, 40, 0, 0, 0},
    {1637, Ctl::Picture, "", 0, 0, 40, 40, 0, 0, 0},
    {1488, Ctl::Static, "Apply changes", 0, 0, 40, 10, platform::style::kHidden, 0, 0},
    {1489, Ctl::Static, "Cancel changes", 0, 0, 40, 10, platform::style::kHidden, 0, 0},
    {1490, Ctl::Static, "Return", 0, 0, 40, 10, 0, 0, 0},
    {1491, Ctl::Static, "Copy values to other years and vehicles", 0, 0, 40, 10, 0, 0, 0},
    {1351, Ctl::Edit, "", 0, 0, 40, 12, 0, 0, 0},
    {1352, Ctl::UpDown, "", 0, 0, 10, 12, 0, 1351, 0},
    {1, Ctl::Button, "OK", 0, 0, 40, 14, 0, 0, 0},
}};
constexpr platform::DialogLayout kEditor{951, "Editor", 200, 200, "MS Sans Serif", 8,
                                          platform::KeyMode::Standard, false, kEditorCtls};

// The base fixture installs the headless side first; the editor layout must then be registered
// before the record can be loaded from it.
class EditButtons : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        platform::RegisterDialogLayout(kEditor);
        platform::DialogLoad(951, rec);
        // A flag left true by an earlier test would turn the next EditBtnsDirty into a call
        // without effect.
        EditPending() = false;
        EditPending2() = false;
    }
    void TearDown() override {
        EditorKind() = 0;
        DialogFixture::TearDown();
    }
    // The control is used without a null check, so ids must come from kEditorCtls.
    bool on(int id) { return rec.control(id)->enabled; }
    bool shown(int id) { return rec.control(id)->visible; }
    platform::DialogRecord rec;
};

TEST_F(EditButtons, FirstLayoutBothStates) {
    EditorKind() = 1;
    // The pictures start opposite to what EditBtnsClean leaves, so the later checks see a real
    // switch.
    rec.control(1634)->visible = true;
    rec.control(1633)->visible = false;
    EditBtnsDirty(rec);
    EXPECT_TRUE(EditPending());
    for (int id : {1184, 1185}) EXPECT_TRUE(on(id)) << id;
    // 1494 is disabled in the layout already and stays so in both states.
    for (int id : {1186, 1187, 1493, 1494, 1320}) EXPECT_FALSE(on(id)) << id;
    EXPECT_TRUE(shown(1634));  // pictures unchanged while pending
    // A second change in a row changes nothing, even after the editor enabled a button.
    platform::DialogSetLogical(rec, 1493, true, platform::kAttrEnabled);
    EditBtnsDirty(rec);
    // The first call had disabled 1493; had the second acted again, it would be off once more.
    EXPECT_TRUE(on(1493));
    EditBtnsClean(rec);
    EXPECT_FALSE(EditPending());
    for (int id : {1186, 1187, 1493, 1320}) EXPECT_TRUE(on(id)) << id;
    for (int id : {1184, 1185, 1494}) EXPECT_FALSE(on(id)) << id;
    EXPECT_TRUE(shown(1633));
    EXPECT_FALSE(shown(1634));
    EXPECT_FALSE(shown(1637));
}

TEST_F(EditButtons, ProfileEditorLeavesComboAndPicturesAlone) {
    // Kind 4 is the contrast to kind 1: the combo 1320 stays enabled while pending, and picture
    // 1634 stays shown after the return to clean.
    EditorKind() = 4;
    EditBtnsDirty(rec);
    EXPECT_TRUE(on(1320));
    rec.control(1634)->visible = true;
    EditBtnsClean(rec);
    EXPECT_TRUE(shown(1634));
}

TEST_F(EditButtons, SecondLayoutSwapsTheCaptions) {
    // The second layout has its own pending flag. It also disables the edit 1351 with its up-down
    // 1352 and shows captions 1488 and 1489 in place of 1490 and 1491.
    EditBtnsDirty2(rec);
    EXPECT_TRUE(EditPending2());
    EXPECT_TRUE(shown(1488));
    EXPECT_TRUE(shown(1489));
    EXPECT_FALSE(shown(1490));
    EXPECT_FALSE(shown(1491));
    for (int id : {1184, 1185}) EXPECT_TRUE(on(id)) << id;
    for (int id : {1186, 1187, 1351, 1352, 1320}) EXPECT_FALSE(on(id)) << id;
    EditBtnsClean2(rec);
    EXPECT_FALSE(EditPending2());
    EXPECT_FALSE(shown(1488));
    EXPECT_FALSE(shown(1489));
    EXPECT_TRUE(shown(1490));
    EXPECT_TRUE(shown(1491));
    for (int id : {1186, 1187, 1351, 1352, 1320}) EXPECT_TRUE(on(id)) << id;
    for (int id : {1184, 1185}) EXPECT_FALSE(on(id)) << id;
}

}  // namespace
