// The basic emission modes 1..10 of the rate tables, by name. One mode
// number means an exhaust mode for the exhaust pollutants and an evaporative
// mode for evaporative HC (pollutant 4), so each family has its own names:
// exh_mode::FtpBag3 and evap_mode::PartialDayResting are both mode 3. The
// modes' 8-character report names are BMODE_NAME (engine/factors/regimes.hpp).
#pragma once

#include "core/index_types.hpp"

#include <array>

namespace zanto {

// Basic modes 1..10.
inline constexpr int kBasicModes = 10;

// The exhaust modes (every pollutant but evaporative HC).
namespace exh_mode {
inline constexpr BasicMode FtpBag1{1};       // bag 1 of the FTP test cycle (cold start)
inline constexpr BasicMode FtpBag2{2};       // bag 2 of the FTP cycle (stabilised running)
inline constexpr BasicMode FtpBag3{3};       // bag 3 of the FTP cycle (hot start)
inline constexpr BasicMode UcBag1{4};        // bag 1 of the Unified Cycle (cold start)
inline constexpr BasicMode UcBag2{5};        // bag 2 of the Unified Cycle (running)
inline constexpr BasicMode Start{6};         // start increment of UC bag 1, copied from UcBag1 or FtpBag1
inline constexpr BasicMode Idle{7};          // idle
inline constexpr BasicMode TyreWear{8};      // tyre wear (PM only)
inline constexpr BasicMode BrakeWear{9};     // brake wear (PM only)
inline constexpr BasicMode FtpComposite{10}; // FTP composite, built from other modes
}  // namespace exh_mode

// The evaporative modes (evaporative HC). Modes 9 and 10 are no
// evaporative mode; 5 and 8, the totals, have no rates of their own.
namespace evap_mode {
inline constexpr BasicMode HotSoak{1};            // hot soak after a trip
inline constexpr BasicMode RunningLoss{2};        // running loss during a trip
inline constexpr BasicMode PartialDayResting{3};  // resting loss of a vehicle parked part of a day
inline constexpr BasicMode MultiDayResting{4};    // resting loss of a vehicle parked a day or more
inline constexpr BasicMode RestingTotal{5};       // resting loss, total
inline constexpr BasicMode PartialDayDiurnal{6};  // diurnal loss of a vehicle parked part of a day
inline constexpr BasicMode MultiDayDiurnal{7};    // diurnal loss of a vehicle parked a day or more
inline constexpr BasicMode DiurnalTotal{8};       // diurnal loss, total
}  // namespace evap_mode

// The evaporative modes that carry rates, in mode order: the modes
// evaporative HC has (MODE_ON), the ones its basic rates, factors and
// detailed rates are worked out for.
inline constexpr std::array<BasicMode, 6> kEvapRateModes = {
    evap_mode::HotSoak,         evap_mode::RunningLoss,       evap_mode::PartialDayResting,
    evap_mode::MultiDayResting, evap_mode::PartialDayDiurnal, evap_mode::MultiDayDiurnal};

// True for the evaporative modes that carry rates (kEvapRateModes).
constexpr bool IsEvapRateMode(BasicMode m) noexcept {
    for (BasicMode e : kEvapRateModes)
        if (e == m) return true;
    return false;
}

// The basic mode of a record that names none (a bag option outside its
// range reports no exhaust mode).
inline constexpr BasicMode kNoBasicMode = static_cast<BasicMode>(0);

}  // namespace zanto
