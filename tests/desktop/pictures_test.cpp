// The program's own pictures and icons on a real dialog, each at the size a
// layout gives it: every one is drawn (not empty) and the dialog's picture
// is saved for a person to look at.
#include "desktop/desktop_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_pictures.hpp"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/statbmp.h>

#include <array>
#include <cstdlib>
#include <filesystem>

namespace zanto {
namespace {

namespace pd = platform::desktop;
using platform::ControlSpec;
using platform::Ctl;
using platform::DialogRecord;

constexpr int kDlgPictures = 9990;
// Sizes in dialog units as the layouts give them: the banner's two, the
// profile editor's three, the question, bad-total and program icons.
constexpr std::array<ControlSpec, 8> kPictures{{
    {1, Ctl::Picture, "", 4, 4, 229, 46, 0, 0, pd::kPicBannerLeft},
    {2, Ctl::Picture, "", 240, 4, 125, 49, 0, 0, pd::kPicBannerRight},
    {3, Ctl::Picture, "", 4, 60, 40, 32, 0, 0, pd::kPicTemperature},
    {4, Ctl::Picture, "", 50, 60, 40, 32, 0, 0, pd::kPicHumidity},
    {5, Ctl::Picture, "", 96, 60, 40, 32, 0, 0, pd::kPicRvp},
    {6, Ctl::Icon, "", 150, 64, 20, 20, 0, 0, pd::kIconQuestion},
    {7, Ctl::Icon, "", 180, 64, 20, 20, 0, 0, pd::kIconBadTotal},
    {8, Ctl::Icon, "", 210, 64, 21, 20, 0, 0, 0},
}};
constexpr platform::DialogLayout kPicturesLayout{kDlgPictures, "Pictures", 370, 100, "MS Sans Serif", 8,
                                                 platform::KeyMode::Standard, false, kPictures};

// How many pixels of the bitmap are not transparent.
int DrawnPixels(const wxBitmap& b) {
    wxImage img = b.ConvertToImage();
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (!img.HasAlpha() || img.GetAlpha(x, y) > 0) ++n;
    return n;
}

TEST(Pictures, EachPictureAndIconIsDrawnAtItsLayoutSize) {
    platform::RegisterDialogLayout(kPicturesLayout);
    const std::string name = "pictures-and-icons";
    std::filesystem::remove(test::ScreenshotPath(name));
    std::vector<std::pair<wxSize, int>> seen;
    test::desktop().dialogs.script(kDlgPictures, [&](DialogRecord& r) {
        for (const ControlSpec& c : kPictures) {
            auto* sb = dynamic_cast<wxStaticBitmap*>(pd::WxDialogs::control_window(r, c.id));
            ASSERT_NE(sb, nullptr) << c.id;
            const wxBitmap b = sb->GetBitmap();
            seen.emplace_back(b.IsOk() ? b.GetSize() : wxSize(), b.IsOk() ? DrawnPixels(b) : 0);
        }
        wxWindow* w = pd::WxDialogs::window_of(r);
        test::AfterPaint(w, [w, name, rec = &r] {
            EXPECT_TRUE(test::SaveScreenshot(w, name));
            platform::DialogClose(*rec);
        });
    });
    DialogRecord rec;
    ASSERT_TRUE(platform::DialogLoad(kDlgPictures, rec));
    platform::DialogModal(rec);
    platform::DialogFree(rec);
    ASSERT_EQ(seen.size(), kPictures.size());
    for (std::size_t i = 0; i < kPictures.size(); ++i) {
        const ControlSpec& c = kPictures[i];
        const wxSize want(test::desktop().dialogs.dlu_x(c.w), test::desktop().dialogs.dlu_y(c.h));
        EXPECT_EQ(seen[i].first, want) << "picture " << c.image;
        // Drawn: a part of the picture's area carries paint.
        EXPECT_GT(seen[i].second, want.x * want.y / 20) << "picture " << c.image;
    }
    EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath(name)));
}

}  // namespace
}  // namespace zanto

namespace zanto {
namespace {

// Puts up a message box of each icon through the platform's boxes and saves
// the whole screen once it is up and painted (the box is then answered with
// OK).
TEST(Pictures, MessageBoxesCarryTheStandardIcons) {
    ASSERT_TRUE(test::ToolsInstalled({test::kImport}));
    const std::pair<platform::BoxIcon, const char*> icons[] = {
        {platform::BoxIcon::Error, "box-error"},
        {platform::BoxIcon::Exclamation, "box-warning"},
        {platform::BoxIcon::Information, "box-information"},
    };
    for (const auto& [icon, name] : icons) {
        const std::string shot = test::ScreenshotPath(name);
        std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
        std::filesystem::remove(shot);
        test::WhenModalUp up([shot](wxDialog& box) {
            const std::string cmd = "import -window root '" + shot + "' >/dev/null 2>&1";
            EXPECT_EQ(std::system(cmd.c_str()), 0);
            box.EndModal(wxID_OK);
        });
        platform::BoxRequest req;
        req.title = "Zanto-VQ";
        req.text = std::string("A box with the ") + name + " icon.";
        req.icon = icon;
        req.buttons = platform::BoxButtons::Ok;
        req.owner = platform::BoxOwner::None;
        test::desktop().boxes.show(req);
        EXPECT_TRUE(up.came()) << name;
        EXPECT_TRUE(std::filesystem::exists(shot)) << name;
    }
}

}  // namespace
}  // namespace zanto
