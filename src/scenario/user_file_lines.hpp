// The accepted lines of the user data files a scenario names (FILEPOPG,
// FILEREGG, FILESURV, FILESURVST): what the scenario record keeps of each
// file read to its end, and what the program data's owner writes into the
// tables they replace when the scenario runs.
#pragma once

#include <array>
#include <vector>

namespace zanto::scenario {

enum class UserFileKind { PopG = 1, RegG = 2, Surv = 3, SurvST = 4 };

inline constexpr int kPopGRates = 16;
inline constexpr int kRegGValues = 20;
inline constexpr int kSurvAges = 46;

// Population growth rates of a calendar year and fuel, classes 1..16.
struct PopGLine {
    int year, fuel;
    std::array<float, kPopGRates> rates;
    bool operator==(const PopGLine&) const = default;
};
// Regime growth of a regime, pollutant and exhaust group: the odometer bin
// width and the percentages of bins 1..20.
struct RegGLine {
    int regime, pollutant, tg;
    float bin_size;
    std::array<float, kRegGValues> values;
    bool operator==(const RegGLine&) const = default;
};
// Survival rates of a class and fuel, ages 0..45.
struct SurvLine {
    int veh, fuel;
    std::array<float, kSurvAges> rates;
    bool operator==(const SurvLine&) const = default;
};

// The lines of each kind, in file order. A line replaces whatever an
// earlier line of its kind set for its year and fuel (population growth),
// its regime, pollutant and group (regime growth) or its class and fuel
// (survival, short-term survival).
struct UserFileLines {
    std::vector<PopGLine> popg;
    std::vector<RegGLine> regg;
    std::vector<SurvLine> surv;     // FILESURV
    std::vector<SurvLine> surv_st;  // FILESURVST
    bool operator==(const UserFileLines&) const = default;
    void clear() {
        popg.clear();
        regg.clear();
        surv.clear();
        surv_st.clear();
    }
};

}  // namespace zanto::scenario
