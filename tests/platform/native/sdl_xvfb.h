// A private X server for tests that show windows, and screenshots of it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/native/scoped_env.h"

namespace xtest {

// How a server differs from the plain one.
struct XvfbOptions {
    std::vector<std::string> args;  // more arguments of Xvfb, such as {"-extension", "MIT-SHM"}
    // In a System V IPC namespace of its own, it sees none of the clients' shared memory, as a
    // server on another machine would.
    bool ownIpcNamespace = false;
};

// Starts Xvfb on a display number it picks itself and points DISPLAY at it; stops it again and
// puts DISPLAY back.
class XvfbServer {
public:
    // `moreScreens` are the sizes ("WxHxD") of screens 1, 2, ... after screen 0.
    XvfbServer(int width, int height, int depth, const std::vector<std::string>& moreScreens = {},
               const XvfbOptions& options = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return pid_ > 0; }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::optional<testenv::ScopedEnv> displayEnv_;  // DISPLAY, while the server runs
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// The whole screen of the X server in DISPLAY, as ImageMagick's import reads it.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    bool Take();
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Whether two colours agree within `tolerance` in every channel.
bool Near(Rgb a, Rgb b, int tolerance = 8);
// A 16-bit 5-6-5 pixel as 8-bit channels (each channel's top bits repeated into the low bits).
Rgb From565(std::uint16_t p);

}  // namespace xtest
