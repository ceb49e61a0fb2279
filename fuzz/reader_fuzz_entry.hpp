// Entry functions of the scenario-file and user-data-file fuzz targets. The
// corpus test feeds every seed file through the same functions, so the seeds
// run as ordinary tests too. Each call starts from a fresh message state with
// message boxes off (an unattended run: no question waits for an answer) and
// fatal errors thrown as on the calculation thread.
#pragma once

#include "core/channels.hpp"
#include "core/hooks.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "engine/activity/scenario_data.hpp"
#include "platform/headless.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/user_data_files.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace zanto::fuzz {

// A scratch folder of this process for the input files.
inline const std::filesystem::path& scratch_dir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = std::filesystem::temp_directory_path() /
                                  ("zanto-reader-fuzz-" + std::to_string(static_cast<long long>(::getpid())));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline std::string write_scratch(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path p = scratch_dir() / name;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p.string();
}

// Unattended messages, console lines and boxes forgotten, fatal errors thrown.
inline void prepare(platform::HeadlessPlatform& platform) {
    message_switches() = MessageSwitches{};
    message_switches().console_on = true;
    message_switches().boxes_on = false;
    hooks::reset_core_hooks();
    hooks::core_hooks().on_calc_thread = [] { return true; };
    option_flags().reset();
    platform.console.clear();
    platform.boxes.clear();
}

// One scenario file. The reader must come back (true or false) without a
// fatal error and leave its channel closed; anything else is a finding.
inline bool ReadScenarioBytes(platform::HeadlessPlatform& platform, const std::uint8_t* data, std::size_t size) {
    prepare(platform);
    const std::string file = write_scratch("input.inp", data, size);
    bool ok = false;
    try {
        ok = scenario::Read_Scenario_File(file);
    } catch (const FatalError&) {
        std::abort();
    }
    if (channels().is_open(kScenFileUnit)) std::abort();
    // Whatever was read must be within the list limits.
    if (scenario::ScenList().size() > static_cast<std::size_t>(scenario::kScenListMax)) std::abort();
    return ok;
}

// One user data file, read as each of the four kinds.
inline void ReadUserFileBytes(platform::HeadlessPlatform& platform, const std::uint8_t* data, std::size_t size) {
    prepare(platform);
    const std::string file = write_scratch("user.dat", data, size);
    scenario::ScenRec scen;
    scenario::InitScenDefaults(scen);
    for (scenario::UserFileKind kind : {scenario::UserFileKind::PopG, scenario::UserFileKind::RegG,
                                        scenario::UserFileKind::Surv, scenario::UserFileKind::SurvST}) {
        try {
            scenario::ReadUserDataFile(kind, file, scen);
        } catch (const FatalError&) {
            std::abort();
        }
        if (channels().is_open(scenario::kPopGUnit) || channels().is_open(scenario::kRegGUnit) ||
            channels().is_open(scenario::kSurvUnit))
            std::abort();
    }
}

// The headless platform of a fuzz target process.
inline platform::HeadlessPlatform& fuzz_platform() {
    static platform::HeadlessPlatform p;
    return p;
}

}  // namespace zanto::fuzz

// The two libFuzzer entry points of a target whose input goes to `entry`.
#define ZANTO_READER_FUZZ_TARGET(entry)                                                   \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                  \
        zanto::fuzz::fuzz_platform().console.set_echo(false);                             \
        zanto::fuzz::fuzz_platform().install();                                           \
        zanto::engine::Install_Scenario_Data_Access();                                    \
        return 0;                                                                         \
    }                                                                                     \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {   \
        entry(zanto::fuzz::fuzz_platform(), data, size);                                  \
        return 0;                                                                         \
    }
