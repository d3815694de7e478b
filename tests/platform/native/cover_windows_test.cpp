// The black windows over the other monitors of a full-screen run, on a real X server with three
// screens (SDL lists one display per screen): real input (the X test extension, through
// xdotool) on each cover reaches the saver's window as its own input, at the point it was given.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/native/scoped_env.h"
#include "common/native/sdl_reset.h"
#include "common/promises.h"
#include "platform/messages.h"
#include "platform/native/sdl_xvfb.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_state.h"
#include "platform/window.h"

// Last: Xlib defines names such as None and Status as macros.
#include <X11/Xlib.h>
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

class CoverWindows : public ::testing::Test {
protected:
    void TearDown() override {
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

}  // namespace
