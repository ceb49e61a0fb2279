// Selections of calendar years, the alternate base year, model years, vehicle
// classes and the season: validity of single values, whether any is
// selected, the selected ranges (with empty-selection sentinels so that a
// loop from lowest to highest does nothing) and the summary texts that the
// wizard, the run log and the report headers show.
#pragma once

#include "scenario/scen_rec.hpp"

#include <string>

namespace zanto::scenario {

bool IsValidCYr(int year);     // 1997..2040
bool IsValidBYr(int year);     // 2002..2040
bool IsValidMYr(int year);     // 1965..2040
bool IsValidVeh(int cls);      // 1..21
bool IsValidSeason(int code);  // 1..15

bool Is_CYr_Selected(const ScenRec& scen, int year);
bool Is_BYr_Selected(const ScenRec& scen, int year);

bool AnyCYrSelected(const CYrFlags& flags);
bool AnyMYrSelected(const MYrFlags& flags);
bool AnyVehSelected(const VehFlags& flags);
bool AnyCYrSelected_Scen(const ScenRec& scen);
bool AnyMYrSelected_Scen(const ScenRec& scen);
bool AnyVehSelected_Scen(const ScenRec& scen);
bool AnySeasonSelected_Scen(const ScenRec& scen);
bool OneBYrSelected(const BYrFlags& flags);

// Lowest and highest selected value and the count. Nothing selected:
// calendar years 2041, 1996, 0; base years 2041, 2001, 0; model years 2041,
// 1964, 0; classes 22, 0, 0.
void Get_CYr_Range(const CYrFlags& flags, int& lowest, int& highest, int& count);
void Get_BYr_Range(const BYrFlags& flags, int& lowest, int& highest, int& count);
void Get_MYr_Range(const MYrFlags& flags, int& lowest, int& highest, int& count);
// Only the model years of the calendar year's window, max(1965, CY - 44) to
// min(CY, 2040), are examined.
void Get_MYr_Range_ForCYr(const MYrFlags& flags, int cal_year, int& lowest, int& highest,
                          int& count);
// A model year of the calendar year's window, max(1965, CY - 44) to
// min(CY, 2040): the model years the reports' headers name (MYrSummaryText),
// of ages 1 to 45. The run's model-year steps of a calendar year from 2010 on
// go through one more, 45 years before it (at age 45 too), of which the
// inventory and the rates type compute nothing.
bool InMYrWindow(int cal_year, int model_year);
void Get_Veh_Range(const VehFlags& flags, int& lowest, int& highest, int& count);

// Summary texts.
std::string CYrSummaryText(const CYrFlags& flags);
std::string CYrSelectedText(const CYrFlags& flags);
std::string CYrShortText(const CYrFlags& flags);
std::string MYrSelectedText(const MYrFlags& flags);
std::string MYrSummaryText(const ScenRec& scen, int cal_year);
// With more than one base year selected these report the warning
// "No. of Alternate base years = (n) ..." to the console and the log (no
// box) and name the lowest year.
std::string BYrSummaryText(const BYrFlags& flags);
std::string BYrSelectedText(const BYrFlags& flags);
std::string VehSelectedText(const VehFlags& flags);

// The answer kept for the warning on more than one base year: OK (true),
// the answer the warning takes when nobody is asked.
bool& BYrWarningAnswer();

}  // namespace zanto::scenario
