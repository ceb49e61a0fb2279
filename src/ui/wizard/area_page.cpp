// The area page's callback: the area controls, the calendar year and the
// alternate base year chosen through dialog 152. The page changes only its
// controls and its work flags; the scenario takes them when the wizard
// leaves the page.
#include "scenario/areas.hpp"
#include "scenario/selections.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <string>

namespace zanto::ui::wizard {

namespace {

// The names of the area types 1..4 in the area-type line.
constexpr std::string_view kTypeNames[] = {"State", "Basin", "District", "ZUR"};

// The list's selected position, read as its state attribute, is shifted by a fixed 37 to give the
// area number, so position 1 yields 38.
int ChosenArea(DialogRecord& page) {
    int pos = 0;
    platform::DialogGetInt(page, dlg128::kAreaList, pos, platform::kAttrState);
    return pos + 37;
}

}  // namespace

// One callback serves the bound controls and tells them apart by id. The reason argument is not
// looked at, so each notification runs the whole path.
void BYrCallBack(DialogRecord& page, int id, int) {
    const int type = scenario::kAreaTypeCounty;
    switch (id) {
        case dlg128::kState:
        case dlg128::kBasin:
        case dlg128::kDistrict:
        case dlg128::kZur: {
            // The number is taken before FillAreaList refills the list, so it comes from the
            // selection the user still sees.
            const int number = ChosenArea(page);
            FillAreaList(page, type, number);
            ShowAreaMethodCtls(page, type, number, scenario::kAreaMethodOneCounty);
            platform::DialogSetText(page, dlg128::kAreaType,
                                    "Area Type: " + std::string(kTypeNames[static_cast<std::size_t>(type - 1)]));
            HideCtl(page, dlg128::kSchedNote);
            break;
        }
        case dlg128::kAreaList:
            ShowAreaMethodCtls(page, type, ChosenArea(page), scenario::kAreaMethodOneCounty);
            HideCtl(page, dlg128::kSchedNote);
            break;
        case dlg128::kBySubArea:
        case dlg128::kUseAverage: HideCtl(page, dlg128::kSchedNote); break;
        case dlg128::kCalSelect:
            // Only a true result redraws the text. The alternate base line is refreshed as well,
            // so both year lines are brought up to date after a new calendar year.
            if (YearSelectDlg(kYearSelCal)) {
                platform::DialogSetText(page, dlg128::kCalText,
                                        scenario::CYrSelectedText(WorkData().cyr));
                ShowAltBaseStatus(page);
            }
            break;
        case dlg128::kAltButton:
            if (YearSelectDlg(kYearSelBase)) ShowAltBaseStatus(page);
            break;
        default: break;
    }
    // Reached for each id, so a control without a case of its own, such as the season, still has
    // the page validated again.
    RefreshScenTabs();
    UpdateNavButtons(page, AreaPageValid(page));
}

// These functions are defined in other source files of this namespace. BindBasisPage must keep the
// signature it has in the basis page's source, or the program does not link.
void RegisterYearSelectLayout();
void RegisterVehClassLayout();
void BindTitlePage(DialogRecord& page);
void BindBasisPage(DialogRecord& page);

namespace {

void BindAreaPage(DialogRecord& page) {
    // Controls missing from the page record are skipped. Captions and groups are bound too and
    // fall through to the default case.
    for (int c : {dlg128::kAreaGroup, dlg128::kAreaCaption, dlg128::kAreaListGroup, dlg128::kState, dlg128::kBasin,
                  dlg128::kDistrict, dlg128::kZur, dlg128::kAreaList, dlg128::kMethodGroup, dlg128::kBySubArea,
                  dlg128::kUseAverage, dlg128::kSeasonGroup, dlg128::kCalGroup, dlg128::kCalSelect,
                  dlg128::kCalText, dlg128::kAltGroup, dlg128::kAltButton, dlg128::kAltText, dlg128::kSeason,
                  dlg128::kAltNote})
        if (page.control(c)) platform::DialogSetCallback(page, c, BYrCallBack);
}

}  // namespace

void RegisterWizardPages() {
    RegisterYearSelectLayout();
    RegisterVehClassLayout();
    SetPageBinder(kDlgArea, BindAreaPage);
    SetPageBinder(kDlgTitle, BindTitlePage);
    SetPageBinder(kDlgBasis, BindBasisPage);
    RegisterOutputPages();
}

}  // namespace zanto::ui::wizard
