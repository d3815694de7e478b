#include "platform/native/sdl_xvfb.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace xtest {

namespace {

// SDL loads the X libraries when its video starts and unloads them when it quits. Some of their
// allocations live as long as the process; once the library is gone the leak checker can no
// longer name them, so the libraries are kept loaded for good.
struct KeepXLibrariesLoaded {
    KeepXLibrariesLoaded() {
        for (const char* name :
             {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2",
              "libXss.so.1", "libXfixes.so.3", "libxkbcommon.so.0", "libdbus-1.so.3",
              "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(name, RTLD_NOW | RTLD_NODELETE);
        }
    }
} keepXLibrariesLoaded;

// The display number Xvfb writes to -displayfd once it accepts clients; -1 when the server
// ended first.
int ReadDisplayNumber(int fd) {
    char buf[16] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof buf) - 1) {
        ssize_t n = read(fd, buf + got, sizeof buf - 1 - static_cast<std::size_t>(got));
        if (n <= 0) break;
        got += n;
        if (std::memchr(buf, '\n', static_cast<std::size_t>(got)) != nullptr) break;
    }
    if (got <= 0 || buf[0] < '0' || buf[0] > '9') return -1;
    return std::atoi(buf);
}

// The size of the screen that answers on display `n` ("WxH"), tried for up to 5 s; empty when
// none answers. The abstract socket a client tries first is shared by every root of the
// machine; this is the proof that the server there is the one started here.
std::string AnsweringScreen(int n) {
    const std::string cmd = "xdpyinfo -display :" + std::to_string(n) + " 2>/dev/null";
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (FILE* in = popen(cmd.c_str(), "r")) {
            char line[256];
            std::string size;
            while (std::fgets(line, sizeof line, in) != nullptr) {
                char dims[64];
                if (size.empty() && std::sscanf(line, " dimensions: %63s", dims) == 1) size = dims;
            }
            pclose(in);
            if (!size.empty()) return size;
        }
        usleep(100 * 1000);
    }
    return {};
}

bool WriteFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// Moves this (forked) process into an IPC namespace of its own: as root directly, else inside
// a user namespace of its own in which it is root, mapped to the user it was.
bool OwnIpcNamespace() {
    if (unshare(CLONE_NEWIPC) == 0) return true;
    const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
    return unshare(CLONE_NEWUSER | CLONE_NEWIPC) == 0 &&
           WriteFile("/proc/self/setgroups", "deny") &&
           WriteFile("/proc/self/uid_map", "0 " + uid + " 1") &&
           WriteFile("/proc/self/gid_map", "0 " + gid + " 1");
}

}  // namespace

XvfbServer::XvfbServer(int width, int height, int depth,
                       const std::vector<std::string>& moreScreens, const XvfbOptions& options) {
    std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // Xvfb picks a free display number itself and writes it to -displayfd once it takes
    // connections, so tests that start servers at the same time never race for a number; it
    // takes only a number on which it holds every socket, the abstract one included, so no
    // server of another root answers there either.
    // -noreset keeps it from resetting when a client goes, which would refuse the next one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int pipefd[2];
        if (pipe(pipefd) != 0) return;
        pid_t pid = fork();
        if (pid == 0) {
            close(pipefd[0]);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 1);
            dup2(devnull, 2);
            if (options.ownIpcNamespace && !OwnIpcNamespace()) _exit(126);
            std::string fd = std::to_string(pipefd[1]);
            std::vector<std::string> args = {"Xvfb", "-screen",  "0",          screen, "-nolisten",
                                             "tcp",  "-noreset", "-displayfd", fd};
            for (std::size_t i = 0; i < moreScreens.size(); ++i) {
                args.insert(args.end(), {"-screen", std::to_string(i + 1), moreScreens[i]});
            }
            args.insert(args.end(), options.args.begin(), options.args.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(pipefd[1]);
        int n = pid > 0 ? ReadDisplayNumber(pipefd[0]) : -1;
        close(pipefd[0]);
        const std::string wanted = std::to_string(width) + "x" + std::to_string(height);
        if (n >= 0 && AnsweringScreen(n) == wanted) {
            pid_ = pid;
            display_ = ":" + std::to_string(n);
            displayEnv_.emplace("DISPLAY", display_.c_str());
            return;
        }
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

bool Screenshot::Take() {
    FILE* in = popen("import -window root -depth 8 ppm:- 2>/dev/null", "r");
    if (in == nullptr) return false;
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) data.insert(data.end(), buf, buf + n);
    pclose(in);
    // P6 <width> <height> <maxval> <one whitespace> then binary rows.
    std::size_t pos = 0;
    auto token = [&]() -> long {
        while (pos < data.size() &&
               (data[pos] == ' ' || data[pos] == '\n' || data[pos] == '\r' || data[pos] == '\t'))
            ++pos;
        long v = 0;
        bool any = false;
        while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9') {
            v = v * 10 + (data[pos++] - '0');
            any = true;
        }
        return any ? v : -1;
    };
    if (data.size() < 2 || data[0] != 'P' || data[1] != '6') return false;
    pos = 2;
    long w = token(), h = token(), maxval = token();
    if (w <= 0 || h <= 0 || maxval <= 0 || maxval > 255) return false;
    ++pos;
    if (data.size() < pos + static_cast<std::size_t>(w * h * 3)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels.resize(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = Rgb{data[pos + i * 3], data[pos + i * 3 + 1], data[pos + i * 3 + 2]};
    }
    return true;
}

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Rgb From565(std::uint16_t p) {
    unsigned r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return Rgb{static_cast<std::uint8_t>((r << 3) | (r >> 2)),
               static_cast<std::uint8_t>((g << 2) | (g >> 4)),
               static_cast<std::uint8_t>((b << 3) | (b >> 2))};
}

}  // namespace xtest
