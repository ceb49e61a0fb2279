// The platform's message boxes on the screen: a text broken with CR LF, as
// the program's messages are, shows one line per break (not a blank line
// after each), and a box is wide enough for its title. A long text is
// wrapped to the screen, so every word of it is in view: the refusal of a
// scenario file opened in the program, with the file and the line at its
// end, on the plain screen and on one of 800x600, and a path too long for a
// line, broken inside with its line number after it.
#include "desktop/desktop_fixture.hpp"
#include "desktop/main_window_fixture.hpp"

#include "platform/desktop/wx_style.hpp"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
// After the box declarations it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/stattext.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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

// What a box shows of its text: the lines of its labels, top to bottom,
// and what of them is not whole in view (a label cut by the box, or the
// box or a label off the screen).
struct BoxSeen {
    std::vector<std::string> lines;
    std::vector<std::string> faults;
    static std::string unindented(const std::string& l) {
        const std::size_t i = l.find_first_not_of(' ');
        return i == std::string::npos ? std::string() : l.substr(i);
    }
    // The text as one line: its lines without their indents joined by
    // blanks.
    std::string joined() const {
        std::string s;
        for (const std::string& l : lines) s += (s.empty() ? "" : " ") + unindented(l);
        return s;
    }
    // The text with its lines run on without their indents (a word broken
    // inside made whole again).
    std::string run_on() const {
        std::string s;
        for (const std::string& l : lines) s += unindented(l);
        return s;
    }
};

BoxSeen SeeBox(wxDialog& box) {
    BoxSeen seen;
    const int display = wxDisplay::GetFromWindow(&box);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxRect frame = test::FrameOnScreen(&box);
    if (!screen.Contains(frame))
        seen.faults.push_back("the box at " + std::to_string(frame.x) + "," + std::to_string(frame.y) + " " +
                              std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                              " is not wholly on the screen of " + std::to_string(screen.width) + "x" +
                              std::to_string(screen.height));
    const wxRect client(box.ClientToScreen(wxPoint(0, 0)), box.GetClientSize());
    std::vector<wxStaticText*> texts;
    Texts(&box, texts);
    std::sort(texts.begin(), texts.end(),
              [](wxStaticText* a, wxStaticText* b) { return a->GetScreenPosition().y < b->GetScreenPosition().y; });
    for (wxStaticText* t : texts) {
        std::istringstream label(t->GetLabel().utf8_string());
        for (std::string l; std::getline(label, l);) seen.lines.push_back(l);
        const wxRect r = t->GetScreenRect();
        const std::string name = "the label \"" + t->GetLabel().utf8_string() + "\"";
        if (!client.Contains(r) || !screen.Contains(r))
            seen.faults.push_back(name + " is not wholly in the box on the screen");
        if (t->GetBestSize().x > r.width)
            seen.faults.push_back(name + " is cut: it is " + std::to_string(r.width) + " pixels wide of " +
                                  std::to_string(t->GetBestSize().x));
    }
    return seen;
}

std::string Faults(const BoxSeen& seen) {
    std::string all;
    for (const std::string& f : seen.faults) all += "\n  " + f;
    return all;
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

// A warning with a path longer than a line, without a blank in it, and its
// line number after it: the path is broken inside (between its folders),
// every label whole on the screen, and the line number in view.
TEST(MessageBoxes, APathLongerThanALineIsBrokenInsideWithItsLineNumberInView) {
    std::string path = "/srv";
    while (path.size() < 400) path += "/inventory-area-" + std::to_string(path.size());
    path += "/scenario.inp";
    platform::BoxRequest req;
    req.title = "Warning -- Zanto-VQ";
    req.text = "Warning from WIS_EditsNotApplied\r\n  Data item 3 (RelHumidity) meets no step of its run (\"" + path +
               "\", line 34)";
    req.icon = platform::BoxIcon::Exclamation;
    req.owner = platform::BoxOwner::None;
    BoxSeen seen;
    WhileUp(req, "box-long-path", [&](wxDialog& box) { seen = SeeBox(box); });
    EXPECT_TRUE(seen.faults.empty()) << Faults(seen);
    EXPECT_GT(seen.lines.size(), 3u);
    EXPECT_NE(seen.run_on().find(path), std::string::npos) << seen.run_on();
    EXPECT_NE(seen.joined().find("line 34)"), std::string::npos) << seen.joined();
}

// A scenario file with a bad row, refused as it is read.
struct RefusalBox : test::MainWindowFixture {};

// File > Open of a file whose temperature row holds a decimal comma on line
// 34: the refusal's box lies wholly on the screen and shows its whole text,
// the file's name and "line 34" with it.
TEST_F(RefusalBox, ABadRowsRefusalLiesOnTheScreenWithItsFileAndLine) {
    const std::string bad = dir.file("bad-comma.inp");
    std::ofstream(bad) << test::read_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp")
                       << "Begin-Scenario-ProgData\n"
                          "    Begin-Data-Item\n"
                          "        DataType 1\n"
                          "        Applies-To Season July\n"
                          "        Applies-To Area-Method One-County\n"
                          "        Applies-To Area-Type ZUR\n"
                          "        Applies-To Area-Number 38\n"
                          "        Begin-Real-Array\n"
                          "            Dims 24 1 1 1\n"
                          "            Data\n"
                          "             24,5 25 25 25 25 25 25 25 25 25 25 25 25 25 25 25 25 25 25 25 25 25 25 25\n"
                          "        End-Real-Array\n"
                          "    End-Data-Item\n"
                          "End-Scenario-ProgData\n";
    {
        std::istringstream in(test::read_file(bad));
        std::string line;
        for (int n = 0; n < 34; ++n) std::getline(in, line);
        ASSERT_NE(line.find("24,5 25"), std::string::npos) << "line 34: " << line;
    }
    BoxSeen seen;
    test::WhenModalUp up(
        [&](wxDialog& box) {
            seen = SeeBox(box);
            const std::string shot = test::ScreenshotPath("box-refusal");
            std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
            EXPECT_EQ(std::system(("import -window root '" + shot + "' >/dev/null 2>&1").c_str()), 0);
            box.EndModal(wxID_OK);
        },
        [](wxDialog& d) { return dynamic_cast<wxGenericMessageDialog*>(&d) != nullptr; });
    files.script(bad);
    // File > Open, the menu's second item, with the mouse and keys.
    test::OpenFileMenu(frame);
    for (int k = 0; k < 2; ++k) test::RealKey(WXK_DOWN);
    test::RealKey(WXK_RETURN);
    ASSERT_TRUE(test::PumpUntil("the refusal's box up and answered", [&] { return up.came(); }));
    EXPECT_TRUE(seen.faults.empty()) << Faults(seen);
    EXPECT_NE(seen.joined().find("24,5"), std::string::npos) << seen.joined();
    EXPECT_NE(seen.joined().find("bad-comma.inp\", line 34)"), std::string::npos) << seen.joined();
}

// The same on a screen of 800x600, the smallest the program accepts.
TEST(RefusalBoxSmallScreen, ABadRowsRefusalLiesOnTheScreenWithItsFileAndLine) {
    ASSERT_GE(wxGetDisplaySize().x, 1024) << "run from the plain pass";
    ASSERT_TRUE(test::ToolsInstalled({test::kXvfbRun, test::kOpenbox}));
    EXPECT_EQ(test::RunTestsAgain("RefusalBox.ABadRowsRefusalLiesOnTheScreenWithItsFileAndLine", "", "800x600"), 0)
        << "the box on the small screen failed (its output is above)";
}

}  // namespace
}  // namespace zanto
