// Start-up to the first title frame, as whole processes: BM_StartUp_Game runs the headless
// runner for one frame (the launch, the title screen built, drawn, flushed and swapped, then
// the shut-down) on a fresh data folder each time; BM_StartUp_Bare runs this program as a
// bare SDL + GLES 2 program (bench/bare/bare_picture.cpp, linking SDL2, SDL2_image and GLES 2
// only) that opens the same kind of surface, decodes the title's background picture, draws
// it once and swaps. Their ratio is the start-up's overhead over
// what any program showing that picture pays. Besides wall time each reports "cpu_ms", the
// child's user and system CPU (all its threads) per run, from the kernel's accounting.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kWidth = 768, kHeight = 1024;  // the bare program's size too
const char* const kPicture = POPCORN_ASSETS_DIR "/splash_bg.png";

// Runs argv to its end, adding its CPU seconds (user and system) to `cpu`; false when it
// cannot be started or fails.
bool runProcess(std::vector<std::string> args, double& cpu) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void reportCpu(benchmark::State& state, double cpu) {
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void BM_StartUp_Game(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("startup_bench_" + std::to_string(::getpid()));
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        state.ResumeTiming();
        if (!runProcess({POPCORN_RUNNER, "--seconds", "0.0167", "--host", "offline", "--data", data.string(),
                         "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)},
                        cpu)) {
            state.SkipWithError("the runner failed");
            break;
        }
    }
    fs::remove_all(data);
    reportCpu(state, cpu);
}

void BM_StartUp_Bare(benchmark::State& state) {
    double cpu = 0;
    for (auto _ : state) {
        if (!runProcess({POPCORN_BARE_PICTURE, kPicture}, cpu)) {
            state.SkipWithError("the bare program failed");
            break;
        }
    }
    reportCpu(state, cpu);
}

BENCHMARK(BM_StartUp_Game)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUp_Bare)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
