// Diagnostic dumps of the inventory calculation (see the header).
#include "engine/inventory/talvek_dumps.hpp"

#include "core/checked_output.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/rate_dumps.hpp"
#include "core/name_tables.hpp"

#include <string>
#include <string_view>

namespace zanto::engine {

namespace {

using namespace dump_text;

// Program-life state: titles pending, label lines pending (7383, 7385), and
// the title of 7686 pending.
struct DumpFlags {
    // Index 0 belongs to unit 7383 and index 1 to unit 7385, so each file gets its own title.
    bool title[2] = {true, true};
    // Starts false because writing the title is what sets it; the label line therefore follows the
    // title.
    bool labels[2] = {false, false};
    // Covers both the title and the label line of unit 7686, which are written together.
    bool hdv_title = true;
};

// One instance, built on the first call and shared by the dump routines, so what is pending
// carries over from call to call.
DumpFlags& flags() {
    static DumpFlags f;
    return f;
}

void Line(int unit, std::string_view text, std::string_view routine) { CheckedWriteLine(unit, text, routine); }

// "V" for evaporative or "X" for exhaust, then the group's id from the matching slot list. A slot
// outside 1..kTgSlotCount is not looked up and shows id 0.
std::string GroupLabel(const TalvekDumpKey& k) {
    const TgSlotList& list = k.evap ? TG_SLOTS().evap : TG_SLOTS().exh;
    const int id = k.slot >= 1 && k.slot <= kTgSlotCount ? list.id(k.slot) : 0;
    return (k.evap ? "V" : "X") + Iw(id, 3);
}

std::string ModeName(BasicMode mode, bool evap) {
    return std::string(TrimRight(BModeName(mode, evap ? 1 : 3)));
}

// Model year, group label, [regime group,] pollutant, mode, process, class,
// table, hour, joined by single blanks.
std::string Head(const TalvekDumpKey& k, const RegimeSet* regime_group) {
    // Index 1 gives 1965 and index 76 gives 2040.
    std::string s = I(k.model_year_index + 1964);
    s += ' ';
    s += GroupLabel(k);
    // A null pointer leaves the column out, as the unit 7686 labels have no IR.
    if (regime_group) {
        s += ' ';
        s += I(index_value(*regime_group));
    }
    // The order must match "Pl IM BM Vh TT" in the label lines: the mode stands under IM and the
    // process under BM.
    for (int v : {index_value(k.pollutant), index_value(k.mode), index_value(k.process), index_value(k.veh_class),
                  index_value(k.table)}) {
        s += ' ';
        s += I(v);
    }
    s += ' ';
    s += Iw(k.hour, 2);
    return s;
}

// The code texts: pollutant, mode name, process, class, table.
void AddCodes(std::string& s, const TalvekDumpKey& k, bool evap_names) {
    // Kept in a named string because the loop below holds only a view of it; a view of a temporary
    // would dangle.
    const std::string mode = ModeName(k.mode, evap_names);
    for (std::string_view piece :
         {TrimRight(zanto::PollutantShortName(k.pollutant)), std::string_view(mode),
          TrimRight(zanto::ProcessCode(k.process)), TrimRight(zanto::VehClassCode(k.veh_class)),
          TrimRight(zanto::DetailTableCode(index_value(k.table)))}) {
        s += '\t';
        s += piece;
    }
}

}  // namespace

void ResetTalvekDumpsForTest() noexcept { flags() = DumpFlags{}; }

void Dump_Talvek_Calc(int unit, const TalvekDumpKey& k, const TalvekDumpValues& v) {
    static constexpr std::string_view kRoutine = "Dump_Talvek_Calc";
    if (k.veh_class != VehClass::TAXI || k.process != Process::RunningExhaust) return;
    // Any other unit leaves here, so the index below is valid for both flag arrays.
    if (unit != kTalvekDumpUnit && unit != kTalvekRegDumpUnit) return;
    const int u = unit == kTalvekRegDumpUnit ? 1 : 0;
    DumpFlags& st = flags();
    // On a unit's first row both blocks run in the same call: the title sets the labels pending,
    // and the next test writes them ahead of the row.
    if (st.title[u]) {
        Line(unit,
             u == 0 ? "Dumping values from Talvek_Calc: Original"
                    : "Dumping values from Talvek_Calc: BER (Regime-Specific) x CFAC (Regime-Specific)",
             kRoutine);
        st.title[u] = false;
        st.labels[u] = true;
    }
    if (st.labels[u]) {
        Line(unit,
             "MY Tc IR Pl IM BM Vh TT Hr\tBER_X_CFAC\tIMBER_X_CFAC\tActivity\tTechPopFrac\tPollu\tIM_Id\tBMode\t"
             "Veh\tTTech\tCFAC\tIM_CFAC\tStdRatio",
             kRoutine);
        st.labels[u] = false;
    }
    // The regime group is passed for both units, so rows of unit 7383 fill the IR column too.
    std::string line = Head(k, &v.regime_group);
    line.reserve(200);
    for (const std::string& piece : {R(v.ber_x_cfac), R(v.imber_x_cfac), R(v.activity), Rd(v.tech_pop_frac, 4)}) {
        line += '\t';
        line += piece;
    }
    AddCodes(line, k, k.evap);
    for (float x : {v.cfac, v.im_cfac, v.std_ratio}) {
        line += '\t';
        line += R(x);
    }
    // The row ends in a tab: 13 tabs against 12 in the label line, so splitting on tabs gives an
    // empty fourteenth field.
    line += '\t';
    Line(unit, line, kRoutine);
}

void Dump_Talvek_HDV_IM(const TalvekDumpKey& k, const TalvekHdvValues& v) {
    static constexpr std::string_view kRoutine = "Dump_Talvek_HDV_IM";
    // Tested before the flags, so the title stays pending until a row qualifies.
    if (!OptionIsSet(OptionFlag::GEN2) || k.veh_class != VehClass::LGV6 ||
        (k.table != kTabNonCat && k.table != kTabCat) || k.evap || k.process != Process::RunningExhaust)
        return;
    DumpFlags& st = flags();
    if (st.hdv_title) {
        st.hdv_title = false;
        Line(kTalvekHdvDumpUnit, "Dumping HDV IM values from Talvek_Calc", kRoutine);
        Line(kTalvekHdvDumpUnit,
             "MY Tc Pl IM BM Vh TT Hr\tHDV_IM\tUse_MDV\tUse_Lookup\tIM_Ben\tPol\tIMode\tBMode\tVeh\tTTech",
             kRoutine);
    }
    std::string line = Head(k, nullptr);
    for (const std::string& piece :
         {LogicalToText(v.hdv_im), LogicalToText(v.use_mdv), LogicalToText(v.use_lookup), R(v.im_ben)}) {
        line += '\t';
        line += piece;
    }
    // The exhaust mode names always fit here, since evaporative groups have already returned.
    AddCodes(line, k, false);
    Line(kTalvekHdvDumpUnit, line, kRoutine);
}

}  // namespace zanto::engine
