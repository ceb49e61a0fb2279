// Whole runs of the zanto program, one process per iteration, on the example
// one-year territory inventory, the rate and detail examples and the large
// runs of the golden check (every calendar year, the largest ZANTO scenario,
// the hourly year with every report): wall time from the start of the
// process to its end, and as counters the process's peak resident memory,
// its processor time (user and system) and the wall time over it (what the
// run waits for: the disk, mostly). ZANTO_BENCH_PROGRAM names another build
// of the program to time instead (an earlier one, side by side).
// The fixed cost of a small ZANTO scenario (one speed, temperature and
// humidity) is the time a file of eleven of them takes over a file of one,
// per added scenario; likewise for a small TALVEK scenario (the passenger
// cars, one year). The same with a class the territory's fleet holds no
// vehicles of (P2) measures what every scenario costs whatever it computes:
// reading, set-up, clearing, closing and reports. A long file of 40 TALVEK
// scenarios is timed unattended and in the main window (on a display), with
// the window thread's processor time. Run with --benchmark_repetitions=5
// for medians.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The program timed: ZANTO_BENCH_PROGRAM when set, else this build's.
const char* zanto_program() {
    const char* other = std::getenv("ZANTO_BENCH_PROGRAM");
    return other != nullptr && *other != '\0' ? other : ZANTO_EXE;
}

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

// The processor time (user and system) of thread `tid` of process `pid`,
// from its /proc entry; -1 when it cannot be read.
double thread_cpu_seconds(pid_t pid, pid_t tid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(end + 2));
    std::string f;
    long utime = 0, stime = 0;
    // After the name: state, then fields 4 to 13; utime and stime are 14 and 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Runs `zanto -BATCH <input>` in a fresh folder; false when it did not end
// with status 0. peak_kib: the child's peak resident memory; cpu_seconds:
// its user and system time; window_seconds: that of its first thread (the
// window's, in the main window), read once it has ended, before it is
// reaped. In the window (`window`, the display kept) the same file runs in
// the main window, which closes itself at the end.
bool run_zanto(const fs::path& input, double& seconds, long& peak_kib, bool window = false,
               double* cpu_seconds = nullptr, double* window_seconds = nullptr) {
    const fs::path dir = fs::temp_directory_path() / ("zanto_process_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(input, dir / input.filename());
    const std::string name = input.filename().string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        if (!window) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
        }
        const int fd = ::open("/dev/null", O_WRONLY);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(121);
        const char* program = zanto_program();
        ::execl(program, program, "-BATCH", name.c_str(), static_cast<char*>(nullptr));
        ::_exit(122);
    }
    int status = 0;
    rusage usage{};
    siginfo_t ended{};
    if (pid > 0 && ::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) == 0 && window_seconds)
        *window_seconds = thread_cpu_seconds(pid, pid);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ok = pid > 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    peak_kib = usage.ru_maxrss;
    if (cpu_seconds) *cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    fs::remove_all(dir);
    return ok;
}

void BM_ZantoProcess(benchmark::State& state, const char* input) {
    long peak_kib = 0;
    double wall = 0.0, cpu = 0.0;
    for (auto _ : state) {
        double seconds = 0.0, cpu_seconds = 0.0;
        if (!run_zanto(input, seconds, peak_kib, false, &cpu_seconds)) {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime(seconds);
        wall += seconds;
        cpu += cpu_seconds;
    }
    state.counters["peak_RSS_MiB"] = static_cast<double>(peak_kib) / 1024.0;
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    if (cpu > 0.0) state.counters["wall_per_cpu"] = wall / cpu;
}

// The header of an input file of `count` scenarios, without I/M.
void write_header(std::ofstream& out, int count) {
    out << "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count " << count << "\n    VQ-IM N";
    for (int i = 0; i < 13; ++i) out << " 0 0 2020";
    out << "\n    VQUNITS Y\nEnd-Header\n";
}

// An input file of `count` small ZANTO scenarios (every class and model
// year; one speed, temperature and humidity; every rate report), or with
// `one_model_year` of `vehicles` and model year 2020 only.
fs::path small_zanto_file(int count, bool one_model_year, const std::string& vehicles = "PC") {
    const fs::path p = fs::temp_directory_path() /
                       ("zanto_small_" + std::to_string(count) + (one_model_year ? "_" + vehicles : "") + ".inp");
    std::ofstream out(p);
    write_header(out, count);
    for (int i = 1; i <= count; ++i)
        out << "Begin-Scenario " << i << "\n    Title Small rate scenario " << i
            << "\n    Program-Mode Zanto\n    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n"
               "    HC-Mode TOG\n    PM-Mode PM10\n    CYr 2025\n    BYr -1\n"
            << (one_model_year ? "    MYr 2020\n    Vehicles " + vehicles + "\n" : "    MYr All\n    Vehicles All\n")
            << "    Season Annual\n    Zanto-Reports BIN ERP RTS RTL\n    Zanto-Speed 30\n    Zanto-Temps 20\n"
               "    Zanto-RH 50\nEnd-Scenario\n";
    return p;
}

// An input file of `count` small TALVEK scenarios: one class of the
// territory, one calendar year, the daily inventory at one speed.
fs::path small_talvek_file(int count, const std::string& vehicles = "PC") {
    const fs::path p =
        fs::temp_directory_path() / ("talvek_small_" + std::to_string(count) + "_" + vehicles + ".inp");
    std::ofstream out(p);
    write_header(out, count);
    for (int i = 1; i <= count; ++i)
        out << "Begin-Scenario " << i << "\n    Title Small inventory scenario " << i
            << "\n    Program-Mode Talvek\n    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n"
               "    HC-Mode TOG\n    PM-Mode PM10\n    CYr 2020\n    BYr -1\n    MYr All\n    Vehicles "
            << vehicles << "\n    Season Annual\n    Talvek-Reports TVK_Standard CSV_Standard\n    Talvek-Daily\n    Talvek-Speeds 5\n"
               "End-Scenario\n";
    return p;
}

// A long input file: `count` TALVEK scenarios of the whole territory (every
// class and model year), calendar years 2001 on, the daily inventory with
// its standard reports.
fs::path long_talvek_file(int count) {
    const fs::path p = fs::temp_directory_path() / ("talvek_long_" + std::to_string(count) + ".inp");
    std::ofstream out(p);
    write_header(out, count);
    for (int i = 1; i <= count; ++i)
        out << "Begin-Scenario " << i << "\n    Title Territory inventory " << 2000 + i
            << "\n    Program-Mode Talvek\n    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n"
               "    HC-Mode TOG\n    PM-Mode PM10\n    CYr "
            << 2000 + i
            << "\n    BYr -1\n    MYr All\n    Vehicles All\n    Season Annual\n"
               "    Talvek-Reports TVK_Standard CSV_Standard\n    Talvek-Daily\n    Talvek-Speeds 5\nEnd-Scenario\n";
    return p;
}

// The 40-scenario TALVEK file unattended and in the main window (which needs
// a display with a window manager: xvfb-run with openbox), by the clock.
void BM_LongTalvekFile(benchmark::State& state, bool window) {
    const char* display = std::getenv("DISPLAY");
    if (window && !(display && *display)) {
        state.SkipWithError("no display to run the window on (run under xvfb-run with a window manager)");
        return;
    }
    const fs::path input = long_talvek_file(40);
    long peak_kib = 0;
    double wall = 0.0, first_thread = 0.0;
    for (auto _ : state) {
        double seconds = 0.0, thread_seconds = 0.0;
        if (!run_zanto(input, seconds, peak_kib, window, nullptr, &thread_seconds)) {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime(seconds);
        wall += seconds;
        first_thread += thread_seconds;
    }
    state.counters["peak_RSS_MiB"] = static_cast<double>(peak_kib) / 1024.0;
    // In the window, the window thread's processor time and its share of
    // the run's wall time.
    if (window) {
        state.counters["window_thread_cpu_s"] = benchmark::Counter(first_thread, benchmark::Counter::kAvgIterations);
        if (wall > 0.0) state.counters["window_thread_share"] = first_thread / wall;
    }
    fs::remove(input);
}
BENCHMARK_CAPTURE(BM_LongTalvekFile, unattended, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongTalvekFile, window, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The time a file of more_count scenarios takes over a file of one, per added
// scenario.
void per_added_scenario(benchmark::State& state, const fs::path& one, const fs::path& more, int more_count) {
    long peak_kib = 0, peak_one = 0;
    for (auto _ : state) {
        double t1 = 0.0, tn = 0.0;
        if (!run_zanto(one, t1, peak_one) || !run_zanto(more, tn, peak_kib)) {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime(std::max(tn - t1, 0.0) / (more_count - 1));
    }
    state.counters["peak_RSS_MiB"] = static_cast<double>(peak_kib) / 1024.0;
    fs::remove(one);
    fs::remove(more);
}

void BM_TalvekScenarioFixedCost(benchmark::State& state, const char* vehicles) {
    constexpr int kMore = 11;
    per_added_scenario(state, small_talvek_file(1, vehicles), small_talvek_file(kMore, vehicles), kMore);
}
BENCHMARK_CAPTURE(BM_TalvekScenarioFixedCost, pc, "PC")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TalvekScenarioFixedCost, no_vehicles, "P2")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ZantoScenarioFixedCost(benchmark::State& state, bool one_model_year, const char* vehicles) {
    constexpr int kMore = 11;
    per_added_scenario(state, small_zanto_file(1, one_model_year, vehicles),
                       small_zanto_file(kMore, one_model_year, vehicles), kMore);
}
BENCHMARK_CAPTURE(BM_ZantoScenarioFixedCost, every_class, false, "All")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoScenarioFixedCost, pc_one_model_year, true, "PC")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoScenarioFixedCost, no_vehicles_one_model_year, true, "P2")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_ZantoProcess, territory_annual, ZANTO_BENCH_EXAMPLES "/territory-annual.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, talvek_all_years, ZANTO_SOURCE_DIR "/tests/golden/talvek-all-years.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, zanto_largest, ZANTO_SOURCE_DIR "/tests/golden/zanto-largest.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, talvek_hourly_detail, ZANTO_SOURCE_DIR "/tests/golden/talvek-hourly-detail.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, zanto_rates, ZANTO_BENCH_EXAMPLES "/territory-rates.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, zanto_rates_im, ZANTO_BENCH_EXAMPLES "/territory-rates-im.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, quilmard_detail, ZANTO_BENCH_EXAMPLES "/territory-detail.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, quilmard_detail_weight, ZANTO_BENCH_EXAMPLES "/territory-detail-weight.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, quilmard_detail_all, ZANTO_BENCH_EXAMPLES "/territory-detail-all.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, quilmard_detail_im, ZANTO_BENCH_EXAMPLES "/territory-detail-im.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
