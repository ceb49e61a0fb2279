// The program's own pictures and icons, drawn at the size their control has
// in its layout: the banner's two pictures, the profile editor's
// temperature, humidity and vapour-pressure pictures, the question icon of
// the range question, the warning icon of a bad total and the program's icon.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

namespace zanto::platform::desktop {

// Picture resource numbers the program draws.
inline constexpr int kPicBannerLeft = 172, kPicBannerRight = 168;
inline constexpr int kPicTemperature = 107, kPicHumidity = 105, kPicRvp = 104;
inline constexpr int kIconBadTotal = 102, kIconQuestion = 103;

// The picture of that resource number, w by h pixels, on a transparent
// background; resource 0 (and any number the program has no picture of) is
// the program's icon.
wxBitmap PictureBitmap(int resource, int w, int h);

// The program's icon, for the main window, the console and the dialogs.
wxIcon ProgramIcon();

}  // namespace zanto::platform::desktop
