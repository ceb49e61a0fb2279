// Services of the window system beyond the dialogs: the screen's facts, the
// text clipboard, the open and save dialogs, the window thread's queue and
// the wait cursor. Each has a headless twin (headless_dialogs.hpp) that tests
// drive; the desktop back end installs the real ones.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zanto::platform {

// The screen as the device capabilities report it.
struct ScreenInfo {
    int width_px = 1024, height_px = 768;     // HORZRES, VERTRES
    int width_mm = 270, height_mm = 203;      // HORZSIZE, VERTSIZE
    int dpi_x = 96, dpi_y = 96;               // LOGPIXELSX, LOGPIXELSY
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual ScreenInfo info() = 0;
};

// Plain text on the clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the clipboard cannot be opened or written.
    virtual bool set_text(std::string_view bytes) = 0;
    enum class Read { Ok, OpenFailed, NoText };
    // The clipboard's text bytes as stored (with a final NUL when the
    // clipboard holds one).
    virtual Read get_text(std::string& bytes) = 0;
};

// An open or save dialog.
struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filter;      // "Zanto Scenario Files (*.inp;*.scn)|*.inp;*.scn"
    std::string extension;   // added to a name typed without one ("inp")
    bool overwrite_prompt = true;
    std::string name;        // the name shown at first (may hold a folder)
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or none when the user cancelled.
    virtual std::optional<std::string> run(const FileDialogRequest& request) = 0;
};

// Work handed to the window thread from any thread; run in order.
class WindowQueue {
public:
    virtual ~WindowQueue() = default;
    virtual void post(std::function<void()> work) = 0;
};

// The hourglass while a long step runs on the window thread.
class WaitCursor {
public:
    virtual ~WaitCursor() = default;
    virtual void set(bool busy) = 0;
};

struct WindowServices {
    Screen* screen = nullptr;
    Clipboard* clipboard = nullptr;
    FileDialogs* file_dialogs = nullptr;
    WindowQueue* queue = nullptr;
    WaitCursor* wait_cursor = nullptr;
};

// The services in use; the headless twins until others are installed.
WindowServices& window_services();
void install_window_services(const WindowServices& s);

inline Screen& screen() { return *window_services().screen; }
inline Clipboard& clipboard() { return *window_services().clipboard; }
inline FileDialogs& file_dialogs() { return *window_services().file_dialogs; }
inline WaitCursor& wait_cursor() { return *window_services().wait_cursor; }

}  // namespace zanto::platform
