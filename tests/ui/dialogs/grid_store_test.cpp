// The grid store: slots reserved and freed, the shape of arrays and
// sections, bounds, the cell format and the cell-edit step.
#include "ui/dialogs/grid_store.hpp"

#include "core/messages.hpp"

#include "ui/dialogs/dialog_fixture.hpp"

using namespace zanto;
using namespace zanto::ui;

namespace {

// Grids live in six numbered slots shared by the whole program, so the fixture resets the store
// before and after each test. A test reserves a slot through init, then loads, reads or edits
// cells by the grid's own row and column numbers. Failures come back as status -1, and refused
// calls must leave the stored values alone. Cell edits pass through the change routine given at
// initialisation, and the last test reaches a slot through a dialog control.
class GridStore : public test::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        GridStoreReset();
    }
    void TearDown() override {
        GridStoreReset();
        DialogFixture::TearDown();
    }
    // Each grid made here uses width 6 with 4 decimals, so 0.25 shows as 0.2500. The result is the
    // slot number, or -1 on failure.
    int init(int rl, int ru, int cl, int cu, std::vector<float> v, int& status, GridChange cb = {}) {
        return GridInitEx(nullptr, 1700, rl, ru, cl, cu, v, 6, 4, "Year", "Pollutant", std::move(cb), status);
    }
    std::string console() {
        std::string all;
        for (const auto& l : test::headless().console.lines()) all += l + "\n";
        return all;
    }
};

TEST_F(GridStore, SlotsAreReservedUntilFreed) {
    message_switches().console_on = true;
    std::vector<int> grids;
    for (int i = 0; i < 6; ++i) {
        // The odd start value shows that a successful initialisation writes 0 itself, unlike the
        // section and load calls further down, which leave the status as it was.
        int status = 9;
        grids.push_back(init(1, 2, 1, 1, {1.0f, 2.0f}, status));
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(grids, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(GridInUse(2));
    int status = 0;
    EXPECT_EQ(init(1, 2, 1, 1, {1.0f, 2.0f}, status), -1);
    EXPECT_EQ(status, -1);
    EXPECT_NE(console().find("All grids in use"), std::string::npos);
    GridFree(3, status);
    EXPECT_FALSE(GridInUse(3));
    EXPECT_EQ(GridDescription(3), "Not Allocated");
    // The freed slot 3 is handed out again while the others stay reserved, so a slot number kept
    // after GridFree may come to mean another grid.
    EXPECT_EQ(init(1, 1, 1, 1, {5.0f}, status), 3);
    // An array not of the grid's shape fails the initialisation and frees the slot.
    GridFree(3, status);
    // Rows 1..3 in one column need three values and only one is given.
    EXPECT_EQ(init(1, 3, 1, 1, {1.0f}, status), -1);
    EXPECT_NE(console().find("Error encountered in GridInitEx"), std::string::npos);
    EXPECT_EQ(GridFindFree(), 3);
    message_switches().console_on = false;
}

TEST_F(GridStore, ArraysAndSectionsOfTheGridsShape) {
    int status = 0;
    // Rows 2001..2003, columns 1..2, column-major.
    const int g = init(2001, 2003, 1, 2, {1, 2, 3, 4, 5, 6}, status);
    ASSERT_EQ(g, 1);
    std::vector<float> out(6);
    GridGetArray(g, out, status);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    status = 5;
    // Row 2002 of column 2 is element (2002 - 2001) + (2 - 1) * 3 = 4 counted from 0, so 9 and 8
    // replace the 5 and 6.
    GridPutSection(g, std::vector<float>{9, 8}, 2002, 2003, 2, 2, status);
    EXPECT_EQ(status, 5);  // left as it was on success
    GridGetArray(g, out, status);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 9, 8}));
    // Refused: wrong sizes, a section outside the bounds; nothing copied.
    status = 5;
    // The section has two cells, but three values are offered.
    GridPutSection(g, std::vector<float>{7, 7, 7}, 2002, 2003, 2, 2, status);
    EXPECT_EQ(status, -1);
    status = 5;
    // The size fits this time, but row 2004 lies past the last row.
    GridPutSection(g, std::vector<float>{7, 7}, 2003, 2004, 1, 1, status);
    EXPECT_EQ(status, -1);
    status = 5;
    GridLoadArray(g, std::vector<float>{1, 2}, status);
    EXPECT_EQ(status, -1);
    // The target holds two of the six values needed; it must stay untouched rather than be filled
    // in part.
    std::vector<float> small(2, -1.0f);
    GridGetArray(g, small, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(small, (std::vector<float>{-1.0f, -1.0f}));
    GridGetArray(g, out, status);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 9, 8}));
    status = 5;
    GridLoadArray(g, std::vector<float>{0, 0, 0, 0, 0, 1}, status);
    EXPECT_EQ(status, 5);
    // The bounds: rows 2001..2003, columns 1..2.
    EXPECT_TRUE(GridCellInRange(g, 2001, 1) && GridCellInRange(g, 2003, 2));
    EXPECT_FALSE(GridCellInRange(g, 2000, 1) || GridCellInRange(g, 2004, 1));
    EXPECT_FALSE(GridCellInRange(g, 2001, 0) || GridCellInRange(g, 2001, 3));
}

TEST_F(GridStore, GridsNotInUse) {
    int status = 0;
    EXPECT_FALSE(GridCellInRange(4, 1, 1));
    GridFree(4, status);
    EXPECT_EQ(status, -1);
    // 0 and 7 lie just outside the slots 1..6, while 4 is a valid slot that is free.
    for (int g : {0, 4, 7}) {
        status = 0;
        GridGetCell(g, 1, 1, 0, status);
        EXPECT_EQ(status, -1) << g;
        status = 0;
        GridSetCell(g, 1, "x", status);
        EXPECT_EQ(status, -1) << g;
        EXPECT_FALSE(GridInUse(g));
        EXPECT_EQ(GridCellValue(g, 1, 1, status), -1.0f);
    }
    // An empty grid: nothing to load or read back.
    const int g = GridInitEx(nullptr, 1, 5, 4, 1, 3, {}, 6, 4, "", "", {}, status);
    // Rows 5..4 make zero rows, so the empty array has the right shape and the grid is accepted.
    ASSERT_EQ(g, 1);
    EXPECT_FALSE(GridCellInRange(g, 5, 1));
    std::vector<float> none;
    GridGetArray(g, none, status);
    EXPECT_EQ(status, 0);
}

TEST_F(GridStore, CellEditsRunTheChangeRoutine) {
    int status = 0;
    // The routine reads accept at each call, so changing the variable later changes its answer
    // without a new grid.
    std::vector<std::tuple<int, int, float>> asked;
    bool accept = true;
    const int g = init(1, 2, 1, 2, {0.12341f, 0.5f, 0.25f, 0.75f}, status, [&](int& r, int& c, float& v) {
        asked.emplace_back(r, c, v);
        return accept;
    });
    float now = 0;
    // Prints alike under (f6.4): no change, no call.
    EXPECT_TRUE(GridEditCellText(g, 1, 1, "0.12344", now));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(GridEditCellText(g, 2, 1, "0.6", now));
    EXPECT_EQ(now, 0.6f);
    accept = false;
    // The return value only says that the text was a usable number. Whether the edit was taken
    // shows in now, which holds the cell's value afterwards: the old 0.25 here.
    EXPECT_TRUE(GridEditCellText(g, 1, 2, "0.3", now));
    EXPECT_EQ(now, 0.25f);
    EXPECT_EQ(GridCellValue(g, 1, 2, status), 0.25f);  // shown value put back
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_tuple(2, 1, 0.6f));
    // Not a finite number: refused before anything changes.
    for (const char* bad : {"abc", "", "1e99", "nan"}) {
        // 1e99 is a valid number but too large for a float, whose maximum is about 3.4e38.
        EXPECT_FALSE(GridEditCellText(g, 2, 2, bad, now)) << bad;
        EXPECT_EQ(now, 0.75f);
    }
    EXPECT_EQ(asked.size(), 2u);
    // A cell outside the grid: no call.
    GridCellEdited(g, 3, 1);
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace

#include "platform/grid_model.hpp"

namespace {

TEST_F(GridStore, AGridControlShowsTheSlotInItsFormat) {
    int status = 0;
    const int g = init(2001, 2002, 1, 1, {0.5f, 0.25f}, status);
    // The test layout has no control 1700; the model is bound to the record under that id all the
    // same.
    platform::DialogRecord rec;
    ASSERT_TRUE(platform::DialogLoad(test::kTestDlg, rec));
    BindGridControl(rec, 1700, g);
    auto model = platform::GridModelOf(rec, 1700);
    ASSERT_NE(model, nullptr);
    // The model keeps the grid's own numbering, so its first row is 2001 and not 1.
    EXPECT_EQ(model->first_row(), 2001);
    EXPECT_EQ(model->rows(), 2);
    EXPECT_EQ(model->cell(2002, 1), "0.2500");
    EXPECT_FALSE(model->edit(2001, 1, "12x"));
    EXPECT_TRUE(model->edit(2001, 1, "0.75"));
    EXPECT_EQ(model->cell(2001, 1), "0.7500");
    platform::DialogFree(rec);
    // Freeing the record also ends the binding, so the lookup by id finds nothing.
    EXPECT_EQ(platform::GridModelOf(rec, 1700), nullptr);
}

}  // namespace
