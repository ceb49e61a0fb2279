// The platform's message boxes on the screen: a text broken with CR LF, as
// the program's messages are, shows one line per break (not a blank line
// after each), and a box is wide enough for its title.
#include "desktop/desktop_fixture.hpp"

#include "platform/desktop/wx_style.hpp"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/stattext.h>

#include <filesystem>
#include <functional>
#include <string>

namespace zanto {
namespace {

// The static texts of a window and of the windows inside it.
void Texts(wxWindow* w, std::vector<wxStaticText*>& out) {
    for (wxWindow* c : w->GetChildren()) {
        if (auto* t = dynamic_cast<wxStaticText*>(c)) out.push_back(t);
        Texts(c, out);
    }
}

// Shows the box; once it is up and painted, look(box) runs, the screen is
// saved as name.png and the box is answered.
void WhileUp(const platform::BoxRequest& req, const std::string& name, std::function<void(wxDialog&)> look) {
    test::WhenModalUp up([&](wxDialog& d) {
        look(d);
        const std::string shot = test::ScreenshotPath(name);
        std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
        const std::string cmd = "import -window root '" + shot + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        d.EndModal(wxID_NO);
    });
    test::desktop().boxes.show(req);
    EXPECT_TRUE(up.came()) << name;
}

// The box's title in the window manager's bold type, with its bar's
// buttons beside it.
void ExpectTitleFits(wxDialog& box) {
    int tw = 0, th = 0;
    const wxFont bold = platform::desktop::DialogFont().Bold();
    box.GetTextExtent(box.GetTitle(), &tw, &th, nullptr, nullptr, &bold);
    EXPECT_GE(box.GetSize().x, tw + 100) << "title " << tw << " box " << box.GetSize().x;
}

TEST(MessageBoxes, LinesBrokenWithCrLfAreSingleSpaced) {
    platform::BoxRequest req;
    req.title = "Zanto-VQ";
    req.text = "If you update the exhaust technology group fractions\r\nthen you may need to make similiar "
               "changes to the\r\nevaporative technology fractions.\r\n\r\nDo you need to update them?";
    req.icon = platform::BoxIcon::Exclamation;
    req.buttons = platform::BoxButtons::YesNo;
    req.owner = platform::BoxOwner::None;
    WhileUp(req, "box-crlf", [](wxDialog& box) {
        std::vector<wxStaticText*> texts;
        Texts(&box, texts);
        wxStaticText* message = nullptr;
        for (wxStaticText* t : texts)
            if (t->GetLabel().Contains("exhaust")) message = t;
        ASSERT_NE(message, nullptr);
        EXPECT_FALSE(message->GetLabel().Contains("\r"));
        // Five lines (one of them empty), each one line high.
        const int line = message->GetCharHeight();
        EXPECT_LE(message->GetSize().y, 5 * line + line / 2) << "lines " << message->GetSize().y / line;
        ExpectTitleFits(box);
    });
}

TEST(MessageBoxes, AShortQuestionUnderALongTitleShowsTheWholeTitle) {
    platform::BoxRequest req;
    req.title = "Unsaved scenario changes";
    req.text = "Save changes now?";
    req.icon = platform::BoxIcon::Exclamation;
    req.buttons = platform::BoxButtons::YesNo;
    req.owner = platform::BoxOwner::None;
    WhileUp(req, "box-unsaved-changes", ExpectTitleFits);
}

}  // namespace
}  // namespace zanto
