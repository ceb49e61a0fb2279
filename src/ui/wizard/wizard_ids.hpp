// Dialog and control numbers of the scenario editor: the tab set, its nine
// pages and the three output pages of the scenario-type page.
#pragma once

#include <array>

namespace zanto::ui::wizard {

// The tab set and its pages (page n of the editor is tab n).
inline constexpr int kDlgTabSet = 141;
inline constexpr int kDlgList = 127, kDlgArea = 128, kDlgTitle = 129, kDlgMode = 130;
inline constexpr int kDlgTech = 134, kDlgBasis = 154, kDlgPop = 135, kDlgTravel = 136, kDlgProfiles = 137;
inline constexpr int kDlgTalvek = 131, kDlgQuilmard = 132, kDlgZanto = 133;
// What page 130 shows while no scenario type is chosen: the TALVEK page's
// controls, all greyed.
inline constexpr int kDlgNoType = 9131;
inline constexpr int kPageCount = 9;
// Dialog of page n at [n - 1].
inline constexpr std::array<int, kPageCount> kPageDialogs{kDlgList, kDlgArea,  kDlgTitle,
                                                          kDlgMode, kDlgTech,  kDlgBasis,
                                                          kDlgPop,  kDlgTravel, kDlgProfiles};

namespace dlg141 {
inline constexpr int kTabs = 1311, kHidden = 1203;
}

// The navigation buttons of the wizard pages.
namespace nav {
inline constexpr int kNext = 1209, kBack = 1212, kFinish = 1210, kCancel = 1185, kEditConstants = 1228;
}

namespace dlg127 {
inline constexpr int kList = 1201, kListCaption = 1200, kFileStatus = 1193, kSummaryGroup = 1194;
inline constexpr int kXofY = 1195, kTitle = 1196, kYear = 1197, kSeason = 1198, kMode = 1199;
inline constexpr int kIMPrograms = 1202, kAddNew = 1189, kEdit = 1188, kDelete = 1550, kSave = 1190;
inline constexpr int kSaveAs = 1191, kRun = 1192, kFinish = 1186, kCancel = 1185;
inline constexpr int kApplyRegime = 1557, kRegimeGroup = 1203, kRegimeNote = 1566;
// The regime size change fields: row r at [r - 1], High %, Super-High %, start year.
inline constexpr std::array<std::array<int, 3>, 13> kRegimeFields{{
    {1559, 1521, 1522},
    {1560, 1523, 1524},
    {1561, 1525, 1526},
    {1562, 1527, 1528},
    {1571, 1543, 1544},
    {1567, 1535, 1536},
    {1565, 1533, 1534},
    {1564, 1531, 1532},
    {1563, 1529, 1530},
    {1570, 1541, 1542},
    {1569, 1539, 1540},
    {1568, 1537, 1538},
    {1572, 1545, 1546},
}};
}  // namespace dlg127

namespace dlg128 {
inline constexpr int kAreaGroup = 1060, kAreaListGroup = 1062, kState = 1063, kBasin = 1064;
inline constexpr int kDistrict = 1065, kZur = 1066, kHiddenType = 1067, kAreaType = 1503;
inline constexpr int kAreaCaption = 1061, kAreaList = 1068, kMethodGroup = 1069, kMethodText = 1496;
inline constexpr int kBySubArea = 1070, kUseAverage = 1071, kSchedNote = 1549;
inline constexpr int kCalGroup = 1073, kCalSelect = 1074, kCalText = 1075;
inline constexpr int kAltGroup = 1102, kAltButton = 1100, kAltText = 1101, kAltNote = 1563;
inline constexpr int kSeasonGroup = 1072, kSeason = 1198;
}  // namespace dlg128

namespace dlg129 {
inline constexpr int kTitleGroup = 1076, kTitle = 1213, kDefaultTitle = 1077, kLongNote = 1224;
inline constexpr int kMYrGroup = 1078, kMYrAll = 1079, kMYrModify = 1080, kMYrText = 1497;
inline constexpr int kVehGroup = 1081, kVehAll = 1082, kVehModify = 1083, kVehText = 1498;
inline constexpr int kIMGroup = 1084, kIMDefault = 1085, kIMModify = 1086, kIMText = 1499;
}  // namespace dlg129

namespace dlg130 {
inline constexpr int kTalvek = 1225, kZanto = 1226, kQuilmard = 1227, kInvalid = 1067, kOutputTabs = 1219;
}

// Output pages 131, 132, 133 share the particulate and hydrocarbon radios.
namespace out {
inline constexpr int kTotalPM = 1245, kPM10 = 1246, kPM25 = 1247;
inline constexpr int kTOG = 1249, kTHC = 1248, kVOC = 1250, kCH4 = 1251;
}  // namespace out

namespace dlg131 {
inline constexpr int kTvk = 1234, kTvkStandard = 1236, kTvkHD = 1235;
inline constexpr int kCsv = 1238, kCsvStandard = 1240, kCsvModelYears = 1239;
inline constexpr int kBcd = 1230, kCtf = 1241, kWeight = 1242;
inline constexpr int kTkn = 1229, kTknModelYears = 1231, kTknTechGroups = 1233, kTknSpeeds = 1232;
inline constexpr int kHour = 1243, kDay = 1244;
inline constexpr int kBin1 = 1272, kBin5 = 1273, kBin10 = 1274, kSpeedGroup = 1500;
}  // namespace dlg131

namespace dlg132 {
inline constexpr int kOut = 1256, kOutNoIM = 1258, kOutIM = 1257, kOutTG = 1259;
inline constexpr int kCyw = 1252, kCywNoIM = 1255, kCywIM = 1254, kCywCredits = 1253;
inline constexpr int kRegFracs = 1260, kModelYears = 1261, kBagGroup = 1262, kCorrGroup = 1269;
inline constexpr int kBag1 = 1263, kBag6 = 1268, kNoCorr = 1270, kFullCorr = 1271;
}  // namespace dlg132

namespace dlg133 {
inline constexpr int kTemps = 1280, kHumids = 1282, kSpeeds = 1284;
inline constexpr int kBin = 1275, kErp = 1276, kRts = 1278, kRtl = 1277;
}  // namespace dlg133

namespace dlg134 {
inline constexpr int kCaption = 1288, kExhTech = 1161, kEvapTech = 1287, kInterim = 1289;
}
namespace dlg154 {
inline constexpr int kHeading = 1289, kCaption = 1288, kBasis = 1501;
}
namespace dlg135 {
inline constexpr int kCaption = 1292, kPopulation = 1290, kAccrual = 1291, kAccrualAbs = 1034;
inline constexpr int kInfo = 1487, kAccrualText = 1564, kAccrualGroup = 1565;
}  // namespace dlg135
namespace dlg136 {
inline constexpr int kCaption = 1293, kTrips = 1294, kVkt = 1295;
}
namespace dlg137 {
inline constexpr int kCaption = 1297, kRvp = 1296, kTemp = 1280, kHumid = 1282, kSpeed = 1284;
inline constexpr int kIdle = 1486, kInfo = 1487;
}  // namespace dlg137

// Registers the layouts of the tab set, its pages and the output pages.
void RegisterWizardLayouts();

}  // namespace zanto::ui::wizard
