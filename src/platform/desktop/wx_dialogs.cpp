// The desktop back end of the dialog layer.
#include "platform/desktop/wx_dialogs.hpp"

#include "platform/desktop/wx_pictures.hpp"
#include "platform/desktop/wx_style.hpp"
#include "platform/grid_model.hpp"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zanto::platform::desktop {

namespace {

// What the back end keeps of one created dialog. The toolkit's handlers hold
// it by shared pointer and do nothing once the dialog has gone.
//
// The windows are held weakly: the main window takes its child panels with
// it when it goes, and a record freed after that finds nothing to hide.
struct WxDlg {
    DialogRecord* rec = nullptr;
    wxWeakRef<wxWindow> win;
    wxWeakRef<wxDialog> dialog;  // null for a page inside a parent
    // A page of a tab control holds its layout's controls in a panel of
    // their own, above the row the program keeps in view (its navigation
    // row, in the page itself): what scrolls under the row is hidden by it.
    wxWeakRef<wxPanel> content;
    // The toolkit control of each control of the record, in the record's order.
    std::vector<wxWindow*> wins;
    // The top entry last given to each list (-1: none yet).
    std::vector<int> tops;
    bool syncing = false;
    bool last_ok = false;

    // The layout's area: its size in pixels, where its top-left corner is in
    // the client area (centred in a larger one when `centre`, scrolled in a
    // smaller one), how far it is scrolled and the scroll bars that do it.
    // Only dialogs and the pages of a tab control have one.
    bool viewport = false;
    bool centre = false;
    wxSize design;
    wxPoint origin;
    wxPoint scrolled;
    wxWeakRef<wxScrollBar> hbar, vbar;
    // Where the row kept in view (a page's navigation row, a dialog's row of
    // buttons at its foot) begins while the layout scrolls under it; below
    // the view when none.
    int keep_top = 0;
    // A dialog's row of buttons at its foot: where it begins in the layout
    // (pixels; 0: none) and its controls (by the record's order), which
    // stand outside the panel of the other controls and stay in view while
    // those scroll.
    int foot_top = 0;
    std::vector<bool> foot;
    bool foot_kept = false;  // the dialog scrolls: its foot stays in view
    // The window that last held the keys: some controls (a drop-down list)
    // tell nothing when they take them, so the dialog looks when it idles.
    wxWeakRef<wxWindow> focus_seen;

    wxWindow* of(const ControlState& c) const {
        if (!rec || rec->controls().empty()) return nullptr;
        const std::ptrdiff_t i = &c - rec->controls().data();
        return i >= 0 && static_cast<std::size_t>(i) < wins.size() ? wins[static_cast<std::size_t>(i)] : nullptr;
    }
    wxWindow* control(int id) const {
        const ControlState* c = rec ? rec->control(id) : nullptr;
        return c ? of(*c) : nullptr;
    }
};

using WxDlgPtr = std::shared_ptr<WxDlg>;

WxDlgPtr* holder(const DialogRecord& rec) { return static_cast<WxDlgPtr*>(rec.backend_data); }

WxDlg* state(const DialogRecord& rec) {
    WxDlgPtr* h = holder(rec);
    return h ? h->get() : nullptr;
}

// The running modal dialogs, innermost last (the owner of the next one).
std::vector<DialogRecord*>& modal_stack() {
    static std::vector<DialogRecord*> v;
    return v;
}

wxColour colour(const Rgb& c) { return wxColour(c.r, c.g, c.b); }

wxString wxs(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Hands a user action to the layer from a toolkit handler.
void deliver(const WxDlgPtr& st, const UserAction& a) {
    // The toolkit's own events after the dialog has ended are not the user's.
    if (!st->rec || st->syncing || !st->rec->running()) return;
    st->last_ok = ApplyUserAction(*st->rec, a);
}

UserAction action(UserAction::Kind k, int id) {
    UserAction a;
    a.kind = k;
    a.id = id;
    return a;
}

// A page shown in a tab control lives inside the tab control's selected
// page, an empty holder that the toolkit sizes to the display area: the page
// in view is then the one that takes the clicks and keys, and it fills that
// area (the size reaches the page's record as a resize).
void fill_holder(wxWindow* holder) {
    const wxSize sz = holder->GetClientSize();
    // A holder the toolkit has not laid out yet has no size worth taking.
    if (sz.x < 40 || sz.y < 40) return;
    for (wxWindow* page : holder->GetChildren())
        if (page->GetPosition() != wxPoint(0, 0) || page->GetSize() != sz) page->SetSize(0, 0, sz.x, sz.y);
}

// After the tab control's selection has moved: the pages go into the holder
// now selected.
void rehost_pages(wxNotebook* nb) {
    wxWindow* cur = nb->GetCurrentPage();
    if (!cur) return;
    for (std::size_t i = 0; i < nb->GetPageCount(); ++i) {
        wxWindow* holder = nb->GetPage(i);
        if (holder == cur) continue;
        const wxWindowList pages = holder->GetChildren();
        for (wxWindow* page : pages) page->Reparent(cur);
    }
    fill_holder(cur);
}

void show_tabs(wxNotebook* nb, bool show) {
#if defined(__WXGTK__)
    using ShowTabs = void (*)(void*, int);
    using GetShowTabs = int (*)(void*);
    static const auto set = reinterpret_cast<ShowTabs>(ToolkitCall("gtk", "gtk_notebook_set_show_tabs"));
    static const auto get = reinterpret_cast<GetShowTabs>(ToolkitCall("gtk", "gtk_notebook_get_show_tabs"));
    if (set && get && nb->GetHandle() && (get(nb->GetHandle()) != 0) != show) set(nb->GetHandle(), show ? 1 : 0);
#else
    (void)nb;
    (void)show;
#endif
}

// A panel of the layer (a page, the holder of a page in a tab control, the
// main window's panels). It is a stop of the Tab key only through the
// controls in it: a panel with none (the banner) is passed over.
// A panel given the keys (a page shown by Finish, say, or the holder of a
// tab control's page) passes them on to its first control in the order of
// the Tab key, as a dialog does: a panel shows no focus.
class LayerPanel final : public wxPanel {
public:
    template <class... Args>
    explicit LayerPanel(Args&&... args) : wxPanel(std::forward<Args>(args)...) {
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            const wxWeakRef<wxWindow> self(this);
            CallAfter([self] {
                if (!self || wxWindow::FindFocus() != self.get()) return;
                if (wxWindow* first = FirstKeyStop(self.get())) first->SetFocus();
            });
        });
    }
    bool AcceptsFocusFromKeyboard() const override {
        for (const wxWindow* c : GetChildren())
            if (c->AcceptsFocusFromKeyboard()) return true;
        return false;
    }
};

wxWindow* add_holder(wxNotebook* nb) {
    auto* holder = new LayerPanel(nb);
    // The holder itself never takes the keys (an empty one, under a strip
    // of tabs that chooses no page, would be a stop of the Tab key that
    // shows no focus); the controls of the page in it do.
    holder->SetCanFocus(false);
    holder->Bind(wxEVT_SIZE, [holder](wxSizeEvent& e) {
        e.Skip();
        fill_holder(holder);
    });
    return holder;
}

// A push button of a layout. One that another control of the layout covers
// wholly (the mode page's Edit Program Constants over Next >) is no stop of
// the Tab key: the keys go to the one in view.
class LayerButton final : public wxButton {
public:
    using wxButton::wxButton;
    bool covered = false;
    bool AcceptsFocusFromKeyboard() const override { return !covered && wxButton::AcceptsFocusFromKeyboard(); }
};

// A list box of a layout. What the program selects is no choice of the
// user's: the toolkit reports the user's next click as a change even on the
// entry the user last chose (after the program cleared the selection, say).
class LayerList final : public wxListBox {
public:
    using wxListBox::wxListBox;
    void ProgramChose() {
        if (HasMultipleSelection()) UpdateOldSelections();
        else m_oldSelections.clear();
    }
};

// A rule drawn as a black rectangle: no stop of the Tab key.
class RuleWindow final : public wxWindow {
public:
    using wxWindow::wxWindow;
    bool AcceptsFocus() const override { return false; }
};

#if defined(__WXGTK__)
// The toolkit reaches a group of radios with the Tab key at its ticked
// radio only; where that one cannot take the keys (greyed or hidden, as the
// scenario type of a QUILMARD scenario), it would pass the whole group over.
// Then each radio of the group that can take them does.
int radio_focus(void* widget, int, void*) {
    using Widget = int (*)(void*);
    using Group = void* (*)(void*);
    static const auto is_focus = reinterpret_cast<Widget>(ToolkitCall("gtk", "gtk_widget_is_focus"));
    static const auto group_of = reinterpret_cast<Group>(ToolkitCall("gtk", "gtk_radio_button_get_group"));
    static const auto active = reinterpret_cast<Widget>(ToolkitCall("gtk", "gtk_toggle_button_get_active"));
    static const auto sensitive = reinterpret_cast<Widget>(ToolkitCall("gtk", "gtk_widget_is_sensitive"));
    static const auto visible = reinterpret_cast<Widget>(ToolkitCall("gtk", "gtk_widget_is_visible"));
    static const auto grab = reinterpret_cast<void (*)(void*)>(ToolkitCall("gtk", "gtk_widget_grab_focus"));
    if (!is_focus || !group_of || !active || !sensitive || !visible || !grab) return 0;
    if (is_focus(widget) || !sensitive(widget) || !visible(widget)) return 0;
    struct SList {
        void* data;
        SList* next;
    };
    for (auto* l = static_cast<SList*>(group_of(widget)); l; l = l->next)
        if (active(l->data) && sensitive(l->data) && visible(l->data)) return 0;
    grab(widget);
    return 1;
}

void take_keys_in_group(wxWindow* radio) {
    using Connect = unsigned long (*)(void*, const char*, void*, void*, void*, int);
    static const auto connect = reinterpret_cast<Connect>(ToolkitCall("gobject", "g_signal_connect_data"));
    if (connect && radio->GetHandle())
        connect(radio->GetHandle(), "focus", reinterpret_cast<void*>(&radio_focus), nullptr, nullptr, 0);
}
#else
void take_keys_in_group(wxWindow*) {}
#endif

// A spin button of the layer is its two arrows: the number it counts stands
// in its buddy field, so the toolkit's own field (which draws no text, see
// wx_style.cpp) takes no room of its own.
void arrows_only(wxSpinButton* sb) {
#if defined(__WXGTK__)
    using WidthChars = void (*)(void*, int);
    static const auto width_chars = reinterpret_cast<WidthChars>(ToolkitCall("gtk", "gtk_entry_set_width_chars"));
    if (width_chars && sb->GetHandle()) width_chars(sb->GetHandle(), 0);
    sb->InvalidateBestSize();
#else
    (void)sb;
#endif
}

// The width the toolkit would give the control of its own.
int natural_width(wxWindow* w) {
#if defined(__WXGTK__)
    using Preferred = void (*)(void*, int*, int*);
    static const auto width = reinterpret_cast<Preferred>(ToolkitCall("gtk", "gtk_widget_get_preferred_width"));
    int least = 0, natural = 0;
    if (width && w->GetHandle()) width(w->GetHandle(), &least, &natural);
    if (natural > 0) return natural;
#endif
    w->InvalidateBestSize();
    return w->GetBestSize().x;
}

wxWindow* make_control(wxWindow* parent, const ControlState& c) {
    const unsigned s = c.spec ? c.spec->styles : 0;
    const wxPoint pos(c.x, c.y);
    const wxSize size(c.w, c.h);
    const wxString text = wxs(c.text);
    switch (c.kind) {
        case Ctl::Static: {
            if (s & style::kBlackRect) {
                auto* rule = new RuleWindow(parent, wxID_ANY, pos, size);
                rule->SetBackgroundColour(*wxBLACK);
                return rule;
            }
            long st = (s & style::kAlignRight) ? wxALIGN_RIGHT : (s & style::kAlignCenter) ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT;
            // Labels show their text as it stands: an "&" in a class name is
            // not an access key.
            auto* t = new wxStaticText(parent, wxID_ANY, wxString(), pos, size, st | wxST_NO_AUTORESIZE);
            t->SetLabelText(text);
            return t;
        }
        case Ctl::Edit: {
            long st = (s & style::kReadOnly) ? wxTE_READONLY : 0;
            if (s & style::kAlignRight) st |= wxTE_RIGHT;
            return new wxTextCtrl(parent, wxID_ANY, text, pos, size, st);
        }
        case Ctl::Button: return new LayerButton(parent, wxID_ANY, text, pos, size);
        case Ctl::Check: return new wxCheckBox(parent, wxID_ANY, text, pos, size);
        case Ctl::Radio: {
            auto* r = new wxRadioButton(parent, wxID_ANY, text, pos, size, (s & style::kGroupStart) ? wxRB_GROUP : 0);
            take_keys_in_group(r);
            return r;
        }
        case Ctl::Group: return new wxStaticBox(parent, wxID_ANY, text, pos, size);
        case Ctl::List: {
            long st = (s & style::kExtendedSel) ? wxLB_EXTENDED : (s & style::kMultiSel) ? wxLB_MULTIPLE : wxLB_SINGLE;
            return new LayerList(parent, wxID_ANY, pos, size, 0, nullptr, st);
        }
        case Ctl::Combo: return new wxChoice(parent, wxID_ANY, pos, wxSize(c.w, -1));
        // Its two arrows side by side, as a row of the layout has room for.
        case Ctl::UpDown: {
            auto* sb = new wxSpinButton(parent, wxID_ANY, pos, size, wxSP_HORIZONTAL | wxSP_ARROW_KEYS);
            arrows_only(sb);
            return sb;
        }
        case Ctl::Tab: return new wxNotebook(parent, wxID_ANY, pos, size, (s & style::kVertical) ? wxNB_LEFT : 0);
        case Ctl::Picture:
        case Ctl::Icon:
            return new wxStaticBitmap(parent, wxID_ANY, PictureBitmap(c.spec ? c.spec->image : 0, c.w, c.h), pos, size);
        case Ctl::Progress: return new wxGauge(parent, wxID_ANY, 100, pos, size);
        case Ctl::Trackbar:
            return new wxSlider(parent, wxID_ANY, 0, 0, 100, pos, size,
                                (s & style::kVertical) ? wxSL_VERTICAL : wxSL_HORIZONTAL);
        case Ctl::Grid: {
            auto* g = new wxGrid(parent, wxID_ANY, pos, size);
            g->CreateGrid(0, 0);
            // Tab goes along a row of cells and, at its end, on to the
            // dialog's next control; a grid without cells passes it on.
            g->SetTabBehaviour(wxGrid::Tab_Leave);
            auto pass_tab = [g](wxKeyEvent& e) {
                if (e.GetKeyCode() != WXK_TAB || (g->GetNumberRows() > 0 && g->GetNumberCols() > 0)) {
                    e.Skip();
                    return;
                }
                g->Navigate(e.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
            };
            g->Bind(wxEVT_KEY_DOWN, pass_tab);
            g->GetGridWindow()->Bind(wxEVT_KEY_DOWN, pass_tab);
            return g;
        }
    }
    return nullptr;
}

// What a list of several selections shows selected (entries from 1): the
// toolkit has already applied the click, shift-click or control-click.
std::optional<std::vector<int>> shown_selection(const wxListBox& lb) {
    if (!(lb.GetWindowStyle() & (wxLB_MULTIPLE | wxLB_EXTENDED))) return std::nullopt;
    wxArrayInt sel;
    lb.GetSelections(sel);
    std::vector<int> v;
    for (int i : sel) v.push_back(i + 1);
    return v;
}

void scroll_into_view(WxDlg& d, wxWindow* w);
void wheel(WxDlg& d, wxMouseEvent& e);

// The window that holds the keys: the program's own idea of it, or the
// dialog's control the toolkit has given them to (a drop-down list).
wxWindow* key_window(const WxDlg& d) {
    if (wxWindow* f = wxWindow::FindFocus()) return f;
    for (wxWindow* w : d.wins)
        if (w && HoldsKeys(w)) return w;
    return nullptr;
}

void bind_control(const WxDlgPtr& st, wxWindow* w, const ControlState& c) {
    const int id = c.id;
    switch (c.kind) {
        case Ctl::Button:
            w->Bind(wxEVT_BUTTON, [st, id](wxCommandEvent&) { deliver(st, action(UserAction::Click, id)); });
            break;
        case Ctl::Check:
            w->Bind(wxEVT_CHECKBOX, [st, id](wxCommandEvent&) { deliver(st, action(UserAction::Click, id)); });
            break;
        case Ctl::Radio:
            w->Bind(wxEVT_RADIOBUTTON, [st, id](wxCommandEvent&) { deliver(st, action(UserAction::Click, id)); });
            break;
        case Ctl::Edit:
            w->Bind(wxEVT_TEXT, [st, id, w](wxCommandEvent&) {
                UserAction a = action(UserAction::SetText, id);
                a.text = static_cast<wxTextCtrl*>(w)->GetValue().utf8_string();
                deliver(st, a);
            });
            break;
        case Ctl::List:
            w->Bind(wxEVT_LISTBOX, [st, id, w](wxCommandEvent& e) {
                UserAction a = action(UserAction::Select, id);
                a.n = e.GetSelection() + 1;
                a.shown = shown_selection(*static_cast<wxListBox*>(w));
                deliver(st, a);
            });
            w->Bind(wxEVT_LISTBOX_DCLICK, [st, id](wxCommandEvent& e) {
                UserAction a = action(UserAction::DoubleClick, id);
                a.n = e.GetSelection() + 1;
                deliver(st, a);
            });
            break;
        case Ctl::Combo:
            w->Bind(wxEVT_CHOICE, [st, id](wxCommandEvent& e) {
                UserAction a = action(UserAction::Select, id);
                a.n = e.GetSelection() + 1;
                deliver(st, a);
            });
            break;
        case Ctl::Tab:
            w->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [st, id, w](wxBookCtrlEvent& e) {
                UserAction a = action(UserAction::TabClick, id);
                a.n = e.GetSelection() + 1;
                wxWeakRef<wxWindow> nb(w);
                deliver(st, a);
                if (nb) rehost_pages(static_cast<wxNotebook*>(nb.get()));
            });
            break;
        case Ctl::UpDown:
            w->Bind(wxEVT_SPIN, [st, id](wxSpinEvent& e) {
                if (!st->rec) return;
                const ControlState* cs = st->rec->control(id);
                UserAction a = action(UserAction::Spin, id);
                a.n = e.GetPosition() - (cs ? cs->pos : 0);
                deliver(st, a);
            });
            break;
        case Ctl::Grid:
            // An edited cell goes to the grid's model, which accepts or refuses it;
            // the cell then shows the model's value.
            w->Bind(wxEVT_GRID_CELL_CHANGING, [st, id, w](wxGridEvent& e) {
                if (!st->rec) return;
                auto model = GridModelOf(*st->rec, id);
                if (!model) return;
                const int row = e.GetRow() + model->first_row(), col = e.GetCol() + model->first_col();
                const bool ok = model->edit(row, col, e.GetString().utf8_string());
                if (!ok) e.Veto();
                auto* g = static_cast<wxGrid*>(w);
                const int r = e.GetRow(), c = e.GetCol();
                g->CallAfter([g, model, r, c, row, col]() { g->SetCellValue(r, c, wxs(model->cell(row, col))); });
            });
            break;
        default: break;
    }
    w->Bind(wxEVT_SET_FOCUS, [st, id, w](wxFocusEvent& e) {
        deliver(st, action(UserAction::FocusIn, id));
        // A control reached with the keys comes into view.
        scroll_into_view(*st, w);
        e.Skip();
    });
    // The wheel over a control that does not scroll itself scrolls its dialog.
    switch (c.kind) {
        case Ctl::Static:
        case Ctl::Group:
        case Ctl::Button:
        case Ctl::Check:
        case Ctl::Radio:
        case Ctl::Picture:
        case Ctl::Icon:
        case Ctl::Progress: w->Bind(wxEVT_MOUSEWHEEL, [st](wxMouseEvent& e) { wheel(*st, e); }); break;
        default: break;
    }
    w->Bind(wxEVT_KILL_FOCUS, [st, id](wxFocusEvent& e) {
        deliver(st, action(UserAction::FocusOut, id));
        e.Skip();
    });
}

// A label of several lines (a layout taller than two lines of text) wraps
// its text at the label's width; the text keeps the dialog font.
// It wraps the text as the record has it, not the lines of an earlier
// width (a label first laid out narrower keeps no break of that width).
// A text of one line that fits the label's width is set as it stands (the
// run status page's texts, set many times a run, so: wrapping measures
// every word). False where the label is not one that wraps (it then leaves
// it alone).
bool wrap_label(wxWindow* w, const ControlState& c) {
    auto* t = dynamic_cast<wxStaticText*>(w);
    if (!t || c.text.empty() || c.w <= 0) return false;
    const wxString text = wxs(c.text);
    if (text.Find('\n') == wxNOT_FOUND && t->GetTextExtent(text).x <= c.w) {
        t->SetLabelText(text);
        return true;
    }
    const int th = t->GetCharHeight();
    if (th <= 0 || c.h / th < 2) return false;
    t->SetLabelText(text);
    t->Wrap(c.w);
    return true;
}

bool in_foot(const WxDlg& d, const ControlState& c) {
    if (d.foot_top <= 0 || !d.rec || d.rec->controls().empty()) return false;
    const std::size_t i = static_cast<std::size_t>(&c - d.rec->controls().data());
    return i < d.foot.size() && d.foot[i];
}

// A dialog's row of buttons at its foot, as its layout has it: the buttons
// that end within twelve dialog units of the layout's last control, and
// what stands beside and below them (their captions), when no other
// control reaches into that band. Its top in pixels, 0 when there is none.
int find_foot(const DialogRecord& rec, std::vector<bool>& foot) {
    foot.assign(rec.controls().size(), false);
    int bottom = 0;
    for (const ControlState& c : rec.controls()) bottom = std::max(bottom, c.y + (c.kind == Ctl::Combo ? 0 : c.h));
    int top = bottom;
    for (const ControlState& c : rec.controls())
        if (c.kind == Ctl::Button && c.y + c.h >= bottom - DialogUnitsToPixelsY(12)) top = std::min(top, c.y);
    if (top >= bottom) return 0;
    for (std::size_t i = 0; i < rec.controls().size(); ++i) {
        const ControlState& c = rec.controls()[i];
        if (c.y >= top - 1) foot[i] = true;
        else if (c.y + (c.kind == Ctl::Combo ? 0 : c.h) > top) return 0;  // reaches into the band
    }
    return top;
}

// Where a control stands in its window's client area: a control the program
// placed at its place, any other at its layout place in the layout's area.
wxPoint place_of(const WxDlg& d, const ControlState& c) {
    // The program places its controls in the client area it was told of: a
    // page's layout area where the page is larger (which then stands in the
    // middle), its view where it is smaller (not scrolled: the navigation
    // row stays in view).
    if (c.placed) return wxPoint(c.x + std::max(0, d.origin.x), c.y + std::max(0, d.origin.y));
    // A dialog's foot stays at the foot of the view while the rest scrolls.
    if (d.foot_kept && in_foot(d, c)) return wxPoint(c.x + d.origin.x, d.keep_top + (c.y - d.foot_top));
    return wxPoint(c.x + d.origin.x, c.y + d.origin.y);
}

// Whether a control of this kind can take the keys (a label, a group box, a
// picture or a progress bar never does).
bool takes_keys(Ctl kind) {
    switch (kind) {
        case Ctl::Static:
        case Ctl::Group:
        case Ctl::Picture:
        case Ctl::Icon:
        case Ctl::Progress: return false;
        default: return true;
    }
}

// The Tab key's order: the order a person reads the dialog in, a group box's
// controls together at the group's place. Where a clear gap (twelve dialog
// units) runs down the whole of a box between the controls that take the
// keys, the box has columns, read left column first; otherwise it is read
// row by row from the top. A row is what starts beside its first control
// (within half that control's height): it reaches down as far as the tallest
// of these, and whatever starts above that line belongs to it, so a column of
// boxes beside a tall one is read before the rows below both. Within a row,
// the controls that stand above one another are read top to bottom, those
// side by side left to right.
void reorder_tabs(WxDlg& d) {
    if (!d.rec) return;
    struct Item {
        wxWindow* w;
        wxRect r;
        bool group;
        bool keys;      // takes the keys, or (a group box) holds one that does
        int in = -1;    // the innermost group box holding it (index), -1: none
    };
    std::vector<Item> items;
    for (const ControlState& c : d.rec->controls())
        if (wxWindow* w = d.of(c)) items.push_back({w, w->GetRect(), c.kind == Ctl::Group, takes_keys(c.kind)});
    for (std::size_t i = 0; i < items.size(); ++i) {
        const wxRect& r = items[i].r;
        const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2);
        long best = -1;
        for (std::size_t g = 0; g < items.size(); ++g) {
            if (g == i || !items[g].group || !items[g].r.Contains(centre)) continue;
            if (items[i].group && !items[g].r.Contains(r)) continue;
            const long area = static_cast<long>(items[g].r.width) * items[g].r.height;
            const long own = static_cast<long>(r.width) * r.height;
            if (items[i].group && area <= own) continue;
            if (best < 0 || area < static_cast<long>(items[static_cast<std::size_t>(best)].r.width) *
                                       items[static_cast<std::size_t>(best)].r.height)
                best = static_cast<long>(g);
        }
        items[i].in = static_cast<int>(best);
    }
    // A group box holds a control that takes the keys when one of its own
    // does, or one of the boxes inside it.
    for (bool more = true; more;) {
        more = false;
        for (const Item& it : items)
            if (it.keys && it.in >= 0 && !items[static_cast<std::size_t>(it.in)].keys)
                more = items[static_cast<std::size_t>(it.in)].keys = true;
    }
    const int column_gap = DialogUnitsToPixelsX(12);
    using Ids = std::vector<std::size_t>;
    auto by_x = [&](Ids& v) {
        std::stable_sort(v.begin(), v.end(), [&](std::size_t a, std::size_t b) { return items[a].r.x < items[b].r.x; });
    };
    auto by_y = [&](Ids& v) {
        std::stable_sort(v.begin(), v.end(), [&](std::size_t a, std::size_t b) {
            return items[a].r.y != items[b].r.y ? items[a].r.y < items[b].r.y : items[a].r.x < items[b].r.x;
        });
    };
    // The parts of v (sorted by x) between which a gap of at least `gap`
    // pixels runs that no control of v crosses (0: any part side by side,
    // not overlapping), left to right.
    auto columns = [&](const Ids& v, int gap) {
        std::vector<Ids> parts;
        int right = 0;
        for (std::size_t k : v) {
            const wxRect& r = items[k].r;
            if (parts.empty() || r.x - right >= gap) parts.emplace_back();
            right = parts.back().empty() ? r.GetRight() + 1 : std::max(right, r.GetRight() + 1);
            parts.back().push_back(k);
        }
        return parts;
    };
    std::vector<wxWindow*> order;
    std::function<void(int)> emit;
    std::function<void(Ids)> block = [&](Ids v) {
        by_x(v);
        if (const std::vector<Ids> cols = columns(v, column_gap); cols.size() > 1) {
            for (const Ids& col : cols) block(col);
            return;
        }
        by_y(v);
        while (!v.empty()) {
            const Item& first = items[v.front()];
            const int beside = first.r.y + std::max(4, first.r.height / 2);
            int reach = first.r.GetBottom() + 1;
            for (std::size_t k : v)
                if (items[k].r.y < beside) reach = std::max(reach, items[k].r.GetBottom() + 1);
            Ids row, rest;
            for (std::size_t k : v) (items[k].r.y < reach ? row : rest).push_back(k);
            by_x(row);
            for (Ids part : columns(row, 0)) {
                by_y(part);
                for (std::size_t k : part) {
                    order.push_back(items[k].w);
                    if (items[k].group) emit(static_cast<int>(k));
                }
            }
            v = std::move(rest);
        }
    };
    emit = [&](int container) {
        Ids kids;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].in == container && items[i].keys) kids.push_back(i);
        block(kids);
    };
    emit(-1);
    // Each window after the one before it among its siblings.
    for (std::size_t i = 1; i < order.size(); ++i)
        for (std::size_t j = i; j-- > 0;)
            if (order[j]->GetParent() == order[i]->GetParent()) {
                order[i]->MoveAfterInTabOrder(order[j]);
                break;
            }
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* b = dynamic_cast<LayerButton*>(items[i].w);
        if (!b) continue;
        b->covered = false;
        for (std::size_t j = i + 1; j < items.size() && !b->covered; ++j)
            b->covered = !items[j].group && items[j].r.Contains(items[i].r) && items[j].w->IsShown();
    }
}

void sync_control(WxDlg& d, const ControlState& c) {
    wxWindow* w = d.of(c);
    if (!w) return;
    // A control greyed or hidden while it has the keys hands them on to the
    // next one: with the keys nowhere the dialog would not hear Escape or
    // Enter (a Cancel or Apply greys itself when it is clicked).
    const bool had_keys = HoldsKeys(w) && (!c.enabled || !c.visible);
    // A control the program places itself stands in the page, outside the
    // panel of the layout's controls.
    if (c.placed && d.content && w->GetParent() == d.content.get()) w->Reparent(d.win.get());
    w->Enable(c.enabled);
    w->Show(c.visible);
    if (had_keys) w->Navigate();
    // A drop-down list keeps the toolkit's height (its layout's is that of
    // the opened list); every other control takes its layout's rectangle.
    // A control moved to a negative size (a window narrower than what the
    // program fits into it) is none.
    wxSize size(std::max(0, c.w), c.kind == Ctl::Combo ? -1 : std::max(0, c.h));
    // A spin button is its two arrows at the toolkit's own width.
    if (c.kind == Ctl::UpDown) size.x = natural_width(w);
    const wxPoint at = place_of(d, c);
    if (w->GetPosition() != at || (c.kind != Ctl::Combo && w->GetSize() != size)) {
        w->SetSize(at.x, at.y, size.x, size.y);
        if (c.kind == Ctl::Static) wrap_label(w, c);
    }
    if (c.text_color) w->SetForegroundColour(colour(*c.text_color));
    if (c.back_color) w->SetBackgroundColour(colour(*c.back_color));
    if (c.font) {
        const wxFont f = ProgramFont(*c.font);
        if (!w->GetFont().IsSameAs(f)) w->SetFont(f);
    }
    const wxString text = wxs(c.text);
    switch (c.kind) {
        case Ctl::Static:
            if (auto* t = dynamic_cast<wxStaticText*>(w)) {
                // A wrapped label carries line breaks of its own.
                wxString shown = t->GetLabelText();
                shown.Replace("\n", " ");
                wxString want = text;
                want.Replace("\n", " ");
                if ((shown != want || t->GetLabelText().empty() != text.empty()) && !wrap_label(w, c))
                    t->SetLabelText(text);
            } else if (w->GetLabel() != text) {
                w->SetLabel(text);
            }
            break;
        case Ctl::Button:
        case Ctl::Group:
            if (w->GetLabel() != text) w->SetLabel(text);
            break;
        case Ctl::Check:
            if (w->GetLabel() != text) w->SetLabel(text);
            static_cast<wxCheckBox*>(w)->SetValue(c.checked);
            break;
        case Ctl::Radio:
            if (w->GetLabel() != text) w->SetLabel(text);
            if (c.checked) static_cast<wxRadioButton*>(w)->SetValue(true);
            break;
        case Ctl::Edit: {
            auto* t = static_cast<wxTextCtrl*>(w);
            if (t->GetValue() != text) t->ChangeValue(text);
            break;
        }
        case Ctl::List:
        case Ctl::Combo: {
            auto* ic = dynamic_cast<wxItemContainer*>(w);
            wxArrayString items;
            for (const auto& e : c.entries) items.Add(wxs(e.text));
            const bool refilled = ic->GetStrings() != items;
            if (refilled) ic->Set(items);
            if (auto* lb = dynamic_cast<LayerList*>(w)) {
                int chosen = -1;  // the first entry the program selected now
                bool changed = refilled;
                for (unsigned i = 0; i < c.entries.size(); ++i) {
                    if (c.entries[i].selected && !lb->IsSelected(static_cast<int>(i))) {
                        lb->SetSelection(static_cast<int>(i));
                        if (chosen < 0) chosen = static_cast<int>(i);
                        changed = true;
                    }
                    if (!c.entries[i].selected && lb->IsSelected(static_cast<int>(i))) {
                        lb->Deselect(static_cast<int>(i));
                        changed = true;
                    }
                }
                if (changed) lb->ProgramChose();
                // The top entry the program asked for, when it asks; an
                // entry it selects comes into view (the user's scrolling
                // stays otherwise).
                int& top = d.tops[static_cast<std::size_t>(&c - d.rec->controls().data())];
                if (!c.entries.empty() && c.top < static_cast<int>(c.entries.size()) && (c.top != top || refilled)) {
                    lb->SetFirstItem(c.top);
                    top = c.top;
                }
                if (chosen >= 0) lb->EnsureVisible(chosen);
            } else {
                static_cast<wxChoice*>(w)->SetSelection(c.selected - 1);
                // Its height is the toolkit's for the entries it holds.
                w->InvalidateBestSize();
                const int h = w->GetBestSize().y;
                if (h > 0 && w->GetSize().y != h) w->SetSize(wxRect(w->GetPosition(), wxSize(w->GetSize().x, h)));
            }
            break;
        }
        case Ctl::Tab: {
            auto* nb = static_cast<wxNotebook*>(w);
            while (nb->GetPageCount() > c.entries.size()) nb->DeletePage(nb->GetPageCount() - 1);
            while (nb->GetPageCount() < c.entries.size()) nb->AddPage(add_holder(nb), wxString());
            const bool labels = !(c.spec && (c.spec->styles & style::kNoLabels)) && !c.blank_items;
            // A strip that draws no labels is not drawn at all: its pages
            // are chosen by the program, not by its (empty) tabs.
            show_tabs(nb, labels);
            for (std::size_t i = 0; i < c.entries.size(); ++i) {
                wxString l = labels ? wxs(c.entries[i].text) : wxString();
                if (nb->GetPageText(i) != l) nb->SetPageText(i, l);
            }
            if (c.selected >= 1 && nb->GetSelection() != c.selected - 1) {
                nb->ChangeSelection(static_cast<std::size_t>(c.selected - 1));
                rehost_pages(nb);
            }
            break;
        }
        case Ctl::UpDown: {
            auto* sb = static_cast<wxSpinButton*>(w);
            sb->SetRange(std::min(c.lo, c.hi), std::max(c.lo, c.hi));
            sb->SetValue(c.pos);
            break;
        }
        case Ctl::Progress: {
            auto* g = static_cast<wxGauge*>(w);
            g->SetRange(std::max(1, c.hi - c.lo));
            g->SetValue(std::clamp(c.pos - c.lo, 0, std::max(1, c.hi - c.lo)));
            break;
        }
        case Ctl::Grid: {
            auto* g = static_cast<wxGrid*>(w);
            auto model = d.rec ? GridModelOf(*d.rec, c.id) : nullptr;
            const int rows = model ? model->rows() : 0, cols = model ? model->cols() : 0;
            if (g->GetNumberRows() > rows) g->DeleteRows(0, g->GetNumberRows() - rows);
            if (g->GetNumberRows() < rows) g->AppendRows(rows - g->GetNumberRows());
            if (g->GetNumberCols() > cols) g->DeleteCols(0, g->GetNumberCols() - cols);
            if (g->GetNumberCols() < cols) g->AppendCols(cols - g->GetNumberCols());
            for (int r = 0; r < rows; ++r) {
                g->SetRowLabelValue(r, wxString::Format("%d", model->first_row() + r));
                for (int k = 0; k < cols; ++k)
                    g->SetCellValue(r, k, wxs(model->cell(model->first_row() + r, model->first_col() + k)));
            }
            for (int k = 0; k < cols; ++k) g->SetColLabelValue(k, wxString::Format("%d", model->first_col() + k));
            break;
        }
        case Ctl::Trackbar: {
            auto* s = static_cast<wxSlider*>(w);
            s->SetRange(std::min(c.lo, c.hi), std::max(c.lo, c.hi));
            s->SetValue(c.pos);
            break;
        }
        default: break;
    }
}

// A dialog whose keys end nothing has no close box: it would do nothing.
bool shows_close_box(const DialogRecord& rec) {
    const KeyMode keys = rec.layout() ? rec.layout()->keys : KeyMode::Standard;
    return keys != KeyMode::JustClose && keys != KeyMode::Ignore;
}

// The client area less the scroll bars shown: what the layer sees as the
// dialog's client area.
wxSize usable(const WxDlg& d) {
    wxSize sz = d.win ? d.win->GetClientSize() : wxSize();
    if (d.vbar && d.vbar->IsShown()) sz.x -= d.vbar->GetSize().x;
    if (d.hbar && d.hbar->IsShown()) sz.y -= d.hbar->GetSize().y;
    // A page larger than its layout lays it out at the layout's size, in
    // its middle.
    if (d.centre) sz = wxSize(std::min(sz.x, d.design.x), std::min(sz.y, d.design.y));
    return sz;
}

// Lays the layout's area into the client area: centred when there is more
// room than it needs (a page), scrolled with bars along the right and bottom
// edges when there is less; the controls at their layout places follow.
void arrange(WxDlg& d) {
    if (!d.viewport || !d.win || !d.rec) return;
    const wxSize client = d.win->GetClientSize();
    if (client.x <= 0 || client.y <= 0) return;
    const int bw = std::max(8, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, d.win.get()));
    const int bh = std::max(8, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, d.win.get()));
    // What the layout's controls take (the row kept in view apart), with the
    // layout's own margin, at most the layout's size: a page whose controls
    // fit needs no scroll bar, whatever room its layout leaves below them.
    wxSize need(0, 0);
    for (const ControlState& c : d.rec->controls()) {
        const wxWindow* w = d.of(c);
        if (c.placed || in_foot(d, c) || !w) continue;
        need.x = std::max(need.x, c.x + w->GetSize().x);
        need.y = std::max(need.y, c.y + w->GetSize().y);
    }
    need = wxSize(std::min(d.design.x, need.x + DialogUnitsToPixelsX(6)), std::min(d.design.y, need.y + DialogUnitsToPixelsY(6)));
    // The height of the row kept at the foot of the view: a page's
    // navigation row where the program put it, a dialog's foot (kept only
    // when the dialog scrolls).
    int reserve = 0;
    for (const ControlState& c : d.rec->controls())
        if (c.placed && c.visible && c.y > d.rec->height() / 2) reserve = std::max(reserve, d.rec->height() - (c.y - 3));
    const int foot = d.foot_top > 0 ? d.design.y - d.foot_top : 0;
    bool across = client.x < std::max(need.x, foot > 0 ? d.design.x : 0);
    bool down = client.y - reserve < (foot > 0 ? d.design.y : need.y);
    if (across && !down) down = client.y - bh - reserve < (foot > 0 ? d.design.y : need.y);
    if (down && !across) across = client.x - bw < need.x;
    d.foot_kept = down && foot > 0;
    if (d.foot_kept) {
        reserve = foot;
        need.y = d.foot_top;
    }
    const wxSize view(client.x - (down ? bw : 0), client.y - (across ? bh : 0));
    auto bar = [&](wxWeakRef<wxScrollBar>& b, bool needed, long style, const wxRect& r, int pos, int page, int range) {
        if (!needed) {
            if (b && b->IsShown()) b->Hide();
            return;
        }
        if (!b) {
            b = new wxScrollBar(d.win.get(), wxID_ANY, r.GetPosition(), r.GetSize(), style);
            wxWeakRef<wxScrollBar> self = b;
            WxDlg* dd = &d;
            const bool vertical = style & wxSB_VERTICAL;
            auto moved = [dd, self, vertical](wxScrollEvent& e) {
                e.Skip();
                if (!self) return;
                (vertical ? dd->scrolled.y : dd->scrolled.x) = self->GetThumbPosition();
                arrange(*dd);
            };
            for (const auto& type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                                     wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                                     wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
                b->Bind(type, moved);
        }
        if (b->GetRect() != r) b->SetSize(r);
        b->SetScrollbar(pos, page, range, std::max(1, page * 9 / 10));
        if (!b->IsShown()) b->Show();
        b->Raise();
    };
    const wxSize range(across ? std::max(need.x, foot > 0 ? d.design.x : 0) : view.x, need.y);
    // The part of the view the layout scrolls in: above the row kept in view.
    const int shown_h = std::max(1, view.y - reserve);
    d.scrolled.x = std::clamp(d.scrolled.x, 0, std::max(0, range.x - view.x));
    d.scrolled.y = std::clamp(d.scrolled.y, 0, std::max(0, range.y - shown_h));
    bar(d.hbar, across, wxSB_HORIZONTAL, wxRect(0, view.y, view.x, bh), d.scrolled.x, view.x, range.x);
    bar(d.vbar, down, wxSB_VERTICAL, wxRect(view.x, 0, bw, view.y), d.scrolled.y, shown_h, range.y);
    d.origin.x = across ? -d.scrolled.x : d.centre ? std::max(0, (view.x - d.design.x) / 2) : 0;
    d.origin.y = down ? -d.scrolled.y : d.centre ? std::max(0, (view.y - d.design.y) / 2) : 0;
    // The layout's controls are shown above the row kept in view.
    d.keep_top = reserve > 0 ? view.y - reserve : view.y;
    if (foot == 0)
        for (const ControlState& c : d.rec->controls()) {
            const int y = place_of(d, c).y;
            if (c.placed && c.visible && y > view.y / 2) d.keep_top = std::min(d.keep_top, y - 3);
        }
    if (d.content) {
        const wxRect area(0, 0, view.x, std::max(0, std::min(view.y, d.keep_top)));
        if (d.content->GetRect() != area) d.content->SetSize(area);
        if (d.content->GetBackgroundColour() != d.win->GetBackgroundColour())
            d.content->SetBackgroundColour(d.win->GetBackgroundColour());
    }
    const bool was = d.syncing;
    d.syncing = true;
    for (const ControlState& c : d.rec->controls())
        if (wxWindow* w = d.of(c); w && w->GetPosition() != place_of(d, c)) w->Move(place_of(d, c));
    d.syncing = was;
}

// Scrolls the layout's area so that the window (a control, or a window
// inside one) is wholly in view when it can be.
void scroll_into_view(WxDlg& d, wxWindow* w) {
    if (!d.viewport || !d.win || !w || !d.rec) return;
    // The program's own places, and a dialog's foot, stay in view.
    for (const ControlState& c : d.rec->controls())
        if ((c.placed || in_foot(d, c)) && d.of(c) == w) return;
    const wxSize view = usable(d);
    const wxRect r(w->GetScreenPosition() - d.win->ClientToScreen(wxPoint(0, 0)), w->GetSize());
    wxPoint s = d.scrolled;
    // Along each axis: its near edge into view, and its far edge when the
    // view has room for the whole of it; a window larger than the view (a
    // tab control) whose near edge is in view stays where it is.
    auto along = [](int near, int far, int end) {
        if (near < 0) return near - 4;
        if (far < end) return 0;
        if (far - near + 9 <= end) return far - end + 5;
        return near < end ? 0 : near - 4;
    };
    // Above the row kept in view.
    if (d.vbar && d.vbar->IsShown()) s.y += along(r.y, r.GetBottom(), std::min(view.y, d.keep_top));
    if (d.hbar && d.hbar->IsShown()) s.x += along(r.x, r.GetRight(), view.x);
    if (s == d.scrolled) return;
    d.scrolled = s;
    arrange(d);
}

// The mouse wheel over the layout's area scrolls it, when it scrolls.
void wheel(WxDlg& d, wxMouseEvent& e) {
    wxScrollBar* b = e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || !(d.vbar && d.vbar->IsShown()) ? d.hbar.get()
                                                                                                     : d.vbar.get();
    if (!d.viewport || !b || !b->IsShown() || e.GetWheelDelta() == 0) {
        e.Skip();
        return;
    }
    const int lines = e.GetWheelRotation() / e.GetWheelDelta() * std::max(1, e.GetLinesPerAction());
    (b == d.vbar.get() ? d.scrolled.y : d.scrolled.x) -= lines * 20;
    arrange(d);
}

// The work area of the screen a window is on (its owner's for a dialog not
// yet shown).
wxRect work_area(const wxWindow* w) {
    return WorkArea(w && !w->IsShown() && w->GetParent() ? w->GetParent() : w);
}

// The frame a dialog adds around its client area: the toolkit's figure once
// the window manager has told it, a usual one before.
wxSize frame_extra(const wxTopLevelWindow& t) {
    const wxSize extra = t.GetSize() - t.GetClientSize();
    return wxSize(std::max(extra.x, 2), std::max(extra.y, 32));
}

// A dialog's frame wholly on the screen: its client area no larger than the
// work area leaves room for (what it cannot show scrolls), its place moved
// in where it would reach past an edge.
void fit_on_screen(wxDialog& dlg, const wxSize& want, std::optional<wxPoint> at = std::nullopt) {
    const wxRect area = work_area(&dlg);
    const wxSize extra = frame_extra(dlg);
    const wxSize client(std::min(want.x, area.width - extra.x), std::min(want.y, area.height - extra.y));
    if (dlg.GetClientSize() != client) dlg.SetClientSize(client);
    wxPoint p = at ? *at : dlg.GetPosition();
    const wxSize frame = client + extra;
    p.x = std::max(area.x, std::min(p.x, area.GetRight() + 1 - frame.x));
    p.y = std::max(area.y, std::min(p.y, area.GetBottom() + 1 - frame.y));
    if (p != dlg.GetPosition()) dlg.Move(p);
}

// The client size a dialog asks for its layout: on a screen too short for
// it, wider by the scroll bar it then shows, where the screen has room (so
// that the bar takes nothing of its width, which would make it scroll
// across as well and cut one more row at its foot); likewise taller by the
// bar across a screen too narrow for it.
wxSize with_scroll_bars(const wxDialog& dlg, wxSize want) {
    const wxRect area = work_area(&dlg);
    const wxSize room = area.GetSize() - frame_extra(dlg);
    const int bw = std::max(8, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &dlg));
    const int bh = std::max(8, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, &dlg));
    const bool down = want.y > room.y;
    if (down) want.x += bw;
    if (want.x > room.x) want.y += bh;
    if (!down && want.y > room.y) want.x += bw;
    return want;
}

// Until the dialog's own routine places it, it sits centred on its owner (the
// screen when it has none), kept on the screen.
void place_on_owner(wxDialog& dlg) {
    wxWindow* owner = dlg.GetParent();
    if (!owner || !owner->IsShown()) {
        dlg.CentreOnScreen();
        fit_on_screen(dlg, dlg.GetClientSize());
        return;
    }
    const wxRect o = owner->GetScreenRect();
    const wxSize size = dlg.GetSize();
    fit_on_screen(dlg, dlg.GetClientSize(), wxPoint(o.x + (o.width - size.x) / 2, o.y + (o.height - size.y) / 2));
}

void sync_dialog(WxDlg& d) {
    const DialogRecord& rec = *d.rec;
    if (!d.win) return;
    if (d.dialog) {
        if (d.dialog->GetTitle() != wxs(rec.title())) d.dialog->SetTitle(wxs(rec.title()));
        if (!rec.icon.empty()) d.dialog->SetIcon(ProgramIcon());
        // The place the layer gave is that of the whole client area it
        // knows; a dialog the screen has less room for keeps its centre.
        std::optional<wxPoint> at;
        const wxSize want = with_scroll_bars(*d.dialog, wxSize(rec.width(), rec.height()));
        if (rec.place) at = wxPoint(rec.place->first, rec.place->second);
        fit_on_screen(*d.dialog, want, at);
        if (at) {
            const wxSize shrunk = want - d.dialog->GetClientSize();
            if (shrunk.x > 0 || shrunk.y > 0) fit_on_screen(*d.dialog, want, *at + wxPoint(shrunk.x / 2, shrunk.y / 2));
        }
    } else if (!d.centre && !(d.vbar && d.vbar->IsShown()) && !(d.hbar && d.hbar->IsShown()) &&
               d.win->GetClientSize() != wxSize(rec.width(), rec.height())) {
        // (A page of a tab control fills its tab, whatever size the program
        // lays it out at.)
        d.win->SetClientSize(rec.width(), rec.height());
    }
    if (rec.back_color && d.win->GetBackgroundColour() != colour(*rec.back_color))
        d.win->SetBackgroundColour(colour(*rec.back_color));
    if (rec.text_color && d.win->GetForegroundColour() != colour(*rec.text_color))
        d.win->SetForegroundColour(colour(*rec.text_color));
    // A modal dialog's own visibility follows the layer once it is up.
    if (!d.dialog || d.dialog->IsModal()) d.win->Show(rec.visible());
    d.win->Refresh();
}

}  // namespace

void WxDialogs::script(int dialog_id, Script s) { scripts_[dialog_id].push_back(std::move(s)); }

bool WxDialogs::all_used() const {
    return std::all_of(scripts_.begin(), scripts_.end(), [](const auto& kv) { return kv.second.empty(); });
}

int WxDialogs::dlu_x(int units) const { return DialogUnitsToPixelsX(units); }
int WxDialogs::dlu_y(int units) const { return DialogUnitsToPixelsY(units); }

wxWindow* WxDialogs::window_of(const DialogRecord& rec) {
    WxDlg* d = state(rec);
    return d ? d->win.get() : nullptr;
}

wxWindow* WxDialogs::control_window(const DialogRecord& rec, int id) {
    WxDlg* d = state(rec);
    if (!d || !d->win) return nullptr;
    return d->control(id);
}

std::vector<std::pair<const ControlState*, wxWindow*>> WxDialogs::controls_of(const DialogRecord& rec) {
    std::vector<std::pair<const ControlState*, wxWindow*>> v;
    WxDlg* d = state(rec);
    if (!d || !d->win) return v;
    for (const ControlState& c : rec.controls()) v.emplace_back(&c, d->of(c));
    return v;
}

wxWindow* WxDialogs::page_host_ = nullptr;

namespace {

// The selected holder of the tab control a page is shown in; null when its
// parent control is no tab control with pages.
wxWindow* notebook_holder(const DialogRecord& rec) {
    WxDlg* parent = state(*rec.parent());
    auto* nb = dynamic_cast<wxNotebook*>(parent->control(rec.parent_control()));
    if (!nb || nb->GetPageCount() == 0) return nullptr;
    return nb->GetCurrentPage() ? nb->GetCurrentPage() : nb->GetPage(0);
}

}  // namespace

bool WxDialogs::create(DialogRecord& rec) {
    auto st = std::make_shared<WxDlg>();
    st->rec = &rec;
    const bool page = !rec.modal() && rec.parent() && state(*rec.parent());
    const bool hosted = !rec.modal() && !rec.parent() && page_host_ && rec.layout() && rec.layout()->child;
    wxWindow* hold = nullptr;
    if (hosted) {
        st->win = new LayerPanel(page_host_, wxID_ANY, wxPoint(0, 0), wxSize(rec.width(), rec.height()));
        // The window's panels (banner, status page, editor tab set) take its colour.
        st->win->SetBackgroundColour(page_host_->GetBackgroundColour());
    } else if (wxWindow* holder = page ? notebook_holder(rec) : nullptr) {
        st->win = new LayerPanel(holder, wxID_ANY, wxPoint(0, 0), wxSize(rec.width(), rec.height()));
        hold = holder;
    } else if (page) {
        // Elsewhere in its parent: at its parent control.
        wxPoint at(0, 0);
        if (const ControlState* pc = rec.parent()->control(rec.parent_control())) at = wxPoint(pc->x + 4, pc->y + 24);
        st->win = new LayerPanel(state(*rec.parent())->win.get(), wxID_ANY, at, wxSize(rec.width(), rec.height()));
    } else {
        wxWindow* owner = nullptr;
        if (!modal_stack().empty()) owner = window_of(*modal_stack().back());
        if (!owner && wxTheApp) owner = wxTheApp->GetTopWindow();
        // A minimised or hidden window owns nothing (the dialog would not show).
        if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(owner); tlw && (tlw->IsIconized() || !tlw->IsShown()))
            owner = nullptr;
        long style = wxCAPTION;
        if (shows_close_box(rec)) style |= wxCLOSE_BOX | wxSYSTEM_MENU;
        st->dialog = new wxDialog(owner, wxID_ANY, wxs(rec.title()), wxDefaultPosition, wxDefaultSize, style);
        st->win = st->dialog.get();
    }
    st->win->SetFont(DialogFont());
    MarkLayerWindow(st->win);
    st->win->SetClientSize(rec.width(), rec.height());
    if (st->dialog) st->foot_top = find_foot(rec, st->foot);
    if (hold || st->foot_top > 0) {
        st->content = new LayerPanel(st->win, wxID_ANY, wxPoint(0, 0), wxSize(rec.width(), rec.height()));
        st->content->Bind(wxEVT_MOUSEWHEEL, [st](wxMouseEvent& e) { wheel(*st, e); });
    }
    wxWindow* controls_parent = st->content ? static_cast<wxWindow*>(st->content.get()) : st->win.get();
    st->tops.assign(rec.controls().size(), -1);
    for (const ControlState& c : rec.controls()) {
        wxWindow* w = make_control(in_foot(*st, c) ? st->win.get() : controls_parent, c);
        st->wins.push_back(w);
        if (!w) continue;
        if (c.kind == Ctl::Static) wrap_label(w, c);
        bind_control(st, w, c);
    }
    if (st->dialog) {
        st->dialog->Bind(wxEVT_CHAR_HOOK, [st](wxKeyEvent& e) {
            const int k = e.GetKeyCode();
            if (k == WXK_RETURN || k == WXK_NUMPAD_ENTER || k == WXK_ESCAPE) {
                UserAction a = action(UserAction::Press, st->rec ? st->rec->resource_id() : 0);
                a.key = k == WXK_ESCAPE ? Key::Escape : Key::Enter;
                deliver(st, a);
                return;
            }
            e.Skip();
        });
        st->dialog->Bind(wxEVT_CLOSE_WINDOW, [st](wxCloseEvent& e) {
            if (e.CanVeto()) e.Veto();
            deliver(st, action(UserAction::CloseBox, st->rec ? st->rec->resource_id() : 0));
        });
    }
    st->win->Bind(wxEVT_SIZE, [st](wxSizeEvent& e) {
        e.Skip();
        if (!st->rec || !st->win) return;
        arrange(*st);
        // A dialog's size is the layer's own (the user cannot change it).
        if (st->syncing || !st->rec->running() || st->dialog) return;
        const wxSize sz = usable(*st);
        if (sz.x == st->rec->width() && sz.y == st->rec->height()) return;
        UserAction a = action(UserAction::Resize, st->rec->resource_id());
        a.n = sz.x;
        a.m = sz.y;
        deliver(st, a);
    });
    // Dialogs and the pages of a tab control lay their layout out in a
    // viewport: centred in a page larger than it, scrolled in a window
    // smaller than it.
    st->viewport = st->dialog || hold;
    st->centre = hold != nullptr;
    st->design = wxSize(rec.width(), rec.height());
    st->win->Bind(wxEVT_MOUSEWHEEL, [st](wxMouseEvent& e) { wheel(*st, e); });
    if (st->viewport)
        st->win->Bind(wxEVT_IDLE, [st](wxIdleEvent& e) {
            e.Skip();
            wxWindow* f = key_window(*st);
            if (f == st->focus_seen.get()) return;
            st->focus_seen = f;
            // The window with the keys comes into view, also when it stands
            // inside one of the controls (a page of a tab control).
            for (wxWindow* w = f; w && w != st->win.get(); w = w->GetParent())
                if (auto it = std::find(st->wins.begin(), st->wins.end(), w); it != st->wins.end()) {
                    const std::size_t i = static_cast<std::size_t>(it - st->wins.begin());
                    if (st->rec && i < st->rec->controls().size() && !st->rec->controls()[i].placed)
                        scroll_into_view(*st, f);
                    break;
                }
        });
    rec.backend_data = new WxDlgPtr(st);
    st->syncing = true;
    for (const ControlState& c : rec.controls()) sync_control(*st, c);
    if (st->dialog) place_on_owner(*st->dialog);
    if (!st->dialog) st->win->Show(rec.visible());
    arrange(*st);
    reorder_tabs(*st);
    st->syncing = false;
    if (hold) fill_holder(hold);
    return true;
}

void WxDialogs::run_modal(DialogRecord& rec) {
    WxDlg* d = state(rec);
    if (!d || !d->dialog) return;
    d->syncing = true;
    sync_dialog(*d);
    d->syncing = false;
    auto it = scripts_.find(rec.resource_id());
    if (it != scripts_.end() && !it->second.empty()) {
        Script s = std::move(it->second.front());
        it->second.pop_front();
        DialogRecord* r = &rec;
        d->dialog->CallAfter([s, r]() { s(*r); });
    }
    // Once the window manager has framed it, the frame's real size keeps it
    // wholly on the screen.
    wxWeakRef<wxDialog> dlg = d->dialog.get();
    const wxSize want(rec.width(), rec.height());
    d->dialog->Bind(wxEVT_SHOW, [dlg, want](wxShowEvent& e) {
        e.Skip();
        if (!e.IsShown() || !wxTheApp) return;
        wxTheApp->CallAfter([dlg, want] {
            if (dlg) fit_on_screen(*dlg, with_scroll_bars(*dlg, want));
        });
    });
    modal_stack().push_back(&rec);
    d->dialog->ShowModal();
    modal_stack().pop_back();
}

void WxDialogs::end(DialogRecord& rec) {
    WxDlg* d = state(rec);
    if (d && d->dialog && d->dialog->IsModal()) d->dialog->EndModal(rec.return_value());
}

void WxDialogs::destroy(DialogRecord& rec) {
    WxDlgPtr* h = holder(rec);
    if (!h) return;
    WxDlgPtr st = *h;
    delete h;
    rec.backend_data = nullptr;
    st->rec = nullptr;
    if (!st->win) return;  // gone with its parent
    st->win->Hide();
    // A dialog goes once the toolkit has no more events of it in hand; a page
    // (a child window) is scheduled the same way.
    if (st->dialog && !st->dialog->IsModal()) delete st->dialog.get();
    else if (wxTheApp) wxTheApp->ScheduleForDestruction(st->win.get());
    else st->win->Destroy();
}

void WxDialogs::sync(DialogRecord& rec, int id) {
    WxDlg* d = state(rec);
    if (!d || !d->win) return;
    d->syncing = true;
    if (id == 0 || id == rec.resource_id()) sync_dialog(*d);
    else if (const ControlState* c = rec.control(id)) {
        wxWindow* w = d->of(*c);
        const wxPoint was = w ? w->GetPosition() : wxPoint();
        const bool was_shown = w && w->IsShown();
        sync_control(*d, *c);
        // A control the program moved takes its new place in the Tab order;
        // moved or shown or hidden, it may be the row kept in view, which
        // the layout's area ends above.
        if (w && c->placed && (w->GetPosition() != was || w->IsShown() != was_shown)) {
            arrange(*d);
            reorder_tabs(*d);
        }
    }
    d->syncing = false;
}

void WxDialogs::focus(DialogRecord& rec, int id) {
    wxWindow* w = control_window(rec, id);
    if (!w) return;
    // After the event in hand: a field that refused its value on losing the
    // focus takes it back once the toolkit has finished moving it.
    wxWeakRef<wxWindow> ref(w);
    if (wxTheApp)
        wxTheApp->CallAfter([ref] {
            if (ref) ref->SetFocus();
        });
}

bool WxDialogs::perform(DialogRecord& rec, const UserAction& a) {
    WxDlg* d = state(rec);
    if (!d || !d->win) return ApplyUserAction(rec, a);
    d->last_ok = false;
    switch (a.kind) {
        case UserAction::Press: {
            if (!d->dialog) return ApplyUserAction(rec, a);
            wxKeyEvent e(wxEVT_CHAR_HOOK);
            e.m_keyCode = a.key == Key::Escape ? WXK_ESCAPE : WXK_RETURN;
            e.SetEventObject(d->dialog);
            d->dialog->HandleWindowEvent(e);
            return d->last_ok;
        }
        case UserAction::CloseBox: {
            if (!d->dialog) return ApplyUserAction(rec, a);
            wxCloseEvent e(wxEVT_CLOSE_WINDOW, d->dialog->GetId());
            e.SetEventObject(d->dialog);
            e.SetCanVeto(true);
            d->dialog->HandleWindowEvent(e);
            return d->last_ok;
        }
        case UserAction::Resize:
            d->syncing = true;
            d->win->SetClientSize(a.n, a.m);
            d->syncing = false;
            return ApplyUserAction(rec, a);
        default: break;
    }
    const ControlState* c = rec.control(a.id);
    wxWindow* w = control_window(rec, a.id);
    // What the user cannot reach the layer refuses and reports.
    if (!c || !w || !c->enabled || !c->visible) return ApplyUserAction(rec, a);
    auto send = [&](wxEvent& e) {
        e.SetEventObject(w);
        w->HandleWindowEvent(e);
        return d->last_ok;
    };
    switch (a.kind) {
        case UserAction::Click: {
            if (c->kind == Ctl::Button) {
                wxCommandEvent e(wxEVT_BUTTON, w->GetId());
                return send(e);
            }
            if (c->kind == Ctl::Check) {
                auto* cb = static_cast<wxCheckBox*>(w);
                cb->SetValue(!cb->GetValue());
                wxCommandEvent e(wxEVT_CHECKBOX, w->GetId());
                e.SetInt(cb->GetValue() ? 1 : 0);
                return send(e);
            }
            if (c->kind == Ctl::Radio) {
                static_cast<wxRadioButton*>(w)->SetValue(true);
                wxCommandEvent e(wxEVT_RADIOBUTTON, w->GetId());
                e.SetInt(1);
                return send(e);
            }
            return ApplyUserAction(rec, a);
        }
        case UserAction::Type:
        case UserAction::SetText: {
            if (c->kind != Ctl::Edit) return ApplyUserAction(rec, a);
            auto* t = static_cast<wxTextCtrl*>(w);
            if (a.kind == UserAction::SetText) {
                t->SetValue(wxs(a.text));
                return d->last_ok;
            }
            const bool digits = c->spec && (c->spec->styles & style::kDigitsOnly);
            bool ok = true;
            std::string pending;
            auto flush = [&]() {
                if (pending.empty()) return;
                t->AppendText(wxs(pending));
                ok = ok && d->last_ok;
                pending.clear();
            };
            for (char ch : a.text) {
                if (digits && (ch < '0' || ch > '9')) {
                    flush();
                    UserAction one = a;
                    one.text = std::string(1, ch);
                    ApplyUserAction(rec, one);  // refused and reported by the layer
                    continue;
                }
                pending.push_back(ch);
                if (a.per_char) flush();
            }
            flush();
            return ok;
        }
        case UserAction::Select:
        case UserAction::DoubleClick: {
            if (a.n < 1 || static_cast<std::size_t>(a.n) > c->entries.size()) return ApplyUserAction(rec, a);
            if (auto* lb = dynamic_cast<wxListBox*>(w)) {
                const bool multi = (lb->GetWindowStyle() & (wxLB_MULTIPLE | wxLB_EXTENDED)) != 0;
                if (multi && !a.add) {
                    // Only this entry: the layer sets the rest when the action arrives.
                    UserAction direct = a;
                    d->syncing = true;
                    lb->SetSelection(a.n - 1);
                    d->syncing = false;
                    return ApplyUserAction(rec, direct);
                }
                if (a.kind == UserAction::DoubleClick) {
                    // The entry is selected, then the double click reported.
                    d->syncing = true;
                    lb->SetSelection(a.n - 1);
                    d->syncing = false;
                    return ApplyUserAction(rec, a);
                }
                if (multi && !lb->IsSelected(a.n - 1)) lb->SetSelection(a.n - 1);
                else if (multi) lb->Deselect(a.n - 1);
                else lb->SetSelection(a.n - 1);
                wxCommandEvent e(wxEVT_LISTBOX, w->GetId());
                e.SetInt(a.n - 1);
                return send(e);
            }
            if (auto* ch = dynamic_cast<wxChoice*>(w)) {
                if (a.kind == UserAction::DoubleClick) return ApplyUserAction(rec, a);
                ch->SetSelection(a.n - 1);
                wxCommandEvent e(wxEVT_CHOICE, w->GetId());
                e.SetInt(a.n - 1);
                return send(e);
            }
            return ApplyUserAction(rec, a);
        }
        case UserAction::TabClick: {
            auto* nb = dynamic_cast<wxNotebook*>(w);
            if (!nb || a.n < 1 || static_cast<std::size_t>(a.n) > nb->GetPageCount()) return ApplyUserAction(rec, a);
            const int old = nb->GetSelection();
            nb->ChangeSelection(static_cast<std::size_t>(a.n - 1));
            wxBookCtrlEvent e(wxEVT_NOTEBOOK_PAGE_CHANGED, w->GetId(), a.n - 1, old);
            return send(e);
        }
        case UserAction::Spin: {
            auto* sb = dynamic_cast<wxSpinButton*>(w);
            if (!sb) return ApplyUserAction(rec, a);
            const int target = std::clamp(c->pos + a.n, sb->GetMin(), sb->GetMax());
            sb->SetValue(target);
            wxSpinEvent e(wxEVT_SPIN, w->GetId());
            e.SetPosition(target);
            return send(e);
        }
        case UserAction::FocusIn:
        case UserAction::FocusOut: {
            wxFocusEvent e(a.kind == UserAction::FocusIn ? wxEVT_SET_FOCUS : wxEVT_KILL_FOCUS, w->GetId());
            return send(e);
        }
        default: return ApplyUserAction(rec, a);
    }
}

}  // namespace zanto::platform::desktop
