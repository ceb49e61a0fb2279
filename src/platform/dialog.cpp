// The dialog layer: layouts, records, the set and get calls, the dispatch of
// control events to the program's routines and the user actions.
#include "platform/dialog.hpp"

#include "platform/grid_model.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace zanto::platform {

namespace {

// The map holds pointers, not copies, so a registered layout has to outlive every lookup. Being a
// local static, it is built at the first call, so a registration made during static start-up
// already finds it. A second layout with the same id replaces the first.
std::map<int, const DialogLayout*>& layouts() {
    static std::map<int, const DialogLayout*> m;
    return m;
}

// Null means that dialog_backend() hands out the headless back end. The pointer is not owned here.
DialogBackend* g_backend = nullptr;

// The records whose dialog is created (for pages bound to tabs).
std::vector<DialogRecord*>& live_records() {
    // Holds plain addresses, in the order of creation: set_window adds one and clear_window takes
    // it out. A record must therefore stay at its address while it has a window.
    static std::vector<DialogRecord*> v;
    return v;
}

// Counts the routines in progress on this thread. It is a depth and not a flag because a routine
// can open another dialog, whose routines then run inside the first.
thread_local int t_dispatch_depth = 0;

std::function<void(std::string_view, std::string_view)>& fault_reporter() {
    static std::function<void(std::string_view, std::string_view)> r;
    return r;
}

std::vector<std::string>& ignored() {
    // Grows by one line for each refused user action until act::ClearIgnored() empties it.
    static std::vector<std::string> v;
    return v;
}

// The headless back end that serves until another is installed: every
// modal dialog ends at once with -1 (nobody can answer it).
class NullBackend final : public DialogBackend {
public:
    bool create(DialogRecord&) override { return true; }
    void run_modal(DialogRecord& rec) override {
        // The value is set before the close, and closing clears the running mark, so DialogModal
        // comes back at once.
        DialogSetReturn(rec, -1);
        DialogClose(rec);
    }
    void end(DialogRecord&) override {}
    void destroy(DialogRecord&) override {}
    void sync(DialogRecord&, int) override {}
};

bool is_list_like(Ctl k) { return k == Ctl::List || k == Ctl::Combo; }
// A control without a spec counts as single selection. For a multiple-selection list the truth
// lies in the entries' own selected flags; the other lists go by the one number in
// ControlState::selected.
bool is_multi(const ControlState& c) {
    return c.kind == Ctl::List && c.spec && (c.spec->styles & (style::kMultiSel | style::kExtendedSel));
}

std::string int_text(int v) { return std::to_string(v); }

void note_ignored(const DialogRecord& rec, const char* what, int id, const char* why) {
    // snprintf cuts a longer message at 159 characters and still ends it with a zero.
    char buf[160];
    std::snprintf(buf, sizeof buf, "dialog %d: %s on %d ignored: %s", rec.resource_id(), what, id, why);
    ignored().emplace_back(buf);
}

}  // namespace

// The layer's workings that need the record's private parts.
struct DialogLayer {
    // Bindings, place and icon go as well, so a program has to set them after DialogLoad, not
    // before it.
    static void reset(DialogRecord& r) {
        r.window_.reset();
        r.controls_.clear();
        r.bindings_.clear();
        r.title_.clear();
        r.running_ = r.modal_ = r.visible_ = false;
        r.return_value_ = 0;
        r.w_ = r.h_ = 0;
        r.parent_ = nullptr;
        r.parent_control_ = 0;
        // A null layout marks the record as released: dispatch stops on it, and modal and modeless
        // refuse to start.
        r.layout_ = nullptr;
        r.resource_id_ = 0;
        r.place.reset();
        r.icon.clear();
    }

    static bool load(int id, DialogRecord& r) {
        // A dialog still open in this record is ended first, while its bindings exist, so its
        // destroy routine is called before everything is wiped.
        if (r.window_) DialogFree(r);
        reset(r);
        const DialogLayout* lay = FindDialogLayout(id);
        // An unknown id leaves the record empty, not with its former content.
        if (!lay) return false;
        r.resource_id_ = id;
        r.layout_ = lay;
        r.title_ = std::string(lay->title);
        DialogBackend& be = dialog_backend();
        // The layout's dialog units become pixels here, once, by the measure of the back end in
        // place at this moment. A back end installed later does not change the sizes already
        // stored.
        r.w_ = be.dlu_x(lay->w);
        r.h_ = be.dlu_y(lay->h);
        for (const ControlSpec& s : lay->controls) {
            ControlState c;
            // Points into the registered layout, so the layout's list of controls must not move or
            // go while the record is loaded.
            c.spec = &s;
            c.id = s.id;
            c.kind = s.kind;
            // Lists and combos take no text from the layout: what they show comes from their
            // entries, which the program adds later.
            if (s.kind != Ctl::List && s.kind != Ctl::Combo && s.kind != Ctl::Edit) c.text = std::string(s.text);
            if (s.kind == Ctl::Edit) c.text = std::string(s.text);
            c.visible = !(s.styles & style::kHidden);
            c.enabled = !(s.styles & style::kDisabled);
            c.x = be.dlu_x(s.x);
            c.y = be.dlu_y(s.y);
            c.w = be.dlu_x(s.w);
            c.h = be.dlu_y(s.h);
            r.controls_.push_back(std::move(c));
        }
        return true;
    }

    static void set_window(DialogRecord& r) {
        // The window object ties back to the record by address. Its mere existence is what the
        // rest of the layer reads as "created", so it is made before the back end's create call
        // and taken away again if that fails.
        r.window_ = std::make_unique<DialogWindow>();
        r.window_->record = &r;
        live_records().push_back(&r);
    }
    static void clear_window(DialogRecord& r) {
        auto& v = live_records();
        // Takes the record off the list of live ones, so that show_tab_page does not touch a page
        // that is gone.
        v.erase(std::remove(v.begin(), v.end(), &r), v.end());
        r.window_.reset();
    }

    // Calls the routines bound to (id, reason); the main event reaches the
    // routines bound without a reason.
    static void dispatch(DialogRecord& r, int id, int reason) {
        // The routines are copied out before the first is called. A routine may bind another, or
        // free or reload the record, and each of these changes bindings_ under a loop that was
        // still walking it.
        std::vector<DialogRoutine> todo;
        for (const auto& b : r.bindings_) {
            if (b.id != id) continue;
            if (b.reason) {
                // A binding with a reason needs an exact match and no control of that id, which is
                // how events of the dialog itself, such as kReasonSize, get through.
                if (*b.reason == reason) todo.push_back(b.routine);
                continue;
            }
            // The dialog's own id stands for the dialog. A routine bound to it without a reason
            // hears of the start and the end, but not of a resize or a close request; those need a
            // binding that names them.
            if (id == r.resource_id_) {
                if (reason == kReasonInit || reason == kReasonDestroy) todo.push_back(b.routine);
                continue;
            }
            const ControlState* c = r.control(id);
            if (!c) continue;
            // The main event depends on the kind of control: a change for edit fields, up-downs
            // and trackbars, a new selection for lists, combos and tabs, a click for the rest. So
            // a routine bound to an edit field without a reason is not called when the focus
            // moves.
            int main_event = kReasonClicked;
            switch (c->kind) {
                case Ctl::Edit:
                case Ctl::UpDown:
                case Ctl::Trackbar: main_event = kReasonChanged; break;
                case Ctl::List:
                case Ctl::Combo:
                case Ctl::Tab: main_event = kReasonSelChange; break;
                default: break;
            }
            if (reason == main_event) todo.push_back(b.routine);
        }
        for (auto& fn : todo) {
            if (!r.layout_) return;  // released by an earlier routine
            // The depth is raised around the call alone, and lowered in each handler before the
            // fault is reported, so the reporter does not count as part of the routine.
            ++t_dispatch_depth;
            try {
                fn(r, id, reason);
                --t_dispatch_depth;
            } catch (const DialogFaultError& e) {
                --t_dispatch_depth;
                report_fault(e.routine, e.text);
                // The first fault ends the whole event: the routines still waiting in the list are
                // not called.
                cancel(r);
                return;
            } catch (const std::exception& e) {
                --t_dispatch_depth;
                report_fault("DialogDispatch", std::string("Unexpected failure: ") + e.what());
                cancel(r);
                return;
            }
        }
    }

    static void report_fault(std::string_view routine, std::string_view text) {
        if (fault_reporter()) {
            fault_reporter()(routine, text);
        } else {
            // A string_view need not end in a zero, so each one is printed with its length as the
            // precision.
            std::fprintf(stderr, "ERROR %.*s: %.*s\n", static_cast<int>(routine.size()), routine.data(),
                         static_cast<int>(text.size()), text.data());
        }
    }

    // A fault ends the dialog as Cancel.
    static void cancel(DialogRecord& r) {
        // Once modal() has cleared the running mark, a fault in the destroy routine is reported
        // but no longer turns the result into Cancel.
        if (!r.running_) return;
        r.return_value_ = kIdCancel;
        DialogClose(r);
    }

    static void close(DialogRecord& r) {
        if (!r.window_) return;
        // Closing a modal dialog only lowers the running mark and tells the back end to leave its
        // loop. The window stays until run_modal has returned and modal() calls finish, so the
        // routine that closed the dialog can go on using its controls. A second close finds the
        // mark down and does nothing.
        if (r.modal_) {
            if (r.running_) {
                r.running_ = false;
                dialog_backend().end(r);
            }
            return;
        }
        // A modeless dialog goes at once.
        r.running_ = false;
        // For a modeless dialog the destroy routine has run and the window is gone when
        // DialogClose returns.
        finish(r);
    }

    // Destroy call, window released.
    static void finish(DialogRecord& r) {
        // A record without a window has nothing to destroy, so modal() can call this even after a
        // routine has freed the dialog.
        if (!r.window_) return;
        // The destroy routine comes first, while the window and the controls' state still exist,
        // so it can read the final values. Only then does the back end take the window down and
        // the record leave the live list.
        dispatch(r, r.resource_id_, kReasonDestroy);
        dialog_backend().destroy(r);
        clear_window(r);
        r.visible_ = false;
    }

    static int modal(DialogRecord& r) {
        // A record that is not loaded, or already has a window, is refused with -1, the same value
        // a failed create gives.
        if (!r.layout_ || r.window_) return -1;
        r.modal_ = true;
        r.running_ = true;
        r.visible_ = true;
        set_window(r);
        if (!dialog_backend().create(r)) {
            // Nothing was shown, so neither the init nor the destroy routine is called; only the
            // marks set above are taken back.
            clear_window(r);
            r.running_ = false;
            r.visible_ = false;
            return -1;
        }
        dispatch(r, r.resource_id_, kReasonInit);
        // The init routine may already have closed the dialog. Then the back end's loop is not
        // entered, and the value that routine set is the result.
        if (r.running_) dialog_backend().run_modal(r);
        r.running_ = false;
        // The result is read after this call, so the destroy routine can still change it with
        // DialogSetReturn. If a routine has freed the record meanwhile, there is no window left to
        // finish and the result is the 0 that reset put there.
        finish(r);
        return r.return_value_;
    }

    static bool modeless(DialogRecord& r, bool show, DialogRecord* parent, int parent_control) {
        if (!r.layout_ || r.window_) return false;
        r.modal_ = false;
        r.running_ = true;
        r.visible_ = show;
        // The parent makes a dialog a page: show_tab_page shows and hides just those records whose
        // parent is the dialog with the tab. It is set before create, so the back end can read it
        // there.
        r.parent_ = parent;
        r.parent_control_ = parent_control;
        set_window(r);
        if (!dialog_backend().create(r)) {
            clear_window(r);
            r.running_ = false;
            return false;
        }
        dispatch(r, r.resource_id_, kReasonInit);
        // True says that the window was created. The init routine may have closed the dialog
        // since, which leaves the record without a window.
        return true;
    }

    static void free(DialogRecord& r) {
        if (r.window_) {
            // Frees a modal dialog even from one of its own routines: the back end is told to end
            // its loop, and the window is destroyed here without waiting for run_modal to return.
            // When modal() resumes, its own finish finds no window.
            if (r.modal_ && r.running_) {
                r.running_ = false;
                dialog_backend().end(r);
            }
            finish(r);
        }
        // Done for a record that was loaded but never opened too, as grid models may have been
        // attached to it already.
        ForgetGridModels(r);
        reset(r);
    }

    static void set_visible_self(DialogRecord& r, bool show) {
        r.visible_ = show;
        // Id 0 in a sync call means the dialog itself, any other id the control that changed.
        if (r.window_) dialog_backend().sync(r, 0);
    }

    static void set_title(DialogRecord& r, std::string_view t) {
        r.title_ = std::string(t);
        if (r.window_) dialog_backend().sync(r, 0);
    }

    static void resize(DialogRecord& r, int w, int h) {
        // The new size is stored before the routine runs, so a kReasonSize routine that lays out
        // its controls reads the size it has to fit.
        r.w_ = w;
        r.h_ = h;
        if (r.window_) dialog_backend().sync(r, 0);
        dispatch(r, r.resource_id_, kReasonSize);
    }

    static void set_return(DialogRecord& r, int v) { r.return_value_ = v; }
    static void bind(DialogRecord& r, int id, DialogRoutine fn, std::optional<int> reason) {
        // Binding adds and does not replace: two routines for the same id and event are both
        // called, in the order they were bound.
        r.bindings_.push_back({id, reason, std::move(fn)});
    }
    static bool has_binding(const DialogRecord& r, int id) {
        return std::any_of(r.bindings_.begin(), r.bindings_.end(), [id](const auto& b) { return b.id == id; });
    }
    // Asks for a binding that names this reason. An empty optional does not equal a number, so a
    // routine bound without a reason is not counted.
    static bool has_binding(const DialogRecord& r, int id, int reason) {
        return std::any_of(r.bindings_.begin(), r.bindings_.end(),
                           [id, reason](const auto& b) { return b.id == id && b.reason == reason; });
    }
};

// ---- Layout registry ---------------------------------------------------------------

void RegisterDialogLayout(const DialogLayout& layout) { layouts()[layout.id] = &layout; }

const DialogLayout* FindDialogLayout(int id) {
    auto it = layouts().find(id);
    return it == layouts().end() ? nullptr : it->second;
}

std::vector<const DialogLayout*> RegisteredDialogLayouts() {
    std::vector<const DialogLayout*> v;
    // The map is sorted by its key, so the layouts come in rising order of id, whatever the order
    // of registration.
    for (const auto& [id, layout] : layouts()) v.push_back(layout);
    return v;
}

std::string_view ControlClassName(Ctl kind) {
    // These are the class names Windows gives its own controls, apart from the grid's. There,
    // check boxes, radio buttons and group boxes are all of class Button and differ in style, so
    // several kinds share one name.
    switch (kind) {
        case Ctl::Static:
        case Ctl::Picture:
        case Ctl::Icon: return "Static";
        case Ctl::Edit: return "Edit";
        case Ctl::Button:
        case Ctl::Check:
        case Ctl::Radio:
        case Ctl::Group: return "Button";
        case Ctl::List: return "ListBox";
        case Ctl::Combo: return "ComboBox";
        case Ctl::UpDown: return "msctls_updown32";
        case Ctl::Tab: return "SysTabControl32";
        case Ctl::Progress: return "msctls_progress32";
        case Ctl::Trackbar: return "msctls_trackbar32";
        case Ctl::Grid: return "ZantoGrid";
    }
    return "";
}

// ---- Records -------------------------------------------------------------------------

DialogRecord::DialogRecord() = default;
DialogRecord::~DialogRecord() {
    // A record that goes out of scope with its dialog open closes it in full, destroy routine
    // included, so the live list keeps no dangling address.
    if (window_) DialogLayer::free(*this);
}

ControlState* DialogRecord::control(int id) {
    // Controls with id -1 cannot be addressed, however many there are. For other ids the first
    // match in layout order wins. The pointer leads into controls_, so loading or freeing the
    // record makes it invalid.
    if (id == -1) return nullptr;
    for (auto& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const ControlState* DialogRecord::control(int id) const {
    // The cast adds no writing: the other overload only searches, and its result goes back as
    // const.
    return const_cast<DialogRecord*>(this)->control(id);
}

DialogBackend& dialog_backend() {
    static NullBackend null_backend;
    // There is a back end from the first call on, so callers need no null test. Installing null
    // brings the headless one back.
    return g_backend ? *g_backend : null_backend;
}

void install_dialog_backend(DialogBackend* backend) { g_backend = backend; }

bool DialogDispatchActive() noexcept { return t_dispatch_depth > 0; }

void SetDialogFaultReporter(std::function<void(std::string_view, std::string_view)> r) {
    fault_reporter() = std::move(r);
}

// ---- Interface -------------------------------------------------------------------------

bool DialogLoad(int resource_id, DialogRecord& rec) { return DialogLayer::load(resource_id, rec); }

void DialogSetCallback(DialogRecord& rec, int id, DialogRoutine routine, std::optional<int> reason) {
    DialogLayer::bind(rec, id, std::move(routine), reason);
}

int DialogModal(DialogRecord& rec) { return DialogLayer::modal(rec); }

bool DialogModeless(DialogRecord& rec, bool show, DialogRecord* parent, int parent_control) {
    return DialogLayer::modeless(rec, show, parent, parent_control);
}

void DialogSetReturn(DialogRecord& rec, int value) { DialogLayer::set_return(rec, value); }
void DialogClose(DialogRecord& rec) { DialogLayer::close(rec); }
void DialogFree(DialogRecord& rec) { DialogLayer::free(rec); }
void DialogSetTitle(DialogRecord& rec, std::string_view text) { DialogLayer::set_title(rec, text); }

namespace {

void sync(DialogRecord& rec, int id) {
    // Before the dialog is created a change lands in the record alone; the back end receives the
    // whole record in create and needs no call for each earlier change.
    if (rec.window()) dialog_backend().sync(rec, id);
}

// Selecting a radio clears the others of its group.
void check_radio(DialogRecord& rec, ControlState& c) {
    auto& cs = rec.controls();
    // The control is found by address, not by id, as the walk needs its position among its
    // neighbours.
    auto it = std::find_if(cs.begin(), cs.end(), [&](const ControlState& x) { return &x == &c; });
    if (it == cs.end()) return;
    auto first = it;
    // Walks back to the start of the group: a radio marked kGroupStart, or the first one after a
    // control of another kind. With radios A (start), B, C, D (start), E and C clicked, it goes
    // from C over B to A.
    while (first != cs.begin() && !(first->spec && (first->spec->styles & style::kGroupStart)) &&
           std::prev(first)->kind == Ctl::Radio)
        --first;
    for (auto j = first; j != cs.end() && j->kind == Ctl::Radio; ++j) {
        // The start of the next group ends the walk. In the example above it stops at D, so D and
        // E keep their state.
        if (j != first && j->spec && (j->spec->styles & style::kGroupStart)) break;
        if (&*j != &c && j->checked) {
            j->checked = false;
            // Just the radio that loses its mark is reported here. The one that gains it is left
            // to the caller, which syncs it after this call.
            sync(rec, j->id);
        }
    }
    c.checked = true;
}

// The selected tab shows its page alone.
void show_tab_page(DialogRecord& rec, const ControlState& tab) {
    for (DialogRecord* page : live_records()) {
        if (page->parent() != &rec) continue;
        auto it = std::find(tab.tab_pages.begin(), tab.tab_pages.end(), page->resource_id());
        // A page that this tab does not list is left as it is; it may belong to another tab of the
        // same dialog.
        if (it == tab.tab_pages.end()) continue;
        // Tabs count from 1. With tab_pages {201, 202} and tab 2 selected, page 202 is shown and
        // 201 hidden; with no tab selected (0) both are hidden.
        bool show = tab.selected >= 1 && static_cast<std::size_t>(tab.selected) <= tab.tab_pages.size() &&
                    tab.tab_pages[static_cast<std::size_t>(tab.selected - 1)] == page->resource_id();
        DialogLayer::set_visible_self(*page, show);
    }
}

void set_single_selection(ControlState& c, int n) {
    // Entries count from 1 and 0 means none, so a number out of range clears the selection. The
    // entries' flags are then set to agree, as DialogGetLogical reads the flags and DialogGetInt
    // the number.
    c.selected = (n >= 1 && static_cast<std::size_t>(n) <= c.entries.size()) ? n : 0;
    for (std::size_t i = 0; i < c.entries.size(); ++i) c.entries[i].selected = static_cast<int>(i + 1) == c.selected;
}

void set_updown_pos(DialogRecord& rec, ControlState& c, int v) {
    // The limits may stand either way round, but std::clamp needs the lower one first. With lo 10
    // and hi 1, a value of 12 becomes 10 and -3 becomes 1.
    c.pos = std::clamp(v, std::min(c.lo, c.hi), std::max(c.lo, c.hi));
    if (c.kind == Ctl::UpDown && c.spec && c.spec->buddy) {
        if (ControlState* b = rec.control(c.spec->buddy)) {
            // The number goes from the up-down to its buddy as text. No change event is dispatched
            // for the buddy here, so its routines do not hear of it.
            b->text = int_text(c.pos);
            sync(rec, b->id);
        }
    }
}

int nth_selected(const ControlState& c, int n) {
    // Gives the entry number of the n-th selected entry. With entries 2 and 5 selected, n = 1
    // gives 2, n = 2 gives 5 and n = 3 gives 0.
    int k = 0;
    for (std::size_t i = 0; i < c.entries.size(); ++i)
        if (c.entries[i].selected && ++k == n) return static_cast<int>(i + 1);
    return 0;
}

}  // namespace

bool DialogSetInt(DialogRecord& rec, int id, int value, int attr) {
    // The set calls change the record and sync the back end but dispatch nothing, so a routine can
    // set its own control without being called again from here. False means no such control, or an
    // attribute its kind does not have.
    ControlState* c = rec.control(id);
    if (!c) return false;
    switch (c->kind) {
        case Ctl::List:
        case Ctl::Combo:
            if (attr == kAttrMain || attr == kAttrCount) {
                // Setting the count keeps the entries that remain and adds empty ones at the end;
                // a negative count empties the list. A single selection past the new end is
                // dropped: with entry 5 selected, a count of 3 leaves none.
                c->entries.resize(static_cast<std::size_t>(std::max(0, value)));
                if (c->selected > value) c->selected = 0;
            } else if (attr == kAttrState) {
                // On a multiple-selection list this adds the entry to those already selected; on
                // the others it replaces the selection.
                if (is_multi(*c)) {
                    if (value >= 1 && static_cast<std::size_t>(value) <= c->entries.size())
                        c->entries[static_cast<std::size_t>(value - 1)].selected = true;
                } else {
                    set_single_selection(*c, value);
                }
            } else if (attr == kAttrEnabled) {
                c->enabled = value != 0;
            } else {
                return false;
            }
            break;
        case Ctl::Tab:
            if (attr == kAttrMain || attr == kAttrCount) {
                c->entries.resize(static_cast<std::size_t>(std::max(0, value)));
                // Each tab has one slot for its page, 0 where none is bound, so both lists are
                // kept at one length.
                c->tab_pages.resize(c->entries.size(), 0);
            } else if (attr == kAttrState) {
                set_single_selection(*c, value);
                show_tab_page(rec, *c);
            } else if (attr > 0) {
                // A positive attribute is a tab number and the value the resource id of its page.
                // Binding a page to tab 3 of a control with one tab makes three tabs, the second
                // without a page.
                if (c->tab_pages.size() < static_cast<std::size_t>(attr)) {
                    c->tab_pages.resize(static_cast<std::size_t>(attr), 0);
                    if (c->entries.size() < c->tab_pages.size()) c->entries.resize(c->tab_pages.size());
                }
                c->tab_pages[static_cast<std::size_t>(attr - 1)] = value;
                // A page that is already open appears or hides at once; the program need not
                // select the tab again.
                show_tab_page(rec, *c);
            } else {
                return false;
            }
            break;
        case Ctl::UpDown:
        case Ctl::Progress:
        case Ctl::Trackbar:
            // The position is held to the range as it stands now, and a later change of the range
            // does not check it again. So set the range first and the position after it.
            if (attr == kAttrMain || attr == kAttrState) set_updown_pos(rec, *c, value);
            else if (attr == kAttrRangeMax) c->hi = value;
            else if (attr == kAttrRangeMin) c->lo = value;
            else if (attr == kAttrEnabled) c->enabled = value != 0;
            else return false;
            break;
        default:
            // The other kinds have no number of their own: the value is kept as decimal text,
            // which DialogGetInt parses back.
            if (attr == kAttrMain || attr == kAttrState || attr == kAttrTitle) c->text = int_text(value);
            else if (attr == kAttrEnabled) c->enabled = value != 0;
            else return false;
            break;
    }
    sync(rec, id);
    return true;
}

bool DialogGetInt(const DialogRecord& rec, int id, int& value, int attr) {
    const ControlState* c = rec.control(id);
    if (!c) return false;
    switch (c->kind) {
        case Ctl::List:
        case Ctl::Combo:
        case Ctl::Tab:
            // The state of a multiple-selection list is its first selected entry. A positive
            // attribute gives the page id on a tab control, and the n-th selected entry on a list,
            // so a program can count up from 1 until it gets 0.
            if (attr == kAttrMain || attr == kAttrCount) value = static_cast<int>(c->entries.size());
            else if (attr == kAttrState) value = is_multi(*c) ? nth_selected(*c, 1) : c->selected;
            else if (attr == kAttrEnabled) value = c->enabled ? 1 : 0;
            else if (attr > 0 && c->kind == Ctl::Tab)
                value = static_cast<std::size_t>(attr) <= c->tab_pages.size()
                            ? c->tab_pages[static_cast<std::size_t>(attr - 1)]
                            : 0;
            else if (attr > 0) value = nth_selected(*c, attr);
            else return false;
            return true;
        case Ctl::UpDown:
        case Ctl::Progress:
        case Ctl::Trackbar:
            if (attr == kAttrMain || attr == kAttrState) value = c->pos;
            else if (attr == kAttrRangeMax) value = c->hi;
            else if (attr == kAttrRangeMin) value = c->lo;
            else return false;
            return true;
        default: {
            if (attr == kAttrEnabled) {
                value = c->enabled ? 1 : 0;
                return true;
            }
            if (attr != kAttrMain && attr != kAttrState) return false;
            // The text as one integer, blanks around it allowed: 12abc or
            // 1,000 is none.
            try {
                // stoi skips leading blanks and sets used to the place after the last digit. For "
                // 42 " that is 3, and the rest is blank, so 42 is taken. The caller's value is
                // written only after this test.
                std::size_t used = 0;
                const int v = std::stoi(c->text, &used);
                if (c->text.find_first_not_of(" \t", used) != std::string::npos) return false;
                value = v;
                return true;
            } catch (const std::exception&) {
                // stoi throws on text without a number, the empty text included, and on one too
                // large for an int. Both leave the caller's value as it was.
                return false;
            }
        }
    }
}

bool DialogSetLogical(DialogRecord& rec, int id, bool value, int attr) {
    ControlState* c = rec.control(id);
    if (!c) return false;
    // The main attribute means "checked" on a check box or radio and "enabled" on the other kinds.
    // To enable or disable a check box, a program has to name kAttrEnabled.
    bool checkable = c->kind == Ctl::Check || c->kind == Ctl::Radio;
    if (attr == kAttrBlankItems) {
        if (c->kind != Ctl::Tab) return false;
        c->blank_items = value;
    } else if (attr == kAttrEnabled || (attr == kAttrMain && !checkable)) {
        c->enabled = value;
    } else if ((attr == kAttrMain || attr == kAttrState) && checkable) {
        // Checking a radio clears its group; unchecking one touches no other, so a group may be
        // left with none checked.
        if (c->kind == Ctl::Radio && value) check_radio(rec, *c);
        else c->checked = value;
    } else if (attr > 0 && c->kind == Ctl::List) {
        if (static_cast<std::size_t>(attr) > c->entries.size()) return false;
        // Each entry of a multiple-selection list has its own flag. A single-selection list goes
        // through set_single_selection, so that number and flags stay in step.
        if (is_multi(*c)) c->entries[static_cast<std::size_t>(attr - 1)].selected = value;
        else set_single_selection(*c, value ? attr : 0);
    } else {
        return false;
    }
    sync(rec, id);
    return true;
}

bool DialogGetLogical(const DialogRecord& rec, int id, bool& value, int attr) {
    const ControlState* c = rec.control(id);
    if (!c) return false;
    bool checkable = c->kind == Ctl::Check || c->kind == Ctl::Radio;
    // Reads by the same rule as DialogSetLogical, with the main attribute as the check mark or the
    // enabled state. Entries can be read on combos as well as lists.
    if (attr == kAttrBlankItems && c->kind == Ctl::Tab) value = c->blank_items;
    else if (attr == kAttrEnabled || (attr == kAttrMain && !checkable)) value = c->enabled;
    else if ((attr == kAttrMain || attr == kAttrState) && checkable) value = c->checked;
    else if (attr > 0 && is_list_like(c->kind)) {
        if (static_cast<std::size_t>(attr) > c->entries.size()) return false;
        value = c->entries[static_cast<std::size_t>(attr - 1)].selected;
    } else return false;
    return true;
}

bool DialogSetText(DialogRecord& rec, int id, std::string_view value, int attr) {
    ControlState* c = rec.control(id);
    if (!c) return false;
    if (is_list_like(c->kind) || c->kind == Ctl::Tab) {
        if (attr > 0) {
            // Writing past the end makes room: text for entry 4 of a list with one entry leaves
            // entries 2 and 3 empty. The selection does not change.
            if (c->entries.size() < static_cast<std::size_t>(attr)) c->entries.resize(static_cast<std::size_t>(attr));
            if (c->kind == Ctl::Tab && c->tab_pages.size() < c->entries.size()) c->tab_pages.resize(c->entries.size());
            c->entries[static_cast<std::size_t>(attr - 1)].text = std::string(value);
        } else if (attr == kAttrMain || attr == kAttrState) {
            // The value selects the entry with that text.
            int found = 0;
            for (std::size_t i = 0; i < c->entries.size(); ++i)
                if (c->entries[i].text == value) {
                    // The match is exact, upper and lower case included, and the first of several
                    // equal entries is taken. Without a match the call fails and the selection
                    // stays.
                    found = static_cast<int>(i + 1);
                    break;
                }
            if (!found) return false;
            if (is_multi(*c)) c->entries[static_cast<std::size_t>(found - 1)].selected = true;
            else set_single_selection(*c, found);
            if (c->kind == Ctl::Tab) show_tab_page(rec, *c);
        } else {
            return false;
        }
    } else if (attr == kAttrMain || attr == kAttrTitle || attr == kAttrState) {
        c->text = std::string(value);
    } else {
        return false;
    }
    sync(rec, id);
    return true;
}

bool DialogGetText(const DialogRecord& rec, int id, std::string& value, int attr) {
    const ControlState* c = rec.control(id);
    if (!c) return false;
    if (is_list_like(c->kind) || c->kind == Ctl::Tab) {
        if (attr > 0) {
            if (static_cast<std::size_t>(attr) > c->entries.size()) return false;
            value = c->entries[static_cast<std::size_t>(attr - 1)].text;
            return true;
        }
        int sel = is_multi(*c) ? nth_selected(*c, 1) : c->selected;
        // No selection gives an empty text and still true. A program that must tell this from a
        // selected empty entry asks DialogGetInt for the state.
        value = sel > 0 ? c->entries[static_cast<std::size_t>(sel - 1)].text : std::string();
        return true;
    }
    if (attr != kAttrMain && attr != kAttrTitle && attr != kAttrState) return false;
    value = c->text;
    return true;
}

bool DialogMoveControl(DialogRecord& rec, int id, int x, int y, int w, int h) {
    ControlState* c = rec.control(id);
    if (!c) return false;
    // The rectangle is in pixels, as load() stored it, not in dialog units. The placed mark
    // records that it now comes from the program and not from the layout.
    c->x = x;
    c->y = y;
    c->w = w;
    c->h = h;
    c->placed = true;
    sync(rec, id);
    return true;
}

void DialogSetPlace(DialogRecord& rec, int x, int y) {
    // May be called before the dialog is created: the place waits in the record. DialogLoad clears
    // it, so it has to come after the load.
    rec.place = std::make_pair(x, y);
    sync(rec, 0);
}

void DialogRepaint(DialogRecord& rec) { sync(rec, 0); }

bool DialogSetVisible(DialogRecord& rec, int id, bool show) {
    // The dialog's own id is tested before the controls, here and in DialogIsVisible and
    // DialogSetColors, so a control with that same id is not reached by these calls.
    if (id == rec.resource_id()) {
        DialogLayer::set_visible_self(rec, show);
        return true;
    }
    ControlState* c = rec.control(id);
    if (!c) return false;
    c->visible = show;
    sync(rec, id);
    return true;
}

bool DialogSetFocus(DialogRecord& rec, int id) {
    if (!rec.control(id)) return false;
    // The wish is kept in the record even without a window, so a program can choose the first
    // focus before it opens the dialog.
    rec.focus_id = id;
    if (rec.window()) dialog_backend().focus(rec, id);
    return true;
}

bool DialogIsVisible(const DialogRecord& rec, int id) {
    if (id == rec.resource_id()) return rec.visible();
    const ControlState* c = rec.control(id);
    // This is the control's own mark. It stays true while the dialog around it is hidden.
    return c && c->visible;
}

bool DialogSetItemData(DialogRecord& rec, int id, int entry, std::intptr_t data) {
    ControlState* c = rec.control(id);
    if (!c || !is_list_like(c->kind) || entry < 1 || static_cast<std::size_t>(entry) > c->entries.size())
        return false;
    // The number is kept for the program alone, so there is no sync. It belongs to the entry and
    // is lost when the count shrinks past it.
    c->entries[static_cast<std::size_t>(entry - 1)].data = data;
    return true;
}

std::intptr_t DialogGetItemData(const DialogRecord& rec, int id, int entry) {
    const ControlState* c = rec.control(id);
    // Zero is also the answer for a wrong control or entry, so it does not prove that the entry
    // exists.
    if (!c || !is_list_like(c->kind) || entry < 1 || static_cast<std::size_t>(entry) > c->entries.size())
        return 0;
    return c->entries[static_cast<std::size_t>(entry - 1)].data;
}

bool DialogSetTop(DialogRecord& rec, int id, int top) {
    ControlState* c = rec.control(id);
    if (!c || c->kind != Ctl::List) return false;
    // With five entries 0 to 4 are accepted and 5 is refused. An empty list accepts any number
    // from 0 up.
    if (top < 0 || (top >= static_cast<int>(c->entries.size()) && !c->entries.empty())) return false;
    c->top = top;
    sync(rec, id);
    return true;
}

int DialogGetTop(const DialogRecord& rec, int id) {
    const ControlState* c = rec.control(id);
    return (c && c->kind == Ctl::List) ? c->top : 0;
}

bool DialogSelectAll(DialogRecord& rec, int id, bool select) {
    ControlState* c = rec.control(id);
    if (!c || !is_multi(*c)) return false;
    for (auto& e : c->entries) e.selected = select;
    sync(rec, id);
    return true;
}

bool DialogSetColors(DialogRecord& rec, int id, std::optional<Rgb> text, std::optional<Rgb> back) {
    if (id == rec.resource_id()) {
        // Both colours are replaced at each call: an empty one drops the colour set before, so a
        // program that changes just one has to pass the other again.
        rec.text_color = text;
        rec.back_color = back;
        sync(rec, 0);
        return true;
    }
    ControlState* c = rec.control(id);
    if (!c) return false;
    c->text_color = text;
    c->back_color = back;
    sync(rec, id);
    return true;
}

bool DialogSetFont(DialogRecord& rec, int id, std::optional<ControlFont> font) {
    ControlState* c = rec.control(id);
    if (!c) return false;
    c->font = std::move(font);
    sync(rec, id);
    return true;
}

std::string DialogControlClass(const DialogRecord& rec, int id) {
    // The name is given only while the dialog has a window; a record that is merely loaded yields
    // an empty string.
    if (!rec.window()) return {};
    const ControlState* c = rec.control(id);
    return c ? std::string(ControlClassName(c->kind)) : std::string();
}

// ---- User actions ------------------------------------------------------------------------

namespace {

const char* action_name(UserAction::Kind k) {
    switch (k) {
        case UserAction::Click: return "click";
        case UserAction::Type: return "typing";
        case UserAction::SetText: return "text entry";
        case UserAction::Select: return "selection";
        case UserAction::DoubleClick: return "double click";
        case UserAction::FocusIn: return "focus in";
        case UserAction::FocusOut: return "focus out";
        case UserAction::TabClick: return "tab click";
        case UserAction::Resize: return "resize";
        case UserAction::Press: return "key";
        case UserAction::CloseBox: return "close box";
        case UserAction::Spin: return "spin";
    }
    return "action";
}

bool click_control(DialogRecord& rec, ControlState& c) {
    switch (c.kind) {
        // The mark changes before the routine is called, so the routine reads the new state.
        case Ctl::Check: c.checked = !c.checked; break;
        case Ctl::Radio: check_radio(rec, c); break;
        case Ctl::Button: break;
        default: return false;
    }
    // The id is copied because the routine called below may free or reload the record, after which
    // c refers to a control that no longer exists.
    int id = c.id;
    sync(rec, id);
    // Asked before the dispatch, as a routine can change the bindings. A binding for any reason at
    // all on OK or Cancel turns off the automatic end, and the program then has to close the
    // dialog itself. A modeless dialog is not ended this way either.
    bool bound = DialogLayer::has_binding(rec, id);
    DialogLayer::dispatch(rec, id, kReasonClicked);
    // OK and Cancel without a routine of their own end the dialog with their id.
    if (!bound && (id == kIdOk || id == kIdCancel) && rec.running() && rec.modal()) {
        DialogSetReturn(rec, id);
        DialogClose(rec);
    }
    return true;
}

ControlState* default_button(DialogRecord& rec) {
    // Takes the first button with the default style, whatever its state; the caller tests whether
    // it is enabled and in view.
    for (auto& c : rec.controls())
        if (c.kind == Ctl::Button && c.spec && (c.spec->styles & style::kDefault)) return &c;
    return nullptr;
}

}  // namespace

bool ApplyUserAction(DialogRecord& rec, const UserAction& a) {
    // A modal dialog that was closed keeps its window until its loop has ended, so the running
    // mark is tested too: input still arriving in between is refused. Each refusal in this
    // function leaves a line in the ignored list.
    if (!rec.window() || !rec.running()) {
        note_ignored(rec, action_name(a.kind), a.id, "dialog not running");
        return false;
    }
    const char* what = action_name(a.kind);
    // Dialog-wide actions.
    switch (a.kind) {
        case UserAction::Resize:
            // Actions on the whole dialog are settled before the look-up of a control below, as
            // their id need not name one.
            DialogLayer::resize(rec, a.n, a.m);
            return true;
        case UserAction::Press:
        case UserAction::CloseBox: {
            // The close box takes the same path as a key that is not Enter, so Escape and the
            // close box end a dialog alike.
            KeyMode mode = rec.layout() ? rec.layout()->keys : KeyMode::Standard;
            if (mode == KeyMode::Ignore) {
                note_ignored(rec, what, rec.resource_id(), "the dialog ignores it");
                return false;
            }
            if (a.kind == UserAction::Press && a.key == Key::Enter && mode == KeyMode::EscapeDone) {
                note_ignored(rec, what, rec.resource_id(), "the dialog ignores Enter");
                return false;
            }
            if (a.kind == UserAction::Press && a.key == Key::Enter) {
                ControlState* d = default_button(rec);
                if (!d || !d->enabled || !d->visible) {
                    note_ignored(rec, what, rec.resource_id(), "no enabled default button");
                    return false;
                }
                // Enter counts as a click on the default button, so that button's routine and the
                // automatic end for OK and Cancel both apply.
                return click_control(rec, *d);
            }
            if (mode == KeyMode::JustClose) {
                // Here the dialog ends with the Cancel value without a click on any button, so a
                // routine bound to Cancel is not called.
                DialogSetReturn(rec, kIdCancel);
                DialogClose(rec);
                return true;
            }
            // Cancel; a dialog without one ends as its Done or, failing that, its OK does.
            auto usable = [&rec](int bid) {
                ControlState* c = rec.control(bid);
                return c && c->kind == Ctl::Button && c->enabled && c->visible ? c : nullptr;
            };
            // Done and OK stand in only where there is no Cancel button. If Cancel exists but is
            // disabled or hidden, they are not tried: the program is asked through
            // kReasonCloseAsked, or the key is ignored.
            ControlState* b = rec.control(kIdCancel);
            if (!b || b->kind != Ctl::Button) {
                b = usable(kIdDone);
                if (!b) b = usable(kIdOk);
            }
            if (!b || !b->enabled || !b->visible) {
                if (DialogLayer::has_binding(rec, rec.resource_id(), kReasonCloseAsked)) {
                    // The routine decides. Unless it calls DialogClose, the dialog stays open.
                    DialogLayer::dispatch(rec, rec.resource_id(), kReasonCloseAsked);
                    return true;
                }
                note_ignored(rec, what, rec.resource_id(), "no enabled Cancel, Done or OK");
                return false;
            }
            return click_control(rec, *b);
        }
        default: break;
    }
    ControlState* c = rec.control(a.id);
    if (!c) {
        note_ignored(rec, what, a.id, "no such control");
        return false;
    }
    if (!c->visible) {
        note_ignored(rec, what, a.id, "hidden");
        return false;
    }
    if (!c->enabled) {
        note_ignored(rec, what, a.id, "disabled");
        return false;
    }
    const int id = a.id;
    switch (a.kind) {
        case UserAction::Click: return click_control(rec, *c);
        case UserAction::Type:
        case UserAction::SetText: {
            if (c->kind != Ctl::Edit) {
                note_ignored(rec, what, id, "not an edit field");
                return false;
            }
            // The digits limit is applied to typing character by character, further down; text
            // that arrives as a whole is taken as it is.
            bool digits = c->spec && (c->spec->styles & style::kDigitsOnly);
            if (a.kind == UserAction::SetText) {
                c->text = a.text;
                sync(rec, id);
                // One change event for the whole text, however long, where typing by characters
                // dispatches one for each.
                DialogLayer::dispatch(rec, id, kReasonChanged);
                return true;
            }
            if (!a.per_char) {
                c->text += a.text;
                sync(rec, id);
                DialogLayer::dispatch(rec, id, kReasonChanged);
                return true;
            }
            for (char ch : a.text) {
                // The control is looked up anew for each character, since the routine called for
                // the last one may have reloaded the record or ended the dialog. What is left of
                // the text is then dropped.
                ControlState* cc = rec.control(id);
                if (!cc || !rec.running()) break;
                if (digits && (ch < '0' || ch > '9')) {
                    // A refused character does not stop the rest: "1a2" in an empty digits field
                    // gives "12", two change events and one line in the ignored list.
                    note_ignored(rec, what, id, "digits only");
                    continue;
                }
                cc->text.push_back(ch);
                sync(rec, id);
                DialogLayer::dispatch(rec, id, kReasonChanged);
            }
            return true;
        }
        case UserAction::Select:
        case UserAction::DoubleClick:
        case UserAction::TabClick: {
            if (!is_list_like(c->kind) && c->kind != Ctl::Tab) {
                note_ignored(rec, what, id, "not a list");
                return false;
            }
            // With shown, the action carries the whole set of selected entries, and the record
            // takes it over as it is. The entry number in n is then not used, so it is not checked
            // either.
            const bool shown = a.shown && is_multi(*c) && a.kind == UserAction::Select;
            if (!shown && (a.n < 1 || static_cast<std::size_t>(a.n) > c->entries.size())) {
                note_ignored(rec, what, id, "no such entry");
                return false;
            }
            if (shown) {
                // The old selection is cleared first, and numbers outside the list are skipped.
                for (auto& e : c->entries) e.selected = false;
                for (int k : *a.shown)
                    if (k >= 1 && static_cast<std::size_t>(k) <= c->entries.size())
                        c->entries[static_cast<std::size_t>(k - 1)].selected = true;
            } else if (is_multi(*c) && a.add) {
                auto& e = c->entries[static_cast<std::size_t>(a.n - 1)];
                // With add, the entry changes its own state and the others stay, so adding a
                // selected entry takes it out.
                e.selected = !e.selected;
            } else if (is_multi(*c)) {
                for (std::size_t i = 0; i < c->entries.size(); ++i)
                    c->entries[i].selected = static_cast<int>(i + 1) == a.n;
            } else {
                set_single_selection(*c, a.n);
            }
            // The page is switched before the routine runs, so the routine finds the new page in
            // view.
            if (c->kind == Ctl::Tab) show_tab_page(rec, *c);
            sync(rec, id);
            // The event is dispatched even if the entry was already selected.
            DialogLayer::dispatch(rec, id, kReasonSelChange);
            // A double click is a selection first and a double click after it. If the first
            // routine frees the record, its bindings are gone and the second dispatch calls
            // nothing.
            if (a.kind == UserAction::DoubleClick) DialogLayer::dispatch(rec, id, kReasonDoubleClick);
            return true;
        }
        case UserAction::FocusIn: DialogLayer::dispatch(rec, id, kReasonFocusIn); return true;
        case UserAction::FocusOut: DialogLayer::dispatch(rec, id, kReasonFocusOut); return true;
        case UserAction::Spin: {
            if (c->kind != Ctl::UpDown && c->kind != Ctl::Trackbar) {
                note_ignored(rec, what, id, "not an up-down control");
                return false;
            }
            // The steps may be negative. At position 9 in a range of 0 to 10, three steps give 10,
            // and the change event follows even when the position could not move.
            set_updown_pos(rec, *c, c->pos + a.n);
            sync(rec, id);
            DialogLayer::dispatch(rec, id, kReasonChanged);
            return true;
        }
        default: return false;
    }
}

namespace act {

namespace {
// The actions go through the installed back end and not straight to ApplyUserAction, so the back
// end decides how one is carried out.
bool perform(DialogRecord& rec, UserAction a) { return dialog_backend().perform(rec, a); }
UserAction mk(UserAction::Kind k, int id) {
    UserAction a;
    a.kind = k;
    a.id = id;
    return a;
}
}  // namespace

bool Click(DialogRecord& rec, int id) { return perform(rec, mk(UserAction::Click, id)); }
bool Type(DialogRecord& rec, int id, std::string_view text, bool per_char) {
    UserAction a = mk(UserAction::Type, id);
    a.text = std::string(text);
    a.per_char = per_char;
    return perform(rec, a);
}
bool ReplaceText(DialogRecord& rec, int id, std::string_view text) {
    UserAction a = mk(UserAction::SetText, id);
    a.text = std::string(text);
    return perform(rec, a);
}
bool Select(DialogRecord& rec, int id, int entry, bool add) {
    UserAction a = mk(UserAction::Select, id);
    a.n = entry;
    a.add = add;
    return perform(rec, a);
}
bool DoubleClick(DialogRecord& rec, int id, int entry) {
    UserAction a = mk(UserAction::DoubleClick, id);
    a.n = entry;
    return perform(rec, a);
}
bool Focus(DialogRecord& rec, int id, bool in) {
    return perform(rec, mk(in ? UserAction::FocusIn : UserAction::FocusOut, id));
}
bool TabClick(DialogRecord& rec, int id, int tab) {
    UserAction a = mk(UserAction::TabClick, id);
    a.n = tab;
    return perform(rec, a);
}
bool Resize(DialogRecord& rec, int w, int h) {
    UserAction a = mk(UserAction::Resize, rec.resource_id());
    a.n = w;
    a.m = h;
    return perform(rec, a);
}
bool Press(DialogRecord& rec, Key key) {
    // Actions on the whole dialog carry its resource id, since there is no control to name.
    UserAction a = mk(UserAction::Press, rec.resource_id());
    a.key = key;
    return perform(rec, a);
}
bool CloseBox(DialogRecord& rec) { return perform(rec, mk(UserAction::CloseBox, rec.resource_id())); }
bool Spin(DialogRecord& rec, int id, int steps) {
    UserAction a = mk(UserAction::Spin, id);
    a.n = steps;
    return perform(rec, a);
}
// Returns a copy, so a list a caller holds does not change when later actions are refused.
std::vector<std::string> Ignored() { return ignored(); }
void ClearIgnored() { ignored().clear(); }

}  // namespace act

}  // namespace zanto::platform
