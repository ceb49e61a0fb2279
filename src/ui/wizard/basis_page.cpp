// The calendar-year basis page: the year for which the program-constant
// pages edit activity data, the scenario's calendar year or its alternate
// base year.
#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/activity/editor_prep.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/selections.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <string>

namespace zanto::ui::wizard {

// Both the year and its kind are recovered from the text of the selected entry: one that begins
// with 2010 and contains "Calendar" gives year 2010 as a calendar year.
void CalYrBasisCallBack(DialogRecord& page, int, int) {
    std::string entry;
    int sel = 0;
    platform::DialogGetInt(page, dlg154::kBasis, sel, platform::kAttrState);
    // Without a selection the entry stays empty, neither word is found and the page counts as
    // invalid.
    if (sel > 0) platform::DialogGetText(page, dlg154::kBasis, entry, sel);
    // The kind is searched for after this cut, so the word must lie wholly within the first 24
    // characters.
    if (entry.size() > 24) entry.resize(24);
    const int year = TextToInt(entry.substr(0, std::min<std::size_t>(4, entry.size())), -1);
    const bool calendar = entry.find("Calendar") != std::string::npos;
    const bool base = entry.find("Base") != std::string::npos;
    scenario::StoreEditorCtx(calendar, base);
    const scenario::EditState& es = scenario::ProgEditState();
    RunPosition& pos = engine::EditorStep();
    bool valid = false;
    // Calendar wins should an entry hold both words. A year that fails its check leaves the run
    // position as it was, and the other kind's year is not touched in either branch.
    if (calendar) {
        valid = scenario::IsValidCYr(year);
        if (valid) {
            pos.cal_year = year;
            if (es.Base_Edited)
                WarningMsg("", "Applying Calendar Year Pop Edits Will Void Alternate Base Edits Already Applied.");
        }
    } else if (base) {
        valid = scenario::IsValidBYr(year);
        if (valid) {
            pos.base_year = year;
            if (es.CalYr_Edited)
                WarningMsg("", "Applying Alt Base Pop Edits Will Void Calendar Year Edits Already Applied.");
        }
    }
    RefreshScenTabs();
    UpdateNavButtons(page, valid);
}

void BindBasisPage(DialogRecord& page) {
    if (page.control(dlg154::kBasis)) platform::DialogSetCallback(page, dlg154::kBasis, CalYrBasisCallBack);
}

}  // namespace zanto::ui::wizard
