// The heavy-duty adjustment programmes and their factor lookup.
#include "engine/factors/hd_adjust.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"

#include <initializer_list>

namespace zanto::engine {

namespace {

// The single table behind these functions, created with default values on first use: HDAdj_Init
// fills it, HDAdj_Factor reads it and HD_ADJ hands it out as const.
HDAdjTable& table() {
    static HDAdjTable t;
    return t;
}

bool g_init_done = false;

// Class numbers count from 1 and the array from 0; nothing is checked here, so the lists passed in
// must stay within 1..21.
void set_flags(std::array<bool, 21>& flags, std::initializer_list<int> classes) {
    for (int c : classes) flags[static_cast<std::size_t>(c - 1)] = true;
}

void set_modes(std::array<bool, 10>& flags, int first, int last) {
    for (int m = first; m <= last; ++m) flags[static_cast<std::size_t>(m - 1)] = true;
}

// Programme 1: calendar years, model years and the five factors of rows 1..15.
struct IdleRow {
    int cy0, cy1, my0, my1;
    float hc, co, nox, pm, co2;
};
// The two calendar blocks do not overlap, nor do the model years within a block, so at most one
// row fits a vehicle. Model years from 2010 have a row only in the later block.
constexpr IdleRow kIdleRows[15] = {
    {2005, 2007, 1965, 1986, 0.85f, 0.85f, 0.85f, 0.85f, 0.85f},
    {2005, 2007, 1987, 1990, 0.85f, 0.85f, 0.85f, 0.85f, 0.85f},
    {2005, 2007, 1991, 1993, 0.85f, 0.85f, 0.85f, 0.85f, 0.85f},
    {2005, 2007, 1994, 1997, 0.85f, 0.85f, 0.85f, 0.85f, 0.85f},
    {2005, 2007, 1998, 2002, 0.85f, 0.85f, 0.85f, 0.85f, 0.85f},
    {2005, 2007, 2003, 2006, 0.85f, 0.85f, 0.85f, 0.85f, 0.85f},
    {2005, 2007, 2007, 2009, 0.85f, 0.85f, 0.85f, 0.85f, 0.85f},
    {2008, 2040, 1965, 1986, 0.276f, 0.232f, 0.377f, 0.285f, 0.536f},
    {2008, 2040, 1987, 1990, 0.378f, 0.253f, 0.3f, 0.441f, 0.536f},
    {2008, 2040, 1991, 1993, 0.441f, 0.264f, 0.274f, 0.546f, 0.536f},
    {2008, 2040, 1994, 1997, 0.519f, 0.276f, 0.262f, 0.684f, 0.536f},
    {2008, 2040, 1998, 2002, 0.649f, 0.292f, 0.252f, 0.931f, 0.536f},
    {2008, 2040, 2003, 2006, 0.762f, 0.304f, 0.248f, 1.163f, 0.536f},
    {2008, 2040, 2007, 2009, 0.967f, 0.781f, 0.758f, 1.236f, 0.875f},
    {2008, 2040, 2010, 2040, 1.07f, 1.019f, 1.013f, 1.155f, 1.045f},
};

// Programmes 2 and 3: share A by calendar-year block (2002 .. 2015 each
// alone, then 2016-2020), share B by model year 1993..1998.
constexpr float kReflashA[15] = {0.04f,  0.059f, 0.105f, 0.5f,   0.705f, 0.725f, 0.745f, 0.765f,
                                 0.785f, 0.805f, 0.825f, 0.845f, 0.865f, 0.885f, 0.9f};
// The first index picks the programme (0 for T7, 1 for T6), the second the model year from 1993. A
// zero share, as T6 has for 1993 to 1995, leaves the multiplier at 1.
constexpr float kReflashB[2][6] = {{0.35f, 0.9f, 0.9f, 0.95f, 0.95f, 0.95f},
                                   {0.0f, 0.0f, 0.0f, 0.05f, 0.15f, 0.75f}};
constexpr std::array<float, 5> kReflashFactors{1.0f, 1.0f, 0.77f, 1.06f, 1.0f};

// Writes 15 calendar blocks times 6 model years, exactly the 90 rows a programme holds, so adding
// a block or a model year also needs a larger kHDAdjRows.
void fill_reflash(HDAdjProgram& prog, const float (&b)[6]) {
    int row = 0;
    for (int block = 0; block < 15; ++block) {
        const int cy0 = 2002 + block;
        // Blocks 0 to 13 are the single years 2002 to 2015; block 14 runs from 2016 to 2020, after
        // which no reflash row matches.
        const int cy1 = block == 14 ? 2020 : cy0;
        for (int my = 0; my < 6; ++my) {
            HDAdjRow& r = prog.rows[static_cast<std::size_t>(row++)];
            r.first_cal_year = cy0;
            r.last_cal_year = cy1;
            r.first_model_year = r.last_model_year = 1993 + my;
            r.share_a = kReflashA[block];
            r.share_b = b[my];
            r.factor = kReflashFactors;
        }
    }
}

}  // namespace

// Does not fill the table itself: read before HDAdj_Init has run, the programmes still hold their
// default values.
const HDAdjTable& HD_ADJ() { return table(); }

int HD_POL_COL(Pollutant pollutant) noexcept {
    switch (pollutant) {
    case Pollutant::THC: case Pollutant::TOG: case Pollutant::VOC: return 1;
    case Pollutant::CO: return 2;
    case Pollutant::NOx: return 3;
    case Pollutant::PM: return 4;
    case Pollutant::CO2: return 5;
    // Column 0 must not reach the row lookup, which subtracts 1 to index the factors; HD_POL_ON
    // screens it out.
    default: return 0;
    }
}

bool HD_POL_ON(Pollutant pollutant) noexcept { return HD_POL_COL(pollutant) != 0; }

void HDAdj_Init() {
    // The table is reset below, so a second pass would also switch off any programme made active
    // since the first.
    if (g_init_done) return;
    g_init_done = true;
    HDAdjTable& t = table();
    t = HDAdjTable{};
    constexpr int kDiesel = 2;

    HDAdjProgram& idle = t[0];
    idle.number = 1;
    idle.name = "HDDT Idle Adjustment";
    set_flags(idle.classes, {8, 9, 10, 11, 12, 13, 19});
    idle.fuels[kDiesel - 1] = true;
    set_modes(idle.modes, 7, 7);
    idle.first_cal_year = 2005;
    for (std::size_t i = 0; i < 15; ++i) {
        const IdleRow& s = kIdleRows[i];
        HDAdjRow& r = idle.rows[i];
        r.first_cal_year = s.cy0;
        r.last_cal_year = s.cy1;
        r.first_model_year = s.my0;
        r.last_model_year = s.my1;
        // With both shares at 1 the row's factor applies whole: 1 + 1 x 1 x (0.252 - 1) = 0.252.
        r.share_a = r.share_b = 1.0f;
        r.factor = {s.hc, s.co, s.nox, s.pm, s.co2};
    }

    HDAdjProgram& t7 = t[1];
    t7.number = 2;
    t7.name = "Chip Reflash (T7)";
    set_flags(t7.classes, {8, 9, 10, 11, 12, 13, 19});
    t7.fuels[kDiesel - 1] = true;
    // Mode 7 is shared with the idle programme, which has the same classes, so with both active
    // their multipliers combine.
    set_modes(t7.modes, 1, 7);
    t7.first_cal_year = 2002;
    fill_reflash(t7, kReflashB[0]);

    HDAdjProgram& t6 = t[2];
    t6.number = 3;
    t6.name = "Chip Reflash (T6)";
    set_flags(t6.classes, {6, 7, 18});
    t6.fuels[kDiesel - 1] = true;
    set_modes(t6.modes, 1, 7);
    t6.first_cal_year = 2002;
    fill_reflash(t6, kReflashB[1]);
}

float HDAdj_Factor(int cal_year, int model_year, VehClass cls, Pollutant pol, BasicMode basic_mode, Fuel fu) {
    HDAdj_Init();
    const int veh_class = index_value(cls), pollutant = index_value(pol), mode = index_value(basic_mode);
    const int fuel = index_value(fu);
    // Guards the array indexes below. Fuel is left out on purpose of the message: a value outside
    // 1..3 just matches no programme and gives 1.0.
    if (veh_class < 1 || veh_class > 21 || pollutant < 1 || pollutant > 11 || mode < 1 || mode > 10) {
        ErrorMsg("HDAdj_Factor", "Vehicle class, pollutant or basic mode out of range: " + IntToText(veh_class) +
                                     ", " + IntToText(pollutant) + ", " + IntToText(mode));
        return 1.0f;
    }
    float f = 1.0f;
    for (const HDAdjProgram& prog : table()) {
        if (!prog.active || cal_year < prog.first_cal_year) continue;
        if (!prog.classes[static_cast<std::size_t>(veh_class - 1)]) continue;
        if (fuel < 1 || fuel > 3 || !prog.fuels[static_cast<std::size_t>(fuel - 1)]) continue;
        if (!prog.modes[static_cast<std::size_t>(mode - 1)]) continue;
        // The test depends on the pollutant alone, so it is met at the first programme that gets
        // this far, while f is still 1.
        if (!HD_POL_ON(pol)) return f;
        for (const HDAdjRow& r : prog.rows) {
            if (cal_year < r.first_cal_year || cal_year > r.last_cal_year || model_year < r.first_model_year ||
                model_year > r.last_model_year)
                continue;
            const float factor = r.factor[static_cast<std::size_t>(HD_POL_COL(pol) - 1)];
            // For T7, calendar year 2010, model year 1994 and NOx: 1 + 0.785 x 0.9 x (0.77 - 1) =
            // about 0.838.
            f = f * (1.0f + r.share_a * r.share_b * (factor - 1.0f));
            // Ends the row search only; the next programme can still multiply f.
            break;
        }
    }
    return f;
}

void HDAdj_SetActiveForTest(int program, bool active) {
    // Filling first matters: otherwise the first later lookup would reset the table and lose the
    // flag set here.
    HDAdj_Init();
    if (program < 1 || program > kHDAdjPrograms) return;
    table()[static_cast<std::size_t>(program - 1)].active = active;
}

}  // namespace zanto::engine
