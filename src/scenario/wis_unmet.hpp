// Data edits that no calculation of their scenario's run uses, and so change
// nothing while the reports say "WIS Enabled": what the scenario file alone
// makes certain (the scenario's own block, the header's unit switch and the
// item: a calendar year, base year, area, season or sub-area that no step
// has, a field the item type's steps never name, a value on a line its type
// does not read; a value the scenario type computes nothing from: speed
// fractions of a rates run or of a class it does not run, humidity and speed
// fractions without the correction factors, idle time where no report shows
// idle exhaust, technology fractions of a class or model year no rate of the
// run is of and no population forecast of its years reads, technology-fraction
// shares between fuels that the population sets, the weather and speeds of a
// detailed run that shows its fleet rates in its I/M credits alone where no
// programme acts), which the reader warns of as it reads the item (or, where
// the scenario's I/M blocks decide it, once the scenario is read); and the
// watch of a
// run that notes each edit a step applied and, for the speed fractions, each
// class whose fractions a calculation read, so that the edits applied at the
// steps of the activity build and of the area averages which none applied,
// or whose values none read, are warned of once the scenario's run has gone
// through all its steps. Besides, the reader warns of a weather edit that
// acts whatever some of its Applies-To lines say. A warning never fails a
// file: the file runs as given.
#pragma once

#include "core/index_types.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::scenario {

// Why the edit can meet no step of the scenario's run, or why no calculation
// of it reads what the edit writes, as far as the scenario (its block read
// before its program-data block) and the unit switch of its file tell it:
// "" when a step may apply it and a calculation may read it. A temperature,
// humidity or vapour-pressure edit writes its row once at the start: told
// only of a season or a sub-area the run reads nothing of, or of a scenario
// type that computes nothing from it. Technology-group fraction edits are
// told of a value they lack (their array), of a class or model year whose
// fractions no calculation of the run reads (the rates of a class of
// Vehicles and a model year of the run read both kinds; the population
// forecast of the run's years may read exhaust ones of any of the model's
// classes: forecast_reads_exh_fracs_hook), and of shares between fuels that
// cannot act while the shares within each fuel are the built-in ones
// (WIS_TechFracFuels); interim I/M edits only of their array. The
// scenario's lists are as its file gives them (speeds in km/h). The reason
// of a weather edit names besides the Applies-To lines its write passes over
// (WIS_WeatherActsText).
std::string WIS_UnmetReason(const ScenRec& scen, const WISItem& item);

// Numbers in increasing order as runs: "2020", "2010, 2011, 2020", "2010 to
// 2015, 2020".
std::string WIS_RunsText(const std::vector<int>& values);

// The warning of an edit that meets no step: the item, its type, the reason
// and the place where the item begins ("file", line n).
std::string WIS_UnmetText(const WISItem& item, std::string_view reason, std::string_view file);

// The warning of the scenario's recorded edit of the type at a position
// (the edit a probe of them finds) when no calculation of its run reads it,
// without a place, as the editors tell it after Apply; "" when the scenario
// records no such edit or the run may read it.
std::string WIS_UnmetTextOfEditAt(const ScenRec& scen, int item_type, const WISAppliesTo& at);

// The warning of a temperature, humidity or vapour-pressure edit that acts
// although its write passes over Applies-To lines of it: a field its type
// does not take (a calendar year of a temperature or humidity edit, a season
// of a vapour-pressure edit, a class, a fuel, ...) or an area other than the
// one the scenario's steps key their edits by (under By-Area a sub-area of
// its area, else its area method, type and number). The write puts the
// values into the row of the edit's season or calendar year, of its sub-area
// or, naming none, of the territory and the area average, whatever those
// lines say, so the edit acts in every calendar year, for every class and
// for the whole territory; the text says which and names the lines, with the
// place where the item begins ("file", line n). "" for another item type,
// an edit that names no such line (naming no area line at all, it is the
// whole territory's), or one that changes nothing (WIS_UnmetReason).
std::string WIS_WeatherActsText(const ScenRec& scen, const WISItem& item, std::string_view file);

// The reader's check of an item it has just taken into the scenario: a
// warning (under "Read_ScenProgData") when WIS_UnmetReason gives a reason,
// when a weather edit acts whatever some of its Applies-To lines say
// (WIS_WeatherActsText), or when a technology-fraction edit acts through its
// shares within each fuel alone (WIS_TechFracFuelsText).
// A weather or speed-fraction edit of a detailed run that shows its fleet
// rates in its I/M credits alone (CYW_IMBenefits) and is not One-County is
// told once the scenario's last block is read instead: whether a programme
// acts hangs on its I/M schedule blocks, which may follow it.
void WIS_WarnUnmetAtRead(const ScenRec& scen, const WISItem& item);
// The reader's check, once the scenario's last block is read, of the edits
// WIS_WarnUnmetAtRead left to it.
void WIS_WarnUnmetOnceScenarioRead(const ScenRec& scen);

// The shares between fuels of a technology-group fraction edit (item type 9
// or 10) that cannot act in the scenario's run. A TALVEK or ZANTO run takes
// a model year's vehicles of each fuel from the population and reads each
// group's fraction as its share within its fuel; the population build reads
// the exhaust fuel shares for the split of new vehicles, where the private
// cars' diesel vehicles follow their own growth rate. So an evaporative
// edit's shares between fuels, and a private-car exhaust edit's share of
// diesel against the other fuels, act on nothing when the edit keeps the
// fuels the built-in row has (and, for the private cars, the built-in
// ratio of petrol to LPG). A QUILMARD run weights its rates by the
// fractions as its population build leaves them: as given, but for the rows
// the forecast writes anew from the vehicles of each fuel
// (forecast_rewrites_exh_fracs_hook), where a private-car exhaust edit's
// share of diesel acts on nothing in the same way, when every calendar year
// that computes the model year has one. `between` is "" when the edit's
// shares between fuels are the built-in ones or may act (another class, a
// detailed run of a row the forecast leaves as given, a fuel added or left
// out, a group without a fuel, the built-in fractions not installed), or no
// calculation reads the edit at all (its
// class or model year: WIS_UnmetReason); else it names them and why they do
// not act.
// `within_built_in`: the shares of each fuel's groups within the fuel are
// also the built-in ones, so the edit changes nothing.
struct WISTechFracFuels {
    std::string between;
    bool within_built_in = false;
};
WISTechFracFuels WIS_TechFracFuels(const ScenRec& scen, const WISItem& item);

// The warning of a technology-fraction edit whose shares between fuels do
// not act (`fuels.between` not empty): that it changes nothing, when its
// shares within each fuel are the built-in ones (WIS_UnmetText), else that
// it acts through those alone; with the place where it begins ("file",
// line n; no place for an empty `file`).
std::string WIS_TechFracFuelsText(const WISItem& item, const WISTechFracFuels& fuels, std::string_view file);

// The built-in technology-group fractions and the groups' fuels, installed
// by the owner of the program data (engine::Install_Scenario_Data_Access):
// the share in percent of a group (1..330) in the built-in row of a model
// year (1965..2040) and class of the exhaust (evap false) or evaporative
// table, and the fuel of a group of that kind (kNoFuel for a group without
// a fuel letter). Until they are installed no edit's shares between fuels
// are told of.
struct BuiltInTechFracs {
    float (*share)(bool evap, int group, int model_year, VehClass veh_class) = nullptr;
    Fuel (*fuel)(bool evap, int group) = nullptr;
};
BuiltInTechFracs& built_in_tech_fracs_hook();

// Whether the population forecast of a year reads, toward the class's
// vehicles, the exhaust technology-group fractions of a class and model
// year, installed by the owner of the population build
// (engine::Install_Scenario_Data_Access). Until it is installed it may read
// any, and no exhaust edit is told of for its class or model year.
using ForecastReadsExhFracs = bool (*)(VehClass veh_class, int model_year, int forecast_year) noexcept;
ForecastReadsExhFracs& forecast_reads_exh_fracs_hook();

// Whether the population forecast of a year writes the exhaust
// technology-group fractions of a class and model year anew from the class's
// vehicles of each fuel (the fuels' shares of the row become the vehicles',
// each group keeping its share within its fuel), installed by the owner of
// the population build (engine::Install_Scenario_Data_Access). A detailed
// run weights its rates by the fractions its population build leaves, so
// such a row's shares between fuels are the population's there too. Until it
// is installed none is written so.
using ForecastRewritesExhFracs = bool (*)(VehClass veh_class, int model_year, int forecast_year) noexcept;
ForecastRewritesExhFracs& forecast_rewrites_exh_fracs_hook();

// True for the item types a run applies only where a step's position matches
// the edit (WIS_FindForArea): the speed fractions and the activity edits.
bool WIS_AppliedAtSteps(int item_type) noexcept;

// The watch of one scenario's run on the thread that runs it: while it
// lives, WIS_FindForArea notes each of the scenario's edits that matches a
// step (WIS_NoteEditMatched), and the exhaust factors of the hourly types
// note each class whose speed fractions a reported rate reads
// (WIS_NoteSpeedFracsRead). It holds one mark per edit and, for each class,
// room for its speed-fraction edits, made when it starts; the steps allocate
// nothing.
class WISRunWatch {
public:
    explicit WISRunWatch(const ScenRec& scen);
    ~WISRunWatch();
    WISRunWatch(const WISRunWatch&) = delete;
    WISRunWatch& operator=(const WISRunWatch&) = delete;
};

// Notes that edit `index` (its place in the scenario's list) matched a step
// of the watched run; nothing when no watch of this scenario lives. A
// matched edit is met, but for a speed-fraction edit: that is met once a
// calculation has read the speed fractions of its class after it was
// applied (WIS_NoteSpeedFracsRead).
void WIS_NoteEditMatched(const ScenRec& scen, std::size_t index) noexcept;

// Notes that a calculation whose result a report shows read the class's
// speed fractions: every speed-fraction edit of the class applied so far
// is met. Costs a look at the watch when none awaits.
void WIS_NoteSpeedFracsRead(const ScenRec& scen, VehClass veh_class) noexcept;

// Called once the run has gone through every step of the scenario, while
// its watch lives: warns of each edit applied at steps that none applied,
// with what it did not meet, and of each speed-fraction edit applied whose
// class's fractions no calculation read afterwards; an edit the reader
// warned of is not told again. A run that stopped or failed part-way never
// comes here. `file` is the scenario file the run read; the scenario's
// lists are those the run converted to the model's units (speeds in mph).
void WIS_EditsNotApplied(const ScenRec& scen, std::string_view file);

}  // namespace zanto::scenario
