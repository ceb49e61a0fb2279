// The headless window side of the dialog tests, and for the dialog helper
// tests one test dialog of each control kind the helpers dispatch on.
#pragma once

#include "platform/dialog.hpp"
#include "platform/headless_dialogs.hpp"
#include "support/test_support.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/setup/ui_setup.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace zanto::test {

inline constexpr int kTestDlg = 950;
namespace tctl {
inline constexpr int kEdit = 101, kCombo = 102, kList = 103, kMulti = 104, kUpDown = 105, kStatic = 106,
                     kCheck = 107, kRadio = 108;
}

inline const platform::DialogLayout& TestLayout() {
    using platform::Ctl;
    static constexpr std::array<platform::ControlSpec, 11> c{{
        {tctl::kEdit, Ctl::Edit, "", 10, 10, 60, 12, 0, 0, 0},
        {tctl::kCombo, Ctl::Combo, "", 10, 30, 60, 60, 0, 0, 0},
        {tctl::kList, Ctl::List, "", 80, 10, 60, 60, 0, 0, 0},
        {tctl::kMulti, Ctl::List, "", 150, 10, 60, 60, platform::style::kMultiSel, 0, 0},
        {tctl::kUpDown, Ctl::UpDown, "", 70, 10, 10, 12, 0, tctl::kEdit, 0},
        {tctl::kStatic, Ctl::Static, "12", 10, 80, 60, 10, 0, 0, 0},
        {tctl::kCheck, Ctl::Check, "Check", 10, 95, 60, 10, 0, 0, 0},
        {tctl::kRadio, Ctl::Radio, "Radio", 80, 95, 60, 10, platform::style::kGroupStart, 0, 0},
        {1, Ctl::Button, "OK", 10, 110, 50, 14, platform::style::kDefault, 0, 0},
        {2, Ctl::Button, "Cancel", 70, 110, 50, 14, 0, 0, 0},
        {1186, Ctl::Button, "Done", 130, 110, 50, 14, 0, 0, 0},
    }};
    static constexpr platform::DialogLayout l{kTestDlg, "Test", 220, 130, "MS Sans Serif", 8,
                                              platform::KeyMode::Standard, false, c};
    return l;
}

// The program's dialogs registered and the headless side installed, its
// boxes and console empty; at the end every scripted dialog must have run and
// nothing points at the side any more.
class WindowSideFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InitDialogSupport();
        side.dialogs.on_failure([](const std::string& f) { ADD_FAILURE() << f; });
        side.install();
        headless().boxes.clear();
        headless().console.clear();
    }
    void TearDown() override {
        EXPECT_TRUE(side.dialogs.all_used()) << "a scripted dialog was not run";
        platform::install_dialog_backend(nullptr);
        platform::install_window_services({});
    }
    platform::HeadlessWindowSide side;
};

class DialogFixture : public WindowSideFixture {
protected:
    void SetUp() override {
        WindowSideFixture::SetUp();
        platform::RegisterDialogLayout(TestLayout());
    }
    // Runs the test dialog modal with the script.
    void with_dialog(std::function<void(platform::DialogRecord&)> body) {
        platform::DialogRecord rec;
        ASSERT_TRUE(platform::DialogLoad(kTestDlg, rec));
        side.dialogs.script(kTestDlg, [&](platform::DialogRecord& r) {
            body(r);
            if (r.running()) platform::DialogClose(r);
        });
        platform::DialogModal(rec);
    }
};

}  // namespace zanto::test
