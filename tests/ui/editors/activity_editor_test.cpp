// The activity-data editor on the headless window side: opening and labels,
// the value test and the pending state, Apply through the sum routines with
// its data edits, and the refusals that keep program data and scenario alike.
#include "ui/editors/activity_fixture.hpp"
#include "ui/editors/pending_close.hpp"

#include "data/activity.hpp"
#include "data/default_tables.hpp"
#include "engine/activity/activity_sums.hpp"
#include "scenario/areas.hpp"

#include <cmath>
#include <type_traits>

namespace zanto::test {
namespace {

namespace ed = ui::editors;
namespace d = ui::editors::dlg151;
using engine::SumLevel;
using platform::DialogRecord;

// The editor carries a class and a fuel as their enums (the fuel's radio
// button stays a control id); no routine of it takes their numbers.
static_assert(std::is_same_v<decltype(ed::ActivityEditState::fuel), Fuel>);
// The radio is the one member checked to be a plain int, because it holds a dialog control id and
// not a fuel number.
static_assert(std::is_same_v<decltype(ed::ActivityEditState::fuel_radio), int>);
// A scoped enum takes no implicit conversion from int, so these checks hold only while the
// parameters stay enums. Changing one back to int stops the build here.
static_assert(!std::is_invocable_v<decltype(&ed::ActClassLabel), int>);
static_assert(!std::is_invocable_v<decltype(&ed::ActDetailSection), int>);
static_assert(!std::is_invocable_v<decltype(&ed::ActDetailCell), int, int, int>);
// The counterpart of the check above: with the enums the same call does compile, so the int form
// is rejected for its types and not for a wrong number of arguments.
static_assert(std::is_invocable_v<decltype(&ed::ActDetailCell), int, VehClass, Fuel>);
static_assert(!std::is_invocable_v<decltype(&ed::dlg148::Field), int>);
static_assert(!std::is_invocable_v<decltype(&ed::dlg149::Field), int, int>);

// Edits go through the dialog, and results are read from the program data and the scenario's edit
// list. The two helpers sum the program data afresh, so they do not depend on what a page shows.
class ActivityEditorTest : public ActivityFixture {
protected:
    static float pop_total() {
        float t = 0.0f;
        engine::Get_Pop_Sum(scenario::EditScen(), at(), &t);
        return t;
    }
    // The result is in the model's miles, while the VKT pages show kilometres; multiply by
    // kMilesToKm before comparing it with a page.
    static float vmt_total() {
        float t = 0.0f;
        engine::Get_Vmt_Sum(scenario::EditScen(), at(), &t);
        return t;
    }
};

TEST_F(ActivityEditorTest, LabelsAndTabsOfEachType) {
    struct Case {
        int type;
        const char* caption_type;
        const char* area_line;
        const char* units;
        std::vector<std::string> tabs;
    } cases[] = {
        {1, "Population", "Total Population for area",
         "Editing Population (registered vehicles with adjustments)",
         {"Total Population", "By Vehicle Class", "By Vehicle and Fuel", "By Vehicle/Fuel/Age"}},
        {2, "Accrual(abs)", "Absolute Accrual(abs) for area", "Editing Accrual(abs) (annual odometer kilometrage (absolute))",
         {"Absolute Accrual(abs)", "By Vehicle Class", "By Vehicle and Fuel", "By Vehicle/Fuel/Age"}},
        {3, "Accrual", "Normalized Accrual for area",
         "Editing Accrual (annual odometer kilometrage weighted by population)",
         {"Normalized Accrual", "By Vehicle Class", "By Vehicle and Fuel", "By Vehicle/Fuel/Age"}},
        {4, "VKT", "Total VKT for area", "Editing VKT (vehicle km traveled per weekday)",
         {"Total VKT", "By Vehicle Class", "By Vehicle and Fuel", "By Vehicle/Fuel/Hour"}},
        {5, "Trips-per-Day", "Total Trips-per-Day for area", "Editing Trips-per-Day (starts per weekday)",
         {"Total Trips-per-Day", "By Vehicle Class", "By Vehicle and Fuel", "By Vehicle/Fuel/Hour"}},
        // Idle time has no total and no by-class page.
        {6, "Idle Time", " Idle Time for area", "Editing Idle Time (total idle minutes/vehicle-day)",
         {"By Vehicle and Fuel", "By Vehicle/Fuel/Hour"}},
    };
    for (const Case& c : cases) {
        open(c.type, [&](DialogRecord& r) {
            EXPECT_EQ(r.title(), std::string("Editing ") + c.caption_type +
                                     " data for scenario 1: Tarvessia annual inventory 2020");
            EXPECT_EQ(text(r, d::kAreaLine), c.area_line);
            EXPECT_EQ(text(r, d::kUnits), c.units);
            int n = 0;
            platform::DialogGetInt(r, d::kPageTabs, n);
            // The count has to be right before the loop, since it indexes the expected labels by
            // tab number less one.
            ASSERT_EQ(n, static_cast<int>(c.tabs.size()));
            for (int t = 1; t <= n; ++t) {
                std::string label;
                platform::DialogGetText(r, d::kPageTabs, label, t);
                EXPECT_EQ(label, c.tabs[static_cast<std::size_t>(t - 1)]) << c.type << " tab " << t;
            }
            EXPECT_EQ(selected(r, d::kPageTabs), 1);
            // An averaged scenario: one sub-area tab labelled with the area.
            platform::DialogGetInt(r, d::kSubAreaTabs, n);
            EXPECT_EQ(n, 1);
            std::string area;
            platform::DialogGetText(r, d::kSubAreaTabs, area, 1);
            EXPECT_EQ(area, "Tarvessia ZUR");
            EXPECT_EQ(engine::EditorStep().sub_area, 0);
            EXPECT_FALSE(visible(r, d::kFuelGroup));
            // Only type 2, the absolute accrual, shows the note, and it does so on both the total
            // and the class page.
            EXPECT_EQ(visible(st().total_page, ed::dlg147::kNote), c.type == 2);
            EXPECT_EQ(visible(st().class_page, ed::dlg148::kNote), c.type == 2);
            if (c.type != 6) {
                EXPECT_EQ(text(st().total_page, ed::dlg147::kNewLabel), std::string("Revised Total ") + c.caption_type);
                EXPECT_EQ(text(st().class_page, ed::dlg148::Label(VehClass::LGV3)).substr(0, 5), "03 - ");
            }
        });
    }
    // Six types, six dialog runs: each case opened exactly one dialog.
    EXPECT_TRUE(side.dialogs.runs().size() == 6u);
}

TEST_F(ActivityEditorTest, ByAreaScenarioHasATabPerSubAreaAndRefetchesOnEach) {
    // The state with all its sub-areas: one tab per sub-area of the loop list.
    Prepare([](scenario::ScenRec& s) {
        s.area_method = 1;
        s.area_type = 2;
        s.area_number = 12;
    });
    open(1, [&](DialogRecord& r) {
        EXPECT_EQ(text(r, d::kAreaLine), "Total Population by sub-area");
        const auto& list = scenario::AreaLoopList();
        int n = 0;
        platform::DialogGetInt(r, d::kSubAreaTabs, n);
        ASSERT_EQ(n, list.count);
        ASSERT_GE(n, 2);
        std::string label;
        platform::DialogGetText(r, d::kSubAreaTabs, label, 2);
        EXPECT_EQ(label, std::string(TrimRight(scenario::AreaTitle_ScenSub(scenario::EditScen(), list.at(2)))));
        // The editor opens on the first entry of the loop list. area_index is the position in that
        // list and sub_area the value found there, so the two need not be equal.
        EXPECT_EQ(engine::EditorStep().sub_area, list.at(1));
        EXPECT_EQ(engine::EditorStep().area_index, 1);
        // The territory's place in the list is searched for rather than assumed. Zero means not
        // found, as positions start at 1.
        int territory = 0;
        for (int i = 1; i <= n; ++i)
            if (list.at(i) == kTerritorySubArea) territory = i;
        ASSERT_GT(territory, 0);
        ASSERT_TRUE(platform::act::TabClick(r, d::kSubAreaTabs, territory));
        EXPECT_EQ(engine::EditorStep().sub_area, kTerritorySubArea);
        EXPECT_EQ(engine::EditorStep().area_index, territory);
        // The page's total is compared with a fresh sum of the program data, so a total left over
        // from the first tab would be noticed.
        EXPECT_NEAR(st().total, pop_total(), 1.0f);
        EXPECT_GT(st().total, 0.0f);
        // A typed value pending: the sub-area stays.
        type_in(st().total_page, ed::dlg147::kNew, "1000");
        // Any tab but the current one will do, as clicking the tab already selected would prove
        // nothing about the refusal.
        const int other = territory == 1 ? 2 : 1;
        platform::act::TabClick(r, d::kSubAreaTabs, other);
        EXPECT_EQ(selected(r, d::kSubAreaTabs), territory);
        EXPECT_EQ(engine::EditorStep().sub_area, kTerritorySubArea);
        // Cancel drops the pending value, so none is left when the dialog closes.
        ASSERT_TRUE(click(r, d::kCancel));
    });
}

TEST_F(ActivityEditorTest, RefusedValuesShowTheirMessageAndTheOldValue) {
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"abc", "Data entered is not a valid number."},
        {"-5", "Negative values are not allowed."},
        {"0", "Sorry, you may not drive a non-zero value to zero.\r\nTry setting it to a very low value."},
    };
    open(5, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 2));
        DialogRecord& page = st().class_page;
        const int field = ed::dlg148::Field(VehClass::PC);
        // An accepted value comes first, so the refusals below have to fall back to "12.", the
        // last good entry, and not to the value the page opened with.
        type_in(page, field, "12");
        EXPECT_TRUE(boxes().empty());
        EXPECT_TRUE(enabled(r, d::kApply));
        for (const Case& c : cases) {
            type_in(page, field, c.typed);
            // boxes() has to hand over only what came up since the last call: the count is 1 for
            // every refused value although the dialog stays open throughout.
            const auto b = boxes();
            ASSERT_EQ(b.size(), 1u) << c.typed;
            EXPECT_EQ(b[0].text, c.message);
            EXPECT_EQ(b[0].title, message_switches().program_title);
            EXPECT_EQ(b[0].icon, platform::BoxIcon::Exclamation);
            EXPECT_EQ(b[0].buttons, platform::BoxButtons::Ok);
            EXPECT_EQ(text(page, field), "12.") << c.typed;
            // The refusal removes only the bad text. The 12 typed before is still pending, so
            // Apply stays on and Done stays off.
            EXPECT_TRUE(enabled(r, d::kApply));
            EXPECT_FALSE(enabled(r, d::kDone));
        }
        ASSERT_TRUE(click(r, d::kCancel));
    });
    // An empty fault text means accepted. Zero over zero passes because nothing changes, while 5
    // over 0 and 0 over 12 are both refused: a value may not move from zero or to it.
    struct Pair {
        float typed, old;
        bool accepted;
    } pairs[] = {{0.0f, 0.0f, true}, {5.0f, 0.0f, false}, {0.0f, 12.0f, false}, {-1.0f, 0.0f, false}, {7.0f, 12.0f, true}};
    for (const Pair& p : pairs)
        EXPECT_EQ(ed::ActValueFault(p.typed, p.old).empty(), p.accepted) << p.typed << " over " << p.old;
}

TEST_F(ActivityEditorTest, ValueBelowOneHalfShowsAsZeroAndCannotBeEdited) {
    // Class 2's trips brought down to 0.3 a day.
    engine::ClassSums by_class;
    // The sums are read, changed for class 2 alone and put back, so the other classes keep their
    // trips.
    engine::Get_Starts_Sum(scenario::EditScen(), at(), nullptr, &by_class);
    by_class(index_from<VehClass>(2)) = 0.3f;
    engine::Put_Starts_Sum(scenario::EditScen(), at(), nullptr, &by_class);
    open(5, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 2));
        DialogRecord& page = st().class_page;
        const int field = ed::dlg148::Field(VehClass::TAXI);
        EXPECT_EQ(text(page, field), "0.");
        // Enabling goes by the stored 0.3, which is not zero, while the test of a typed value goes
        // by the "0." on the page. So the field can be entered but 5 is refused.
        EXPECT_TRUE(enabled(page, field));
        EXPECT_FALSE(enabled(page, ed::dlg148::Field(VehClass::P1))) << "a class without trips";
        type_in(page, field, "5");
        const auto b = boxes();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].text, "Sorry, you may not edit a zero-value item.");
        ASSERT_TRUE(click(r, d::kCancel));
    });
}

TEST_F(ActivityEditorTest, PendingValueKeepsPageAndFuelAndButtonsFollowTheState) {
    open(1, [&](DialogRecord& r) {
        auto buttons = [&] {
            std::string b;
            for (int id : {d::kApply, d::kCancel, d::kDone, d::kCopy, d::kPaste}) b += enabled(r, id) ? '1' : '0';
            return b;
        };
        EXPECT_EQ(buttons(), "00111");
        const std::string before = text(st().total_page, ed::dlg147::kNew);
        type_in(st().total_page, ed::dlg147::kNew, "900000");
        EXPECT_EQ(buttons(), "11000");
        // The page change is refused while the total is pending, so both the selected tab and
        // cur_tab must still be 1.
        platform::act::TabClick(r, d::kPageTabs, 3);
        EXPECT_EQ(selected(r, d::kPageTabs), 1);
        EXPECT_EQ(st().cur_tab, 1);
        // Cancel shows the values again and makes the dialog clean.
        ASSERT_TRUE(click(r, d::kCancel));
        EXPECT_EQ(buttons(), "00111");
        EXPECT_EQ(text(st().total_page, ed::dlg147::kNew), before);
        type_in(st().total_page, ed::dlg147::kNew, "900000");
        ASSERT_TRUE(click(r, d::kApply));
        EXPECT_EQ(buttons(), "00111");
        // The fuel radios refuse a change while a pasted table is pending.
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 4));
        ASSERT_TRUE(visible(r, d::kFuelGroup));
        ASSERT_TRUE(click(r, d::kCopy));
        std::string table = clipboard_text(side);
        const auto rows = lines(table);
        std::string data;
        // Starting at 1 in both loops leaves out the heading line and the row headings, since only
        // bare data can be pasted.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto f = fields(rows[i]);
            for (std::size_t k = 1; k < f.size(); ++k) data += f[k] + (k + 1 < f.size() ? "\t" : "\r\n");
        }
        side.clipboard.put_raw(data);
        ASSERT_TRUE(click(r, d::kPaste));
        // The pasted numbers are the ones just copied, yet the paste counts as pending: the state
        // follows the act of pasting and not a comparison of values.
        ASSERT_TRUE(st().pending);
        click(r, d::kDiesel);
        EXPECT_EQ(st().fuel, Fuel::Petrol);
        // The radio button is checked as well as the stored fuel. A click could move the button
        // although the change was refused, and the page would then name the wrong fuel.
        bool petrol = false;
        platform::DialogGetLogical(r, d::kPetrol, petrol, platform::kAttrState);
        EXPECT_TRUE(petrol);
        ASSERT_TRUE(click(r, d::kCancel));
        ASSERT_TRUE(click(r, d::kDiesel));
        EXPECT_EQ(st().fuel, Fuel::Diesel);
    });
}

TEST_F(ActivityEditorTest, OnlyAChangeOfTheWholeNumberShownIsApplied) {
    const float target = 1234.3f;
    engine::Put_Pop_Sum(scenario::EditScen(), at(), &target);
    open(1, [&](DialogRecord& r) {
        DialogRecord& page = st().total_page;
        EXPECT_EQ(text(page, ed::dlg147::kNew), "1234.");
        // 1234.4 and the stored 1234.3 both show as 1234, so Apply writes nothing and the stored
        // fraction survives. 1236 differs as a whole number and is applied.
        type_in(page, ed::dlg147::kNew, "1234.4");
        ASSERT_TRUE(click(r, d::kApply));
        EXPECT_TRUE(scenario::EditScen().wis.empty());
        EXPECT_NEAR(pop_total(), 1234.3f, 0.05f);
        type_in(page, ed::dlg147::kNew, "1236");
        ASSERT_TRUE(click(r, d::kApply));
        // ActItemType gives 19 for a population total, but the edit is recorded as item 21.
        EXPECT_EQ(edits(21).size(), 1u) << "a population total is kept at the class and fuel level";
        EXPECT_NEAR(pop_total(), 1236.0f, 0.05f);
        EXPECT_EQ(text(page, ed::dlg147::kPrevious), "1236.");
    });
}

TEST_F(ActivityEditorTest, ByClassChangesApplyOneClassAtATime) {
    open(4, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 2));
        DialogRecord& page = st().class_page;
        const float c3 = (*st().by_class)(index_from<VehClass>(3)), c7 = (*st().by_class)(index_from<VehClass>(7));
        // Both values must be large enough that the halved one is still well above zero; a zero
        // would be refused and nothing would be applied.
        ASSERT_GT(c3, 10.0f);
        ASSERT_GT(c7, 10.0f);
        type_in(page, ed::dlg148::Field(VehClass::LGV3), std::to_string(std::lround(c3 * 2)));
        // HGV8 is class 7 here, whatever the digit in its name; the same class is read back below
        // through its index.
        type_in(page, ed::dlg148::Field(VehClass::HGV8), std::to_string(std::lround(c7 / 2)));
        ASSERT_TRUE(click(r, d::kApply));
        engine::ClassSums after;
        engine::Get_Vmt_Sum(scenario::EditScen(), at(), nullptr, &after);
        // The model's miles are turned back into the kilometres that were typed. The margin of 2
        // covers the rounding to whole numbers and the split over the fuels.
        EXPECT_NEAR(after(index_from<VehClass>(3)) * ed::kMilesToKm, std::lround(c3 * 2), 2.0f);
        EXPECT_NEAR(after(index_from<VehClass>(7)) * ed::kMilesToKm, std::lround(c7 / 2), 2.0f);
        // Class 1 was not typed in, so its travel must stay as it was.
        EXPECT_NEAR(after(index_from<VehClass>(1)) * ed::kMilesToKm, (*st().by_class)(index_from<VehClass>(1)), 2.0f);
    });
    // Each class's edit is split over its fuels, class 3 first.
    std::vector<int> classes;
    // The list keeps the order in which the edits were made: three for class 3, one per fuel, then
    // three for class 7.
    for (const auto& e : scenario::EditScen().wis) classes.push_back(e.applies_to.veh_class);
    EXPECT_EQ(classes, (std::vector<int>{3, 3, 3, 7, 7, 7}));
    for (const auto& e : scenario::EditScen().wis) EXPECT_EQ(e.item_type, 13);
    // The step is left at the last class applied, which also shows that class 7 came after class
    // 3.
    EXPECT_EQ(engine::EditorStep().veh_class, VehClass::HGV8);
}

TEST_F(ActivityEditorTest, TravelTotalInKilometresReachesTheModelInMiles) {
    for (bool vq : {false, true}) {
        // A fresh scenario for each pass, so that the edits of the first do not count in the
        // second.
        Prepare([](scenario::ScenRec&) {});
        scenario::VQUnitsFlag() = vq;
        open(4, [&](DialogRecord& r) {
            type_in(st().total_page, ed::dlg147::kNew, "100");
            ASSERT_TRUE(click(r, d::kApply));
        });
        // 100 km divided by 1.609344 is 62.13712 miles. The flag changes the item number of the
        // edits but not the stored travel.
        EXPECT_NEAR(vmt_total(), 62.13712f, 0.001f) << vq;
        // Equal sizes mean that every edit in the list has the expected item number. The check for
        // a list that is not empty keeps 0 == 0 from passing.
        EXPECT_EQ(edits(vq ? 39 : 13).size(), scenario::EditScen().wis.size());
        EXPECT_FALSE(scenario::EditScen().wis.empty());
    }
    const struct {
        int type;
        SumLevel level;
        bool vq;
        int item;
    } items[] = {{1, SumLevel::Total, false, 19}, {1, SumLevel::Detail, false, 22}, {2, SumLevel::ByClass, false, 24},
                 {3, SumLevel::ByClassFuel, false, 25}, {4, SumLevel::Total, false, 11}, {4, SumLevel::Total, true, 37},
                 {4, SumLevel::Detail, true, 40}, {5, SumLevel::ByClass, true, 16}, {6, SumLevel::ByClassFuel, false, 30},
                 {6, SumLevel::Detail, false, 31}, {6, SumLevel::Total, false, 0}};
    // The item depends on type, level and, for travel, the flag: a VKT total is 11 without it and
    // 37 with it. Idle time has no total page, and that pair gives 0.
    for (const auto& c : items) EXPECT_EQ(ed::ActItemType(c.type, c.level, c.vq), c.item) << c.type;
}

TEST_F(ActivityEditorTest, AccrualEditRebuildsTheOdometer) {
    for (int type : {2, 3}) {
        Prepare([](scenario::ScenRec&) {});
        open(type, [&](DialogRecord& r) {
            ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 3));
            const float v = (*st().by_fuel)(VehClass::PC, Fuel::Petrol);
            ASSERT_GT(v, 100.0f);
            type_in(st().fuel_page, ed::dlg149::Field(VehClass::PC, Fuel::Petrol),
                    std::to_string(std::lround(v * 1.5f)));
            ASSERT_TRUE(click(r, d::kApply));
        });
        // Both accrual types record the edit as item 26, although it was typed on the class and
        // fuel page, for which ActItemType gives 25 with type 3.
        EXPECT_EQ(edits(26).size(), 1u) << type;
        const auto& acc = data::ACCRUAL_AGE();
        const auto& odo = data::ODO_AGE();
        const int t = kTerritorySubArea;
        // The odometer at an age is the sum of the accruals up to and including that age, divided
        // by 10000. Accruals of 15000 and 14000 would give 1.5 and then 2.9, so a rate changed
        // without a rebuild shows up at once.
        float sum = 0.0f;
        for (int a = 1; a <= kAgeCount; ++a) {
            sum += acc(Age{a}, Fuel::Petrol, index_from<VehClass>(1), SubArea{t});
            EXPECT_NEAR(odo(Age{a}, Fuel::Petrol, index_from<VehClass>(1), SubArea{t}), sum / 10000.0f,
                        1e-3f * std::max(1.0f, sum / 10000.0f))
                << type << " age " << a;
        }
    }
}

TEST_F(ActivityEditorTest, IdleTimeOpensOnClassAndFuelWithoutLpg) {
    open(6, [&](DialogRecord& r) {
        EXPECT_EQ(ed::ActCurrentLevel(), SumLevel::ByClassFuel);
        // Takes the first class with more than 10 diesel idle minutes. If there is none, c stays
        // kNoVehClass and the assertion below ends the test before a field is looked up.
        VehClass c = kNoVehClass;
        for (VehClass k : index_range<VehClass>(1, kVehClassCount))
            if ((*st().by_fuel)(k, Fuel::Diesel) > 10.0f) {
                c = k;
                break;
            }
        ASSERT_TRUE(IsVehClass(c));
        const float v = (*st().by_fuel)(c, Fuel::Diesel);
        type_in(st().fuel_page, ed::dlg149::Field(c, Fuel::Diesel), std::to_string(std::lround(v + 5)));
        ASSERT_TRUE(click(r, d::kApply));
        EXPECT_EQ(edits(30).size(), 1u);
        EXPECT_EQ(engine::EditorStep().veh_class, c);
        EXPECT_EQ(engine::EditorStep().fuel, Fuel::Diesel);

        // Idle time has only two pages, so tab 2 is the detail page that is tab 4 for the other
        // types. The units line changes with it, from minutes per day to minutes per hour.
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 2));
        EXPECT_EQ(text(r, d::kUnits), "Editing Idle Time (idle minutes/vehicle-hour)");
        EXPECT_FALSE(enabled(r, d::kLpg));
        // The click itself must fail, because the LPG button is switched off on this page.
        EXPECT_FALSE(click(r, d::kLpg));
        ASSERT_TRUE(click(r, d::kDiesel));
        // The diesel hours of the class doubled through the clipboard.
        ASSERT_TRUE(click(r, d::kCopy));
        const auto rows = lines(clipboard_text(side));
        ASSERT_EQ(rows.size(), 22u);
        std::string data;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto f = fields(rows[i]);
            for (std::size_t k = 1; k < f.size(); ++k) {
                const float x = std::stof(f[k]);
                // Row i belongs to class i, so only the chosen class is doubled. The other rows
                // are pasted back as copied and make no edits.
                data += (static_cast<int>(i) == index_value(c) ? std::to_string(x * 2) : f[k]) +
                        (k + 1 < f.size() ? "\t" : "\r\n");
            }
        }
        side.clipboard.put_raw(data);
        ASSERT_TRUE(click(r, d::kPaste));
        ASSERT_TRUE(click(r, d::kApply));
        // The first Apply left one edit of item 30. The detail edit covers the same class and fuel
        // and takes its place, so the two counts add up to 1 and the next line shows it is the
        // item 31.
        EXPECT_EQ(edits(31).size() + edits(30).size(), 1u) << "the detail edit of the same cell";
        EXPECT_EQ(edits(31).size(), 1u);
        // The hours held by the page are summed and compared with the hours stored in the program
        // data. The null arguments skip the coarser sums, as only the hourly ones are needed.
        float hour_diesel = 0.0f;
        for (int h = 1; h <= kHourCount; ++h) hour_diesel += ed::ActDetailCell(h, c, Fuel::Diesel);
        engine::HourDetailSums now;
        engine::Get_Idle_Sum(scenario::EditScen(), at(), nullptr, nullptr, nullptr, &now);
        float stored = 0.0f;
        for (int h = 1; h <= kHourCount; ++h) stored += now(Hour{h}, c, Fuel::Diesel);
        EXPECT_NEAR(stored, hour_diesel, 1e-3f * hour_diesel);
    });
}

TEST_F(ActivityEditorTest, PopulationEditChangesTheBasisAndItsLabels) {
    struct Case {
        bool cal;
        const char* before;
        const char* after;
    } cases[] = {
        {true, "Editing Cal Pop (registered vehicles with adjustments)", "Editing Target Pop (user-entered data)"},
        {false, "Editing Base Pop (registered vehicles with adjustments)", "Editing Base Pop (user-entered data)"},
    };
    for (const Case& c : cases) {
        Prepare([](scenario::ScenRec&) {});
        // Exactly one of the two flags is set in each case, so the two bases are tried separately.
        scenario::StoreEditorCtx(c.cal, !c.cal);
        open(1, [&](DialogRecord& r) {
            EXPECT_EQ(text(r, d::kUnits), c.before);
            const float v = st().total;
            // Nine tenths of the total is a different whole number, which the edit needs in order
            // to be applied at all.
            type_in(st().total_page, ed::dlg147::kNew, std::to_string(std::lround(v * 0.9f)));
            ASSERT_TRUE(click(r, d::kApply));
            EXPECT_EQ(text(r, d::kUnits), c.after);
        });
        // Only the flag of the edited basis may be set. AltBase_InUse goes with the base case: a
        // calendar-year edit leaves it off.
        const scenario::EditState& es = scenario::ProgEditState();
        EXPECT_EQ(es.CalYr_Edited, c.cal);
        EXPECT_EQ(es.Base_Edited, !c.cal);
        EXPECT_EQ(es.AltBase_InUse, !c.cal);
        EXPECT_EQ(edits(21).size(), 1u);
    }
}

TEST_F(ActivityEditorTest, FullEditListLeavesProgramDataUnchanged) {
    scenario::ScenRec& s = scenario::EditScen();
    // Fills the list to its limit of 32768 and keeps wis_count in step with it, so that the very
    // next edit has to be refused.
    s.wis.resize(32768);
    s.wis_count = 32768;
    for (int type : {1, 4}) {
        // Both sums are taken before the dialog opens and compared exactly afterwards. No
        // tolerance is allowed, as a refused edit must not change the data even by a rounding.
        const float pop = pop_total(), vmt = vmt_total();
        open(type, [&](DialogRecord& r) {
            ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 2));
            const float v = (*st().by_class)(index_from<VehClass>(1));
            type_in(st().class_page, ed::dlg148::Field(VehClass::PC), std::to_string(std::lround(v / 2)));
            // A second changed class makes sure that the apply stops at the first refusal; going
            // on to this one would bring up a second message.
            type_in(st().class_page, ed::dlg148::Field(VehClass::TAXI), "1");
            ASSERT_TRUE(click(r, d::kApply));
            // The page shows the program data again.
            EXPECT_EQ(text(st().class_page, ed::dlg148::Field(VehClass::PC)), std::string(Trim(RealToTextF(v, 0))));
        });
        const auto b = boxes();
        ASSERT_EQ(b.size(), 1u) << "one refusal stops the apply";
        EXPECT_NE(b[0].text.find("Too many data edits. Max: 32768"), std::string::npos);
        EXPECT_EQ(pop_total(), pop);
        EXPECT_EQ(vmt_total(), vmt);
        EXPECT_EQ(s.wis.size(), 32768u);
    }
}

TEST_F(ActivityEditorTest, UnknownTypeOpensNoDialog) {
    // Called directly, as the type is refused before any dialog run begins.
    ed::InitTypeDependent(scenario::EditScen(), engine::EditorStep(), 7);
    EXPECT_TRUE(side.dialogs.runs().empty());
    // The routine's name may appear on the console or in the message box. Either will do, but the
    // box itself has to come up and say that the type is unknown.
    bool reported = false;
    for (const auto& line : headless().console.lines())
        if (line.find("InitTypeDependent") != std::string::npos) reported = true;
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].text.find("Unknown data type"), std::string::npos);
    EXPECT_TRUE(reported || b[0].text.find("InitTypeDependent") != std::string::npos);
}

TEST_F(ActivityEditorTest, AccrualInfoHasSixLines) {
    const std::string t = ed::AccrualInfoText();
    EXPECT_EQ(lines(t).size(), 6u);
    EXPECT_EQ(lines(t)[0], "Vehicle accrual rates vary by geographic area and by");
    EXPECT_EQ(lines(t)[5], "calendar years in that scenario.");
}

// A typed total not applied: Escape and the close box ask before they drop
// it (No keeps it), and Yes closes the editor with nothing applied.
TEST_F(ActivityEditorTest, EscapeWithATotalNotAppliedAsksBeforeDroppingIt) {
    const float before = pop_total();
    open(1, [&](DialogRecord& r) {
        type_in(st().total_page, ed::dlg147::kNew, "900000");
        // The condition tells whether the edit is still there. It compares with "900000" without a
        // point: accepted text stays as typed, while a value written by the editor ends in one,
        // such as "1236.".
        ExpectCloseAsksAboutThePendingEdit(r, [&] {
            return st().pending && text(st().total_page, ed::dlg147::kNew) == "900000";
        });
    });
    // Dropping the total must leave no trace, neither an edit in the list nor a change in the
    // population.
    EXPECT_TRUE(scenario::EditScen().wis.empty());
    EXPECT_NEAR(pop_total(), before, 0.5f);
}

}  // namespace
}  // namespace zanto::test
