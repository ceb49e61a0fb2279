// The console window's text: every line written, kept in memory and drawn
// a screenful at a time. A run that writes tens of thousands of lines costs
// the window thread only the lines it shows: a line is added on the thread
// that writes it (ConsoleLines::add, under a lock, never waiting for the
// window), and the window thread takes the new count at its own pace
// (ConsoleView::show_added), whatever the count.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/scrolwin.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::platform::desktop {

// The lines themselves, shared by the writers and the view.
class ConsoleLines {
public:
    void add(std::string_view line);  // any thread
    std::size_t count() const;
    // The widest line, in characters.
    std::size_t widest() const;
    // Lines [first, first + n) that exist.
    std::vector<std::string> slice(std::size_t first, std::size_t n) const;
    // Every line, each ended by '\n'.
    std::string text() const;

private:
    mutable std::mutex mu_;
    std::deque<std::string> lines_;
    std::size_t widest_ = 0;
};

// The view: a fixed-width font, scrolled with the wheel, the scroll bars and
// the keys (arrows, Page Up and Down, Home, End); while it shows the last
// line it follows the end as lines come. Lines are selected with the mouse
// (a click, a drag, Shift+click to extend), all of them with Ctrl+A, and
// copied with Ctrl+C or the menu of the right button.
class ConsoleView final : public wxScrolledCanvas {
public:
    ConsoleView(wxWindow* parent, std::shared_ptr<const ConsoleLines> lines);
    // The window thread: the lines added since the last call take their
    // place (the scroll bars, the end followed).
    void show_added();
    // The lines shown, first and count (tests).
    std::size_t first_shown() const;
    std::size_t rows() const;
    std::size_t shown_count() const { return count_; }

protected:
    void DoSetSize(int x, int y, int width, int height, int flags) override;

private:
    void on_paint(wxPaintEvent& e);
    void on_mouse(wxMouseEvent& e);
    void on_key(wxKeyEvent& e);
    void on_menu(wxContextMenuEvent& e);
    // The last line in view, when the end is followed.
    void keep_end();
    std::size_t line_at(int y) const;
    void copy() const;
    void select(std::size_t from, std::size_t to);

    std::shared_ptr<const ConsoleLines> lines_;
    // What it draws with, taken once (the system's colours are asked of
    // the toolkit's styles, which costs).
    const wxFont font_;
    const wxColour back_, ink_, mark_, mark_ink_;
    std::size_t count_ = 0;  // the lines the view has taken
    std::size_t widest_ = 0;
    int line_h_ = 1, char_w_ = 1;
    // The view shows the last line and goes on showing it as lines come,
    // until the user scrolls away from it.
    bool follow_end_ = true;
    // Its scroll bars may show (it has room for them).
    bool bars_ = true;
    // The selection, anchor and end lines (any order); none when empty.
    bool selected_ = false;
    std::size_t anchor_ = 0, end_ = 0;
};

}  // namespace zanto::platform::desktop
