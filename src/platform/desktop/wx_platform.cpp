// The desktop platform services on wxWidgets.
#include "platform/desktop/wx_platform.hpp"

#include "platform/desktop/wx_pictures.hpp"
#include "platform/desktop/wx_style.hpp"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/notebook.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
// After the box declarations it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>


namespace zanto::platform::desktop {

namespace {

wxString wxs(std::string_view s) { return wxString::FromUTF8(s.data(), s.size()); }

// The console window's size on the screen, its frame included.
const wxSize kConsoleSize(640, 320);

BoxAnswer answer_of(int id, BoxButtons b) {
    switch (id) {
        case wxID_OK: return BoxAnswer::Ok;
        case wxID_CANCEL: return BoxAnswer::Cancel;
        case wxID_YES: return BoxAnswer::Yes;
        case wxID_NO: return BoxAnswer::No;
        // A box ended some other way answers as Escape does.
        default:
            return b == BoxButtons::OkCancel ? BoxAnswer::Cancel
                   : b == BoxButtons::YesNo  ? BoxAnswer::No
                                             : BoxAnswer::Ok;
    }
}

// A box shown before the window manager has placed and sized its owner (a
// batch from the command line warns at once) is centred on a window not yet
// there: it follows the owner until it is answered, and is centred on it
// again once it is up.
struct CentredOnOwner {
    wxDialog* box;
    bool up = false;
    void again(wxEvent& e) {
        e.Skip();
        if (box->IsShown()) box->CentreOnParent();
    }
    void first_up(wxActivateEvent& e) {
        e.Skip();
        if (up || !e.GetActive()) return;
        up = true;
        box->CentreOnParent();
    }
};

// A box at least as wide as its title needs in the window manager's title
// bar (the text in bold, the bar's buttons and icon beside it), but never
// wider than its screen.
void widen_for_title(wxDialog& box, const wxRect& screen) {
    int w = 0, h = 0;
    const wxFont bold = DialogFont().Bold();
    box.GetTextExtent(box.GetTitle(), &w, &h, nullptr, nullptr, &bold);
    const int need = std::min(w + 12 * box.GetCharWidth() + 24, screen.width - 2 * box.GetCharWidth());
    if (box.GetSize().x < need) box.SetSize(need, box.GetSize().y);
}

// The widest line a box's text may take on its screen: two thirds of the
// screen's width, the box's icon, margins and frame then fitting beside it.
int box_text_width(const wxRect& screen) { return std::max(screen.width * 2 / 3, 120); }

// How many characters of a word that does not fit on a line go on it: the
// most that fit, ending after a path separator where one leaves at least
// half of the line filled (a path breaks between its folders).
std::size_t word_cut(const wxString& lead, const wxString& word, int width,
                     const std::function<int(const wxString&)>& measure) {
    std::size_t lo = 1, hi = word.length();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (measure(lead + word.Left(mid)) <= width) lo = mid;
        else hi = mid - 1;
    }
    for (std::size_t i = lo; i > lo / 2; --i)
        if (word[i - 1] == '/' || word[i - 1] == '\\') return i;
    return lo;
}

// The text in lines no wider than `width` as `measure` gives a line's width:
// its own lines kept, each broken at the blanks between its words (not
// before a number), and a word longer than a line broken inside (word_cut).
// A line's continuations keep its indent, so a message's indented text
// stays indented.
wxString wrap_box_text(const wxString& text, int width, const std::function<int(const wxString&)>& measure) {
    wxString out;
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) out += '\n';
        const wxString& line = lines[l];
        if (measure(line) <= width) {
            out += line;
            continue;
        }
        std::size_t start = 0;
        while (start < line.length() && line[start] == ' ') ++start;
        const wxString indent = line.Left(start);
        wxString current = indent;
        bool has_word = false;
        auto emit = [&] {
            out += current + '\n';
            current = indent;
            has_word = false;
        };
        // A number stays with the word before it ("line 34", "hour 3").
        std::vector<wxString> words;
        for (const wxString& w : wxSplit(line.Mid(start), ' ', '\0')) {
            if (!words.empty() && !words.back().empty() && !w.empty() && wxIsdigit(w[0])) words.back() += ' ' + w;
            else words.push_back(w);
        }
        for (wxString word : words) {
            const wxString joined = has_word ? current + ' ' + word : current + word;
            if (measure(joined) <= width) {
                current = joined;
                has_word = true;
                continue;
            }
            if (has_word) emit();
            while (measure(indent + word) > width && word.length() > 1) {
                const std::size_t cut = word_cut(indent, word, width, measure);
                current = indent + word.Left(cut);
                emit();
                word = word.Mid(cut);
            }
            current = indent + word;
            has_word = true;
        }
        out += current;
    }
    return out;
}

int show_box(const BoxRequest& r) {
    wxWindow* owner = r.owner == BoxOwner::None || !wxTheApp ? nullptr : wxTheApp->GetTopWindow();
    // The messages break their lines as CR LF: one line break each.
    wxString text = wxs(r.text);
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    // The toolkit's own box of this platform shows no icon: the generic one
    // carries the standard error, warning and information pictures.
    wxGenericMessageDialog dlg(owner, text, wxs(r.title), WxBoxes::style_of(r));
    // Its lines wrapped to the screen at the box's own font, so every word
    // of a long message (a file name and line at its end) is in view.
    // (The box makes its window only as it is shown: its text is measured
    // at the system font it shows it in.)
    const wxRect screen = WorkArea(owner ? owner : wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    wxScreenDC dc;
    dc.SetFont(DialogFont());
    dlg.SetMessage(wrap_box_text(text, box_text_width(screen), [&dc](const wxString& s) {
        return s.empty() ? 0 : dc.GetTextExtent(s).x;
    }));
    // A box without Cancel would answer Escape and its close box with its
    // affirmative button: a question is answered No.
    if (r.buttons == BoxButtons::YesNo) dlg.SetEscapeId(wxID_NO);
    dlg.Bind(wxEVT_SHOW, [&dlg, screen](wxShowEvent& e) {
        e.Skip();
        if (e.IsShown()) widen_for_title(dlg, screen);
    });
    CentredOnOwner centred{&dlg};
    if (owner) {
        owner->Bind(wxEVT_SIZE, &CentredOnOwner::again, &centred);
        owner->Bind(wxEVT_MOVE, &CentredOnOwner::again, &centred);
        dlg.Bind(wxEVT_ACTIVATE, &CentredOnOwner::first_up, &centred);
    }
    const wxWeakRef<wxWindow> still(owner);
    const int answer = dlg.ShowModal();
    if (still) {
        still->Unbind(wxEVT_SIZE, &CentredOnOwner::again, &centred);
        still->Unbind(wxEVT_MOVE, &CentredOnOwner::again, &centred);
    }
    return answer;
}

// The help viewer, its frame laid out before it is first shown: the
// toolkit would otherwise give the pages of its tabs that are not in view
// (the index, the search) their first sizes, too small for the scroll bars
// of their lists, which it reports on standard error.
class HelpViewer final : public wxHtmlHelpController {
protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
        auto* frame = new wxHtmlHelpFrame(data);
        frame->SetController(this);
        frame->SetTitleFormat(m_titleFormat);
        frame->Create(m_parentWindow, wxID_ANY, wxEmptyString, m_FrameStyle, m_Config, m_ConfigRoot);
        frame->SetShouldPreventAppExit(m_shouldPreventAppExit);
        m_helpFrame = frame;
        frame->SendSizeEvent();
        lay_out_tab_pages(frame);
        return frame;
    }

private:
    static void lay_out_tab_pages(wxWindow* w) {
        if (auto* tabs = dynamic_cast<wxNotebook*>(w)) {
            wxSize page = tabs->GetClientSize();
            // What the strip of tabs takes, about: the toolkit sizes the
            // pages again once it shows them.
            page.y = std::max(0, page.y - 2 * tabs->GetCharHeight() - 8);
            for (std::size_t i = 0; i < tabs->GetPageCount(); ++i) {
                tabs->GetPage(i)->SetSize(page);
                tabs->GetPage(i)->Layout();
            }
        }
        for (wxWindow* c : w->GetChildren()) lay_out_tab_pages(c);
    }
};

}  // namespace

long WxBoxes::style_of(const BoxRequest& r) {
    long s = 0;
    switch (r.buttons) {
        case BoxButtons::Ok: s = wxOK; break;
        case BoxButtons::OkCancel: s = wxOK | wxCANCEL; break;
        case BoxButtons::YesNo: s = wxYES_NO | (r.default_button == BoxDefault::No ? wxNO_DEFAULT : 0); break;
    }
    switch (r.icon) {
        case BoxIcon::None: s |= wxICON_NONE; break;
        case BoxIcon::Error: s |= wxICON_ERROR; break;
        case BoxIcon::Exclamation: s |= wxICON_EXCLAMATION; break;
        case BoxIcon::Information: s |= wxICON_INFORMATION; break;
    }
    return s;
}

int WxBoxes::show_and_tell(const BoxRequest& request) {
    const int id = show_box(request);
    if (console_) console_->box_answered();
    return id;
}

BoxAnswer WxBoxes::show(const BoxRequest& request) {
    if (!wxTheApp) return default_answer(request.buttons);
    if (wxIsMainThread()) return answer_of(show_and_tell(request), request.buttons);
    // Another thread: the window thread puts the box up; this one waits.
    struct Wait {
        std::mutex mu;
        std::condition_variable cv;
        bool done = false;
        int id = wxID_NONE;
    };
    auto w = std::make_shared<Wait>();
    BoxRequest copy = request;
    wxTheApp->CallAfter([this, w, copy]() {
        int id = show_and_tell(copy);
        std::lock_guard lock(w->mu);
        w->id = id;
        w->done = true;
        w->cv.notify_all();
    });
    std::unique_lock lock(w->mu);
    w->cv.wait(lock, [&] { return w->done; });
    return answer_of(w->id, request.buttons);
}

void WxConsole::open(const std::string& title) {
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (frame_ && frame_->GetParent() == main) return;
    // One of an earlier main window, on its way out with it.
    close();
    placed_ = false;
    // A window of its own: the main window ends it, but the window manager
    // does not tie the two (a window transient for the main window would be
    // minimised with it and float over it).
    wxFrame* f = new wxFrame(main, wxID_ANY, wxs(title), wxDefaultPosition, kConsoleSize);
    frame_ = f;
    f->SetIcon(ProgramIcon());
    auto lines = std::make_shared<ConsoleLines>();
    {
        std::lock_guard lock(lines_mu_);
        lines_ = lines;
    }
    view_ = new ConsoleView(f, lines);
    // The close box minimises it: the console stays until the program ends.
    f->Bind(wxEVT_CLOSE_WINDOW, [f](wxCloseEvent& e) {
        if (!e.CanVeto()) {
            e.Skip();
            return;
        }
        e.Veto();
        f->Iconize(true);
    });
    // Brought back by the window manager (Alt+Tab, a window list): beside
    // the main window the first time.
    f->Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& e) {
        e.Skip();
        if (!e.IsIconized()) place_once();
    });
    // The window manager puts the main window up after the program asked
    // for it, in front of a console brought forward before that: it is
    // brought forward again when the main window first becomes active,
    // unless that comes late (a window manager that does not activate new
    // windows would have it jump up at the user's first click).
    main_up_ = main == nullptr;
    forward_again_ = false;
    front_after_box_ = false;
    opened_ = std::chrono::steady_clock::now();
    if (main)
        main->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
            e.Skip();
            if (!e.GetActive() || main_up_) return;
            main_up_ = true;
            if (forward_again_ && std::chrono::steady_clock::now() - opened_ < std::chrono::seconds(10))
                wxTheApp->CallAfter([this]() { bring_forward(); });
            forward_again_ = false;
        });
    keep_apart_from_boxes(f);
    f->Show();
    f->Iconize(true);
    // Straight to the console, outside the message routines.
    write_line(f->GetTitle() == wxs(title) ? "Console window for text messages"
                                           : "Failed to set the console window title.");
}


void WxConsole::keep_apart_from_boxes(wxFrame* f) {
#if defined(__WXGTK__)
    // A modal box takes the input of every window of its window group: the
    // console gets a group of its own. Without the calls it stays in the
    // boxes' group.
    using NewGroup = void* (*)();
    using AddWindow = void (*)(void*, void*);
    using Unref = void (*)(void*);
    static const auto new_group = reinterpret_cast<NewGroup>(ToolkitCall("gtk", "gtk_window_group_new"));
    static const auto add_window = reinterpret_cast<AddWindow>(ToolkitCall("gtk", "gtk_window_group_add_window"));
    static const auto unref = reinterpret_cast<Unref>(ToolkitCall("gobject", "g_object_unref"));
    if (!new_group || !add_window || !unref || !f->GetHandle()) return;
    void* group = new_group();
    add_window(group, f->GetHandle());
    unref(group);  // the window keeps it
#else
    (void)f;
#endif
}

wxPoint WxConsole::place_beside(const wxRect& main, const wxSize& size, const wxRect& area) {
    constexpr int gap = 8;
    const auto clamp = [&](int at, int len, int lo, int room) {
        if (at + len > lo + room) at = lo + room - len;
        return at < lo ? lo : at;
    };
    const auto inside = [&](int x, int y) {
        return wxPoint(clamp(x, size.x, area.x, area.width), clamp(y, size.y, area.y, area.height));
    };
    const wxPoint candidates[] = {
        inside(main.GetRight() + 1 + gap, main.y),   // right of it
        inside(main.x, main.GetBottom() + 1 + gap),  // below it
        inside(main.x - gap - size.x, main.y),       // left of it
        inside(main.x, main.y - gap - size.y),       // above it
        inside(area.GetRight(), area.GetBottom()),   // the screen's corners
        inside(area.x, area.GetBottom()),
        inside(area.GetRight(), area.y),
        inside(area.x, area.y),
    };
    wxPoint best = candidates[0];
    long least = -1;
    for (const wxPoint& c : candidates) {
        const wxRect over = wxRect(c, size).Intersect(main);
        const long covered = over.IsEmpty() ? 0L : static_cast<long>(over.width) * over.height;
        if (least < 0 || covered < least) {
            least = covered;
            best = c;
        }
    }
    return best;
}

void WxConsole::place_once() {
    if (placed_ || !frame_ || !wxTheApp) return;
    wxWindow* main = wxTheApp->GetTopWindow();
    if (!main || main == frame_ || !main->IsShown()) return;
    placed_ = true;
    const wxRect area = WorkArea(main);
    // Its size as made: a window minimised before it was first shown has
    // none of its own yet.
    frame_->SetSize(wxRect(place_beside(main->GetScreenRect(), kConsoleSize, area), kConsoleSize));
}

void WxConsole::close() {
    show_lines_.end();
    if (!frame_) return;
    wxFrame* f = frame_;
    frame_ = nullptr;
    view_ = nullptr;
    f->Destroy();
}

void WxConsole::write_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    if (!wxTheApp) return;
    const std::shared_ptr<ConsoleLines> to = lines();
    if (!to) return;
    to->add(line);
    show_lines_.changed();
}

std::shared_ptr<ConsoleLines> WxConsole::lines() const {
    std::lock_guard lock(lines_mu_);
    return lines_;
}

std::string WxConsole::text() const {
    const std::shared_ptr<ConsoleLines> l = lines();
    return l ? l->text() : std::string();
}

void WxConsole::show_added() {
    if (view_) view_->show_added();
}

void WxConsole::flush() { std::fflush(stderr); }

void WxConsole::bring_forward() {
    if (!frame_) return;
    place_once();
    frame_->Iconize(false);
    frame_->Raise();
    // A dialog or box that waits for an answer keeps the keys.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && d->IsShown()) d->Raise();
}

void WxConsole::box_answered() {
    if (!front_after_box_) return;
    front_after_box_ = false;
    if (!frame_ || frame_->IsIconized()) return;
    frame_->Raise();
}

void WxConsole::restore() {
    if (!wxTheApp) return;
    auto up = [this]() {
        bring_forward();
        if (!main_up_) forward_again_ = true;
        front_after_box_ = true;
    };
    if (wxIsMainThread()) up();
    else wxTheApp->CallAfter(up);
}

struct PacedShow::State {
    std::chrono::milliseconds every;
    std::function<void()> show;
    std::mutex mu;
    bool asked = false;  // the window thread has been asked to show
    int shows = 0;
    std::chrono::steady_clock::time_point shown{};
    std::unique_ptr<wxTimer> timer;  // made, run and ended on the window thread

    void now() {
        if (timer) timer->Stop();
        {
            std::lock_guard lock(mu);
            asked = false;
        }
        shown = std::chrono::steady_clock::now();
        ++shows;
        show();
    }
    // The window thread: shows now when `every` has passed since the last
    // time, else once it has.
    void soon(const std::shared_ptr<State>& self) {
        const auto since = std::chrono::steady_clock::now() - shown;
        if (since >= every) {
            now();
            return;
        }
        if (!timer) {
            timer = std::make_unique<wxTimer>();
            std::weak_ptr<State> weak = self;
            timer->Bind(wxEVT_TIMER, [weak](wxTimerEvent&) {
                if (auto s = weak.lock()) s->now();
            });
        }
        if (!timer->IsRunning())
            timer->StartOnce(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(every - since).count()));
    }
};

PacedShow::PacedShow(std::chrono::milliseconds every, std::function<void()> show)
    : state_(std::make_shared<State>()) {
    state_->every = every;
    state_->show = std::move(show);
}

PacedShow::~PacedShow() {
    if (state_->timer) state_->timer->Stop();
}

void PacedShow::changed() {
    if (wxIsMainThread()) {
        state_->now();
        return;
    }
    {
        std::lock_guard lock(state_->mu);
        if (state_->asked || !wxTheApp) return;
        state_->asked = true;
    }
    std::weak_ptr<State> weak = state_;
    wxTheApp->CallAfter([weak] {
        if (auto s = weak.lock()) s->soon(s);
    });
}

void PacedShow::now() { state_->now(); }

int PacedShow::shown() const { return state_->shows; }

void PacedShow::end() {
    state_->now();
    state_->timer.reset();
}

void WxShell::send_command(int command) {
    std::function<void(int)> h;
    {
        std::lock_guard lock(mu_);
        h = handler_;
    }
    if (!h || !wxTheApp) return;
    wxTheApp->CallAfter([h, command]() { h(command); });
}

void WxShell::on_command(std::function<void(int)> handler) {
    std::lock_guard lock(mu_);
    handler_ = std::move(handler);
}

void StatusPoster::post(std::string status) {
    {
        std::lock_guard lock(mu_);
        latest_ = std::move(status);
        if (pending_ || !wxTheApp) return;
        pending_ = true;
    }
    wxTheApp->CallAfter([this]() {
        std::string s;
        {
            std::lock_guard lock(mu_);
            s = latest_;
            pending_ = false;
        }
        show_(s);
    });
}

bool WxClipboard::set_text(std::string_view bytes) {
    if (!wxTheClipboard->Open()) return false;
    std::string_view text = bytes;
    if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    const bool ok = wxTheClipboard->SetData(new wxTextDataObject(wxs(text)));
    wxTheClipboard->Close();
    return ok;
}

Clipboard::Read WxClipboard::get_text(std::string& bytes) {
    if (!wxTheClipboard->Open()) return Read::OpenFailed;
    Read r = Read::NoText;
    // As the system keeps it: the text and its NUL.
    auto take = [&](std::string text) {
        while (!text.empty() && text.back() == '\0') text.pop_back();
        bytes = std::move(text);
        bytes.push_back('\0');
        r = Read::Ok;
    };
    // Unicode text first (what most programs offer), the older plain text
    // after it; a program may offer UTF-8 only under its MIME name.
    static const wxDataFormat kUtf8Mime(wxString("text/plain;charset=utf-8"));
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) take(data.GetText().utf8_string());
    } else if (wxTheClipboard->IsSupported(kUtf8Mime)) {
        wxCustomDataObject data(kUtf8Mime);
        if (wxTheClipboard->GetData(data))
            take(std::string(static_cast<const char*>(data.GetData()), data.GetSize()));
    }
    wxTheClipboard->Close();
    return r;
}

std::string WxFileDialogs::wildcard_of(const FileDialogRequest& r) {
    std::string w = r.filter.empty() ? std::string("Zanto Scenario Files (*.inp;*.scn)|*.inp;*.scn") : r.filter;
    return w + "|All Files|*";
}

long WxFileDialogs::style_of(const FileDialogRequest& r) {
    if (!r.save) return wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    return wxFD_SAVE | (r.overwrite_prompt ? wxFD_OVERWRITE_PROMPT : 0);
}

std::optional<std::string> WxFileDialogs::run(const FileDialogRequest& r) {
    wxString dir, name;
    const std::size_t slash = r.name.find_last_of(kPathSeparator);
    if (slash != std::string::npos) {
        dir = wxs(std::string_view(r.name).substr(0, slash));
        name = wxs(std::string_view(r.name).substr(slash + 1));
    } else {
        name = wxs(r.name);
    }
    wxFileDialog dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxs(r.title), dir, name, wxs(wildcard_of(r)),
                     style_of(r));
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    std::string path = dlg.GetPath().utf8_string();
    if (path.empty()) return std::nullopt;
    // A name typed without an extension gets the default one.
    const std::size_t base = path.find_last_of(kPathSeparator);
    const std::string leaf = base == std::string::npos ? path : path.substr(base + 1);
    if (!r.extension.empty() && leaf.find('.') == std::string::npos) path += "." + r.extension;
    return path;
}

void WxQueue::post(std::function<void()> work) {
    if (wxTheApp) wxTheApp->CallAfter(std::move(work));
}

void WxWaitCursor::set(bool busy) {
    if (busy) wxBeginBusyCursor();
    else if (wxIsBusy()) wxEndBusyCursor();
}

ScreenInfo WxScreen::info() {
    ScreenInfo s;
    wxScreenDC dc;
    const wxSize px = dc.GetSize(), mm = dc.GetSizeMM(), ppi = dc.GetPPI();
    s.width_px = px.x;
    s.height_px = px.y;
    s.width_mm = mm.x;
    s.height_mm = mm.y;
    s.dpi_x = ppi.x;
    s.dpi_y = ppi.y;
    return s;
}

WxHelp::~WxHelp() { delete help_; }

bool WxHelp::load(const std::string& help_file) {
    // The viewer reports a missing book in a box of its own: the caller
    // reports it instead.
    std::error_code ec;
    if (help_file.empty() || !std::filesystem::is_regular_file(help_file, ec)) return false;
    static const bool archives = [] {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        return true;
    }();
    (void)archives;
    if (!help_) help_ = new HelpViewer;
    if (book_ == help_file) return true;
    wxLogNull quiet;
    if (!help_->AddBook(wxFileName(wxs(help_file)), false)) return false;
    book_ = help_file;
    return true;
}

bool WxHelp::is_up() {
    wxFrame* f = help_ ? help_->GetFrame() : nullptr;
    return f && f->IsShown();
}

void WxHelp::place(bool was_up) {
    wxFrame* f = help_ ? help_->GetFrame() : nullptr;
    if (!f || (was_up && f == placed_.get())) return;
    placed_ = f;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    const wxRect o = main && main != f && main->IsShown() ? main->GetScreenRect() : WorkArea(f);
    const wxSize size = f->GetSize();
    PlaceOnScreen(*f, wxRect(wxPoint(o.x + (o.width - size.x) / 2, o.y + (o.height - size.y) / 2), size));
}

bool WxHelp::contents(const std::string& help_file) {
    if (!load(help_file)) return false;
    const bool up = is_up();
    const bool shown = help_->DisplayContents();
    place(up);
    return shown;
}

bool WxHelp::keyword(const std::string& help_file, const std::string& word) {
    if (!load(help_file)) return false;
    const bool up = is_up();
    const bool shown = word.empty() ? help_->DisplayIndex() : help_->KeywordSearch(wxs(word));
    place(up);
    return shown;
}

int ToolkitMenuId(int command) {
    if (command >= 40002 && command <= 40008) return 20000 + (command - 40000);
    return command;
}

int TypedChar(const wxKeyEvent& e) {
#if defined(__WXGTK__)
    // The toolkit's key value of a printable Latin-1 key is the character
    // itself, shifted as typed; the event's own key code is the unshifted key.
    const unsigned raw = e.GetRawKeyCode();
    if (raw >= 0x20 && raw <= 0xff && raw != 0x7f) return static_cast<int>(raw);
#endif
    const wxChar c = e.GetUnicodeKey();
    return c == WXK_NONE || c < 0x20 ? 0 : static_cast<int>(c);
}

int CommandOfMenuId(int menu_id) {
    if (menu_id >= 20002 && menu_id <= 20008) return 40000 + (menu_id - 20000);
    return menu_id;
}

void DesktopPlatform::install(Clock* clock) {
    boxes.tell_console(&console);
    platform::install(Services{&console, &boxes, clock, &shell});
    install_dialog_backend(&dialogs);
    install_window_services(WindowServices{&screen, &clipboard, &file_dialogs, &queue, &wait_cursor});
}

}  // namespace zanto::platform::desktop
