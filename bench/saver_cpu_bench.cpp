// CPU load of a saver run on Linux: the real program, full screen at 60 frames per second on
// the X display in $DISPLAY (an Xvfb), for 10 seconds. Reported as user + system time over
// wall time, in percent of one core. The X server's own load over the same time is reported
// too when its process can be found (a local server started as `Xvfb :N ...`), since the
// frames sent to it cost it time of its own.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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

// The process of the local X server for `display` (":25" or ":25.0"), or -1.
pid_t XServerOf(std::string display) {
    const std::size_t dot = display.find('.', display.find(':'));
    if (dot != std::string::npos) display.erase(dot);
    if (display.empty() || display[0] != ':') return -1;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return -1;
    pid_t found = -1;
    while (dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in("/proc/" + name + "/cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const std::size_t end = line.find('\0');
        const std::string program = line.substr(0, end);
        const std::string base = program.substr(program.rfind('/') + 1);
        if (base.rfind("Xvfb", 0) != 0 && base.rfind("Xorg", 0) != 0) continue;
        if (end == std::string::npos) continue;
        const std::string first = line.substr(end + 1, line.find('\0', end + 1) - end - 1);
        if (first == display) {
            found = static_cast<pid_t>(std::stol(name));
            break;
        }
    }
    closedir(proc);
    return found;
}

// User + system seconds the process has used so far, or a negative number.
double ProcessSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // After the command's closing parenthesis: state is field 3, utime 14, stime 15.
    std::size_t pos = close + 2;
    for (int field = 3; field < 14 && pos != std::string::npos; ++field)
        pos = stat.find(' ', pos) + 1;
    if (pos == std::string::npos || pos == 0) return -1;
    unsigned long long user = 0, system = 0;
    if (std::sscanf(stat.c_str() + pos, "%llu %llu", &user, &system) != 2) return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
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

    const pid_t server = XServerOf(getenv("DISPLAY"));

    for (auto _ : state) {
        const double serverBefore = server > 0 ? ProcessSeconds(server) : -1;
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
        const double serverAfter = server > 0 ? ProcessSeconds(server) : -1;
        if (serverBefore >= 0 && serverAfter >= 0)
            state.counters["xserver_percent"] = 100.0 * (serverAfter - serverBefore) / wall;
    }
    const std::string cleanup = std::string("rm -rf '") + dir + "'";
    if (system(cleanup.c_str()) != 0)
        std::fputs("could not remove the temporary settings\n", stderr);
}

BENCHMARK(BM_SaverRunCpuLoad)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
