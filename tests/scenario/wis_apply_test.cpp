// Replaying data edits: every accepted item type recorded from the program
// data and written back with the same values under both unit switches, the
// units of the replay, the speed-fraction check on both threads, the
// technology-group rows, the refusal of items that do not fit their tables,
// and the selection of edits per step, per area and per scenario.
#include "wis_fixture.hpp"

#include "core/hooks.hpp"
#include "core/messages.hpp"
#include "engine/activity/scenario_data.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_store.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zanto::scenario::test {
namespace {

using engine::ClassFuelSums;
using engine::HourDetailSums;

// Read and SetData form a pair: a test fills the data with factor 1, records it, refills with
// another factor, replays and reads again. A replay that writes nothing then shows up as a
// difference.
class WISApplyTest : public WISFixture {
protected:
    // What an edit of each kind stands for, read back from the program data.
    enum class Kind {
        // Several item types share one kind. The suffix tells which breakdown Read asks for: CF is
        // class by fuel, Hours is by hour and Ages is by age.
        Temp, Rh, Rvp, Speed, ExhTg, EvapTg, VmtCells, VmtHours, StartsCF, StartsHours, PopCF, PopAges,
        OdoAges, Interim, IdleCF, IdleHours
    };

    // Flattens the part of the program data that an edit of this kind covers into one list in a
    // fixed order, so two reads can be compared index by index. The type matters for VmtCells
    // alone; the other kinds ignore it.
    std::vector<float> Read(Kind k, int type) const {
        const WISAppliesTo c = Context();
        std::vector<float> out;
        auto take = [&out](auto&& range) { out.insert(out.end(), range.begin(), range.end()); };
        switch (k) {
        case Kind::Temp: take(engine::WIS_SubAreaWeatherRow(AreaAvgWeather::Temperature, c.season, kSub)); break;
        case Kind::Rh: take(engine::WIS_SubAreaWeatherRow(AreaAvgWeather::Humidity, c.season, kSub)); break;
        case Kind::Rvp: take(engine::WIS_SubAreaWeatherRow(AreaAvgWeather::Rvp, c.cal_year, kSub)); break;
        case Kind::Speed: {
            // 18 speed bins by 24 hours, 432 values; the size has to agree with the bin count of
            // 18 passed in the next call.
            std::vector<float> f(18 * 24);
            engine::Get_SpeedFracs24(scen, c, 18, std::span<float>(f));
            take(f);
            break;
        }
        case Kind::ExhTg: case Kind::EvapTg: {
            const auto& t = k == Kind::EvapTg ? data::EVAP_TG_FRAC() : data::EXH_TG_FRAC();
            // Year 2005 and class 3 are the row that SetData writes. All 330 groups are read, so a
            // group left over from before the replay is seen as well as a missing one.
            for (int g = 1; g <= 330; ++g) out.push_back(t(g, 2005, VehClass{3}));
            break;
        }
        case Kind::VmtCells: {
            ClassFuelSums s;
            engine::Get_Vmt_Sum(scen, c, nullptr, nullptr, &s);
            // Type 11 covers the selected classes, 12 the context's class, else one cell.
            for (int v = 1; v <= 21; ++v)
                for (int f = 1; f <= 3; ++f) {
                    // Only the cells the recorded type covers are compared. With classes 3 and 16
                    // selected, type 11 reads 2 x 3 = 6 cells, type 12 the 3 fuels of one class,
                    // type 13 a single cell. Any other cell keeps its changed value after the
                    // replay and would make the comparison fail.
                    const bool cell = type == 11 || type == 37   ? scen.veh(VehClass{v})
                                      : type == 12 || type == 38 ? v == c.veh_class
                                                                 : v == c.veh_class && f == c.fuel;
                    if (cell) out.push_back(s(VehClass{v}, Fuel{f}));
                }
            break;
        }
        case Kind::VmtHours: {
            HourDetailSums s;
            engine::Get_Vmt_Sum(scen, c, nullptr, nullptr, nullptr, &s);
            // An hourly travel edit belongs to one class and fuel, so 24 values are read and not
            // the whole table.
            for (int h = 1; h <= 24; ++h) out.push_back(s(Hour{h}, VehClass{c.veh_class}, Fuel{c.fuel}));
            break;
        }
        // From here on the whole table is taken, because these types carry all classes and fuels
        // in one array.
        case Kind::StartsCF: { ClassFuelSums s; engine::Get_Starts_Sum(scen, c, nullptr, nullptr, &s); take(s.raw()); break; }
        case Kind::StartsHours: { HourDetailSums s; engine::Get_Starts_Sum(scen, c, nullptr, nullptr, nullptr, &s); take(s.raw()); break; }
        case Kind::PopCF: { ClassFuelSums s; engine::Get_Pop_Sum(scen, c, nullptr, nullptr, &s); take(s.raw()); break; }
        case Kind::PopAges: { engine::AgeDetailSums s; engine::Get_Pop_Sum(scen, c, nullptr, nullptr, nullptr, &s); take(s.raw()); break; }
        case Kind::OdoAges: { engine::AgeDetailSums s; engine::Get_Odo_Sum(scen, c, nullptr, nullptr, nullptr, &s); take(s.raw()); break; }
        case Kind::Interim: take(IM_INTERIM_CONST().raw()); break;
        case Kind::IdleCF: { ClassFuelSums s; engine::Get_Idle_Sum(scen, c, nullptr, nullptr, &s); take(s.raw()); break; }
        case Kind::IdleHours: { HourDetailSums s; engine::Get_Idle_Sum(scen, c, nullptr, nullptr, nullptr, &s); take(s.raw()); break; }
        }
        return out;
    }

    // The console of a speed-fraction edit refused for class 4, hour 5: an
    // error under PutWISDataToProg that names them.
    void ExpectSpeedFracError() {
        // A failed ASSERT leaves this helper but not the test that called it; here it keeps
        // lines[0] from being read on an empty console.
        const auto lines = console();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "ERROR from PutWISDataToProg:");
        bool named = false;
        // The text is searched for in all lines, so it does not matter on which line below the
        // header it is printed.
        for (const std::string& l : lines) named = named || l.find("Invalid Speed Frac Data For Veh 4 at Hr 5.") != std::string::npos;
        EXPECT_TRUE(named);
    }

    // The program data as an editor left them (factor 1) or as a reset left
    // them (any other factor).
    void SetData(float factor) {
        // The factor scales whatever can be scaled: with 0.5 each activity, weather and interim
        // value is half of what was recorded, so no cell can match by accident.
        FillActivity(kSub, factor);
        for (int s = 1; s <= 15; ++s)
            for (int h = 1; h <= 24; ++h) {
                // Hour 1 gives 61 degrees and hour 24 gives 84, both inside the accepted -40 to
                // 110 F. Each hour has its own value, so hours written in the wrong order would be
                // noticed.
                data::TEMP_PROFILE()(Hour{h}, index_from<Season>(s), SubArea{kSub}) = factor * (60.0f + static_cast<float>(h));
                data::RH_PROFILE()(Hour{h}, index_from<Season>(s), SubArea{kSub}) = factor * (50.0f + static_cast<float>(h) / 2);
            }
        // Slots 1 to 15 get 7.1 to 8.5 psi, in calendar year 2020 alone.
        for (int s = 1; s <= 15; ++s) data::RVP_TABLE()(index_from<Season>(s), 2020, SubArea{kSub}) = factor * (7.0f + 0.1f * s);
        // Speed fractions change by fill variant and not by factor: the fractions of an hour have
        // to sum to about 1, and halving them would give 0.5.
        FillSpeedFracs(3, kSub, factor == 1.0f ? 0 : 2);
        for (auto* t : {&data::EXH_TG_FRAC(), &data::EVAP_TG_FRAC()}) {
            // The row is cleared first, so exactly two groups hold a share: 12 and 15 as recorded,
            // 20 and 21 as reset, 60 + 40 = 100 each time. A replay that added its groups without
            // clearing the row would leave 20 and 21 behind, and Read would return them.
            for (int g = 1; g <= 330; ++g) (*t)(g, 2005, VehClass{3}) = 0.0f;
            (*t)(factor == 1.0f ? 12 : 20, 2005, VehClass{3}) = 60.0f;
            (*t)(factor == 1.0f ? 15 : 21, 2005, VehClass{3}) = 40.0f;
        }
        int count = 0;
        // Index 41 is model year 2005, the row written above: the index counts from 1964, as 50
        // stands for 2014 in the technology-group test. The count is an argument the calls
        // require; its value is not used here.
        engine::Ex_TG_Init(VehClass{3}, 41, count);
        engine::Ev_TG_Init(VehClass{3}, 41, count);
        // 40 years by 3 pollutants, the shape of a type 27 array. The value depends on both year
        // and pollutant, from 0.101 to 0.34 at factor 1, so a transposed or shifted replay would
        // not match.
        for (int y = 2001; y <= 2040; ++y)
            for (int p = 1; p <= 3; ++p)
                IM_INTERIM_CONST()(y, index_from<Pollutant>(p)) = factor * (0.1f * p + 0.001f * (y - 2000));
    }
};

// Every accepted type, recorded from the program data, then replayed onto
// changed data: the data read back as recorded, with either unit switch.
TEST_F(WISApplyTest, EveryAcceptedTypeReplaysWhatWasRecorded) {
    // One row says what to record, what the scenario's list must then hold, and which data to
    // compare after the replay.
    struct Case {
        int type;
        // The type the edit is kept under, which can differ from the type asked for: the summary
        // types are stored as the detailed type of their group, for example 15 and 16 as 17, or 23
        // to 25 as 26.
        int stored_type;
        // The number of list entries one recording makes. Only the single-cell travel types split
        // up: 6 is two selected classes times three fuels, 3 is one class times three fuels.
        int edits;
        Kind kind;
    };
    // Types 37 to 40 repeat the travel types 11 to 14 in kilometres, so they expect the same edit
    // counts and read the same cells.
    const Case cases[] = {
        {1, 1, 1, Kind::Temp},          {3, 3, 1, Kind::Rh},            {5, 5, 1, Kind::Rvp},
        {7, 7, 1, Kind::Speed},         {9, 9, 1, Kind::ExhTg},         {10, 10, 1, Kind::EvapTg},
        {11, 13, 6, Kind::VmtCells},    {12, 13, 3, Kind::VmtCells},    {13, 13, 1, Kind::VmtCells},
        {14, 14, 1, Kind::VmtHours},    {15, 17, 1, Kind::StartsCF},    {16, 17, 1, Kind::StartsCF},
        {17, 17, 1, Kind::StartsCF},    {18, 18, 1, Kind::StartsHours}, {19, 21, 1, Kind::PopCF},
        {20, 21, 1, Kind::PopCF},       {21, 21, 1, Kind::PopCF},       {22, 22, 1, Kind::PopAges},
        {23, 26, 1, Kind::OdoAges},     {24, 26, 1, Kind::OdoAges},     {25, 26, 1, Kind::OdoAges},
        {26, 26, 1, Kind::OdoAges},     {27, 27, 1, Kind::Interim},     {28, 30, 1, Kind::IdleCF},
        {29, 30, 1, Kind::IdleCF},      {30, 30, 1, Kind::IdleCF},      {31, 31, 1, Kind::IdleHours},
        {37, 39, 6, Kind::VmtCells},    {38, 39, 3, Kind::VmtCells},    {39, 39, 1, Kind::VmtCells},
        {40, 40, 1, Kind::VmtHours},
    };
    // Exactly two classes are selected, which fixes the 6 edits expected of types 11 and 37. Class
    // 3 is also the class of Context(), so types 12 and 13 have a cell with data.
    scen.veh.fill(false);
    scen.veh(VehClass{3}) = true;
    scen.veh(VehClass{16}) = true;
    for (const bool metric : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("type " + std::to_string(c.type) + (metric ? " metric" : ""));
            // The switch is set before recording and stays the same through the replay. Values
            // recorded in one unit and written back under the other would not return to where they
            // started.
            VQUnitsFlag() = metric;
            // Edits of the previous case would spoil the count below and would be replayed along
            // with the new ones.
            scen.wis.clear();
            SetData(1.0f);
            const std::vector<float> recorded = Read(c.kind, c.type);
            ASSERT_FALSE(recorded.empty());
            WISAppliesTo ctx = Context();
            // Type 10 needs the evaporative flag so that the recording looks at the evaporative
            // table and not the exhaust one.
            ctx.evap = c.type == 10;
            WIS_AddEdit(scen, ctx, c.type);
            ASSERT_EQ(static_cast<int>(scen.wis.size()), c.edits);
            for (const WISItem& e : scen.wis) EXPECT_EQ(e.item_type, c.stored_type);

            SetData(0.5f);
            // Guards the comparison that follows: if the refill had left the same values, a replay
            // that did nothing would pass.
            ASSERT_NE(Read(c.kind, c.type), recorded);
            for (const WISItem& e : scen.wis) EXPECT_TRUE(PutWISDataToProg(scen, e));
            const std::vector<float> replayed = Read(c.kind, c.type);
            // The sizes are compared first because the loop indexes both lists with one counter.
            ASSERT_EQ(replayed.size(), recorded.size());
            // The comparison allows a tolerance, since converting units there and back and
            // spreading totals over detailed cells costs float precision.
            for (std::size_t i = 0; i < recorded.size(); ++i)
                ASSERT_TRUE(Near(replayed[i], recorded[i])) << i << ": " << replayed[i] << " vs " << recorded[i];
        }
    }
    // The console has gathered the output of all cases under both switches, so one error anywhere
    // in the loop fails the test.
    for (const std::string& line : console()) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
}

// Edits as a file gives them, in the file's units.
TEST_F(WISApplyTest, FileUnitsConvertOnReplay) {
    // The same 24 values mean two things: with the metric switch on, 20 C becomes 20 x 1.8 + 32 =
    // 68 F; with it off, 20 is already Fahrenheit and stays 20.
    WISItem temp = ArrayEdit(1, {24, 1, 1, 1}, 20.0f);
    temp.applies_to.season = 7;
    temp.applies_to.sub_area = kSub;
    VQUnitsFlag() = true;
    ASSERT_TRUE(PutWISDataToProg(scen, temp));
    for (int h = 1; h <= 24; ++h) EXPECT_FLOAT_EQ(data::TEMP_PROFILE()(Hour{h}, Season::Jul, SubArea{kSub}), 68.0f);
    VQUnitsFlag() = false;
    // Replaying the same item a second time also shows that the conversion does not alter the
    // item: had the first replay stored 68 in its array, 68 would come out here and not 20.
    ASSERT_TRUE(PutWISDataToProg(scen, temp));
    for (int h = 1; h <= 24; ++h) EXPECT_FLOAT_EQ(data::TEMP_PROFILE()(Hour{h}, Season::Jul, SubArea{kSub}), 20.0f);

    // Vapour pressure: 62.05 kPa is 9.0 psi, in the slots of its year only.
    WISItem rvp = ArrayEdit(5, {15, 1, 1, 1}, 62.05f);
    rvp.applies_to.cal_year = 2020;
    rvp.applies_to.sub_area = kSub;
    VQUnitsFlag() = true;
    ASSERT_TRUE(PutWISDataToProg(scen, rvp));
    for (int s = 1; s <= 15; ++s) {
        // 62.05 / 6.894757 is about 8.9996, hence the tolerance. The neighbouring years must stay
        // at zero, which shows that the calendar year picks the column.
        EXPECT_NEAR(data::RVP_TABLE()(index_from<Season>(s), 2020, SubArea{kSub}), 9.0f, 0.005f);
        EXPECT_EQ(data::RVP_TABLE()(index_from<Season>(s), 2019, SubArea{kSub}), 0.0f);
        EXPECT_EQ(data::RVP_TABLE()(index_from<Season>(s), 2021, SubArea{kSub}), 0.0f);
    }

    // Humidity is never converted; a temperature of the area as a whole goes
    // to the area average and the territory's row, no other sub-area.
    WISItem rh = temp;
    rh.item_type = 3;
    // Sub-area -1 means not set; together with area method 2 the edit addresses the area average
    // instead of one sub-area.
    rh.applies_to.sub_area = -1;
    rh.applies_to.area_method = 2;
    // The metric switch is on deliberately: if humidity were converted like a temperature, 20
    // would come out as 68.
    VQUnitsFlag() = true;
    ASSERT_TRUE(PutWISDataToProg(scen, rh));
    EXPECT_FLOAT_EQ(data::RH_PROFILE()(Hour{5}, Season::Jul, SubArea{kSub}), 20.0f);
    // The average array is flat and counts from zero: July is season 7, so its row starts at 6 x
    // 24, and hour 5 is offset 4 in that row.
    EXPECT_FLOAT_EQ(rh_avg[6 * 24 + 4], 20.0f);
    temp.applies_to.sub_area = -1;
    temp.applies_to.area_method = 2;
    // Earlier replays left 20 in the July row of this sub-area. With the table cleared, whatever
    // is found afterwards was written by the next call.
    data::TEMP_PROFILE().zero();
    ASSERT_TRUE(PutWISDataToProg(scen, temp));
    for (int h = 1; h <= 24; ++h) EXPECT_FLOAT_EQ(temp_avg[static_cast<std::size_t>(6 * 24 + h - 1)], 68.0f);
    // Absolute values are summed so that a positive and a negative stray value cannot cancel out
    // to zero.
    float others = 0.0f;
    for (int s = 1; s <= 69; ++s)
        if (s != kSub)
            for (int h = 1; h <= 24; ++h) others += std::fabs(data::TEMP_PROFILE()(Hour{h}, Season::Jul, SubArea{s}));
    EXPECT_EQ(others, 0.0f);
    EXPECT_FLOAT_EQ(data::TEMP_PROFILE()(Hour{1}, Season::Jul, SubArea{kSub}), 68.0f);

    // Travel in kilometres is converted whatever the switch says.
    FillActivity(kSub, 1.0f);
    // A travel edit for a single cell carries its number in real_value and needs no array.
    WISItem vkt;
    vkt.item_type = 39;
    vkt.applies_to = Context();
    vkt.real_value = 1000.0f;
    // The type itself states the unit here: type 39 is in kilometres, so 1000 becomes 621.3712
    // miles even with the metric switch off.
    VQUnitsFlag() = false;
    ASSERT_TRUE(PutWISDataToProg(scen, vkt));
    ClassFuelSums s;
    engine::Get_Vmt_Sum(scen, Context(), nullptr, nullptr, &s);
    EXPECT_NEAR(s(VehClass{3}, Fuel{2}), 621.3712f, 1e-3f);
    // Miles stay miles; a travel edit without its value changes nothing.
    vkt.item_type = 13;
    ASSERT_TRUE(PutWISDataToProg(scen, vkt));
    engine::Get_Vmt_Sum(scen, Context(), nullptr, nullptr, &s);
    EXPECT_NEAR(s(VehClass{3}, Fuel{2}), 1000.0f, 1e-2f);
    // A missing value is not an error: the call succeeds and the 1000 miles of the previous replay
    // stay. Treating it as zero would wipe out the cell.
    vkt.real_value = kWISNoReal;
    ASSERT_TRUE(PutWISDataToProg(scen, vkt));
    engine::Get_Vmt_Sum(scen, Context(), nullptr, nullptr, &s);
    EXPECT_NEAR(s(VehClass{3}, Fuel{2}), 1000.0f, 1e-2f);
}

// A type 7 edit in one set whose hour 5 sums to the given value.
WISItem SpeedEdit(float hour5_sum) {
    // Bins 1 and 2 hold 0.5 each and the other seven hold 0, so all hours sum to 1 until hour 5 is
    // changed.
    WISItem e = ArrayEdit(7, {9, 24, 1, 1}, 0.0f);
    // The bin count follows from 90 divided by this value: 10 gives 9 bins, 5 gives 18 and 1 gives
    // 90. The first array dimension has to agree with it.
    e.int_value = 10;  // 9 bins
    e.applies_to.veh_class = 4;
    e.applies_to.sub_area = kSub;
    for (int h = 1; h <= 24; ++h) {
        e.array->at(1, h) = 0.5f;
        e.array->at(2, h) = 0.5f;
    }
    // Bin 1 keeps its 0.5 and bin 2 takes the rest: a sum of 0.995 stores 0.495 here, and 1.02
    // stores 0.52.
    e.array->at(2, 5) = hour5_sum - 0.5f;
    return e;
}

TEST_F(WISApplyTest, SpeedFractionsWithinTheRangeAreStored) {
    // 0.995 lies inside the accepted range of 0.99 to 1.01. The fraction is stored as given,
    // 0.495, and is not scaled up to make the hour sum to exactly 1.
    ASSERT_TRUE(PutWISDataToProg(scen, SpeedEdit(0.995f)));
    EXPECT_FLOAT_EQ(engine::SPDFRAC_SUB()(2, Hour{5}, VehClass{4}, 1, SubArea{kSub}), 0.495f);
    // The bin code is kept in the same table as the fractions, in a cell of its own, so a replay
    // has to write both.
    EXPECT_FLOAT_EQ(engine::SPDFRAC_SUB()(engine::kSpeedCodeCell, Hour{5}, VehClass{4}, 1, SubArea{kSub}), 10.0f);
    EXPECT_TRUE(console().empty());
}

TEST_F(WISApplyTest, BadSpeedFractionsOnTheWindowThreadAreRefusedWithoutChange) {
    // Class 4 gets valid fractions first, so that a partial write would have something to
    // overwrite.
    FillSpeedFracs(4, kSub, 0);
    const auto before = engine::SPDFRAC_SUB();
    EXPECT_FALSE(PutWISDataToProg(scen, SpeedEdit(1.02f)));
    // Hours 1 to 4 of the edit are valid, so the whole edit has to be checked before the first
    // cell is written; checking and writing hour by hour would already have changed the table by
    // hour 5.
    EXPECT_TRUE(bit_equal(before, engine::SPDFRAC_SUB()));
    ExpectSpeedFracError();
    const std::string text = WIS_SpeedFracMessage(4, 5, 1.02f);
    // 49 is the length of the first sentence including its full stop.
    EXPECT_EQ(text.substr(0, 49), "ERROR: Invalid Speed Frac Data For Veh 4 at Hr 5.");
    EXPECT_NE(text.find("\n  Values Do Not Sum to 1 (Range = 0.99 to 1.01).\n  Sum is 1.02"), std::string::npos);
    EXPECT_LE(text.size(), 120u);
    EXPECT_FALSE(FatalErrorHappened());

    // No set at all is the same failure, at hour 1.
    WISItem none = SpeedEdit(1.0f);
    // A third dimension of 0 leaves no set to sum, and an array without sets must not pass as one
    // without bad sums.
    none.array.emplace(std::array<std::int32_t, 4>{9, 24, 0, 1});
    EXPECT_FALSE(PutWISDataToProg(scen, none));
    EXPECT_TRUE(bit_equal(before, engine::SPDFRAC_SUB()));
}

// On the calculation thread too a bad edit is an error, not a fatal one:
// the input file fails and the batch goes on.
TEST_F(WISApplyTest, BadSpeedFractionsOnTheCalculationThreadAreAnErrorNotTheEndOfTheRun) {
    // Has to come before the replay, so that an error raised as fatal would surface in this test
    // instead of going unnoticed.
    fatal_errors_throw();
    FillSpeedFracs(4, kSub, 0);
    const auto before = engine::SPDFRAC_SUB();
    EXPECT_FALSE(PutWISDataToProg(scen, SpeedEdit(1.02f)));
    EXPECT_FALSE(FatalErrorHappened());
    EXPECT_TRUE(bit_equal(before, engine::SPDFRAC_SUB()));
    ExpectSpeedFracError();
}

// Without the program data's side installed an edit is neither written nor
// read, and that is an error, not a silent no-op; installed again, it is.
TEST_F(WISApplyTest, WithoutTheProgramDataSideAnEditIsAnError) {
    WISAppliesTo ctx = Context();
    // The edit is recorded while the hook is still installed, because recording reads the program
    // data too.
    WIS_AddEdit(scen, ctx, 21);
    ASSERT_EQ(scen.wis.size(), 1u);
    const WISProgData installed = wis_prog_data_hook();
    wis_prog_data_hook() = WISProgData{};
    EXPECT_FALSE(PutWISDataToProg(scen, scen.wis.front()));
    // Reading fills the item it is given, so a copy is used and the recorded edit stays intact for
    // the last replay.
    WISItem copy = scen.wis.front();
    SetWISData(scen, copy);
    // Restored before the first ASSERT: a failing ASSERT leaves the test at once, and an empty
    // hook would then stay behind for the tests that follow.
    wis_prog_data_hook() = installed;
    const auto lines = console();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ERROR from PutWISDataToProg:");
    bool put = false, get = false;
    for (const std::string& l : lines) {
        put = put || l.find("No program data to write the edit of item type 21 into") != std::string::npos;
        get = get || l.find("No program data to read the edit of item type 21 from") != std::string::npos;
    }
    EXPECT_TRUE(put);
    EXPECT_TRUE(get);
    EXPECT_TRUE(PutWISDataToProg(scen, scen.wis.front()));
}

TEST_F(WISApplyTest, TechGroupRowsReplaceTheRowAndSkipEmptySlots) {
    // Builds an edit for class 2 and model year 2014 (index 50). Each pair is a share in percent
    // and its technology group, so {60, 12} gives 60 percent to group 12; rows beyond the given
    // ones are filled with -1, which marks an empty slot.
    auto edit = [](std::vector<std::pair<float, float>> rows, bool evap) {
        WISItem e;
        e.item_type = evap ? 10 : 9;
        e.applies_to.veh_class = 2;
        e.applies_to.myr_index = 50;
        e.applies_to.evap = evap;
        e.array.emplace(std::array<std::int32_t, 4>{10, 2, 1, 1});
        for (int i = 1; i <= 10; ++i) {
            const auto r = static_cast<std::size_t>(i - 1) < rows.size() ? rows[static_cast<std::size_t>(i - 1)]
                                                                          : std::pair<float, float>{-1.0f, -1.0f};
            e.array->at(i, 1) = r.first;
            e.array->at(i, 2) = r.second;
        }
        return e;
    };
    // Lists the groups with a non-zero share in ascending order, so one comparison covers both
    // missing and leftover groups.
    auto groups = [](const data::TgFracTable& t) {
        std::vector<std::pair<int, float>> g;
        for (int i = 1; i <= 330; ++i)
            if (t(i, 2014, VehClass{2}) != 0.0f) g.emplace_back(i, t(i, 2014, VehClass{2}));
        return g;
    };
    // A share that the edit does not mention. It has to be gone afterwards, because the edit
    // replaces the whole row; otherwise the shares would add up to 200.
    data::EXH_TG_FRAC()(3, 2014, VehClass{2}) = 100.0f;
    ASSERT_TRUE(PutWISDataToProg(scen, edit({{60, 12}, {40, 15}}, false)));
    using G = std::vector<std::pair<int, float>>;
    EXPECT_EQ(groups(data::EXH_TG_FRAC()), (G{{12, 60.0f}, {15, 40.0f}}));
    // An empty slot in the middle does not cut off the groups after it.
    ASSERT_TRUE(PutWISDataToProg(scen, edit({{60, 12}, {-1, -1}, {40, 15}}, false)));
    EXPECT_EQ(groups(data::EXH_TG_FRAC()), (G{{12, 60.0f}, {15, 40.0f}}));
    // The kind chooses the table.
    ASSERT_TRUE(PutWISDataToProg(scen, edit({{100, 5}}, true)));
    EXPECT_EQ(groups(data::EVAP_TG_FRAC()), (G{{5, 100.0f}}));
    EXPECT_EQ(groups(data::EXH_TG_FRAC()), (G{{12, 60.0f}, {15, 40.0f}}));
}

// Items that do not fit their tables are refused with a message naming the
// item, and nothing of the program data changes.
TEST_F(WISApplyTest, ItemsOutsideTheirTablesAreRefused) {
    // Gives the tables contents, so that a refused item which still cleared or overwrote cells
    // would be caught by the comparisons below.
    SetData(1.0f);
    // These are copies and not references; a reference would compare each table with itself.
    const auto temp = data::TEMP_PROFILE();
    const auto rvp = data::RVP_TABLE();
    const auto exh = data::EXH_TG_FRAC();
    const auto interim = IM_INTERIM_CONST();
    const auto speed = engine::SPDFRAC_SUB();
    const auto starts = data::AREA_STARTS();
    const auto pop = data::ALL_AREA_AGE_POP();
    const auto vkt = data::AREA_VKT();
    const auto avg = temp_avg;

    // Makes an item whose position fields are all in range, so each case has to break just one
    // thing. A first dimension of 0 gives an item without an array, as the single-cell types have.
    auto item = [](int type, std::array<std::int32_t, 4> dims) {
        WISItem e = dims[0] > 0 ? ArrayEdit(type, dims, 0.05f) : WISItem{};
        e.item_type = type;
        e.applies_to.season = 7;
        e.applies_to.cal_year = 2020;
        e.applies_to.sub_area = kSub;
        e.applies_to.veh_class = 3;
        e.applies_to.fuel = 1;
        e.applies_to.myr_index = 41;
        // Selects 18 bins, since 90 / 5 = 18. The 0.05 fill sums to 0.9 per hour, outside the
        // allowed range, yet the type 7 cases below expect the message about class or shape, so
        // that fault has to be reported first.
        e.int_value = 5;
        e.real_value = 5.0f;
        return e;
    };
    struct Case {
        WISItem item;
        std::string message;
    };
    std::vector<Case> cases;
    auto add = [&](WISItem e, std::function<void(WISItem&)> change, std::string message) {
        change(e);
        cases.push_back({std::move(e), std::move(message)});
    };
    // A value of -1 is reported as not set, while other values outside the range are quoted as
    // they are, as with season 16 in the next case.
    add(item(1, {24, 1, 1, 1}), [](WISItem& e) { e.applies_to.season = -1; },
        "Data item 1 (Temperature): season not set, needs 1 to 15");
    add(item(3, {24, 1, 1, 1}), [](WISItem& e) { e.applies_to.season = 16; },
        "Data item 3 (RelativeHumidity): season 16, needs 1 to 15");
    // Weather tables end at sub-area 69. Population accepts 70 as well, so its case further down
    // needs 71 to be refused.
    add(item(1, {24, 1, 1, 1}), [](WISItem& e) { e.applies_to.sub_area = 70; },
        "Data item 1 (Temperature): sub-area 70, needs 1 to 69");
    add(item(1, {24, 2, 1, 1}), [](WISItem&) {}, "Data item 1 (Temperature): array 24 x 2 x 1 x 1, needs 24 x 1 x 1 x 1");
    add(item(5, {15, 1, 1, 1}), [](WISItem& e) { e.applies_to.cal_year = 2041; },
        "Data item 5 (RVP): calendar year 2041, needs 1965 to 2040");
    add(item(5, {14, 1, 1, 1}), [](WISItem&) {}, "Data item 5 (RVP): array 14 x 1 x 1 x 1, needs 15 x 1 x 1 x 1");
    add(item(7, {18, 24, 1, 1}), [](WISItem& e) { e.applies_to.veh_class = -1; },
        "Data item 7 (SpeedFractions): vehicle class not set, needs 1 to 21");
    // A value of 1 calls for 90 bins, so an 18-row array that was right for 5 no longer fits.
    add(item(7, {18, 24, 1, 1}), [](WISItem& e) { e.int_value = 1; },
        "Data item 7 (SpeedFractions): array 18 x 24 x 1 x 1, needs 90 x 24 x 1 x 1 (up to 3 sets)");
    // A type 7 array may hold one to three sets in its third dimension; 4 is the first count too
    // many.
    add(item(7, {18, 24, 4, 1}), [](WISItem&) {},
        "Data item 7 (SpeedFractions): array 18 x 24 x 4 x 1, needs 18 x 24 x 1 x 1 (up to 3 sets)");
    // Index 76 is 2040, the last model year, so 77 would land one year past the end.
    add(item(9, {10, 2, 1, 1}), [](WISItem& e) { e.applies_to.myr_index = 77; },
        "Data item 9 (ExhaustTechFrac): model-year index 77, needs 1 to 76");
    // The group number is data inside the array and is used as a table index, so it is checked as
    // strictly as the position fields.
    add(item(9, {10, 2, 1, 1}), [](WISItem& e) { e.array->at(4, 2) = 331.0f; },
        "Data item 9 (ExhaustTechFrac): row 4 names technology group 331., needs at most 330");
    add(item(10, {10, 2, 1, 1}), [](WISItem& e) { e.applies_to.veh_class = 22; },
        "Data item 10 (EvapTechFrac): vehicle class 22, needs 1 to 21");
    add(item(13, {0, 0, 0, 0}), [](WISItem& e) { e.applies_to.fuel = -1; },
        "Data item 13 (VMTVehicleFuel): fuel not set, needs 1 to 3");
    add(item(14, {24, 1, 1, 1}), [](WISItem& e) { e.applies_to.veh_class = -1; },
        "Data item 14 (VMTVehicleFuelHour): vehicle class not set, needs 1 to 21");
    add(item(17, {24, 21, 3, 1}), [](WISItem&) {},
        "Data item 17 (TripsVehicleFuel): array 24 x 21 x 3 x 1, needs 21 x 3 x 1 x 1");
    add(item(18, {24, 21, 0, 1}), [](WISItem&) {},
        "Data item 18 (TripsVehicleFuelHour): array 24 x 21 x 0 x 1, needs 24 x 21 x 3 x 1");
    add(item(22, {45, 20, 3, 1}), [](WISItem&) {},
        "Data item 22 (PopVehicleFuelAge): array 45 x 20 x 3 x 1, needs 45 x 21 x 3 x 1");
    add(item(21, {21, 3, 1, 1}), [](WISItem& e) { e.applies_to.sub_area = 71; },
        "Data item 21 (PopVehicleFuel): sub-area 71, needs 1 to 70");
    add(item(25, {21, 3, 1, 1}), [](WISItem&) {},
        "Data item 25 (AccrualVehicleFuel): array 21 x 3 x 1 x 1, needs 45 x 21 x 3 x 1");
    add(item(27, {40, 4, 1, 1}), [](WISItem&) {},
        "Data item 27 (InterimIMConstants): array 40 x 4 x 1 x 1, needs 40 x 3 x 1 x 1");
    add(item(31, {24, 21, 3, 2}), [](WISItem&) {},
        "Data item 31 (IdleVehicleFuelHour): array 24 x 21 x 3 x 2, needs 24 x 21 x 3 x 1");
    add(item(40, {1, 1, 1, 1}), [](WISItem&) {},
        "Data item 40 (VKTVehicleFuelHour): array 1 x 1 x 1 x 1, needs 24 x 1 x 1 x 1");
    // Type 0 has no name or table to quote, so its message has a form of its own.
    add(item(0, {0, 0, 0, 0}), [](WISItem&) {}, "Invalid item type: 0");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without clearing, a message left by an earlier case could satisfy the check below.
        zanto::test::headless().console.clear();
        std::string message;
        // The check and the replay must agree: what WIS_CheckItem returns as text is what
        // PutWISDataToProg reports before refusing.
        EXPECT_FALSE(WIS_CheckItem(c.item, message));
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(PutWISDataToProg(scen, c.item));
        EXPECT_TRUE(reported("ERROR", "PutWISDataToProg", c.message));
    }
    // Compared once after all cases, so a write by any one of them shows up here.
    EXPECT_TRUE(bit_equal(temp, data::TEMP_PROFILE()));
    EXPECT_TRUE(bit_equal(rvp, data::RVP_TABLE()));
    EXPECT_TRUE(bit_equal(exh, data::EXH_TG_FRAC()));
    EXPECT_TRUE(bit_equal(interim, IM_INTERIM_CONST()));
    EXPECT_TRUE(bit_equal(speed, engine::SPDFRAC_SUB()));
    EXPECT_TRUE(bit_equal(starts, data::AREA_STARTS()));
    EXPECT_TRUE(bit_equal(pop, data::ALL_AREA_AGE_POP()));
    EXPECT_TRUE(bit_equal(vkt, data::AREA_VKT()));
    EXPECT_EQ(avg, temp_avg);

    // The types without meaning pass and change nothing.
    for (int t : {2, 4, 6, 8, 32, 36, 41, 42}) {
        WISItem e = item(t, {24, 1, 1, 1});
        std::string message;
        EXPECT_TRUE(WIS_CheckItem(e, message)) << t;
        EXPECT_TRUE(PutWISDataToProg(scen, e)) << t;
    }
    EXPECT_TRUE(bit_equal(temp, data::TEMP_PROFILE()));
    EXPECT_TRUE(bit_equal(rvp, data::RVP_TABLE()));
    EXPECT_TRUE(bit_equal(speed, engine::SPDFRAC_SUB()));
}

// A value the model cannot compute is never written, whatever made the edit:
// the refusal names the item, the value and its place, and the scenario
// file the edit came from.
TEST_F(WISApplyTest, ValuesTheModelCannotComputeAreNeverWritten) {
    SetData(1.0f);
    const auto temp = data::TEMP_PROFILE();
    const auto rvp = data::RVP_TABLE();
    const auto pop = data::ALL_AREA_AGE_POP();
    const auto vkt = data::AREA_VKT();
    struct Case {
        // The switch also decides how the limits are worded: the upper temperature limit of 110 F
        // appears as 43.33 C, while -40 is the same in both units.
        bool metric;
        WISItem item;
        std::string message;
    };
    // Fills in a valid position for all the types used here, so that the value is the one thing
    // left to refuse.
    auto at = [](WISItem e) {
        e.applies_to.season = 7;
        e.applies_to.cal_year = 2020;
        e.applies_to.sub_area = kSub;
        e.applies_to.veh_class = 3;
        e.applies_to.fuel = 1;
        return e;
    };
    WISItem travel = at(WISItem{});
    travel.item_type = 39;
    // -1 counts as a real, negative amount here. It is not the marker for a missing value, which
    // would be accepted and change nothing.
    travel.real_value = -1.0f;
    // 3e38 is still a finite float, so a test for infinity alone would let it through; the limit
    // of 1e12 is what stops it.
    std::vector<Case> cases = {
        {true, at(ArrayEdit(1, {24, 1, 1, 1}, -100.0f)),
         "Data item 1 (Temperature): temperature -100 C at hour 1 out of range; allowed: -40 to 43.33 C"},
        {false, at(ArrayEdit(1, {24, 1, 1, 1}, 200.0f)),
         "Data item 1 (Temperature): temperature 200 F at hour 1 out of range; allowed: -40 to 110 F"},
        {true, at(ArrayEdit(3, {24, 1, 1, 1}, 500.0f)),
         "Data item 3 (RelativeHumidity): relative humidity 500 % at hour 1 out of range; allowed: 0 to 100 %"},
        {true, at(ArrayEdit(5, {15, 1, 1, 1}, -10.0f)),
         "Data item 5 (RVP): vapour pressure -10 kPa at season slot 1 (January) out of range; allowed: 0 to 700 kPa"},
        {true, at(ArrayEdit(21, {21, 3, 1, 1}, -5.0f)),
         "Data item 21 (PopVehicleFuel): population -5 at class PC, Gasoline out of range; allowed: 0 to 1e+12"},
        {true, at(ArrayEdit(21, {21, 3, 1, 1}, 3.0e38f)),
         "Data item 21 (PopVehicleFuel): population 3e+38 at class PC, Gasoline out of range; allowed: 0 to 1e+12"},
        {true, travel,
         "Data item 39 (VKTVehicleFuel): travel -1 km at Real-Value out of range; allowed: 0 to 1e+12 km"},
    };
    // While a scenario file name is set, it is appended to the message in quotes and brackets.
    CurScenFile() = "f.inp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        zanto::test::headless().console.clear();
        VQUnitsFlag() = c.metric;
        EXPECT_FALSE(PutWISDataToProg(scen, c.item));
        EXPECT_TRUE(reported("ERROR", "PutWISDataToProg", c.message + " (\"f.inp\")"));
    }
    // The name is global state and would otherwise be added to the messages of later tests.
    CurScenFile().clear();
    VQUnitsFlag() = false;
    EXPECT_TRUE(bit_equal(temp, data::TEMP_PROFILE()));
    EXPECT_TRUE(bit_equal(rvp, data::RVP_TABLE()));
    EXPECT_TRUE(bit_equal(pop, data::ALL_AREA_AGE_POP()));
    EXPECT_TRUE(bit_equal(vkt, data::AREA_VKT()));
}

// ---- Selection ----------------------------------------------------------------

WISItem PopEdit(int type, float value) {
    // Type 22 is split by 45 ages and the other population types are not. Class and fuel are
    // dimensions of the array, so the position needs just the year and the sub-area.
    WISItem e = ArrayEdit(
        type, type == 22 ? std::array<std::int32_t, 4>{45, 21, 3, 1} : std::array<std::int32_t, 4>{21, 3, 1, 1}, value);
    e.applies_to.cal_year = 2020;
    e.applies_to.sub_area = kSub;
    return e;
}

TEST_F(WISApplyTest, StepAppliesTheFirstTypeWithAMatchingEdit) {
    FillActivity(kSub, 1.0f);
    // Type 22 stands first in the list although type 21 is expected to win: the order of the types
    // in the call decides, not the order of the edits.
    WIS_LinkAtTail(scen.wis, PopEdit(22, 7.0f));
    WIS_LinkAtTail(scen.wis, PopEdit(21, 450.0f));  // 45 ages x 10
    WISAppliesTo pos = Context();
    // Types 19 and 20 have no edit and are passed over; 21 is the first with a match, and the
    // search ends there.
    EXPECT_TRUE(WIS_ApplyForStep(scen, pos, 19, 20, 21, 22));
    engine::AgeDetailSums ages;
    engine::Get_Pop_Sum(scen, Context(), nullptr, nullptr, nullptr, &ages);
    ClassFuelSums cf;
    engine::Get_Pop_Sum(scen, Context(), nullptr, nullptr, &cf);
    // The totals tell the two edits apart: type 22 would give 45 x 7 = 315, type 21 gives 450.
    EXPECT_NEAR(cf(VehClass{5}, Fuel{3}), 450.0f, 0.01f);  // type 21 applied...
    EXPECT_NE(ages(Age{1}, VehClass{5}, Fuel{3}), 7.0f);        // ...and type 22 not

    // Another calendar year matches nothing.
    pos.cal_year = 2021;
    EXPECT_FALSE(WIS_ApplyForStep(scen, pos, 19, 20, 21, 22));
    // With the detail type listed first, it wins.
    pos.cal_year = 2020;
    // The same two edits, now with 22 asked for first: each age holds 7 afterwards, which
    // overwrites the spread of the 450.
    EXPECT_TRUE(WIS_ApplyForStep(scen, pos, 22, 21, 20, 19));
    engine::Get_Pop_Sum(scen, Context(), nullptr, nullptr, nullptr, &ages);
    EXPECT_FLOAT_EQ(ages(Age{1}, VehClass{5}, Fuel{3}), 7.0f);
}

TEST_F(WISApplyTest, StepWalksTheAreaLoopListUntilAnEditApplies) {
    FillActivity(kSub, 1.0f);
    FillActivity(12, 1.0f);
    Area_LoopList_TypeNum(1, 0);  // all 69 sub-areas
    ASSERT_GT(AreaLoopList().count, 43);
    WIS_LinkAtTail(scen.wis, PopEdit(21, 900.0f));
    WISAppliesTo pos = Context();
    // The position starts on a sub-area that has no edit, so the call can succeed only by moving
    // along the list.
    pos.sub_area = 1;
    EXPECT_TRUE(WIS_ApplyForStep(scen, pos, 19, 20, 21, 22));
    // The position is also an output: sub_area and area_index are left on the matching entry, so a
    // caller sees where the edit was applied.
    EXPECT_EQ(pos.sub_area, kSub);  // the entry whose attempt succeeded
    EXPECT_EQ(AreaLoopList().at(pos.area_index), kSub);
    ClassFuelSums cf;
    engine::Get_Pop_Sum(scen, Context(), nullptr, nullptr, &cf);
    EXPECT_NEAR(cf(VehClass{1}, Fuel{1}), 900.0f, 0.01f);

    // Nothing in the list, nothing applied.
    AreaLoopList().count = 0;
    EXPECT_FALSE(WIS_ApplyForStep(scen, pos, 19, 20, 21, 22));
    // Under area method 2 the position is tried as passed.
    scen.area_method = 2;
    WISItem avg = PopEdit(21, 5.0f);
    avg.applies_to.sub_area = -1;
    avg.applies_to.area_method = 2;
    avg.applies_to.area_type = 4;
    avg.applies_to.area_number = 38;
    scen.wis.clear();
    WIS_LinkAtTail(scen.wis, avg);
    WISAppliesTo avg_pos = Context();
    avg_pos.area_method = 2;
    EXPECT_TRUE(WIS_ApplyForStep(scen, avg_pos, 19, 20, 21, 22));
    // The area number is part of the match: the edit is for 38, so 37 finds nothing.
    avg_pos.area_number = 37;
    EXPECT_FALSE(WIS_ApplyForStep(scen, avg_pos, 19, 20, 21, 22));
}

TEST_F(WISApplyTest, AreaAppliesEveryMatchingEditInOrder) {
    FillActivity(kSub, 1.0f);
    WISItem first;
    first.item_type = 13;
    // The position is taken from a probe, the form a search for type 13 compares with, so the edit
    // is certain to match.
    first.applies_to = WIS_MakeProbe(scen, 13, Context()).applies_to;
    first.real_value = 111.0f;
    WISItem second = first;
    second.real_value = 222.0f;
    WIS_LinkAtTail(scen.wis, first);
    WIS_LinkAtTail(scen.wis, second);
    RunPosition pos;
    CopyAppliesTo(Context(), pos);
    // Unlike the step search, this does not stop at the first match: 111 is written, then 222 over
    // it. The result is 222 and not the sum 333, because an edit sets the value.
    EXPECT_TRUE(WIS_FindForArea(scen, pos, 13));
    ClassFuelSums cf;
    engine::Get_Vmt_Sum(scen, Context(), nullptr, nullptr, &cf);
    EXPECT_NEAR(cf(VehClass{3}, Fuel{2}), 222.0f, 0.01f);  // the later one last
    // No type 14 edit is in the list, and the next call has an empty scenario; both return false
    // because nothing was applied.
    EXPECT_FALSE(WIS_FindForArea(scen, pos, 14));
    EXPECT_FALSE(WIS_FindForArea(ScenRec{}, pos, 13));
}

TEST_F(WISApplyTest, ScenarioStartReplaysOnlyStartTimeEdits) {
    SetData(1.0f);
    const auto pop = data::ALL_AREA_AGE_POP();
    const auto temp = data::TEMP_PROFILE();
    // Step types only: nothing changes.
    WIS_LinkAtTail(scen.wis, PopEdit(21, 3.0f));
    WIS_LinkAtTail(scen.wis, PopEdit(22, 3.0f));
    // True means that no edit failed, not that one was applied; the step types in the list are
    // simply left for later.
    EXPECT_TRUE(WIS_ApplyScenEdits(scen));
    EXPECT_TRUE(bit_equal(pop, data::ALL_AREA_AGE_POP()));
    // A start-time edit applies to its own cells without any matching, a
    // kept type without meaning is passed over.
    WISItem t = ArrayEdit(1, {24, 1, 1, 1}, 55.0f);
    // Season and sub-area come from the edit itself, since no position is passed to the call.
    t.applies_to.season = 2;
    t.applies_to.sub_area = 5;
    WIS_LinkAtTail(scen.wis, t);
    WISItem kept;
    kept.item_type = 42;
    WIS_LinkAtTail(scen.wis, kept);
    EXPECT_TRUE(WIS_ApplyScenEdits(scen));
    EXPECT_FLOAT_EQ(data::TEMP_PROFILE()(Hour{3}, Season::Feb, SubArea{5}), 55.0f);
    EXPECT_TRUE(bit_equal(pop, data::ALL_AREA_AGE_POP()));
    // A refused edit is reported and the result says so.
    WISItem bad = t;
    // Seasons run from 1 to 15, so 0 is refused. The valid edits before it are still in the list,
    // and one refusal is enough to turn the result false.
    bad.applies_to.season = 0;
    WIS_LinkAtTail(scen.wis, bad);
    EXPECT_FALSE(WIS_ApplyScenEdits(scen));
}

}  // namespace
}  // namespace zanto::scenario::test
