// The console window's text (see wx_console_view.hpp).
#include "platform/desktop/wx_console_view.hpp"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>

namespace zanto::platform::desktop {

namespace {

// The characters of a line of UTF-8 (its bytes that start one).
std::size_t chars_of(std::string_view line) {
    std::size_t n = 0;
    for (const char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The room left of the text and below the last line, pixels.
constexpr int kMargin = 4;

enum MenuId { kCopy = 1, kSelectAll };

}  // namespace

void ConsoleLines::add(std::string_view line) {
    // A line break inside the text starts a line of its own, as it would on
    // a terminal (a CR before it goes).
    if (line.find('\n') == std::string_view::npos) {
        std::string copy(line);
        const std::size_t chars = chars_of(line);
        std::lock_guard lock(mu_);
        lines_.push_back(std::move(copy));
        widest_ = std::max(widest_, chars);
        return;
    }
    std::vector<std::string> parts;
    std::size_t widest = 0;
    for (std::size_t from = 0;;) {
        const std::size_t end = line.find('\n', from);
        std::string_view part = line.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
        parts.emplace_back(part);
        widest = std::max(widest, chars_of(part));
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    std::lock_guard lock(mu_);
    for (std::string& p : parts) lines_.push_back(std::move(p));
    widest_ = std::max(widest_, widest);
}

std::size_t ConsoleLines::count() const {
    std::lock_guard lock(mu_);
    return lines_.size();
}

std::size_t ConsoleLines::widest() const {
    std::lock_guard lock(mu_);
    return widest_;
}

std::vector<std::string> ConsoleLines::slice(std::size_t first, std::size_t n) const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (std::size_t i = first; i < lines_.size() && i < first + n; ++i) out.push_back(lines_[i]);
    return out;
}

std::string ConsoleLines::text() const {
    std::lock_guard lock(mu_);
    std::string t;
    for (const std::string& l : lines_) {
        t += l;
        t += '\n';
    }
    return t;
}

ConsoleView::ConsoleView(wxWindow* parent, std::shared_ptr<const ConsoleLines> lines)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      lines_(std::move(lines)),
      font_(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)),
      back_(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)),
      ink_(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)),
      mark_(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)),
      mark_ink_(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(back_);
    SetFont(font_);
    char_w_ = std::max(1, GetCharWidth());
    line_h_ = std::max(1, GetCharHeight());
    SetScrollRate(char_w_, line_h_);
    // A scroll draws the lines in view again, the whole window (what is in
    // view is all it draws): no moving of the window's pixels.
    EnableScrolling(false, false);
    Bind(wxEVT_PAINT, &ConsoleView::on_paint, this);
    Bind(wxEVT_LEFT_DOWN, &ConsoleView::on_mouse, this);
    Bind(wxEVT_LEFT_UP, &ConsoleView::on_mouse, this);
    Bind(wxEVT_LEFT_DCLICK, &ConsoleView::on_mouse, this);
    Bind(wxEVT_MOTION, &ConsoleView::on_mouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(wxEVT_KEY_DOWN, &ConsoleView::on_key, this);
    Bind(wxEVT_CONTEXT_MENU, &ConsoleView::on_menu, this);
    // Scrolled by the user (the bars, the wheel, the keys): the end is
    // followed again once it is in view.
    const auto scrolled = [this](wxScrollWinEvent& e) {
        e.Skip();
        CallAfter([this] { follow_end_ = first_shown() + rows() >= count_; });
    };
    Bind(wxEVT_SCROLLWIN_TOP, scrolled);
    Bind(wxEVT_SCROLLWIN_BOTTOM, scrolled);
    Bind(wxEVT_SCROLLWIN_LINEUP, scrolled);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, scrolled);
    Bind(wxEVT_SCROLLWIN_PAGEUP, scrolled);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, scrolled);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, scrolled);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, scrolled);
    // A new size (the window shown the first time, say) keeps the end in
    // view when it was followed.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        CallAfter([this] { keep_end(); });
    });
    show_added();
}

void ConsoleView::DoSetSize(int x, int y, int width, int height, int flags) {
    // A view too small for its scroll bars (the window manager frames a
    // window at a few pixels first) shows none, from before it takes the
    // size: the toolkit would squeeze them below their least size, which it
    // reports.
    const wxSize now = GetSize();
    const int w = width < 0 ? now.x : width, h = height < 0 ? now.y : height;
    const bool room = w >= 8 * char_w_ && h >= 3 * line_h_;
    if (room != bars_) {
        bars_ = room;
        const wxScrollbarVisibility shown = room ? wxSHOW_SB_DEFAULT : wxSHOW_SB_NEVER;
        ShowScrollbars(shown, shown);
    }
    wxScrolledCanvas::DoSetSize(x, y, width, height, flags);
}

void ConsoleView::keep_end() {
    if (!follow_end_ || count_ <= rows()) return;
    const int end = static_cast<int>(count_ - rows());
    if (GetViewStart().y != end) Scroll(-1, end);
}

std::size_t ConsoleView::first_shown() const { return static_cast<std::size_t>(std::max(0, GetViewStart().y)); }

std::size_t ConsoleView::rows() const {
    return static_cast<std::size_t>(std::max(1, GetClientSize().y / line_h_));
}

void ConsoleView::show_added() {
    const std::size_t n = lines_->count();
    if (n == count_ && count_ != 0) return;
    // Lines below the view: drawn only when the view comes to them.
    const bool new_in_view = first_shown() + rows() + 1 > count_;
    count_ = n;
    widest_ = lines_->widest();
    SetVirtualSize(static_cast<int>(widest_) * char_w_ + 2 * kMargin, static_cast<int>(count_ + 1) * line_h_);
    const int was = GetViewStart().y;
    keep_end();
    // A scroll draws the view again by itself.
    if (new_in_view && GetViewStart().y == was) Refresh();
}

void ConsoleView::on_paint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBrush(wxBrush(back_));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, client.x, client.y);
    // The lines go straight to the graphics context where the device
    // context has one: a device context measures each text it draws.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    dc.SetFont(font_);
    // Only the lines in view, in the window's own coordinates.
    const wxPoint start = GetViewStart();
    const std::size_t first = first_shown();
    // The lines the view has taken (a writer may have added more since).
    const std::vector<std::string> shown =
        first < count_ ? lines_->slice(first, std::min(rows() + 1, count_ - first)) : std::vector<std::string>();
    const std::size_t lo = std::min(anchor_, end_), hi = std::max(anchor_, end_);
    const wxGraphicsFont plain_font = gc ? gc->CreateFont(font_, ink_) : wxGraphicsFont();
    const wxGraphicsFont mark_font = gc ? gc->CreateFont(font_, mark_ink_) : wxGraphicsFont();
    // The selection's rows marked first; then the text, each run of lines
    // of one colour drawn as one text (a text of several lines keeps the
    // font's line height).
    const int x = kMargin - start.x * char_w_;
    std::size_t run_from = 0;
    wxString run;
    for (std::size_t i = 0; i <= shown.size(); ++i) {
        const std::size_t line = first + i;
        const bool in_selection = i < shown.size() && selected_ && line >= lo && line <= hi;
        const bool run_selected = selected_ && first + run_from >= lo && first + run_from <= hi;
        if (i == shown.size() || (i > run_from && in_selection != run_selected)) {
            const int y = static_cast<int>(run_from) * line_h_;
            if (run_selected) {
                dc.SetBrush(wxBrush(mark_));
                dc.DrawRectangle(0, y, client.x, static_cast<int>(i - run_from) * line_h_);
            }
            if (gc) {
                gc->SetFont(run_selected ? mark_font : plain_font);
                gc->DrawText(run, x, y);
            } else {
                dc.SetTextForeground(run_selected ? mark_ink_ : ink_);
                dc.DrawText(run, x, y);
            }
            run.clear();
            run_from = i;
        }
        if (i == shown.size()) break;
        if (!run.empty() || i > run_from) run += '\n';
        run += wxString::FromUTF8(shown[i].data(), shown[i].size());
    }
}

std::size_t ConsoleView::line_at(int y) const {
    if (count_ == 0) return 0;
    const long at = static_cast<long>(first_shown()) + (y < 0 ? -1 : y / line_h_);
    return static_cast<std::size_t>(std::clamp<long>(at, 0, static_cast<long>(count_) - 1));
}

void ConsoleView::select(std::size_t from, std::size_t to) {
    selected_ = count_ > 0;
    anchor_ = from;
    end_ = to;
    Refresh();
}

void ConsoleView::on_mouse(wxMouseEvent& e) {
    e.Skip();
    const int y = e.GetPosition().y;
    if (e.LeftDown() || e.LeftDClick()) {
        SetFocus();
        const std::size_t line = line_at(y);
        select(e.ShiftDown() && selected_ ? anchor_ : line, line);
        if (!HasCapture()) CaptureMouse();
    } else if (e.Dragging() && e.LeftIsDown() && HasCapture()) {
        // Past the top or the bottom the lines scroll with the drag.
        if (y < 0 && first_shown() > 0) Scroll(-1, static_cast<int>(first_shown()) - 1);
        if (y >= GetClientSize().y && first_shown() + rows() < count_) Scroll(-1, static_cast<int>(first_shown()) + 1);
        select(anchor_, line_at(y));
    } else if (e.LeftUp() && HasCapture()) {
        ReleaseMouse();
    }
}

void ConsoleView::copy() const {
    if (!selected_ || count_ == 0) return;
    const std::size_t lo = std::min(anchor_, end_), hi = std::max(anchor_, end_);
    std::string text;
    for (const std::string& l : lines_->slice(lo, hi - lo + 1)) {
        text += l;
        text += '\n';
    }
    if (!wxTheClipboard->Open()) return;
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.data(), text.size())));
    wxTheClipboard->Close();
}

void ConsoleView::on_key(wxKeyEvent& e) {
    CallAfter([this] { follow_end_ = first_shown() + rows() >= count_; });
    if (e.GetModifiers() == wxMOD_CONTROL && (e.GetKeyCode() == 'C' || e.GetKeyCode() == WXK_INSERT)) {
        copy();
        return;
    }
    if (e.GetModifiers() == wxMOD_CONTROL && e.GetKeyCode() == 'A') {
        if (count_ > 0) select(0, count_ - 1);
        return;
    }
    e.Skip();
}

void ConsoleView::on_menu(wxContextMenuEvent&) {
    wxMenu menu;
    menu.Append(kCopy, "&Copy\tCtrl+C");
    menu.Append(kSelectAll, "Select &All\tCtrl+A");
    menu.Enable(kCopy, selected_);
    switch (GetPopupMenuSelectionFromUser(menu)) {
        case kCopy: copy(); break;
        case kSelectAll:
            if (count_ > 0) select(0, count_ - 1);
            break;
        default: break;
    }
}

}  // namespace zanto::platform::desktop
