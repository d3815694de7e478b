// The windows over the other monitors of a full-screen run, on a real X server with three
// screens (SDL lists one display per screen): real input (the X test extension, through
// xdotool) on each cover reaches the saver's window as its own input, at the point it was given;
// and the water they show reaches the server through shared memory or through the connection
// with the same pixels on screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/native/scoped_env.h"
#include "common/native/sdl_reset.h"
#include "common/promises.h"
#include "platform/hd_source.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/native/sdl_xvfb.h"
#include "platform/sdl/cover_windows.h"
#include "platform/sdl/presentation.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_state.h"
#include "platform/window.h"

// Last: Xlib defines names such as None and Status as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using plat::Point;

class InputLog : public plat::CWnd {
public:
    std::vector<std::string> log;

    static std::string At(Point pt) { return std::to_string(pt.x) + "," + std::to_string(pt.y); }
    void OnMouseMove(std::uint32_t, Point pt) override { log.push_back("move " + At(pt)); }
    void OnLButtonDown(std::uint32_t, Point pt) override { log.push_back("lbutton " + At(pt)); }
    void OnMButtonDown(std::uint32_t, Point pt) override { log.push_back("mbutton " + At(pt)); }
    void OnRButtonDown(std::uint32_t, Point pt) override { log.push_back("rbutton " + At(pt)); }
    void OnKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t) override {
        log.push_back("key " + std::to_string(key));
    }
};

// The windows named "Wavelle" on screen `screen`, as another client sees them.
int CoversOn(Display* display, int screen) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int covers = 0;
    if (XQueryTree(display, RootWindow(display, screen), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name != nullptr) {
                if (std::string(name) == "Wavelle") ++covers;
                XFree(name);
            }
        }
        if (children != nullptr) XFree(children);
    }
    return covers;
}

// CoversOn once it shows `expected`, or after 3 s what it shows then: the covers are made on a
// connection of their own, whose requests the server takes in its own time.
int CoversOnOnce(Display* display, int screen, int expected) {
    int seen = -1;
    for (int i = 0; i < 300; ++i) {
        XSync(display, False);
        seen = CoversOn(display, screen);
        if (seen == expected) break;
        SDL_Delay(10);
    }
    return seen;
}

// The System V shared memory segments of this process of `size` bytes, as the kernel lists them:
// how many attach each, and whether it is marked for removal (it goes with its last detach).
struct Segment {
    int attached = 0;
    bool removing = false;
};
std::vector<Segment> OwnSegments(unsigned long size) {
    std::ifstream in("/proc/sysvipc/shm");
    std::string line;
    std::getline(in, line);  // the columns' names
    std::vector<Segment> found;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        long key = 0, id = 0, lastPid = 0, creator = 0;
        unsigned long bytes = 0;
        std::string perms;
        Segment seg;
        if (!(row >> key >> id >> perms >> bytes >> creator >> lastPid >> seg.attached)) continue;
        seg.removing = (std::stoul(perms, nullptr, 8) & 01000) != 0;  // SHM_DEST
        if (creator == getpid() && bytes == size) found.push_back(seg);
    }
    return found;
}

// What another client reads of screen `screen`: the pixels of its root window, as the server
// holds them (the depth's own bytes, row after row).
std::vector<unsigned char> ScreenBytes(Display* display, int screen) {
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<unsigned char> bytes;
    if (image == nullptr) return bytes;
    const int rowBytes = width * image->bits_per_pixel / 8;
    for (int y = 0; y < height; ++y) {
        const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    XDestroyImage(image);
    return bytes;
}

unsigned long PixelAt(Display* display, int screen, int x, int y) {
    XImage* image = XGetImage(display, RootWindow(display, screen), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// The two frames the shared-memory test shows: the second changes a band in the middle and
// makes the bottom rows white, the last rows sent (which tells the test that all has arrived).
constexpr int kFrameWidth = 320, kFrameHeight = 240;
std::vector<std::uint16_t> StandardFrame(int n) {
    std::vector<std::uint16_t> pixels(kFrameWidth * kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            auto p = static_cast<std::uint16_t>(((x * 3) & 31) << 11 | ((y * 2) & 63) << 5 |
                                                ((x + y) & 31));
            if (n == 2 && y >= 100 && y < 140) p ^= 0xFFFF;
            if (y >= kFrameHeight - 4) p = n == 2 ? 0xFFFF : 0;
            pixels[static_cast<std::size_t>(y * kFrameWidth + x)] = p;
        }
    }
    return pixels;
}

// The high-definition water of the same two frames, at the cover's size: the second drawn over
// the first in two rectangles, the bottom band last.
int sharpFrame = 1;
std::uint32_t SharpPixel(int n, int x, int y, int height) {
    if (y >= height - 4) return n == 2 ? 0x00FFFFFFu : 0;
    auto p = static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 |
                                        ((x + y) & 0xFF));
    if (n == 2 && x >= 50 && x < 350 && y >= 100 && y < 200) p ^= 0x00FFFFFFu;
    return p;
}
bool DrawSharp(int, std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height, bool kept,
               std::vector<plat::HighDefinitionRect>& changed) {
    if (kept && sharpFrame == 2) {
        changed = {{50, 100, 300, 100}, {0, height - 4, width, 4}};
    } else {
        changed = {{0, 0, width, height}};
    }
    for (const plat::HighDefinitionRect& r : changed) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pitch);
            for (int x = r.x; x < r.x + r.width; ++x) row[x] = SharpPixel(sharpFrame, x, y, height);
        }
    }
    return true;
}
bool DrawSharpWhole(int cover, std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height) {
    std::vector<plat::HighDefinitionRect> changed;
    return DrawSharp(cover, pixels, pitch, width, height, false, changed);
}

class CoverWindows : public ::testing::Test {
protected:
    void TearDown() override {
        plat::SetCoverHighDefinitionSource(nullptr);
        plat::SetCoverHighDefinitionUpdate(nullptr);
        sdl::SetCoverContent(plat::OtherMonitors::kBlack);
        if (wnd.GetSafeHwnd() != 0) wnd.DestroyWindow();
        if (observer != nullptr) XCloseDisplay(observer);
        sdl::SetWindowed(false);
        testenv::ResetSdl();
        server.reset();  // only once SDL has let go of it
    }

    // Runs `command` of xdotool on the server, then dispatches the saver window's messages until
    // `count` more have come (or a second has passed).
    std::vector<std::string> Input(const std::string& command, std::size_t count) {
        const std::string cmd = "xdotool " + command;
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::size_t before = wnd.log.size();
        for (int i = 0; i < 100 && wnd.log.size() < before + count; ++i) {
            plat::Msg msg;
            while (plat::PeekMessage(msg, plat::PM_REMOVE)) plat::DispatchMessage(msg);
            SDL_Delay(10);
        }
        return std::vector<std::string>(wnd.log.begin() + static_cast<std::ptrdiff_t>(before),
                                        wnd.log.end());
    }

    testenv::ScopedEnv videoDriver{"SDL_VIDEODRIVER", "x11"};
    std::unique_ptr<xtest::XvfbServer> server;
    Display* observer = nullptr;
    InputLog wnd;
};

TEST_F(CoverWindows, InputOnEveryCoverReachesTheSaverAtItsPoint) {
    struct Point2 {
        int x, y;
    };
    struct Layout {
        std::vector<std::string> moreScreens;     // besides the saver's 640x480 screen 0
        std::vector<std::vector<Point2>> points;  // on each cover: corners and inner points
    };
    const Layout layouts[] = {
        {{"800x600x24"}, {{{17, 23}, {799, 599}, {0, 0}}}},
        {{"800x600x24", "320x200x24"}, {{{17, 23}, {0, 599}}, {{5, 190}, {319, 0}}}},
    };
    for (const Layout& layout : layouts) {
        const int screens = 1 + static_cast<int>(layout.moreScreens.size());
        SCOPED_TRACE(std::to_string(screens) + " screens");
        server = std::make_unique<xtest::XvfbServer>(640, 480, 24, layout.moreScreens);
        if (!server->Running()) {
            WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
        }
        observer = XOpenDisplay(nullptr);
        ASSERT_NE(observer, nullptr);
        ASSERT_EQ(ScreenCount(observer), screens);

        sdl::SetWindowed(false);
        const plat::Rect rect{0, 0, 640, 480};
        ASSERT_TRUE(wnd.CreateEx(0, plat::RegisterWndClass(0, 139), "saver",
                                 plat::WS_POPUP | plat::WS_VISIBLE, rect, 0, 0));
        ASSERT_EQ(SDL_GetNumVideoDisplays(), screens);
        XSync(observer, False);
        // One cover on each screen but the saver's.
        EXPECT_EQ(CoversOnOnce(observer, 0, 0), 0);
        for (int screen = 1; screen < screens; ++screen)
            EXPECT_EQ(CoversOnOnce(observer, screen, 1), 1);

        // Another window of the program that comes and goes leaves the covers alone.
        {
            InputLog other;
            ASSERT_TRUE(other.CreateEx(0, plat::RegisterWndClass(0, 139), "other", 0,
                                       plat::Rect{0, 0, 64, 48}, 0, 0));
            other.DestroyWindow();
        }
        XSync(observer, False);
        for (int screen = 1; screen < screens; ++screen)
            EXPECT_EQ(CoversOnOnce(observer, screen, 1), 1);

        // Key codes as the X server gives them, also those above 127.
        const unsigned keyA = XKeysymToKeycode(observer, XK_a);
        const unsigned keyHigh = XKeysymToKeycode(observer, XStringToKeysym("XF86AudioPlay"));
        ASSERT_GT(keyHigh, 127u);
        for (int screen = 1; screen < screens; ++screen) {
            for (const Point2& p : layout.points[static_cast<std::size_t>(screen - 1)]) {
                const std::string at = std::to_string(p.x) + "," + std::to_string(p.y);
                SCOPED_TRACE("screen " + std::to_string(screen) + " at " + at);
                const std::string to = "mousemove --screen " + std::to_string(screen) + " ";
                // From a point off the target, so that the move is a move on the cover.
                Input(to + std::to_string(p.x == 0 ? 1 : p.x - 1) + " " + std::to_string(p.y), 1);
                const std::vector<std::string> moved =
                    Input(to + std::to_string(p.x) + " " + std::to_string(p.y), 1);
                ASSERT_FALSE(moved.empty());
                EXPECT_EQ(moved.back(), "move " + at);
                EXPECT_EQ(Input("click 1", 1), std::vector<std::string>{"lbutton " + at});
                EXPECT_EQ(Input("click 2", 1), std::vector<std::string>{"mbutton " + at});
                EXPECT_EQ(Input("click 3", 1), std::vector<std::string>{"rbutton " + at});
                // A key goes to the focus: with the focus following the pointer, to the cover.
                XSetInputFocus(observer, PointerRoot, RevertToPointerRoot, CurrentTime);
                XSync(observer, False);
                EXPECT_EQ(Input("key a", 1),
                          std::vector<std::string>{"key " + std::to_string(keyA)});
                EXPECT_EQ(Input("key XF86AudioPlay", 1),
                          std::vector<std::string>{"key " + std::to_string(keyHigh)});
            }
        }

        // The covers go with the saver's window.
        wnd.DestroyWindow();
        XSync(observer, False);
        for (int screen = 1; screen < screens; ++screen)
            EXPECT_EQ(CoversOnOnce(observer, screen, 0), 0);
        wnd.log.clear();
        XCloseDisplay(observer);
        observer = nullptr;
        testenv::ResetSdl();
        server.reset();
    }
}

// The covers' pictures reach the server through shared memory where it can attach it, else
// through the connection: what the screens show is the same to the bit either way, for the
// standard frames scaled to a 32-bit and a 16-bit screen and for the high-definition water.
TEST_F(CoverWindows, PicturesAreTheSameWithSharedMemoryOrWithout) {
    struct Server {
        const char* name;
        xtest::XvfbOptions options;
        bool shared;  // the covers' pictures lie in shared memory
    };
    const Server servers[] = {
        {"shared memory", {}, true},
        {"no MIT-SHM", {{"-extension", "MIT-SHM"}, false}, false},
        // The server does not see the segment, so it refuses to attach it.
        {"the server elsewhere", {{}, true}, false},
    };
    // Screen 1 is 32 bits a pixel, screen 2 16 (where the standard frame is shown in either
    // quality).
    const std::vector<std::string> moreScreens = {"1000x600x24", "800x600x16"};
    const unsigned long segmentBytes[] = {1000ul * 600 * 4, 800ul * 600 * 2};
    const std::vector<std::uint16_t> frames[] = {StandardFrame(1), StandardFrame(2)};
    std::vector<unsigned char> seen[2][3];  // [quality][screen]: the first server's pictures
    for (int quality = 0; quality < 2; ++quality) {
        for (const Server& s : servers) {
            SCOPED_TRACE(std::string(s.name) + ", quality " + std::to_string(quality));
            server = std::make_unique<xtest::XvfbServer>(640, 480, 24, moreScreens, s.options);
            if (!server->Running()) {
                WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
            }
            observer = XOpenDisplay(nullptr);
            ASSERT_NE(observer, nullptr);
            plat::SetCoverHighDefinitionSource(quality == 1 ? DrawSharpWhole : nullptr);
            plat::SetCoverHighDefinitionUpdate(quality == 1 ? DrawSharp : nullptr);
            sdl::SetWindowed(false);
            sdl::SetCoverContent(plat::OtherMonitors::kSameWater);
            ASSERT_TRUE(wnd.CreateEx(0, plat::RegisterWndClass(0, 139), "saver",
                                     plat::WS_POPUP | plat::WS_VISIBLE, plat::Rect{0, 0, 640, 480},
                                     0, 0));
            for (int screen = 1; screen < 3; ++screen)
                ASSERT_EQ(CoversOnOnce(observer, screen, 1), 1);
            for (int n = 1; n <= 2; ++n) {
                sdl::Frame frame;
                frame.pixels = frames[n - 1].data();
                frame.pitch = kFrameWidth * 2;
                frame.width = kFrameWidth;
                frame.height = kFrameHeight;
                frame.layout = plat::kLayout565;
                frame.format = SDL_PIXELFORMAT_RGB565;
                sharpFrame = n;
                sdl::ShowOnCovers(frame);
            }
            // The bottom rows, sent last, turn white once the server has taken everything.
            const unsigned long white[] = {0, 0xFFFFFFul, 0xFFFFul};
            for (int screen = 1; screen < 3; ++screen) {
                const int x = DisplayWidth(observer, screen) / 2;
                const int y = DisplayHeight(observer, screen) - 1;
                for (int i = 0; i < 3000 && PixelAt(observer, screen, x, y) != white[screen]; ++i)
                    SDL_Delay(10);
                EXPECT_EQ(PixelAt(observer, screen, x, y), white[screen]) << "screen " << screen;
            }
            for (int screen = 1; screen < 3; ++screen) {
                const std::vector<Segment> segments = OwnSegments(segmentBytes[screen - 1]);
                if (s.shared) {
                    ASSERT_EQ(segments.size(), 1u) << "screen " << screen;
                    EXPECT_EQ(segments[0].attached, 2);  // here and by the server
                    EXPECT_TRUE(segments[0].removing);
                } else {
                    EXPECT_TRUE(segments.empty()) << "screen " << screen;
                }
                const std::vector<unsigned char> bytes = ScreenBytes(observer, screen);
                ASSERT_FALSE(bytes.empty());
                std::vector<unsigned char>& first = seen[quality][screen];
                if (first.empty()) {
                    first = bytes;
                } else {
                    EXPECT_TRUE(bytes == first) << "screen " << screen << " differs";
                }
            }
            // The high-definition water fills the 32-bit screen; the standard frame has bars.
            EXPECT_EQ(PixelAt(observer, 1, 3, 2), quality == 1 ? SharpPixel(2, 3, 2, 600) : 0);
            EXPECT_NE(PixelAt(observer, 1, 500, 300), 0ul);
            EXPECT_NE(PixelAt(observer, 2, 400, 300), 0ul);

            // The segments go with the covers.
            wnd.DestroyWindow();
            for (int screen = 1; screen < 3; ++screen) {
                const unsigned long bytes = segmentBytes[screen - 1];
                for (int i = 0; i < 3000 && !OwnSegments(bytes).empty(); ++i) SDL_Delay(10);
                EXPECT_TRUE(OwnSegments(bytes).empty()) << "screen " << screen;
            }
            XCloseDisplay(observer);
            observer = nullptr;
            testenv::ResetSdl();
            server.reset();
        }
    }
}

}  // namespace
