// I/M programmes: the subprogramme and programme records, the set's table of
// 16 programmes, the built-in programmes, the per-sub-area default schedules,
// the interim I/M constants, and the table operations (defaults, counting,
// key renumbering, look-up). Schedules of a scenario are in im_schedules.hpp.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace zanto::scenario {

inline constexpr int kIMSubprogMax = 10;    // subprogrammes per programme
inline constexpr int kIMProgSlots = 16;     // programmes per set
inline constexpr int kIMSchedItems = 9;     // items per area schedule
inline constexpr int kIMVehGroups = 7;      // vehicle groups LDA .. MCY
inline constexpr int kIMAreaCount = kNamedSubAreas;     // sub-areas with a default schedule

// One subprogramme: which vehicles are inspected and how (31 values).
struct IMSubprogram {
    std::int32_t min_myr = 0;               // IM-MinMYr, 1965..2040
    std::int32_t max_myr = 0;               // IM-MaxMYr
    std::int32_t min_age = 0;               // IM-MinAge, 0..45
    std::int32_t max_age = 0;               // IM-MaxAge
    std::int32_t frequency = 0;             // 0 change of ownership only, 1 annual, 2 biennial
    std::int32_t test_type = 0;             // 1 idle, 2 idle/2500, 3 IM240, 4 ASM
    std::int32_t visual_functional = 0;     // 1 none, 2 88 level, 3 full
    std::int32_t stringency = 0;            // 1..3 cutpoint set
    std::int32_t repair_cost_limit = 0;     // 1..4
    std::int32_t insp_effectiveness = 0;    // 1..3
    std::int32_t repair_effectiveness = 0;  // 1..3
    std::int32_t free_years = 0;            // 0..45
    std::int32_t skip = 0;                  // 0..45
    std::int32_t free_years_coo = 0;        // 0..45
    std::array<bool, kIMVehGroups> veh_included{};  // groups 1..7 at [0..6]
    bool bad_test = false;
    bool obd2 = false;
    std::int32_t tech_group = 0;            // 0 any, else 1..330
    std::int32_t hep = 0;                   // 0..99
    std::int32_t gross_polluter_years = 0;  // 0..45
    std::int32_t evap_test_type = 0;        // 0..3
    float coo_rate = 0.0f;                  // 0..1
    float roadside_rate = 0.0f;
    float rsd_rate = 0.0f;
    float td_rate = 0.0f;

    // Vehicle group g (1..7) included.
    bool group(int g) const { return g >= 1 && g <= kIMVehGroups && veh_included[static_cast<std::size_t>(g - 1)]; }
    bool operator==(const IMSubprogram&) const = default;
};

// One programme: key, description (at most 32 characters), start, and up to
// 10 subprogrammes of which the first `subprogram_count` are used.
struct IMProgram {
    std::int32_t key = 0;
    std::string description;
    std::int32_t start_year = 0;
    std::int32_t start_month = 0;
    std::int32_t subprogram_count = 0;
    std::array<IMSubprogram, kIMSubprogMax> sub{};

    // Subprogramme k, 1-based.
    IMSubprogram& subprog(int k) { return sub[static_cast<std::size_t>(k - 1)]; }
    const IMSubprogram& subprog(int k) const { return sub[static_cast<std::size_t>(k - 1)]; }
    bool operator==(const IMProgram&) const = default;
};

// A programme table: the count (-1 when the scenario file gave no I/M block)
// and 16 slots, 1-based.
struct IMProgramTable {
    std::int32_t count = -1;
    std::array<IMProgram, kIMProgSlots> slots{};

    IMProgram& slot(int i) { return slots[static_cast<std::size_t>(i - 1)]; }
    const IMProgram& slot(int i) const { return slots[static_cast<std::size_t>(i - 1)]; }
};

// The built-in programmes: slot 0 (the empty programme) and slots 1..16.
struct IMDefaultTable {
    std::array<IMProgram, kIMProgSlots + 1> slots{};
    IMProgram& slot(int i) { return slots[static_cast<std::size_t>(i)]; }
    const IMProgram& slot(int i) const { return slots[static_cast<std::size_t>(i)]; }
};

// One schedule item: programme key, start year, start month (1..12).
struct IMSchedItem {
    std::int32_t key = 0;
    std::int32_t start_year = 0;
    std::int32_t start_month = 0;
    bool operator==(const IMSchedItem&) const = default;
};

// One area's I/M schedule. A blank record has area 0, item count -1 and all
// items 0; area -1 marks a record with no area.
struct IMAreaSched {
    std::int32_t area = 0;
    std::int32_t item_count = -1;
    std::array<IMSchedItem, kIMSchedItems> items{};

    IMSchedItem& item(int i) { return items[static_cast<std::size_t>(i - 1)]; }
    const IMSchedItem& item(int i) const { return items[static_cast<std::size_t>(i - 1)]; }
    bool operator==(const IMAreaSched&) const = default;
};

// Default schedule of one sub-area: item count and 9 items.
struct IMAreaDefault {
    std::int32_t item_count = 0;
    std::array<IMSchedItem, kIMSchedItems> items{};
    IMSchedItem& item(int i) { return items[static_cast<std::size_t>(i - 1)]; }
    const IMSchedItem& item(int i) const { return items[static_cast<std::size_t>(i - 1)]; }
};

// Default schedules of sub-areas 1..69, 1-based.
struct IMAreaDataTable {
    std::array<IMAreaDefault, kIMAreaCount> areas{};
    IMAreaDefault& area(int sub_area) { return areas[static_cast<std::size_t>(sub_area - 1)]; }
    const IMAreaDefault& area(int sub_area) const { return areas[static_cast<std::size_t>(sub_area - 1)]; }
};

// Interim I/M constants by calendar year 2001..2040 and pollutant (THC as HC,
// CO, NOx).
using IMInterimConstTable = Table<float, Dim<int, 2001, 2040>, Dim<Pollutant, 1, 3>>;

// Program-wide I/M data.
IMProgramTable& IMProgTable();          // the open scenario set's programmes
IMDefaultTable& IMDefaultProgs();       // built-in programmes (IMSetDefaults)
IMAreaDataTable& IMAreaData();          // per-sub-area default schedules
IMInterimConstTable& IM_INTERIM_CONST();

// Fills IMDefaultProgs with the built-in programmes.
void IMSetDefaults();
// Sets IM_INTERIM_CONST to HC 0.357, CO 0.511, NOx 0.578 for every year.
void IMCopyConstDefaults();

// When the table's count is below 0, installs the 16 built-in slots and sets
// the count to the number of leading slots whose key is neither 0 nor 16.
void IMCountPrograms(IMProgramTable& table);
// Adds 1000 to every key 1..999 of the first `count` slots.
void IMRenumberPrograms(IMProgramTable& table);
// One more than the largest key of the 16 slots, at least 3001.
std::int32_t IMNextProgramKey(const IMProgramTable& table);
// Position 1..count of the first slot with the key; -1 when none.
int IMFindProgram(const IMProgramTable& table, std::int32_t key);
bool IMHasProgram(const IMProgramTable& table, std::int32_t key);

// Vehicle group 1..7 of a class and fuel: petrol and LPG classes 1, 2, 3 give
// 1, 2, 3; 4..14 give 4; 15 gives 6; 16 gives 7; 17 gives 2; 18..21 give 4;
// diesel the same with 5 in place of 4.
int IMGroupOf(Fuel fuel, VehClass cls);

// Names shown by the I/M editors: the vehicle groups (1..7) and the cutpoint
// set of a test type (1..4) and stringency (1..3); "" where there is none.
const std::string& IMVehGroupName(int group);
const std::string& IMCutpointName(int test_type, int stringency);

}  // namespace zanto::scenario
