// The dialog layer: binds a dialog layout (a table of controls, one per
// dialog, registered by the user-interface side) to a DialogRecord, keeps the
// controls' states, runs the dialog modal or modeless through the installed
// back end, and calls the program's routines on control events.
//
// The layer itself holds every control's state (text, check, enabled,
// visible, list entries with their item data and selection, up-down range and
// position, tab labels and the page dialog bound to each tab). A back end only
// shows that state and turns the user's actions into the layer's action calls:
// the headless one applies them at once, the desktop one through the
// toolkit's events on the real control. All calls come from the window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::platform {

// ---- Layouts ------------------------------------------------------------------

enum class Ctl {
    Static,    // text label
    Edit,      // edit field
    Button,    // push button
    Check,     // check box
    Radio,     // radio button
    Group,     // group box
    List,      // list box
    Combo,     // drop-down list
    UpDown,    // up-down control (with a buddy)
    Tab,       // tab strip
    Picture,   // bitmap
    Icon,      // icon
    Progress,  // progress bar
    Trackbar,  // slider
    Grid,      // table of reals (bound to a grid slot)
};

// Initial states and styles of a control (bits).
namespace style {
inline constexpr unsigned kHidden = 1u << 0;
inline constexpr unsigned kDisabled = 1u << 1;
inline constexpr unsigned kDefault = 1u << 2;      // default push button
inline constexpr unsigned kGroupStart = 1u << 3;   // first radio of a group
inline constexpr unsigned kSorted = 1u << 4;       // list/combo entries sorted
inline constexpr unsigned kMultiSel = 1u << 5;     // multiple selection
inline constexpr unsigned kExtendedSel = 1u << 6;  // extended selection
inline constexpr unsigned kDigitsOnly = 1u << 7;   // edit takes digits only
inline constexpr unsigned kAlignRight = 1u << 8;
inline constexpr unsigned kAlignCenter = 1u << 9;
inline constexpr unsigned kHScroll = 1u << 10;     // edit scrolls horizontally
inline constexpr unsigned kNoLabels = 1u << 11;    // tab strip draws no labels
inline constexpr unsigned kVertical = 1u << 12;    // vertical tab strip or slider
inline constexpr unsigned kReadOnly = 1u << 13;
inline constexpr unsigned kBlackRect = 1u << 14;  // static drawn as a filled black rectangle (a rule)
}  // namespace style

// One control of a layout: place and size in dialog units.
struct ControlSpec {
    int id = 0;  // -1: a static without an id of its own
    Ctl kind = Ctl::Static;
    std::string_view text;
    int x = 0, y = 0, w = 0, h = 0;
    unsigned styles = 0;
    int buddy = 0;  // up-down: the edit field it drives
    int image = 0;  // picture or icon resource number
};

// What Enter and Escape (and the close box) do in a dialog.
enum class KeyMode {
    Standard,   // Enter: enabled default button; Escape/close: Cancel (2), else enabled Done (1186), else OK (1),
                // else the dialog's kReasonCloseAsked routine
    JustClose,  // Enter: enabled default button; Escape/close end the dialog (return 2)
    Ignore,     // both ignored
    EscapeDone, // Enter ignored; Escape/close as Standard (the editors' Done)
};

struct DialogLayout {
    int id = 0;
    std::string_view title;
    int w = 0, h = 0;  // dialog units
    std::string_view font = "MS Sans Serif";
    int font_points = 8;
    KeyMode keys = KeyMode::Standard;
    bool child = false;  // a page shown inside a parent (modeless)
    std::span<const ControlSpec> controls;
};

// The layouts are registered by the user-interface side before dialogs load.
void RegisterDialogLayout(const DialogLayout& layout);
const DialogLayout* FindDialogLayout(int id);
// Every layout registered so far, in the order of their ids.
std::vector<const DialogLayout*> RegisteredDialogLayouts();

// Window class names by control kind, as the helpers dispatch on them
// ("Edit", "ComboBox", "ListBox", "msctls_updown32", "Static", "Button", ...).
std::string_view ControlClassName(Ctl kind);

// ---- Records and callbacks ------------------------------------------------------

// Reason codes given to a routine.
inline constexpr int kReasonInit = 0;
inline constexpr int kReasonClicked = -4;
inline constexpr int kReasonChanged = -6;
inline constexpr int kReasonSelChange = -10;
inline constexpr int kReasonDoubleClick = -14;
inline constexpr int kReasonDestroy = -15;
inline constexpr int kReasonFocusIn = -18;
inline constexpr int kReasonFocusOut = -19;
inline constexpr int kReasonSize = -24;
// Escape or the close box of a dialog whose keys would end it, while no
// enabled Cancel, Done or OK can: the routines bound to the dialog itself
// with this reason answer it (one that keeps the dialog open says why).
// Without one the request is ignored.
inline constexpr int kReasonCloseAsked = -30;

// Attribute codes of the set and get calls (n > 0: entry n).
inline constexpr int kAttrMain = 0;
inline constexpr int kAttrTitle = -2;
inline constexpr int kAttrEnabled = -3;
inline constexpr int kAttrState = -5;
inline constexpr int kAttrRangeMax = -8;
inline constexpr int kAttrCount = -13;
inline constexpr int kAttrRangeMin = -16;
// Logical of a tab strip: its items are drawn by the page's own routine, which
// paints nothing of them (the strip shows no labels).
inline constexpr int kAttrBlankItems = -40;

// Button ids with a fixed meaning.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdDone = 1186;

class DialogRecord;
struct DialogWindow;  // a shown dialog (the window family's handle)
using DialogRoutine = std::function<void(DialogRecord&, int id, int reason)>;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A font a control shows instead of its dialog's own.
struct ControlFont {
    std::string face;
    int height_px = 0;  // character height in pixels
    bool bold = false;
    bool italic = false;
    friend bool operator==(const ControlFont&, const ControlFont&) = default;
};

struct ListEntry {
    std::string text;
    std::intptr_t data = 0;
    bool selected = false;
};

// The state of one control, as the layer keeps it.
struct ControlState {
    const ControlSpec* spec = nullptr;
    int id = 0;
    Ctl kind = Ctl::Static;
    std::string text;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    std::vector<ListEntry> entries;  // list, combo; tab labels
    int selected = 0;                // list/combo/tab: from 1, 0 none
    int top = 0;                     // list: first visible entry, from 0
    int pos = 0, lo = 0, hi = 100;   // up-down, progress, trackbar
    std::vector<int> tab_pages;      // tab n: the page dialog shown on it
    bool blank_items = false;        // tab: items drawn empty (kAttrBlankItems)
    std::optional<Rgb> text_color;
    std::optional<Rgb> back_color;
    std::optional<ControlFont> font;
    int x = 0, y = 0, w = 0, h = 0;  // place and size in the client area, pixels
    // Moved by the program (DialogMoveControl): its place is in the client
    // area as the program sees it, not the layout's place (which a back end
    // may centre in a larger client area or scroll in a smaller one).
    bool placed = false;
};

class DialogBackend;

// One dialog: prepared by DialogLoad, released by DialogFree.
class DialogRecord {
public:
    DialogRecord();
    ~DialogRecord();
    DialogRecord(const DialogRecord&) = delete;
    DialogRecord& operator=(const DialogRecord&) = delete;

    int resource_id() const noexcept { return resource_id_; }
    const DialogLayout* layout() const noexcept { return layout_; }
    // The shown dialog; null while the dialog is not created.
    DialogWindow* window() const noexcept { return window_.get(); }
    bool running() const noexcept { return running_; }
    bool modal() const noexcept { return modal_; }
    int return_value() const noexcept { return return_value_; }
    const std::string& title() const noexcept { return title_; }
    bool visible() const noexcept { return visible_; }
    // The client area's size in pixels.
    int width() const noexcept { return w_; }
    int height() const noexcept { return h_; }
    DialogRecord* parent() const noexcept { return parent_; }
    int parent_control() const noexcept { return parent_control_; }
    // Screen place in pixels set by the placement routines (unset: the back
    // end's choice), and the icon resource shown in the caption.
    std::optional<std::pair<int, int>> place;
    std::string icon;
    // The dialog's own text and background colours (unset: the system's).
    std::optional<Rgb> text_color, back_color;
    // The control the layer last asked to take the keyboard focus (0: none).
    int focus_id = 0;

    // The controls' states (the test view of every control).
    ControlState* control(int id);
    const ControlState* control(int id) const;
    std::vector<ControlState>& controls() noexcept { return controls_; }
    const std::vector<ControlState>& controls() const noexcept { return controls_; }

    // Back-end data (the desktop back end keeps its window here).
    void* backend_data = nullptr;

private:
    friend struct DialogLayer;
    int resource_id_ = 0;
    const DialogLayout* layout_ = nullptr;
    std::unique_ptr<DialogWindow> window_;
    std::vector<ControlState> controls_;
    struct Binding {
        int id;
        std::optional<int> reason;
        DialogRoutine routine;
    };
    std::vector<Binding> bindings_;
    std::string title_;
    bool running_ = false;
    bool modal_ = false;
    bool visible_ = false;
    int return_value_ = 0;
    int w_ = 0, h_ = 0;
    DialogRecord* parent_ = nullptr;
    int parent_control_ = 0;
};

struct DialogWindow {
    DialogRecord* record = nullptr;
};

// ---- The interface of the dialogs ------------------------------------------------

bool DialogLoad(int resource_id, DialogRecord& rec);
void DialogSetCallback(DialogRecord& rec, int id, DialogRoutine routine,
                       std::optional<int> reason = std::nullopt);
int DialogModal(DialogRecord& rec);
bool DialogModeless(DialogRecord& rec, bool show, DialogRecord* parent, int parent_control = 0);
void DialogSetReturn(DialogRecord& rec, int value);
void DialogClose(DialogRecord& rec);
void DialogFree(DialogRecord& rec);
void DialogSetTitle(DialogRecord& rec, std::string_view text);

bool DialogSetInt(DialogRecord& rec, int id, int value, int attr = kAttrMain);
bool DialogSetLogical(DialogRecord& rec, int id, bool value, int attr = kAttrMain);
bool DialogSetText(DialogRecord& rec, int id, std::string_view value, int attr = kAttrMain);
bool DialogGetInt(const DialogRecord& rec, int id, int& value, int attr = kAttrMain);
bool DialogGetLogical(const DialogRecord& rec, int id, bool& value, int attr = kAttrMain);
bool DialogGetText(const DialogRecord& rec, int id, std::string& value, int attr = kAttrMain);

// Further services of the layer: visibility (the dialog's own id: the dialog
// window), item data of list and combo entries, the top entry of a list,
// select all, own text and background colours.
bool DialogSetVisible(DialogRecord& rec, int id, bool show);
// Moves a control (client pixels, as the record's size gives the client
// area); places the dialog on the screen (pixels); draws the dialog again.
bool DialogMoveControl(DialogRecord& rec, int id, int x, int y, int w, int h);
// Gives control id the keyboard focus (after the event in hand is done).
bool DialogSetFocus(DialogRecord& rec, int id);
void DialogSetPlace(DialogRecord& rec, int x, int y);
void DialogRepaint(DialogRecord& rec);
bool DialogIsVisible(const DialogRecord& rec, int id);
bool DialogSetItemData(DialogRecord& rec, int id, int entry, std::intptr_t data);
std::intptr_t DialogGetItemData(const DialogRecord& rec, int id, int entry);
bool DialogSetTop(DialogRecord& rec, int id, int top);
int DialogGetTop(const DialogRecord& rec, int id);
bool DialogSelectAll(DialogRecord& rec, int id, bool select);
// Colours of a control, or of the dialog itself when id is the dialog's own.
bool DialogSetColors(DialogRecord& rec, int id, std::optional<Rgb> text, std::optional<Rgb> back);
// The control's font (none: the dialog's own).
bool DialogSetFont(DialogRecord& rec, int id, std::optional<ControlFont> font);
// The class name of a control of a shown dialog; empty when not shown or no such control.
std::string DialogControlClass(const DialogRecord& rec, int id);

// An internal error inside a routine the layer called: reported as an error
// under its routine, the dialog ends as Cancel. Thrown by DialogFault and by
// the fatal-error path while the layer dispatches on the window thread.
struct DialogFaultError : std::runtime_error {
    DialogFaultError(std::string routine, std::string text)
        : std::runtime_error(text), routine(std::move(routine)), text(std::move(text)) {}
    std::string routine;
    std::string text;
};
// True while the layer is calling one of the program's routines.
bool DialogDispatchActive() noexcept;
// How the layer reports a fault it caught (installed by core's message side;
// standard error until then).
void SetDialogFaultReporter(std::function<void(std::string_view routine, std::string_view text)> r);

// ---- User actions --------------------------------------------------------------------
// What a user does, turned by the back end into the toolkit's events (desktop)
// or applied at once (headless). Each respects enabled and visible: an action
// on a disabled or hidden control is ignored, reported, and answers false.

enum class Key { Enter, Escape };

struct UserAction {
    enum Kind { Click, Type, SetText, Select, DoubleClick, FocusIn, FocusOut, TabClick, Resize, Press, CloseBox, Spin };
    Kind kind = Click;
    int id = 0;
    std::string text;       // Type, SetText
    bool per_char = true;   // Type: one change per character
    int n = 0;              // Select/DoubleClick/TabClick: entry from 1; Spin: steps; Resize: width
    int m = 0;              // Resize: height
    bool add = false;       // Select in a multiple-selection list: add to the selection
    // Select in a multiple-selection list: every entry (from 1) the list itself
    // shows selected after the user's click; when given, it is the selection.
    std::optional<std::vector<int>> shown;
    Key key = Key::Enter;   // Press
};

namespace act {
bool Click(DialogRecord& rec, int id);
bool Type(DialogRecord& rec, int id, std::string_view text, bool per_char = true);
bool ReplaceText(DialogRecord& rec, int id, std::string_view text);
bool Select(DialogRecord& rec, int id, int entry, bool add = false);
bool DoubleClick(DialogRecord& rec, int id, int entry);
bool Focus(DialogRecord& rec, int id, bool in);
bool TabClick(DialogRecord& rec, int id, int tab);
bool Resize(DialogRecord& rec, int w, int h);
bool Press(DialogRecord& rec, Key key);
bool CloseBox(DialogRecord& rec);
bool Spin(DialogRecord& rec, int id, int steps);
// Actions the layer ignored, as texts ("click on 1300 ignored: disabled").
std::vector<std::string> Ignored();
void ClearIgnored();
}  // namespace act

// The layer's own entry for a user action, called by the back ends once the
// toolkit has delivered the event (the headless one calls it directly).
bool ApplyUserAction(DialogRecord& rec, const UserAction& a);

// ---- Back ends -----------------------------------------------------------------------

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // Makes the dialog's window from the record's controls (before the
    // initialise call); false when it cannot be made.
    virtual bool create(DialogRecord& rec) = 0;
    // Shows the created dialog modal and runs it until DialogClose.
    virtual void run_modal(DialogRecord& rec) = 0;
    // Ends a running modal dialog (its loop returns).
    virtual void end(DialogRecord& rec) = 0;
    // Releases the dialog's window (after the destroy call).
    virtual void destroy(DialogRecord& rec) = 0;
    // The layer changed control id (0: the dialog's title, size or visibility).
    virtual void sync(DialogRecord& rec, int id) = 0;
    // Moves the keyboard focus to control id (rec.focus_id holds it too).
    virtual void focus(DialogRecord&, int) {}
    // Delivers a user action; the default applies it at once.
    virtual bool perform(DialogRecord& rec, const UserAction& a) { return ApplyUserAction(rec, a); }
    // Dialog units to pixels.
    virtual int dlu_x(int units) const { return units * 3 / 2; }
    virtual int dlu_y(int units) const { return units * 13 / 8; }
};

DialogBackend& dialog_backend();
void install_dialog_backend(DialogBackend* backend);  // null: the headless one

}  // namespace zanto::platform
