// Layout tables of the scenario editor: the tab set 141, the list page 127,
// the wizard pages 128, 129, 130, the program-constant pages 134, 154, 135,
// 136, 137 and the output pages 131, 132, 133 shown inside page 130.
// Places and sizes are in dialog units; the pages are children of the tab
// control 1311 (the output pages of the tab control 1219).
#include "ui/wizard/wizard_ids.hpp"

#include "platform/dialog.hpp"

namespace zanto::ui::wizard {

namespace {

using platform::ControlSpec;
using platform::Ctl;
using platform::DialogLayout;
using platform::KeyMode;
namespace st = platform::style;

// A hidden control still has its number and its place in the record, so code that addresses it by
// number keeps working. That allows two controls to share a spot: on page 128 the hidden "State"
// radio and the visible "ZUR" radio both stand at x 14, y 32. Before showing a hidden control,
// check what is already drawn at its place.
constexpr unsigned kHid = st::kHidden;
// Used alone, it leaves a control in view but out of reach, as with the I/M schedule group of page
// 129 and the Quilmard radio of page 130. Together with kHid the control is neither seen nor
// usable. Both give only the state at creation; code that runs later can change it, so the tables
// do not tell what the user finds on a page in use.
constexpr unsigned kDis = st::kDisabled;
// Set on the first radio of each set, such as "All" of the model years and again "All" of the
// vehicle classes on page 129. A set runs from its marked radio to the next marked control, so the
// order of the entries matters: a radio moved past a marked one would join the other set, and
// without the second mark the two choices on page 129 would merge into one. The mark may sit on a
// hidden radio, as "State" on page 128 shows.
constexpr unsigned kGrp = st::kGroupStart;

// The page size inside the tab control.
constexpr int kPageW = 500, kPageH = 340;
// The navigation row as created (the page layout centres it).
constexpr int kNavY = 322, kNavW = 56, kNavH = 14;

// The same four buttons with the same numbers go on each wizard page, so one callback can serve
// them all; the numbers do not clash because each page has its own record. The buttons are 56 wide
// with 6 between them, hence x 130, 192, 254 and 316, and end at y 336 inside the page height of
// 340. The macro has no comma at its end, so the table using it must add one. Page 130 puts a
// fifth button at x 380, just right of Finish, which ends at 372.
#define ZANTO_NAV_BUTTONS                                                  \
    {nav::kCancel, Ctl::Button, "Cancel", 130, kNavY, kNavW, kNavH, 0, 0, 0},   \
    {nav::kBack, Ctl::Button, "< Back", 192, kNavY, kNavW, kNavH, 0, 0, 0},     \
    {nav::kNext, Ctl::Button, "Next >", 254, kNavY, kNavW, kNavH, 0, 0, 0},     \
    {nav::kFinish, Ctl::Button, "Finish", 316, kNavY, kNavW, kNavH, 0, 0, 0}

// ---- 141: the tab set ----------------------------------------------------------
constexpr ControlSpec kTabSet[] = {
    {dlg141::kHidden, Ctl::Static, "", 7, 2, 60, 10, kHid, 0, 0},
    {dlg141::kTabs, Ctl::Tab, "", 0, 19, 509, 376, 0, 0, 0},
};

// ---- 127: the scenario list ------------------------------------------------------
// Regime rows 1..7 in the left half, 8..13 in the right half: the label
// right-aligned (wide enough for the longest class and fuel), then the
// fields of the two reductions and of the start year.
constexpr int kRegimeLabelW = 158, kRegimeCol = 244;
// Left edge of a half of the regime block: 6 for column 0 and 250 for column 1. Labels, headings
// and fields are all derived from it, so changing kRegimeCol moves the whole right half together.
constexpr int RegimeLabelX(int col) { return 6 + col * kRegimeCol; }
// Fields begin 2 units after the label and follow at steps of 26. Column 0 gives x 166, 192 and
// 218, column 1 gives 410, 436 and 462. The start year is 30 wide, so the left half ends at 248,
// just short of the right half's labels at 250, and the right half ends at 492, inside the group
// box that ends at 496. There is hardly any room to widen a label or a field without changing
// kRegimeCol as well.
constexpr int RegimeFieldX(int col, int field) { return RegimeLabelX(col) + kRegimeLabelW + 2 + 26 * field; }
// One label and three fields. The argument r serves only to disable the second field of row 13;
// the place comes from col and row, where row counts from 0 within its half. Row 0 has its fields
// at y 220 and row 6 at 298, ending at 310, inside the group box that ends at 312, so an eighth
// row would not fit. Labels sit 2 units lower than the fields to line up with the text in them.
// They carry -1 as their number, since no code needs to address them.
#define ZANTO_REGIME_ROW(r, label, hi, su, yr, col, row)                                                         \
    {-1, Ctl::Static, label, RegimeLabelX(col), 222 + (row) * 13, kRegimeLabelW, 10, st::kAlignRight, 0, 0},   \
    {hi, Ctl::Edit, "", RegimeFieldX(col, 0), 220 + (row) * 13, 24, 12, 0, 0, 0},                                 \
    {su, Ctl::Edit, "", RegimeFieldX(col, 1), 220 + (row) * 13, 24, 12, (r) == 13 ? kDis : 0u, 0, 0},            \
    {yr, Ctl::Edit, "", RegimeFieldX(col, 2), 220 + (row) * 13, 30, 12, 0, 0, 0}
// Headings for one half, placed with the same functions as the fields so that they stay above
// them. "% Reduction" is 50 wide because it spans the first two fields: 24, a gap of 2, and 24
// again. The two heading lines stand at y 196 and 206 and end at 215, which leaves 5 units before
// the first row at 220; "Category-Fuel" takes a single line between the two heights.
#define ZANTO_REGIME_HEADS(col)                                                                                   \
    {-1, Ctl::Static, "Category-Fuel", RegimeLabelX(col), 198, kRegimeLabelW, 10, st::kAlignRight, 0, 0},       \
    {-1, Ctl::Static, "% Reduction", RegimeFieldX(col, 0), 196, 50, 9, st::kAlignCenter, 0, 0},                  \
    {-1, Ctl::Static, "Highs", RegimeFieldX(col, 0), 206, 26, 9, 0, 0, 0},                                        \
    {-1, Ctl::Static, "Supers", RegimeFieldX(col, 1), 206, 26, 9, 0, 0, 0},                                       \
    {-1, Ctl::Static, "Start", RegimeFieldX(col, 2), 196, 30, 9, 0, 0, 0},                                        \
    {-1, Ctl::Static, "Year", RegimeFieldX(col, 2), 206, 30, 9, 0, 0, 0}

// The numbers given to the regime rows are written out here and repeated in dlg127::kRegimeFields,
// where row r stands at [r - 1] in the same order: high, super-high, start year. Row 5, for
// example, is 1571, 1543, 1544 in both. The two lists must be changed together, or a value would
// be read from or shown in the wrong row. The numbers do not rise with the rows, so they cannot be
// computed. The page has its own Finish and Cancel buttons in place of the navigation row; its
// Cancel has the same number as nav::kCancel, its Finish a different one from nav::kFinish.
constexpr ControlSpec kListPage[] = {
    {dlg127::kListCaption, Ctl::Static, "List of Available Scenarios", 10, 6, 200, 10, 0, 0, 0},
    {dlg127::kList, Ctl::List, "", 10, 18, 230, 92, 0, 0, 0},
    {dlg127::kFileStatus, Ctl::Static, "File Name", 10, 114, 480, 10, 0, 0, 0},
    {dlg127::kSummaryGroup, Ctl::Group, "Current Scenario Data", 250, 6, 240, 104, 0, 0, 0},
    {dlg127::kXofY, Ctl::Static, "XofY", 258, 20, 224, 10, 0, 0, 0},
    {dlg127::kTitle, Ctl::Static, "title", 258, 34, 224, 20, 0, 0, 0},
    {dlg127::kYear, Ctl::Static, "year", 258, 58, 224, 10, 0, 0, 0},
    {dlg127::kSeason, Ctl::Static, "Season", 258, 72, 224, 10, 0, 0, 0},
    {dlg127::kMode, Ctl::Static, "prog_mode", 258, 86, 224, 10, 0, 0, 0},
    {dlg127::kAddNew, Ctl::Button, "Add New Scenario", 10, 130, 88, 14, 0, 0, 0},
    {dlg127::kEdit, Ctl::Button, "Edit Scenario", 104, 130, 88, 14, 0, 0, 0},
    {dlg127::kDelete, Ctl::Button, "Delete Scenario", 198, 130, 88, 14, 0, 0, 0},
    {dlg127::kIMPrograms, Ctl::Button, "IM Program Parameters", 292, 130, 100, 14, kDis, 0, 0},
    {dlg127::kSave, Ctl::Button, "Save", 10, 150, 88, 14, 0, 0, 0},
    {dlg127::kSaveAs, Ctl::Button, "Save As...", 104, 150, 88, 14, 0, 0, 0},
    {dlg127::kRun, Ctl::Button, "Run", 198, 150, 88, 14, 0, 0, 0},
    {dlg127::kFinish, Ctl::Button, "Finish Editing", 292, 150, 100, 14, 0, 0, 0},
    {dlg127::kCancel, Ctl::Button, "Cancel", 398, 150, 88, 14, 0, 0, 0},
    {dlg127::kApplyRegime, Ctl::Check, "Apply Regime Changes *", 10, 176, 160, 10, 0, 0, 0},
    {dlg127::kRegimeGroup, Ctl::Group, "Regime Size Change Data", 4, 188, 492, 124, 0, 0, 0},
    ZANTO_REGIME_HEADS(0),
    ZANTO_REGIME_HEADS(1),
    ZANTO_REGIME_ROW(1, "Private Car-Petrol:", 1559, 1521, 1522, 0, 0),
    ZANTO_REGIME_ROW(2, "Taxi-LPG:", 1560, 1523, 1524, 0, 1),
    ZANTO_REGIME_ROW(3, "Public Light Bus-LPG:", 1561, 1525, 1526, 0, 2),
    ZANTO_REGIME_ROW(4, "Private Light Bus >3.5t-LPG:", 1562, 1527, 1528, 0, 3),
    ZANTO_REGIME_ROW(5, "Public Light Bus-Diesel:", 1571, 1543, 1544, 0, 4),
    ZANTO_REGIME_ROW(6, "Light Goods Vehicle <=3.5t-Diesel:", 1567, 1535, 1536, 0, 5),
    ZANTO_REGIME_ROW(7, "Light Goods Vehicle 3.5-5.5t-Diesel:", 1565, 1533, 1534, 0, 6),
    ZANTO_REGIME_ROW(8, "Medium Goods Vehicle 6.4-15t-Diesel:", 1564, 1531, 1532, 1, 0),
    ZANTO_REGIME_ROW(9, "Medium and Heavy Goods Vehicle >15t-Diesel:", 1563, 1529, 1530, 1, 1),
    ZANTO_REGIME_ROW(10, "Non-Franchised Bus <=6.4t-Diesel:", 1570, 1541, 1542, 1, 2),
    ZANTO_REGIME_ROW(11, "Non-Franchised Bus 6.4-15t-Diesel:", 1569, 1539, 1540, 1, 3),
    ZANTO_REGIME_ROW(12, "Non-Franchised Bus >15t-Diesel:", 1568, 1537, 1538, 1, 4),
    ZANTO_REGIME_ROW(13, "Motorcycle-Petrol:", 1572, 1545, 1546, 1, 5),
    {dlg127::kRegimeNote, Ctl::Static,
     "* The Model has taken into account the existing I/M Programs for PC-Petrol, Taxi-LPG, PLB-LPG "
     "and PrLB-LPB",
     10, 314, 480, 20, 0, 0, 0},
};

// ---- 128: area, calendar years, alternate base year, season ------------------------
constexpr ControlSpec kAreaPage[] = {
    {-1, Ctl::Static,
     "Basic scenario data - Select Area, Calculation Method, Calendar Year, Alternate Base Year and Season",
     10, 4, 480, 10, 0, 0, 0},
    {dlg128::kAreaGroup, Ctl::Group, "Step 1 - Geographic Area", 6, 18, 238, 150, 0, 0, 0},
    {dlg128::kState, Ctl::Radio, "State", 14, 32, 60, 10, kHid | kDis | kGrp, 0, 0},
    {dlg128::kBasin, Ctl::Radio, "Air Basin", 14, 44, 60, 10, kHid | kDis, 0, 0},
    {dlg128::kDistrict, Ctl::Radio, "District", 14, 56, 60, 10, kHid | kDis, 0, 0},
    {dlg128::kZur, Ctl::Radio, "ZUR", 14, 32, 60, 10, 0, 0, 0},
    {dlg128::kHiddenType, Ctl::Radio, "Hidden", 14, 68, 60, 10, kHid, 0, 0},
    {dlg128::kAreaType, Ctl::Static, "Area Type: Air Basin", 84, 32, 150, 10, 0, 0, 0},
    {dlg128::kAreaListGroup, Ctl::Group, "", 12, 80, 226, 40, 0, 0, 0},
    {dlg128::kAreaCaption, Ctl::Static, "Air Basin Name", 18, 90, 120, 10, 0, 0, 0},
    {dlg128::kAreaList, Ctl::Combo, "", 18, 102, 214, 120, 0, 0, 0},
    {dlg128::kMethodGroup, Ctl::Group, "Calculation Method", 12, 122, 226, 40, kHid | kDis, 0, 0},
    {dlg128::kMethodText, Ctl::Static, "", 18, 132, 200, 10, kHid | kDis, 0, 0},
    {dlg128::kBySubArea, Ctl::Radio, "By Sub-Area", 18, 146, 80, 10, kHid | kDis | kGrp, 0, 0},
    {dlg128::kUseAverage, Ctl::Radio, "Use Average", 110, 146, 80, 10, kHid | kDis, 0, 0},
    {dlg128::kSchedNote, Ctl::Static,
     "If geographic area settings are changed, all changes to I/M schedules will be reset.", 10, 172, 234,
     20, 0, 0, 0},
    {-1, Ctl::Static, "Scenario Year for Output", 256, 18, 200, 10, 0, 0, 0},
    {dlg128::kCalGroup, Ctl::Group, "Step 2a - Calendar Year", 252, 30, 242, 50, 0, 0, 0},
    {dlg128::kCalSelect, Ctl::Button, "Select", 260, 44, 50, 14, 0, 0, 0},
    {dlg128::kCalText, Ctl::Static, "4 Years selected ranging from 2005 to 2020", 260, 62, 228, 10, 0, 0, 0},
    {dlg128::kAltGroup, Ctl::Group, "Step 2b - Alternate Base Year", 252, 86, 242, 74, kDis, 0, 0},
    {dlg128::kAltButton, Ctl::Button, "Inactive", 260, 100, 50, 14, kDis, 0, 0},
    {dlg128::kAltText, Ctl::Static, "Status: Inactive", 260, 118, 228, 10, kDis, 0, 0},
    {dlg128::kAltNote, Ctl::Static, "OPTIONAL: Selecting this option overrides ZANTO-VQ default base year.",
     260, 132, 228, 20, kDis, 0, 0},
    {dlg128::kSeasonGroup, Ctl::Group, "Step 3 -- Season or Month", 252, 166, 242, 40, 0, 0, 0},
    {dlg128::kSeason, Ctl::Combo, "", 260, 182, 120, 160, 0, 0, 0},
    ZANTO_NAV_BUTTONS,
};

// ---- 129: title, model years, vehicle classes, I/M schedule -------------------------
constexpr ControlSpec kTitlePage[] = {
    {-1, Ctl::Static, "Basic scenario data - Select or Enter Scenario Title", 10, 4, 480, 10, 0, 0, 0},
    {dlg129::kTitleGroup, Ctl::Group, "Step 4 -- Scenario Title for Reports", 6, 18, 488, 60, 0, 0, 0},
    {dlg129::kTitle, Ctl::Edit, "", 14, 32, 400, 12, st::kHScroll, 0, 0},
    {dlg129::kDefaultTitle, Ctl::Button, "Default Title", 420, 31, 66, 14, 0, 0, 0},
    {dlg129::kLongNote, Ctl::Static, "In Zanto Impact Rate reports, titles over 40 characters will be truncated!",
     14, 52, 400, 10, 0, 0, 0},
    {dlg129::kMYrGroup, Ctl::Group, "Step 5 - Model Years", 6, 84, 488, 44, 0, 0, 0},
    {dlg129::kMYrAll, Ctl::Radio, "All", 14, 98, 40, 10, kGrp, 0, 0},
    {dlg129::kMYrModify, Ctl::Radio, "Modify", 60, 98, 50, 10, 0, 0, 0},
    {dlg129::kMYrText, Ctl::Static, "MODIFIED: 33 of 55 model years included", 120, 98, 360, 10, 0, 0, 0},
    {dlg129::kVehGroup, Ctl::Group, "Step 6 - Vehicle Classes", 6, 134, 488, 44, 0, 0, 0},
    {dlg129::kVehAll, Ctl::Radio, "All", 14, 148, 40, 10, kGrp, 0, 0},
    {dlg129::kVehModify, Ctl::Radio, "Modify", 60, 148, 50, 10, 0, 0, 0},
    {dlg129::kVehText, Ctl::Static, "MODIFIED: 5 of 13 vehicle classes included", 120, 148, 360, 10, 0, 0, 0},
    {dlg129::kIMGroup, Ctl::Group, "Step 7 - I/M Program Schedule", 6, 184, 488, 44, kDis, 0, 0},
    {dlg129::kIMDefault, Ctl::Radio, "Default", 14, 198, 50, 10, kDis | kGrp, 0, 0},
    {dlg129::kIMModify, Ctl::Radio, "Modify", 70, 198, 50, 10, kDis, 0, 0},
    {dlg129::kIMText, Ctl::Static, "MODIFIED: I/M Schedule edited", 130, 198, 350, 10, kDis, 0, 0},
    ZANTO_NAV_BUTTONS,
};

// ---- 130: scenario type and the output tabs -----------------------------------------
constexpr ControlSpec kModePage[] = {
    {dlg130::kTalvek, Ctl::Radio, "Talvek - Area Emission Estimate", 10, 6, 160, 10, kGrp, 0, 0},
    {dlg130::kZanto, Ctl::Radio, "Zanto - Area fleet average emissions", 175, 6, 165, 10, 0, 0, 0},
    {dlg130::kQuilmard, Ctl::Radio, "Quilmard - Detailed vehicle data", 345, 6, 150, 10, kDis, 0, 0},
    {dlg130::kInvalid, Ctl::Radio, "Invalid Selection", 10, 18, 100, 10, kHid | kDis, 0, 0},
    {dlg130::kOutputTabs, Ctl::Tab, "", 4, 20, 492, 296, 0, 0, 0},
    ZANTO_NAV_BUTTONS,
    {nav::kEditConstants, Ctl::Button, "Edit Program Constants", 380, kNavY, 90, kNavH, 0, 0, 0},
};

// ---- 131: TALVEK outputs -------------------------------------------------------------
constexpr ControlSpec kTalvekPage[] = {
    {-1, Ctl::Static, "Scenario Type: TALVEK Area-Specific Planning Emissions Inventory (tonnes/day)", 6, 4,
     470, 10, 0, 0, 0},
    {-1, Ctl::Group, "TALVEK Inventory Files and Reports", 4, 16, 280, 200, 0, 0, 0},
    {dlg131::kTvk, Ctl::Check, "Planning Inventory (TVK)", 12, 28, 150, 10, kHid | kDis, 0, 0},
    {dlg131::kTvkStandard, Ctl::Check, "Standard", 170, 28, 50, 10, kHid | kDis, 0, 0},
    {dlg131::kTvkHD, Ctl::Check, "HD Detail", 224, 28, 54, 10, kHid | kDis, 0, 0},
    {dlg131::kCsv, Ctl::Check, "Detailed Emission Estimates (CSV)", 12, 42, 150, 10, 0, 0, 0},
    {dlg131::kCsvStandard, Ctl::Check, "Standard", 170, 42, 50, 10, 0, 0, 0},
    {dlg131::kCsvModelYears, Ctl::Check, "Model Years", 224, 42, 54, 10, 0, 0, 0},
    {dlg131::kBcd, Ctl::Check, "DORAX5  (BCD)", 12, 56, 150, 10, kHid | kDis, 0, 0},
    {dlg131::kCtf, Ctl::Check, "PYRANTE/WOLK  (CTF)", 12, 70, 150, 10, kHid | kDis, 0, 0},
    {dlg131::kWeight, Ctl::Check, "Weighted Model Year Activity (WT)", 12, 84, 150, 10, 0, 0, 0},
    {dlg131::kTkn, Ctl::Check, "Detailed Outputs (TKN)", 12, 98, 150, 10, 0, 0, 0},
    {dlg131::kTknModelYears, Ctl::Check, "Model Yrs", 24, 112, 60, 10, 0, 0, 0},
    {dlg131::kTknTechGroups, Ctl::Check, "Tech Groups", 90, 112, 60, 10, 0, 0, 0},
    {dlg131::kTknSpeeds, Ctl::Check, "Speeds", 156, 112, 50, 10, kDis, 0, 0},
    {dlg131::kSpeedGroup, Ctl::Group, "Speed categories...", 20, 128, 200, 30, 0, 0, 0},
    {dlg131::kBin1, Ctl::Radio, "1.6", 28, 142, 40, 10, kHid | kDis | kGrp, 0, 0},
    {dlg131::kBin5, Ctl::Radio, "8", 74, 142, 40, 10, kDis, 0, 0},
    {dlg131::kBin10, Ctl::Radio, "16 km/h", 120, 142, 50, 10, kDis, 0, 0},
    {-1, Ctl::Group, "Output Frequency", 292, 16, 190, 32, 0, 0, 0},
    {dlg131::kHour, Ctl::Radio, "Hour", 300, 30, 50, 10, kGrp, 0, 0},
    {dlg131::kDay, Ctl::Radio, "Day", 360, 30, 50, 10, 0, 0, 0},
    {-1, Ctl::Group, "Output Particulate As...", 292, 54, 190, 32, kDis, 0, 0},
    {out::kTotalPM, Ctl::Radio, "Total PM", 300, 68, 50, 10, kDis | kGrp, 0, 0},
    {out::kPM10, Ctl::Radio, "PM10", 356, 68, 50, 10, kDis, 0, 0},
    {out::kPM25, Ctl::Radio, "PM2.5", 412, 68, 50, 10, kDis, 0, 0},
    {-1, Ctl::Group, "Output Hydrocarbons As...", 292, 92, 190, 32, 0, 0, 0},
    {out::kTOG, Ctl::Radio, "TOG", 300, 106, 40, 10, kGrp, 0, 0},
    {out::kTHC, Ctl::Radio, "THC", 344, 106, 40, 10, 0, 0, 0},
    {out::kVOC, Ctl::Radio, "VOC", 388, 106, 40, 10, 0, 0, 0},
    {out::kCH4, Ctl::Radio, "CH4", 432, 106, 40, 10, 0, 0, 0},
};

// ---- 133: ZANTO outputs ---------------------------------------------------------------
constexpr ControlSpec kZantoPage[] = {
    {-1, Ctl::Static,
     "Scenario Type: ZANTO -- Area-specific fleet average emissions (g/activity) for selected temperatures, "
     "relative humidites, and speeds",
     6, 4, 470, 20, 0, 0, 0},
    {-1, Ctl::Group, "Configure ZANTO Outputs", 4, 28, 200, 80, 0, 0, 0},
    {dlg133::kTemps, Ctl::Button, "Temperatures", 12, 42, 90, 14, 0, 0, 0},
    {dlg133::kHumids, Ctl::Button, "Relative Humidities", 12, 62, 90, 14, 0, 0, 0},
    {dlg133::kSpeeds, Ctl::Button, "Speed...", 12, 82, 90, 14, 0, 0, 0},
    {-1, Ctl::Group, "Zanto Rate Files", 212, 28, 200, 80, 0, 0, 0},
    {dlg133::kBin, Ctl::Check, "Binary Impacts (BIN)", 220, 42, 150, 10, kHid | kDis, 0, 0},
    {dlg133::kErp, Ctl::Check, "ASCII Impacts (ERP)", 220, 56, 150, 10, kHid | kDis, 0, 0},
    {dlg133::kRts, Ctl::Check, "Summary Rates (RTS)", 220, 70, 150, 10, kHid | kDis, 0, 0},
    {dlg133::kRtl, Ctl::Check, "Detailed Impact Rates (RTL)", 220, 84, 150, 10, 0, 0, 0},
    {-1, Ctl::Group, "Output Particulate As...", 4, 114, 200, 32, kDis, 0, 0},
    {out::kTotalPM, Ctl::Radio, "Total PM", 12, 128, 50, 10, kDis | kGrp, 0, 0},
    {out::kPM10, Ctl::Radio, "PM10", 68, 128, 50, 10, kDis, 0, 0},
    {out::kPM25, Ctl::Radio, "PM2.5", 124, 128, 50, 10, kDis, 0, 0},
    {-1, Ctl::Group, "Output Hydrocarbons As...", 212, 114, 200, 32, 0, 0, 0},
    {out::kTOG, Ctl::Radio, "TOG", 220, 128, 40, 10, kGrp, 0, 0},
    {out::kTHC, Ctl::Radio, "THC", 264, 128, 40, 10, 0, 0, 0},
    {out::kVOC, Ctl::Radio, "VOC", 308, 128, 40, 10, 0, 0, 0},
    {out::kCH4, Ctl::Radio, "CH4", 352, 128, 40, 10, 0, 0, 0},
};

// ---- 132: QUILMARD outputs ------------------------------------------------------------
constexpr ControlSpec kQuilmardPage[] = {
    {-1, Ctl::Static, "Scenario Type: QUILMARD -- Detailed vehicle data (g/mi)", 6, 4, 470, 10, 0, 0, 0},
    {-1, Ctl::Group, "Emission Factor Files and Reports", 4, 16, 280, 110, 0, 0, 0},
    {dlg132::kOut, Ctl::Check, "MY Emission Factor Regressions (OUT)", 12, 28, 160, 10, 0, 0, 0},
    {dlg132::kOutNoIM, Ctl::Check, "No I/M", 24, 42, 50, 10, 0, 0, 0},
    {dlg132::kOutIM, Ctl::Check, "I/M", 80, 42, 50, 10, 0, 0, 0},
    {dlg132::kOutTG, Ctl::Check, "Tech Group", 136, 42, 60, 10, 0, 0, 0},
    {dlg132::kCyw, Ctl::Check, "By Calendar Year (CYW)", 12, 58, 160, 10, 0, 0, 0},
    {dlg132::kCywNoIM, Ctl::Check, "No I/M", 24, 72, 50, 10, 0, 0, 0},
    {dlg132::kCywIM, Ctl::Check, "I/M", 80, 72, 50, 10, 0, 0, 0},
    {dlg132::kCywCredits, Ctl::Check, "I/M Credits", 136, 72, 60, 10, 0, 0, 0},
    {dlg132::kRegFracs, Ctl::Check, "Regime Fractions (RG1-RG6)", 12, 90, 160, 10, 0, 0, 0},
    {dlg132::kModelYears, Ctl::Check, "By Model Year (MY1, MY2)", 12, 104, 160, 10, 0, 0, 0},
    {dlg132::kBagGroup, Ctl::Group, "QUILMARD Bag Options", 292, 16, 190, 96, 0, 0, 0},
    {dlg132::kBag1, Ctl::Radio, "FTP Bag 1 (g/mi)", 300, 28, 120, 10, kGrp, 0, 0},
    {1264, Ctl::Radio, "FTP Bag 2 (g/mi)", 300, 41, 120, 10, 0, 0, 0},
    {1265, Ctl::Radio, "FTP Bag 3 (g/mi)", 300, 54, 120, 10, 0, 0, 0},
    {1266, Ctl::Radio, "UC Bag 1 (g/trip)", 300, 67, 120, 10, 0, 0, 0},
    {1267, Ctl::Radio, "UC Bag 2 (g/mi)", 300, 80, 120, 10, 0, 0, 0},
    {dlg132::kBag6, Ctl::Radio, "FTP Composite (g/mi)", 300, 93, 120, 10, 0, 0, 0},
    {dlg132::kCorrGroup, Ctl::Group, "QUILMARD Correction Factors", 292, 118, 190, 44, 0, 0, 0},
    {dlg132::kNoCorr, Ctl::Radio, "No Correction Factors", 300, 130, 120, 10, kGrp, 0, 0},
    {dlg132::kFullCorr, Ctl::Radio, "Full Correction Factors", 300, 144, 120, 10, 0, 0, 0},
    {-1, Ctl::Group, "Output Particulate As...", 4, 132, 280, 32, 0, 0, 0},
    {out::kTotalPM, Ctl::Radio, "Total PM", 12, 146, 50, 10, kGrp, 0, 0},
    {out::kPM10, Ctl::Radio, "PM10", 68, 146, 50, 10, 0, 0, 0},
    {out::kPM25, Ctl::Radio, "PM2.5", 124, 146, 50, 10, 0, 0, 0},
    {-1, Ctl::Group, "Output Hydrocarbons As...", 4, 170, 280, 32, 0, 0, 0},
    {out::kTOG, Ctl::Radio, "TOG", 12, 184, 40, 10, kGrp, 0, 0},
    {out::kTHC, Ctl::Radio, "THC", 56, 184, 40, 10, 0, 0, 0},
    {out::kVOC, Ctl::Radio, "ROG", 100, 184, 40, 10, 0, 0, 0},
    {out::kCH4, Ctl::Radio, "CH4", 144, 184, 40, 10, 0, 0, 0},
};

// ---- 134, 154, 135, 136, 137: the program-constant pages -------------------------------
constexpr ControlSpec kTechPage[] = {
    {dlg134::kCaption, Ctl::Static, "Editing Program Constants - Technology Fractions and Interim I/M", 10, 8,
     480, 20, 0, 0, 0},
    {-1, Ctl::Group, "Technology Group Fractions", 10, 40, 230, 60, 0, 0, 0},
    {dlg134::kExhTech, Ctl::Button, "Exh Tech Fractions", 20, 60, 100, 16, 0, 0, 0},
    {dlg134::kEvapTech, Ctl::Button, "Evap Tech Fractions", 130, 60, 100, 16, 0, 0, 0},
    {-1, Ctl::Group, "Interim I/M Constants", 250, 40, 230, 60, 0, 0, 0},
    {dlg134::kInterim, Ctl::Button, "Interim I/M", 260, 60, 100, 16, kDis, 0, 0},
    {-1, Ctl::Static, "Edit the constants for Enhanced Interim I/M program", 366, 58, 108, 30, 0, 0, 0},
    ZANTO_NAV_BUTTONS,
};

// Control numbers are unique only within one dialog: 1288 and 1289 are the caption and heading
// here, but the caption and the "Interim I/M" button on page 134. Code that handles a number must
// therefore know which page it came from. The combo's height of 80 takes in its dropped list, not
// just the closed field; the area list of page 128 is sized the same way, its 120 units reaching
// over the controls below it.
constexpr ControlSpec kBasisPage[] = {
    {dlg154::kHeading, Ctl::Static, "Editing - Calendar Year Basis for Activity", 10, 8, 480, 10, 0, 0, 0},
    {dlg154::kCaption, Ctl::Static, "Edit activity data for Calendar Year: ", 10, 30, 300, 10, 0, 0, 0},
    {-1, Ctl::Static, "Options", 10, 48, 60, 10, 0, 0, 0},
    {dlg154::kBasis, Ctl::Combo, "", 10, 60, 150, 80, 0, 0, 0},
    {-1, Ctl::Static, "Active", 170, 60, 60, 10, 0, 0, 0},
    ZANTO_NAV_BUTTONS,
};

// The second accrual button is created hidden but not disabled, so showing it is enough to make it
// usable. Its place is kept free: "Accrual" ends at y 76, the hidden button takes 80 to 96, and
// the text starts at 104. That is why this group is 90 high while the population group beside it
// is 60. The group and the text have numbers of their own, unlike the plain group on the left, so
// code can reach them along with the buttons.
constexpr ControlSpec kPopPage[] = {
    {dlg135::kCaption, Ctl::Static, "Editing Program Constants - Population and Odometer Accrual", 10, 8, 480,
     20, 0, 0, 0},
    {-1, Ctl::Group, "Vehicle Population", 10, 40, 230, 60, 0, 0, 0},
    {dlg135::kPopulation, Ctl::Button, "Population", 20, 60, 100, 16, 0, 0, 0},
    {dlg135::kAccrualGroup, Ctl::Group, "Odometer Accrual", 250, 40, 230, 90, 0, 0, 0},
    {dlg135::kAccrual, Ctl::Button, "Accrual", 260, 60, 100, 16, 0, 0, 0},
    {dlg135::kAccrualAbs, Ctl::Button, "Accrual (Not normalized)", 260, 80, 100, 16, kHid, 0, 0},
    {dlg135::kInfo, Ctl::Button, "Info", 370, 60, 50, 16, 0, 0, 0},
    {dlg135::kAccrualText, Ctl::Static, "Annual kilometrage by vehicle class, fuel and age", 260, 104, 210, 20, 0,
     0, 0},
    ZANTO_NAV_BUTTONS,
};

// Follows the grid of page 134: a group at x 10, 230 wide, with two buttons of 100 by 16 at x 20
// and 130. The second button ends at 230, 10 units inside the group's right edge at 240. The right
// half of the page stays empty.
constexpr ControlSpec kTravelPage[] = {
    {dlg136::kCaption, Ctl::Static,
     "Editing Program Constants - Trips (Starts) and Vehicle Kilometers Traveled (VKT)", 10, 8, 480, 20, 0, 0, 0},
    {-1, Ctl::Group, "Vehicle Activity", 10, 40, 230, 60, 0, 0, 0},
    {dlg136::kTrips, Ctl::Button, "Trips", 20, 60, 100, 16, 0, 0, 0},
    {dlg136::kVkt, Ctl::Button, "VKT", 130, 60, 100, 16, 0, 0, 0},
    ZANTO_NAV_BUTTONS,
};

// The temperature, humidity and speed buttons have the numbers 1280, 1282 and 1284, which the
// ZANTO output page uses for its own three buttons, and "Info" shares 1487 with page 135. Bindings
// are made per record, so the buttons stay apart as long as each callback is set on the right
// page. Buttons stand 20 units apart from y 58; the third ends at 114, inside both 84-unit groups,
// which end at 124.
constexpr ControlSpec kProfilesPage[] = {
    {dlg137::kCaption, Ctl::Static,
     "Editing Program Constants - RVP, Temperature, Humidity, Speed Fractions, and Idle Time", 10, 8, 480, 20, 0,
     0, 0},
    {-1, Ctl::Group, "Diurnal Profiles", 10, 40, 230, 84, 0, 0, 0},
    {dlg137::kRvp, Ctl::Button, "RVP", 20, 58, 100, 16, 0, 0, 0},
    {dlg137::kTemp, Ctl::Button, "Temperature Profile", 20, 78, 100, 16, 0, 0, 0},
    {dlg137::kHumid, Ctl::Button, "RH Profile", 20, 98, 100, 16, 0, 0, 0},
    {dlg137::kInfo, Ctl::Button, "Info", 130, 58, 50, 16, 0, 0, 0},
    {-1, Ctl::Group, "Speed and Idle", 250, 40, 230, 84, 0, 0, 0},
    {dlg137::kSpeed, Ctl::Button, "Speed Fractions", 260, 58, 100, 16, 0, 0, 0},
    {dlg137::kIdle, Ctl::Button, "Idle Time", 260, 78, 100, 16, 0, 0, 0},
    ZANTO_NAV_BUTTONS,
};

#undef ZANTO_NAV_BUTTONS
#undef ZANTO_REGIME_ROW
#undef ZANTO_REGIME_HEADS

// Gives the nine tab pages one size, font and key mode, so that they differ only in number and
// controls. The span refers to the caller's table and does not copy it; the tables here are
// constants at namespace scope and last as long as the program. A table built inside a function
// would leave the layout pointing at dead storage.
constexpr DialogLayout Page(int id, std::span<const ControlSpec> controls) {
    // The title is empty because the pages are shown inside the tab control, without a caption of
    // their own. KeyMode::Ignore sets them apart from the modal class dialog 153, which uses
    // KeyMode::Standard.
    return DialogLayout{id, "", kPageW, kPageH, "MS Sans Serif", 8, KeyMode::Ignore, true, controls};
}

// The tab pages stand in the order of kPageDialogs, though nothing here depends on it, since each
// layout carries its own number. The tab set and the output pages are written out because their
// sizes differ from Page's: 488 by 250 fits into the 492 by 296 tab control of page 130.
// kDlgNoType uses the same controls as kDlgTalvek under another number, so a change to kTalvekPage
// shows in both. Most of those controls are enabled in the table, so the greyed look of the
// no-type page has to be applied after it is created.
constexpr DialogLayout kLayouts[] = {
    {kDlgTabSet, "", 510, 411, "MS Sans Serif", 8, KeyMode::Ignore, true, kTabSet},
    Page(kDlgList, kListPage),
    Page(kDlgArea, kAreaPage),
    Page(kDlgTitle, kTitlePage),
    Page(kDlgMode, kModePage),
    Page(kDlgTech, kTechPage),
    Page(kDlgBasis, kBasisPage),
    Page(kDlgPop, kPopPage),
    Page(kDlgTravel, kTravelPage),
    Page(kDlgProfiles, kProfilesPage),
    {kDlgTalvek, "", 488, 250, "MS Sans Serif", 8, KeyMode::Ignore, true, kTalvekPage},
    {kDlgNoType, "", 488, 250, "MS Sans Serif", 8, KeyMode::Ignore, true, kTalvekPage},
    {kDlgQuilmard, "", 488, 250, "MS Sans Serif", 8, KeyMode::Ignore, true, kQuilmardPage},
    {kDlgZanto, "", 488, 250, "MS Sans Serif", 8, KeyMode::Ignore, true, kZantoPage},
};

}  // namespace

// Has to run before any of these dialogs is loaded by its number, so it belongs in the start-up
// before BuildScenTabs. A new page needs its entry in kLayouts as well as in kPageDialogs and
// kPageCount. Dialog 153 is not covered; RegisterVehClassLayout registers it separately.
void RegisterWizardLayouts() {
    // Each element is passed by reference to a constant that lives as long as the program, so the
    // layout stays valid after the loop has ended.
    for (const DialogLayout& l : kLayouts) platform::RegisterDialogLayout(l);
}

}  // namespace zanto::ui::wizard
