// The desktop back end of the dialog layer.
#include "platform/desktop/wx_dialogs.hpp"

#include "platform/desktop/wx_pictures.hpp"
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
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>
#include <optional>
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
    std::map<int, wxWindow*> ctls;
    // Buttons drawn wider than their layout to show their text whole, with
    // the layout's rectangle they were widened from.
    std::map<const wxWindow*, wxRect> widened;
    bool syncing = false;
    bool last_ok = false;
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

wxWindow* add_holder(wxNotebook* nb) {
    auto* holder = new wxPanel(nb);
    holder->Bind(wxEVT_SIZE, [holder](wxSizeEvent& e) {
        e.Skip();
        fill_holder(holder);
    });
    return holder;
}

// A spin button as small as the toolkit lets it be: the theme's padding of
// its two arrows taken away, so it keeps near the place its layout gives it.
class CompactSpin final : public wxSpinButton {
public:
    CompactSpin(wxWindow* parent, const wxPoint& pos)
        : wxSpinButton(parent, wxID_ANY, pos, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS) {
#ifdef __WXGTK3__
        GTKApplyCssStyle("spinbutton button { min-width: 12px; min-height: 12px; padding: 0 1px; }"
                         "spinbutton { min-height: 0; padding: 0; }");
        InvalidateBestSize();
        SetSize(GetBestSize());
#endif
    }
};

wxWindow* make_control(wxWindow* parent, const ControlState& c) {
    const unsigned s = c.spec ? c.spec->styles : 0;
    const wxPoint pos(c.x, c.y);
    const wxSize size(c.w, c.h);
    const wxString text = wxs(c.text);
    switch (c.kind) {
        case Ctl::Static: {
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
        case Ctl::Button: return new wxButton(parent, wxID_ANY, text, pos, size);
        case Ctl::Check: return new wxCheckBox(parent, wxID_ANY, text, pos, size);
        case Ctl::Radio:
            return new wxRadioButton(parent, wxID_ANY, text, pos, size, (s & style::kGroupStart) ? wxRB_GROUP : 0);
        case Ctl::Group: return new wxStaticBox(parent, wxID_ANY, text, pos, size);
        case Ctl::List: {
            long st = (s & style::kExtendedSel) ? wxLB_EXTENDED : (s & style::kMultiSel) ? wxLB_MULTIPLE : wxLB_SINGLE;
            return new wxListBox(parent, wxID_ANY, pos, size, 0, nullptr, st);
        }
        case Ctl::Combo: return new wxChoice(parent, wxID_ANY, pos, wxSize(c.w, -1));
        // At the toolkit's own size: smaller, its arrows do not show.
        case Ctl::UpDown: return new CompactSpin(parent, pos);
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
    w->Bind(wxEVT_SET_FOCUS, [st, id](wxFocusEvent& e) {
        deliver(st, action(UserAction::FocusIn, id));
        e.Skip();
    });
    w->Bind(wxEVT_KILL_FOCUS, [st, id](wxFocusEvent& e) {
        deliver(st, action(UserAction::FocusOut, id));
        e.Skip();
    });
}

// The room a control at `r` may take along its row: from the nearest
// sibling on its left to the nearest on its right (a label counts as wide as
// its text), within the parent.
std::pair<int, int> row_room(const wxWindow* w, const wxRect& r) {
    const wxWindow* parent = w->GetParent();
    int left = 0, right = parent ? parent->GetClientSize().x : r.GetRight() + 1;
    if (!parent) return {left, right};
    for (const wxWindow* s : parent->GetChildren()) {
        if (s == w || !s->IsShown() || s->IsTopLevel()) continue;
        wxRect o = s->GetRect();
        if (o.GetBottom() < r.y || o.y > r.GetBottom()) continue;
        if (const auto* t = dynamic_cast<const wxStaticText*>(s)) {
            int tw = 0;
            t->GetTextExtent(t->GetLabelText(), &tw, nullptr);
            if (!(t->GetWindowStyle() & (wxALIGN_RIGHT | wxALIGN_CENTER_HORIZONTAL))) o.width = std::min(o.width, tw);
        }
        const int gap = 4;
        if (o.GetRight() < r.x) left = std::max(left, o.GetRight() + 1 + gap);
        else if (o.x > r.GetRight()) right = std::min(right, o.x - gap);
    }
    return {left, right};
}

// A label, button, check box or radio whose text is wider than its control
// in the toolkit's font: a label of several lines wraps, and what still does
// not fit is drawn in a smaller font (down to 6 points; a button's to 7.5,
// and a button whose text still does not fit grows along its row as far as
// its neighbours leave room), so no text is cut.
void fit_text(WxDlg& d, wxWindow* w, const ControlState& c) {
    if (c.font || c.text.empty() || c.w <= 0) return;
    const bool label = c.kind == Ctl::Static;
    const bool button = c.kind == Ctl::Button;
    if (!label && !button && c.kind != Ctl::Check && c.kind != Ctl::Radio) return;
    const int pad = button ? 20 : label ? 0 : 22;
    const wxString text = wxs(c.text);
    wxFont f = w->GetParent() ? w->GetParent()->GetFont() : w->GetFont();
    auto text_width = [&](const wxFont& font) {
        int tw = 0;
        w->GetTextExtent(text, &tw, nullptr, nullptr, nullptr, &font);
        return tw;
    };
    auto fits = [&](const wxFont& font) {
        int tw = 0, th = 0;
        w->GetTextExtent(text, &tw, &th, nullptr, nullptr, &font);
        const int lines = label && th > 0 ? std::max(1, c.h / th) : 1;
        // A wrapped label has about its width times its lines to fill.
        return tw + pad <= c.w * lines - (lines > 1 ? c.w / 4 : 0) && (lines > 1 || tw + pad <= c.w);
    };
    const double smallest = button ? 7.5 : 6.0;
    while (!fits(f) && f.GetFractionalPointSize() > smallest)
        f.SetFractionalPointSize(f.GetFractionalPointSize() - 0.5);
    if (!w->GetFont().IsSameAs(f)) w->SetFont(f);
    if (button) {
        const wxRect layout(c.x, c.y, c.w, c.h);
        const int need = text_width(f) + pad;
        wxRect shown = layout;
        if (need > c.w) {
            const auto [lo, hi] = row_room(w, layout);
            int x0 = c.x - (need - c.w) / 2, x1 = x0 + need;
            if (x0 < lo) {
                x1 += lo - x0;
                x0 = lo;
            }
            if (x1 > hi) {
                x0 -= x1 - hi;
                x1 = hi;
            }
            x0 = std::max(x0, std::min(lo, c.x));
            shown = wxRect(x0, c.y, std::max(c.w, x1 - x0), c.h);
        }
        if (shown != layout) d.widened[w] = layout;
        else d.widened.erase(w);
        if (w->GetRect() != shown) w->SetSize(shown);
    }
    if (auto* t = dynamic_cast<wxStaticText*>(w)) {
        int th = 0;
        w->GetTextExtent(text, nullptr, &th, nullptr, nullptr, &f);
        if (th > 0 && c.h / th >= 2) t->Wrap(c.w);
    }
}

void sync_control(WxDlg& d, const ControlState& c) {
    auto it = d.ctls.find(c.id);
    if (it == d.ctls.end()) return;
    wxWindow* w = it->second;
    // A control greyed or hidden while it has the keys hands them on to the
    // next one: with the keys nowhere the dialog would not hear Escape or
    // Enter (a Cancel or Apply greys itself when it is clicked).
    const bool had_keys = w->HasFocus() && (!c.enabled || !c.visible);
    w->Enable(c.enabled);
    w->Show(c.visible);
    if (had_keys) w->Navigate();
    // Choices keep their height and spin buttons their whole size.
    if (c.kind == Ctl::UpDown) {
        if (w->GetPosition() != wxPoint(c.x, c.y)) w->Move(c.x, c.y);
    } else {
        // A button widened for its text keeps its width while its layout stays.
        auto wide = d.widened.find(w);
        const bool kept = wide != d.widened.end() && wide->second == wxRect(c.x, c.y, c.w, c.h);
        const bool resized = !kept && c.kind != Ctl::Combo && w->GetSize() != wxSize(c.w, c.h);
        if (!kept && (w->GetPosition() != wxPoint(c.x, c.y) || resized))
            w->SetSize(c.x, c.y, c.w, c.kind == Ctl::Combo ? -1 : c.h);
        if (resized) fit_text(d, w, c);
    }
    if (c.text_color) w->SetForegroundColour(colour(*c.text_color));
    if (c.back_color) w->SetBackgroundColour(colour(*c.back_color));
    if (c.font) {
        const wxFont f(wxFontInfo(wxSize(0, c.font->height_px > 0 ? c.font->height_px : 12))
                           .Family(wxFONTFAMILY_SWISS)
                           .FaceName(wxs(c.font->face))
                           .Bold(c.font->bold)
                           .Italic(c.font->italic));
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
                if (shown != want || t->GetLabelText().empty() != text.empty()) {
                    t->SetLabelText(text);
                    fit_text(d, w, c);
                }
            } else if (w->GetLabel() != text) {
                w->SetLabel(text);
            }
            break;
        case Ctl::Button:
        case Ctl::Group:
            if (w->GetLabel() != text) {
                w->SetLabel(text);
                fit_text(d, w, c);
            }
            break;
        case Ctl::Check:
            if (w->GetLabel() != text) {
                w->SetLabel(text);
                fit_text(d, w, c);
            }
            static_cast<wxCheckBox*>(w)->SetValue(c.checked);
            break;
        case Ctl::Radio:
            if (w->GetLabel() != text) {
                w->SetLabel(text);
                fit_text(d, w, c);
            }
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
            if (ic->GetStrings() != items) ic->Set(items);
            if (auto* lb = dynamic_cast<wxListBox*>(w)) {
                for (unsigned i = 0; i < c.entries.size(); ++i) {
                    if (c.entries[i].selected && !lb->IsSelected(static_cast<int>(i))) lb->SetSelection(static_cast<int>(i));
                    if (!c.entries[i].selected && lb->IsSelected(static_cast<int>(i))) lb->Deselect(static_cast<int>(i));
                }
                if (!c.entries.empty() && c.top < static_cast<int>(c.entries.size())) lb->SetFirstItem(c.top);
            } else {
                static_cast<wxChoice*>(w)->SetSelection(c.selected - 1);
            }
            break;
        }
        case Ctl::Tab: {
            auto* nb = static_cast<wxNotebook*>(w);
            while (nb->GetPageCount() > c.entries.size()) nb->DeletePage(nb->GetPageCount() - 1);
            while (nb->GetPageCount() < c.entries.size()) nb->AddPage(add_holder(nb), wxString());
            const bool labels = !(c.spec && (c.spec->styles & style::kNoLabels)) && !c.blank_items;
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

// Until the dialog's own routine places it, it sits centred on its owner (the
// screen when it has none), kept on the screen.
void place_on_owner(wxDialog& dlg) {
    wxWindow* owner = dlg.GetParent();
    if (!owner || !owner->IsShown()) {
        dlg.CentreOnScreen();
        return;
    }
    const wxRect o = owner->GetScreenRect();
    const wxSize size = dlg.GetSize();
    const wxSize screen = wxGetDisplaySize();
    auto fit = [](int at, int ext, int sz, int scr) { return std::max(0, std::min(at + (ext - sz) / 2, scr - sz)); };
    dlg.Move(fit(o.x, o.width, size.x, screen.x), fit(o.y, o.height, size.y, screen.y));
}

void sync_dialog(WxDlg& d) {
    const DialogRecord& rec = *d.rec;
    if (!d.win) return;
    if (d.dialog) {
        if (d.dialog->GetTitle() != wxs(rec.title())) d.dialog->SetTitle(wxs(rec.title()));
        if (!rec.icon.empty()) d.dialog->SetIcon(ProgramIcon());
    }
    if (d.win->GetClientSize() != wxSize(rec.width(), rec.height())) d.win->SetClientSize(rec.width(), rec.height());
    if (rec.place) d.win->Move(rec.place->first, rec.place->second);
    // A modal dialog's own visibility follows the layer once it is up.
    if (!d.dialog || d.dialog->IsModal()) d.win->Show(rec.visible());
    d.win->Refresh();
}

}  // namespace

void WxDialogs::script(int dialog_id, Script s) { scripts_[dialog_id].push_back(std::move(s)); }

bool WxDialogs::all_used() const {
    return std::all_of(scripts_.begin(), scripts_.end(), [](const auto& kv) { return kv.second.empty(); });
}

int WxDialogs::dlu_x(int units) const { return units * 3 / 2; }
int WxDialogs::dlu_y(int units) const { return units * 13 / 8; }

wxWindow* WxDialogs::window_of(const DialogRecord& rec) {
    WxDlg* d = state(rec);
    return d ? d->win.get() : nullptr;
}

wxWindow* WxDialogs::control_window(const DialogRecord& rec, int id) {
    WxDlg* d = state(rec);
    if (!d || !d->win) return nullptr;
    auto it = d->ctls.find(id);
    return it == d->ctls.end() ? nullptr : it->second;
}

wxWindow* WxDialogs::page_host_ = nullptr;

namespace {

// The selected holder of the tab control a page is shown in; null when its
// parent control is no tab control with pages.
wxWindow* notebook_holder(const DialogRecord& rec) {
    WxDlg* parent = state(*rec.parent());
    auto host = parent->ctls.find(rec.parent_control());
    auto* nb = host == parent->ctls.end() ? nullptr : dynamic_cast<wxNotebook*>(host->second);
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
        st->win = new wxPanel(page_host_, wxID_ANY, wxPoint(0, 0), wxSize(rec.width(), rec.height()));
        // The window's panels (banner, status page, editor tab set) take its colour.
        st->win->SetBackgroundColour(page_host_->GetBackgroundColour());
    } else if (wxWindow* holder = page ? notebook_holder(rec) : nullptr) {
        st->win = new wxPanel(holder, wxID_ANY, wxPoint(0, 0), wxSize(rec.width(), rec.height()));
        hold = holder;
    } else if (page) {
        // Elsewhere in its parent: at its parent control.
        wxPoint at(0, 0);
        if (const ControlState* pc = rec.parent()->control(rec.parent_control())) at = wxPoint(pc->x + 4, pc->y + 24);
        st->win = new wxPanel(state(*rec.parent())->win.get(), wxID_ANY, at, wxSize(rec.width(), rec.height()));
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
    st->win->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
    st->win->SetClientSize(rec.width(), rec.height());
    // Spin buttons last: at their own size they reach over their neighbours,
    // and the later control is drawn on top.
    for (const bool spins : {false, true})
        for (const ControlState& c : rec.controls()) {
            if ((c.kind == Ctl::UpDown) != spins) continue;
            wxWindow* w = make_control(st->win, c);
            if (!w) continue;
            if (!spins) fit_text(*st, w, c);
            if (c.id != -1) st->ctls[c.id] = w;
            bind_control(st, w, c);
        }
    // A button grows into the room its row leaves once all its neighbours are there.
    for (const ControlState& c : rec.controls()) {
        auto it = c.kind == Ctl::Button ? st->ctls.find(c.id) : st->ctls.end();
        if (it != st->ctls.end()) fit_text(*st, it->second, c);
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
        if (!st->rec || st->syncing || !st->rec->running()) return;
        if (!st->win) return;
        const wxSize sz = st->win->GetClientSize();
        if (sz.x == st->rec->width() && sz.y == st->rec->height()) return;
        UserAction a = action(UserAction::Resize, st->rec->resource_id());
        a.n = sz.x;
        a.m = sz.y;
        deliver(st, a);
    });
    rec.backend_data = new WxDlgPtr(st);
    st->syncing = true;
    for (const ControlState& c : rec.controls()) sync_control(*st, c);
    if (st->dialog) place_on_owner(*st->dialog);
    if (!st->dialog) st->win->Show(rec.visible());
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
    else if (const ControlState* c = rec.control(id)) sync_control(*d, *c);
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
