// A grid slot shown in a real grid control: its cells in the slot's format,
// an edited cell running the cell-edit step, a text that is not one finite
// number (letters, 0,5, two numbers) refused.
#include "desktop/desktop_fixture.hpp"

#include "ui/dialogs/grid_store.hpp"

#include <gtest/gtest.h>

#include <wx/grid.h>

#include <array>

using namespace zanto;
using namespace zanto::platform;
using platform::desktop::WxDialogs;

namespace {

constexpr std::array<ControlSpec, 2> kCtls{{
    {1700, Ctl::Grid, "", 10, 10, 200, 70, 0, 0, 0},
    {1, Ctl::Button, "OK", 10, 90, 50, 14, style::kDefault, 0, 0},
}};
constexpr DialogLayout kLayout{961, "Grid", 220, 110, "MS Sans Serif", 8, KeyMode::Standard, false, kCtls};

// Sends the toolkit's cell-change request as an edit of the cell would; true when allowed.
bool edit_cell(wxGrid* g, int row, int col, const char* text) {
    wxGridEvent e(g->GetId(), wxEVT_GRID_CELL_CHANGING, g, row, col);
    e.SetString(text);
    g->HandleWindowEvent(e);
    return e.IsAllowed();
}

TEST(DesktopGrid, EditedCellsRunTheCellEditStep) {
    ui::GridStoreReset();
    RegisterDialogLayout(kLayout);
    int status = 0;
    const std::vector<float> v{0.1f, 0.2f, 0.3f, 0.4f};
    const int grid = ui::GridInitEx(nullptr, 1700, 2001, 2002, 1, 2, v, 6, 4, "Year", "Pollutant",
                                    [](int&, int&, float& x) { return x <= 1.0f; }, status);
    ASSERT_EQ(grid, 1);
    DialogRecord rec;
    ASSERT_TRUE(DialogLoad(961, rec));
    DialogSetCallback(rec, 961, [grid](DialogRecord& r, int, int reason) {
        if (reason == kReasonInit) ui::BindGridControl(r, 1700, grid);
    });
    std::vector<bool> allowed;
    std::string first_cell;
    test::desktop().dialogs.script(961, [&](DialogRecord& r) {
        test::AfterPaint(WxDialogs::window_of(r), [&, rp = &r]() {
            EXPECT_TRUE(test::SaveScreenshot(WxDialogs::window_of(*rp), "dialog-961-grid"));
            auto* g = static_cast<wxGrid*>(WxDialogs::control_window(*rp, 1700));
            first_cell = g->GetCellValue(0, 0).utf8_string();
            allowed.push_back(edit_cell(g, 1, 0, "0.55"));
            allowed.push_back(edit_cell(g, 0, 1, "abc"));
            allowed.push_back(edit_cell(g, 0, 1, "0,5"));  // one number or none: not 0
            allowed.push_back(edit_cell(g, 0, 1, "0.3 0.4"));
            allowed.push_back(edit_cell(g, 1, 1, "2.5"));  // refused by the change routine
            act::Click(*rp, 1);
        });
    });
    EXPECT_EQ(DialogModal(rec), 1);
    EXPECT_EQ(first_cell, "0.1000");
    EXPECT_EQ(allowed, (std::vector<bool>{true, false, false, false, true}));
    std::vector<float> out(4);
    ui::GridGetArray(grid, out, status);
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.55f, 0.3f, 0.4f}));
    DialogFree(rec);
    ui::GridFree(grid, status);
}

}  // namespace
