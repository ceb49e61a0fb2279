// The program's own pictures and icons (see wx_pictures.hpp), drawn with the
// toolkit's anti-aliased graphics context.
#include "platform/desktop/wx_pictures.hpp"

#include "platform/desktop/zantoapp_icon.hpp"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace zanto::platform::desktop {

namespace {

// Builds the program's bitmaps in memory at the size the caller asks for. PictureBitmap picks a
// painter by resource number and hands it to painted, which prepares a transparent bitmap and
// calls the painter with a graphics context and the size. The painters lay out their shapes as
// fractions of that size plus a few fixed pixel margins, with y growing downwards, and later
// shapes cover earlier ones. Numbers without a painter go to program_icon, which scales the
// built-in XPM instead of drawing.
const wxColour kNavy(0, 0, 112);
const wxColour kPanel(152, 172, 255);
const wxColour kWhite(255, 255, 255);
const wxColour kRoad(64, 64, 80);
const wxColour kSmoke(200, 200, 210);

using Painter = std::function<void(wxGraphicsContext&, double w, double h)>;

// A w by h bitmap, transparent, painted by p.
wxBitmap painted(int w, int h, const Painter& p) {
    // A size of zero or less becomes 1, since an image needs at least one pixel; the painter is
    // given the raised size too.
    w = std::max(1, w);
    h = std::max(1, h);
    wxImage img(w, h);
    img.InitAlpha();
    // InitAlpha leaves the pixels opaque, so the alpha is cleared by hand; without this the
    // picture would sit on a solid rectangle. The casts come before the product so that it is not
    // computed in int.
    std::fill_n(img.GetAlpha(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    wxBitmap bmp(img, 32);
    {
        wxMemoryDC dc(bmp);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        // Without a graphics context the painter is skipped, and the caller gets a fully
        // transparent bitmap rather than an error.
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            p(*gc, w, h);
        }
        dc.SelectObject(wxNullBitmap);
    }
    return bmp;
}

// Fills the path and outlines it in one call. A width of 0 selects the transparent pen, so `line`
// then has no effect. The brush and pen stay set on the context, so code that strokes afterwards
// sets its own pen first.
void fill_path(wxGraphicsContext& gc, const wxGraphicsPath& path, const wxColour& fill, const wxColour& line,
               double width) {
    gc.SetBrush(wxBrush(fill));
    gc.SetPen(width > 0 ? wxPen(line, static_cast<int>(std::lround(width))) : *wxTRANSPARENT_PEN);
    gc.DrawPath(path);
}

// px is the font height, held to at least 6. DrawText takes the top left corner, so half the
// measured extent is taken off the centre: a text of 20 by 10 centred on (50, 40) starts at (40,
// 35).
void text_centred(wxGraphicsContext& gc, const wxString& t, double cx, double cy, double px, const wxColour& c) {
    gc.SetFont(wxFont(wxFontInfo(wxSize(0, std::max(6, static_cast<int>(px)))).Family(wxFONTFAMILY_SWISS).Bold()), c);
    double tw = 0, th = 0;
    gc.GetTextExtent(t, &tw, &th);
    gc.DrawText(t, cx - tw / 2, cy - th / 2);
}

// The left banner picture: a car on a road into the distance, leaving a
// trail of exhaust, on a navy plate.
void banner_left(wxGraphicsContext& gc, double w, double h) {
    wxGraphicsPath plate = gc.CreatePath();
    plate.AddRoundedRectangle(1, 1, w - 2, h - 2, std::min(w, h) / 6);
    fill_path(gc, plate, kNavy, kWhite, 1);
    // The road, narrowing to the horizon at the right.
    const double hz = h * 0.35;
    // The near edge runs along the bottom from 0.04w to 0.55w; the far edge is 6 pixels high at
    // 0.96w. The dashed line starts near the middle of the one (0.30w) and ends at the middle of
    // the other (hz + 5).
    wxGraphicsPath road = gc.CreatePath();
    road.MoveToPoint(w * 0.04, h - 4);
    road.AddLineToPoint(w * 0.96, hz + 2);
    road.AddLineToPoint(w * 0.96, hz + 8);
    road.AddLineToPoint(w * 0.55, h - 4);
    road.CloseSubpath();
    fill_path(gc, road, kRoad, kRoad, 0);
    gc.SetPen(wxPen(wxColour(255, 220, 0), 2, wxPENSTYLE_SHORT_DASH));
    gc.StrokeLine(w * 0.30, h - 6, w * 0.96, hz + 5);
    // The car: body, cabin and wheels.
    const double cx = w * 0.30, cy = h * 0.50, cw = w * 0.22, ch = h * 0.16;
    wxGraphicsPath body = gc.CreatePath();
    body.AddRoundedRectangle(cx, cy, cw, ch, ch / 3);
    fill_path(gc, body, kPanel, kWhite, 1);
    wxGraphicsPath cabin = gc.CreatePath();
    cabin.MoveToPoint(cx + cw * 0.22, cy);
    cabin.AddLineToPoint(cx + cw * 0.34, cy - ch * 0.75);
    cabin.AddLineToPoint(cx + cw * 0.70, cy - ch * 0.75);
    cabin.AddLineToPoint(cx + cw * 0.84, cy);
    cabin.CloseSubpath();
    fill_path(gc, cabin, kPanel, kWhite, 1);
    for (double wheel_x : {cx + cw * 0.22, cx + cw * 0.78}) {
        wxGraphicsPath wheel = gc.CreatePath();
        wheel.AddCircle(wheel_x, cy + ch, ch * 0.42);
        fill_path(gc, wheel, wxColour(20, 20, 20), kWhite, 1);
    }
    // The exhaust trail behind it, fading.
    for (int i = 0; i < 4; ++i) {
        // Each puff is larger, further left, higher and fainter than the last: the radius goes
        // from 0.30 to 0.72 of ch while the alpha falls 220, 175, 130, 85. More puffs need a
        // smaller alpha step, as a sixth would come out below zero.
        const double r = ch * (0.30 + 0.14 * i);
        wxGraphicsPath puff = gc.CreatePath();
        puff.AddCircle(cx - r * 1.2 - i * ch * 0.55, cy + ch * 0.75 - i * ch * 0.35, r);
        fill_path(gc, puff, wxColour(kSmoke.Red(), kSmoke.Green(), kSmoke.Blue(), 220 - 45 * i), kSmoke, 0);
    }
    // The sun over the horizon.
    wxGraphicsPath sun = gc.CreatePath();
    // The radius is larger than the height of the centre above the horizon, so the disc dips below
    // it: with h = 100 the horizon is at 35 and the sun spans 18 to 42.
    sun.AddCircle(w * 0.80, hz - h * 0.05, h * 0.12);
    fill_path(gc, sun, wxColour(255, 200, 60), wxColour(255, 200, 60), 0);
}

// The right banner picture: a dial of emission rate, needle in the green.
void banner_right(wxGraphicsContext& gc, double w, double h) {
    wxGraphicsPath plate = gc.CreatePath();
    plate.AddRoundedRectangle(1, 1, w - 2, h - 2, std::min(w, h) / 6);
    fill_path(gc, plate, kNavy, kWhite, 1);
    // The centre of the dial lies low on the plate because just the upper half circle is drawn;
    // the smaller of the two limits keeps the radius within both width and height.
    const double cx = w / 2, cy = h * 0.84, r = std::min(w * 0.42, h * 0.70);
    const wxColour bands[3] = {wxColour(60, 190, 80), wxColour(240, 200, 40), wxColour(220, 50, 40)};
    for (int i = 0; i < 3; ++i) {
        wxGraphicsPath arc = gc.CreatePath();
        // With y downwards, angles from pi to 2 pi run from the left over the top to the right.
        // Each band takes 60 degrees, so green covers 180 to 240, yellow 240 to 300 and red 300 to
        // 360.
        arc.AddArc(cx, cy, r, M_PI + i * M_PI / 3, M_PI + (i + 1) * M_PI / 3, true);
        gc.SetPen(wxPen(bands[i], std::max(3, static_cast<int>(r / 5))));
        gc.StrokePath(arc);
    }
    gc.SetPen(wxPen(kWhite, 1));
    // Seven marks stand 30 degrees apart, both ends included. They end at 0.82r, inside the bands,
    // whose stroke is centred on r.
    for (int k = 0; k <= 6; ++k) {
        const double a = M_PI + k * M_PI / 6;
        gc.StrokeLine(cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72, cx + std::cos(a) * r * 0.82,
                      cy + std::sin(a) * r * 0.82);
    }
    // 1.22 pi is about 220 degrees, which falls in the green band (180 to 240). The needle is a
    // fixed drawing, not a reading; the hub is painted after it to cover its foot.
    const double a = M_PI * 1.22;
    gc.SetPen(wxPen(kWhite, 3));
    gc.StrokeLine(cx, cy, cx + std::cos(a) * r * 0.78, cy + std::sin(a) * r * 0.78);
    wxGraphicsPath hub = gc.CreatePath();
    hub.AddCircle(cx, cy, r * 0.09);
    fill_path(gc, hub, kWhite, kWhite, 0);
    text_centred(gc, "g/km", cx, cy - r * 0.40, r * 0.26, kWhite);
}

// A thermometer with its red column.
void thermometer(wxGraphicsContext& gc, double w, double h) {
    const double cx = w / 2, bulb = std::min(w, h) * 0.16, tube = bulb * 0.9;
    // `by` is the centre of the bulb, set so that the bulb ends 3 pixels above the bottom edge.
    const double top = h * 0.06, by = h - bulb - 3;
    wxGraphicsPath glass = gc.CreatePath();
    glass.AddRoundedRectangle(cx - tube / 2, top, tube, by - top, tube / 2);
    glass.AddCircle(cx, by, bulb);
    fill_path(gc, glass, kWhite, wxColour(60, 60, 60), 1);
    wxGraphicsPath column = gc.CreatePath();
    column.AddRectangle(cx - tube / 4, h * 0.32, tube / 2, by - h * 0.32);
    column.AddCircle(cx, by, bulb * 0.7);
    fill_path(gc, column, wxColour(210, 30, 30), wxColour(210, 30, 30), 0);
    gc.SetPen(wxPen(wxColour(60, 60, 60), 1));
    for (int k = 0; k < 5; ++k) {
        // Dividing by 4 spreads the five marks from just below the rounded top of the tube to the
        // top of the bulb. At 100 by 100 they run from y = 20.4 to y = 65.
        const double y = top + tube + k * (by - bulb - top - tube) / 4;
        gc.StrokeLine(cx + tube / 2 + 2, y, cx + tube / 2 + 7, y);
    }
}

// A drop of water.
void drop(wxGraphicsContext& gc, double w, double h) {
    const double cx = w / 2, r = std::min(w * 0.30, h * 0.30), cy = h - r - 3;
    wxGraphicsPath p = gc.CreatePath();
    // The outline is one continuous path: from the tip down the right side to (cx + r, cy), round
    // the bottom, and back up the left side. Each piece starts where the last one ended, so their
    // order matters.
    p.MoveToPoint(cx, h * 0.06);
    p.AddCurveToPoint(cx + r * 0.3, cy - r * 1.3, cx + r, cy - r * 0.6, cx + r, cy);
    p.AddArc(cx, cy, r, 0, M_PI, true);
    p.AddCurveToPoint(cx - r, cy - r * 0.6, cx - r * 0.3, cy - r * 1.3, cx, h * 0.06);
    p.CloseSubpath();
    fill_path(gc, p, wxColour(40, 120, 230), wxColour(0, 60, 160), 1);
    wxGraphicsPath shine = gc.CreatePath();
    shine.AddEllipse(cx - r * 0.55, cy - r * 0.45, r * 0.30, r * 0.55);
    fill_path(gc, shine, wxColour(255, 255, 255, 170), kWhite, 0);
}

// A fuel pump with its gauge (vapour pressure of the fuel).
void fuel_pump(wxGraphicsContext& gc, double w, double h) {
    // The body is shifted left of the centre to leave room for the hose, whose control points
    // reach 1.6 pw from px, that is 0.9 pw right of the centre.
    const double pw = std::min(w * 0.45, h * 0.62), px = w / 2 - pw * 0.7, top = h * 0.08, bottom = h - 3;
    wxGraphicsPath pump = gc.CreatePath();
    pump.AddRoundedRectangle(px, top, pw, bottom - top, 3);
    fill_path(gc, pump, wxColour(40, 150, 60), wxColour(20, 80, 30), 1);
    wxGraphicsPath window = gc.CreatePath();
    window.AddRectangle(px + pw * 0.15, top + 4, pw * 0.7, (bottom - top) * 0.32);
    fill_path(gc, window, kWhite, wxColour(20, 80, 30), 1);
    gc.SetPen(wxPen(wxColour(200, 0, 0), 2));
    // The needle starts just above the lower edge of the window and rises to the right, staying
    // within the window's width.
    const double gx = px + pw / 2, gy = top + 4 + (bottom - top) * 0.30;
    gc.StrokeLine(gx, gy, gx + pw * 0.25, gy - (bottom - top) * 0.22);
    wxGraphicsPath hose = gc.CreatePath();
    hose.MoveToPoint(px + pw, top + (bottom - top) * 0.45);
    hose.AddCurveToPoint(px + pw * 1.6, top + (bottom - top) * 0.45, px + pw * 1.6, top + 2, px + pw * 1.25, top + 2);
    gc.SetPen(wxPen(wxColour(30, 30, 30), 2));
    gc.StrokePath(hose);
}

// A round icon with a sign on it.
void round_sign(wxGraphicsContext& gc, double w, double h, const wxColour& fill, const wxString& sign) {
    const double r = std::min(w, h) / 2 - 1;
    wxGraphicsPath c = gc.CreatePath();
    c.AddCircle(w / 2, h / 2, r);
    // ChangeLightness takes 100 as unchanged, so 60 gives a darker rim of the same hue.
    fill_path(gc, c, fill, fill.ChangeLightness(60), 1);
    text_centred(gc, sign, w / 2, h / 2, r * 1.5, kWhite);
}

// A warning triangle with "!".
void warning(wxGraphicsContext& gc, double w, double h) {
    const double s = std::min(w, h) - 2, x0 = (w - s) / 2, y0 = (h - s) / 2;
    wxGraphicsPath t = gc.CreatePath();
    t.MoveToPoint(x0 + s / 2, y0);
    t.AddLineToPoint(x0 + s, y0 + s);
    t.AddLineToPoint(x0, y0 + s);
    t.CloseSubpath();
    fill_path(gc, t, wxColour(250, 200, 20), wxColour(120, 80, 0), 1);
    // The sign sits below the middle of the triangle's height, where the shape is wide enough to
    // hold it.
    text_centred(gc, "!", w / 2, y0 + s * 0.62, s * 0.62, wxColour(0, 0, 0));
}

// A size that is not positive keeps the icon's own size. Otherwise the icon is scaled to a square
// of the shorter side and centred on a w by h canvas, so it is not stretched to the control: 48 by
// 32 gives a 32 pixel icon at (8, 0).
wxBitmap program_icon(int w, int h) {
    wxImage img(wxBitmap(zantoapp_xpm).ConvertToImage());
    if (w > 0 && h > 0 && (img.GetWidth() != w || img.GetHeight() != h)) {
        const int side = std::min(w, h);
        img.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
        img.Resize(wxSize(w, h), wxPoint((w - side) / 2, (h - side) / 2));
    }
    return wxBitmap(img);
}

}  // namespace

wxBitmap PictureBitmap(int resource, int w, int h) {
    switch (resource) {
        case kPicBannerLeft: return painted(w, h, banner_left);
        case kPicBannerRight: return painted(w, h, banner_right);
        case kPicTemperature: return painted(w, h, thermometer);
        case kPicHumidity: return painted(w, h, drop);
        case kPicRvp: return painted(w, h, fuel_pump);
        case kIconQuestion:
            // round_sign also needs a colour and a sign, so the lambda supplies them to fit the
            // Painter signature.
            return painted(w, h, [](wxGraphicsContext& gc, double pw, double ph) {
                round_sign(gc, pw, ph, wxColour(30, 90, 200), "?");
            });
        case kIconBadTotal: return painted(w, h, warning);
        default: return program_icon(w, h);
    }
}

// Made straight from the XPM at its own size, without the scaling of program_icon.
wxIcon ProgramIcon() { return wxIcon(zantoapp_xpm); }

}  // namespace zanto::platform::desktop
