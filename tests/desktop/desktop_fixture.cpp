// Shared helpers of the desktop tests.
#include "desktop/desktop_fixture.hpp"

#include "platform/desktop/wx_style.hpp"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/html/helpfrm.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace zanto::test {

platform::desktop::DesktopPlatform& desktop() {
    static platform::desktop::DesktopPlatform p;
    return p;
}

struct BoxHook::Impl final : public wxModalDialogHook {
    mutable std::mutex mu;
    std::deque<int> answers;
    std::vector<HookedBox> boxes;
    std::vector<FileDlg> files;

    int Enter(wxDialog* dialog) override {
        if (auto* m = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            std::lock_guard lock(mu);
            boxes.push_back({m->GetCaption().utf8_string(), m->GetMessage().utf8_string(), m->GetMessageDialogStyle(),
                             wxIsMainThread()});
            int a = wxID_OK;
            if (!answers.empty()) {
                a = answers.front();
                answers.pop_front();
            }
            return a;
        }
        if (auto* f = dynamic_cast<wxFileDialog*>(dialog)) {
            std::lock_guard lock(mu);
            files.push_back({f->GetMessage().utf8_string(), f->GetWildcard().utf8_string(), f->GetWindowStyle()});
            return wxID_CANCEL;
        }
        return wxID_NONE;  // the layer's own dialogs are shown
    }
    void Exit(wxDialog*) override {}
};

BoxHook::BoxHook() : impl_(new Impl) { impl_->Register(); }
BoxHook::~BoxHook() {
    impl_->Unregister();
    delete impl_;
}
void BoxHook::answer(int button) {
    std::lock_guard lock(impl_->mu);
    impl_->answers.push_back(button);
}
std::vector<HookedBox> BoxHook::boxes() const {
    std::lock_guard lock(impl_->mu);
    return impl_->boxes;
}
std::vector<BoxHook::FileDlg> BoxHook::file_dialogs() const {
    std::lock_guard lock(impl_->mu);
    return impl_->files;
}

namespace {

// The toolkit's own calls (looked up in the running program, as the desktop
// platform does), as the tests use them.
template <typename F>
F Call(const char* library, const char* name) {
    return reinterpret_cast<F>(platform::desktop::ToolkitCall(library, name));
}

void* GdkWindowOf(const wxWindow* w) {
    static const auto get_window = Call<void* (*)(void*)>("gtk", "gtk_widget_get_window");
    return w && w->GetHandle() && get_window ? get_window(w->GetHandle()) : nullptr;
}

unsigned long XidOf(const wxWindow* w) {
    static const auto xid = Call<unsigned long (*)(void*)>("gtk", "gdk_x11_window_get_xid");
    void* gw = GdkWindowOf(w);
    return gw && xid ? xid(gw) : 0;
}

// The heads of the X events the watch reads: every event begins with its
// type; an extension's event (XInput 2, which the toolkit takes its keys and
// buttons from) names the extension and its own type after the display; the
// map, unmap and destroy notices name their window after the window the
// event went to.
struct XEventHead {
    int type;
    unsigned long serial;
    int send_event;
    void* display;
    int extension;
    int evtype;
};
struct XWindowNotice {
    int type;
    unsigned long serial;
    int send_event;
    void* display;
    unsigned long event, window;
};
// A change of a window's property: the window, the property's name (an
// atom) and whether it was set or deleted.
struct XPropertyNotice {
    int type;
    unsigned long serial;
    int send_event;
    void* display;
    unsigned long window, atom, time;
    int state;
};
// The X protocol's event numbers (XInput 2 numbers its key and button
// events alike).
constexpr int kKeyPress = 2, kButtonRelease = 5, kDestroyNotify = 17, kUnmapNotify = 18, kMapNotify = 19,
              kPropertyNotify = 28, kGenericEvent = 35;

struct DisplayWatch {
    int xinput = -1;                 // the XInput extension's number on the display
    unsigned long frame_extents = 0;  // the atom of the window manager's frame sizes
    unsigned long key_presses = 0, button_releases = 0;
    std::set<unsigned long> mapped;
    std::set<unsigned long> framed;  // given their frame sizes by the window manager
};

DisplayWatch& watch() {
    static DisplayWatch w;
    return w;
}

// Sees every X event the toolkit reads, before it handles it.
int OnXEvent(void* xevent, void*, void*) {
    const auto* e = static_cast<const XEventHead*>(xevent);
    DisplayWatch& w = watch();
    int device = e->type;
    if (e->type == kGenericEvent) device = e->extension == w.xinput ? e->evtype : 0;
    if (device == kKeyPress) ++w.key_presses;
    if (device == kButtonRelease) ++w.button_releases;
    if (e->type == kMapNotify) w.mapped.insert(static_cast<const XWindowNotice*>(xevent)->window);
    if (e->type == kUnmapNotify || e->type == kDestroyNotify) w.mapped.erase(static_cast<const XWindowNotice*>(xevent)->window);
    if (e->type == kDestroyNotify) w.framed.erase(static_cast<const XWindowNotice*>(xevent)->window);
    if (const auto* p = static_cast<const XPropertyNotice*>(xevent);
        e->type == kPropertyNotify && p->atom == w.frame_extents && p->state == 0)
        w.framed.insert(p->window);
    return 0;  // the toolkit goes on with the event
}

wxTopLevelWindow* TopOf(const wxWindow* w) {
    return dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<wxWindow*>(w)));
}

std::string RectText(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The top-level window of the program the X server has under the pointer
// (its toolkit window); null over another program's window, the window
// manager's frames or the screen.
void* TopUnderPointer() {
    static const auto display = Call<void* (*)()>("gtk", "gdk_display_get_default");
    static const auto seat = Call<void* (*)(void*)>("gtk", "gdk_display_get_default_seat");
    static const auto pointer = Call<void* (*)(void*)>("gtk", "gdk_seat_get_pointer");
    static const auto at = Call<void* (*)(void*, int*, int*)>("gtk", "gdk_device_get_window_at_position");
    static const auto toplevel = Call<void* (*)(void*)>("gtk", "gdk_window_get_toplevel");
    if (!display || !seat || !pointer || !at || !toplevel || !display()) return nullptr;
    void* w = at(pointer(seat(display())), nullptr, nullptr);
    return w ? toplevel(w) : nullptr;
}

std::string WindowUnderPointer() {
    void* under = TopUnderPointer();
    for (wxWindow* w : wxTopLevelWindows)
        if (under && GdkWindowOf(w) == under) return Describe(w);
    return under ? "a window of the program's toolkit" : "no window of the program";
}

// The program's top-level window that holds the keys; null when none does.
wxTopLevelWindow* KeysWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* t = dynamic_cast<wxTopLevelWindow*>(w); t && t->IsShown() && t->IsActive()) return t;
    return nullptr;
}

// Whether the keys go to the program: a window of it holds them, or one of
// its menus is open (and holds them while it is).
bool ProgramHoldsTheKeys() {
    static const auto grab = Call<void* (*)()>("gtk", "gtk_grab_get_current");
    return KeysWindow() != nullptr || (grab && grab() != nullptr);
}

std::string KeyName(int key_code, int modifiers) {
    std::string name;
    if (modifiers & wxMOD_CONTROL) name += "Ctrl+";
    if (modifiers & wxMOD_ALT) name += "Alt+";
    if (modifiers & wxMOD_SHIFT) name += "Shift+";
    switch (key_code) {
        case WXK_ESCAPE: return name + "Escape";
        case WXK_RETURN: return name + "Return";
        case WXK_TAB: return name + "Tab";
        case WXK_BACK: return name + "Backspace";
        case WXK_UP: return name + "Up";
        case WXK_DOWN: return name + "Down";
        case WXK_END: return name + "End";
        case WXK_F1: return name + "F1";
        case WXK_F4: return name + "F4";
        default: break;
    }
    if (key_code > ' ' && key_code < 127) return name + static_cast<char>(key_code);
    return name + "key " + std::to_string(key_code);
}

int ModifierCount(int modifiers) {
    int n = 0;
    for (int m : {wxMOD_CONTROL, wxMOD_ALT, wxMOD_SHIFT, wxMOD_META}) n += (modifiers & m) ? 1 : 0;
    return n;
}

// Keys sent to the program (presses: how many key presses they are), once a
// window of it holds the keys, and waited for until it has read them and
// done the calls they left for later.
void SendKeys(const std::string& what, unsigned long presses, const std::function<void(wxUIActionSimulator&)>& send) {
    if (::testing::AssertionResult r =
            PumpUntil("a window of the program holding the keys, for " + what, ProgramHoldsTheKeys, WindowUnderPointer);
        !r) {
        ADD_FAILURE() << r.message();
        return;
    }
    const std::string to = KeysWindow() ? Describe(KeysWindow()) : std::string("the program's open menu");
    const unsigned long before = watch().key_presses;
    wxUIActionSimulator sim;
    send(sim);
    if (::testing::AssertionResult r = PumpUntil(what + " taken in by " + to, [&] {
            return watch().key_presses >= before + presses && !wxTheApp->HasPendingEvents();
        });
        !r)
        ADD_FAILURE() << r.message();
}

// Ends the modal dialog a window is in (No where it asks a question), so a
// test whose wait failed does not stay in it.
void EndModalOf(wxWindow* w) {
    auto* d = dynamic_cast<wxDialog*>(wxGetTopLevelParent(w));
    if (d && d->IsModal()) d->EndModal(d->FindWindow(wxID_NO) ? wxID_NO : wxID_CANCEL);
}

// Asks the window manager for something (ask) until the window shows it
// (shown), again each time it has not shown it after a while.
::testing::AssertionResult AskUntilShown(const std::string& what, const std::function<void()>& ask,
                                         const std::function<bool()>& shown, const std::function<std::string()>& seen,
                                         std::chrono::milliseconds limit) {
    constexpr auto kAskAgain = std::chrono::milliseconds(500);
    auto asked = std::chrono::steady_clock::time_point{};
    return PumpUntil(
        what,
        [&] {
            if (shown()) return true;
            if (std::chrono::steady_clock::now() - asked > kAskAgain) {
                ask();
                asked = std::chrono::steady_clock::now();
            }
            return false;
        },
        seen, limit);
}

// The toolkit's idea of a top-level window's place is the X server's: its
// size with the frame, and its place, which the toolkit takes as the
// frame's or (when it has not learnt the frame's size) as that of the
// window inside it, and of a maximised window not at all. While a move or
// a new size it has asked for is under way, the two differ.
bool ToolkitHasThePlace(const wxWindow* top) {
    static const auto origin = Call<int (*)(void*, int*, int*)>("gtk", "gdk_window_get_origin");
    const wxRect x = FrameOnScreen(top), toolkit = top->GetScreenRect();
    if (x.GetSize() != toolkit.GetSize()) return false;
    const auto* t = dynamic_cast<const wxTopLevelWindow*>(top);
    if (t && t->IsMaximized()) return true;
    wxPoint inner;
    if (void* gw = GdkWindowOf(top); gw && origin) origin(gw, &inner.x, &inner.y);
    return toolkit.GetPosition() == x.GetPosition() || toolkit.GetPosition() == inner;
}

std::string PlaceSeen(const wxWindow* top) {
    return "the X server has it at " + RectText(FrameOnScreen(top)) + ", the toolkit at " +
           RectText(top->GetScreenRect()) + (Mapped(top) ? "" : ", not mapped") +
           (FrameSizesRead(top) ? "" : ", its frame's sizes not read");
}

// The window manager asked directly for a place and size with the frame
// (the toolkit asks nothing when it takes the window to be there already).
void AskFrame(wxWindow* top, const wxRect& frame, bool move) {
    static const auto window_move = Call<void (*)(void*, int, int)>("gtk", "gtk_window_move");
    static const auto window_resize = Call<void (*)(void*, int, int)>("gtk", "gtk_window_resize");
    static const auto width = Call<int (*)(void*)>("gtk", "gdk_window_get_width");
    static const auto height = Call<int (*)(void*)>("gtk", "gdk_window_get_height");
    void* gw = GdkWindowOf(top);
    if (!gw || !window_move || !window_resize || !width || !height) return;
    const wxRect now = FrameOnScreen(top);
    const wxSize frame_parts(now.width - width(gw), now.height - height(gw));
    if (move) window_move(top->GetHandle(), frame.x, frame.y);
    window_resize(top->GetHandle(), std::max(1, frame.width - frame_parts.x), std::max(1, frame.height - frame_parts.y));
}

}  // namespace

void WatchDisplay() {
    static const bool installed = [] {
        const auto display = Call<void* (*)()>("gtk", "gdk_display_get_default");
        const auto xdisplay = Call<void* (*)(void*)>("gtk", "gdk_x11_display_get_xdisplay");
        const auto extension = Call<int (*)(void*, const char*, int*, int*, int*)>("gtk", "XQueryExtension");
        const auto add_filter = Call<void (*)(void*, int (*)(void*, void*, void*), void*)>("gtk", "gdk_window_add_filter");
        if (!display || !xdisplay || !extension || !add_filter || !display()) return false;
        const auto atom = Call<unsigned long (*)(void*, const char*, int)>("gtk", "XInternAtom");
        int first_event = 0, first_error = 0;
        if (!extension(xdisplay(display()), "XInputExtension", &watch().xinput, &first_event, &first_error))
            watch().xinput = -1;
        if (atom) watch().frame_extents = atom(xdisplay(display()), "_NET_FRAME_EXTENTS", 0);
        add_filter(nullptr, OnXEvent, nullptr);
        return true;
    }();
    if (!installed) std::fprintf(stderr, "The display's events cannot be watched (no X display under the toolkit).\n");
}

unsigned long ButtonReleases() { return watch().button_releases; }
unsigned long XWindowOf(const wxWindow* w) { return XidOf(w); }
unsigned long KeyPresses() { return watch().key_presses; }

bool Mapped(const wxWindow* w) {
    const unsigned long xid = XidOf(TopOf(w));
    return xid != 0 && watch().mapped.count(xid) > 0;
}

bool FrameSizesRead(const wxWindow* w) {
    const unsigned long xid = XidOf(TopOf(w));
    return xid != 0 && watch().framed.count(xid) > 0;
}

wxRect FrameOnScreen(const wxWindow* top) {
    struct Rectangle {
        int x, y, width, height;
    } r{0, 0, 0, 0};
    static const auto extents = Call<void (*)(void*, Rectangle*)>("gtk", "gdk_window_get_frame_extents");
    if (void* gw = GdkWindowOf(top); gw && extents) extents(gw, &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

std::string Describe(const wxWindow* w) {
    if (!w) return "no window";
    std::string label = w->GetLabel().utf8_string();
    for (char& c : label)
        if (c == '\n' || c == '\r') c = ' ';
    if (label.size() > 40) label = label.substr(0, 40) + "...";
    const std::string kind = wxString(w->GetClassInfo()->GetClassName()).utf8_string();
    return label.empty() ? kind : kind + " \"" + label + "\"";
}

namespace {

// The toolkit's queue run once, then a short rest.
void PumpOnce() {
    wxTheApp->ProcessPendingEvents();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
    else wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The test a wait failed in: its later waits wait only a little.
const ::testing::TestInfo* g_failed_in = nullptr;
constexpr std::chrono::milliseconds kAfterFailureLimit{5000};

const ::testing::TestInfo* CurrentTest() { return ::testing::UnitTest::GetInstance()->current_test_info(); }

}  // namespace

::testing::AssertionResult PumpUntil(const std::string& what, const std::function<bool()>& done,
                                     std::chrono::milliseconds limit) {
    return PumpUntil(what, done, {}, limit);
}

::testing::AssertionResult PumpUntil(const std::string& what, const std::function<bool()>& done,
                                     const std::function<std::string()>& seen, std::chrono::milliseconds limit) {
    const ::testing::TestInfo* test = CurrentTest();
    const bool after_failure = test != nullptr && test == g_failed_in;
    if (after_failure) limit = std::min(limit, kAfterFailureLimit);
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > limit) {
            g_failed_in = test;
            ::testing::AssertionResult r = ::testing::AssertionFailure();
            r << "not seen within " << limit.count() / 1000.0 << " s: " << what;
            if (seen) r << " (" << seen() << ")";
            if (after_failure) r << " [after an earlier wait of the test failed]";
            return r;
        }
        PumpOnce();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PumpWhileTheRunGoesOn(const std::string& what, const std::function<bool()>& done) {
    const ::testing::TestInfo* test = CurrentTest();
    const bool after_failure = test != nullptr && test == g_failed_in;
    ::testing::AssertionResult r =
        WaitForCalcRun(what, done, PumpOnce, after_failure ? kAfterFailureLimit : kNoProgressLimit);
    if (!r) {
        g_failed_in = test;
        if (after_failure) r << " [after an earlier wait of the test failed]";
    }
    return r;
}

namespace {

// A frame of the window's top-level window that the toolkit has laid out
// and painted after the call (it does both in its own time, after a change).
::testing::AssertionResult FramePainted(wxWindow* w) {
    static const auto clock_of = Call<void* (*)(void*)>("gtk", "gdk_window_get_frame_clock");
    static const auto connect =
        Call<unsigned long (*)(void*, const char*, void (*)(void*, void*), void*, void*, int)>("gobject", "g_signal_connect_data");
    static const auto disconnect = Call<void (*)(void*, unsigned long)>("gobject", "g_signal_handler_disconnect");
    void* clock = clock_of ? clock_of(GdkWindowOf(TopOf(w))) : nullptr;
    if (!clock || !connect || !disconnect) return ::testing::AssertionFailure() << Describe(w) << " has no frame clock";
    unsigned long paints = 0;
    const unsigned long handler = connect(
        clock, "after-paint", [](void*, void* count) { ++*static_cast<unsigned long*>(count); }, &paints, nullptr, 0);
    w->Refresh();
    ::testing::AssertionResult r = PumpUntil(Describe(w) + " laid out and painted", [&] { return paints > 0; });
    disconnect(clock, handler);
    return r;
}

// The top-level window mapped (not minimised, as the toolkit has it: what
// the program does on its return is done), the toolkit knowing its place.
::testing::AssertionResult OnScreen(wxWindow* top) {
    auto* t = TopOf(top);
    return PumpUntil(Describe(top) + " on the screen",
                     [&] { return t && Mapped(t) && FrameSizesRead(t) && !t->IsIconized() && ToolkitHasThePlace(t); },
                     [&] { return PlaceSeen(top); });
}

}  // namespace

::testing::AssertionResult Painted(wxWindow* w) {
    if (!w) return ::testing::AssertionFailure() << "no window to paint";
    wxTopLevelWindow* top = TopOf(w);
    if (!top) return ::testing::AssertionFailure() << Describe(w) << " is in no top-level window";
    const bool dialog = dynamic_cast<wxDialog*>(top) != nullptr;
    if (::testing::AssertionResult r = PumpUntil(
            Describe(top) + (dialog ? " on the screen, holding the keys" : " on the screen"),
            [&] {
                return w->IsShownOnScreen() && Mapped(top) && FrameSizesRead(top) && !top->IsIconized() &&
                       (!dialog || top->IsActive()) && ToolkitHasThePlace(top);
            },
            [&] { return PlaceSeen(top) + (top->IsActive() ? ", holding the keys" : ", not holding the keys"); });
        !r)
        return r;
    return FramePainted(w);
}

void AfterPaint(wxWindow* w, const std::function<void()>& next) {
    if (::testing::AssertionResult r = Painted(w); !r) {
        ADD_FAILURE() << r.message();
        EndModalOf(w);
        return;
    }
    next();
    // An assertion that stopped `next` leaves its dialog up: it is ended.
    if (::testing::Test::HasFatalFailure()) EndModalOf(w);
}

::testing::AssertionResult HoldsTheKeys(wxWindow* top) {
    auto* t = TopOf(top);
    if (!t) return ::testing::AssertionFailure() << Describe(top) << " is in no top-level window";
    return PumpUntil(Describe(t) + " holding the keys", [t] { return t->IsActive(); },
                     [] { return "the keys are at " + (KeysWindow() ? Describe(KeysWindow()) : std::string("none of its windows")); });
}

::testing::AssertionResult PlaceWindow(wxWindow* top, const wxRect& frame, std::chrono::milliseconds limit) {
    return AskUntilShown(
        Describe(top) + " at " + RectText(frame),
        [&] {
            top->SetSize(frame);
            AskFrame(top, frame, true);
        },
        [&] { return Mapped(top) && FrameOnScreen(top) == frame && ToolkitHasThePlace(top); },
        [&] { return PlaceSeen(top); }, limit);
}

::testing::AssertionResult SizeClientArea(wxWindow* top, const wxSize& client, std::chrono::milliseconds limit) {
    const wxSize least = top->GetMinClientSize();
    const wxSize want(std::max(client.x, least.x), std::max(client.y, least.y));
    return AskUntilShown(
        Describe(top) + " with a client area of " + std::to_string(want.x) + "x" + std::to_string(want.y),
        [&] {
            top->SetClientSize(want);
            const wxRect now = FrameOnScreen(top);
            AskFrame(top, wxRect(now.GetPosition(), want + (top->GetSize() - top->GetClientSize())), false);
        },
        [&] { return Mapped(top) && top->GetClientSize() == want && ToolkitHasThePlace(top); },
        [&] {
            return PlaceSeen(top) + ", its client area " + std::to_string(top->GetClientSize().x) + "x" +
                   std::to_string(top->GetClientSize().y);
        },
        limit);
}

::testing::AssertionResult MaximiseWindow(wxWindow* top, bool maximised, std::chrono::milliseconds limit) {
    auto* t = TopOf(top);
    if (!t) return ::testing::AssertionFailure() << Describe(top) << " is in no top-level window";
    return AskUntilShown(
        Describe(t) + (maximised ? " maximised" : " no longer maximised"), [&] { t->Maximize(maximised); },
        [&] { return Mapped(t) && t->IsMaximized() == maximised && ToolkitHasThePlace(t); },
        [&] { return PlaceSeen(t) + (t->IsMaximized() ? ", maximised" : ", not maximised"); }, limit);
}

::testing::AssertionResult ActivateWindow(wxWindow* top, std::chrono::milliseconds limit) {
    auto* t = TopOf(top);
    if (!t) return ::testing::AssertionFailure() << Describe(top) << " is in no top-level window";
    return AskUntilShown(
        Describe(t) + " in front, holding the keys", [&] { t->Raise(); }, [&] { return Mapped(t) && t->IsActive(); },
        [] { return "the keys are at " + (KeysWindow() ? Describe(KeysWindow()) : std::string("none of its windows")); },
        limit);
}

void RealClickAt(wxWindow* w, int x, int y, int modifiers) {
    if (!w) {
        ADD_FAILURE() << "a click on no window";
        return;
    }
    wxTopLevelWindow* top = TopOf(w);
    const std::string where = Describe(w) + " at " + std::to_string(x) + "," + std::to_string(y);
    // Its window on the screen and laid out (where a change has just put it).
    ::testing::AssertionResult shown = OnScreen(top);
    if (shown) shown = FramePainted(w);
    if (!shown) {
        ADD_FAILURE() << shown.message() << ", for a click on " << where;
        return;
    }
    wxUIActionSimulator sim;
    // The pointer there, and the window there under it as the X server has
    // it (mapped, in its place, not behind another); moved again while the
    // window moves.
    if (::testing::AssertionResult r = PumpUntil(
            "the pointer over " + where,
            [&] {
                if (!w->IsShownOnScreen()) return false;
                const wxPoint at = w->ClientToScreen(wxPoint(x, y));
                if (wxGetMousePosition() != at) {
                    sim.MouseMove(at);
                    return false;
                }
                return TopUnderPointer() != nullptr && TopUnderPointer() == GdkWindowOf(top);
            },
            [&] {
                const wxPoint p = wxGetMousePosition();
                return "the pointer at " + std::to_string(p.x) + "," + std::to_string(p.y) + " over " +
                       WindowUnderPointer() + (w->IsShownOnScreen() ? "" : ", the window not shown");
            });
        !r) {
        ADD_FAILURE() << r.message();
        return;
    }
    const unsigned long before = watch().button_releases;
    const std::pair<int, int> held[] = {{wxMOD_SHIFT, WXK_SHIFT}, {wxMOD_CONTROL, WXK_CONTROL}, {wxMOD_ALT, WXK_ALT}};
    for (const auto& [mod, key] : held)
        if (modifiers & mod) sim.KeyDown(key);
    sim.MouseClick();
    for (const auto& [mod, key] : held)
        if (modifiers & mod) sim.KeyUp(key);
    if (::testing::AssertionResult r = PumpUntil("the click on " + where + " taken in by the program", [&] {
            return watch().button_releases > before && !wxTheApp->HasPendingEvents();
        });
        !r)
        ADD_FAILURE() << r.message();
}

void RealClick(wxWindow* w) {
    if (!w) {
        ADD_FAILURE() << "a click on no window";
        return;
    }
    const wxSize sz = w->GetClientSize();
    RealClickAt(w, sz.x / 2, sz.y / 2);
}

void RealType(const std::string& text) {
    unsigned long presses = 0;
    for (const char c : text) presses += std::isupper(static_cast<unsigned char>(c)) ? 2 : 1;
    SendKeys("the text \"" + text + "\"", presses, [&](wxUIActionSimulator& sim) { sim.Text(text.c_str()); });
}

void RealKey(int key_code, int modifiers) {
    SendKeys("the key " + KeyName(key_code, modifiers), 1 + static_cast<unsigned long>(ModifierCount(modifiers)),
             [&](wxUIActionSimulator& sim) { sim.Char(key_code, modifiers); });
}

void RealWindowManagerKey(wxWindow* to, int key_code, int modifiers) {
    if (::testing::AssertionResult r = HoldsTheKeys(to); !r) {
        ADD_FAILURE() << r.message() << ", for the key " << KeyName(key_code, modifiers);
        return;
    }
    wxUIActionSimulator sim;
    sim.Char(key_code, modifiers);
}

bool PopupMenuShown() {
    static const auto grab = Call<void* (*)()>("gtk", "gtk_grab_get_current");
    static const auto menu_type = Call<unsigned long (*)()>("gtk", "gtk_menu_get_type");
    static const auto is_a = Call<int (*)(void*, unsigned long)>("gobject", "g_type_check_instance_is_a");
    static const auto toplevel = Call<void* (*)(void*)>("gtk", "gtk_widget_get_toplevel");
    static const auto get_window = Call<void* (*)(void*)>("gtk", "gtk_widget_get_window");
    static const auto xid = Call<unsigned long (*)(void*)>("gtk", "gdk_x11_window_get_xid");
    void* menu = grab && menu_type && is_a ? grab() : nullptr;
    if (!menu || !is_a(menu, menu_type()) || !toplevel || !get_window || !xid) return false;
    void* gw = get_window(toplevel(menu));
    return gw && watch().mapped.count(xid(gw)) > 0;
}

void OpenFileMenu(wxWindow* frame) {
    auto* f = dynamic_cast<wxFrame*>(frame);
    wxMenuBar* bar = f ? f->GetMenuBar() : nullptr;
    if (!bar || bar->GetMenuCount() == 0) {
        ADD_FAILURE() << Describe(frame) << " has no menu";
        return;
    }
    // "File" is the bar's first menu.
    RealClickAt(bar, 16, bar->GetClientSize().y / 2);
    static const auto toplevel = Call<void* (*)(void*)>("gtk", "gtk_widget_get_toplevel");
    wxMenu* file = bar->GetMenu(0);
    if (::testing::AssertionResult r = PumpUntil("the File menu open on the screen", [&] {
            static const auto xid = Call<unsigned long (*)(void*)>("gtk", "gdk_x11_window_get_xid");
            static const auto get_window = Call<void* (*)(void*)>("gtk", "gtk_widget_get_window");
            void* popup = file->m_menu && toplevel ? toplevel(file->m_menu) : nullptr;
            void* gw = popup && get_window ? get_window(popup) : nullptr;
            return gw && xid && watch().mapped.count(xid(gw)) > 0;
        });
        !r)
        ADD_FAILURE() << r.message();
}

void RealMenuExit(wxWindow* frame) {
    OpenFileMenu(frame);
    // Up from the menu's top goes to its last item.
    RealKey(WXK_UP);
    RealKey(WXK_RETURN);
}

void RealClickTitleBox(wxWindow* top, int from_right) {
    wxTopLevelWindow* t = TopOf(top);
    if (!t) {
        ADD_FAILURE() << "a click on the title bar of " << Describe(top) << ", which is in no top-level window";
        return;
    }
    // The title bar is the window manager's: there once it has framed the
    // window, where the toolkit has it (no move of it under way), and the
    // button on the screen (a window the program puts on the screen may
    // first stand partly off it).
    const auto button = [&] {
        const wxRect r = FrameOnScreen(t);
        return wxPoint(r.GetRight() - from_right, r.y + 10);
    };
    if (::testing::AssertionResult r = PumpUntil(
            "the title bar of " + Describe(t) + " on the screen, framed by the window manager",
            [&] {
                return Mapped(t) && FrameSizesRead(t) && !t->IsIconized() &&
                       FrameOnScreen(t).y < t->ClientToScreen(wxPoint(0, 0)).y &&
                       ToolkitHasThePlace(t) && wxRect(wxPoint(0, 0), wxGetDisplaySize()).Contains(button());
            },
            [&] { return PlaceSeen(t); });
        !r) {
        ADD_FAILURE() << r.message();
        return;
    }
    wxUIActionSimulator sim;
    sim.MouseMove(button());
    sim.MouseClick();
}

struct WhenModalUp::Impl {
    std::function<void(wxDialog&)> with;
    std::function<bool(wxDialog&)> which;
    wxTimer probe;
    bool came = false;
};

WhenModalUp::WhenModalUp(std::function<void(wxDialog&)> with, std::function<bool(wxDialog&)> which)
    : impl_(new Impl{std::move(with), std::move(which), {}, false}) {
    impl_->probe.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        wxDialog* up = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && (!impl_->which || impl_->which(*d))) up = d;
        if (!up) return;
        impl_->probe.Stop();
        if (::testing::AssertionResult r = Painted(up); !r) {
            ADD_FAILURE() << r.message();
            EndModalOf(up);
            return;
        }
        impl_->with(*up);
        impl_->came = true;
    });
    impl_->probe.Start(50);
}

WhenModalUp::~WhenModalUp() {
    impl_->probe.Stop();
    delete impl_;
}

bool WhenModalUp::came() const { return impl_->came; }

namespace {

bool IsQuestion(wxDialog& d) { return dynamic_cast<wxMessageDialogBase*>(&d) && d.FindWindow(wxID_NO); }

wxDialog* QuestionShown() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && IsQuestion(*d)) return d;
    return nullptr;
}

}  // namespace

const char* NameOf(Answer a) {
    switch (a) {
        case Answer::Escape: return "Escape";
        case Answer::CloseBox: return "the close box";
        case Answer::Return: return "Return";
        case Answer::ClickYes: return "a click on Yes";
    }
    return "";
}

std::string AnswerQuestion(Answer how, const std::string& name, const std::function<void()>& ask) {
    std::string text;
    bool answered = false;
    WhenModalUp up(
        [&](wxDialog& box) {
            text = dynamic_cast<wxMessageDialogBase&>(box).GetMessage().utf8_string();
            SaveScreenshot(&box, name);
            switch (how) {
                case Answer::Escape: RealKey(WXK_ESCAPE); break;
                case Answer::Return: RealKey(WXK_RETURN); break;
                case Answer::ClickYes: RealClick(box.FindWindow(wxID_YES)); break;
                case Answer::CloseBox: RealClickTitleBox(&box, kTitleCloseBox); break;
            }
            answered = true;
        },
        IsQuestion);
    ask();
    if (::testing::AssertionResult r =
            PumpUntil(std::string("a question put up and answered with ") + NameOf(how),
                      [&] { return answered && !QuestionShown(); },
                      [&] { return answered ? "the question still up" : up.came() ? "the question came" : "no question came"; });
        !r) {
        ADD_FAILURE() << r.message();
        if (wxDialog* d = QuestionShown()) d->EndModal(wxID_NO);
    }
    return text;
}

wxTopLevelWindow* HelpFrame() {
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<wxHtmlHelpFrame*>(w) && w->IsShown()) return static_cast<wxTopLevelWindow*>(w);
    return nullptr;
}

std::string Sh(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

::testing::AssertionResult WindowManagerRuns() {
    if (::testing::AssertionResult tools = ToolsInstalled({kXprop}); !tools) return tools;
    if (Sh("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no window manager runs on the display: tools/desktop-tests.sh runs the desktop tests under openbox";
}

std::string ScreenshotPath(const std::string& name) {
    std::string variant;
    if (std::getenv("GDK_DPI_SCALE")) variant += "-large";
    const wxSize screen = wxGetDisplaySize();
    if (screen.x > 0 && screen.x < 1024) variant += "-" + std::to_string(screen.x) + "x" + std::to_string(screen.y);
    return std::string(ZANTO_SCREENSHOT_DIR) + "/" + name + variant + ".png";
}

int RunTestsAgain(const std::string& filter, const std::string& dpi_scale, const std::string& screen) {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return -1;
    exe[n] = 0;
    const std::string gtest_filter = "--gtest_filter=" + filter;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!dpi_scale.empty()) setenv("GDK_DPI_SCALE", dpi_scale.c_str(), 1);
        if (screen.empty()) {
            execl(exe, exe, gtest_filter.c_str(), static_cast<char*>(nullptr));
        } else {
            // As the desktop pass itself runs: a virtual display at 96 dpi
            // with openbox managing its windows, the tests once it has
            // started (it runs its start-up command when it manages the
            // screen; waited for while it runs, ten minutes at most).
            const std::string server = "-screen 0 " + screen + "x24 -dpi 96";
            const char* script =
                "ready=$(mktemp -u); openbox --startup \"touch $ready\" >/dev/null 2>&1 & wm=$!; "
                "i=0; while [ ! -e \"$ready\" ] && kill -0 $wm 2>/dev/null && [ $i -lt 6000 ]; do "
                "sleep 0.1; i=$((i + 1)); done; "
                "if [ ! -e \"$ready\" ]; then echo 'openbox did not start on the display' >&2; kill $wm 2>/dev/null; "
                "exit 1; fi; "
                "rm -f \"$ready\"; \"$0\" \"$1\"; rc=$?; kill $wm; exit $rc";
            execlp("xvfb-run", "xvfb-run", "-a", "-s", server.c_str(), "sh", "-c", script, exe, gtest_filter.c_str(),
                   static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = -1;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool SaveScreenshot(wxWindow* w, const std::string& name) {
    std::filesystem::create_directories(ZANTO_SCREENSHOT_DIR);
    w->Update();
    // The whole window (menu bar included) from its own device context: on
    // this toolkit a screen context gives back its first picture of the
    // screen again, so later windows would show stale pixels. The picture is
    // as large as that context (the window's rectangle on the screen can be
    // taller than what the context draws, which left a black strip).
    wxWindowDC wdc(w);
    const wxSize r = wdc.GetSize();
    wxBitmap bmp(r.x, r.y, 24);
    wxMemoryDC mem(bmp);
    mem.Blit(0, 0, r.x, r.y, &wdc, 0, 0);
    mem.SelectObject(wxNullBitmap);
    static bool png = (wxInitAllImageHandlers(), true);
    (void)png;
    return bmp.ConvertToImage().SaveFile(wxString::FromUTF8(ScreenshotPath(name).c_str()), wxBITMAP_TYPE_PNG);
}

}  // namespace zanto::test
