// What a person would find wrong in a shown dialog (see layout_check.hpp).
#include "desktop/layout_check.hpp"

#include "desktop/desktop_fixture.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_style.hpp"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <memory>

namespace zanto::test {

namespace {

using platform::ControlState;
using platform::Ctl;
using platform::desktop::WxDialogs;

// Gives the word a fault line uses for a kind of control. The return after the switch answers for
// a kind that no case names, so a new kind reads as "control" until it gets its own case.
const char* kind_name(Ctl k) {
    switch (k) {
        case Ctl::Static: return "label";
        case Ctl::Edit: return "field";
        case Ctl::Button: return "button";
        case Ctl::Check: return "check box";
        case Ctl::Radio: return "radio";
        case Ctl::Group: return "group box";
        case Ctl::List: return "list";
        case Ctl::Combo: return "drop-down list";
        case Ctl::UpDown: return "spin button";
        case Ctl::Tab: return "tab strip";
        case Ctl::Picture: return "picture";
        case Ctl::Icon: return "icon";
        case Ctl::Progress: return "progress bar";
        case Ctl::Trackbar: return "slider";
        case Ctl::Grid: return "grid";
    }
    return "control";
}

// Builds the part of a fault line that says which control is meant, such as: button 1 "OK". The
// text is cut at 48 characters to keep the line readable. A field's text is left out here because
// the check of fields prints the value itself.
std::string describe(const ControlState& c) {
    std::string t = std::string(kind_name(c.kind)) + " " + std::to_string(c.id);
    if (!c.text.empty() && c.kind != Ctl::Edit) t += " \"" + c.text.substr(0, 48) + "\"";
    return t;
}

// Writes a place and size as "60,40 900x700". Four ints at their longest with the separators stay
// below the 64 bytes of the buffer.
std::string rect_text(const wxRect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d %dx%d", r.x, r.y, r.width, r.height);
    return buf;
}

// The extent of a text of one or more lines in the window's font.
wxSize extent(wxWindow* w, const wxString& text) {
    wxClientDC dc(w);
    // The measure must use the control's own font, as a control may have another font than its
    // neighbours.
    dc.SetFont(w->GetFont());
    wxCoord x = 0, y = 0;
    dc.GetMultiLineTextExtent(text, &x, &y);
    return wxSize(x, y);
}

// What a control needs to show itself whole, as the toolkit sizes it (its
// natural size; the toolkit's own estimate where there is none to ask).
wxSize need_of(wxWindow* w) {
    using Preferred = void (*)(void*, int*, int*);
    // Looked up once and kept for the later calls. The GTK functions are reached by name and take
    // the widget as a plain pointer, so the signature in Preferred must match theirs: the widget,
    // then the minimum and the natural size.
    static const auto width = reinterpret_cast<Preferred>(
        platform::desktop::ToolkitCall("gtk", "gtk_widget_get_preferred_width"));
    static const auto height = reinterpret_cast<Preferred>(
        platform::desktop::ToolkitCall("gtk", "gtk_widget_get_preferred_height"));
    if (!width || !height || !w->GetHandle()) {
        // Drops the size the toolkit has cached, so that GetBestSize works it out again from the
        // present label and font.
        w->InvalidateBestSize();
        return w->GetBestSize();
    }
    int min_w = 0, nat_w = 0, min_h = 0, nat_h = 0;
    width(w->GetHandle(), &min_w, &nat_w);
    height(w->GetHandle(), &min_h, &nat_h);
    // The natural width goes with the minimum height: a width of 40 at least and 86 by nature,
    // with a height of 30 at least and 34 by nature, gives 86x30. A control is thus faulted when
    // its text is squeezed, but not for lacking the spare height a theme would like.
    return wxSize(nat_w, min_h);
}

// One control kept for the comparison of pairs. The pointers are borrowed from the record and the
// toolkit, so an entry is of use only while the dialog is up.
struct Shown {
    const ControlState* c;
    wxWindow* w;
    wxRect drawn;    // what the control draws: a label its text, others their window
    wxRect visible;  // the part of it in view, in the dialog window's places
};

}  // namespace

// Works in two passes. The first measures each shown control against its own needs and notes where
// it draws; the second compares those places pair by pair. Sizes are read from the live windows,
// so the dialog must be up and laid out before the call.
std::vector<std::string> LayoutProblems(const platform::DialogRecord& rec) {
    std::vector<std::string> out;
    const std::string dialog = "dialog " + std::to_string(rec.resource_id()) + ": ";
    auto fault = [&](const std::string& s) { out.push_back(dialog + s); };
    const double least_points = platform::desktop::DialogFont().GetFractionalPointSize();
    std::vector<Shown> shown;
    wxWindow* const dialog_window = WxDialogs::window_of(rec);
    for (const auto& [c, w] : WxDialogs::controls_of(rec)) {
        // A hidden control is neither measured nor able to overlap another.
        if (!w || !w->IsShown()) continue;
        const wxRect r = w->GetRect();
        wxRect drawn = r;
        // A control in a panel inside the dialog's window is in view within
        // that panel alone.
        wxWindow* const panel = w->GetParent();
        // GetRect counts from the parent, so a control whose parent is the dialog window already
        // has the right places. Only one whose panel is a direct child of that window is moved and
        // clipped further down.
        const bool inner = panel && panel != dialog_window && panel->GetParent() == dialog_window;
        const bool text_control = c->kind != Ctl::Picture && c->kind != Ctl::Icon && c->kind != Ctl::Progress &&
                                  c->kind != Ctl::Trackbar && c->kind != Ctl::UpDown;
        // The 0.01 absorbs rounding of fractional sizes: against 11.0 points, 10.995 passes and
        // 10.5 is a fault.
        if (text_control && w->GetFont().GetFractionalPointSize() + 0.01 < least_points) {
            char buf[96];
            std::snprintf(buf, sizeof buf, " is drawn at %.1f points, below the system font's %.1f",
                          w->GetFont().GetFractionalPointSize(), least_points);
            fault(describe(*c) + buf);
        }
        switch (c->kind) {
            case Ctl::Static: {
                auto* t = dynamic_cast<wxStaticText*>(w);
                const wxString text = t ? t->GetLabelText() : w->GetLabel();
                if (text.Strip(wxString::both).empty()) {
                    // A blank label draws nothing. Its empty rectangle keeps it out of the list of
                    // shown controls, so it may lie over others without a fault.
                    drawn = wxRect();
                    break;
                }
                const wxSize e = extent(w, text);
                if (e.x > r.width || e.y > r.height)
                    fault(describe(*c) + " needs " + std::to_string(e.x) + "x" + std::to_string(e.y) + ", has " +
                          rect_text(r));
                const long st = w->GetWindowStyle();
                // Where the text starts inside its window: with a text of 60 in a width of 100, 40
                // when right-aligned, 20 when centred and 0 otherwise. A text wider than its
                // window makes this negative, which the next line raises to 0.
                const int dx = (st & wxALIGN_RIGHT) ? r.width - e.x : (st & wxALIGN_CENTRE_HORIZONTAL) ? (r.width - e.x) / 2 : 0;
                drawn = wxRect(r.x + std::max(0, dx), r.y, std::min(e.x, r.width), std::min(e.y, r.height));
                break;
            }
            case Ctl::Button: {
                if (w->GetLabel().empty()) break;
                const wxSize need = need_of(w);
                if (need.x > r.width || need.y > r.height)
                    fault(describe(*c) + " needs " + std::to_string(need.x) + "x" + std::to_string(need.y) +
                          ", has " + rect_text(r));
                break;
            }
            case Ctl::Check:
            case Ctl::Radio:
            case Ctl::Combo:
            case Ctl::UpDown: {
                const wxSize need = need_of(w);
                // A radio or check box without a text is its mark alone.
                if ((c->kind == Ctl::Check || c->kind == Ctl::Radio) && w->GetLabel().empty()) break;
                if (need.x > r.width || need.y > r.height)
                    fault(describe(*c) + " needs " + std::to_string(need.x) + "x" + std::to_string(need.y) +
                          ", has " + rect_text(r));
                // A spin button is its arrows at the toolkit's own width: a
                // wider one leaves them at one end of an empty field.
                else if (c->kind == Ctl::UpDown && r.width > need.x + 1)
                    fault(describe(*c) + " is " + std::to_string(r.width) + " wide, its arrows " +
                          std::to_string(need.x));
                break;
            }
            case Ctl::Edit: {
                auto* t = dynamic_cast<wxTextCtrl*>(w);
                const int need_h = need_of(w).y;
                const wxString value = t ? t->GetValue() : wxString();
                // The 8 pixels are an allowance beside the text, so a value 52 wide needs 60. An
                // empty field, or one that is no wxTextCtrl, is checked for its height alone.
                const int need_w = value.empty() ? 0 : extent(w, value).x + 8;
                if (need_h > r.height || need_w > r.width)
                    fault(describe(*c) + " showing \"" + value.utf8_string() + "\" needs " + std::to_string(need_w) +
                          "x" + std::to_string(need_h) + ", has " + rect_text(r));
                break;
            }
            case Ctl::Group: {
                if (w->GetLabel().empty()) break;
                const wxSize e = extent(w, w->GetLabel());
                if (e.x + 8 > r.width) fault(describe(*c) + " label needs " + std::to_string(e.x + 8) + ", has " + rect_text(r));
                break;
            }
            default: break;
        }
        wxRect visible = drawn;
        if (inner) {
            // Moves the place from the panel's pixels to the dialog's, so that controls of
            // different panels can be compared: 10,20 in a panel at 100,50 becomes 110,70. The
            // part in view is then cut to the panel, and a control scrolled wholly out of it is
            // dropped below.
            drawn.Offset(panel->GetPosition());
            visible = drawn;
            visible.Intersect(panel->GetRect());
        }
        if (visible.width > 0 && visible.height > 0) shown.push_back({c, w, drawn, visible});
    }
    const int label_h = platform::desktop::DialogBaseUnits().y;
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            const wxRect both = a.visible.Intersect(b.visible);
            // Controls that only touch share no pixel and are no fault.
            if (both.width <= 0 || both.height <= 0) continue;
            // A group box or a tab strip holds what lies inside its frame.
            auto holds = [&](const Shown& box, const Shown& inner) {
                if (box.c->kind != Ctl::Group && box.c->kind != Ctl::Tab) return false;
                // The inside starts below the label of a group box, or 2 pixels in where there is
                // none. With a label height of 16, a labelled box of 100x80 at 0,0 holds what lies
                // within 2,16 96x62.
                const int top = box.c->kind == Ctl::Group && !box.w->GetLabel().empty() ? label_h : 2;
                const wxRect inside(box.drawn.x + 2, box.drawn.y + top, box.drawn.width - 4, box.drawn.height - top - 2);
                return inside.Contains(inner.drawn);
            };
            // Either of the two may be the box, so both orders are asked.
            if (holds(a, b) || holds(b, a)) continue;
            // One button put over another in its place (the mode page's Edit
            // Program Constants over Next >).
            const bool buttons = a.c->kind == Ctl::Button && b.c->kind == Ctl::Button;
            // Only a button wholly inside the other passes; two buttons that overlap in part are
            // still reported.
            if (buttons && (a.drawn.Contains(b.drawn) || b.drawn.Contains(a.drawn))) continue;
            const bool border = a.c->kind == Ctl::Group || b.c->kind == Ctl::Group;
            fault(describe(*a.c) + " at " + rect_text(a.drawn) + (border ? " and the border of " : " overlaps ") +
                  describe(*b.c) + " at " + rect_text(b.drawn) + (border ? " cross" : ""));
        }
    return out;
}

// The script must be set before DialogModal, because it runs while the dialog is up and is what
// closes it. Closing is done here and not in `look`, so `look` may return early. A layout that was
// not shown fails the test, but the walk goes on and leaves it out of the count.
int ShowEachLayout(const std::function<bool(const platform::DialogLayout&)>& which,
                   const std::function<void(platform::DialogRecord&)>& look) {
    int shown = 0;
    for (const platform::DialogLayout* layout : platform::RegisteredDialogLayouts()) {
        if (!which(*layout)) continue;
        platform::DialogRecord rec;
        EXPECT_TRUE(platform::DialogLoad(layout->id, rec)) << layout->id;
        bool seen = false;
        desktop().dialogs.script(layout->id, [&](platform::DialogRecord& r) {
            look(r);
            seen = true;
            platform::DialogSetReturn(r, platform::kIdCancel);
            platform::DialogClose(r);
        });
        platform::DialogModal(rec);
        platform::DialogFree(rec);
        EXPECT_TRUE(seen) << "layout " << layout->id << " was not shown";
        shown += seen ? 1 : 0;
    }
    return shown;
}

// Answers {-1} when the control is no notebook or a GTK function is not found, so that a strip
// that could not be examined is not taken for one with nothing hidden.
std::vector<int> HiddenTabs(const platform::DialogRecord& rec, int tab_control) {
    std::vector<int> hidden;
    auto* nb = dynamic_cast<wxNotebook*>(WxDialogs::control_window(rec, tab_control));
    using TabLabel = void* (*)(void*, void*);
    using ChildVisible = int (*)(void*);
    using Mapped = int (*)(void*);
    static const auto tab_label = reinterpret_cast<TabLabel>(platform::desktop::ToolkitCall("gtk", "gtk_notebook_get_tab_label"));
    static const auto child_visible =
        reinterpret_cast<ChildVisible>(platform::desktop::ToolkitCall("gtk", "gtk_widget_get_child_visible"));
    static const auto mapped = reinterpret_cast<Mapped>(platform::desktop::ToolkitCall("gtk", "gtk_widget_get_mapped"));
    if (!nb || !tab_label || !child_visible || !mapped) return {-1};
    for (std::size_t i = 0; i < nb->GetPageCount(); ++i) {
        void* label = tab_label(nb->GetHandle(), nb->GetPage(i)->GetHandle());
        // A tab counts as shown only if its label widget exists, is marked visible by the strip
        // and is mapped. Pages count from 0 and the answer from 1, so a hidden page 2 is listed as
        // 3.
        if (!label || !child_visible(label) || !mapped(label)) hidden.push_back(static_cast<int>(i + 1));
    }
    return hidden;
}

}  // namespace zanto::test
