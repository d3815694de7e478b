// CPU load of a saver run on Linux: the real program, full screen at 60 frames per second on
// the X display in $DISPLAY (an Xvfb), for 10 seconds. Reported as user + system time over
// wall time, in percent of one core.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_SaverRunCpuLoad(benchmark::State& state) {
    if (getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display (DISPLAY), e.g. an Xvfb");
        return;
    }
    char dir[] = "/tmp/wavelle-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string config = std::string(dir) + "/Orvanta";
    mkdir(config.c_str(), 0700);
    // Speed choice 2 is 60 frames per second.
    std::ofstream(config + "/Wavelle.ini") << "[Engine20]\nwFrameRate=2\n";
    const double seconds = static_cast<double>(state.range(0));

    for (auto _ : state) {
        const double start = Now();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_CONFIG_HOME", dir, 1);
            execl(WAVELLE_PRODUCT, WAVELLE_PRODUCT, "/s", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        bool endedEarly = false;
        while (Now() - start < seconds && !endedEarly) {
            usleep(10000);
            endedEarly = wait4(pid, &status, WNOHANG, &usage) == pid;
        }
        if (endedEarly) {
            // A run that closed itself (no display, a lost focus) measures nothing.
            state.SkipWithError("the saver ended before the time was up");
            break;
        }
        kill(pid, SIGINT);  // ends the run as a close would, settings saved
        wait4(pid, &status, 0, &usage);
        const double wall = Now() - start;
        const double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["user_s"] = Seconds(usage.ru_utime);
        state.counters["sys_s"] = Seconds(usage.ru_stime);
    }
    const std::string cleanup = std::string("rm -rf '") + dir + "'";
    if (system(cleanup.c_str()) != 0)
        std::fputs("could not remove the temporary settings\n", stderr);
}

BENCHMARK(BM_SaverRunCpuLoad)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
