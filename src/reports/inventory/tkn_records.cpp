// The detailed inventory file: header, column line, level records and
// speed-bin records (see the header).
#include "reports/inventory/tkn_records.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "core/units.hpp"
#include "data/pm_size.hpp"
#include "data/step_trace.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/work/inv_acc.hpp"
#include "reports/inventory/report_header.hpp"
#include "core/name_tables.hpp"
#include "reports/report_output.hpp"
#include "scenario/areas.hpp"
#include "scenario/validation.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

constexpr std::string_view kRecRoutine = "Print_Tkn_Rec";
constexpr std::string_view kSpeedRoutine = "Print_Tkn_Speeds";
constexpr std::string_view kHeadRoutine = "Print_Tkn_Header";
constexpr std::string_view kLineRoutine = "Tkn_SpeedLine";

constexpr int kWithIM = 2;
using units::kKmPerMile;
constexpr int kMaxSpeedBins = 90;

// The record being built: one buffer for the program, grown as needed and
// never cut; its capacity stays from one record to the next.
std::string& tkn_line() {
    static std::string line = [] {
        std::string s;
        s.reserve(1024);
        return s;
    }();
    return line;
}

void drop_trailing_blanks(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

void tkn_start(std::string_view first) {
    std::string& l = tkn_line();
    l.assign(TrimRight(first));
}

// Appends "," and the text (after dropping the line's trailing blanks).
void Tkn_AddStr(std::string_view text) {
    std::string& l = tkn_line();
    drop_trailing_blanks(l);
    l += ',';
    l += text;
}

void Tkn_AddInt(int value) { Tkn_AddStr(IntToText(value)); }

// The column name of a field, for the message of a value that cannot be
// written.
std::string column_name(int hc_choice, int field) {
    const std::string line = TknColumnLine(hc_choice);
    std::size_t start = 0;
    for (int f = 1; f < field; ++f) start = line.find(',', start) + 1;
    return line.substr(start, line.find(',', start) - start);
}

void Tkn_AddReal(float value, int hc_choice, int field, std::string_view routine) {
    if (!std::isfinite(value)) RequireFinite(kTknUnit, value, column_name(hc_choice, field), routine);
    Tkn_AddStr(RealToTextF(value, std::nullopt, "0"));
}

void tkn_write(std::string_view routine) {
    std::string& l = tkn_line();
    drop_trailing_blanks(l);
    WriteRecord(kTknUnit, l, routine);
}

// The pollutant of a slot, the HC choice for slot 1 (a valid choice, 1, 8, 9
// or 11: choices_valid is asked first).
Pollutant slot_pollutant(const TknSlot& slot, int hc_choice) {
    return slot.pollutant == Pollutant::THC ? index_from<Pollutant>(hc_choice) : slot.pollutant;
}

// Fields RecType to Period of a record.
void lead_fields(std::string_view rec_type, std::string_view label, const scenario::ScenRec& scen,
                 const RunPosition& pos, int time_index) {
    tkn_start(rec_type);
    Tkn_AddInt(pos.scenario);
    Tkn_AddInt(pos.cal_year);
    std::string area(TrimRight(scenario::AreaTitle_ScenSub(scen, pos.sub_area)));
    std::replace(area.begin(), area.end(), ',', ';');
    Tkn_AddStr(area);
    // Class 0 and negative classes name no row of the code table.
    Tkn_AddStr(index_value(pos.veh_class) >= 1 && index_value(pos.veh_class) <= kReportRows ? VehClassCode(index_value(pos.veh_class))
                                                                  : std::string_view("AllVeh"));
    if (pos.model_year < 0) Tkn_AddStr("AllMYr");
    else Tkn_AddInt(pos.model_year);
    Tkn_AddStr(TrimRight(label));
    if (time_index > 24) Tkn_AddStr("Day");
    else Tkn_AddInt(time_index);
}

// The scenario choices a record depends on; a code-built scenario may carry
// others, and then nothing is written.
bool choices_valid(const scenario::ScenRec& scen, std::string_view routine) {
    if (scenario::IsValidHCMode(scen.hc_mode) && scenario::IsValidPMMode(scen.pm_mode)) return true;
    ErrorMsg(routine, "HC choice " + IntToText(scen.hc_mode) + " or PM choice " + IntToText(scen.pm_mode) +
                          " has no columns: nothing written to \"" + UnitFileName(kTknUnit) + "\".");
    return false;
}

bool time_index_valid(int time_index) { return time_index >= 1 && time_index <= kLastTimeIndex; }

// The processes of the columns: the hydrocarbons' six, the running and start
// exhaust of the others.
constexpr Process kHcProcesses[] = {Process::RunningExhaust, Process::StartExhaust, Process::TotalDiurnal,
                                    Process::HotSoak,        Process::RunningLoss,  Process::TotalResting};
constexpr Process kExhaustProcesses[] = {Process::RunningExhaust, Process::StartExhaust};

}  // namespace

const std::array<TknSlot, kTknSlotCount>& TknSlots() {
    static const std::array<TknSlot, kTknSlotCount> slots{{
        {Pollutant::THC, "", kHcProcesses},
        {Pollutant::CO, "CO", kExhaustProcesses},
        {Pollutant::NOx, "NOx", kExhaustProcesses},
        {Pollutant::NOx, "NO2", kExhaustProcesses},
        {Pollutant::CO2, "CO2", kExhaustProcesses},
        {Pollutant::PM, "PM30", kExhaustProcesses},
        {Pollutant::PM, "PM10", kExhaustProcesses},
        {Pollutant::PM, "PM2.5", kExhaustProcesses},
        {Pollutant::Pb, "Pb", {}},
        {Pollutant::SOx, "SOx", {}},
    }};
    return slots;
}

std::string TknColumnLine(int hc_choice) {
    std::string line = "RecType,ScenNum,CalYr,Area,Veh,MdlYr,Tech,Period,Pop,VKT,Trips";
    for (const TknSlot& slot : TknSlots()) {
        const std::string_view name = slot.pollutant == Pollutant::THC ? PollutantShortName(hc_choice) : slot.name;
        for (Process p : slot.processes) {
            line += ',';
            line += name;
            line += '_';
            line += ProcessCode(p);
        }
    }
    return line;
}

float TknPmConverted(int k, int choice, DetailTable table, Process process, const std::array<float, 6>& stored) {
    const auto part = [&](DetailTable u) {
        const int tb = index_value(u);
        const float divisor = data::PM_SIZE_FRAC(choice, tb, process);
        if (divisor == 0.0f) return 0.0f;
        return stored[static_cast<std::size_t>(tb - 1)] * (data::PM_SIZE_FRAC(k, tb, process) / divisor);
    };
    if (table == kTabGas) return part(kTabNonCat) + part(kTabCat);
    if (table == kTabTotal) return part(kTabNonCat) + part(kTabCat) + part(kTabDiesel) + part(kTabLPG);
    return part(table);
}

std::string TknSpeedLabel(int upper_mph, DetailTable table) {
    // The factor 1.6 in integer arithmetic, so that 5 mph is 8 and not 7.
    return "Spd" + IntToTextMinW(upper_mph * 16 / 10, 3) + "_" + std::string(DetailTableCode(index_value(table)));
}

int TknTopSpeedBin(int level, int bins) {
    const InvAccRec& acc = InvAcc();
    const std::uint8_t written = InvAccFullClearing() ? kAllTables : WrittenTables(InvMember::SpeedEmissions, level);
    if (written == 0) return 0;
    bins = std::clamp(bins, 0, kMaxSpeedBins);
    for (int bin = bins; bin >= 1; --bin) {
        const SpeedBin b = index_from<SpeedBin>(bin);
        double sum = 0.0;
        for (DetailTable tb : index_range(kTabNonCat, kTabTotal)) {
            if ((written & TableBit(tb)) == 0) continue;
            for (int t = 1; t <= kLastTimeIndex; ++t)
                for (InvPolSlot g : index_range<InvPolSlot>(1, kInvPolSlots))
                    sum += static_cast<double>(acc.speed_emissions(1, g, b, tb, t, level)) +
                           static_cast<double>(acc.speed_emissions(2, g, b, tb, t, level));
        }
        if (sum > 0.0) return bin;
    }
    return 0;
}

void Tkn_SpeedLine(std::string_view rec_type, std::string_view label, int level, const scenario::ScenRec& scen,
                   const RunPosition& pos, SpeedBin bin, DetailTable table, int time_index) {
    const InvAccRec& acc = InvAcc();
    const int hc = scen.hc_mode;
    lead_fields(rec_type, label, scen, pos, time_index);
    Tkn_AddReal(acc.activity(table, time_index, kActPop, level), hc, 9, kLineRoutine);
    Tkn_AddReal(acc.speed_travel(table, time_index, bin, level) * kKmPerMile, hc, 10, kLineRoutine);
    Tkn_AddStr("0");
    int field = 11;
    for (const TknSlot& slot : TknSlots()) {
        const InvPolSlot g = InvPolSlotOf(slot_pollutant(slot, hc));
        for (Process p : slot.processes) {
            ++field;
            if (p == kTknRunex)
                Tkn_AddReal(acc.speed_emissions(kWithIM, g, bin, table, time_index, level), hc, field, kLineRoutine);
            else
                Tkn_AddStr("0");
        }
    }
    tkn_write(kLineRoutine);
}

}  // namespace zanto::reports

namespace zanto::reports {

using scenario::ScenRec;

using reports::kTknUnit;

void Print_Tkn_Header(ScenRec& scen, RunPosition& pos) {
    data::TraceStep("Print_Tkn_Header");
    if (!reports::choices_valid(scen, reports::kHeadRoutine)) return;
    reports::Print_Header(scen, pos, kTknUnit, 0, 0);
    reports::WriteRecord(kTknUnit, reports::TknColumnLine(scen.hc_mode), reports::kHeadRoutine);
}

void Print_Tkn_Rec(std::string_view rec_type, std::string_view label, int level, ScenRec& scen, RunPosition& pos,
                   DetailTable table, int time_index) {
    data::TraceStep("Print_Tkn_Rec", level * 1000 + index_value(table) * 100 + time_index);
    using namespace reports;
    if (level < kLevelTechGroup || level > kLevelCalYear || table < kTabNonCat || table > kTabTotal ||
        !time_index_valid(time_index)) {
        ErrorMsg(kRecRoutine, "Level " + IntToText(level) + ", table " + IntToText(index_value(table)) +
                                  " or time index " + IntToText(time_index) +
                                  " is outside 1-5, 1-6 or 1-25: no record written to \"" + UnitFileName(kTknUnit) +
                                  "\".");
        return;
    }
    if (!choices_valid(scen, kRecRoutine)) return;
    const InvAccRec& acc = InvAcc();
    const int hc = scen.hc_mode;
    const int pm_choice = scen.pm_mode;
    lead_fields(rec_type, label, scen, pos, time_index);
    Tkn_AddReal(acc.activity(table, time_index, kActPop, level), hc, 9, kRecRoutine);
    Tkn_AddReal(acc.activity(table, time_index, kActTravel, level) * kKmPerMile, hc, 10, kRecRoutine);
    Tkn_AddReal(acc.activity(table, time_index, kActTrips, level), hc, 11, kRecRoutine);

    int pm_ordinal = 0;
    int nox_count = 0;
    int field = 11;
    for (const TknSlot& slot : TknSlots()) {
        const Pollutant g = slot_pollutant(slot, hc);
        const InvPolSlot gs = InvPolSlotOf(g);
        if (g == Pollutant::PM) ++pm_ordinal;
        if (g == Pollutant::NOx) ++nox_count;
        for (Process p : slot.processes) {
            ++field;
            float value = 0.0f;
            if (g == Pollutant::PM && pm_ordinal != pm_choice) {
                std::array<float, 6> stored{};
                for (DetailTable u : index_range(kTabNonCat, kTabTotal))
                    stored[static_cast<std::size_t>(index_value(u) - 1)] =
                        acc.emissions(kWithIM, gs, p, u, time_index, level);
                value = TknPmConverted(pm_ordinal, pm_choice, table, p, stored);
            } else if (g == Pollutant::NOx && nox_count > 1) {
                value = acc.no2(kWithIM, p, table, time_index, level);
            } else {
                value = acc.emissions(kWithIM, gs, p, table, time_index, level);
            }
            Tkn_AddReal(value, hc, field, kRecRoutine);
        }
    }
    tkn_write(kRecRoutine);
}

void Print_Tkn_Speeds(std::string_view rec_type, ScenRec& scen, RunPosition& pos, int time_index) {
    data::TraceStep("Print_Tkn_Speeds", time_index);
    using namespace reports;
    const int level = InvLevelOfLabel(rec_type);
    if (level == 0) return;  // names no level: nothing to write
    if (!time_index_valid(time_index)) {
        ErrorMsg(kSpeedRoutine, "Time index " + IntToText(time_index) +
                                    " is outside 1-25: no speed-bin records written to \"" + UnitFileName(kTknUnit) +
                                    "\".");
        return;
    }
    std::array<float, kMaxSpeedBins> mids{};
    std::array<float, kMaxSpeedBins> tops{};
    const int bins = Get_SpeedBinMids(scen.talvek_speed_bin, mids, tops);
    // A level's records are written for its time indices in order, with
    // nothing changing the level in between: the top bin found at the first
    // index serves the following ones of the same sequence.
    static struct {
        const ScenRec* scen = nullptr;
        int level = 0, bins = 0, time_index = -1, top = 0;
    } last;
    if (last.scen != &scen || last.level != level || last.bins != bins || time_index != last.time_index + 1) {
        last.scen = &scen;
        last.level = level;
        last.bins = bins;
        last.top = TknTopSpeedBin(level, bins);
    }
    last.time_index = time_index;
    const int top = last.top;
    if (top == 0) return;
    if (!choices_valid(scen, kSpeedRoutine)) return;
    for (DetailTable table : index_range(kTabGas, kTabTotal))
        for (SpeedBin b : index_range<SpeedBin>(1, top)) {
            const int upper = static_cast<int>(std::lround(tops[static_cast<std::size_t>(index_value(b) - 1)]));
            Tkn_SpeedLine(rec_type, TknSpeedLabel(upper, table), level, scen, pos, b, table, time_index);
        }
}

namespace {

bool detail_speeds(const scenario::ScenRec& scen) { return scen.talvek_rpt(6, 3); }

}  // namespace

bool AnyDetailOption(const scenario::ScenRec& scen) {
    const auto& f = scen.talvek_rpt;
    return f(6, 1) || f(6, 2) || f(6, 3);
}

void Print_Level_Records(std::string_view label, scenario::ScenRec& scen, RunPosition& pos) {
    static const std::string kTables[] = {PadRight("GAS", 16), PadRight("DSL", 16), PadRight("LPG", 16),
                                          PadRight("TOT", 16)};
    const int level = InvLevelOfLabel(label);
    for (int t = scenario::Get_FirstHourSlot(scen); t <= kDaySlot; ++t) {
        if (level != 0) {
            for (DetailTable table : index_range(kTabGas, kTabTotal))
                Print_Tkn_Rec(label, kTables[index_value(table) - index_value(kTabGas)], level, scen, pos, table, t);
        }
        if (detail_speeds(scen)) Print_Tkn_Speeds(label, scen, pos, t);
    }
}

int InvLevelOfLabel(std::string_view label) {
    const std::string n(TrimRight(UpperCase(label)));
    if (n == "MYR" || n == "MY") return kLevelModelYear;
    if (n == "VEH" || n == "VH") return kLevelVehClass;
    if (n == "AREA" || n == "AR") return kLevelArea;
    if (n == "CYR" || n == "CY") return kLevelCalYear;
    return 0;
}

}  // namespace zanto::reports
