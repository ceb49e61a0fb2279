// The exhaust correction-factor pass: what each layout fills, the start
// blends, the option CFNO, the independence of a group from the groups
// before it, the kept factors following their inputs, idle, plausible products with basic rates, non-finite factors,
// and the listings of option TEST.
#include "engine/factors/exh_cf.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "data/default_tables.hpp"
#include "data/exh_cf_tables.hpp"
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/engine_fixture.hpp"
#include "engine/run_fixture.hpp"
#include "engine/factors/exh_cf_eval.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/speed_cf.hpp"
#include "engine/factors/start_soak.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/factors/zanto_cf.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "run/step_zeroing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zanto::engine {

using namespace zanto::run;
namespace {

namespace fs = std::filesystem;

constexpr int kAtwcPetrol = 35, kTwcfLpg = 48, kNonePetrol = 1, kDiesel = 42;
constexpr RegimeSet kSets[] = {RegimeSet::NORM, RegimeSet::MODR, RegimeSet::HIGH};

// A scenario of the type; QUILMARD with corrected rates, which read the
// combined factors.
scenario::ScenRec ScenOf(int mode) {
    scenario::ScenRec s = test::scen_of_mode(mode, 0);
    if (mode == scenario::kModeQuilmard) s.correction_option = 2;
    return s;
}

class ExhCfPass : public test::EngineFixture {
protected:
    static void SetUpTestSuite() { data::Reset_All_ProgData(); }
    void SetUp() override {
        EngineFixture::SetUp();
        area_ = Area1();
        frac_ = SPDFRAC_AVG();
        tmpr_ = data::TMPR_COEF();
        AreaAverages& a = Area1();
        for (int mo = 1; mo <= 15; ++mo) {
            for (int h = 1; h <= 24; ++h) {
                a.temp(Hour{h}, static_cast<Season>(mo)) = 55.0f + static_cast<float>(h) + static_cast<float>(mo % 3);
                a.rh(Hour{h}, static_cast<Season>(mo)) = 30.0f + 2.0f * static_cast<float>(h);
            }
            a.fuel_season(static_cast<Season>(mo)) = 1.0f;
        }
        a.sub56 = false;
        a.factor = 0.0f;
        a.region_share.zero();
        for (int v = 1; v <= 21; ++v)
            for (int h = 1; h <= 24; ++h)
                for (int g = 1; g <= 3; ++g) {
                    for (int j = 1; j <= 90; ++j) SPDFRAC_AVG()(j, Hour{h}, static_cast<VehClass>(v), g) = 0.0f;
                    for (int j = 1; j <= 18 && g == 1; ++j) SPDFRAC_AVG()(j, Hour{h}, static_cast<VehClass>(v), g) = 1.0f / 18.0f;
                    SPDFRAC_AVG()(kSpeedCodeCell, Hour{h}, static_cast<VehClass>(v), g) = 5.0f;
                }
        TG_SLOTS() = TgSlots{};
        ResetExhCFDumpHeaders();
        ForgetExhCFFactors();
    }
    void TearDown() override {
        DeallocRunArrays();
        Area1() = area_;
        SPDFRAC_AVG() = frac_;
        data::TMPR_COEF() = tmpr_;
        TG_SLOTS() = TgSlots{};
        channels().close_all();
        if (!cwd_.empty()) {
            fs::current_path(cwd_);
            fs::remove_all(tmp_);
        }
        EngineFixture::TearDown();
    }
    void in_temp_dir() {
        cwd_ = fs::current_path();
        tmp_ = fs::temp_directory_path() / ("exh_cf_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(tmp_);
        fs::current_path(tmp_);
    }
    // A ZANTO scenario with its lists in internal units.
    static scenario::ScenRec Zanto(std::vector<float> speeds, std::vector<float> temps, std::vector<float> rhs) {
        scenario::ScenRec s = ScenOf(scenario::kModeZanto);
        s.speed_count = static_cast<int>(speeds.size());
        s.temp_count = static_cast<int>(temps.size());
        s.rh_count = static_cast<int>(rhs.size());
        for (std::size_t i = 0; i < speeds.size(); ++i) s.speeds(static_cast<int>(i) + 1) = speeds[i];
        for (std::size_t i = 0; i < temps.size(); ++i) s.temps(static_cast<int>(i) + 1) = temps[i];
        for (std::size_t i = 0; i < rhs.size(); ++i) s.rhs(static_cast<int>(i) + 1) = rhs[i];
        return s;
    }
    // One model year: the slots' groups, the soak factors, then ExhCF for the
    // slots listed in `run` (all when empty).
    void model_year(scenario::ScenRec& scen, VehClass v, int model_year, int cal_year, std::vector<int> groups,
                    std::vector<int> run = {}, int season = 7) {
        if (!RUN_ARRAYS().TG_BER_NO_IM.allocated()) {
            ASSERT_TRUE(AllocRunArrays(scen));
        }
        ZeroMYWork(scen);
        TG_SLOTS() = TgSlots{};
        for (std::size_t i = 0; i < groups.size(); ++i) TG_SLOTS().exh.id(static_cast<int>(i) + 1) = groups[i];
        RunPosition pos;
        pos.cal_year = cal_year;
        pos.season = season;
        pos.veh_class = index_from<VehClass>(static_cast<int>(v));
        pos.model_year = model_year;
        pos.model_year_index = model_year - 1964;
        pos.age = cal_year - model_year + 1;
        PlaceMYWork(scen, pos.age);
        const bool talvek = scenario::IsTalvekMode(scen);
        AgeRange().first = talvek ? pos.age : 1;
        AgeRange().last = talvek ? pos.age : std::min(pos.age + 1, 45);
        StartSoakCF(scen, pos.veh_class);
        if (run.empty()) {
            for (std::size_t i = 0; i < groups.size(); ++i) run.push_back(static_cast<int>(i) + 1);
        }
        for (int slot : run) {
            pos.tg_slot = slot;
            pos.tg = groups[static_cast<std::size_t>(slot - 1)];
            pos.evap_tg = false;
            pos.fuel = Get_TG_Fuel(pos.tg, false);
            ExhCF(scen, pos);
        }
    }
    static float Z(int t, int s, int h, Pollutant p, int m, int slot, int r) {
        return ZantoCfOf(p, BasicMode{m}, slot).at(t, s, h, RegimeSet{r});
    }
    // Every factor of E_ALLCF a reader may ask for, in index order.
    static std::vector<float> every_z() {
        const ZantoCfShape& z = RUN_ARRAYS().e_allcf_shape;
        std::vector<float> out;
        for (int r = 0; r <= 3; ++r)
            for (int slot = 1; slot <= 10; ++slot)
                for (int m = 1; m <= 10; ++m)
                    for (int p = 1; p <= 11; ++p)
                        for (int h = 1; h <= z.h; ++h)
                            for (int s = 1; s <= z.s; ++s)
                                for (int t = 1; t <= z.t; ++t) out.push_back(ZantoCfOf(Pollutant{p}, BasicMode{m}, slot).at(t, s, h, RegimeSet{r}));
        return out;
    }
    // True for the cells of ALLCF that the scenario type reads, with those
    // its readers' cells are copied from: the inventory those of the modes
    // it maps to an output process and of the last start pass (whose blends
    // mode 6 takes), in every regime set; the detailed type those of regime
    // set 0 and set 1 (none with uncorrected rates).
    static bool read_cell(const scenario::ScenRec& scen, VehClass v, int p, int m, int r) {
        if (scenario::IsQuilmardMode(scen)) return scen.correction_option == 2 && r <= 1;
        const Pollutant pol = static_cast<Pollutant>(p);
        const BasicMode bm = index_from<BasicMode>(m);
        if (!MODE_ON(bm, pol)) return false;
        if (m == (UC_CLASS(v) ? 4 : 3)) return true;
        return bm != COMP_MODE(pol) && ModeProcess(pol, bm, bm == RunningExhaustMode(v)) != kNoProcess;
    }
    // The cells of ALLCF, in index order, that the scenario type reads
    // (`read`) or does not read (`!read`).
    static std::vector<float> cells(const scenario::ScenRec& scen, VehClass v, bool read) {
        const RunArray& a = RUN_ARRAYS().ALLCF;
        const int a_lo = a.extent(0).lo, a_hi = a_lo + a.extent(0).count - 1;
        std::vector<float> out;
        for (int r = 0; r <= 3; ++r)
            for (int h = 1; h <= 26; ++h)
                for (int slot = 1; slot <= 10; ++slot)
                    for (int m = 1; m <= 10; ++m)
                        for (int p = 1; p <= 11; ++p)
                            for (int age = a_lo; age <= a_hi; ++age)
                                if (read_cell(scen, v, p, m, r) == read) out.push_back(a(age, p, m, slot, h, r));
        return out;
    }
    // The factors of the model year that its readers see: the cells of
    // ALLCF that the type reads, or every factor of E_ALLCF.
    static std::vector<float> factors_of(const scenario::ScenRec& scen, VehClass v) {
        if (scenario::IsZantoMode(scen)) return every_z();
        return cells(scen, v, true);
    }
    static bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
    }
    static float A(int age, Pollutant p, int m, int slot, int hour, int r) {
        return RUN_ARRAYS().ALLCF(Age{age}, p, BasicMode{m}, TgSlot{slot}, Hour{hour}, RegimeSet{r});
    }
    static std::vector<std::string> lines_of(const std::string& name) {
        channels().close_all();
        std::ifstream in(name);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    AreaAverages area_;
    SpdFracAvgTable frac_;
    data::TmprCoefTable tmpr_;
    fs::path cwd_, tmp_;
};

TEST_F(ExhCfPass, ZantoTwentySpeedsFillStartIndicesOfModeSixOnly) {
    std::vector<float> speeds;
    for (int i = 1; i <= 20; ++i) speeds.push_back(3.0f * static_cast<float>(i));
    scenario::ScenRec scen = Zanto(speeds, {50.0f, 75.0f}, {50.0f});
    model_year(scen, VehClass::PC, 2015, 2020, {kAtwcPetrol});
    for (int t = 1; t <= 2; ++t)
        for (int r = 0; r <= 3; ++r) {
            for (int s = 1; s <= 30; ++s) {
                EXPECT_GT(Z(t, s, 1, Pollutant::THC, 6, 1, r), 0.0f) << "start index " << s;
                EXPECT_EQ(Z(t, s, 1, Pollutant::THC, 2, 1, r) > 0.0f, s <= 20) << "speed " << s;
                EXPECT_EQ(Z(t, s, 1, Pollutant::CO2, 5, 1, r) > 0.0f, s <= 20) << "speed " << s;
            }
            EXPECT_EQ(Z(t, 5, 1, Pollutant::THC, 2, 1, 0), Z(t, 5, 1, Pollutant::THC, 2, 1, 1));
            EXPECT_EQ(Z(t, 25, 1, Pollutant::THC, 6, 1, 0), Z(t, 25, 1, Pollutant::THC, 6, 1, 1));
        }
    // Never visited: evaporative HC, TOG, VOC, CH4.
    for (Pollutant p : {Pollutant::EvapHC, Pollutant::TOG, Pollutant::VOC, Pollutant::CH4})
        EXPECT_EQ(Z(1, 1, 1, p, 2, 1, 1), 0.0f);
}

TEST_F(ExhCfPass, StartModeBlendsTheColdModeOfTheClassesCycle) {
    for (VehClass v : {VehClass::PC, VehClass::LGV6}) {
        scenario::ScenRec scen = Zanto({20.0f}, {40.0f, 95.0f}, {50.0f});
        model_year(scen, v, 2010, 2020, {kAtwcPetrol});
        const BasicMode q{UC_CLASS(v) ? 4 : 1};
        const int k = TG_CatFlag(Pollutant::THC, 1);
        const Fuel f = Get_TG_Fuel(kAtwcPetrol, false);
        for (int t = 1; t <= 2; ++t)
            for (RegimeSet r : kSets)
                for (int j : {1, 8, 30}) {
                    const float temp = scen.temps(t);
                    const float w = RUN_ARRAYS().START_SOAK_SHARE(j, TgSlot{1});
                    const float want = (TmprCF_Eval(temp, Pollutant::CO, q, kAtwcPetrol, r, v, k, f) * w +
                                        (1.0f - w) * TmprCF_Eval(temp, Pollutant::CO, BasicMode{3}, kAtwcPetrol, r, v, k, f)) *
                                       1.0f;
                    EXPECT_FLOAT_EQ(Z(t, j, 1, Pollutant::CO, 6, 1, static_cast<int>(r)), want)
                        << "class " << static_cast<int>(v) << " index " << j;
                }
        DeallocRunArrays();
    }
}

TEST_F(ExhCfPass, CfnoGivesEveryRegimeSetTheNormalProductButStartsKeepTheirOwn) {
    // Sets 2 and 3 of the group's THC temperature coefficients differ.
    for (int m = 1; m <= 5; ++m)
        for (int c = 1; c <= 3; ++c) {
            const float c1 = data::TMPR_COEF()(c, BasicMode{m}, Pollutant::THC, TechGroup{kNonePetrol}, RegimeSet::NORM);
            data::TMPR_COEF()(c, BasicMode{m}, Pollutant::THC, TechGroup{kNonePetrol}, RegimeSet::MODR) = 1.5f * c1;
            data::TMPR_COEF()(c, BasicMode{m}, Pollutant::THC, TechGroup{kNonePetrol}, RegimeSet::HIGH) = 2.0f * c1;
        }
    for (bool cfno : {false, true}) {
        option_flags().set(OptionFlag::CFNO, cfno);
        scenario::ScenRec z = Zanto({20.0f, 40.0f}, {40.0f}, {50.0f});
        model_year(z, VehClass::LGV3, 2000, 2010, {kNonePetrol});
        for (int r : {2, 3}) {
            EXPECT_EQ(Z(1, 2, 1, Pollutant::THC, 2, 1, r) == Z(1, 2, 1, Pollutant::THC, 2, 1, 1), cfno) << r;
            EXPECT_NE(Z(1, 2, 1, Pollutant::THC, 6, 1, r), Z(1, 2, 1, Pollutant::THC, 6, 1, 1)) << r;
        }
        DeallocRunArrays();
        scenario::ScenRec tv = ScenOf(scenario::kModeTalvek);
        model_year(tv, VehClass::LGV3, 2000, 2010, {kNonePetrol}, {}, 15);
        // The inventory's running mode of the class (5) and its start mode.
        for (int r : {2, 3})
            for (int hour : {3, 17}) {
                EXPECT_EQ(A(11, Pollutant::THC, 5, 1, hour, r) == A(11, Pollutant::THC, 5, 1, hour, 1), cfno);
                EXPECT_NE(A(11, Pollutant::THC, 6, 1, hour, r), A(11, Pollutant::THC, 6, 1, hour, 1));
            }
        DeallocRunArrays();
    }
}

// Each start pass holds its blend, and mode 6 that of the last start pass.
// The inventory reads mode 6, not the cells of the start passes before the
// last: those are left unformed.
TEST_F(ExhCfPass, StartPassesHoldTheBlendAndModeSixTheLastOfThem) {
    for (int mode : {scenario::kModeTalvek, scenario::kModeQuilmard}) {
        scenario::ScenRec scen = ScenOf(mode);
        model_year(scen, VehClass::PC, 2012, 2020, {kAtwcPetrol}, {}, 1);
        const bool inventory = mode == scenario::kModeTalvek;
        const int age = 9;
        for (int hour : {2, 14}) {
            const float soak = RUN_ARRAYS().START_SOAK_CF(Pollutant::THC, TgSlot{1}, hour);
            const float w = RUN_ARRAYS().START_SOAK_SHARE(hour, TgSlot{1});
            const float temp = Area1().temp(Hour{hour}, Season::Jan);
            const int k = TG_CatFlag(Pollutant::THC, 1);
            auto tc = [&](int m) {
                return TmprCF_Eval(temp, Pollutant::THC, BasicMode{m}, kAtwcPetrol, RegimeSet::NORM, VehClass::PC, k,
                                   Fuel::Petrol);
            };
            const float cold = soak * (tc(1) * w + (1.0f - w) * tc(3)), uc = soak * (tc(4) * w + (1.0f - w) * tc(3));
            for (int m : {1, 3}) EXPECT_FLOAT_EQ(A(age, Pollutant::THC, m, 1, hour, 1), inventory ? 0.0f : cold) << m;
            EXPECT_FLOAT_EQ(A(age, Pollutant::THC, 4, 1, hour, 1), uc);
            EXPECT_FLOAT_EQ(A(age, Pollutant::THC, 6, 1, hour, 1), uc);
            EXPECT_EQ(A(age, Pollutant::THC, 6, 1, hour, 0), A(age, Pollutant::THC, 6, 1, hour, 1));
            EXPECT_GT(A(age, Pollutant::THC, 5, 1, hour, 1), 0.0f);
            EXPECT_EQ(A(age, Pollutant::THC, 5, 1, 25, 1), 0.0f);
        }
        // The inventory reads its own age only: the factors are held for that age.
        const RunArray& all = RUN_ARRAYS().ALLCF;
        if (inventory) {
            EXPECT_TRUE(all.holds(0, age, age));
            EXPECT_FALSE(all.holds(0, age + 1, age + 1));
            EXPECT_FALSE(all.holds(0, age - 1, age - 1));
        }
        DeallocRunArrays();
    }
}

TEST_F(ExhCfPass, AGroupsFactorsDoNotDependOnTheGroupsBeforeIt) {
    for (int mode : {scenario::kModeTalvek, scenario::kModeQuilmard}) {
        scenario::ScenRec scen = ScenOf(mode);
        model_year(scen, VehClass::PC, 2008, 2012, {kNonePetrol, kAtwcPetrol}, {2}, 15);
        const RunArray& all = RUN_ARRAYS().ALLCF;
        // Every age the array holds (the inventory's one, QUILMARD's 45).
        const int a_lo = all.extent(0).lo, a_hi = a_lo + all.extent(0).count - 1;
        std::vector<float> alone;
        for (int r = 0; r <= 3; ++r)
            for (int h = 1; h <= 24; ++h)
                for (int m = 1; m <= 10; ++m)
                    for (int p = 1; p <= 11; ++p)
                        for (int a = a_lo; a <= a_hi; ++a) alone.push_back(all(a, p, m, 2, h, r));
        model_year(scen, VehClass::PC, 2008, 2012, {kNonePetrol, kAtwcPetrol}, {}, 15);
        std::size_t i = 0, differ = 0;
        for (int r = 0; r <= 3; ++r)
            for (int h = 1; h <= 24; ++h)
                for (int m = 1; m <= 10; ++m)
                    for (int p = 1; p <= 11; ++p)
                        for (int a = a_lo; a <= a_hi; ++a) {
                            const float v = all(a, p, m, 2, h, r);
                            differ += std::memcmp(&v, &alone[i++], sizeof v) != 0;
                        }
        EXPECT_EQ(differ, 0u) << "mode " << mode;
        DeallocRunArrays();
    }
}

// Model years after the first take the speed, temperature and humidity
// factors kept from it, and ZANTO writes its products in memory order: both
// give the factors, to the bit, that the listings' pass (option TEST, which
// evaluates everything again in its own loop order) gives for every model
// year. The groups span petrol, LPG and diesel; NOx has humidity factors.
TEST_F(ExhCfPass, KeptFactorsAndMemoryOrderGiveTheListingsFactors) {
    in_temp_dir();
    const std::vector<int> groups = {kNonePetrol, kAtwcPetrol, kTwcfLpg, kDiesel};
    struct Case {
        scenario::ScenRec scen;
        int season;
    };
    const Case cases[] = {
        {ScenOf(scenario::kModeTalvek), 15},
        {ScenOf(scenario::kModeQuilmard), 7},
        {Zanto({10.0f, 25.0f, 40.0f, 65.0f}, {20.0f, 60.0f, 95.0f}, {20.0f, 55.0f, 90.0f}), 15},
        {Zanto({30.0f}, {75.0f}, {40.0f}), 3},
    };
    for (const Case& c : cases) {
        scenario::ScenRec scen = c.scen;
        ForgetExhCFFactors();
        for (int my : {2005, 2006, 2012}) {
            std::vector<float> kept;
            for (bool test : {false, true}) {
                option_flags().set(OptionFlag::TEST, test);
                model_year(scen, VehClass::LGV3, my, 2020, groups, {}, c.season);
                const std::vector<float> got = factors_of(scen, VehClass::LGV3);
                if (!test) {
                    kept = got;
                } else {
                    ASSERT_EQ(kept.size(), got.size());
                    EXPECT_EQ(std::memcmp(kept.data(), got.data(), got.size() * sizeof(float)), 0)
                        << "mode " << scen.mode << " model year " << my;
                }
            }
        }
        option_flags().set(OptionFlag::TEST, false);
        DeallocRunArrays();
    }
}

// The hourly types keep their speed, temperature and humidity factors under
// the inputs those read, from class to class and year to year. After each
// change of the area's temperatures or humidities, of a class's speed
// fractions or of a group's temperature coefficients, and after going back
// to inputs seen before, every class's factors are, to the bit, those the
// listings' pass (option TEST, which evaluates every part again) gives for
// the same inputs; and each change shows in the factors.
TEST_F(ExhCfPass, KeptHourlyFactorsFollowTheirInputs) {
    in_temp_dir();
    const std::vector<int> groups = {kNonePetrol, kAtwcPetrol, kTwcfLpg, kDiesel};
    AreaAverages& area = Area1();
    const AreaAverages first_area = area;
    const SpdFracAvgTable first_fracs = SPDFRAC_AVG();
    const data::TmprCoefTable first_coefs = data::TMPR_COEF();
    const data::FuelEffectTable first_fuel = data::FUEL_EFFECT_G();
    const auto each_hour = [&](auto&& f) {
        for (int mo = 1; mo <= 15; ++mo)
            for (int h = 1; h <= 24; ++h) f(h, static_cast<Season>(mo));
    };
    // Each change holds from one calendar year on.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"first inputs", [] {}},
        {"warmer", [&] { each_hour([&](int h, Season s) { area.temp(Hour{h}, s) += 7.0f; }); }},
        {"more humid", [&] { each_hour([&](int h, Season s) { area.rh(Hour{h}, s) += 11.0f; }); }},
        {"slower LGV3",
         [&] {
             for (int h = 1; h <= 24; ++h)
                 for (int j = 1; j <= 18; ++j) SPDFRAC_AVG()(j, Hour{h}, VehClass::LGV3, 1) = j <= 9 ? 2.0f / 18.0f : 0.0f;
         }},
        {"other CO coefficients",
         [&] {
             for (RegimeSet r : kSets)
                 for (int m = 1; m <= 10; ++m)
                     data::TMPR_COEF()(2, BasicMode{m}, Pollutant::CO, TechGroup{kAtwcPetrol}, r) += 0.01f;
         }},
        {"other CO fuel effects",
         [&] {
             for (int m = 1; m <= 10; ++m)
                 for (int k = 1; k <= 8; ++k)
                     data::FUEL_EFFECT_G()(BasicMode{m}, Pollutant::CO, k, TechGroup{kAtwcPetrol}) += 0.125f;
         }},
        {"other fuel months", [&] { area.fuel_season(Season::Jul) = 1.5f; }},
        {"more diesel", [&] { area.region_share(Fuel::Diesel) += 0.25f; }},
        {"first inputs again",
         [&] {
             area = first_area;
             SPDFRAC_AVG() = first_fracs;
             data::TMPR_COEF() = first_coefs;
             data::FUEL_EFFECT_G() = first_fuel;
         }},
        {"warmer again", [&] { each_hour([&](int h, Season s) { area.temp(Hour{h}, s) += 7.0f; }); }},
    };
    // QUILMARD takes the same kept parts (its listing of 45 ages is long).
    for (int mode : {scenario::kModeTalvek}) {
        scenario::ScenRec scen = ScenOf(mode);
        area = first_area;
        SPDFRAC_AVG() = first_fracs;
        data::TMPR_COEF() = first_coefs;
        data::FUEL_EFFECT_G() = first_fuel;
        std::vector<float> before;
        int year = 2020;
        for (const auto& [what, change] : changes) {
            change();
            for (VehClass v : {VehClass::LGV3, VehClass::PC}) {
                std::vector<float> kept;
                for (bool test : {false, true}) {
                    option_flags().set(OptionFlag::TEST, test);
                    model_year(scen, v, 2012, year, groups, {}, 15);
                    if (!test) {
                        kept = factors_of(scen, v);
                        continue;
                    }
                    EXPECT_TRUE(same_bits(kept, factors_of(scen, v)))
                        << "mode " << mode << ", " << what << ", class " << static_cast<int>(v);
                }
                if (v != VehClass::LGV3) continue;
                if (!before.empty()) {
                    EXPECT_NE(kept, before) << "mode " << mode << ", " << what;
                }
                before = kept;
            }
            ++year;
        }
        option_flags().set(OptionFlag::TEST, false);
        DeallocRunArrays();
    }
}

// The rates type keeps its speed, temperature and humidity factors under
// the inputs those read. Within one class, area, year and scenario (where
// nothing else forgets them), after a change of each input in turn (the
// scenario's speeds, temperatures and humidities, a group's speed
// equations, temperature coefficients or NOx humidity coefficients), and
// after going back to inputs seen before, the factors are, to the bit, those
// the listings' pass (option TEST, which evaluates every part again) gives;
// and each change shows in the factors.
TEST_F(ExhCfPass, KeptZantoFactorsFollowTheirInputs) {
    in_temp_dir();
    const std::vector<int> groups = {kNonePetrol, kAtwcPetrol, kTwcfLpg, kDiesel};
    scenario::ScenRec scen = Zanto({10.0f, 25.0f, 40.0f}, {20.0f, 60.0f, 95.0f}, {20.0f, 55.0f, 90.0f});
    const scenario::ScenRec first_scen = scen;
    const data::ScfEqnTable first_eqns = data::SCF_EQN();
    const data::TmprCoefTable first_coefs = data::TMPR_COEF();
    const data::NoxHumTable first_hum = data::NOX_HUM_COEF();
    const data::FuelEffectTable first_fuel = data::FUEL_EFFECT_G();
    const Area1FuelTable first_share = Area1().region_share;
    const auto by_set = [](auto&& f) {
        for (RegimeSet r : kSets)
            for (int m = 1; m <= 10; ++m) f(m, r);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"first inputs", [] {}},
        {"faster", [&] { scen.speeds(2) += 8.0f; }},
        {"warmer", [&] { scen.temps(1) += 9.0f; }},
        {"more humid", [&] { scen.rhs(3) -= 25.0f; }},
        {"other CO speed equations",
         [&] {
             by_set([&](int m, RegimeSet r) {
                 for (int g = 1; g <= 3; ++g) {
                     data::ScfEqnRec& e =
                         data::SCF_EQN()(BasicMode{m}, Pollutant::CO, kAtwcPetrol, static_cast<int>(r), g);
                     if (e.type != -1) e.coef[0] *= 1.25f;
                 }
             });
         }},
        {"other CO temperature coefficients",
         [&] {
             by_set([&](int m, RegimeSet r) {
                 data::TMPR_COEF()(2, BasicMode{m}, Pollutant::CO, TechGroup{kAtwcPetrol}, r) += 0.01f;
             });
         }},
        {"other NOx humidity coefficients",
         [&] {
             by_set([&](int m, RegimeSet r) {
                 data::NOX_HUM_COEF()(BasicMode{m}, TechGroup{kAtwcPetrol}, r) -= 0.002f;
             });
         }},
        {"other CO fuel effects",
         [&] {
             for (int m = 1; m <= 10; ++m)
                 for (int k = 1; k <= 8; ++k)
                     data::FUEL_EFFECT_G()(BasicMode{m}, Pollutant::CO, k, TechGroup{kAtwcPetrol}) += 0.125f;
         }},
        {"more diesel", [&] { Area1().region_share(Fuel::Diesel) += 0.25f; }},
        {"first inputs again",
         [&] {
             scen = first_scen;
             Area1().region_share = first_share;
             data::SCF_EQN() = first_eqns;
             data::TMPR_COEF() = first_coefs;
             data::NOX_HUM_COEF() = first_hum;
             data::FUEL_EFFECT_G() = first_fuel;
         }},
        {"faster again", [&] { scen.speeds(2) += 8.0f; }},
    };
    std::vector<float> before;
    int my = 2005;
    for (const auto& [what, change] : changes) {
        change();
        std::vector<float> kept;
        for (bool test : {false, true}) {
            option_flags().set(OptionFlag::TEST, test);
            model_year(scen, VehClass::PC, my, 2020, groups);
            if (!test) {
                kept = every_z();
                continue;
            }
            EXPECT_TRUE(same_bits(kept, every_z())) << what;
        }
        if (!before.empty()) {
            EXPECT_NE(kept, before) << what;
        }
        before = kept;
        my = my == 2005 ? 2006 : 2005;
    }
    option_flags().set(OptionFlag::TEST, false);
    data::SCF_EQN() = first_eqns;
    data::NOX_HUM_COEF() = first_hum;
    data::FUEL_EFFECT_G() = first_fuel;
}

// The rates type keeps its combined factors as pieces and clears them by
// forgetting what a model year formed: a slot, pollutant or mode that the
// next model year does not form reads 0, not the model year before's
// factors, and what it forms again reads its own.
TEST_F(ExhCfPass, ZantoFactorsOfAModelYearDoNotOutliveIt) {
    scenario::ScenRec z = Zanto({10.0f, 30.0f}, {40.0f, 75.0f}, {30.0f, 70.0f});
    model_year(z, VehClass::PC, 2008, 2020, {kNonePetrol, kAtwcPetrol});
    ASSERT_GT(Z(1, 1, 1, Pollutant::CO, 2, 2, 1), 0.0f);
    ASSERT_GT(Z(1, 1, 1, Pollutant::CO, 6, 2, 1), 0.0f);
    const float first = Z(2, 2, 2, Pollutant::NOx, 2, 1, 3);
    // The next model year has only slot 1, now a diesel group.
    model_year(z, VehClass::PC, 2009, 2020, {kDiesel});
    for (int m : {2, 6, 7})
        for (int r = 0; r <= 3; ++r)
            for (int t = 1; t <= 2; ++t)
                for (int s = 1; s <= 30; ++s)
                    for (int h = 1; h <= 2; ++h) ASSERT_EQ(Z(t, s, h, Pollutant::CO, m, 2, r), 0.0f) << m << r << t << s << h;
    const float diesel = Z(2, 2, 2, Pollutant::NOx, 2, 1, 3);
    EXPECT_NE(diesel, first);
    // The same model year again gives the same factors.
    model_year(z, VehClass::PC, 2008, 2020, {kNonePetrol, kAtwcPetrol});
    EXPECT_EQ(Z(2, 2, 2, Pollutant::NOx, 2, 1, 3), first);
    model_year(z, VehClass::PC, 2009, 2020, {kDiesel});
    EXPECT_EQ(Z(2, 2, 2, Pollutant::NOx, 2, 1, 3), diesel);
}

// A combined factor is the product of finite components, but the product
// can still overflow: the combination checks the products whose components
// are too large to be sure of them, passes those that stay finite (the
// factors are those of the listings' pass) and fails the input file at the
// first that does not.
TEST_F(ExhCfPass, ZantoProductsBeyondTheFloatRangeFailTheInputFile) {
    in_temp_dir();
    const data::FuelEffectTable g = data::FUEL_EFFECT_G(), d = data::FUEL_EFFECT_D();
    const float speed = 2.5f;
    const float spd = SpeedCF_Avg3(VehClass::PC, kAtwcPetrol, Pollutant::CO, BasicMode{2}, RegimeSet::NORM, speed);
    ASSERT_GT(spd, 1.25f) << "the case needs a speed factor above 1.25";
    const auto fuel_effect = [](float x) {
        for (int m = 1; m <= 10; ++m)
            for (int k = 1; k <= 8; ++k) {
                data::FUEL_EFFECT_G()(BasicMode{m}, Pollutant::CO, k, TechGroup{kAtwcPetrol}) = x;
                data::FUEL_EFFECT_D()(BasicMode{m}, Pollutant::CO, k, TechGroup{kAtwcPetrol}) = 0.0f;
            }
    };
    // Large but finite: beyond the sure bound, checked one by one.
    fuel_effect(2.0e37f);
    scenario::ScenRec z = Zanto({speed, 30.0f}, {75.0f}, {50.0f});
    std::vector<float> quiet;
    for (bool test : {false, true}) {
        option_flags().set(OptionFlag::TEST, test);
        model_year(z, VehClass::PC, 2015, 2020, {kAtwcPetrol});
        const float v = Z(1, 1, 1, Pollutant::CO, 2, 1, 1);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GT(v, 2.0e37f);
        if (!test) quiet = every_z();
        else EXPECT_TRUE(quiet == every_z());
    }
    option_flags().set(OptionFlag::TEST, false);
    // Finite components whose product is not.
    fuel_effect(0.8f * std::numeric_limits<float>::max());
    try {
        model_year(z, VehClass::PC, 2015, 2020, {kAtwcPetrol});
        ADD_FAILURE() << "no failure";
    } catch (const InputFileFailed& e) {
        EXPECT_EQ(e.routine, "ExhCF_Combine");
        EXPECT_EQ(e.text.rfind("The combined correction factor of pollutant 2 mode ", 0), 0u) << e.text;
        EXPECT_NE(e.text.find("of technology group 35 is not a finite number (Infinity)"), std::string::npos) << e.text;
    }
    data::FUEL_EFFECT_G() = g;
    data::FUEL_EFFECT_D() = d;
}

// The inventory reads some passes only, the detailed type regime set 0
// only, and none with uncorrected rates: the rest is left unformed (+0.0),
// unless its components are too large to be sure its products stay finite.
// Those are formed, and a product beyond the float range fails the input
// file as when every factor is formed.
TEST_F(ExhCfPass, FactorsNobodyReadsAreFormedOnlyWhereTheyCouldFail) {
    in_temp_dir();
    const std::vector<int> groups = {kNonePetrol, kAtwcPetrol, kTwcfLpg, kDiesel};
    const auto formed = [](const std::vector<float>& v) {
        return std::count_if(v.begin(), v.end(), [](float x) { return std::signbit(x) || x != 0.0f; });
    };
    scenario::ScenRec uncorrected = ScenOf(scenario::kModeQuilmard);
    uncorrected.correction_option = 1;
    const scenario::ScenRec scens[] = {ScenOf(scenario::kModeTalvek), ScenOf(scenario::kModeQuilmard), uncorrected};
    for (const scenario::ScenRec& s : scens)
        for (bool test : {false, true}) {
            scenario::ScenRec scen = s;
            option_flags().set(OptionFlag::TEST, test);
            model_year(scen, VehClass::PC, 2012, 2020, groups, {}, 15);
            EXPECT_EQ(formed(cells(scen, VehClass::PC, false)) > 0, test)
                << "mode " << scen.mode << " correction " << scen.correction_option;
            DeallocRunArrays();
        }
    option_flags().set(OptionFlag::TEST, false);
    // Running mode 2 of CO: the inventory of a unified-cycle class does not
    // read it, the detailed type reads its set 0.
    const data::FuelEffectTable g = data::FUEL_EFFECT_G(), d = data::FUEL_EFFECT_D();
    const auto fuel_effect = [](float x) {
        for (int k = 1; k <= 8; ++k) {
            data::FUEL_EFFECT_G()(BasicMode{2}, Pollutant::CO, k, TechGroup{kAtwcPetrol}) = x;
            data::FUEL_EFFECT_D()(BasicMode{2}, Pollutant::CO, k, TechGroup{kAtwcPetrol}) = 0.0f;
        }
    };
    fuel_effect(2.0e37f);
    for (const scenario::ScenRec& s : scens) {
        scenario::ScenRec scen = s;
        std::vector<float> quiet;
        for (bool test : {false, true}) {
            option_flags().set(OptionFlag::TEST, test);
            model_year(scen, VehClass::PC, 2012, 2020, {kAtwcPetrol}, {}, 15);
            const int age = AgeRange().last;
            for (int r = 0; r <= 3; ++r) EXPECT_GT(A(age, Pollutant::CO, 2, 1, 12, r), 1.0e36f) << "set " << r;
            if (!test) quiet = factors_of(scen, VehClass::PC);
            else EXPECT_TRUE(same_bits(quiet, factors_of(scen, VehClass::PC))) << "mode " << scen.mode;
        }
        option_flags().set(OptionFlag::TEST, false);
        DeallocRunArrays();
    }
    fuel_effect(std::numeric_limits<float>::max());
    for (const scenario::ScenRec& s : scens) {
        scenario::ScenRec scen = s;
        try {
            model_year(scen, VehClass::PC, 2012, 2020, {kAtwcPetrol}, {}, 15);
            ADD_FAILURE() << "no failure, mode " << scen.mode << " correction " << scen.correction_option;
        } catch (const InputFileFailed& e) {
            EXPECT_EQ(e.routine, "ExhCF_Combine");
            EXPECT_EQ(e.text.rfind("The combined correction factor of pollutant 2 mode 2 ", 0), 0u) << e.text;
        }
        DeallocRunArrays();
    }
    data::FUEL_EFFECT_G() = g;
    data::FUEL_EFFECT_D() = d;
}

TEST_F(ExhCfPass, IdleTakesTheHighIdleFactorUnlessSwitchedOff) {
    for (bool hiid : {false, true}) {
        option_flags().set(OptionFlag::HIID, hiid);
        scenario::ScenRec tv = ScenOf(scenario::kModeTalvek);
        model_year(tv, VehClass::PC, 2012, 2020, {kAtwcPetrol}, {}, 4);
        const float want = hiid ? 1.0f : 0.39f * 2.1f + 0.61f;
        for (int hour : {1, 12, 24}) EXPECT_FLOAT_EQ(A(9, Pollutant::NOx, 7, 1, hour, 1), want);
        DeallocRunArrays();
    }
}

TEST_F(ExhCfPass, AnnualRatesReadTheMeanFuelEffectOfTheTwelveMonths) {
    const data::FuelEffectTable saved = data::FUEL_EFFECT_G();
    for (int k = 1; k <= 8; ++k)
        data::FUEL_EFFECT_G()(BasicMode{10}, Pollutant::THC, k, TechGroup{kAtwcPetrol}) = k % 2 ? 1.2f : 0.8f;
    for (int mo = 1; mo <= 12; ++mo) Area1().fuel_season(static_cast<Season>(mo)) = mo <= 4 ? 2.0f : 1.0f;
    scenario::ScenRec z = Zanto({30.0f}, {75.0f}, {40.0f});
    model_year(z, VehClass::PC, 2010, 2020, {kAtwcPetrol}, {}, 15);
    float sum = 0.0f;
    for (int mo = 1; mo <= 12; ++mo) sum += FuelCF_Eval(BasicMode{10}, Pollutant::THC, kAtwcPetrol, 2010 - 1964, AgeRange().last, mo);
    EXPECT_FLOAT_EQ(Z(1, 1, 1, Pollutant::THC, 10, 1, 1), sum / 12.0f);
    data::FUEL_EFFECT_G() = saved;
}

TEST_F(ExhCfPass, CatalystPetrolCarRunningRatesArePlausible) {
    // Hand-put basic rates of a 2015 catalyst petrol car, Normal regime, bag 2
    // and UC bag 2, g/mile.
    const float co2 = 300.0f, nox = 0.05f;
    scenario::ScenRec z = Zanto({20.0f}, {75.0f}, {50.0f});
    model_year(z, VehClass::PC, 2015, 2020, {kAtwcPetrol});
    for (int m : {2, 5}) {
        const float fco2 = Z(1, 1, 1, Pollutant::CO2, m, 1, 1);
        const float fnox = Z(1, 1, 1, Pollutant::NOx, m, 1, 1);
        EXPECT_GE(co2 * fco2, 200.0f) << m;
        EXPECT_LE(co2 * fco2, 500.0f) << m;
        EXPECT_LT(nox * fnox, 0.5f) << m;
        EXPECT_GT(nox * fnox, 0.0f) << m;
    }
    // At 75 F the temperature factor of the group is 1.
    for (Pollutant p : {Pollutant::THC, Pollutant::CO, Pollutant::NOx})
        EXPECT_EQ(TmprCF_Eval(75.0f, p, BasicMode{2}, kAtwcPetrol, RegimeSet::NORM, VehClass::PC, 2, Fuel::Petrol), 1.0f);
    // Cold raises the start factors of THC and CO.
    scenario::ScenRec cold = Zanto({20.0f}, {20.0f, 75.0f}, {50.0f});
    DeallocRunArrays();
    model_year(cold, VehClass::PC, 2015, 2020, {kAtwcPetrol});
    for (Pollutant p : {Pollutant::THC, Pollutant::CO})
        EXPECT_GT(Z(1, 1, 1, p, 6, 1, 1), Z(2, 1, 1, p, 6, 1, 1)) << static_cast<int>(p);
}

TEST_F(ExhCfPass, NonFiniteFactorFailsTheInputFile) {
    for (RegimeSet r : kSets) data::TMPR_COEF()(1, BasicMode{2}, Pollutant::THC, TechGroup{kDiesel}, r) = -1.0f;
    Area1().temp(Hour{5}, Season::Jul) = -20.0f;
    scenario::ScenRec tv = ScenOf(scenario::kModeTalvek);
    try {
        model_year(tv, VehClass::HGV7, 2005, 2010, {kDiesel});
        ADD_FAILURE() << "no failure";
    } catch (const InputFileFailed& e) {
        EXPECT_EQ(e.routine, "TmprCF_Eval");
        EXPECT_NE(e.text.find("temperature (F) -20"), std::string::npos) << e.text;
    }
}

TEST_F(ExhCfPass, CallerIndicesAreChecked) {
    scenario::ScenRec tv = ScenOf(scenario::kModeTalvek);
    model_year(tv, VehClass::PC, 2012, 2020, {kAtwcPetrol}, {}, 16);
    EXPECT_TRUE(console_has("Season out of range: 16"));
    EXPECT_EQ(A(9, Pollutant::THC, 2, 1, 1, 1), 0.0f);
}

TEST_F(ExhCfPass, ListingsOfOptionTest) {
    in_temp_dir();
    option_flags().set(OptionFlag::TEST, false);
    scenario::ScenRec tv = ScenOf(scenario::kModeTalvek);
    model_year(tv, VehClass::TAXI, 2000, 2005, {kTwcfLpg});
    EXPECT_FALSE(fs::exists("fort.7282"));
    const std::vector<float> quiet = factors_of(tv, VehClass::TAXI);
    option_flags().set(OptionFlag::TEST, true);
    model_year(tv, VehClass::TAXI, 2000, 2005, {kTwcfLpg});
    // The listing's loop order gives the same factors to the bit, for the
    // model year's age (TALVEK) and for many (QUILMARD).
    EXPECT_TRUE(same_bits(quiet, factors_of(tv, VehClass::TAXI)));
    DeallocRunArrays();
    scenario::ScenRec qm = ScenOf(scenario::kModeQuilmard);
    std::vector<float> first;
    for (bool test : {false, true}) {
        option_flags().set(OptionFlag::TEST, test);
        model_year(qm, VehClass::PC, 1990, 2020, {kNonePetrol, kAtwcPetrol});
        if (!test) first = factors_of(qm, VehClass::PC);
        else EXPECT_TRUE(same_bits(first, factors_of(qm, VehClass::PC)));
    }
    DeallocRunArrays();
    option_flags().set(OptionFlag::TEST, true);
    ResetExhCFDumpHeaders();
    channels().close_all();
    fs::remove("fort.7282");
    fs::remove("fort.7283");
    model_year(tv, VehClass::TAXI, 2000, 2005, {kTwcfLpg});
    std::vector<std::string> l = lines_of("fort.7282");
    ASSERT_GT(l.size(), 2u);
    EXPECT_EQ(l[0], "Dumping ALLCF components from ExhCF");
    EXPECT_EQ(l[1], "ID (MY Tg IR IP IM IV Mo Hr)\tTmpr\tSpd\tRH\tAC\tAlt\tLoad\tFuel\tHiIdle\tAC_Off\tAllCF");
    EXPECT_EQ(l[2].substr(0, l[2].find('\t')), "2000 048 1 1 1 2 07 01");
    // Pollutants 1..3, modes 1..5: age 6, 24 hours, 3 sets, one month.
    EXPECT_EQ(l.size(), 2u + 3 * 5 * 1 * 24 * 3);
    std::vector<std::string> high = lines_of("fort.7283");
    ASSERT_GT(high.size(), 2u);
    EXPECT_EQ(high[0], "Dumping ALLCF_HIGH components from ExhCF");
    EXPECT_EQ(high[1], "ID (MY Tg IR IP IM IV Mo Hr)\tTmpr\tSpd\tRH\tFuel\tAllCF_High");
    EXPECT_EQ(high.size(), 2u + 3 * 1 * 24 * 2);
    EXPECT_EQ(high[2].substr(0, high[2].find('\t')), "2000 048 2 1 5 2 07 01");
    DeallocRunArrays();

    scenario::ScenRec z = Zanto({20.0f, 30.0f}, {75.0f}, {50.0f});
    model_year(z, VehClass::PC, 2015, 2020, {kAtwcPetrol});
    EXPECT_FALSE(fs::exists("fort.7292"));
    model_year(z, VehClass::TAXI, 2015, 2020, {kAtwcPetrol});
    model_year(z, VehClass::TAXI, 2016, 2020, {kAtwcPetrol});  // a second step: no second title
    l = lines_of("fort.7292");
    ASSERT_GT(l.size(), 2u);
    EXPECT_EQ(l[0], "Dumping E_ALLCF components from ExhCF");
    EXPECT_EQ(l[1], "ID (MY IV Tg ITp ISp IRH IP IM TIx IR)\tTmpr\tSpd\tRH\tAC\tAlt\tLoad\tFuel\tHiIdle\tAC_Off\tAllCF");
    EXPECT_EQ(l.size(), 2u + 2 * (3 * 5 * 2 * 3));
    EXPECT_EQ(l[2].substr(0, l[2].find('\t')), "2015 02 035 1 01 1 1 1 1 1");
    std::size_t titles = 0;
    for (const std::string& s : l) titles += s.rfind("Dumping", 0) == 0;
    EXPECT_EQ(titles, 1u);
    high = lines_of("fort.7293");
    EXPECT_EQ(high[0], "Dumping ALLCF_HIGH components from ExhCF");
    EXPECT_EQ(high[1], "ID (MY IV Tg ITp ISp IRH IP IM TIx IR)\tTmpr\tSpd\tRH\tFuel\tAllCF_High");
    EXPECT_EQ(high.size(), 2u + 2 * (3 * 5 * 2 * 2));
    // Each value field: the free form, or 0.
    std::size_t fields = 0, pos = 0;
    while ((pos = l[2].find('\t', pos)) != std::string::npos) ++fields, ++pos;
    EXPECT_EQ(fields, 10u);
    EXPECT_EQ(DumpValueText(0.0f), "0");
    EXPECT_EQ(DumpValueText(1.5f), "1.500000");
}

}  // namespace
}  // namespace zanto::engine
