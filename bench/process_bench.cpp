// Whole runs of the zanto program, one process per iteration, on the example
// one-year territory inventory and the large runs of the golden check (every
// calendar year, the largest ZANTO scenario, the hourly year with every
// report): wall time from the start of the process to its end, and the
// process's peak resident memory as a counter. Run with --benchmark_repetitions=5
// for medians.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs `zanto -BATCH <input>` in a fresh folder; false when it did not end
// with status 0. peak_kib: the child's peak resident memory.
bool run_zanto(const fs::path& input, double& seconds, long& peak_kib) {
    const fs::path dir = fs::temp_directory_path() / ("zanto_process_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(input, dir / input.filename());
    const std::string name = input.filename().string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        const int fd = ::open("/dev/null", O_WRONLY);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(121);
        ::execl(ZANTO_EXE, ZANTO_EXE, "-BATCH", name.c_str(), static_cast<char*>(nullptr));
        ::_exit(122);
    }
    int status = 0;
    rusage usage{};
    const bool ok = pid > 0 && ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak_kib = usage.ru_maxrss;
    fs::remove_all(dir);
    return ok;
}

void BM_ZantoProcess(benchmark::State& state, const char* input) {
    long peak_kib = 0;
    for (auto _ : state) {
        double seconds = 0.0;
        if (!run_zanto(input, seconds, peak_kib)) {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_RSS_MiB"] = static_cast<double>(peak_kib) / 1024.0;
}

BENCHMARK_CAPTURE(BM_ZantoProcess, territory_annual, ZANTO_BENCH_EXAMPLES "/territory-annual.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, talvek_all_years, ZANTO_SOURCE_DIR "/tests/golden/talvek-all-years.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, zanto_largest, ZANTO_SOURCE_DIR "/tests/golden/zanto-largest.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZantoProcess, talvek_hourly_detail, ZANTO_SOURCE_DIR "/tests/golden/talvek-hourly-detail.inp")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
