// The end-of-step dispatch by scenario type.
#include "engine/run/step_dispatch.hpp"

#include "core/text.hpp"
#include "engine/run/inv_acc.hpp"
#include "engine/run/step_entries.hpp"
#include "scenario/model_dims.hpp"

#include <string>

namespace zanto::engine {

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
            for (int table = kTabGas; table <= kTabTotal; ++table)
                Print_Tkn_Rec(label, kTables[table - kTabGas], level, scen, pos, table, t);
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

void EndModelYearStep(scenario::ScenRec& scen, RunPosition& pos) {
    switch (scen.mode) {
        case scenario::kModeZanto:
            Print_Impacts(2, scen, pos);
            break;
        case scenario::kModeQuilmard:
            Quilmard_Calc(scen, pos);
            break;
        case scenario::kModeTalvek:
            Rollup_Level(kLevelModelYear, scen);
            if (AnyDetailOption(scen)) Print_Level_Records("MY", scen, pos);
            break;
        default:
            break;
    }
}

void EndVehClassStep(scenario::ScenRec& scen, RunPosition& pos, scenario::IMProgramTable& programs) {
    switch (scen.mode) {
        case scenario::kModeZanto:
            Print_Impacts(3, scen, pos);
            Print_Impacts(4, scen, pos);
            break;
        case scenario::kModeQuilmard:
            Print_Cyw(scen, pos, programs);
            Print_Out(scen, pos, programs);
            break;
        case scenario::kModeTalvek:
            if (AnyDetailOption(scen)) {
                Rollup_Level(kLevelVehClass, scen);
                pos.model_year = -1;
                Print_Level_Records("Vh", scen, pos);
            }
            if (scen.talvek_rpt(5, 1)) Print_Wt(3, scen, pos);
            break;
        default:
            break;
    }
}

}  // namespace zanto::engine
