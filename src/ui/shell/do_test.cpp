// The population check listing (see do_test.hpp).
#include "ui/shell/do_test.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/activity.hpp"
#include "engine/activity/pop_dumps.hpp"
#include "platform/platform.hpp"
#include "reports/report_output.hpp"
#include "scenario/areas.hpp"

#include <filesystem>
#include <string>

namespace zanto::ui::shell {

namespace {

constexpr const char* kRoutine = "DumpPopByAge";
constexpr const char* kFileName = "PopByAge.txt";
bool g_created = false;

// The first listing of the program run creates the file, later ones follow
// it (also after a run closed the channel).
void open_listing() {
    ChannelTable& ch = channels();
    if (ch.is_open(kPopByAgeUnit)) return;
    const std::string path = (std::filesystem::path(platform::startup_directory()) / kFileName).string();
    const int status = ch.open(kPopByAgeUnit, path, g_created ? OpenMode::Append : OpenMode::Write);
    if (status != 0) FailInputFile(kRoutine, OpenErrText(status, path, "WRITE"));
    g_created = true;
}

void header() {
    CheckedWriteLine(kPopByAgeUnit, "Veh\tAge\tPopTot\tPop(Gas)\tPop(Dsl)\tPop(LPG)", kRoutine);
}

// One class and age row: "Tot" (age 0) or the age, then the four fuel
// slots in the order all fuels, petrol, diesel, LPG.
void row(reports::ReportLine& line, int v, int age, const double (&pop)[4]) {
    line.i(v, 3, "Veh").ch('\t');
    if (age == 0) line.text("Tot");
    else line.i(age, 3, "Age");
    static constexpr const char* kFields[4] = {"PopTot", "Pop(Gas)", "Pop(Dsl)", "Pop(LPG)"};
    for (int k = 0; k < 4; ++k) line.ch('\t').e(pop[k], 14, 7, kFields[k]);
    line.write();
}

// The 21 blocks of a total line and 45 age lines; sub_area 0 sums all
// sub-area slots.
void block(int sub_area) {
    const data::AreaAgePopTable& pop = data::ALL_AREA_AGE_POP();
    constexpr Fuel kOrder[4] = {Fuel::All, Fuel::Petrol, Fuel::Diesel, Fuel::LPG};
    const int lo = sub_area == 0 ? 1 : sub_area;
    const int hi = sub_area == 0 ? kSubAreaSlots : sub_area;
    reports::ReportLine line(kPopByAgeUnit, kRoutine);
    for (VehClass v : kVehClasses) {
        double by_age[kAgeCount + 1][4] = {};
        for (Age a : kVehAges)
            for (int k = 0; k < 4; ++k)
                for (SubArea s : index_range<SubArea>(lo, hi))
                    by_age[index_value(a)][k] += static_cast<double>(pop(a, v, kOrder[k], s));
        double total[4] = {};
        for (int a = 1; a <= kAgeCount; ++a)
            for (int k = 0; k < 4; ++k) total[k] += by_age[a][k];
        row(line, index_value(v), 0, total);
        for (int a = 1; a <= kAgeCount; ++a) row(line, index_value(v), a, by_age[a]);
    }
}

}  // namespace

const char* PopByAgeFileName() { return kFileName; }

void ResetDoTest() {
    channels().close(kPopByAgeUnit);
    g_created = false;
}

void DumpPopByAge() {
    if (!data::Area_Activity_Allocated()) {
        InfoMsgConLog(kRoutine, "Exiting not ready");
        return;
    }
    open_listing();
    CheckedWriteLine(kPopByAgeUnit, "ALL_AREA_AGE_POP State Total", kRoutine);
    header();
    block(0);
    CheckedWriteLine(kPopByAgeUnit,
                     "ALL_AREA_AGE_POP for Area " + std::string(Trim(IntToText(kPopByAgeSubArea))) + "\t" +
                         std::string(TrimRight(scenario::SubAreaName(kPopByAgeSubArea))),
                     kRoutine);
    header();
    block(kPopByAgeSubArea);
    CheckedFlush(kPopByAgeUnit, kRoutine);
}

void DoTestCmd() {
    if (!OptionIsSet(OptionFlag::TEST)) return;
    option_flags().set(OptionFlag::MYCY, true);
    try {
        DumpPopByAge();
    } catch (const InputFileFailed&) {
        // Reported under the routine; the growth-rate listing still runs.
    }
    engine::DumpPopGrowthRate();
}

}  // namespace zanto::ui::shell
