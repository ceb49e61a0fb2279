// The desktop back end of the dialog layer on wxWidgets: each dialog becomes
// a real window with one toolkit control per layout control, kept in step
// with the layer's state; the toolkit's events on those controls become the
// layer's user actions, and the layer's action calls are turned into the
// toolkit's events on the real control (so a test drives the real dialog).
#pragma once

#include "platform/dialog.hpp"

#include <functional>
#include <map>
#include <deque>
#include <utility>
#include <vector>

class wxWindow;

namespace zanto::platform::desktop {

class WxDialogs final : public DialogBackend {
public:
    using Script = std::function<void(DialogRecord&)>;

    // Runs once the modal dialog of that id is up (tests).
    void script(int dialog_id, Script s);
    bool all_used() const;

    bool create(DialogRecord& rec) override;
    void run_modal(DialogRecord& rec) override;
    void end(DialogRecord& rec) override;
    void destroy(DialogRecord& rec) override;
    void sync(DialogRecord& rec, int id) override;
    void focus(DialogRecord& rec, int id) override;
    bool perform(DialogRecord& rec, const UserAction& a) override;
    int dlu_x(int units) const override;
    int dlu_y(int units) const override;

    // The toolkit window of a created dialog, and of one of its controls.
    static wxWindow* window_of(const DialogRecord& rec);
    static wxWindow* control_window(const DialogRecord& rec, int id);
    // Every control of a created dialog with its toolkit control (null where
    // the control has none), in the record's order.
    static std::vector<std::pair<const ControlState*, wxWindow*>> controls_of(const DialogRecord& rec);

    // A page dialog shown modeless without a parent dialog becomes a panel
    // of this window (the main window's panels); null: none.
    static void set_page_host(wxWindow* host) { page_host_ = host; }

private:
    static wxWindow* page_host_;
    std::map<int, std::deque<Script>> scripts_;
};

}  // namespace zanto::platform::desktop
