// The shared vocabulary of the basic-rate and correction-factor steps: the
// five emission regimes, the regime sets of the rate arrays, the ten basic
// modes with their names, which modes and pollutants have basic rates, the
// light-duty (unified-cycle) classes, and the rate and fraction arrays of the
// technology groups of the current model year.
#pragma once

#include "core/basic_modes.hpp"
#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

#include <array>
#include <string_view>

namespace zanto::engine {

// The emission regimes and their sets (core/index_types.hpp), which the
// data tables share.
using ::zanto::kAllRegimes;
using ::zanto::kRegimes;
using ::zanto::Regime;
using ::zanto::RegimeSet;
using ::zanto::RegimeSetOf;

using ::zanto::kBasicModes;
inline constexpr int kTgSlotsUsed = 10;  // technology-group slots the calculations use

// Basic-mode names, 8 characters each: column 1 and 2 the evaporative names,
// columns 3 and 4 the exhaust names (mode 1..10, column 1..4).
using BModeNameTable = std::array<std::array<std::string_view, 4>, kBasicModes>;
inline constexpr BModeNameTable BMODE_NAME = {{
    {" Ht Sk  ", " Ht Sk  ", "FTP Bag1", "FTP Bag1"},
    {" Rn Ls  ", " Rn Ls  ", "FTP Bag2", "FTP Bag2"},
    {"  PRL   ", "  PRL   ", "FTP Bag3", "FTP Bag3"},
    {"  MDRL  ", "  MDRL  ", " UC 1   ", " UC 1   "},
    {" RestL  ", " RestL  ", " UC 2   ", " UC 2   "},
    {"  PDI   ", "  PDI   ", "UC1 Strt", "UC1 Strt"},
    {"  MDDI  ", "  MDDI  ", " Idle   ", " Idle   "},
    {"  Drnl  ", "  Drnl  ", " MODE8  ", " MODE8  "},
    {" MODE9  ", " MODE9  ", " MODE9  ", " MODE9  "},
    {" MOD10  ", " MOD10  ", "FTP COMP", "FTP COMP"},
}};

// Name of basic mode 1..10 in column 1..4 (empty outside those ranges).
constexpr std::string_view BModeName(BasicMode mode, int column) noexcept {
    const int m = index_value(mode);
    if (m < 1 || m > kBasicModes || column < 1 || column > 4) return {};
    return BMODE_NAME[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(column - 1)];
}

// True for the pollutants whose basic rates are computed.
constexpr bool POL_CALC(Pollutant p) noexcept {
    switch (p) {
    case Pollutant::THC: case Pollutant::CO: case Pollutant::NOx: case Pollutant::EvapHC:
    case Pollutant::SOx: case Pollutant::PM: case Pollutant::Pb: case Pollutant::CO2:
        return true;
    default:
        return false;
    }
}

// True for the basic modes 1..10 that exist for a pollutant: every mode of
// PM, the rate modes of evaporative HC (IsEvapRateMode), and the exhaust
// modes up to idle and the composite of the others.
constexpr bool MODE_ON(BasicMode m, Pollutant p) noexcept {
    const int mode = index_value(m);
    if (mode < 1 || mode > kBasicModes) return false;
    if (p == Pollutant::PM) return true;
    if (p == Pollutant::EvapHC) return IsEvapRateMode(m);
    return m <= exh_mode::Idle || m == exh_mode::FtpComposite;
}

// The composite mode of a pollutant (built from other modes): 10, or
// kNoBasicMode for evaporative HC, which has none.
constexpr BasicMode COMP_MODE(Pollutant p) noexcept {
    return p == Pollutant::EvapHC ? kNoBasicMode : exh_mode::FtpComposite;
}

// True for the classes measured on the unified cycle: PC, TAXI, LGV3, LGV4,
// PV4 and MC.
constexpr bool UC_CLASS(VehClass c) noexcept {
    switch (c) {
    case VehClass::PC: case VehClass::TAXI: case VehClass::LGV3: case VehClass::LGV4:
    case VehClass::PV4: case VehClass::MC:
        return true;
    default:
        return false;
    }
}

// The basic mode of running exhaust for a class: UC bag 2 or FTP bag 2.
constexpr BasicMode RunningExhaustMode(VehClass c) noexcept {
    return UC_CLASS(c) ? exh_mode::UcBag2 : exh_mode::FtpBag2;
}

// The output process of a basic mode of a pollutant, the mode being a
// running-exhaust mode or not, or kNoProcess when the mode maps to none: the
// one mode-to-process table of every scenario type.
constexpr Process ModeProcess(Pollutant p, BasicMode m, bool running_exhaust) noexcept {
    if (p == Pollutant::CH4) return kNoProcess;
    if (p == Pollutant::EvapHC) {
        if (m == evap_mode::HotSoak) return Process::HotSoak;
        if (m == evap_mode::RunningLoss) return Process::RunningLoss;
        if (m == evap_mode::PartialDayResting) return Process::PartialDayResting;
        if (m == evap_mode::MultiDayResting) return Process::MultiDayResting;
        if (m == evap_mode::PartialDayDiurnal) return Process::PartialDayDiurnal;
        if (m == evap_mode::MultiDayDiurnal) return Process::MultiDayDiurnal;
        return kNoProcess;
    }
    if (running_exhaust) return Process::RunningExhaust;
    if (m == exh_mode::Idle) return Process::IdleExhaust;
    if (m == exh_mode::Start) return Process::StartExhaust;
    if (p == Pollutant::PM && m == exh_mode::TyreWear) return Process::TyreWear;
    if (p == Pollutant::PM && m == exh_mode::BrakeWear) return Process::BrakeWear;
    return kNoProcess;
}

// Per-group work arrays of the exhaust basic-rate step, overwritten for each
// exhaust technology group and read by the I/M step of the same group.
// Rate of each regime by age, pollutant and basic mode.
using RegBerTable = Table<float, Dim<int, 1, kAgeCount>, Dim<Pollutant, 1, 11>, Dim<BasicMode, 1, kBasicModes>,
                          Dim<Regime, 1, 5>>;
// Final regime fractions by regime, age and pollutant.
using RegFracTable = Table<float, Dim<Regime, 1, 5>, Dim<int, 1, kAgeCount>, Dim<Pollutant, 1, 11>>;
// First age with a negative Normal fraction, per slot and pollutant ...
using NegNormSlotTable = Table<int, Dim<int, 1, kTgSlotsUsed>, Dim<Pollutant, 1, 11>>;
// ... and per model-year index 1..76 and pollutant (a pair; the first element is lowered).
using NegNormMyTable = Table<int, Dim<int, 1, 2>, Dim<int, 1, 76>, Dim<Pollutant, 1, 11>>;

// The program-wide per-group work arrays.
RegBerTable& REG_BER();
RegFracTable& REGFRAC();
// The ages of REGFRAC written since its last clearing: every writer notes
// the last age it writes (NoteRegFracAges), and ZeroRegFrac sets ages 1 to
// the highest noted to 0 (the ages past them hold 0).
void NoteRegFracAges(int last_age) noexcept;
void ZeroRegFrac() noexcept;
NegNormSlotTable& NEGNORM_AGE_SLOT();
NegNormMyTable& NEGNORM_AGE_MY();

}  // namespace zanto::engine
