// The scenario record: the two initialisers, the deep copy (edits, their
// arrays and the scenario's own I/M schedules stay independent), the output
// options of each mode, the mode names and the report-header version text.
#include "scen_fixture.hpp"

#include "scenario/im_schedules.hpp"
#include "scenario/scen_rec.hpp"

#include <cmath>
#include <limits>

namespace zanto::scenario {
namespace {

using test::ScenarioFixture;

// Records are filled by one of the two initialisers or by SampleScenario, then altered, copied and
// compared. Most tests need only local records; the list and the option flags they touch are reset
// by the fixture, but the program version text is not, so the test that sets it clears it itself.
class ScenRecTest : public ScenarioFixture {};

// Counting runs over the raw storage, so it also sees flags that no test names. A count of 1
// together with one named flag being true proves that all the others are off.
int CountSet(std::span<const bool> flags) {
    int n = 0;
    for (bool b : flags) n += b ? 1 : 0;
    return n;
}

TEST_F(ScenRecTest, InitScenRecDefaults) {
    ScenRec s;
    // An old title and one edit are planted first, so the checks show that the initialiser
    // overwrites a used record and not just that a new one is blank.
    s.title = "old";
    s.wis.emplace_back();
    InitScenRec(s);
    EXPECT_EQ(s.title, "<Untitled>");
    EXPECT_TRUE(s.file_pop_g.empty() && s.file_reg_g.empty() && s.file_surv.empty() && s.file_surv_st.empty());
    EXPECT_EQ(CountSet(s.cyr.raw()), 0);
    EXPECT_EQ(CountSet(s.byr.raw()), 0);
    EXPECT_EQ(CountSet(s.myr.raw()), 0);
    EXPECT_EQ(CountSet(s.veh.raw()), 21);  // placeholders 17..21 included
    EXPECT_EQ(CountSet(s.season.raw()), 0);
    EXPECT_EQ(CountSet(s.use_file.raw()), 0);
    EXPECT_EQ(s.scen_no, 0);
    // -1 stands for no mode chosen; ModeToName answers it with "MODE-ERROR".
    EXPECT_EQ(s.mode, -1);
    EXPECT_EQ(s.area_method, 3);
    EXPECT_EQ(s.area_type, 4);
    EXPECT_EQ(s.area_number, 38);
    EXPECT_EQ(s.hc_mode, -1);
    EXPECT_EQ(s.pm_mode, -1);
    EXPECT_EQ(CountSet(s.talvek_rpt.raw()), 0);
    EXPECT_FALSE(s.talvek_hourly);
    EXPECT_EQ(s.talvek_speed_bin, -1);
    EXPECT_EQ(CountSet(s.zanto_rpt.raw()), 0);
    EXPECT_EQ(s.speed_count, -1);
    EXPECT_EQ(s.temp_count, -1);
    EXPECT_EQ(s.rh_count, -1);
    // All 24 slots are checked because the counts are -1 and mark no slot as used.
    // InitScenDefaults fills its unused temperature slots with -999 instead.
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(s.speeds(i), -1.0f);
        EXPECT_EQ(s.temps(i), -1.0f);  // temperatures too
        EXPECT_EQ(s.rhs(i), -1.0f);
    }
    EXPECT_EQ(CountSet(s.quilmard_rpt.raw()), 0);
    EXPECT_EQ(s.bag_option, -1);
    EXPECT_EQ(s.correction_option, -1);
    EXPECT_EQ(s.wis_count, 0);
    EXPECT_TRUE(s.wis.empty());
    // The schedule count is -1 when the scenario has no schedules of its own, whereas the edit
    // count starts at 0.
    EXPECT_EQ(s.im_sched_count, -1);
    EXPECT_TRUE(s.im_sched.empty());
    // With no season flag set, Get_Season falls back to 15.
    EXPECT_EQ(Get_Season(s), 15);
}

TEST_F(ScenRecTest, InitScenDefaultsValues) {
    ScenRec s;
    InitScenDefaults(s);
    EXPECT_EQ(s.title, "<Untitled>");
    EXPECT_EQ(CountSet(s.cyr.raw()), 0);
    EXPECT_EQ(CountSet(s.season.raw()), 0);
    EXPECT_EQ(CountSet(s.myr.raw()), 76);
    // Only classes up to index 16 are switched on here, while InitScenRec leaves 21 flags set.
    for (VehClass c : index_range(VehClass::PC, VehClass::P5))
        EXPECT_EQ(s.veh(c), index_value(c) <= 16) << index_value(c);
    EXPECT_EQ(s.mode, -1);
    EXPECT_EQ(s.hc_mode, 9);
    EXPECT_EQ(s.pm_mode, 2);
    EXPECT_EQ(CountSet(s.talvek_rpt.raw()), 1);
    EXPECT_TRUE(s.talvek_rpt(TalvekReport::CSV_Standard));
    EXPECT_EQ(s.talvek_speed_bin, 5);
    EXPECT_FALSE(s.talvek_hourly);
    EXPECT_EQ(CountSet(s.zanto_rpt.raw()), 1);
    EXPECT_TRUE(s.zanto_rpt(ZantoReport::RTL));
    EXPECT_EQ(s.speed_count, 14);
    EXPECT_EQ(s.temp_count, 9);
    EXPECT_EQ(s.rh_count, 11);
    for (int i = 1; i <= 24; ++i) {
        // Slot i holds the step times i - 1, so the used speeds run from 0 to 130 in 14 slots, the
        // temperatures from 0 to 40 in 9 and the humidities from 0 to 100 in 11. These small whole
        // numbers are exact as floats, so plain equality works.
        EXPECT_EQ(s.speeds(i), i <= 14 ? 10.0f * static_cast<float>(i - 1) : -1.0f) << i;
        EXPECT_EQ(s.temps(i), i <= 9 ? 5.0f * static_cast<float>(i - 1) : -999.0f) << i;
        EXPECT_EQ(s.rhs(i), i <= 11 ? 10.0f * static_cast<float>(i - 1) : -1.0f) << i;
    }
    EXPECT_EQ(CountSet(s.quilmard_rpt.raw()), 1);
    EXPECT_TRUE(s.quilmard_rpt(QuilmardReport::OUT_NoIM));
    EXPECT_EQ(s.bag_option, 6);
    EXPECT_EQ(s.correction_option, 2);
    EXPECT_EQ(s.wis_count, 0);
    EXPECT_EQ(s.im_sched_count, -1);
    EXPECT_EQ(Get_Season(s), 15);
}

// Each option's name is its enumerator's own, and each option writes into
// the file of the scenario type's report files that its name says.
TEST_F(ScenRecTest, ReportOptionsByName) {
    EXPECT_EQ(ReportOptionName(TalvekReport::TVK_Standard), "TVK_Standard");
    EXPECT_EQ(ReportOptionName(TalvekReport::Detail_Speeds), "Detail_Speeds");
    EXPECT_EQ(ReportOptionName(ZantoReport::RTL), "RTL");
    EXPECT_EQ(ReportOptionName(QuilmardReport::MYn_ModelYearEF), "MYn_ModelYearEF");
    EXPECT_EQ(kReportOptionCount<TalvekReport>, 11);
    EXPECT_EQ(kReportOptionCount<ZantoReport>, 4);
    EXPECT_EQ(kReportOptionCount<QuilmardReport>, 9);
    const struct {
        std::string_view prefix;
        int file;
    } talvek_files[] = {{"TVK_", report_file::kTvk}, {"CSV_", report_file::kCsv}, {"BCD", report_file::kBcd},
                        {"PYRANTE", report_file::kCtf}, {"Weight", report_file::kWt}, {"Detail_", report_file::kTkn}};
    // The expected file comes from the start of the name. No listed prefix begins another, so at
    // most one row matches and their order does not matter; a new kind of name needs a row of its
    // own.
    for (const auto& o : kTalvekReports) {
        if (o.option == TalvekReport::None) continue;
        int file = 0;
        for (const auto& f : talvek_files)
            if (o.name.starts_with(f.prefix)) file = f.file;
        EXPECT_EQ(o.file, file) << o.name;
    }
    for (const auto& o : kQuilmardReports) {
        if (o.option == QuilmardReport::None) continue;
        // Names with none of the three prefixes are expected in kMy, as MYn_ModelYearEF is.
        const int file = o.name.starts_with("OUT_") ? report_file::kOut
                         : o.name.starts_with("CYW_") ? report_file::kCyw
                         : o.name.starts_with("RGn_") ? report_file::kRg
                                                      : report_file::kMy;
        EXPECT_EQ(o.file, file) << o.name;
    }
    // A flag is found by its option.
    TalvekRptFlags f;
    f(TalvekReport::Detail_Speeds) = true;
    // Detail_Speeds occupies the last raw slot, so this also checks that looking up by option
    // reaches the end of the storage.
    EXPECT_TRUE(f.raw().back());
    EXPECT_TRUE(AnyOptionOfFile(f, report_file::kTkn));
    EXPECT_FALSE(AnyOptionOfFile(f, report_file::kTvk));
}

// A scenario with three edits (one with an array) and its own schedules.
ScenRec SampleScenario() {
    ScenRec s;
    InitScenDefaults(s);
    s.title = "Sample";
    s.scen_no = 2;
    s.mode = kModeZanto;
    s.cyr(2010) = true;
    for (int t : {1, 13, 22}) {
        WISItem item;
        item.item_type = t;
        item.applies_to.cal_year = 2010;
        s.wis.push_back(item);
    }
    // Only the third edit, type 22, gets an array. The 7 stored in it is the marker that the copy
    // tests read back.
    s.wis[2].array = WISArray({45, 21, 3, 1});
    s.wis[2].array->at(1, 1, 1) = 7.0f;
    // Pushing edits does not update wis_count, so it is set by hand to match the three in the
    // list.
    s.wis_count = 3;
    // The schedules must be allocated before im_sched[0] is used, as an initialised record has
    // none. The count is then set to the one schedule filled in.
    IMAllocScenSched(s);
    s.im_sched_count = 1;
    s.im_sched[0].area = 43;
    s.im_sched[0].item_count = 1;
    s.im_sched[0].item(1) = {7, 1998, 6};
    return s;
}

// The speeds are handed over whole to bit_equal, while SameOutOpts_Zanto looks only at the counted
// entries. Season, area and file-name fields are not named here, so a test that depends on them
// must check them itself.
bool SameRecord(const ScenRec& a, const ScenRec& b) {
    return a.title == b.title && a.scen_no == b.scen_no && a.mode == b.mode && bit_equal(a.cyr, b.cyr) &&
           bit_equal(a.myr, b.myr) && bit_equal(a.veh, b.veh) && bit_equal(a.speeds, b.speeds) &&
           a.wis_count == b.wis_count && a.wis == b.wis && a.im_sched_count == b.im_sched_count &&
           a.im_sched == b.im_sched && SameOutOpts_Talvek(a, b) && SameOutOpts_Zanto(a, b) &&
           SameOutOpts_Quilmard(a, b);
}

TEST_F(ScenRecTest, CopyComparesEqualAndSharesNothing) {
    ScenRec src = SampleScenario();
    ScenRec dst;
    InitScenDefaults(dst);
    // The destination starts with more edits than the source, five against three, so a copy that
    // only overwrote the first three would be noticed.
    dst.wis.resize(5);  // the destination's old edits go
    dst.wis_count = 5;
    // The return value is the number of edits copied.
    EXPECT_EQ(CopyScenRec(src, dst), 3);
    EXPECT_EQ(dst.wis_count, 3);
    EXPECT_TRUE(SameRecord(src, dst));
    ASSERT_TRUE(dst.wis[2].array.has_value());
    // Equal contents would also be found if both records shared one buffer, so the addresses are
    // compared as well.
    EXPECT_NE(dst.wis[2].array->values.data(), src.wis[2].array->values.data());
    EXPECT_NE(dst.im_sched.data(), src.im_sched.data());

    // Changing the copy leaves the source as it was, and the other way round.
    dst.wis[2].array->at(1, 1, 1) = 99.0f;
    dst.im_sched[0].item(1).key = 10;
    dst.title = "Changed";
    EXPECT_EQ(src.wis[2].array->at(1, 1, 1), 7.0f);
    EXPECT_EQ(src.im_sched[0].item(1).key, 7);
    EXPECT_EQ(src.title, "Sample");
    // Now the source changes: it loses an edit and gains a calendar year, and the copy must keep
    // its three edits and its own years.
    src.wis.pop_back();
    src.cyr(2020) = true;
    EXPECT_EQ(dst.wis.size(), 3u);
    EXPECT_FALSE(dst.cyr(2020));
}

TEST_F(ScenRecTest, CopyOutlivesItsSource) {
    ScenRec dst;
    {
        ScenRec src = SampleScenario();
        CopyScenRec(src, dst);
        // The schedules are freed and then the source itself goes out of scope, so the values read
        // below can come only from storage the copy owns.
        IMResetScenSched(src);  // freeing the source's schedules
    }
    ASSERT_FALSE(dst.im_sched.empty());
    EXPECT_EQ(dst.im_sched_count, 1);
    EXPECT_EQ(dst.im_sched[0].area, 43);
    EXPECT_EQ(dst.wis[2].array->at(1, 1, 1), 7.0f);

    // Freeing the copy's schedules leaves a scenario in the list intact.
    ScenRec* listed = ScenListAppend(ScenList());
    ASSERT_NE(listed, nullptr);
    *listed = SampleScenario();
    ScenRec work;
    CopyScenRec(*listed, work);
    // This is the case of a working copy being thrown away while its original stays in the
    // scenario list.
    IMResetScenSched(work);
    EXPECT_EQ(listed->im_sched_count, 1);
    EXPECT_EQ(listed->im_sched[0].item(1).key, 7);
}

TEST_F(ScenRecTest, CopyOfEmptySourceClearsDestination) {
    ScenRec src;
    InitScenRec(src);
    ScenRec dst = SampleScenario();
    // The destination had three edits and a schedule. Copying from a record without them must
    // remove them and bring over the count of -1, not leave the old ones behind.
    EXPECT_EQ(CopyScenRec(src, dst), 0);
    EXPECT_TRUE(dst.wis.empty());
    EXPECT_TRUE(dst.im_sched.empty());
    EXPECT_EQ(dst.im_sched_count, -1);
    // Source and destination may be the same record; with no edits in it the result is 0.
    EXPECT_EQ(CopyScenRec(dst, dst), 0);
}

TEST_F(ScenRecTest, OutputOptionsCompareAndCopyPerMode) {
    ScenRec a, b;
    InitScenDefaults(a);
    InitScenDefaults(b);
    a.mode = b.mode = kModeTalvek;
    EXPECT_TRUE(SameOutOpts_Talvek(a, b));
    b.talvek_hourly = true;
    EXPECT_FALSE(SameOutOpts_Talvek(a, b));
    EXPECT_TRUE(SameOutOpts_Zanto(a, b));  // not a rate option
    // The source comes first, so b's options go into a.
    CopyOutOpts_Talvek(b, a);
    EXPECT_TRUE(SameOutOpts_Talvek(a, b));
    b.talvek_rpt(TalvekReport::Detail_Speeds) = true;
    b.talvek_speed_bin = 10;
    EXPECT_FALSE(SameOutOpts_Talvek(a, b));
    CopyOutOpts_Talvek(b, a);
    EXPECT_TRUE(a.talvek_rpt(TalvekReport::Detail_Speeds));
    EXPECT_EQ(a.talvek_speed_bin, 10);

    // Rate lists compare over their counts only; the copy takes all 24.
    b.speeds(20) = 55.0f;
    // Slot 20 lies beyond the speed count of 14, so the difference is not seen.
    EXPECT_TRUE(SameOutOpts_Zanto(a, b));
    // Slot 9 is the last one counted for temperatures, so the NaN does take part in the
    // comparison.
    b.temps(9) = std::numeric_limits<float>::quiet_NaN();
    a.temps(9) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(SameOutOpts_Zanto(a, b));  // a NaN is never equal
    CopyOutOpts_Zanto(b, a);
    EXPECT_EQ(a.speeds(20), 55.0f);
    // The copy has carried the NaN into a again, so both sides need a real value before they can
    // compare equal.
    b.temps(9) = 40.0f;
    a.temps(9) = 40.0f;
    EXPECT_TRUE(SameOutOpts_Zanto(a, b));
    // Differing counts make the lists unequal even though the first 13 speeds agree.
    b.speed_count = 13;
    EXPECT_FALSE(SameOutOpts_Zanto(a, b));

    b.correction_option = 1;
    EXPECT_FALSE(SameOutOpts_Quilmard(a, b));
    // pm_mode belongs to the Talvek options as well as the Quilmard ones: changing it breaks the
    // Talvek comparison, and the Quilmard copy below brings it across.
    b.pm_mode = 3;
    EXPECT_FALSE(SameOutOpts_Talvek(a, b));
    CopyOutOpts_Quilmard(b, a);
    EXPECT_EQ(a.correction_option, 1);
    EXPECT_EQ(a.pm_mode, 3);
    EXPECT_TRUE(SameOutOpts_Quilmard(a, b));
}

TEST_F(ScenRecTest, ModeNamesAndPredicates) {
    struct Case { const char* text; int mode; };
    // Letter case and trailing blanks are ignored, but a leading blank or an extra letter makes
    // the name unknown, and unknown or blank names give -1.
    for (const Case& c : {Case{"zanto", 2}, Case{"TALVEK", 1}, Case{"Quilmard  ", 3}, Case{"", -1},
                          Case{"   ", -1}, Case{"ZANTOX", -1}, Case{" ZANTO", -1}})
        EXPECT_EQ(ModeFromName(c.text), c.mode) << c.text;
    EXPECT_EQ(ModeToName(1), "Talvek");
    EXPECT_EQ(ModeToName(2), "Zanto");
    EXPECT_EQ(ModeToName(3), "Quilmard");
    EXPECT_EQ(ModeToName(0), "MODE-ERROR");
    EXPECT_EQ(ModeToName(-1), "MODE-ERROR");

    ScenRec s;
    InitScenDefaults(s);
    s.mode = kModeQuilmard;
    EXPECT_TRUE(IsQuilmardMode(s));
    EXPECT_FALSE(IsTalvekMode(s) || IsZantoMode(s));
    EXPECT_TRUE(IsAreaMethodAvgOrCounty(s));
    s.area_method = 1;
    EXPECT_FALSE(IsAreaMethodAvgOrCounty(s));
    // The slot follows talvek_hourly even though the mode here is Quilmard: 25 without hourly
    // output, 1 with it.
    EXPECT_EQ(Get_FirstHourSlot(s), 25);
    s.talvek_hourly = true;
    EXPECT_EQ(Get_FirstHourSlot(s), 1);
    s.season(Season::Dec) = true;
    s.season(Season::Jul) = true;
    // December was set first, yet July's 7 is returned, so the order of setting does not decide.
    EXPECT_EQ(Get_Season(s), 7);
}

TEST_F(ScenRecTest, ReportTitleAppendsEditsAndFlags) {
    ProgramVersionText() = "V3.1.0.0";
    ScenRec s;
    InitScenDefaults(s);
    EXPECT_EQ(MakeRptTitle(s), "V3.1.0.0");
    option_flags().set(OptionFlag::TEST, true);  // a flag without log text
    EXPECT_EQ(MakeRptTitle(s), "V3.1.0.0");
    s.wis.emplace_back();
    // The edit was added without touching wis_count, which is still 0, so the title goes by the
    // edit list itself.
    EXPECT_EQ(MakeRptTitle(s), "V3.1.0.0 ** WIS Enabled **");
    option_flags().set(OptionFlag::GASC, true);
    option_flags().set(OptionFlag::ONEA, true);
    // The texts of the two flags follow a single "Dbg:", separated by blanks. TEST is still on and
    // adds nothing.
    EXPECT_EQ(MakeRptTitle(s), "V3.1.0.0 ** WIS Enabled ** Dbg: GasCapAge One-Area");
    // The text is global and outlives the test, so it is emptied here. EXPECT failures do not
    // leave the function, so this line is reached even after one.
    ProgramVersionText().clear();
}

}  // namespace
}  // namespace zanto::scenario
