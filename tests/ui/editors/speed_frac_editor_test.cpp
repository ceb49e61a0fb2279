// The speed-fraction editor on the headless window side: the hour check,
// the copy table, the scheme conversion, paste and its refusals, Apply and
// Apply to Others with the room check, sub-area tabs and the closing.
#include "engine/activity/editor_prep.hpp"
#include "engine/factors/speed_bins.hpp"
#include "platform/headless_dialogs.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_rec.hpp"
#include "support/test_support.hpp"
#include "ui/dialogs/dialog_fixture.hpp"
#include "ui/dialogs/edit_buttons.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/editors/range_dialogs.hpp"
#include "ui/editors/range_script.hpp"
#include "ui/editors/pending_close.hpp"
#include "ui/editors/speed_frac_editor.hpp"
#include "ui/editors/tech_frac_editor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

namespace ed = ui::editors;
namespace d = ui::editors::dlg143;
using platform::BoxAnswer;
using platform::DialogRecord;

// The one calendar year the fixture switches on in the scenario. set_area puts the same year into
// the editor position, so the dialog and the recorded edits can both be checked against it.
constexpr int kYear = 2020;

// 24 hours of fractions, bin fastest (90 per hour), all hours alike.
ed::SpeedFracHours Hours(const std::vector<float>& bins) {
    // The value-initialised array starts at zero, so bins past the end of `bins` stay zero. Hours
    // are 0-based here while the check reports them from 1: the third hour starts at index 2 * 90
    // = 180.
    ed::SpeedFracHours h{};
    for (int hour = 0; hour < 24; ++hour)
        for (std::size_t k = 0; k < bins.size(); ++k) h[static_cast<std::size_t>(hour * 90) + k] = bins[k];
    return h;
}

// 18 bins of 1/18 each: a flat scheme-5 hour.
std::vector<float> Flat18() { return std::vector<float>(18, 1.0f / 18.0f); }

// Empty fields are kept, so text that ends in the separator gives one extra empty string at the
// end; callers cut the final CR LF first. `sep` must not be empty, because the search moves
// forward by its length.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t e = s.find(sep, pos);
        out.push_back(s.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
        if (e == std::string::npos) break;
        pos = e + sep.size();
    }
    return out;
}

// The data part of a table: rows of 24 values, TAB between, CR LF after.
std::string DataPart(const std::vector<std::vector<float>>& rows) {
    // These rows carry no heading line and no row labels, unlike the table that Copy puts on the
    // clipboard. The stream's default six significant digits apply, so simple shares such as 0.5
    // or 1 survive the trip through text exactly.
    std::ostringstream o;
    for (const auto& r : rows) {
        for (std::size_t h = 0; h < r.size(); ++h) o << (h ? "\t" : "") << r[h];
        o << "\r\n";
    }
    return o.str();
}
// `bins` rows, every hour alike: row k holds value(k).
std::string DataPart(int bins, const std::function<float(int)>& value) {
    // `value` gets the bin number counted from 1, not the row index. With 18 bins and a value of 1
    // for k == 3, the third row is all ones and the rest zeros, so each hour totals 100 %.
    std::vector<std::vector<float>> rows;
    for (int k = 1; k <= bins; ++k) rows.push_back(std::vector<float>(24, value(k)));
    return DataPart(rows);
}

// Runs the editor through its real entry point against the program's global state: the two
// fraction tables, the scenario being edited and the editor position. Each test starts from zeroed
// tables, one active year, an empty edit list and an averaged state area in which each class holds
// a flat scheme-5 distribution. A test changes what it needs, calls open() with the steps to
// perform inside the dialog, then checks the tables and the edit list.
class SpeedFracTest : public WindowSideFixture {
protected:
    // The base fixture is set up first and torn down last, so the window side exists for as long
    // as the editor's data does. The edit list is emptied here so that edits() counts only what
    // the test records.
    void SetUp() override {
        WindowSideFixture::SetUp();
        engine::SPDFRAC_AVG().zero();
        engine::SPDFRAC_SUB().zero();
        scenario::ScenRec& s = scenario::EditScen();
        scenario::InitScenDefaults(s);
        s.cyr.fill(false);
        s.cyr(kYear) = true;
        s.wis.clear();
        s.wis_count = 0;
        set_area(scenario::kAreaMethodAverage, scenario::kAreaTypeState, 0);
        // Every class flat in scheme 5 in the area average.
        for (int c = 1; c <= kVehClassCount; ++c) set_avg(c, 5, Flat18());
    }
    // The tables, the editor position and the scenario are globals that outlive the fixture
    // object, so they are put back here; otherwise one test's fractions and edits would reach the
    // next.
    void TearDown() override {
        engine::SPDFRAC_AVG().zero();
        engine::SPDFRAC_SUB().zero();
        engine::EditorStep() = RunPosition{};
        scenario::InitScenRec(scenario::EditScen());
        WindowSideFixture::TearDown();
    }
    // The area is kept twice, in the scenario and in the editor position, and the two must agree.
    // The position is rebuilt from its defaults first, which also drops a class or sub-area left
    // by an earlier call.
    static void set_area(int method, int type, int number) {
        scenario::ScenRec& s = scenario::EditScen();
        s.area_method = method;
        s.area_type = type;
        s.area_number = number;
        RunPosition& p = engine::EditorStep();
        p = RunPosition{};
        p.cal_year = kYear;
        p.season = 15;
        p.area_method = method;
        p.area_type = type;
        p.area_number = number;
    }
    // Stores fractions for all 24 hours of grade 1 with a code cell.
    static void set_avg(int c, float code, const std::vector<float>& bins) {
        // Cells 1 to 90 hold the bins and cell 91 holds the scheme code, so the code has to be
        // written apart from the fractions.
        auto& t = engine::SPDFRAC_AVG();
        const VehClass v = index_from<VehClass>(c);
        for (int h = 1; h <= 24; ++h) {
            // Bins past the given ones are cleared on purpose. Writing nine scheme-10 bins over
            // the flat 18 from SetUp would otherwise leave 9 * 1/18 = 0.5 behind in bins 10 to 18.
            for (int k = 1; k <= 90; ++k) t(k, Hour{h}, v, 1) = k <= static_cast<int>(bins.size()) ? bins[static_cast<std::size_t>(k - 1)] : 0.0f;
            t(91, Hour{h}, v, 1) = code;
        }
    }
    static float avg(int c, int bin, int hour = 1) { return engine::SPDFRAC_AVG()(bin, Hour{hour}, index_from<VehClass>(c), 1); }
    static int avg_code(int c) { return static_cast<int>(avg(c, 91)); }

    // The body runs while the dialog is open, and the dialog is closed afterwards if the body has
    // not done so. A failed ASSERT inside the body leaves only the body, so the closing still
    // happens and the test goes on after open(). Capturing `body` by reference works because the
    // editor is started before this function returns.
    void open(std::function<void(DialogRecord&)> body) {
        side.dialogs.script(ed::kDlgSpeedFrac, [&](DialogRecord& r) {
            body(r);
            if (r.running()) platform::DialogClose(r);
        });
        DialogRecord page;
        ed::EditSpeedFracCB(page, ed::kBtnSpeedFracs, platform::kReasonClicked);
    }
    static std::string text(const DialogRecord& r, int id) {
        std::string t;
        platform::DialogGetText(r, id, t);
        return t;
    }
    // The result starts as false, so a control whose state is not delivered counts as disabled.
    static bool enabled(const DialogRecord& r, int id) {
        bool v = false;
        platform::DialogGetLogical(r, id, v, platform::kAttrEnabled);
        return v;
    }
    static bool checked(const DialogRecord& r, int id) {
        bool v = false;
        platform::DialogGetLogical(r, id, v);
        return v;
    }
    // Returns the id only when exactly one picture is visible. None gives 0 and two give -2,
    // neither of which equals the id a test expects. The loop relies on the picture ids being
    // consecutive from kPicSteps to kPicFailed.
    static int shown_picture(const DialogRecord& r) {
        int shown = 0, count = 0;
        for (int id = d::kPicSteps; id <= d::kPicFailed; ++id)
            if (platform::DialogIsVisible(r, id)) {
                shown = id;
                ++count;
            }
        return count == 1 ? shown : -count;
    }
    // Apply, Cancel, Done, Apply to Others, Copy, Paste, class list.
    static std::string buttons(const DialogRecord& r) {
        // One digit per control, in the order named above. "0011101" is the idle state: Done,
        // Apply to Others, Copy and the class list are on. "1101000" is a good paste waiting:
        // Apply, Cancel and Apply to Others are on, and Done is off until the edit is settled.
        std::string s;
        for (int id : {d::kApply, d::kCancel, d::kDone, d::kApplyOthers, d::kCopy, d::kPaste, d::kClass})
            s += enabled(r, id) ? '1' : '0';
        return s;
    }
    // One trailing NUL is removed if the clipboard text carries it, so that callers can test the
    // last two characters for CR LF.
    std::string clip() {
        std::string s;
        side.clipboard.get_text(s);
        if (!s.empty() && s.back() == '\0') s.pop_back();
        return s;
    }
    // Copy, then the given data part on the clipboard and Paste.
    void copy_and_paste(DialogRecord& r, const std::string& data, std::vector<BoxAnswer> answers = {BoxAnswer::Yes}) {
        // Copy has to come first because Paste is off until something was copied. The raw data
        // then replaces the copied table, and the answers must be queued before the Paste click
        // that may ask for them. Pass an empty list when the data should be refused without a
        // question.
        ASSERT_TRUE(platform::act::Click(r, d::kCopy));
        side.clipboard.put_raw(data);
        headless().boxes.script(std::move(answers));
        ASSERT_TRUE(platform::act::Click(r, d::kPaste));
    }
    // Reading also clears the records, so a second call returns only the boxes shown since the
    // first.
    static std::vector<std::string> boxes() {
        std::vector<std::string> t;
        for (const auto& b : headless().boxes.records()) t.push_back(b.request.text);
        headless().boxes.clear();
        return t;
    }
    static int edits() { return static_cast<int>(scenario::EditScen().wis.size()); }
};

TEST_F(SpeedFracTest, HourCheckBand) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int hour;      // hour with the total below (0: none)
        float total;   // percent
        bool ok;
        const char* line;
    } cases[] = {
        {0, 0.0f, true, "Total 100 % in each hour"},
        {5, 99.96f, true, "Total 100 % in each hour"},
        {5, 100.04f, true, "Total 100 % in each hour"},
        {3, 99.94f, false, "Total 99.94 % in Hour 3 BAD"},
        {24, 100.06f, false, "Total 100.06 % in Hour 24 BAD"},
        {1, 0.0f, false, "Total 0.00 % in Hour 1 BAD"},
        {7, 100.0612f, false, "Total 100.0612 % in Hour 7 BAD"},
        {2, nan, false, ""},
    };
    for (const Case& c : cases) {
        ed::SpeedFracHours h = Hours({0.5f, 0.5f});
        if (c.hour > 0) {
            // The total is spread over two bins so that the check has to add them up. For 99.94 %
            // in hour 3, cells 180 and 181 become 0.24985 and 0.74955. Hour 0 skips this and
            // leaves the good hours as they are.
            const float f = c.total / 100.0f;
            h[static_cast<std::size_t>((c.hour - 1) * 90)] = f * 0.25f;
            h[static_cast<std::size_t>((c.hour - 1) * 90) + 1] = f * 0.75f;
        }
        std::string line;
        EXPECT_EQ(ed::SpdFracHourCheck(h, line), c.ok) << c.hour << " " << c.total;
        // An empty expected line means the exact text is left open, as for the NaN case, where
        // only the BAD mark is required.
        if (*c.line) EXPECT_EQ(line, c.line) << c.hour << " " << c.total;
        else EXPECT_NE(line.find(" BAD"), std::string::npos) << line;
    }
    // The first bad hour is reported, not a later one.
    ed::SpeedFracHours h = Hours({0.5f, 0.5f});
    // Index 90 * 3 is the first bin of hour 4, and 90 * 9 that of hour 10. Both hours then total
    // 0.2 + 0.5 = 70 %, so only the hour number in the message tells which one was found.
    h[90 * 3] = 0.2f;
    h[90 * 9] = 0.2f;
    std::string line;
    EXPECT_FALSE(ed::SpdFracHourCheck(h, line));
    EXPECT_EQ(line, "Total 70.00 % in Hour 4 BAD");
}

// The heading is the bin's upper edge in km/h, bin * code * 1.6, cut to a whole number and not
// rounded. Bin 3 of scheme 1 gives 4.8 and reads Spd004; bin 18 of scheme 5 and bin 9 of scheme 10
// both give 144.
TEST_F(SpeedFracTest, RowHeadingsAndBinLabels) {
    struct Case {
        int bin, code;
        const char* heading;
    } cases[] = {
        {1, 5, "Spd008"},  {2, 5, "Spd016"},  {18, 5, "Spd144"}, {1, 10, "Spd016"}, {9, 10, "Spd144"},
        {1, 1, "Spd001"},  {2, 1, "Spd003"},  {3, 1, "Spd004"},  {4, 1, "Spd006"},  {5, 1, "Spd008"},
        {6, 1, "Spd009"},  {90, 1, "Spd144"},
    };
    for (const Case& c : cases) EXPECT_EQ(ed::SpdFracRowHeading(c.bin, c.code), c.heading) << c.bin << " " << c.code;
    EXPECT_EQ(ed::SpdFracBinLabel(1), "Speed Bin (1.6,3.2,4.8,...)");
    EXPECT_EQ(ed::SpdFracBinLabel(10), "Speed Bin (16,32,48,...)");
    EXPECT_EQ(ed::SpdFracBinLabel(5), "Speed Bin (8,16,24,...)");
    // Code 0 gets the scheme-5 label, in line with the editor reading a stored code of 0 as 5.
    EXPECT_EQ(ed::SpdFracBinLabel(0), "Speed Bin (8,16,24,...)");
}

TEST_F(SpeedFracTest, OpensAveragedOnClassOneAndClosingForgetsThePosition) {
    // An averaged area has a single tab and sub-area 0 while the editor is open. On closing, the
    // sub-area, area index and class go back to their "none" values, but the year must survive
    // because the wizard still uses it.
    open([&](DialogRecord& r) {
        EXPECT_EQ(r.title(), "Speed Fractions by Scenario Year and Vehicle Class");
        EXPECT_EQ(text(r, d::kArea), "Area: " + scenario::AreaTitle_Scen(scenario::EditScen()));
        EXPECT_EQ(text(r, d::kAveraging), "VKT-Weighted Average");
        EXPECT_EQ(text(r, d::kYear), "Scenario Year: 2020");
        int tabs = 0;
        platform::DialogGetInt(r, d::kTabs, tabs, platform::kAttrCount);
        EXPECT_EQ(tabs, 1);
        EXPECT_EQ(text(r, d::kClass), ed::ClassEntry(VehClass::PC));
        EXPECT_TRUE(checked(r, d::kScheme5));
        EXPECT_TRUE(checked(r, d::kFlat));
        EXPECT_FALSE(enabled(r, d::kFlat));
        // With data stored in scheme 5 the other two schemes are not offered; the scheme-10 test
        // below covers the case where a conversion is possible.
        EXPECT_FALSE(platform::DialogIsVisible(r, d::kScheme1));
        EXPECT_FALSE(platform::DialogIsVisible(r, d::kScheme10));
        EXPECT_EQ(text(r, d::kTotal), "Total 100 % in each hour");
        EXPECT_FALSE(platform::DialogIsVisible(r, d::kIcon));
        EXPECT_EQ(buttons(r), "0011101");
        EXPECT_EQ(shown_picture(r), d::kPicSteps);
        EXPECT_EQ(engine::EditorStep().sub_area, 0);
        EXPECT_EQ(engine::EditorStep().veh_class, VehClass::PC);
        EXPECT_EQ(ed::SpeedFracState().bin_label, "Speed Bin (8,16,24,...)");
    });
    const RunPosition& p = engine::EditorStep();
    EXPECT_EQ(p.sub_area, -1);
    EXPECT_EQ(p.area_index, -1);
    EXPECT_EQ(p.veh_class, kNoVehClass);
    EXPECT_EQ(p.cal_year, kYear) << "the wizard's fields stay";
    EXPECT_EQ(edits(), 0);
}

TEST_F(SpeedFracTest, StoredCodeZeroReadsAsFiveAndABadClassLocksDone) {
    set_avg(2, 0.0f, Flat18());
    std::vector<float> short_bins = Flat18();
    // Taking 0.0006 from one bin lowers each hour to 99.94 %, just outside the tolerance. Stored
    // data can therefore be bad before the user has changed anything.
    short_bins[0] -= 0.0006f;  // 99.94 %
    set_avg(3, 5.0f, short_bins);
    open([&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::Select(r, d::kClass, 2));
        EXPECT_EQ(ed::SpeedFracState().fetched_code, 5);
        EXPECT_EQ(ed::SpeedFracState().bins, 18);
        EXPECT_TRUE(checked(r, d::kScheme5));
        EXPECT_EQ(text(r, d::kTotal), "Total 100 % in each hour");
        // A bad class switches off Done and Apply to Others, but the class list still works, so
        // the user can leave that class without repairing it.
        ASSERT_TRUE(platform::act::Select(r, d::kClass, 3));
        EXPECT_EQ(text(r, d::kTotal), "Total 99.94 % in Hour 1 BAD");
        EXPECT_TRUE(platform::DialogIsVisible(r, d::kIcon));
        EXPECT_FALSE(enabled(r, d::kDone));
        EXPECT_FALSE(enabled(r, d::kApplyOthers));
        // Another class brings the buttons back.
        ASSERT_TRUE(platform::act::Select(r, d::kClass, 1));
        EXPECT_EQ(buttons(r), "0011101");
        EXPECT_FALSE(platform::DialogIsVisible(r, d::kIcon));
    });
}

TEST_F(SpeedFracTest, CopyOfSchemeFiveIsNineteenLinesOfTwentyFiveFields) {
    open([&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::Select(r, d::kClass, 4));
        ASSERT_TRUE(platform::act::Click(r, d::kCopy));
        EXPECT_FALSE(enabled(r, d::kCopy));
        EXPECT_TRUE(enabled(r, d::kPaste));
        EXPECT_EQ(shown_picture(r), d::kPicCopied);
    });
    std::string t = clip();
    ASSERT_GE(t.size(), 2u);
    ASSERT_EQ(t.substr(t.size() - 2), "\r\n");
    // The final CR LF is cut off before splitting, or a twentieth, empty line would be counted.
    // The 19 lines are the heading and 18 bins; the 25 fields are a label and 24 hours.
    const auto lines = Split(t.substr(0, t.size() - 2), "\r\n");
    ASSERT_EQ(lines.size(), 19u);
    for (const auto& l : lines) EXPECT_EQ(Split(l, "\t").size(), 25u) << l;
    const auto head = Split(lines[0], "\t");
    EXPECT_EQ(head[0], "Vehicle Class 04 Speed Fractions");
    EXPECT_EQ(head[1], "0000");
    EXPECT_EQ(head[2], "0100");
    EXPECT_EQ(head[24], "2300");
    EXPECT_EQ(Split(lines[1], "\t")[0], "Spd008");
    EXPECT_EQ(Split(lines[18], "\t")[0], "Spd144");
    EXPECT_NEAR(std::stof(Split(lines[1], "\t")[1]), 1.0f / 18.0f, 1e-4f);
}

TEST_F(SpeedFracTest, SchemeTenShownInEightKphSplitsEachBinAndApplyStoresCodeFive) {
    std::vector<float> nine(9, 0.0f);
    // Each 10 mph bin is halved into two 5 mph bins. The 0.4 in bin 1 becomes 0.2 in bins 1 and 2,
    // and the 0.6 in bin 4 becomes 0.3 in bins 7 and 8 (work[6] and work[7]), so the hour still
    // totals 100 %.
    nine[0] = 0.4f;  // 0-10 mph
    nine[3] = 0.6f;  // 30-40 mph
    set_avg(1, 10.0f, nine);
    open([&](DialogRecord& r) {
        // Held as a reference, so the checks after each click see the editor's current state and
        // not a snapshot from the opening.
        const ed::SpeedFracEditState& s = ed::SpeedFracState();
        EXPECT_EQ(s.code, 10);
        EXPECT_EQ(s.bins, 9);
        EXPECT_TRUE(checked(r, d::kScheme10));
        EXPECT_EQ(s.bin_label, "Speed Bin (16,32,48,...)");
        ASSERT_TRUE(platform::act::Click(r, d::kScheme5));
        EXPECT_EQ(s.code, 5);
        EXPECT_EQ(s.bins, 18);
        EXPECT_FLOAT_EQ(s.work[0], 0.2f);
        EXPECT_FLOAT_EQ(s.work[1], 0.2f);
        EXPECT_FLOAT_EQ(s.work[6], 0.3f);
        EXPECT_FLOAT_EQ(s.work[7], 0.3f);
        EXPECT_EQ(text(r, d::kTotal), "Total 100 % in each hour");
        // Nothing stored by the conversion itself.
        EXPECT_EQ(avg_code(1), 10);
        // The copied table's data part pasted back, then Apply.
        ASSERT_TRUE(platform::act::Click(r, d::kCopy));
        const std::string t = clip();
        std::string data;
        const auto lines = Split(t.substr(0, t.size() - 2), "\r\n");
        for (std::size_t i = 1; i < lines.size(); ++i) data += lines[i].substr(lines[i].find('\t') + 1) + "\r\n";
        side.clipboard.put_raw(data);
        headless().boxes.script({BoxAnswer::Yes});
        ASSERT_TRUE(platform::act::Click(r, d::kPaste));
        EXPECT_EQ(buttons(r), "1101000");
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
    });
    EXPECT_EQ(avg_code(1), 5);
    EXPECT_NEAR(avg(1, 1), 0.2f, 1e-6f);
    EXPECT_NEAR(avg(1, 2), 0.2f, 1e-6f);
    EXPECT_NEAR(avg(1, 8, 24), 0.3f, 1e-6f);
    EXPECT_EQ(avg(1, 9), 0.0f);
    // The conversion and the paste together leave one recorded edit. Its int_value carries the new
    // scheme code 5, matching the code cell now stored in the table.
    ASSERT_EQ(edits(), 1);
    const scenario::WISItem& e = scenario::EditScen().wis[0];
    EXPECT_EQ(e.item_type, 7);
    EXPECT_EQ(e.int_value, 5);
    EXPECT_EQ(e.applies_to.veh_class, 1);
    EXPECT_EQ(e.applies_to.cal_year, kYear);
}

TEST_F(SpeedFracTest, PastedEditIsPendingUntilApplyOrCancel) {
    const std::string good = DataPart(18, [](int k) { return k == 1 ? 0.5f : k == 2 ? 0.5f : 0.0f; });
    open([&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::Select(r, d::kClass, 6));
        // A paste changes only the editor's working values. The table and the edit list stay as
        // they were until Apply, which is why the checks after the dialog still find 1/18 and no
        // edits.
        copy_and_paste(r, good);
        EXPECT_TRUE(ui::EditPending());
        EXPECT_EQ(buttons(r), "1101000");
        EXPECT_EQ(shown_picture(r), d::kPicPasted);
        EXPECT_NE(text(r, d::kPicPasted).find("6. PASTE SUCCESSFUL."), std::string::npos);
        EXPECT_EQ(text(r, d::kTotal), "Total 100 % in each hour");
        // Class, scheme and tab changes are refused while the paste is pending.
        ed::SpdFracClassCB(r, d::kClass, platform::kReasonSelChange);
        EXPECT_EQ(ed::SpeedFracState().at.veh_class, 6);
        // The callbacks are called directly because the class list is off at this point; this
        // shows that they refuse by themselves. A refused scheme change must also leave the
        // scheme-5 button checked, or the screen would disagree with the state.
        ed::SpdFracSchemeCB(r, d::kScheme10, platform::kReasonClicked);
        EXPECT_EQ(ed::SpeedFracState().code, 5);
        EXPECT_TRUE(checked(r, d::kScheme5));
        EXPECT_FLOAT_EQ(ed::SpeedFracState().work[0], 0.5f) << "the pasted values stay";
        // Cancel brings the stored values back and ends the pending state.
        ASSERT_TRUE(platform::act::Click(r, d::kCancel));
        EXPECT_FALSE(ui::EditPending());
        EXPECT_EQ(buttons(r), "0011101");
        EXPECT_NEAR(ed::SpeedFracState().work[0], 1.0f / 18.0f, 1e-6f);
        EXPECT_EQ(shown_picture(r), d::kPicSteps);
    });
    EXPECT_EQ(edits(), 0);
    EXPECT_NEAR(avg(6, 1), 1.0f / 18.0f, 1e-6f);
}

TEST_F(SpeedFracTest, RefusedPastes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // `asked` separates the two stages of refusal. Negative, non-numeric and missing values are
    // rejected before the question is put; a bad hour total is found only after the user said Yes,
    // so the pasted values are then on show with their own totals line.
    struct Case {
        const char* what;
        std::string data;
        std::vector<BoxAnswer> answers;
        bool asked;
        std::string total;  // the totals line afterwards ("" unchanged)
    } cases[] = {
        {"a negative share", DataPart(18, [](int k) { return k == 1 ? 1.1f : k == 2 ? -0.1f : 0.0f; }), {}, false, ""},
        {"not a number", DataPart(18, [=](int k) { return k == 1 ? nan : 0.0f; }), {}, false, ""},
        {"a bad hour", DataPart(18, [](int k) { return k == 1 ? 0.9f : 0.0f; }), {BoxAnswer::Yes}, true,
         "Total 90.00 % in Hour 1 BAD"},
        {"declined", DataPart(18, [](int k) { return k == 1 ? 1.0f : 0.0f; }), {BoxAnswer::No}, true, ""},
        {"too few rows", DataPart(9, [](int k) { return k == 1 ? 1.0f : 0.0f; }), {}, false, ""},
    };
    for (const Case& c : cases) {
        open([&](DialogRecord& r) {
            copy_and_paste(r, c.data, c.answers);
            const auto b = boxes();
            bool asked = false;
            for (const auto& t : b) asked = asked || t == "Paste 24 hours of speed fractions data?";
            EXPECT_EQ(asked, c.asked) << c.what;
            // Only Cancel is left on after a failed paste, even when the user declined it. The
            // class list is left out of this comparison.
            EXPECT_EQ(buttons(r).substr(0, 6), "010000") << c.what;
            EXPECT_EQ(shown_picture(r), d::kPicFailed) << c.what;
            EXPECT_NE(text(r, d::kPicFailed).find("6. PASTE FAILED.  Invalid Data or Data Range.  Cancel and Retry."),
                      std::string::npos)
                << c.what;
            EXPECT_EQ(text(r, d::kTotal), c.total.empty() ? "Total 100 % in each hour" : c.total) << c.what;
            if (c.total.empty()) {
                EXPECT_NEAR(ed::SpeedFracState().work[0], 1.0f / 18.0f, 1e-6f) << c.what << ": unchanged";
            }
            // Cancel recovers.
            ASSERT_TRUE(platform::act::Click(r, d::kCancel));
            EXPECT_EQ(buttons(r), "0011101") << c.what;
        });
        EXPECT_EQ(edits(), 0) << c.what;
    }
}

TEST_F(SpeedFracTest, FullEditListRefusesApplyAndChangesNothing) {
    scenario::ScenRec& s = scenario::EditScen();
    // 32768 is the largest number of edits the list takes, so it is full before the editor opens.
    // Apply must find this out before it writes to the table; otherwise the table would hold
    // values that no edit records.
    s.wis.resize(32768);
    s.wis_count = 32768;
    open([&](DialogRecord& r) {
        copy_and_paste(r, DataPart(18, [](int k) { return k == 3 ? 1.0f : 0.0f; }));
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        EXPECT_TRUE(ui::EditPending()) << "the pasted values stay for Cancel";
        EXPECT_TRUE(enabled(r, d::kApply));
    });
    bool told = false;
    // The paste question is among the recorded boxes too, so the message is searched for and not
    // expected as the only one.
    for (const auto& t : boxes()) told = told || t.find("Too many data edits. Max: 32768") != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_NEAR(avg(1, 1), 1.0f / 18.0f, 1e-6f);
    // Exact equality is fine here, since the cell must still hold the very value SetUp stored,
    // with no text conversion in between.
    EXPECT_EQ(avg(1, 3), 1.0f / 18.0f);
    EXPECT_EQ(s.wis.size(), 32768u);
}

// Ticks "Vehicle Class" in dialog 139, moves the classes (positions in the
// sorted offer) and presses OK.
void ScriptClasses(platform::HeadlessDialogs& dialogs, std::vector<int> positions, bool tick = true) {
    // The steps are only queued here and run when Apply to Others is clicked, so call this before
    // open(). The captures are by value because the parameters are gone by then.
    dialogs.script(ed::kDlgApplyRange, [=](DialogRecord& r) {
        EXPECT_FALSE(platform::DialogIsVisible(r, ed::dlg139::kSecond));
        if (tick) platform::act::Click(r, ed::dlg139::kFirst);
        platform::act::Click(r, platform::kIdOk);
    });
    // Without the tick the second dialog does not open. A script queued for it would stay unused
    // and could be taken by a later round.
    if (!tick) return;
    dialogs.script(ed::kDlgRangeUpdates, [=](DialogRecord& r) {
        int offered = 0;
        platform::DialogGetInt(r, ed::dlg145::kAvail, offered, platform::kAttrCount);
        // The offer contains the current class as well; leaving it out of the targets is up to the
        // editor.
        EXPECT_EQ(offered, kVehClassCount);
        MoveRangeEntries(r, positions);
    });
}

TEST_F(SpeedFracTest, ApplyToOthersStoresThePastedValuesForTheChosenClasses) {
    // Classes 1 (current), 7 and 8.
    ScriptClasses(side.dialogs, {1, 7, 8});
    open([&](DialogRecord& r) {
        copy_and_paste(r, DataPart(18, [](int k) { return k == 4 ? 1.0f : 0.0f; }));
        ASSERT_TRUE(platform::act::Click(r, d::kApplyOthers));
        // The current class's values are still to be applied or cancelled:
        // the class list stays off until then.
        EXPECT_TRUE(ui::EditPending());
        EXPECT_FALSE(enabled(r, d::kClass));
        EXPECT_TRUE(enabled(r, d::kApply));
        EXPECT_FALSE(enabled(r, d::kDone));
        EXPECT_EQ(ed::SpeedFracState().at.veh_class, 1);
    });
    // Three classes were chosen but two edits are recorded, because the current class is skipped.
    // Its pasted values wait for their own Apply and are dropped when the dialog closes.
    EXPECT_EQ(edits(), 2);
    for (int c : {7, 8}) {
        EXPECT_EQ(avg(c, 4, 12), 1.0f) << c;
        EXPECT_EQ(avg(c, 1, 12), 0.0f) << c;
    }
    EXPECT_NEAR(avg(1, 4), 1.0f / 18.0f, 1e-6f) << "the current class is not a target";
}

TEST_F(SpeedFracTest, ApplyToOthersWithoutAnotherClassRecordsNothing) {
    // Three rounds are queued and used up in order by the three clicks: only the current class
    // chosen, nothing moved across, and the first dialog left unticked. No paste is needed, since
    // Apply to Others is already on when a good class is opened.
    ScriptClasses(side.dialogs, {1});  // only the current class
    ScriptClasses(side.dialogs, {});
    ScriptClasses(side.dialogs, {}, false);  // 139 left unticked
    open([&](DialogRecord& r) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(platform::act::Click(r, d::kApplyOthers));
    });
    EXPECT_EQ(edits(), 0);
    for (int c = 1; c <= kVehClassCount; ++c) EXPECT_NEAR(avg(c, 1), 1.0f / 18.0f, 1e-6f) << c;
}

TEST_F(SpeedFracTest, ApplyToOthersStopsAtARefusedTarget) {
    scenario::ScenRec& s = scenario::EditScen();
    // Room is left for exactly one edit. Class 7 takes it and fills the list to 32768, then class
    // 8 is refused. What was already stored for class 7 is kept, not rolled back.
    s.wis.resize(32767);
    s.wis_count = 32767;
    ScriptClasses(side.dialogs, {7, 8});
    open([&](DialogRecord& r) {
        copy_and_paste(r, DataPart(18, [](int k) { return k == 4 ? 1.0f : 0.0f; }));
        ASSERT_TRUE(platform::act::Click(r, d::kApplyOthers));
    });
    EXPECT_EQ(s.wis.size(), 32768u);
    EXPECT_EQ(avg(7, 4), 1.0f);
    EXPECT_NEAR(avg(8, 4), 1.0f / 18.0f, 1e-6f) << "no room left for class 8";
}

TEST_F(SpeedFracTest, SubAreaTabsFetchAndStoreEachSubArea) {
    // A basin of at least two sub-areas.
    int basin = 0;
    // Takes the first basin with two or more sub-areas, so the test does not depend on a fixed
    // basin number. The assertion after the loop stops the test if none is found.
    for (int b = 1; b <= 40 && basin == 0; ++b) {
        scenario::Area_LoopList_TypeNum(scenario::kAreaTypeBasin, b);
        if (scenario::AreaLoopList().count >= 2) basin = b;
    }
    ASSERT_NE(basin, 0);
    set_area(scenario::kAreaMethodByArea, scenario::kAreaTypeBasin, basin);
    scenario::Area_LoopList_TypeNum(scenario::kAreaTypeBasin, basin);
    // A copy is taken because the loop list is shared and can be filled again while the editor
    // runs; the checks need the sub-areas as they were chosen here.
    const scenario::AreaLoopListRec list = scenario::AreaLoopList();
    auto& sub = engine::SPDFRAC_SUB();
    const VehClass v1 = index_from<VehClass>(1);
    for (int h = 1; h <= 24; ++h) {
        // The first sub-area totals 100 % and the second only 90 %, so the totals line shows which
        // sub-area's data the current tab has fetched.
        sub(1, Hour{h}, v1, 1, SubArea{list.at(1)}) = 1.0f;
        sub(91, Hour{h}, v1, 1, SubArea{list.at(1)}) = 5.0f;
        sub(2, Hour{h}, v1, 1, SubArea{list.at(2)}) = 0.9f;  // bad
        sub(91, Hour{h}, v1, 1, SubArea{list.at(2)}) = 5.0f;
    }
    open([&](DialogRecord& r) {
        EXPECT_EQ(text(r, d::kAveraging), "Data By Sub-area");
        int tabs = 0;
        platform::DialogGetInt(r, d::kTabs, tabs, platform::kAttrCount);
        EXPECT_EQ(tabs, list.count);
        std::string label;
        platform::DialogGetText(r, d::kTabs, label, 2);
        EXPECT_EQ(label, scenario::AreaTitle_ScenSub(scenario::EditScen(), list.at(2)));
        EXPECT_EQ(engine::EditorStep().sub_area, list.at(1));
        EXPECT_EQ(text(r, d::kTotal), "Total 100 % in each hour");
        ASSERT_TRUE(platform::act::TabClick(r, d::kTabs, 2));
        EXPECT_EQ(engine::EditorStep().sub_area, list.at(2));
        EXPECT_EQ(engine::EditorStep().area_index, 2);
        EXPECT_EQ(text(r, d::kTotal), "Total 90.00 % in Hour 1 BAD");
        // A good paste on the second sub-area; the tab cannot change until Apply.
        copy_and_paste(r, DataPart(18, [](int k) { return k == 2 ? 1.0f : 0.0f; }));
        // The click itself succeeds, but the editor puts the tab back to 2 while the paste is
        // pending. If it moved on, Apply would store the values under the wrong sub-area.
        ASSERT_TRUE(platform::act::TabClick(r, d::kTabs, 1));
        int tab = 0;
        platform::DialogGetInt(r, d::kTabs, tab, platform::kAttrState);
        EXPECT_EQ(tab, 2);
        EXPECT_EQ(engine::EditorStep().sub_area, list.at(2));
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        EXPECT_EQ(text(r, d::kTotal), "Total 100 % in each hour");
    });
    EXPECT_EQ(sub(2, Hour{5}, v1, 1, SubArea{list.at(2)}), 1.0f);
    EXPECT_EQ(sub(1, Hour{5}, v1, 1, SubArea{list.at(1)}), 1.0f) << "the first sub-area untouched";
    // Only the sub-area on the current tab gets an edit, and the edit carries that sub-area's
    // number, not the tab position.
    ASSERT_EQ(edits(), 1);
    EXPECT_EQ(scenario::EditScen().wis[0].applies_to.sub_area, list.at(2));
    EXPECT_EQ(engine::EditorStep().sub_area, -1);
}

// A paste not applied: Escape and the close box ask before they drop it,
// and Yes closes the editor with nothing stored.
TEST_F(SpeedFracTest, EscapeWithAPasteNotAppliedAsksBeforeDroppingIt) {
    const std::string good = DataPart(18, [](int k) { return k == 1 ? 0.5f : k == 2 ? 0.5f : 0.0f; });
    open([&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::Select(r, d::kClass, 6));
        copy_and_paste(r, good);
        // The condition passed along tells whether the paste is still intact: an edit is pending
        // and the first bin holds the pasted 0.5, not the stored 1/18. Comparing with == works
        // because 0.5 has an exact binary form.
        ExpectCloseAsksAboutThePendingEdit(r, [] {
            return ui::EditPending() && ed::SpeedFracState().work[0] == 0.5f;
        });
    });
    EXPECT_EQ(edits(), 0);
    EXPECT_NEAR(avg(6, 1), 1.0f / 18.0f, 1e-6f);
}

}  // namespace
}  // namespace zanto::test
