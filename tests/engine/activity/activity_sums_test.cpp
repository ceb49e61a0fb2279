// Activity sums: plain and weighted sums at every level and area selection,
// the refusals with their messages, the redistribution of edited aggregates
// read back through the Get_ routines, the derived slots, the accrual
// scaling with the odometer rebuild, the idle-time edits and the warnings
// of edits that cannot be met.
#include "engine/activity/activity_sums.hpp"

#include "core/options.hpp"
#include "data/activity.hpp"
#include "data/default_tables.hpp"
#include "engine/engine_fixture.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace zanto::engine;
using zanto::Fuel;
using zanto::VehClass;
using zanto::Age;
using zanto::Hour;
using zanto::SubArea;
using zanto::index_from;
using zanto::scenario::ScenRec;
using zanto::scenario::WISAppliesTo;
namespace data = zanto::data;

// Checks the Get_ and Put_ activity routines against the global tables of population, accrual,
// travel, starts and idle time, which the tests fill directly. The fixture resets the activity and
// accrual tables and the area list; get and put turn a kind and a level into one engine call and a
// flat vector. Expected values come from brute-force sums, worked numbers or copies of the tables
// taken before an edit. Because the tables and the area list are global, a test sets its data,
// area method and list before it calls the engine. Console messages are compared as text and pile
// up until cleared.
enum class Kind { Pop, Odo, OdoNorm, Vmt, Starts };
const char* KindName(Kind k) {
    switch (k) {
        case Kind::Pop: return "population";
        case Kind::Odo: return "accrual";
        case Kind::OdoNorm: return "weighted accrual";
        case Kind::Vmt: return "travel";
        case Kind::Starts: return "starts";
    }
    return "";
}
// Kinds whose detail level has 45 ages per class and fuel; the other two have 24 hours. get, put
// and the plain-sum test pick their table type and run length by this.
bool ByAge(Kind k) { return k == Kind::Pop || k == Kind::Odo || k == Kind::OdoNorm; }

// A small integer pattern (0..9) so that plain sums are exact.
float Pattern(int a, int b, int c, int d, int s) { return static_cast<float>((a * 7 + b * 3 + c * 5 + d * 11 + s * 13) % 10); }

class ActivitySumsTest : public zanto::test::EngineFixture {
protected:
    ScenRec scen;

    void SetUp() override {
        EngineFixture::SetUp();
        data::Zero_All_Area_Activity();
        data::ACCRUAL_AGE().zero();
        // An unmet edit is warned once per scenario and then stays silent, so the remembered
        // warnings are dropped here; otherwise one test could silence the same edit in a later
        // one.
        Reset_Sum_Warnings();
        set_list({5, 9, 12});
        scen.area_method = 1;
        // Warnings are remembered by scenario number, so a test that wants the same warning again
        // uses a second record with another number.
        scen.scen_no = 1;
    }
    void TearDown() override {
        // set_list writes into the global area list by hand, so the list is set again through its
        // own routine before the base class tears down.
        zanto::scenario::Area_LoopList_TypeNum(1, 0);
        EngineFixture::TearDown();
    }

    // Replaces the global list in place: the old entries are zeroed, then the new ones are stored
    // from index 0 while count grows with them. An empty argument leaves count 0, which is how the
    // tests select no sub-area. The entries must fit the fixed array.
    static void set_list(std::initializer_list<int> subs) {
        auto& l = zanto::scenario::AreaLoopList();
        l.sub_areas.fill(0);
        l.count = 0;
        for (int s : subs) l.sub_areas[static_cast<std::size_t>(l.count++)] = s;
    }
    // Builds the record that says what a call applies to. The default of -1 for class and fuel
    // names neither; get then returns the whole travel table, where a class above 0 makes it
    // return one cell.
    static WISAppliesTo at(int sub, int veh = -1, int fuel = -1) {
        WISAppliesTo a;
        a.sub_area = sub;
        a.veh_class = veh;
        a.fuel = fuel;
        return a;
    }
    // Fills the real cells of some sub-areas with the pattern and the derived
    // slots with 1000, which no sum may read.
    static void fill_all() {
        auto& pop = data::ALL_AREA_AGE_POP();
        auto& acc = data::ACCRUAL_AGE();
        auto& vkt = data::AREA_VKT();
        auto& st = data::AREA_STARTS();
        auto& idle = data::AREA_IDLE();
        // 5, 9 and 12 are the list from SetUp. The others hold data as well, so that reading or
        // changing an unselected sub-area shows up as a wrong sum or a changed slice; 70 is the
        // last index.
        for (int s : {5, 9, 12, 13, 20, 43, 70}) {
            // Written here as the activity build writes them, so the next
            // build clears them.
            data::Note_Area_Activity_Written(SubArea{s});
            for (int f = 1; f <= 4; ++f)
                for (int v = 1; v <= 21; ++v)
                    for (int a = 1; a <= 45; ++a) {
                        // Fuel 4 is the all-fuels slot. For a real cell, age 2, class 1, fuel 1
                        // and sub-area 5 give 14 + 3 + 5 + 0 + 65 = 87, so the stored value is 7.
                        pop(Age{a}, VehClass{v}, Fuel{f}, SubArea{s}) = f == 4 ? 1000.0f : Pattern(a, v, f, 0, s);
                        // The accrual table takes fuel before class, unlike the population table,
                        // and is filled for fuels 1 to 3 only. Its values are whole thousands from
                        // 0 to 9000.
                        if (f < 4) acc(Age{a}, Fuel{f}, VehClass{v}, SubArea{s}) = 1000.0f * Pattern(a, v, f, 1, s);
                        for (int h = 1; h <= 25; ++h) {
                            // Hour 25 is the whole-day slot and fuel 4 the all-fuels slot. Their
                            // 1000 is far above the pattern's 9, so a sum that took one in would
                            // be visibly off.
                            const bool derived = f == 4 || h == 25;
                            vkt(Hour{h}, Age{a}, VehClass{v}, Fuel{f}, SubArea{s}) = derived ? 1000.0f : Pattern(a, v, f, h, s);
                            // The shifted hour adds 2 x 11 = 22 to the pattern, so a starts cell
                            // differs from the travel cell with the same indices by 2 modulo 10,
                            // and a mix-up of the two tables would show.
                            st(Age{a}, Hour{h}, VehClass{v}, Fuel{f}, SubArea{s}) = derived ? 1000.0f : Pattern(a, v, f, h + 2, s);
                            // Halves are exact in binary, so idle values keep the exactness of the
                            // pattern.
                            idle(Age{a}, Hour{h}, VehClass{v}, Fuel{f}, SubArea{s}) = derived ? 1000.0f : 0.5f * Pattern(a, v, f, h + 4, s);
                        }
                    }
        }
    }

    // The messages reported since the last clear, as "KIND from routine:|text".
    static std::vector<std::string> messages() {
        std::vector<std::string> out;
        const auto lines = zanto::test::headless().console.lines();
        // Writing the bound as i + 1 keeps an empty console from wrapping the unsigned size and
        // guarantees that a text line follows each header examined.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].find(" from ") != std::string::npos && lines[i].back() == ':') {
                // A header ends in a colon and its text is on the next line behind two leading
                // characters, which are cut off. The index then skips that text line, so a message
                // that itself contains " from " is not taken for a header.
                out.push_back(lines[i] + "|" + lines[i + 1].substr(2));
                ++i;
            }
        return out;
    }
    static void clear_messages() { zanto::test::headless().console.clear(); }

    // One level of a kind as flat values. Travel below the total: the cell of
    // the record's class (and fuel).
    std::vector<float> get(Kind k, SumLevel lv, const WISAppliesTo& a) {
        // Starts at -1 so that a total the routine failed to write is not mistaken for a real sum
        // of 0.
        float total = -1.0f;
        ClassSums bc;
        ClassFuelSums bcf;
        AgeDetailSums ad;
        HourDetailSums hd;
        // Just the pointer of the requested level is set and the rest stay null, so a call asks
        // for a single level. For Detail both the age and the hour pointer are set, but each case
        // below passes the one its routine takes.
        float* t = lv == SumLevel::Total ? &total : nullptr;
        ClassSums* c = lv == SumLevel::ByClass ? &bc : nullptr;
        ClassFuelSums* cf = lv == SumLevel::ByClassFuel ? &bcf : nullptr;
        AgeDetailSums* d45 = lv == SumLevel::Detail ? &ad : nullptr;
        HourDetailSums* d24 = lv == SumLevel::Detail ? &hd : nullptr;
        switch (k) {
            case Kind::Pop: Get_Pop_Sum(scen, a, t, c, cf, d45); break;
            case Kind::Odo: Get_Odo_Sum(scen, a, t, c, cf, d45); break;
            case Kind::OdoNorm: Get_Odo_Sum_Norm(scen, a, t, c, cf, d45); break;
            case Kind::Vmt: Get_Vmt_Sum(scen, a, t, c, cf, d24); break;
            case Kind::Starts: Get_Starts_Sum(scen, a, t, c, cf, d24); break;
        }
        // Copies a table in storage order, in which the first index runs fastest. Zero-based class
        // v and fuel f are therefore at v + 21 * f, and their detail starts at n * (v + 21 * f)
        // with n = 45 ages or 24 hours. The tests index the vectors by this rule.
        auto flat = [](const auto& table) { return std::vector<float>(table.raw().begin(), table.raw().end()); };
        std::vector<float> out;
        switch (lv) {
            case SumLevel::Total: out = {total}; break;
            case SumLevel::ByClass: out = flat(bc); break;
            case SumLevel::ByClassFuel: out = flat(bcf); break;
            case SumLevel::Detail: out = ByAge(k) ? flat(ad) : flat(hd); break;
        }
        // A travel edit below the total concerns one class, or one class and fuel, so the result
        // is cut down to that cell. It then has the shape that put expects. The fuel must be a
        // valid one as well for the two finer levels.
        if (k == Kind::Vmt && lv != SumLevel::Total && a.veh_class > 0) {
            const int v = a.veh_class, f = a.fuel;
            if (lv == SumLevel::ByClass) out = {bc(VehClass{v})};
            if (lv == SumLevel::ByClassFuel) out = {bcf(VehClass{v}, Fuel{f})};
            // The hour is the first index, so the 24 hours of one class and fuel lie next to each
            // other and can be copied as a pointer range.
            if (lv == SumLevel::Detail) out = std::vector<float>(&hd(Hour{1}, VehClass{v}, Fuel{f}), &hd(Hour{1}, VehClass{v}, Fuel{f}) + 24);
        }
        return out;
    }
    // The counterpart of get: it takes a vector of the same shape, loads it into the table of the
    // level and passes null for the others. The vector must have exactly as many values as that
    // level holds, because the copy below has no bound of its own.
    void put(Kind k, SumLevel lv, const WISAppliesTo& a, const std::vector<float>& values) {
        ClassSums bc;
        ClassFuelSums bcf;
        AgeDetailSums ad;
        HourDetailSums hd;
        HourSums h24;
        // Fills one of the local tables and returns its address, which stays valid through the
        // Put_ call because the tables live until put returns.
        auto load = [&](auto& table) { std::copy(values.begin(), values.end(), table.data()); return &table; };
        const float* t = lv == SumLevel::Total ? values.data() : nullptr;
        const ClassSums* c = lv == SumLevel::ByClass ? load(bc) : nullptr;
        const ClassFuelSums* cf = lv == SumLevel::ByClassFuel ? load(bcf) : nullptr;
        const AgeDetailSums* d45 = lv == SumLevel::Detail && ByAge(k) ? load(ad) : nullptr;
        const HourDetailSums* d24 = lv == SumLevel::Detail && !ByAge(k) ? load(hd) : nullptr;
        switch (k) {
            case Kind::Pop: Put_Pop_Sum(scen, a, t, c, cf, d45); break;
            case Kind::Odo: Put_Odo_Sum(scen, a, t, c, cf, d45); break;
            case Kind::OdoNorm: Put_Odo_Sum_Norm(scen, a, t, c, cf, d45); break;
            case Kind::Starts: Put_Starts_Sum(scen, a, t, c, cf, d24); break;
            case Kind::Vmt: {
                // Put_VMT_Sum takes a bare float for a class or for a class and fuel, and 24 hours
                // as its detail, where the other routines take full tables. The record in a says
                // which class and fuel are meant.
                const float* one = lv == SumLevel::Total || lv == SumLevel::Detail ? nullptr : values.data();
                Put_VMT_Sum(scen, a, t, lv == SumLevel::ByClass ? one : nullptr,
                            lv == SumLevel::ByClassFuel ? one : nullptr,
                            lv == SumLevel::Detail ? load(h24) : nullptr);
                break;
            }
        }
    }
};

// Expected plain sums by brute force over the given sub-areas.
float ExpectedTotal(Kind k, std::initializer_list<int> subs) {
    // Adds in double and rounds once at the end. With the pattern even that rounding is exact:
    // accrual over three sub-areas is at most 3 x 2835 x 9000 = 76,545,000 and a multiple of 8,
    // and dividing by 8 leaves less than 2^24, which float holds exactly.
    double sum = 0.0;
    for (int s : subs)
        for (int f = 1; f <= 3; ++f)
            for (int v = 1; v <= 21; ++v)
                for (int a = 1; a <= 45; ++a) {
                    // Weighted accrual has no branch here and would come out as 0; a mean cannot
                    // be checked by plain addition.
                    if (k == Kind::Pop) sum += data::ALL_AREA_AGE_POP()(Age{a}, VehClass{v}, Fuel{f}, SubArea{s});
                    if (k == Kind::Odo) sum += data::ACCRUAL_AGE()(Age{a}, Fuel{f}, VehClass{v}, SubArea{s});
                    for (int h = 1; h <= 24; ++h) {
                        if (k == Kind::Vmt) sum += data::AREA_VKT()(Hour{h}, Age{a}, VehClass{v}, Fuel{f}, SubArea{s});
                        if (k == Kind::Starts) sum += data::AREA_STARTS()(Age{a}, Hour{h}, VehClass{v}, Fuel{f}, SubArea{s});
                    }
                }
    return static_cast<float>(sum);
}

// The whole-day slot is the sum of the hours, fuel slot 4 the sum of the fuels.
template <class Cell>
void check_hourly_slots(Cell&& cell) {
    for (int f = 1; f <= 3; ++f) {
        // The comparison below is exact, so the float type and the order from hour 1 to 24 matter:
        // after an edit the cells are no longer whole numbers, and another order could differ in
        // the last bit.
        float day = 0.0f;
        for (int h = 1; h <= 24; ++h) day += cell(h, f);
        // A failed ASSERT leaves just this helper; the loops of the caller go on.
        ASSERT_EQ(cell(25, f), day);
    }
    // Hour 25 is included, so the all-fuels slot of the whole day must also equal the three
    // whole-day values added in fuel order.
    for (int h = 1; h <= 25; ++h) ASSERT_EQ(cell(h, 4), cell(h, 1) + cell(h, 2) + cell(h, 3));
}

// Bit equality of one sub-area's slice (the sub-area is the last index).
template <class T>
bool same_slice(const T& a, const T& b, int s) {
    // With 70 sub-areas in the slowest index, one slice is a 70th of the table and contiguous;
    // sub-area 9 starts after 8 slices. The byte comparison assumes a table of floats and tells 0
    // from -0.
    constexpr std::size_t n = T::size() / 70;
    const std::size_t from = static_cast<std::size_t>(s - 1) * n;
    return std::memcmp(a.data() + from, b.data() + from, n * sizeof(float)) == 0;
}

// Adds count values that lie stride apart. Sum(bcf, v, 3, 21) takes v, v + 21 and v + 42, the
// three fuels of one class. The last position must lie inside the vector.
float Sum(const std::vector<float>& v, std::size_t from, std::size_t count, std::size_t stride = 1) {
    double s = 0.0;
    for (std::size_t i = 0; i < count; ++i) s += v[from + i * stride];
    return static_cast<float>(s);
}

// ---------------------------------------------------------------------------
// Plain sums

TEST_F(ActivitySumsTest, PlainSumsSelectAreasIgnoreDerivedSlotsAndAgreeAcrossLevels) {
    fill_all();
    struct Case { int method; int sub; std::initializer_list<int> selected; };
    // Under method 1 a positive sub-area selects itself, while 0 or a negative number falls back
    // to the list. Methods 2 and 3 use the list whatever the record names, even sub-area 33, which
    // is not in it.
    const Case cases[] = {
        {1, 9, {9}}, {1, 70, {70}}, {1, 0, {5, 9, 12}}, {1, -4, {5, 9, 12}},
        {2, 9, {5, 9, 12}}, {3, 33, {5, 9, 12}}, {3, -1, {5, 9, 12}},
    };
    for (const Case& c : cases)
        for (Kind k : {Kind::Pop, Kind::Odo, Kind::Vmt, Kind::Starts}) {
            SCOPED_TRACE(std::string(KindName(k)) + " method " + std::to_string(c.method) + " sub " +
                         std::to_string(c.sub));
            scen.area_method = c.method;
            // No class is named, so the travel results are whole tables here and can be added up
            // like those of the other kinds.
            const WISAppliesTo a = at(c.sub);
            const auto total = get(k, SumLevel::Total, a);
            const auto bc = get(k, SumLevel::ByClass, a);
            const auto bcf = get(k, SumLevel::ByClassFuel, a);
            const auto det = get(k, SumLevel::Detail, a);
            const std::size_t n = ByAge(k) ? 45 : 24;
            EXPECT_EQ(total[0], ExpectedTotal(k, c.selected));
            EXPECT_EQ(total[0], Sum(bc, 0, 21));
            for (std::size_t v = 0; v < 21; ++v) {
                EXPECT_EQ(bc[v], Sum(bcf, v, 3, 21));
                // The detail of a class and fuel is one run of n values: for age kinds, v = 3 and
                // f = 1 start at 45 * (3 + 21) = 1080. Equality can be exact because the pattern
                // sums are.
                for (std::size_t f = 0; f < 3; ++f) EXPECT_EQ(bcf[v + 21 * f], Sum(det, n * (v + 21 * f), n));
            }
        }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ActivitySumsTest, AccrualIsSummedOverListedSubAreasAndTravelIsInMiles) {
    data::ACCRUAL_AGE()(Age{3}, Fuel::Diesel, VehClass::LGV4, SubArea{5}) = 12000.0f;
    data::ACCRUAL_AGE()(Age{3}, Fuel::Diesel, VehClass::LGV4, SubArea{9}) = 12000.0f;
    data::ACCRUAL_AGE()(Age{3}, Fuel::Diesel, VehClass::LGV4, SubArea{40}) = 99.0f;  // not listed
    for (int h = 1; h <= 24; ++h) data::AREA_VKT()(Hour{h}, Age{7}, VehClass::PC, Fuel::LPG, SubArea{12}) = 1.0f;
    data::AREA_VKT()(Hour{25}, Age{7}, VehClass::PC, Fuel::LPG, SubArea{12}) = 555.0f;
    scen.area_method = 2;
    // 12000 in each of two listed sub-areas gives 24000, a sum and not a mean. The 99 in sub-area
    // 40 stays out.
    EXPECT_EQ(get(Kind::Odo, SumLevel::Total, at(0))[0], 24000.0f);
    // 24 hours of 1 give 24: the stored figures are added without a unit factor, and the 555 in
    // the whole-day slot is not counted.
    EXPECT_EQ(get(Kind::Vmt, SumLevel::Total, at(0))[0], 24.0f);
}

TEST_F(ActivitySumsTest, EmptyListGivesZeroAtEveryLevel) {
    fill_all();
    set_list({});
    scen.area_method = 2;
    for (Kind k : {Kind::Pop, Kind::Odo, Kind::OdoNorm, Kind::Vmt, Kind::Starts})
        for (SumLevel lv : {SumLevel::Total, SumLevel::ByClass, SumLevel::ByClassFuel, SumLevel::Detail}) {
            SCOPED_TRACE(KindName(k));
            // Sub-area 1 in the record makes no difference under method 2. Class 2 and fuel 2 make
            // get return the single travel cell below the total level.
            for (float x : get(k, lv, at(1, 2, 2))) EXPECT_EQ(x, 0.0f);
        }
    ClassFuelSums cf;
    // Filled with 7 first, so the zeros must come from Get_Idle_Sum itself.
    cf.fill(7.0f);
    Get_Idle_Sum(scen, at(0), nullptr, nullptr, &cf);
    for (float x : cf.raw()) EXPECT_EQ(x, 0.0f);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ActivitySumsTest, RefusalsGiveTheirExactMessages) {
    fill_all();
    struct Case {
        const char* what;
        // The lambdas capture by reference, so the records and the fixture they use must outlive
        // the table of cases, as they do in this test.
        std::function<void(float*)> call;  // with a total or none
        bool with_total;
        // The comparison covers the spelling of the routine name too: the accrual getter reports
        // as Get_Odo_Sum for a bad area but as GET_ODO_SUM when no argument is given.
        std::vector<std::string> expected;
        // Tells whether a refusal clears the output. For a bad area the population, accrual,
        // weighted accrual and starts getters set the total to 0, while the travel getter leaves
        // the 7. The Put_ routines do not write to it.
        float total_after;  // of a total pre-set to 7
    };
    // Valid sub-areas end at 70, so 71 is the first number above the range.
    const WISAppliesTo bad = at(71);
    const WISAppliesTo good = at(9);
    // Two rules on what is refused first are fixed here: travel with both a bad area and no
    // argument reports the area, and the idle routines treat a total on its own as no argument.
    const std::vector<Case> cases = {
        {"pop bad", [&](float* t) { Get_Pop_Sum(scen, bad, t); }, true,
         {"ERROR from Get_Pop_Sum:|Area arguments inconsistent"}, 0.0f},
        {"odo bad", [&](float* t) { Get_Odo_Sum(scen, bad, t); }, true,
         {"ERROR from Get_Odo_Sum:|Area arguments inconsistent"}, 0.0f},
        {"starts bad", [&](float* t) { Get_Starts_Sum(scen, bad, t); }, true,
         {"ERROR from Get_Starts_Sum:|Area arguments inconsistent"}, 0.0f},
        {"vmt bad", [&](float* t) { Get_Vmt_Sum(scen, bad, t); }, true,
         {"ERROR from Get_Vmt_Sum:|Area arguments inconsistent"}, 7.0f},
        {"vmt bad, no argument", [&](float*) { Get_Vmt_Sum(scen, bad); }, false,
         {"ERROR from Get_Vmt_Sum:|Area arguments inconsistent"}, 7.0f},
        {"norm bad", [&](float* t) { Get_Odo_Sum_Norm(scen, bad, t); }, true,
         {"ERROR from Get_Odo_Sum_Norm:|Area arguments inconsistent"}, 0.0f},
        {"pop none", [&](float*) { Get_Pop_Sum(scen, good); }, false,
         {"ERROR from Get_Pop_Sum:|No argument passed in call."}, 7.0f},
        {"odo none", [&](float*) { Get_Odo_Sum(scen, good); }, false,
         {"ERROR from GET_ODO_SUM:|No argument passed in call."}, 7.0f},
        {"norm none", [&](float*) { Get_Odo_Sum_Norm(scen, good); }, false,
         {"ERROR from GET_ODO_SUM_NORM:|No argument passed in call."}, 7.0f},
        {"vmt none", [&](float*) { Get_Vmt_Sum(scen, good); }, false,
         {"ERROR from Get_Vmt_Sum:|No by-level argument passed"}, 7.0f},
        {"starts none", [&](float*) { Get_Starts_Sum(scen, good); }, false,
         {"ERROR from Get_Starts_Sum:| No argument passed"}, 7.0f},
        {"idle total only", [&](float* t) { Get_Idle_Sum(scen, good, t); }, true,
         {"ERROR from Get_Idle_Sum:|No argument passed in call."}, 7.0f},
        {"put pop none", [&](float*) { Put_Pop_Sum(scen, good); }, false,
         {"ERROR from Put_Pop_Sum:|No argument passed"}, 7.0f},
        {"put starts none", [&](float*) { Put_Starts_Sum(scen, good); }, false,
         {"ERROR from Put_Starts_Sum:| No argument passed"}, 7.0f},
        {"put vmt none", [&](float*) { Put_VMT_Sum(scen, good); }, false,
         {"ERROR from Put_VMT_Sum:|No argument passed"}, 7.0f},
        {"put norm none", [&](float*) { Put_Odo_Sum_Norm(scen, good); }, false,
         {"ERROR from PUT_ODO_SUM_NORM:|No argument passed in call."}, 7.0f},
        {"put odo none", [&](float*) { Put_Odo_Sum(scen, good); }, false,
         {"ERROR from PUT_ODO_SUM:|No argument passed in call."}, 7.0f},
        {"put idle total only", [&](float* t) { Put_Idle_Sum(scen, good, t); }, true,
         {"ERROR from Put_Idle_Sum:|No argument passed in call."}, 7.0f},
        {"put starts bad", [&](float* t) { Put_Starts_Sum(scen, bad, t); }, true,
         {"ERROR from Put_Starts_Sum:|Area arguments inconsistent"}, 7.0f},
        {"put norm bad", [&](float* t) { Put_Odo_Sum_Norm(scen, bad, t); }, true,
         {"ERROR from Put_Odo_Sum_Norm:|Area arguments inconsistent"}, 7.0f},
        {"put odo bad", [&](float* t) { Put_Odo_Sum(scen, bad, t); }, true,
         {"ERROR from Put_Odo_Sum:|Area arguments inconsistent"}, 7.0f},
        {"put idle bad", [&](float*) {
             // A by-class-and-fuel table is passed so that the area is the one thing wrong with
             // the call.
             ClassFuelSums cf;
             Put_Idle_Sum(scen, bad, nullptr, nullptr, &cf);
         }, false, {"ERROR from Put_Idle_Sum:|Area arguments inconsistent"}, 7.0f},
        // Population and travel edits whose record does not fit the method: silent.
        {"put pop mismatch", [&](float* t) { EXPECT_FALSE(Put_Pop_Sum(scen, at(0), t)); }, true, {}, 7.0f},
        {"put vmt mismatch", [&](float* t) { Put_VMT_Sum(scen, at(0), t); }, true, {}, 7.0f},
        {"idle sub-area 0", [&](float*) {
             ClassFuelSums cf;
             // Sub-area 0 under method 1 does not mean the listed sub-areas for idle time, as it
             // does for the plain sums: the 3s must be replaced by zeros, and without a message.
             cf.fill(3.0f);
             Get_Idle_Sum(scen, at(0), nullptr, nullptr, &cf);
             for (float x : cf.raw()) EXPECT_EQ(x, 0.0f);
         }, false, {}, 7.0f},
    };
    // The copies are compared bit by bit after the last case, so a refused edit that changed a
    // single cell would be found. Accrual is a separate table and needs its own copy.
    const data::ActivityArrays before = data::Area_Activity();
    const data::AccrualAgeTable acc_before = data::ACCRUAL_AGE();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_messages();
        // Set afresh for each case, because some of the getters overwrite it with 0.
        float total = 7.0f;
        c.call(c.with_total ? &total : nullptr);
        EXPECT_EQ(messages(), c.expected);
        EXPECT_EQ(total, c.total_after);
    }
    EXPECT_TRUE(bit_equal(before.all_area_age_pop, data::ALL_AREA_AGE_POP()));
    EXPECT_TRUE(bit_equal(before.area_vkt, data::AREA_VKT()));
    EXPECT_TRUE(bit_equal(before.area_starts, data::AREA_STARTS()));
    EXPECT_TRUE(bit_equal(before.area_idle, data::AREA_IDLE()));
    EXPECT_TRUE(bit_equal(acc_before, data::ACCRUAL_AGE()));
}

// ---------------------------------------------------------------------------
// Weighted sums

TEST_F(ActivitySumsTest, WeightedAccrualIsAVehicleWeightedMean) {
    auto& pop = data::ALL_AREA_AGE_POP();
    auto& acc = data::ACCRUAL_AGE();
    // One sub-area: 100 vehicles at 10,000 and 100 at 20,000.
    pop(Age{1}, VehClass::PC, Fuel::Petrol, SubArea{5}) = 100.0f;
    pop(Age{2}, VehClass::PC, Fuel::Petrol, SubArea{5}) = 100.0f;
    acc(Age{1}, Fuel::Petrol, VehClass::PC, SubArea{5}) = 10000.0f;
    acc(Age{2}, Fuel::Petrol, VehClass::PC, SubArea{5}) = 20000.0f;
    // (100 x 10,000 + 100 x 20,000) / 200 = 15,000. Index 0 is class 1 with fuel 1. The two
    // coarser levels give the same figure because no other cell has vehicles.
    EXPECT_EQ(get(Kind::OdoNorm, SumLevel::ByClassFuel, at(5))[0], 15000.0f);
    EXPECT_EQ(get(Kind::OdoNorm, SumLevel::ByClass, at(5))[0], 15000.0f);
    EXPECT_EQ(get(Kind::OdoNorm, SumLevel::Total, at(5))[0], 15000.0f);
    // Index 1 is age 2 of the same class and fuel. At this level the mean covers a single cell and
    // is its own accrual.
    EXPECT_EQ(get(Kind::OdoNorm, SumLevel::Detail, at(5))[1], 20000.0f);
    // Two listed sub-areas: the plain mean of the accrual, weighted by the summed vehicles.
    set_list({5, 9});
    // This clears the population but not the accrual, which is zeroed on the next line; leftovers
    // of the first case in sub-area 5 would otherwise enter the means.
    data::Zero_All_Area_Activity();
    acc.zero();
    pop(Age{4}, VehClass::TAXI, Fuel::Diesel, SubArea{5}) = 50.0f;
    pop(Age{4}, VehClass::TAXI, Fuel::Diesel, SubArea{9}) = 150.0f;
    acc(Age{4}, Fuel::Diesel, VehClass::TAXI, SubArea{5}) = 10000.0f;
    acc(Age{4}, Fuel::Diesel, VehClass::TAXI, SubArea{9}) = 30000.0f;
    scen.area_method = 2;
    // 3 + 45 * (1 + 21) is age 4, class 2, fuel 2. The accrual is averaged first, (10,000 +
    // 30,000) / 2 = 20,000; weighting the sub-areas by their 50 and 150 vehicles would have given
    // 25,000, so the numbers tell the two rules apart.
    EXPECT_EQ(get(Kind::OdoNorm, SumLevel::Detail, at(0))[3 + 45 * (1 + 21)], 20000.0f);
    EXPECT_EQ(get(Kind::OdoNorm, SumLevel::ByClassFuel, at(0))[1 + 21], 20000.0f);
    // Fewer than one vehicle: divided by 1.
    pop(Age{4}, VehClass::TAXI, Fuel::Diesel, SubArea{5}) = 0.25f;
    pop(Age{4}, VehClass::TAXI, Fuel::Diesel, SubArea{9}) = 0.25f;
    // The weight is 0.25 + 0.25 = 0.5 vehicles and the mean accrual 20,000, so the product is
    // 10,000. Dividing by 1 in place of 0.5 leaves it at 10,000.
    EXPECT_EQ(get(Kind::OdoNorm, SumLevel::ByClassFuel, at(0))[1 + 21], 10000.0f);
}

TEST_F(ActivitySumsTest, IdleTimeIsAVehicleWeightedMeanPerHour) {
    auto& pop = data::ALL_AREA_AGE_POP();
    auto& idle = data::AREA_IDLE();
    // Idle time is set at all 45 ages, but vehicles exist at ages 3 and 30 only, so the weights
    // come from those two.
    for (int a = 1; a <= 45; ++a)
        for (int h = 1; h <= 24; ++h) idle(Age{a}, Hour{h}, VehClass::HGV7, Fuel::Diesel, SubArea{9}) = 2.0f;
    idle(Age{3}, Hour{25}, VehClass::HGV7, Fuel::Diesel, SubArea{9}) = 999.0f;  // never read
    idle(Age{3}, Hour{5}, VehClass::HGV7, Fuel::All, SubArea{9}) = 999.0f;
    pop(Age{3}, VehClass::HGV7, Fuel::Diesel, SubArea{9}) = 17.0f;
    pop(Age{30}, VehClass::HGV7, Fuel::Diesel, SubArea{9}) = 3.0f;
    ClassFuelSums cf;
    HourDetailSums hd;
    Get_Idle_Sum(scen, at(9), nullptr, nullptr, &cf, &hd);
    // Each hour averages (17 x 2 + 3 x 2) / 20 = 2, and 24 hours give 48. This level is thus the
    // sum of the hourly means.
    EXPECT_FLOAT_EQ(cf(VehClass::HGV7, Fuel::Diesel), 48.0f);
    for (int h = 1; h <= 24; ++h) EXPECT_FLOAT_EQ(hd(Hour{h}, VehClass::HGV7, Fuel::Diesel), 2.0f);
    EXPECT_EQ(cf(VehClass::PC, Fuel::Diesel), 0.0f);  // no vehicles
    // Method 2 takes the listed sub-areas (9 among them), whatever the record says.
    scen.area_method = 2;
    Get_Idle_Sum(scen, at(0), nullptr, nullptr, &cf);
    // Sub-areas 5 and 12 have no vehicles and so carry no weight: the mean stays 48 and does not
    // drop to 48 / 3 = 16.
    EXPECT_FLOAT_EQ(cf(VehClass::HGV7, Fuel::Diesel), 48.0f);
}

// ---------------------------------------------------------------------------
// Redistribution: an edited aggregate comes back through Get_

TEST_F(ActivitySumsTest, EditedAggregatesComeBackAtEveryLevelAndAreaMethod) {
    // list is what goes into the global area list, and targets are the sub-areas the edit is
    // expected to change. They differ in the first case, where the record names 9 alone.
    struct Area { int method; int sub; std::initializer_list<int> list; std::initializer_list<int> targets; };
    const Area areas[] = {
        {1, 9, {5, 9, 12}, {9}},           // one sub-area
        {2, -1, {5, 9, 12}, {5, 9, 12}},   // average of three
        {3, 0, {43}, {43}},                // the territory's one sub-area
        {1, 0, {5, 12}, {5, 12}},          // list rule only (others refuse it)
    };
    const Kind kinds[] = {Kind::Pop, Kind::Starts, Kind::Vmt, Kind::OdoNorm, Kind::Odo};
    const SumLevel levels[] = {SumLevel::Total, SumLevel::ByClass, SumLevel::ByClassFuel, SumLevel::Detail};
    fill_all();
    // The starting state of all four tables, used both to restore them for each combination and as
    // the reference for the sub-areas an edit must not touch.
    const data::AreaAgePopTable pop_before = data::ALL_AREA_AGE_POP();
    const data::AreaVktTable vkt_before = data::AREA_VKT();
    const data::AreaHourAgeTable starts_before = data::AREA_STARTS();
    const data::AccrualAgeTable acc_before = data::ACCRUAL_AGE();
    for (const Area& ar : areas)
        for (Kind k : kinds)
            for (SumLevel lv : levels) {
                // Population and travel edits are refused without a message when method 1 comes
                // with sub-area 0, so that pairing has nothing to read back.
                const bool matched_rule = k == Kind::Pop || k == Kind::Vmt;
                if (ar.method == 1 && ar.sub == 0 && matched_rule) continue;
                SCOPED_TRACE(std::string(KindName(k)) + " level " + std::to_string(static_cast<int>(lv)) +
                             " method " + std::to_string(ar.method));
                // Without this the edits would build up from one combination to the next, and the
                // comparisons with the copies further down would fail.
                data::ALL_AREA_AGE_POP() = pop_before;
                data::AREA_VKT() = vkt_before;
                data::AREA_STARTS() = starts_before;
                data::ACCRUAL_AGE() = acc_before;
                set_list(ar.list);
                scen.area_method = ar.method;
                // Class 4 and fuel 2 name the cell for the travel edits.
                const WISAppliesTo a = at(ar.sub, 4, 2);

                // New values: the current ones times factors between 0.5 and 2.
                std::vector<float> asked = get(k, lv, a);
                // The factors run 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2 and repeat, so neighbouring
                // values change by different ratios, while a total, at index 0, is halved. An
                // aggregate of 0 stays 0, which keeps the edit one that can be met and the console
                // empty.
                for (std::size_t i = 0; i < asked.size(); ++i) asked[i] *= 0.5f + static_cast<float>(i % 7) * 0.25f;
                clear_messages();
                put(k, lv, a, asked);
                EXPECT_TRUE(messages().empty());
                const std::vector<float> back = get(k, lv, a);
                ASSERT_EQ(back.size(), asked.size());
                // The tolerance is relative with a floor: 1e-5 of the asked value, but not less
                // than 1e-5. An asked 2,000,000 may come back 20 off.
                for (std::size_t i = 0; i < asked.size(); ++i)
                    ASSERT_NEAR(back[i], asked[i], 1e-5f * std::max(1.0f, std::fabs(asked[i]))) << i;

                // The total of a plain sum follows the finer level edited.
                if (lv != SumLevel::Total && (k == Kind::Pop || k == Kind::Starts || k == Kind::Odo)) {
                    // At these levels the values split the same cells without overlap, so they add
                    // up to the total. Travel is left out because get returned just one class, and
                    // weighted accrual because means do not add.
                    const float expected = Sum(back, 0, back.size());
                    EXPECT_NEAR(get(k, SumLevel::Total, a)[0], expected, 1e-5f * std::max(1.0f, expected));
                }
                // Derived slots agree again in every target.
                for (int s : ar.targets)
                    for (int v = 1; v <= 21; ++v)
                        for (int g = 1; g <= 45; ++g) {
                            if (k == Kind::Pop) {
                                const auto& p = data::ALL_AREA_AGE_POP();
                                ASSERT_EQ(p(Age{g}, VehClass{v}, Fuel::All, SubArea{s}),
                                          p(Age{g}, VehClass{v}, Fuel{1}, SubArea{s}) + p(Age{g}, VehClass{v}, Fuel{2}, SubArea{s}) + p(Age{g}, VehClass{v}, Fuel{3}, SubArea{s}));
                            }
                            if (k == Kind::Starts) {
                                // Hides the index order from the shared check: starts take age
                                // before hour, travel takes hour before age.
                                auto cell = [&](int h, int f) -> float { return data::AREA_STARTS()(Age{g}, Hour{h}, VehClass{v}, Fuel{f}, SubArea{s}); };
                                check_hourly_slots(cell);
                            }
                            if (k == Kind::Vmt) {
                                auto cell = [&](int h, int f) -> float { return data::AREA_VKT()(Hour{h}, Age{g}, VehClass{v}, Fuel{f}, SubArea{s}); };
                                check_hourly_slots(cell);
                            }
                        }
                // Other sub-areas are untouched.
                for (int s : {5, 9, 12, 13, 20, 43}) {
                    bool target = false;
                    // In the last area case 9 is absent from the list, so it is among the
                    // sub-areas that must keep their contents.
                    for (int x : ar.targets) target = target || x == s;
                    if (target) continue;
                    // All four tables are compared whichever kind was edited, so an edit that
                    // spilled into another table would be seen too.
                    EXPECT_TRUE(same_slice(pop_before, data::ALL_AREA_AGE_POP(), s)) << s;
                    EXPECT_TRUE(same_slice(vkt_before, data::AREA_VKT(), s)) << s;
                    EXPECT_TRUE(same_slice(starts_before, data::AREA_STARTS(), s)) << s;
                    EXPECT_TRUE(same_slice(acc_before, data::ACCRUAL_AGE(), s)) << s;
                }
                // Weighted accrual keeps its weights.
                if (k == Kind::OdoNorm || k == Kind::Odo) {
                    // The whole population table is compared here, targets included: a new mean
                    // must be reached by scaling the accrual, not by altering the vehicles.
                    EXPECT_TRUE(bit_equal(pop_before, data::ALL_AREA_AGE_POP()));
                }
            }
}

TEST_F(ActivitySumsTest, PopulationEditResultAndWorkedCase) {
    auto& pop = data::ALL_AREA_AGE_POP();
    // Three cells of class 5 with different ages and fuels add up to 10 + 20 + 30 = 60; class 1
    // has 40 in one cell as a control.
    pop(Age{1}, VehClass::LGV6, Fuel::Petrol, SubArea{9}) = 10.0f;
    pop(Age{5}, VehClass::LGV6, Fuel::Diesel, SubArea{9}) = 20.0f;
    pop(Age{9}, VehClass::LGV6, Fuel::LPG, SubArea{9}) = 30.0f;
    pop(Age{2}, VehClass::PC, Fuel::Petrol, SubArea{9}) = 40.0f;
    pop(Age{2}, VehClass::PC, Fuel::All, SubArea{9}) = 123.0f;  // stale all-fuels slot
    ClassSums bc;
    Get_Pop_Sum(scen, at(9), nullptr, &bc);
    // Unchanged: false, but the all-fuels slot is rebuilt.
    EXPECT_FALSE(Put_Pop_Sum(scen, at(9), nullptr, &bc));
    // The stale 123 becomes 40, the sum of the three fuels. A false result therefore does not mean
    // that nothing was written.
    EXPECT_EQ(pop(Age{2}, VehClass::PC, Fuel::All, SubArea{9}), 40.0f);
    // Class 5 from 60 to 120: the cells double.
    bc(VehClass::LGV6) = 120.0f;
    EXPECT_TRUE(Put_Pop_Sum(scen, at(9), nullptr, &bc));
    // The factor is 120 / 60 = 2 and applies to each cell of the class, which keeps the split over
    // age and fuel.
    EXPECT_EQ(pop(Age{1}, VehClass::LGV6, Fuel::Petrol, SubArea{9}), 20.0f);
    EXPECT_EQ(pop(Age{5}, VehClass::LGV6, Fuel::Diesel, SubArea{9}), 40.0f);
    EXPECT_EQ(pop(Age{9}, VehClass::LGV6, Fuel::LPG, SubArea{9}), 60.0f);
    EXPECT_EQ(pop(Age{2}, VehClass::PC, Fuel::Petrol, SubArea{9}), 40.0f);
    // A total and a by-class table together: the by-class values hold.
    float total = 1000.0f;
    // The classes now ask for 60 + 40 = 100 against a total of 1000.
    bc(VehClass::LGV6) = 60.0f;
    EXPECT_TRUE(Put_Pop_Sum(scen, at(9), &total, &bc));
    Get_Pop_Sum(scen, at(9), &total);
    EXPECT_NEAR(total, 100.0f, 1e-4f);
    // The detail of one sub-area is stored as given, zeros included.
    AgeDetailSums d;
    // The rest of the table is 0, so storing it empties the cells filled above. This cell was 0
    // before and can still become 3, because a single sub-area takes the detail directly and needs
    // no ratio to a current value.
    d(Age{45}, VehClass::MC, Fuel::LPG) = 3.0f;
    EXPECT_TRUE(Put_Pop_Sum(scen, at(9), nullptr, nullptr, nullptr, &d));
    Get_Pop_Sum(scen, at(9), &total);
    EXPECT_EQ(total, 3.0f);
    EXPECT_EQ(pop(Age{45}, VehClass::MC, Fuel::All, SubArea{9}), 3.0f);
    EXPECT_TRUE(messages().empty());
}

// ---------------------------------------------------------------------------
// Edits that cannot be met

TEST_F(ActivitySumsTest, AnUnmetEditIsWarnedOncePerEditAndScenario) {
    fill_all();
    // Empties class 7 in the three listed sub-areas, so its sum is 0 and no factor can raise it.
    // The other classes keep their pattern and their edits are no-ops.
    for (int s : {5, 9, 12})
        for (int f = 1; f <= 3; ++f)
            for (int a = 1; a <= 45; ++a) data::ALL_AREA_AGE_POP()(Age{a}, VehClass::HGV8, Fuel{f}, SubArea{s}) = 0.0f;
    scen.area_method = 2;
    ClassSums bc;
    Get_Pop_Sum(scen, at(0), nullptr, &bc);
    bc(VehClass::HGV8) = 100.0f;
    // The whole sentence is compared, number format included: a whole value is printed with a
    // trailing point, as in "100.".
    const std::vector<std::string> warning = {
        "Warning from Put_Pop_Sum:|Edit not met at class 7: its current value is 0, so 100. cannot be spread "
        "over it; it stays 0."};
    Put_Pop_Sum(scen, at(0), nullptr, &bc);
    EXPECT_EQ(messages(), warning);
    EXPECT_EQ(get(Kind::Pop, SumLevel::ByClass, at(0))[6], 0.0f);
    clear_messages();
    Put_Pop_Sum(scen, at(0), nullptr, &bc);  // the replay of the same edit
    EXPECT_TRUE(messages().empty());
    // The same edit under scenario number 2 is warned again.
    ScenRec other;
    other.area_method = 2;
    other.scen_no = 2;
    Put_Pop_Sum(other, at(0), nullptr, &bc);
    EXPECT_EQ(messages(), warning);

    // The detail of two listed sub-areas goes by passes: a zero cell stays zero.
    clear_messages();
    set_list({5, 9});
    AgeDetailSums d;
    // Starting from the current detail keeps the other cells unchanged, so the two set below are
    // the only ones that cannot be met.
    Get_Pop_Sum(scen, at(0), nullptr, nullptr, nullptr, &d);
    d(Age{1}, VehClass::HGV8, Fuel::Diesel) = 5.0f;
    d(Age{2}, VehClass::HGV8, Fuel::Diesel) = 5.0f;
    Put_Pop_Sum(scen, at(0), nullptr, nullptr, nullptr, &d);
    // One warning covers the whole edit: it describes the first cell, age 1, and merely counts the
    // second, age 2, as "1 more cells".
    EXPECT_EQ(messages(), std::vector<std::string>{"Warning from Put_Pop_Sum:|Edit not met at age 1 class 7 fuel 2: "
                                                   "its current value is 0, so 5. cannot be spread over it; it stays "
                                                   "0. 1 more cells likewise."});
    EXPECT_EQ(data::ALL_AREA_AGE_POP()(Age{1}, VehClass::HGV8, Fuel::Diesel, SubArea{9}), 0.0f);
}

TEST_F(ActivitySumsTest, WeightedAccrualWithoutVehiclesIsLeftAlone) {
    fill_all();
    for (int f = 1; f <= 3; ++f)
        for (int a = 1; a <= 45; ++a) data::ALL_AREA_AGE_POP()(Age{a}, VehClass::PV4, Fuel{f}, SubArea{9}) = 0.0f;
    // The pattern gives 21 + 27 + 5 + 11 + 117 = 181, so this accrual is 1000. The class mean is
    // still 0, because it has no vehicles to weigh it with.
    const float before = data::ACCRUAL_AGE()(Age{3}, Fuel::Petrol, VehClass::PV4, SubArea{9});
    ClassSums bc;
    Get_Odo_Sum_Norm(scen, at(9), nullptr, &bc);
    EXPECT_EQ(bc(VehClass::PV4), 0.0f);
    bc(VehClass::PV4) = 15000.0f;
    Put_Odo_Sum_Norm(scen, at(9), nullptr, &bc);
    EXPECT_EQ(data::ACCRUAL_AGE()(Age{3}, Fuel::Petrol, VehClass::PV4, SubArea{9}), before);
    // An ASSERT, because the next line reads the first message and must not run on an empty
    // vector.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Edit not met at class 9:"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Accrual scaling and odometer

TEST_F(ActivitySumsTest, AccrualScalingRebuildsTheOdometer) {
    fill_all();
    auto& acc = data::ACCRUAL_AGE();
    auto& odo = data::ODO_AGE();
    // Doubling the total of one sub-area doubles its cells and its odometer.
    const data::AccrualAgeTable before = acc;
    // The odometer is built from the unedited accrual first, so that the later comparison has a
    // matching starting point.
    Calc_Cum_Odo(at(9));
    const data::OdoAgeTable odo_before = odo;
    float total = 2.0f * get(Kind::Odo, SumLevel::Total, at(9))[0];
    Put_Odo_Sum(scen, at(9), &total);
    // Doubling is exact in float, which is why this and the next two checks can ask for equality.
    EXPECT_EQ(get(Kind::Odo, SumLevel::Total, at(9))[0], total);
    EXPECT_EQ(acc(Age{4}, Fuel::LPG, VehClass::PC, SubArea{9}), 2.0f * before(Age{4}, Fuel::LPG, VehClass::PC, SubArea{9}));
    EXPECT_EQ(acc(Age{4}, Fuel::LPG, VehClass::PC, SubArea{5}), before(Age{4}, Fuel::LPG, VehClass::PC, SubArea{5}));
    // Put_Odo_Sum scales the accrual and leaves the odometer as it was. A caller that needs the
    // odometer to agree must call Calc_Cum_Odo after the edit.
    EXPECT_TRUE(bit_equal(odo, odo_before));  // not until rebuilt
    Calc_Cum_Odo(at(9));
    for (int k = 1; k <= 45; ++k)
        ASSERT_FLOAT_EQ(odo(Age{k}, Fuel::Diesel, VehClass::TAXI, SubArea{9}), 2.0f * odo_before(Age{k}, Fuel::Diesel, VehClass::TAXI, SubArea{9}));

    // Method 2: a by-class edit of 1.5 times scales that class in all listed sub-areas only.
    scen.area_method = 2;
    ClassSums bc;
    Get_Odo_Sum(scen, at(0), nullptr, &bc);
    // Copied after the first edit, since sub-area 9 has already been doubled by then.
    const data::AccrualAgeTable mid = acc;
    bc(VehClass::LGV3) *= 1.5f;
    Put_Odo_Sum(scen, at(0), nullptr, &bc);
    for (int s : {5, 9, 12}) {
        EXPECT_FLOAT_EQ(acc(Age{6}, Fuel::Diesel, VehClass::LGV3, SubArea{s}), 1.5f * mid(Age{6}, Fuel::Diesel, VehClass::LGV3, SubArea{s}));
        EXPECT_EQ(acc(Age{6}, Fuel::Diesel, VehClass::LGV4, SubArea{s}), mid(Age{6}, Fuel::Diesel, VehClass::LGV4, SubArea{s}));
    }
    // Sub-area 20 has data but is not listed, so the factor must not reach it.
    EXPECT_EQ(acc(Age{6}, Fuel::Diesel, VehClass::LGV3, SubArea{20}), mid(Age{6}, Fuel::Diesel, VehClass::LGV3, SubArea{20}));
    EXPECT_TRUE(messages().empty());

    // 10,000 miles at every age gives 1, 2, ... 45.
    acc.fill(10000.0f);
    Calc_Cum_Odo(at(0));
    // The odometer counts in units of 10,000 and age k includes its own year: age 3 holds 30,000 /
    // 10,000 = 3. Sub-area 60 is not in the list, yet it is rebuilt as well.
    for (int k = 1; k <= 45; ++k) ASSERT_FLOAT_EQ(odo(Age{k}, Fuel::Petrol, VehClass::MC, SubArea{60}), static_cast<float>(k));
}

TEST_F(ActivitySumsTest, AccrualBelowTheFloorIsWarned) {
    auto& acc = data::ACCRUAL_AGE();
    acc(Age{1}, Fuel::Petrol, VehClass::PC, SubArea{9}) = 0.25f;
    ClassSums bc;
    bc(VehClass::PC) = 0.5f;
    // The divisor is the current value but at least 1, so the factor is 0.5 / 1 = 0.5 and the cell
    // goes from 0.25 to 0.125, away from the value asked for. The warning states both numbers.
    Put_Odo_Sum(scen, at(9), nullptr, &bc);
    EXPECT_EQ(acc(Age{1}, Fuel::Petrol, VehClass::PC, SubArea{9}), 0.125f);
    EXPECT_EQ(messages(), std::vector<std::string>{"Warning from Put_Odo_Sum:|Edit not met at class 1: its current "
                                                   "value 0.25 is below 1, so it becomes 0.125 in place of 0.5."});
}

TEST_F(ActivitySumsTest, OneAreaOptionLimitsTheOdometerRebuild) {
    data::ACCRUAL_AGE().fill(10000.0f);
    zanto::option_flags().set(zanto::OptionFlag::ONEA, true);
    Calc_Cum_Odo(at(9));
    // Accrual is 10,000 at each of the 45 ages, so the last age reaches 45. Sub-area 10 has the
    // same accrual but stays at 0, because with the option set the rebuild covers the record's
    // sub-area alone.
    EXPECT_EQ(data::ODO_AGE()(Age{45}, Fuel::LPG, VehClass::P5, SubArea{9}), 45.0f);
    EXPECT_EQ(data::ODO_AGE()(Age{45}, Fuel::LPG, VehClass::P5, SubArea{10}), 0.0f);
}

// ---------------------------------------------------------------------------
// Travel and idle edits

TEST_F(ActivitySumsTest, TravelEditsTouchOnlyTheNamedCell) {
    fill_all();
    const data::AreaVktTable before = data::AREA_VKT();
    // Twice the current travel of class 4 with fuel 2, so the factor is exactly 2 and the cells
    // can be compared for equality.
    const float one = 2.0f * get(Kind::Vmt, SumLevel::ByClassFuel, at(9, 4, 2))[0];
    Put_VMT_Sum(scen, at(9, 4, 2), nullptr, nullptr, &one);
    const auto& vkt = data::AREA_VKT();
    EXPECT_EQ(vkt(Hour{3}, Age{8}, VehClass::LGV4, Fuel::Diesel, SubArea{9}), 2.0f * before(Hour{3}, Age{8}, VehClass::LGV4, Fuel::Diesel, SubArea{9}));
    // Another fuel of the same class, and below it another class with the same fuel: neither may
    // move.
    EXPECT_EQ(vkt(Hour{3}, Age{8}, VehClass::LGV4, Fuel::Petrol, SubArea{9}), before(Hour{3}, Age{8}, VehClass::LGV4, Fuel::Petrol, SubArea{9}));
    EXPECT_EQ(vkt(Hour{3}, Age{8}, VehClass::LGV3, Fuel::Diesel, SubArea{9}), before(Hour{3}, Age{8}, VehClass::LGV3, Fuel::Diesel, SubArea{9}));
    // A class outside 1..21 is refused.
    Put_VMT_Sum(scen, at(9, 22, 2), nullptr, &one);
    // The console was not cleared before, so a single message also shows that the valid edit above
    // raised none.
    EXPECT_EQ(messages(), std::vector<std::string>{"ERROR from Put_VMT_Sum:|Vehicle class or fuel out of range"});
}

TEST_F(ActivitySumsTest, IdleEditsWriteOneProfileToEveryAge) {
    fill_all();
    auto& idle = data::AREA_IDLE();
    // Method 1: one class and fuel doubled, the others rewritten with their own means.
    ClassFuelSums cf;
    HourDetailSums prof;
    // Both levels are read before the edit: cf is what gets changed, and prof keeps the hourly
    // means that the written cells are compared with.
    Get_Idle_Sum(scen, at(5), nullptr, nullptr, &cf, &prof);
    const data::AreaHourAgeTable before = idle;
    cf(VehClass::PLB, Fuel::Petrol) *= 2.0f;
    Put_Idle_Sum(scen, at(5), nullptr, nullptr, &cf);
    // The first, a middle and the last age stand for the rest.
    for (int a : {1, 20, 45})
        for (int h = 1; h <= 24; ++h) {
            // The ages started with different idle times. After the edit they share one profile,
            // the hourly mean times 2, so the differences between ages are gone.
            ASSERT_FLOAT_EQ(idle(Age{a}, Hour{h}, VehClass::PLB, Fuel::Petrol, SubArea{5}), 2.0f * prof(Hour{h}, VehClass::PLB, Fuel::Petrol));
            // cf still holds this pair's own mean, a factor of 1, yet its cells are replaced by
            // the mean profile too.
            ASSERT_FLOAT_EQ(idle(Age{a}, Hour{h}, VehClass::PC, Fuel::LPG, SubArea{5}), prof(Hour{h}, VehClass::PC, Fuel::LPG));
        }
    ClassFuelSums back;
    Get_Idle_Sum(scen, at(5), nullptr, nullptr, &back);
    EXPECT_FLOAT_EQ(back(VehClass::PLB, Fuel::Petrol), cf(VehClass::PLB, Fuel::Petrol));
    // The whole-day slot is rewritten with the profile and equals the by-class-and-fuel value, the
    // sum of the 24 hours.
    EXPECT_FLOAT_EQ(idle(Age{7}, Hour{25}, VehClass::PLB, Fuel::Petrol, SubArea{5}), cf(VehClass::PLB, Fuel::Petrol));
    EXPECT_EQ(idle(Age{7}, Hour{3}, VehClass::PLB, Fuel::All, SubArea{5}), 1000.0f);  // the all-fuels slot stays
    EXPECT_EQ(idle(Age{7}, Hour{3}, VehClass::PLB, Fuel::Petrol, SubArea{9}), before(Age{7}, Hour{3}, VehClass::PLB, Fuel::Petrol, SubArea{9}));

    // Method 2: every listed sub-area ends with the first one's slice; a
    // detail of 1 minute an hour gives 24 for the day. Both levels given:
    // the detail ends in the array.
    scen.area_method = 2;
    HourDetailSums d;
    d.fill(1.0f);
    Put_Idle_Sum(scen, at(0), nullptr, nullptr, &cf, &d);
    for (int s : {5, 9, 12}) {
        // 24 hours of 1 minute. The value asked for in cf does not survive, because the detail is
        // also given.
        EXPECT_EQ(idle(Age{30}, Hour{25}, VehClass::PLB, Fuel::Petrol, SubArea{s}), 24.0f);
        EXPECT_EQ(idle(Age{30}, Hour{4}, VehClass::PC, Fuel::Diesel, SubArea{s}), 1.0f);
        EXPECT_EQ(idle(Age{30}, Hour{4}, VehClass::PC, Fuel::All, SubArea{s}), idle(Age{30}, Hour{4}, VehClass::PC, Fuel::All, SubArea{5}));
    }
    EXPECT_EQ(idle(Age{30}, Hour{4}, VehClass::PC, Fuel::Diesel, SubArea{13}), before(Age{30}, Hour{4}, VehClass::PC, Fuel::Diesel, SubArea{13}));
    EXPECT_TRUE(messages().empty());

    // A class and fuel without idle time keeps 0 at the by-class-and-fuel level.
    scen.area_method = 1;
    // Hour 25 is cleared as well, so the check for 0 below is not met by an old whole-day value.
    for (int a = 1; a <= 45; ++a)
        for (int h = 1; h <= 25; ++h) idle(Age{a}, Hour{h}, VehClass::MC, Fuel::LPG, SubArea{5}) = 0.0f;
    Get_Idle_Sum(scen, at(5), nullptr, nullptr, &cf);
    // The level is reached by scaling the current profile, and no factor turns 0 into 30; the edit
    // is warned and the cells stay 0.
    cf(VehClass::MC, Fuel::LPG) = 30.0f;
    Put_Idle_Sum(scen, at(5), nullptr, nullptr, &cf);
    EXPECT_EQ(idle(Age{9}, Hour{25}, VehClass::MC, Fuel::LPG, SubArea{5}), 0.0f);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Warning from Put_Idle_Sum:|Edit not met at class 16 fuel 3:"), std::string::npos);

    // An empty list under method 2 writes nothing.
    scen.area_method = 2;
    set_list({});
    // A copy of the whole table, so that a write to any sub-area would be noticed and not just one
    // to those listed earlier.
    const data::AreaHourAgeTable kept = idle;
    Put_Idle_Sum(scen, at(0), nullptr, nullptr, nullptr, &d);
    EXPECT_TRUE(bit_equal(kept, idle));
}

}  // namespace
