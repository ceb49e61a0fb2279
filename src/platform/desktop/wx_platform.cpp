// The desktop platform services on wxWidgets.
#include "platform/desktop/wx_platform.hpp"

#include "platform/desktop/wx_pictures.hpp"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
// After the box declarations it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>

namespace zanto::platform::desktop {

namespace {

wxString wxs(std::string_view s) { return wxString::FromUTF8(s.data(), s.size()); }

BoxAnswer answer_of(int id, BoxButtons b) {
    switch (id) {
        case wxID_OK: return BoxAnswer::Ok;
        case wxID_CANCEL: return BoxAnswer::Cancel;
        case wxID_YES: return BoxAnswer::Yes;
        case wxID_NO: return BoxAnswer::No;
        default: return b == BoxButtons::OkCancel ? BoxAnswer::Cancel : default_answer(b);
    }
}

int show_box(const BoxRequest& r) {
    wxWindow* owner = r.owner == BoxOwner::None || !wxTheApp ? nullptr : wxTheApp->GetTopWindow();
    // The toolkit's own box of this platform shows no icon: the generic one
    // carries the standard error, warning and information pictures.
    wxGenericMessageDialog dlg(owner, wxs(r.text), wxs(r.title), WxBoxes::style_of(r));
    return dlg.ShowModal();
}

}  // namespace

long WxBoxes::style_of(const BoxRequest& r) {
    long s = 0;
    switch (r.buttons) {
        case BoxButtons::Ok: s = wxOK; break;
        case BoxButtons::OkCancel: s = wxOK | wxCANCEL; break;
        case BoxButtons::YesNo: s = wxYES_NO; break;
    }
    switch (r.icon) {
        case BoxIcon::None: s |= wxICON_NONE; break;
        case BoxIcon::Error: s |= wxICON_ERROR; break;
        case BoxIcon::Exclamation: s |= wxICON_EXCLAMATION; break;
        case BoxIcon::Information: s |= wxICON_INFORMATION; break;
    }
    return s;
}

BoxAnswer WxBoxes::show(const BoxRequest& request) {
    if (!wxTheApp) return default_answer(request.buttons);
    if (wxIsMainThread()) return answer_of(show_box(request), request.buttons);
    // Another thread: the window thread puts the box up; this one waits.
    struct Wait {
        std::mutex mu;
        std::condition_variable cv;
        bool done = false;
        int id = wxID_NONE;
    };
    auto w = std::make_shared<Wait>();
    BoxRequest copy = request;
    wxTheApp->CallAfter([w, copy]() {
        int id = show_box(copy);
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
    if (frame_) return;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    frame_ = new wxFrame(main, wxID_ANY, wxs(title), wxDefaultPosition, wxSize(640, 320));
    frame_->SetIcon(ProgramIcon());
    text_ = new wxTextCtrl(frame_, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    text_->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    // Beside the main window when there is one.
    if (main) {
        const wxRect r = main->GetScreenRect();
        frame_->Move(r.GetRight() + 8, r.GetTop());
    }
    frame_->Show();
    frame_->Iconize(true);
    // Straight to the console, outside the message routines.
    write_line(frame_->GetTitle() == wxs(title) ? "Console window for text messages"
                                                : "Failed to set the console window title.");
}

void WxConsole::close() {
    if (!frame_) return;
    wxFrame* f = frame_;
    frame_ = nullptr;
    text_ = nullptr;
    f->Destroy();
}

void WxConsole::write_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    if (!wxTheApp) return;
    wxString l = wxs(line) + "\n";
    auto append = [this, l]() {
        if (text_) text_->AppendText(l);
    };
    if (wxIsMainThread()) append();
    else wxTheApp->CallAfter(append);
}

void WxConsole::flush() { std::fflush(stderr); }

void WxConsole::restore() {
    if (!wxTheApp) return;
    auto up = [this]() {
        if (frame_) {
            frame_->Iconize(false);
            frame_->Raise();
        }
    };
    if (wxIsMainThread()) up();
    else wxTheApp->CallAfter(up);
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
    if (!help_) help_ = new wxHtmlHelpController;
    if (book_ == help_file) return true;
    wxLogNull quiet;
    if (!help_->AddBook(wxFileName(wxs(help_file)), false)) return false;
    book_ = help_file;
    return true;
}

bool WxHelp::contents(const std::string& help_file) {
    if (!load(help_file)) return false;
    return help_->DisplayContents();
}

bool WxHelp::keyword(const std::string& help_file, const std::string& word) {
    if (!load(help_file)) return false;
    if (word.empty()) return help_->DisplayIndex();
    return help_->KeywordSearch(wxs(word));
}

int ToolkitMenuId(int command) {
    if (command >= 40002 && command <= 40008) return 20000 + (command - 40000);
    return command;
}

int CommandOfMenuId(int menu_id) {
    if (menu_id >= 20002 && menu_id <= 20008) return 40000 + (menu_id - 20000);
    return menu_id;
}

void DesktopPlatform::install(Clock* clock) {
    platform::install(Services{&console, &boxes, clock, &shell});
    install_dialog_backend(&dialogs);
    install_window_services(WindowServices{&screen, &clipboard, &file_dialogs, &queue, &wait_cursor});
}

}  // namespace zanto::platform::desktop
