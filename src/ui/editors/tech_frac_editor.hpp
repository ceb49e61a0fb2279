// The technology-group fraction editor (dialog 144): for one vehicle class
// and model year at a time, the exhaust or the evaporative technology groups
// and their percentages. Apply writes them into the fraction table and
// records a data edit; Apply to Others copies them to further classes and
// model years. Window thread only.
#pragma once

#include "core/index_types.hpp"
#include "platform/dialog.hpp"
#include "scenario/wis_records.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::ui::editors {

inline constexpr int kDlgTechFrac = 144;
namespace dlg144 {
inline constexpr int kHeading = 1317, kClass = 1320, kModelYear = 1351, kModelYearUpDown = 1352, kCount = 1353,
                     kCountUpDown = 1354, kIcon = 1324, kTotal = 1386, kApply = 1184, kCancel = 1185, kDone = 1186,
                     kApplyOthers = 1187;
inline constexpr int kRows = 10;
// Row i (1..10): group box, group up-down, fraction box, group name.
constexpr int GroupBox(int i) { return 1355 + 3 * (i - 1); }
constexpr int GroupUpDown(int i) { return 1356 + 3 * (i - 1); }
constexpr int FracBox(int i) { return 1357 + 3 * (i - 1); }
constexpr int GroupName(int i) { return 1398 + (i - 1); }
}  // namespace dlg144

// Page 134's buttons opening the editor.
inline constexpr int kBtnExhTech = 1161, kBtnEvapTech = 1287;

struct TechFracEditState {
    platform::DialogRecord rec;
    bool exhaust = true;
    bool reminder_shown = false;
    VehClass veh_class = VehClass::PC;
    int model_year = 1965;
    int lowest_my = 1965, highest_my = 2040;
    int count = 0;
    std::array<int, dlg144::kRows> groups{};
    std::array<float, dlg144::kRows> fracs{};
    float total = 0.0f;
    // The editor's applies-to record.
    scenario::WISAppliesTo at;
};
TechFracEditState& TechFracState();

// "NN: " + the class's name without its padding, cut to `width` characters
// (0: not cut).
std::string ClassEntry(VehClass veh_class, std::size_t width = 0);

void RegisterTechFracLayout();
// Registers the layouts and binds page 134's two buttons.
void InstallTechFracEditor();
void BindTechPage(platform::DialogRecord& page);

void MAIN_EDIT_TFRAC(platform::DialogRecord& page, int id, int reason);
void TFracFieldsCB(platform::DialogRecord& rec, int id, int reason);
void TFracButtonsCB(platform::DialogRecord& rec, int id, int reason);
void TFracLoadPosition();
void TFracRefresh(platform::DialogRecord& rec);
void TFracShowRow(platform::DialogRecord& rec, int row, bool active);
void TFracTotalLine(platform::DialogRecord& rec);
void TFracOtherKindNote();
// After Apply and Apply to Others: one warning for the edits recorded at the
// applies-to records given whose shares between fuels cannot act in the
// scenario's run (scenario::WIS_TechFracFuels), in the words of the reader's
// warning of each edit, with the classes and model years it is of ("Vehicle
// PC, model years 2018 to 2025: Data item 9 ..."; a line for each text);
// nothing when none is.
void TFracFuelSharesNote(const std::vector<scenario::WISAppliesTo>& targets);
// The total line's text for a total; true in `ok` when it is within the band.
std::string TFracTotalText(bool exhaust, float total, bool& ok);

}  // namespace zanto::ui::editors
