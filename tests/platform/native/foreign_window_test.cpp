// Windows of another program on the run's own X server (the preview's and the hack's target):
// their client rectangle is their own size, following a resize, and a destroyed window, or a
// handle that names none, is gone and has no rectangle.
//
// The run's DISPLAY, not a private server: the layer keeps its connection for looking at other
// programs' windows for the whole process, on the display it first found.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "common/native/scoped_env.h"
#include "common/native/sdl_reset.h"
#include "common/promises.h"
#include "platform/foreign_window.h"

// Last: Xlib defines names such as None and Status as macros.
#include <X11/Xlib.h>

namespace {

std::string Text(const plat::Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

TEST(ForeignWindow, ItsRectangleIsItsOwnSizeUntilItIsGone) {
    if (!testenv::XServerPromised()) {
        WAVELLE_SKIP_UNLESS_PROMISED(false, "no X display");
    }
    testenv::ScopedEnv videoDriver{"SDL_VIDEODRIVER", "x11"};
    Display* owner = XOpenDisplay(nullptr);
    ASSERT_NE(owner, nullptr);
    const Window root = DefaultRootWindow(owner);
    struct Size {
        unsigned w, h;
    };
    // Wider than tall, taller than wide, a single pixel; then each is resized the other way.
    for (const Size s : {Size{200, 150}, Size{150, 200}, Size{1, 1}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const Window w = XCreateSimpleWindow(owner, root, 10, 20, s.w, s.h, 0, 0, 0);
        XSync(owner, False);
        const auto handle = static_cast<plat::WindowHandle>(w);
        plat::Rect rect{-1, -1, -1, -1};
        ASSERT_TRUE(plat::GetForeignClientRect(handle, rect));
        EXPECT_EQ(Text(rect), Text(plat::Rect{0, 0, static_cast<int>(s.w), static_cast<int>(s.h)}));
        EXPECT_FALSE(plat::ForeignWindowGone(handle));

        XResizeWindow(owner, w, s.h + 7, s.w + 3);
        XSync(owner, False);
        ASSERT_TRUE(plat::GetForeignClientRect(handle, rect));
        EXPECT_EQ(Text(rect),
                  Text(plat::Rect{0, 0, static_cast<int>(s.h + 7), static_cast<int>(s.w + 3)}));

        XDestroyWindow(owner, w);
        XSync(owner, False);
        EXPECT_TRUE(plat::ForeignWindowGone(handle));
        EXPECT_FALSE(plat::GetForeignClientRect(handle, rect));
    }
    // The root window is a window too; 0 and ids beyond X's 29 bits name none.
    plat::Rect rect;
    ASSERT_TRUE(plat::GetForeignClientRect(static_cast<plat::WindowHandle>(root), rect));
    EXPECT_EQ(Text(rect), Text(plat::Rect{0, 0, DisplayWidth(owner, DefaultScreen(owner)),
                                          DisplayHeight(owner, DefaultScreen(owner))}));
    for (const plat::WindowHandle none : {plat::WindowHandle{0}, plat::WindowHandle{0x20000000u}}) {
        EXPECT_FALSE(plat::GetForeignClientRect(none, rect)) << none;
        EXPECT_TRUE(plat::ForeignWindowGone(none)) << none;
    }
    XCloseDisplay(owner);
    testenv::ResetSdl();
}

}  // namespace
