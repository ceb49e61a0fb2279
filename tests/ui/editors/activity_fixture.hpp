// The activity-data editor on the headless window side, over the program data
// of the annual territory example prepared as the scenario editor prepares
// them for its program-constant pages.
#pragma once

#include "core/messages.hpp"
#include "engine/activity/editor_prep.hpp"
#include "platform/headless_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/wis_records.hpp"
#include "support/test_support.hpp"
#include "ui/editors/activity_example.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/dialog_fixture.hpp"
#include "ui/dialogs/grid_store.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/editors/activity_editor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zanto::test {

namespace act_ed = ui::editors;

// Runs the editor as a scripted dialog: SetUp loads the example into the global working scenario
// and editor step, open runs a test body inside the dialog, and the static helpers read controls,
// message boxes, recorded edits and copied text. That state is global, so TearDown empties it
// before the next test.
class ActivityFixture : public WindowSideFixture {
protected:
    void SetUp() override {
        WindowSideFixture::SetUp();
        ui::GridStoreReset();
        Prepare([](scenario::ScenRec&) {});
    }
    void TearDown() override {
        ClearActivityExample();
        WindowSideFixture::TearDown();
    }
    // The example's scenario as the working scenario, changed by `change`,
    // with the program data prepared up to the last page.
    static void Prepare(const std::function<void(scenario::ScenRec&)>& change) {
        // A fatal failure in the helper returns only from the helper; this wrapper makes Prepare
        // stop too. The clear below drops boxes shown while preparing, so boxes() reports only
        // what the test brings up.
        ASSERT_NO_FATAL_FAILURE(PrepareActivityExample(change));
        headless().boxes.clear();
    }
    // Runs the editor for the data type; the body acts on dialog 151.
    void open(int type, std::function<void(platform::DialogRecord&)> body) {
        // The script must be queued before the editor is started below. It holds body by
        // reference, so it may only run while open is still active.
        side.dialogs.script(act_ed::kDlgActivity, [&](platform::DialogRecord& r) {
            body(r);
            // A body that already ended the dialog, for example with Done, is left alone;
            // otherwise the dialog is closed here without pressing any of its buttons.
            if (r.running()) platform::DialogClose(r);
        });
        act_ed::InitTypeDependent(scenario::EditScen(), engine::EditorStep(), type);
    }
    static act_ed::ActivityEditState& st() { return act_ed::ActState(); }
    static std::string text(const platform::DialogRecord& r, int id) {
        std::string t;
        platform::DialogGetText(r, id, t);
        return t;
    }
    static bool enabled(const platform::DialogRecord& r, int id) {
        bool v = false;
        platform::DialogGetLogical(r, id, v, platform::kAttrEnabled);
        return v;
    }
    static bool visible(const platform::DialogRecord& r, int id) { return platform::DialogIsVisible(r, id); }
    static int selected(const platform::DialogRecord& r, int id) {
        int v = 0;
        platform::DialogGetInt(r, id, v, platform::kAttrState);
        return v;
    }
    // A value typed into a field: focus in, the new text, focus out.
    static void type_in(platform::DialogRecord& page, int id, const std::string& v) {
        ASSERT_TRUE(platform::act::Focus(page, id, true)) << id;
        ASSERT_TRUE(platform::act::ReplaceText(page, id, v)) << id;
        ASSERT_TRUE(platform::act::Focus(page, id, false)) << id;
    }
    static bool click(platform::DialogRecord& r, int id) { return platform::act::Click(r, id); }
    // The boxes shown since the last call.
    static std::vector<platform::BoxRequest> boxes() {
        std::vector<platform::BoxRequest> b;
        // The requests are copied out because the records are cleared next; a second call straight
        // after returns an empty list.
        for (const auto& r : headless().boxes.records()) b.push_back(r.request);
        headless().boxes.clear();
        return b;
    }
    // The pointers refer to entries of the working scenario's own list, so don't use them after
    // that list changes.
    static std::vector<const scenario::WISItem*> edits(int item_type) {
        std::vector<const scenario::WISItem*> v;
        for (const auto& e : scenario::EditScen().wis)
            if (e.item_type == item_type) v.push_back(&e);
        return v;
    }
    static scenario::WISAppliesTo at() { return scenario::AppliesToOf(engine::EditorStep()); }
    static std::string clipboard_text(platform::HeadlessWindowSide& side) {
        std::string t;
        side.clipboard.get_text(t);
        // Removes a single terminating NUL, which would otherwise end up in the last line or
        // field.
        if (!t.empty() && t.back() == '\0') t.pop_back();
        return t;
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> v;
        std::size_t p = 0;
        while (p < text.size()) {
            std::size_t e = text.find("\r\n", p);
            // Text without a final line break still yields its last line. "a\r\nb\r\n" gives "a"
            // and "b" with no empty line after them, and empty text gives no lines.
            if (e == std::string::npos) e = text.size();
            v.push_back(text.substr(p, e - p));
            p = e + 2;
        }
        return v;
    }
    // Unlike lines, this keeps a trailing empty piece: n tabs give n + 1 fields, so "a\t" gives
    // "a" and "", and an empty line gives one empty field.
    static std::vector<std::string> fields(const std::string& line) {
        std::vector<std::string> v;
        std::size_t p = 0;
        for (;;) {
            std::size_t e = line.find('\t', p);
            v.push_back(line.substr(p, e == std::string::npos ? std::string::npos : e - p));
            if (e == std::string::npos) break;
            p = e + 1;
        }
        return v;
    }
};

}  // namespace zanto::test
