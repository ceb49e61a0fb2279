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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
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

bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        wxTheApp->ProcessPendingEvents();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
        else wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Settle(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil([until] { return std::chrono::steady_clock::now() > until; });
}

void RealClickAt(wxWindow* w, int x, int y) {
    const wxPoint at = w->ClientToScreen(wxPoint(x, y));
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    Settle(100);
    sim.MouseClick();
    Settle();
}

void RealClick(wxWindow* w) {
    const wxSize sz = w->GetClientSize();
    RealClickAt(w, sz.x / 2, sz.y / 2);
}

void RealType(const std::string& text) {
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    Settle();
}

void RealKey(int key_code, int modifiers) {
    wxUIActionSimulator sim;
    sim.Char(key_code, modifiers);
    Settle();
}

void RealMenuExit(wxWindow* frame) {
    auto* f = dynamic_cast<wxFrame*>(frame);
    wxWindow* bar = f ? f->GetMenuBar() : nullptr;
    if (!bar) return;
    // "File" is the bar's first menu; Up from its top goes to its last item.
    RealClickAt(bar, 16, bar->GetClientSize().y / 2);
    RealKey(WXK_UP);
    RealKey(WXK_RETURN);
}

void RealClickTitleBox(wxWindow* top, int from_right) {
    const wxRect r = top->GetScreenRect();
    wxUIActionSimulator sim;
    sim.MouseMove(r.GetRight() - from_right, r.y + 10);
    Settle(100);
    sim.MouseClick();
    Settle(300);
}

namespace {

// The question box (a message box with Yes and No) once it is up, active
// and holding the keys; null before.
wxDialog* QuestionUp() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && dynamic_cast<wxMessageDialogBase*>(d) &&
                                                  d->FindWindow(wxID_NO) && d->IsActive() &&
                                                  platform::desktop::ToolkitShows(d))
            return d;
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
    wxTimer probe;
    probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* box = QuestionUp();
        if (!box || !text.empty()) return;
        probe.Stop();
        text = dynamic_cast<wxMessageDialogBase*>(box)->GetMessage().utf8_string();
        Settle(150);
        SaveScreenshot(box, name);
        switch (how) {
            case Answer::Escape: RealKey(WXK_ESCAPE); break;
            case Answer::Return: RealKey(WXK_RETURN); break;
            case Answer::ClickYes: RealClick(box->FindWindow(wxID_YES)); break;
            case Answer::CloseBox: RealClickTitleBox(box, kTitleCloseBox); break;
        }
    });
    probe.Start(50);
    ask();
    probe.Stop();
    // A box the input did not answer would keep the test waiting.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && dynamic_cast<wxMessageDialogBase*>(d)) {
            ADD_FAILURE() << NameOf(how) << " did not answer the question";
            d->EndModal(wxID_NO);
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
            // with openbox managing its windows.
            const std::string server = "-screen 0 " + screen + "x24 -dpi 96";
            const char* script =
                "openbox >/dev/null 2>&1 & wm=$!; sleep 1; \"$0\" \"$1\"; rc=$?; kill $wm; exit $rc";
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

void AfterPaint(wxWindow* w, std::function<void()> next) {
    auto* timer = new wxTimer();
    timer->Bind(wxEVT_TIMER, [timer, w, next](wxTimerEvent&) {
        w->Raise();
        w->Refresh();
        w->Update();
        next();
        timer->GetOwner();
        wxTheApp->CallAfter([timer]() { delete timer; });
    });
    timer->StartOnce(400);
}

}  // namespace zanto::test
