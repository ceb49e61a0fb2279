// The desktop start-up and main window (see desktop_shell.hpp).
#include "desktop_shell.hpp"

#include "core/events.hpp"
#include "core/logs.hpp"
#include "core/messages.hpp"
#include "platform/desktop/wx_pictures.hpp"
#include "platform/desktop/wx_platform.hpp"
#include "platform/desktop/wx_style.hpp"
#include "platform/headless.hpp"
#include "platform/window_services.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "scenario/command_line.hpp"
#include "scenario/log_handlers.hpp"
#include "scenario/wis_check.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/dialogs/ui_settings.hpp"
#include "ui/setup/ui_setup.hpp"
#include "ui/shell/about_box.hpp"
#include "ui/shell/do_test.hpp"
#include "ui/shell/file_commands.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/version_data.hpp"
#include "ui/wizard/wizard.hpp"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
// After the box declarations it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace zanto::app {

namespace {

using platform::DialogRecord;
using platform::desktop::WxDialogs;
namespace sh = ui::shell;

wxString wxs(std::string_view s) { return wxString::FromUTF8(s.data(), s.size()); }
wxColour colour(platform::Rgb c) { return wxColour(c.r, c.g, c.b); }

// Font n (from 1) of the program's fonts as a toolkit font.
wxFont ui_font(int n) {
    const std::optional<platform::ControlFont> f = ui::ControlFontOf(n);
    return f ? platform::desktop::ProgramFont(*f) : platform::desktop::DialogFont();
}

platform::desktop::DesktopPlatform* g_desktop = nullptr;

// The navigation row of a wizard page (its four buttons and the wider one
// of the mode page), dialog units: the least a page shows.
constexpr int kNavRowWidth = 4 * 56 + 3 * 5 + 34 + 20, kNavRowHeight = 14;

class MainFrame;
MainFrame* g_frame = nullptr;
void show_status_now();
bool g_closed = false;

class MainFrame final : public wxFrame {
public:
    MainFrame(int w, int h) : wxFrame(nullptr, wxID_ANY, wxs(ui::version_data().prog_title), wxDefaultPosition,
                                      wxSize(w, h)) {
        g_frame = this;
        SetBackgroundColour(colour(ui::ui_settings().PanelColor));
        build_menu();
        WxDialogs::set_page_host(this);
        open_panel(banner_, sh::kDlgBanner);
        open_panel(status_, sh::kDlgStatusPage);
        WxDialogs::set_page_host(nullptr);
        if (wxWindow* v = WxDialogs::control_window(banner_, sh::dlg140::kVersion))
            v->SetForegroundColour(colour(ui::ui_settings().BannerTextColor));
        if (wxWindow* v = WxDialogs::control_window(banner_, sh::dlg140::kName))
            v->SetForegroundColour(colour(ui::ui_settings().BannerTextColor));
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            e.Skip();
            layout();
        });
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { command(platform::desktop::CommandOfMenuId(e.GetId())); });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) { on_close(e); });
        Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
            e.Skip();
            show_menu_bar();
            sync_menu();
            keep_keys();
        });
        // The key table's characters as typed: Alt+? is Alt with Shift+/
        // on most keyboards, which a table of key codes does not match.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (const int c = key_command(e)) {
                CallAfter([this, c] { command(c); });
                return;
            }
            e.Skip();
        });
        wait_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { finish_close(); });
        layout();
    }
    ~MainFrame() override {
        wait_.Stop();
        if (g_frame == this) g_frame = nullptr;
        ui::wizard::editor_place_hook() = nullptr;
        platform::DialogFree(banner_);
        platform::DialogFree(status_);
    }

    DialogRecord& status_page() { return status_; }

    void command(int c) {
        switch (c) {
            case sh::kCmdExit: Close(); break;
            case sh::kCmdNew: editing([] { sh::NewCmd(); }); break;
            case sh::kCmdOpen: editing([] { sh::OpenCmd(); }); break;
            case sh::kCmdReOpen: editing([] { sh::ReOpenCmd(); }); break;
            case sh::kCmdSave: sh::SaveCmd(); break;
            case sh::kCmdSaveAs: sh::SaveAsCmd(); break;
            case sh::kCmdDoTest: sh::DoTestCmd(); break;
            case sh::kCmdRun: sh::RunCmd(); break;
            case sh::kCmdRunFile: sh::RunFileCmd(); break;
            case sh::kCmdStopRun: sh::StopRunCmd(); break;
            case sh::kCmdAbout: sh::ShowAboutBox(); break;
            case sh::kCmdSciNotation: sh::ShowSciNotationDialog(); break;
            case platform::kCmdRunFinished:
                // The run's last state, before what comes after it.
                show_status_now();
                show_status_end();
                sh::RunFinishedCmd();
                break;
            case sh::kCmdHelpContents:
            case sh::kCmdHelpSearch:
            case sh::kCmdHelpOnHelp: help(c); break;
            default: break;
        }
        sync_menu();
    }

    // A file command that opens the scenario editor makes its tab set inside
    // this window, below the banner, where the run status page is; the
    // status page is hidden while the editor is open.
    template <class Command>
    void editing(Command run) {
        ui::wizard::editor_place_hook() = [this]() -> std::optional<std::pair<int, int>> {
            wxWindow* status = WxDialogs::window_of(status_);
            if (!status) return std::nullopt;
            const wxPoint below = status->GetPosition();
            return std::make_pair(below.x, below.y);
        };
        WxDialogs::set_page_host(this);
        run();
        WxDialogs::set_page_host(nullptr);
        show_status_page();
        fit_editor(true);
    }

    // The open editor fills the status page's rectangle and follows the
    // window's size. On opening, the window grows to show a whole page where
    // the screen has room for it (on a smaller screen the page scrolls, its
    // navigation row staying in view); it may be made as small as that row
    // and a few lines of the page.
    void fit_editor(bool opening) {
        DialogRecord& ts = ui::wizard::EditorState().tab_set;
        wxWindow* tabs = WxDialogs::window_of(ts);
        wxWindow* status = WxDialogs::window_of(status_);
        if (!ui::wizard::EditorState().open || !tabs || !status) return;
        if (opening && g_desktop) {
            auto* nb = dynamic_cast<wxNotebook*>(WxDialogs::control_window(ts, ui::wizard::dlg141::kTabs));
            const platform::DialogLayout* page = platform::FindDialogLayout(ui::wizard::kDlgList);
            if (nb && page) {
                const platform::desktop::WxDialogs& d = g_desktop->dialogs;
                const wxSize need = nb->CalcSizeFromPage(wxSize(d.dlu_x(page->w), d.dlu_y(page->h)));
                const int top = status->GetPosition().y;
                const wxSize whole(need.x, top + need.y);
                const wxSize row = nb->CalcSizeFromPage(wxSize(d.dlu_x(kNavRowWidth), d.dlu_y(4 * kNavRowHeight)));
                SetMinClientSize(wxSize(std::min(whole.x, row.x), std::min(whole.y, top + row.y)));
                grow_to(whole);
            }
        }
        const wxRect area = status->GetRect();
        if (tabs->GetRect() != area) tabs->SetSize(area);
    }

    // The window's client area grown to `whole` where the screen has room
    // for it (it never shrinks here), the window kept on the screen.
    void grow_to(const wxSize& whole) {
        const wxRect area = work_area();
        const wxSize extra = GetSize() - GetClientSize();
        const wxSize room(area.width - std::max(extra.x, 2), area.height - std::max(extra.y, 32));
        const wxSize client = GetClientSize();
        const wxSize want(std::min(std::max(client.x, whole.x), room.x), std::min(std::max(client.y, whole.y), room.y));
        if (want != client) {
            client_wanted_ = want;
            grow_checks_ = 8;
            SetClientSize(want);
        }
        keep_on_screen();
    }

    // At start-up the window grows, as the editor's page does on opening, to
    // show the banner's two pictures side by side and the status page's
    // texts and bars whole at the font.
    void fit_start() {
        const platform::ControlState* pic = banner_.control(sh::dlg140::kPicture);
        const platform::ControlState* pic2 = banner_.control(sh::dlg140::kPicture2);
        if (!pic || !pic2 || !g_desktop) return;
        int bottom = 0;
        for (const platform::ControlState& c : status_.controls())
            if (const std::optional<wxRect> at = layout_rect(sh::kDlgStatusPage, c.id)) bottom = std::max(bottom, at->GetBottom() + 1);
        const wxSize whole(pic->w + 8 + pic2->w, layout_banner(pic->w + 8 + pic2->w) + bottom + g_desktop->dialogs.dlu_y(10));
        grow_to(whole);
        layout();
    }

    // The menu bar waits until the window is on the screen: the toolkit
    // lays the window out at a width of two pixels while the window manager
    // frames it, which the menu bar cannot take (a critical message).
    void show_when_framed() {
        if (wxMenuBar* bar = GetMenuBar()) bar->Show(false);
        menu_waits_ = true;
    }
    void show_menu_bar() {
        if (!menu_waits_ || !platform::desktop::ToolkitShows(this)) return;
        menu_waits_ = false;
        if (wxMenuBar* bar = GetMenuBar()) bar->Show(true);
    }

    wxRect work_area() const { return platform::desktop::WorkArea(this); }

    // A window grown past the screen's edge moves back onto it.
    // Wholly on the screen: moved back onto it, and made no larger than it
    // (the window's frame was a guess when it was sized).
    void keep_on_screen() {
        const wxRect screen = work_area();
        wxRect r = GetRect();
        r.width = std::min(r.width, screen.width);
        r.height = std::min(r.height, screen.height);
        if (r.GetRight() > screen.GetRight()) r.x = std::max(screen.x, screen.GetRight() - r.width + 1);
        if (r.GetBottom() > screen.GetBottom()) r.y = std::max(screen.y, screen.GetBottom() - r.height + 1);
        if (r != GetRect()) SetSize(r);
    }

    // The command of a key of the key table, 0 for any other key.
    static int key_command(const wxKeyEvent& e) {
        const bool plain = e.GetModifiers() == wxMOD_NONE;
        const bool alt = e.AltDown() && !e.ControlDown() && !e.MetaDown();
        const int typed = platform::desktop::TypedChar(e);
        for (const sh::Accelerator& a : sh::Accelerators()) {
            if (a.f1 && e.GetKeyCode() == WXK_F1 && plain) return a.command;
            if (!a.f1 && a.alt && alt && typed != 0 && typed == static_cast<unsigned char>(a.key)) return a.command;
        }
        return 0;
    }

    // While this window is the active one the keys go to one of its
    // controls in view: when the control that had them went away or out of
    // view with its window (the editor closed by Finish Editing or by Run
    // while a page had the focus, the status page hidden by the editor, the
    // page left by Finish), the first control of the page in view or the
    // status page takes them.
    void keep_keys() {
        if (closing_ || !IsActive()) return;
        if (platform::desktop::KeysInView(*this)) return;
        wxWindow* to = nullptr;
        const ui::wizard::ScenEditorState& ed = ui::wizard::EditorState();
        if (ed.open && ed.current_page >= 1) to = WxDialogs::window_of(ui::wizard::Page(ed.current_page));
        if (!to || !to->IsShownOnScreen()) to = WxDialogs::window_of(status_);
        if (!to || !to->IsShownOnScreen()) return;
        // The page's first control in the order of the Tab key (the list
        // of scenarios after Finish), where the focus shows; the page itself
        // when it has none.
        if (wxWindow* first = platform::desktop::FirstKeyStop(to)) to = first;
        to->SetFocus();
    }

    void show_status_page() {
        wxWindow* status = WxDialogs::window_of(status_);
        if (!status) return;
        const bool editor_open = ui::wizard::EditorState().open;
        if (status->IsShown() == !editor_open) return;
        status->Show(!editor_open);
        // The page's scroll bar goes and comes with it.
        layout();
    }

    void sync_menu() {
        show_status_page();
        if (seen_changes_ == sh::MainMenu().changes) return;
        seen_changes_ = sh::MainMenu().changes;
        wxMenuBar* bar = GetMenuBar();
        if (!bar) return;
        for (const ui::MenuItem& pop : sh::MainMenu().items)
            for (const ui::MenuItem& it : pop.items) {
                if (it.command == 0) continue;
                wxMenuItem* mi = bar->FindItem(platform::desktop::ToolkitMenuId(it.command));
                if (!mi) continue;
                if (mi->GetItemLabel() != wxs(it.text)) mi->SetItemLabel(wxs(it.text));
                mi->Enable(!it.grey);
            }
        SetTitle(wxs(sh::MainTitle()));
    }

private:
    void build_menu() {
        auto* bar = new wxMenuBar;
        for (const ui::MenuItem& pop : sh::MainMenu().items) {
            auto* menu = new wxMenu;
            for (const ui::MenuItem& it : pop.items) {
                if (it.command == 0) {
                    menu->AppendSeparator();
                    continue;
                }
                menu->Append(platform::desktop::ToolkitMenuId(it.command), wxs(it.text));
                menu->Enable(platform::desktop::ToolkitMenuId(it.command), !it.grey);
            }
            bar->Append(menu, wxs(pop.text));
        }
        SetMenuBar(bar);
        std::vector<wxAcceleratorEntry> keys;
        for (const sh::Accelerator& a : sh::Accelerators()) {
            const int id = platform::desktop::ToolkitMenuId(a.command);
            if (a.f1) keys.emplace_back(wxACCEL_NORMAL, WXK_F1, id);
            else keys.emplace_back(wxACCEL_ALT, static_cast<int>(a.key), id);
        }
        SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    }

    void open_panel(DialogRecord& rec, int id) {
        if (!platform::DialogLoad(id, rec)) return;
        ui::ApplyPanelStyle(rec);
        platform::DialogModeless(rec, true, nullptr);
        if (wxWindow* w = WxDialogs::window_of(rec)) w->SetBackgroundColour(colour(ui::ui_settings().PanelColor));
    }

    void layout() {
        wxWindow* banner = WxDialogs::window_of(banner_);
        wxWindow* status = WxDialogs::window_of(status_);
        if (!banner || !status) return;
        const wxSize client = GetClientSize();
        banner->SetSize(0, 0, client.x, client.y);
        const int b = layout_banner(client.x);
        banner->SetSize(0, 0, client.x, b);
        const int room = std::max(0, client.y - b);
        const int width = place_status_scroll(wxRect(0, b, client.x, room));
        status->SetSize(0, b, width, room);
        fit_status_page(width);
        fit_editor(false);
        // The window manager's frame is known only once the window is on the
        // screen: the toolkit then keeps the window's outer size, and the
        // client area it was grown to comes out short by the frame.
        if (grow_checks_ > 0 && --grow_checks_ >= 0 && client != client_wanted_ && !IsMaximized()) {
            grow_checks_ = 0;
            const wxSize want = client_wanted_;
            CallAfter([this, want] {
                const wxSize now = GetClientSize();
                if (now != want) SetSize(GetSize() + (want - now));
                keep_on_screen();
            });
        }
    }

    int layout_banner(int client_w) {
        const platform::ControlState* pic = banner_.control(sh::dlg140::kPicture);
        wxWindow* name = WxDialogs::control_window(banner_, sh::dlg140::kName);
        wxWindow* ver = WxDialogs::control_window(banner_, sh::dlg140::kVersion);
        if (!pic || !name || !ver) return 0;
        const std::string prog_name = ui::version_data().prog_name;
        const std::string version = ui::version_data().prog_version;
        name->SetFont(ui_font(5));
        platform::DialogSetText(banner_, sh::dlg140::kName, prog_name);
        ver->SetFont(ui_font(sh::BannerVersionFont(version.size())));
        platform::DialogSetText(banner_, sh::dlg140::kVersion, version);
        sh::Extent ne, ve;
        name->GetTextExtent(wxs(prog_name), &ne.w, &ne.h);
        ver->GetTextExtent(wxs(version), &ve.w, &ve.h);
        const sh::BannerPlaces p = sh::LayoutBanner(client_w, {pic->w, pic->h}, ne, ve);
        platform::DialogMoveControl(banner_, sh::dlg140::kPicture, p.picture.x, p.picture.y, p.picture.w,
                                    p.picture.h);
        platform::DialogMoveControl(banner_, sh::dlg140::kName, p.name.x, p.name.y, p.name.w, p.name.h);
        platform::DialogMoveControl(banner_, sh::dlg140::kVersion, p.version.x, p.version.y, p.version.w,
                                    p.version.h);
        place_second_picture(client_w, p.picture.x + p.picture.w);
        return p.height;
    }

    // A control's place and size as its layout gives them, pixels.
    static std::optional<wxRect> layout_rect(int dialog, int id) {
        const platform::DialogLayout* layout = platform::FindDialogLayout(dialog);
        if (!layout || !g_desktop) return std::nullopt;
        const WxDialogs& d = g_desktop->dialogs;
        for (const platform::ControlSpec& c : layout->controls)
            if (c.id == id) return wxRect(d.dlu_x(c.x), d.dlu_y(c.y), d.dlu_x(c.w), d.dlu_y(c.h));
        return std::nullopt;
    }

    // The banner's second picture keeps its layout place where the window
    // is wide enough for it; in a narrower one it moves left to end at the
    // window's edge, clear of the first picture.
    void place_second_picture(int client_w, int first_right) {
        const platform::ControlState* pic = banner_.control(sh::dlg140::kPicture2);
        const std::optional<wxRect> at = layout_rect(sh::kDlgBanner, sh::dlg140::kPicture2);
        if (!pic || !at) return;
        const int x = std::max(first_right + 8, std::min(at->x, client_w - pic->w));
        if (x != pic->x || !pic->placed)
            platform::DialogMoveControl(banner_, sh::dlg140::kPicture2, x, pic->y, pic->w, pic->h);
    }

    // The status page's texts and bars end within the window, as far from
    // its right edge as they start from its left one: a bar wider than the
    // window would hide how far it has come. Where the page is shorter than
    // its texts (a small screen, a large font), they scroll.
    void fit_status_page(int client_w) {
        for (const platform::ControlState& c : status_.controls()) {
            const std::optional<wxRect> at = layout_rect(sh::kDlgStatusPage, c.id);
            if (!at) continue;
            const int w = std::max(1, std::min(at->width, client_w - 2 * at->x));
            const int y = at->y - status_top_;
            if (w != c.w || y != c.y || !c.placed) platform::DialogMoveControl(status_, c.id, at->x, y, w, at->height);
        }
    }

    // What the status page's texts and bars in view take, pixels, with the
    // margin below them.
    int status_content_height() {
        int bottom = 0;
        for (const platform::ControlState& c : status_.controls())
            if (const std::optional<wxRect> at = layout_rect(sh::kDlgStatusPage, c.id); at && c.visible)
                bottom = std::max(bottom, at->GetBottom() + 1);
        return g_desktop ? bottom + g_desktop->dialogs.dlu_y(10) : bottom;
    }

    // The status page's scroll bar at the right of its area when the area
    // is shorter than what the page shows, hidden otherwise; the width left
    // to the page.
    int place_status_scroll(const wxRect& area) {
        const int content = status_content_height();
        // The editor in its place: the page is hidden, and the editor takes
        // its whole rectangle.
        if (area.height <= 0 || content <= area.height || ui::wizard::EditorState().open) {
            status_top_ = 0;
            if (status_bar_ && status_bar_->IsShown()) status_bar_->Hide();
            return area.width;
        }
        const int bw = std::max(8, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
        if (!status_bar_) {
            status_bar_ = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
            status_bar_->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& e) {
                e.Skip();
                scroll_status_to(status_bar_->GetThumbPosition());
            });
            status_bar_->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& e) {
                e.Skip();
                scroll_status_to(status_bar_->GetThumbPosition());
            });
            if (wxWindow* status = WxDialogs::window_of(status_))
                status->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
                    const int lines = e.GetWheelDelta() > 0 ? e.GetWheelRotation() / e.GetWheelDelta() : 0;
                    scroll_status_to(status_top_ - lines * 3 * GetCharHeight());
                });
        }
        status_top_ = std::clamp(status_top_, 0, content - area.height);
        const wxRect at(area.GetRight() + 1 - bw, area.y, bw, area.height);
        if (status_bar_->GetRect() != at) status_bar_->SetSize(at);
        status_bar_->SetScrollbar(status_top_, area.height, content, std::max(1, area.height * 9 / 10));
        if (!status_bar_->IsShown()) status_bar_->Show();
        status_bar_->Raise();
        return area.width - bw;
    }

    // The status page scrolled to `top` (pixels from its first line; kept
    // within what it can scroll).
    void scroll_status_to(int top) {
        if (!status_bar_ || !status_bar_->IsShown()) return;
        const int most = std::max(0, status_bar_->GetRange() - status_bar_->GetThumbSize());
        top = std::clamp(top, 0, most);
        if (top == status_top_) return;
        status_top_ = top;
        status_bar_->SetThumbPosition(top);
        layout();
    }

public:
    // The panels laid out again (the status page showed or hid a text).
    void relayout() { layout(); }

    // After a run: a page that scrolls brings its last text whole into view
    // (the run's closing line and its time), as little scrolled as it can.
    void show_status_end() {
        if (!status_bar_ || !status_bar_->IsShown()) return;
        const std::optional<wxRect> at = layout_rect(sh::kDlgStatusPage, run::kCtlMYrText);
        auto* text = dynamic_cast<wxStaticText*>(WxDialogs::control_window(status_, run::kCtlMYrText));
        if (!at || !text || !g_desktop) return;
        const int lines = static_cast<int>(text->GetLabel().Freq('\n')) + 1;
        const int bottom = at->y + lines * text->GetCharHeight() + g_desktop->dialogs.dlu_y(4);
        scroll_status_to(std::max(status_top_, bottom - status_bar_->GetThumbSize()));
    }

private:

    void help(int c) {
        bool ok = false;
        const std::string& file = ui::version_data().help_file_path;
        if (c == sh::kCmdHelpContents) ok = help_.contents(file);
        else if (c == sh::kCmdHelpSearch) ok = help_.keyword(file, "");
        else ok = help_.contents(file);
        if (!ok)
            wxGenericMessageDialog(this, "Unable to activate help", wxs(ui::version_data().prog_title),
                                   wxOK | wxICON_ERROR)
                .ShowModal();
    }

    void on_close(wxCloseEvent& e) {
        if (closing_) {
            if (e.CanVeto()) e.Veto();
            return;
        }
        if (!sh::CloseRequested()) {
            if (e.CanVeto()) e.Veto();
            return;
        }
        closing_ = true;
        if (e.CanVeto()) e.Veto();
        // The thread unwinds at its next stop point; the window goes on
        // handling events until it has ended.
        wait_.Start(50);
        finish_close();
    }

    void finish_close() {
        if (run::CalcThreadActive()) return;
        wait_.Stop();
        sh::CloseSteps();
        run::SetStatusSink(nullptr);
        ui::main_window_rect_hook() = nullptr;
        if (g_frame == this) g_frame = nullptr;
        g_closed = true;
        Destroy();
        if (wxTheApp) wxTheApp->ExitMainLoop();
    }

    DialogRecord banner_, status_;
    // The status page's scroll bar (made when first needed) and how far the
    // page is scrolled, pixels.
    wxScrollBar* status_bar_ = nullptr;
    int status_top_ = 0;
    // The client size the window was last grown to, checked on the next
    // few size changes.
    wxSize client_wanted_ = wxDefaultSize;
    int grow_checks_ = 0;
    platform::desktop::WxHelp help_;
    wxTimer wait_;
    bool closing_ = false;
    bool menu_waits_ = false;
    int seen_changes_ = -1;
};

// The status page's changes, from any thread, shown by the window thread.
// The calculation thread only notes each change (the latest text,
// visibility, range and position of each control, the latest title) and
// never waits for the window, which shows what was noted at its own pace
// (at most every 250 ms), and at once when a run has finished, so the last
// state of a run is always shown.
class WindowStatusSink final : public run::StatusSink {
public:
    void state(run::RunState) override {}
    void set_text(int control, std::string_view text) override {
        note([&](Pending& p) { p.controls[control].text = std::string(text); });
    }
    void show(int control, bool visible) override {
        note([&](Pending& p) { p.controls[control].visible = visible; });
    }
    void set_font(int control) override {
        note([&](Pending& p) { p.controls[control].font = true; });
    }
    void set_range(int control, int lo, int hi) override {
        note([&](Pending& p) { p.controls[control].range = std::make_pair(lo, hi); });
    }
    void set_pos(int control, int pos) override {
        note([&](Pending& p) { p.controls[control].pos = pos; });
    }
    void set_title(std::string_view title) override {
        note([&](Pending& p) { p.title = std::string(title); });
    }
    // The window thread: shows what was noted.
    void show_now() { paced_.now(); }
    int shown() const { return paced_.shown(); }

private:
    struct Control {
        std::optional<std::string> text;
        std::optional<bool> visible;
        bool font = false;
        std::optional<std::pair<int, int>> range;
        std::optional<int> pos;
    };
    struct Pending {
        std::map<int, Control> controls;
        std::optional<std::string> title;
    };

    template <class Change>
    void note(Change change) {
        {
            std::lock_guard lock(mu_);
            change(pending_);
        }
        paced_.changed();
    }

    void apply() {
        Pending p;
        {
            std::lock_guard lock(mu_);
            std::swap(p, pending_);
        }
        if (!g_frame) return;
        DialogRecord& r = g_frame->status_page();
        // Only what differs from what the page shows: the window redraws
        // and lays out nothing for a value set again.
        bool shown_or_hidden = false;
        for (const auto& [control, c] : p.controls) {
            const platform::ControlState* now = r.control(control);
            if (!now) continue;
            if (c.range && (now->lo != c.range->first || now->hi != c.range->second)) {
                platform::DialogSetInt(r, control, c.range->first, platform::kAttrRangeMin);
                platform::DialogSetInt(r, control, c.range->second, platform::kAttrRangeMax);
            }
            if (c.pos && now->pos != *c.pos) platform::DialogSetInt(r, control, *c.pos);
            if (c.visible && now->visible != *c.visible) {
                platform::DialogSetVisible(r, control, *c.visible);
                shown_or_hidden = true;
            }
            if (c.font)
                if (wxWindow* w = WxDialogs::control_window(r, control)) w->SetFont(ui_font(2));
            if (c.text && now->text != *c.text) platform::DialogSetText(r, control, *c.text);
        }
        if (p.title && g_frame->GetTitle() != wxs(*p.title)) g_frame->SetTitle(wxs(*p.title));
        // What the page shows decides whether it scrolls.
        if (shown_or_hidden) g_frame->relayout();
    }

    std::mutex mu_;
    Pending pending_;
    platform::desktop::PacedShow paced_{std::chrono::milliseconds(250), [this] { apply(); }};
};

std::weak_ptr<WindowStatusSink> g_status_sink;

void show_status_now() {
    if (auto s = g_status_sink.lock()) s->show_now();
}

}  // namespace

wxFrame* MainWindow() { return g_frame; }
const platform::DialogRecord* StatusPage() { return g_frame ? &g_frame->status_page() : nullptr; }
int StatusPageShows() {
    const auto s = g_status_sink.lock();
    return s ? s->shown() : 0;
}
bool MainWindowClosed() { return g_closed; }

wxFrame* StartMainWindow(platform::desktop::DesktopPlatform* desktop) {
    g_closed = false;
    g_desktop = desktop;
    ui::InitDialogSupport();
    sh::RegisterShellLayouts();
    ui::SetupBrushes(true);
    ui::SetupFonts(true);
    sh::LoadMenuAccel();
    int w = 0, h = 0;
    ui::CheckScreenSize(sh::kDesignWidth, sh::kDesignHeight, w, h);
    auto* frame = new MainFrame(w, h);
    frame->SetIcon(platform::desktop::ProgramIcon());
    frame->fit_start();
    // Wholly on the screen, where a window manager left to itself may not
    // put a window of this size.
    frame->CentreOnScreen();
    frame->show_when_framed();
    frame->Show();
    if (wxTheApp) wxTheApp->SetTopWindow(frame);
    auto status_sink = std::make_shared<WindowStatusSink>();
    g_status_sink = status_sink;
    run::SetStatusSink(status_sink);
    // Dialogs without an owner dialog are centred on this window.
    ui::main_window_rect_hook() = []() -> std::optional<ui::ScreenRect> {
        if (!g_frame || !g_frame->IsShown()) return std::nullopt;
        const wxRect r = g_frame->GetScreenRect();
        return ui::ScreenRect{r.x, r.y, r.width, r.height, g_frame->IsIconized()};
    };
    sh::window_hooks().exit = [] {
        if (g_frame) g_frame->Close();
    };
    sh::InstallFileHooks();
    if (g_desktop) {
        std::string product = ui::version_data().ver_string(ui::kProductName);
        while (!product.empty() && product.back() == ' ') product.pop_back();
        std::string title = product + " Console";
        if (title.size() > 63) title.resize(63);
        g_desktop->console.open(title);
        g_desktop->shell.on_command([](int c) {
            if (g_frame) g_frame->command(c);
        });
    }
    message_switches().console_on = true;
    OpenMainLog();
    PostEventCb(kEvProgramStart, scenario::LogStart);
    scenario::FlushArgMessages();
    if (!ui::screen_warning().empty()) {
        WarningMsg("CheckScreenSize", ui::screen_warning());
        ui::screen_warning().clear();
    }
    scenario::WIS_InstallReaderHooks();
    run::ShowRunStatus(run::RunState::Ready, RunPosition{});
    sh::SetProgState(4);
    if (!scenario::BatchList().empty()) {
        sh::ListBatch();
        if (run::RunFiles()) {
            // The console in its normal size, in front.
            if (g_desktop) g_desktop->console.restore();
        } else {
            sh::SetProgState(0);
        }
    } else {
        sh::SetProgState(0);
    }
    frame->sync_menu();
    return frame;
}

int DesktopMain(const std::vector<std::string>& args) {
    static platform::desktop::DesktopPlatform desktop;
    static platform::SystemClock clock;
    desktop.install(&clock);
    scenario::ReadCommandLine(args);
    ui::GetVersionInfo();
    if (!StartMainWindow(&desktop)) return 2;
    wxTheApp->OnRun();
    ui::SetupFonts(false);
    ui::SetupBrushes(false);
    desktop.console.close();
    return run::BatchExitStatus();
}

}  // namespace zanto::app
