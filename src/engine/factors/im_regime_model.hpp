// The I/M regime model of a technology group. For the current exhaust or
// evaporative group of a model year it replays the vehicles' life one
// calendar year at a time, from age 1 up to the run's age, under the I/M
// programme that the area's schedule puts in force in each simulated year:
// an inspection finds vehicles in the dirty regimes, the repairs move them to
// cleaner ones, and the next year starts from the repaired fleet, which then
// deteriorates from the age at which the un-inspected fleet was as clean (its
// effective age). The fleet is split into two inspection cohorts of half the
// vehicles each, so that a biennial programme inspects one of them a year.
//
// Exhaust groups: the rates before and after each year's inspection
// (TG_BER_PRE_IM, TG_BER_POST_IM) and the with-I/M rows of the regime-fraction
// files (.rg4-.rg6). Evaporative groups: the regime fractions before and
// after (EV_REGFRAC_PRE_IM, EV_REGFRAC_POST_IM), regime 2 standing for a failed
// gas cap, found in proportion to a gas-cap failure curve.
//
// All state is fixed module data (allocated once, kept between calls);
// nothing is allocated per call. Arithmetic is single precision.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "core/table.hpp"
#include "engine/factors/regimes.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_rec.hpp"

#include <array>
#include <functional>

namespace zanto::engine {

// Evaporative regime fractions with I/M: before and after each simulated
// year's inspection (regime, age, evaporative basic mode, slot).
using EvRegFracImTable = Table<float, Dim<Regime, 1, 5>, Dim<Age, 1, kAgeCount>, Dim<BasicMode, 1, kBasicModes>,
                               Dim<TgSlot, 1, kTgSlotsUsed>>;
EvRegFracImTable& EV_REGFRAC_PRE_IM();
EvRegFracImTable& EV_REGFRAC_POST_IM();
// Sets both to 0 (at the start of every model year): the slots and ages
// written since the last clearing only, as NoteEvRegFracImWritten noted them
// (every write of the two goes to the slot of the I/M run that IMBER_Setup
// began, at the ages 1..n it reads and writes).
void Zero_EV_RegFrac_IM() noexcept;
void NoteEvRegFracImWritten(int slot, int ages) noexcept;

// The working arrays of the model: the regime shares of each inspection
// cohort (1..2) at the start of each simulated year and after its
// inspection, exhaust by pollutant and evaporative by evaporative mode.
using RegDistExTable = Table<float, Dim<int, 1, 2>, Dim<Regime, 1, 5>, Dim<Age, 1, kAgeCount>, Dim<Pollutant, 1, 11>>;
using RegDistEvTable =
    Table<float, Dim<int, 1, 2>, Dim<Regime, 1, 5>, Dim<Age, 1, kAgeCount>, Dim<BasicMode, 1, kBasicModes>>;
// Shares a year's inspection catches, by cohort and regime (evaporative: and mode).
using ImShareExTable = Table<float, Dim<int, 1, 2>, Dim<Regime, 1, 5>>;
using ImShareEvTable = Table<float, Dim<int, 1, 2>, Dim<Regime, 1, 5>, Dim<BasicMode, 1, kBasicModes>>;
// Where the caught vehicles of a source regime end up (destination, source);
// every column sums to 1.
using ImTransExTable = Table<float, Dim<Regime, 1, 5>, Dim<Regime, 1, 5>>;
using ImTransEvTable = Table<float, Dim<Regime, 1, 5>, Dim<Regime, 1, 5>, Dim<BasicMode, 1, kBasicModes>>;
// Identification shares of the evaporative check (regime, mode).
using ImIdEvTable = Table<float, Dim<Regime, 1, 5>, Dim<BasicMode, 1, kBasicModes>>;

struct IMModelState {
    // The call: evaporative or exhaust, the group and its step.
    bool evap = false;
    int model_year_index = 0;
    Fuel fuel = kNoFuel;
    VehClass veh_class = VehClass::PC;
    int tg = 0;
    int slot = 0;
    // The run position with the simulated calendar year and age.
    RunPosition work;

    // The simulated year.
    Pollutant pol = Pollutant::THC;
    int age = 0;            // j
    int sim_year = 0;       // model year + j - 1
    int CohortDue = 1;
    int CohortOff = 2;
    bool year_active = false;
    bool IMSeen = false;
    int IMSchedPos = 0;
    int prog_index = 0;     // programme's position in the table, 0 none
    int sub_index = 0;      // subprogramme of that programme, 0 none (kept between calls)
    const scenario::IMProgram* prog = nullptr;
    const scenario::IMSubprogram* sub = nullptr;
    bool item_changed = false;
    bool sub_changed = false;
    // The territory programme of the year (as found by IMProgForStep).
    bool terr_found = false;
    scenario::IMSubprogram terr_sub;
    float IMCoverage = 0.0f;
    float IMPhaseIn = 1.0f;

    RegDistExTable REGDIST_EX, REGDIST_EX_IM;
    RegDistEvTable REGDIST_EV, REGDIST_EV_IM;
    ImShareExTable IM_SHARE_EX;
    // The exhaust shares of the last active year with the cohorts exchanged.
    ImShareExTable IM_SHARE_PREV;
    ImShareEvTable IM_SHARE_EV;
    ImTransExTable IM_TRANS_EX;
    ImTransEvTable IM_TRANS_EV;
    ImIdEvTable IM_ID_EV;

    // Exhaust identification by regime 1..5 at [0..4]: test (A), visual and
    // functional check (B), missed tests (M), combined (E), territory
    // programme (Et); the gross-polluter ring X(k = 1..6, r) and flags G(1..5).
    std::array<float, 5> A{}, B{}, M{}, E{}, Et{};
    std::array<std::array<float, 5>, 6> X{};
    std::array<float, 5> G{};

    // Gas caps by evaporative mode 1..10 at [0..9]: the age at which the
    // failure curve is read, and one minus the first I/M year's share.
    std::array<int, kBasicModes> GCAge{};
    std::array<float, kBasicModes> GCPrev{};
    // The evaporative regimes an inspection of the pollutant has moved in
    // each cohort 1..2 (at [0..1]) and mode 1..10 (at [0..9]): bit r - 1 for
    // regime r, out of it or into it.
    std::array<std::array<unsigned, kBasicModes>, 2> EvMoved{};
};
IMModelState& IM_MODEL_STATE();

// The model for the position's group: exhaust when pos.evap_tg is false,
// evaporative otherwise. Nothing for an age below 1 (or a position without a
// valid class, model year, slot or group, or without the run's arrays).
void Calc_TG_IMBER(scenario::ScenRec& scen, RunPosition& pos, scenario::IMProgramTable& programs,
                   scenario::IMAreaSched& sched);

// The model's steps (module routines sharing IM_MODEL_STATE).
void IMBER_Setup(const RunPosition& pos);
void IM_Age_Step(int j, int k);
// From age 1 straight to age k (2..45) of a call whose cohorts were not
// inspected in any year before k (whatever the year found for k), their
// shares at k being the fractions without I/M of k alone: the shares and
// rates before the inspection of age k that the steps 1 to k give one by
// one. Nothing once a year was inspected.
void IM_Age_StepUninspected(int k);
void IM_Inspect_Step(const scenario::IMAreaSched& sched);
// The exhaust preparation of an active year whose item or subprogramme changed.
void IM_Prepare_Exhaust();
// The evaporative preparation of every active year.
void IM_Prepare_Evap(bool changed);
void Store_TG_IMBER(int j);
void Write_RegFrac_Row(int j);

// Builds IM_TRANS_EX from the built-in repair block of (pollutant, test type,
// group) and the repair factor of (repair effectiveness, repair-cost limit,
// pollutant, model-year index): columns divided by their sums, moves to
// cleaner regimes scaled by the factor, the diagonal making up each column of
// sources 2..5 to 1.
void Build_IM_Trans_Ex(Pollutant p, int test_type, int tg, int repair_eff, int cost_limit, int model_year_index,
                       ImTransExTable& out);

// Normalises one cohort's five shares: negative shares become 0, and unless
// twice their sum lies within 5.0E-7 of 1 they are divided by it (by 0.5
// when the sum is 0).
void NormalizeCohort(float* shares, std::ptrdiff_t stride) noexcept;

// Gas-cap failure curves: share of vehicles with a failed cap by odometer
// (10,000 miles), by age in years, and by age with the class's yearly miles.
float GCF_ODO(float odometer) noexcept;
float GCF_AGE(float age) noexcept;
float GCF_AGE_CLASS(float age, VehClass veh_class) noexcept;
// Yearly miles (10,000 miles per year of age) of a class 1..21.
float GCF_MILES_PER_YEAR(VehClass veh_class) noexcept;

// Row texts of the report and diagnostic listings: the with-I/M
// regime-fraction row (the layout of the no-I/M rows with 1 in front), built
// into `row` (its text replaced) so that a writer keeps one buffer, and the
// two gas-cap rows.
void RegFracRowInto(std::string& row, int im_set, VehClass veh_class, int model_year_index, int tg, int age,
                    Pollutant pollutant, const std::array<float, 5>& shares);
std::string GasCapRow7171(VehClass veh_class, int tg, int age, int gc_age, float odo, float g2, float g1, float g3);
std::string GasCapRow7172(int scenario, int area, int model_year, int gc_age, int age, VehClass veh_class, int tg,
                          float g2, float g1, float odo, float odo_age);

// Called at the end of every call that did work, with the call's position
// (for tests; empty by default).
using IMBERObserver = std::function<void(const RunPosition&)>;
void SetIMBERObserver(IMBERObserver observer);

}  // namespace zanto::engine
