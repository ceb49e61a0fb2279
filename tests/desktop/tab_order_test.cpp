// The Tab key walks a dialog's controls in the order a person reads them
// (left to right, top to bottom, a group box's controls together, the left
// column before the right one), with real key presses on the real windows:
// Tab and Shift+Tab through every dialog layout and every page of the
// scenario editor reach each enabled control, never stay on one and never
// visit a hidden one; the area page and the QUILMARD output page in the
// order they read; the list editor's rows before its OK and Cancel, the
// mode page's Edit Program Constants before Finish.
#include "desktop/desktop_fixture.hpp"
#include "desktop/layout_check.hpp"
#include "desktop/main_window_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_style.hpp"
#include "ui/editors/activity_editor.hpp"
#include "ui/editors/profile_editor.hpp"
#include "ui/editors/speed_frac_editor.hpp"
#include "ui/setup/ui_setup.hpp"
#include "ui/shell/file_commands.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/wizard/list_editor.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/window.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zanto {
namespace {

namespace wz = ui::wizard;
using platform::Ctl;
using platform::DialogRecord;
using platform::desktop::HoldsKeys;
using platform::desktop::WxDialogs;

// The control of the record that has the keys (0: none of them), as the
// toolkit has them (a drop-down list takes them in a part of its own).
int Focused(const DialogRecord& rec) {
    for (const auto& [c, w] : WxDialogs::controls_of(rec))
        if (w && HoldsKeys(w)) return c->id;
    return 0;
}

// A control of one of the records of a walk: the record's dialog and the
// control's id; {0, 0} for a window outside them or none, {-1, -1} for a
// window of the records' own that is no control (a panel).
using Stop = std::pair<int, int>;
constexpr Stop kNoControl{-1, -1};

std::string Name(const Stop& s) {
    if (s == kNoControl) return "panel";
    return s.first == 0 ? "none" : std::to_string(s.first) + ":" + std::to_string(s.second);
}

std::string Names(const std::vector<Stop>& v) {
    std::string t;
    for (const Stop& s : v) t += Name(s) + " ";
    return t;
}

// One press of Tab (Shift+Tab when back) as the X server gives it, once the
// program has taken it in (and moved the keys, or kept them where they
// were); where the keys are then.
void PressTab(bool back, const std::vector<const DialogRecord*>& recs, Stop& at) {
    // The innermost control that holds them (a control of a page shown in
    // a tab control, not the tab control).
    auto where = [&]() -> Stop {
        Stop best{0, 0};
        int best_depth = -1;
        for (const DialogRecord* r : recs)
            for (const auto& [c, w] : WxDialogs::controls_of(*r)) {
                if (!w || !HoldsKeys(w)) continue;
                int depth = 0;
                for (const wxWindow* p = w; p; p = p->GetParent()) ++depth;
                if (depth > best_depth) {
                    best = {r->resource_id(), c->id};
                    best_depth = depth;
                }
            }
        // The keys at a window of the program that is none of the controls
        // (a panel, also one inside a tab control, which shows no focus).
        const wxWindow* f = wxWindow::FindFocus();
        if (dynamic_cast<const wxPanel*>(f) || (best_depth < 0 && f && !f->IsTopLevel())) return kNoControl;
        return best;
    };
    test::RealKey(WXK_TAB, back ? wxMOD_SHIFT : wxMOD_NONE);
    at = where();
}

// What the keys of a walk through the records must reach: each enabled
// control in view that takes the keys, a group of radios once (the keys
// reach it at its ticked radio, the arrows move within it). Spin buttons
// and tab strips may take the keys, need not.
struct StopSet {
    std::vector<std::set<Stop>> required;  // each: reached when one of it is
    std::set<Stop> allowed;
    std::set<Stop> grids;
    int grid_cells = 0;  // the presses that go along the grids' rows
};

StopSet StopsOf(const std::vector<const DialogRecord*>& recs) {
    StopSet s;
    for (const DialogRecord* r : recs) {
        std::set<Stop> group;
        auto close_group = [&] {
            if (!group.empty()) s.required.push_back(group);
            group.clear();
        };
        for (const auto& [c, w] : WxDialogs::controls_of(*r)) {
            if (c->kind == Ctl::Radio && c->spec && (c->spec->styles & platform::style::kGroupStart)) close_group();
            if (!w || !w->IsShownOnScreen() || !w->IsEnabled()) continue;
            const Stop stop{r->resource_id(), c->id};
            switch (c->kind) {
                case Ctl::Static:
                case Ctl::Group:
                case Ctl::Picture:
                case Ctl::Icon:
                case Ctl::Progress: break;
                case Ctl::UpDown:
                case Ctl::Tab: s.allowed.insert(stop); break;
                // A drop-down list with nothing to choose takes no keys.
                case Ctl::Combo:
                    s.allowed.insert(stop);
                    if (!c->entries.empty()) s.required.push_back({stop});
                    break;
                // The keys stay in a grid while they go along its row.
                case Ctl::Grid:
                    s.allowed.insert(stop);
                    s.required.push_back({stop});
                    s.grids.insert(stop);
                    s.grid_cells += 3;
                    break;
                case Ctl::Radio:
                    group.insert(stop);
                    s.allowed.insert(stop);
                    break;
                case Ctl::Button:
                    // A button another one covers wholly is not in view.
                    if (!w->AcceptsFocusFromKeyboard()) break;
                    [[fallthrough]];
                default:
                    s.required.push_back({stop});
                    s.allowed.insert(stop);
                    break;
            }
        }
        close_group();
    }
    return s;
}

// Walks Tab and Shift+Tab through the records from the control `from` has
// and reports every fault: a press after which the keys stay where they
// were, a control never reached, a visit to a control that is hidden,
// greyed or takes no keys, and a step of one walk the other does not take
// back. Returns the forward walk.
std::vector<Stop> WalkBothWays(const std::string& what, const std::vector<const DialogRecord*>& recs,
                               wxWindow* from, std::vector<std::string>& faults) {
    const StopSet stops = StopsOf(recs);
    const int presses = 2 * (static_cast<int>(stops.required.size()) + stops.grid_cells) + 6;
    std::vector<Stop> walks[2];
    for (int back = 0; back < 2; ++back) {
        from->SetFocus();
        EXPECT_TRUE(test::PumpUntil(what + ": the keys at the walk's first control, " + test::Describe(from),
                                    [from] { return HoldsKeys(from); }));
        Stop at{0, 0};
        for (int i = 0; i < presses; ++i) {
            PressTab(back != 0, recs, at);
            walks[back].push_back(at);
        }
        const std::vector<Stop>& w = walks[back];
        const std::string dir = back ? " Shift+Tab" : " Tab";
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (w[i] == kNoControl)
                faults.push_back(what + dir + ": a stop at a panel, which is no control: " + Names(w));
            else if (w[i].first != 0 && !stops.allowed.count(w[i]))
                faults.push_back(what + dir + ": a visit to " + Name(w[i]) + ", which is hidden, greyed or takes no keys: " +
                                 Names(w));
            if (i > 0 && w[i] == w[i - 1] && stops.required.size() > 1 && !stops.grids.count(w[i])) {
                faults.push_back(what + dir + ": the keys stay at " + Name(w[i]) + ": " + Names(w));
                break;
            }
        }
        for (const std::set<Stop>& need : stops.required)
            if (std::none_of(w.begin(), w.end(), [&](const Stop& s) { return need.count(s) > 0; }))
                faults.push_back(what + dir + ": never reaches " + Name(*need.begin()) + ": " + Names(w));
    }
    // Shift+Tab goes back the way Tab came.
    for (std::size_t i = 1; i < walks[0].size(); ++i) {
        const Stop a = walks[0][i - 1], b = walks[0][i];
        if (a == b || a.first <= 0 || b.first <= 0) continue;
        bool back = false;
        for (std::size_t j = 1; j < walks[1].size() && !back; ++j) back = walks[1][j - 1] == b && walks[1][j] == a;
        if (!back) {
            faults.push_back(what + ": Tab goes from " + Name(a) + " to " + Name(b) + ", Shift+Tab not back: " +
                             Names(walks[1]));
            break;
        }
    }
    return walks[0];
}

// The ids of the record's controls in the order of the walk, those of `ids`
// only, each once, from where the walk first reaches the first of them.
std::vector<int> OrderOf(const std::vector<Stop>& walk, int dialog, const std::vector<int>& ids) {
    std::vector<int> seen;
    auto s = std::find(walk.begin(), walk.end(), Stop{dialog, ids.front()});
    for (; s != walk.end(); ++s)
        if (s->first == dialog && std::find(ids.begin(), ids.end(), s->second) != ids.end() &&
            std::find(seen.begin(), seen.end(), s->second) == seen.end())
            seen.push_back(s->second);
    return seen;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += "\n  " + l;
    return t;
}

// Every dialog layout of the program shown as the layout gives it: the
// keys go round all of its controls both ways.
TEST(TabWalk, EveryDialogLayoutBothWays) {
    ui::RegisterAllLayouts();
    std::vector<std::string> faults;
    // The editor's pages are walked in the editor, as it fills them.
    const int walked = test::ShowEachLayout([](const platform::DialogLayout& l) { return !l.child; }, [&](DialogRecord& r) {
        if (::testing::AssertionResult shown = test::Painted(WxDialogs::window_of(r)); !shown) {
            ADD_FAILURE() << "dialog " << r.resource_id() << ": " << shown.message();
            return;
        }
        wxWindow* first = nullptr;
        for (const auto& [c, w] : WxDialogs::controls_of(r))
            if (!first && w && w->IsShownOnScreen() && w->IsEnabled() && w->AcceptsFocusFromKeyboard()) first = w;
        if (first) WalkBothWays("dialog " + std::to_string(r.resource_id()), {&r}, first, faults);
    });
    EXPECT_GT(walked, 15);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Joined(faults);
}

struct TabWalkEditor : test::MainWindowFixture {
    static int current() { return wz::EditorState().current_page; }
    // The records the keys of the page in view may go to: the page, the
    // tab set, and on the mode page its output page in view.
    static std::vector<const DialogRecord*> Records() {
        std::vector<const DialogRecord*> recs{&wz::Page(current()), &wz::EditorState().tab_set};
        for (const DialogRecord* out : {&wz::EditorState().talvek, &wz::EditorState().zanto, &wz::EditorState().quilmard})
            if (wxWindow* w = WxDialogs::window_of(*out); w && w->IsShownOnScreen()) recs.push_back(out);
        return recs;
    }
    std::vector<Stop> Walk(std::vector<std::string>& faults) {
        const DialogRecord& page = wz::Page(current());
        wxWindow* from = WxDialogs::control_window(page, current() == 1 ? wz::dlg127::kAddNew : wz::nav::kCancel);
        return WalkBothWays("page " + std::to_string(wz::kPageDialogs[static_cast<std::size_t>(current() - 1)]), Records(),
                            from, faults);
    }
    void Next() {
        const int p = current();
        ASSERT_TRUE(platform::act::Click(wz::Page(p), p == 4 ? wz::nav::kEditConstants : wz::nav::kNext));
        ASSERT_GT(current(), p);
        ASSERT_TRUE(test::Painted(WxDialogs::window_of(wz::Page(current()))));
    }
};

// Every page of the editor on an example, as the program fills it.
TEST_F(TabWalkEditor, EveryPageBothWays) {
    OpenExample("territory-annual.inp");
    ASSERT_TRUE(wz::EditorState().open);
    std::vector<std::string> faults;
    Walk(faults);
    ASSERT_TRUE(platform::act::Click(wz::Page(1), wz::dlg127::kEdit));
    ASSERT_TRUE(test::Painted(WxDialogs::window_of(wz::Page(current()))));
    for (;;) {
        const std::vector<Stop> walk = Walk(faults);
        if (current() == 2) {
            // Step 1 (the area), Step 2a (the calendar year's Select), Step
            // 2b when it is active, Step 3 (the season), then the row below.
            std::vector<int> want{wz::dlg128::kZur, wz::dlg128::kAreaList, wz::dlg128::kCalSelect};
            if (WxDialogs::control_window(wz::Page(2), wz::dlg128::kAltButton)->IsEnabled())
                want.push_back(wz::dlg128::kAltButton);
            for (int id : {wz::dlg128::kSeason, wz::nav::kCancel, wz::nav::kNext, wz::nav::kFinish}) want.push_back(id);
            EXPECT_EQ(OrderOf(walk, wz::kDlgArea, want), want) << Names(walk);
        }
        if (current() == wz::kPageCount) break;
        Next();
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Joined(faults);
}

// The editors with a strip of area tabs above their pages (population,
// accrual, trips and VKT; RVP, temperature and humidity profiles; speed
// fractions), opened with real clicks from their pages as the program fills
// them: Tab and Shift+Tab stop only at controls, never at the empty holder
// under the strip's tabs, where no focus shows.
TEST_F(TabWalkEditor, EditorsWithAnAreaStripStopOnlyAtControls) {
    OpenExample("territory-annual.inp");
    ASSERT_TRUE(platform::act::Click(wz::Page(1), wz::dlg127::kEdit));
    ASSERT_TRUE(test::Painted(WxDialogs::window_of(wz::Page(current()))));
    while (current() < 7) {
        Next();
        if (HasFatalFailure()) return;
    }
    struct Editor {
        int page, button, dialog;
        const char* name;
    };
    const Editor editors[] = {
        {7, wz::dlg135::kPopulation, ui::editors::kDlgActivity, "population"},
        {7, wz::dlg135::kAccrual, ui::editors::kDlgActivity, "accrual"},
        {8, wz::dlg136::kTrips, ui::editors::kDlgActivity, "trips"},
        {8, wz::dlg136::kVkt, ui::editors::kDlgActivity, "VKT"},
        {9, wz::dlg137::kRvp, ui::editors::kDlgProfile, "RVP"},
        {9, wz::dlg137::kTemp, ui::editors::kDlgProfile, "temperature"},
        {9, wz::dlg137::kHumid, ui::editors::kDlgProfile, "humidity"},
        {9, wz::dlg137::kSpeed, ui::editors::kDlgSpeedFrac, "speed fractions"},
    };
    std::vector<std::string> faults;
    for (const Editor& e : editors) {
        while (current() < e.page) {
            Next();
            if (HasFatalFailure()) return;
        }
        bool walked = false;
        test::desktop().dialogs.script(e.dialog, [&](DialogRecord& rec) {
            wxWindow* win = WxDialogs::window_of(rec);
            test::AfterPaint(win, [&, win] {
                for (int back = 0; back < 2; ++back) {
                    wxString stops;
                    bool fault = false;
                    for (int i = 0; i < 16; ++i) {
                        test::RealKey(WXK_TAB, back ? wxMOD_SHIFT : wxMOD_NONE);
                        // A drop-down list holds the keys in a part the
                        // toolkit does not report (no window has them).
                        const wxWindow* f = wxWindow::FindFocus();
                        const bool panel = f == win || dynamic_cast<const wxPanel*>(f);
                        fault = fault || panel;
                        stops += panel ? wxString("[panel] ")
                                 : f   ? wxString(f->GetClassInfo()->GetClassName()) + " "
                                       : wxString("[list] ");
                    }
                    if (fault)
                        faults.push_back(std::string(e.name) + (back ? " Shift+Tab: " : " Tab: ") +
                                         stops.utf8_string());
                }
                walked = true;
                test::RealKey(WXK_ESCAPE);
            });
        });
        ASSERT_TRUE(platform::act::Click(wz::Page(e.page), e.button)) << e.name;
        EXPECT_TRUE(walked) << e.name;
        EXPECT_TRUE(test::desktop().dialogs.all_used()) << e.name;
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Joined(faults);
}

// The mode page of a ZANTO and of a QUILMARD scenario with their output
// pages; the QUILMARD page reads its left box's files and reports, its
// right column (bag, correction factors), then the boxes below.
TEST_F(TabWalkEditor, OutputPagesBothWaysInReadingOrder) {
    std::vector<std::string> faults;
    for (const char* example : {"territory-rates.inp", "territory-detail.inp"}) {
        OpenExample(example);
        ASSERT_TRUE(platform::act::Click(wz::Page(1), wz::dlg127::kEdit));
        for (int p = 2; p <= 3; ++p) ASSERT_TRUE(platform::act::Click(wz::Page(p), wz::nav::kNext));
        ASSERT_EQ(current(), 4);
        ASSERT_TRUE(test::Painted(WxDialogs::window_of(wz::Page(4))));
        const std::vector<Stop> walk = Walk(faults);
        if (std::string(example) == "territory-detail.inp") {
            namespace q = wz::dlg132;
            const std::vector<int> boxes{q::kOut, q::kOutNoIM, q::kOutIM, q::kOutTG, q::kCyw, q::kCywNoIM, q::kCywIM,
                                         q::kCywCredits, q::kRegFracs, q::kModelYears};
            std::vector<int> radios;
            for (int id = q::kBag1; id <= q::kBag6; ++id) radios.push_back(id);
            for (int id : {q::kNoCorr, q::kFullCorr, wz::out::kTotalPM, wz::out::kPM10, wz::out::kPM25,
                           wz::out::kTOG, wz::out::kTHC, wz::out::kVOC, wz::out::kCH4})
                radios.push_back(id);
            std::vector<int> ids = boxes;
            ids.insert(ids.end(), radios.begin(), radios.end());
            // From the first box of the page on.
            const std::vector<int> got = OrderOf(walk, wz::kDlgQuilmard, ids);
            // The boxes in order, then one radio of each group: bag,
            // correction factors, particulate, hydrocarbons.
            ASSERT_EQ(got.size(), boxes.size() + 4) << Names(walk);
            EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(boxes.size())), boxes)
                << Names(walk);
            auto group_of = [](int id) {
                if (id >= q::kBag1 && id <= q::kBag6) return 1;
                if (id == q::kNoCorr || id == q::kFullCorr) return 2;
                if (id >= wz::out::kTotalPM && id <= wz::out::kPM25) return 3;
                return 4;
            };
            std::vector<int> groups;
            for (std::size_t i = boxes.size(); i < got.size(); ++i) groups.push_back(group_of(got[i]));
            EXPECT_EQ(groups, (std::vector<int>{1, 2, 3, 4})) << Names(walk);
        }
        ui::shell::CloseScenEditor();
        ui::shell::SetProgState(0);
        ASSERT_TRUE(test::PumpUntil("the editor closed", [] { return !wz::EditorState().open; }));
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Joined(faults);
}

// The controls the keys go to on each of n presses of Tab.
std::vector<int> TabWalk(const DialogRecord& rec, int n) {
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
        test::RealKey(WXK_TAB);
        seen.push_back(Focused(rec));
    }
    return seen;
}

std::size_t Where(const std::vector<int>& seen, int id) {
    return static_cast<std::size_t>(std::find(seen.begin(), seen.end(), id) - seen.begin());
}

TEST(TabOrder, ListEditorRowsComeBeforeOkAndCancel) {
    wz::RegisterListEditLayout();
    std::vector<int> seen;
    test::desktop().dialogs.script(wz::kDlgListEdit, [&seen](DialogRecord& rec) {
        test::AfterPaint(WxDialogs::window_of(rec), [&seen, r = &rec] {
            seen = TabWalk(*r, 16);
            test::RealKey(WXK_ESCAPE);
        });
    });
    scenario::ZantoList list;
    list.fill(-1.0f);
    list(1) = 10.0f;
    list(2) = 20.0f;
    int count = 2;
    bool changed = false;
    wz::ZANTO_DATA(list, count, changed, "temperature", 0.0f, 40.0f, 25.0f);
    ASSERT_FALSE(seen.empty());
    std::string walk;
    for (int id : seen) walk += std::to_string(id) + " ";
    // The entry row (row 3, after the two values) is a few keys from the
    // first value's field, where the keys start.
    EXPECT_LT(Where(seen, wz::dlg121::RowRadio(3)), 3u) << walk;
    // Once round: the rows in order, each row's radio before its field,
    // then the sort box, OK and Cancel.
    const std::size_t from = Where(seen, wz::dlg121::RowRadio(1));
    ASSERT_LE(from + 8, seen.size()) << walk;
    const std::vector<int> round(seen.begin() + static_cast<std::ptrdiff_t>(from),
                                 seen.begin() + static_cast<std::ptrdiff_t>(from + 8));
    EXPECT_EQ(round, (std::vector<int>{wz::dlg121::RowRadio(1), wz::dlg121::RowField(1), wz::dlg121::RowRadio(2),
                                       wz::dlg121::RowField(2), wz::dlg121::RowRadio(3), wz::dlg121::kSort,
                                       platform::kIdOk, platform::kIdCancel}))
        << walk;
}

using TabOrderPages = test::MainWindowFixture;

// The mode page's row: Cancel, < Back, then Edit Program Constants (in the
// column of Next >, which it covers) and Finish, as they stand.
TEST_F(TabOrderPages, ModePageRowGoesLeftToRight) {
    const std::string file = dir.file("territory-annual.inp");
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp", file);
    files.script(file);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(ui::shell::kCmdOpen)));
    ASSERT_TRUE(test::PumpUntil("the editor open", [] { return wz::EditorState().open; }));
    ASSERT_TRUE(platform::act::Click(wz::Page(1), wz::dlg127::kEdit));
    for (int p = 2; p <= 3; ++p) ASSERT_TRUE(platform::act::Click(wz::Page(p), wz::nav::kNext));
    ASSERT_EQ(wz::EditorState().current_page, 4);
    const DialogRecord& page = wz::Page(4);
    ASSERT_TRUE(test::Painted(WxDialogs::window_of(page)));
    ASSERT_TRUE(WxDialogs::control_window(page, wz::nav::kEditConstants)->IsEnabled());
    wxWindow* cancel = WxDialogs::control_window(page, wz::nav::kCancel);
    cancel->SetFocus();
    ASSERT_TRUE(test::PumpUntil("the keys at Cancel", [cancel] { return HoldsKeys(cancel); }));
    const std::vector<int> seen = TabWalk(page, 3);
    EXPECT_EQ(seen, (std::vector<int>{wz::nav::kBack, wz::nav::kEditConstants, wz::nav::kFinish}));
}

}  // namespace
}  // namespace zanto
