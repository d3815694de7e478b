// The SDL window layer: SDL events become the same handler calls as Windows messages.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/native/scoped_env.h"
#include "common/native/sdl_reset.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sdl/presentation.h"
#include "platform/sdl/sdl_display.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

using plat::Point;

// Checks that the window layer turns SDL events, posted messages, timers and paints into handler
// calls in the right order. A window class writes one string per handler call to a log, and the
// fixture supplies a clock moved by hand, an offscreen video driver and helpers that create, push
// and dispatch. A typical test creates a window, pumps once to drain what creation left waiting,
// clears the log, then pushes events, pumps again and compares the log. Pushing or posting runs no
// handler by itself; handlers run when the queue is pumped, while creation and destruction call
// theirs directly.
class RecordingWnd : public plat::CWnd {
public:
    std::vector<std::string> log;
    int createResult = 0;
    // Optional flag that PostNcDestroy sets through the pointer, so the bool has to live until the
    // window is destroyed.
    bool* deleted = nullptr;

    void Add(const std::string& s) { log.push_back(s); }
    static std::string At(Point pt) { return std::to_string(pt.x) + "," + std::to_string(pt.y); }

    int OnCreate() override {
        Add("create");
        return createResult;
    }
    void OnDestroy() override {
        Add("destroy");
        Default();
    }
    void OnPaint() override {
        Add("paint");
        // Nothing is drawn, but a paint handler still has to open its context, as BeginPaint does
        // in Win32; the paint test relies on one expose giving one paint.
        plat::PaintContext paint(*this);
    }
    void OnTimer(std::uintptr_t id) override { Add("timer " + std::to_string(id)); }
    void OnMouseMove(std::uint32_t, Point pt) override { Add("move " + At(pt)); }
    void OnLButtonDown(std::uint32_t, Point pt) override { Add("lbutton " + At(pt)); }
    void OnMButtonDown(std::uint32_t, Point pt) override { Add("mbutton " + At(pt)); }
    void OnRButtonDown(std::uint32_t, Point pt) override { Add("rbutton " + At(pt)); }
    void OnKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t) override {
        Add("key " + std::to_string(key));
    }
    void OnSysKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t) override {
        Add("syskey " + std::to_string(key));
    }
    void OnActivate(std::uint32_t state, plat::WindowHandle, bool) override {
        Add("activate " + std::to_string(state));
    }
    void OnActivateApp(bool active, std::uint32_t) override {
        Add(std::string("activateapp ") + (active ? "1" : "0"));
    }
    // Logs the mouse message that asked for the cursor; returning true reports the request as
    // handled.
    bool OnSetCursor(plat::WindowHandle, std::uint32_t, std::uint32_t message) override {
        Add("setcursor " + std::to_string(message));
        return true;
    }
    void OnClose() override {
        Add("close");
        Default();
    }

protected:
    // Sets the flag but does not free the object, so a window made with new can still be inspected
    // after its destruction and the test must delete it.
    void PostNcDestroy() override {
        if (deleted) *deleted = true;
    }
};

class TestApp : public plat::CWinApp {};

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override { plat::SetClockForTesting(&clock); }
    // Takes the fake clock out before the fixture that owns it goes away. The environment
    // overrides are members too, so they are still in force while SDL is reset.
    void TearDown() override {
        plat::SetClockForTesting(nullptr);
        testenv::ResetSdl();
    }

    // Creates a hidden 320 x 240 window unless the style says WS_VISIBLE. The handle doubles as
    // the SDL window ID, which is why tests cast it to Uint32 for the events they push.
    plat::WindowHandle Make(RecordingWnd& wnd, std::uint32_t style = plat::WS_POPUP) {
        const plat::Rect rect{0, 0, 320, 240};
        EXPECT_TRUE(wnd.CreateEx(0, plat::RegisterWndClass(plat::CS_HREDRAW, 139), "test", style,
                                 rect, 0, 0));
        return wnd.GetSafeHwnd();
    }

    // Dispatches everything waiting.
    static void Pump() {
        plat::Msg msg;
        while (plat::PeekMessage(msg, plat::PM_REMOVE)) {
            // WM_QUIT is noted rather than ending the loop, so messages queued behind it are still
            // dispatched. The flag is static and outlives a test; one that reads it must clear it
            // first.
            if (msg.message == plat::WM_QUIT) {
                quitSeen = true;
                continue;
            }
            plat::DispatchMessage(msg);
        }
    }

    // SDL copies the event into its queue, so a local one is enough. SDL_PushEvent returns 1 when
    // the event was queued, 0 when it was filtered out and a negative number on error.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

    testenv::ScopedEnv videoDriver{"SDL_VIDEODRIVER", "offscreen"};
    // Frames are drawn without GL, whose drivers this test does not own.
    testenv::ScopedEnv renderDriver{"SDL_RENDER_DRIVER", "software"};
    plat::FakeClock clock{5000};
    static inline bool quitSeen = false;
};

TEST_F(SdlWindow, InputEventsReachTheHandlersWithWindowCoordinates) {
    RecordingWnd wnd;
    const auto id = static_cast<Uint32>(Make(wnd));
    ASSERT_NE(id, 0u);
    Pump();
    wnd.log.clear();

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.sym = SDLK_q;
    Push(e);
    // SDL_Event is a union, so it is cleared before it is reused for another kind of event;
    // otherwise bytes of the last one would show up in the new fields.
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.sym = SDLK_F4;
    e.key.keysym.mod = KMOD_LALT;
    Push(e);
    for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
        e = SDL_Event{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = id;
        e.button.button = static_cast<Uint8>(button);
        // SDL numbers the buttons 1, 2 and 3, so x becomes 11, 12 and 13 and each log line shows
        // which press it came from.
        e.button.x = 10 + button;
        e.button.y = 20;
        Push(e);
    }
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = 300;
    e.motion.y = 7;
    Push(e);
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    Pump();

    // Keys arrive as Windows virtual key codes: 'q' is 113 in SDL but 81 here, and F4 with Alt
    // held becomes system key 115. The motion first asks for the cursor with WM_MOUSEMOVE (512),
    // then reports the move.
    const std::vector<std::string> expected = {"key 81",        "syskey 115",    "lbutton 11,20",
                                               "mbutton 12,20", "rbutton 13,20", "setcursor 512",
                                               "move 300,7",    "activate 0",    "activateapp 0"};
    EXPECT_EQ(wnd.log, expected);
    wnd.DestroyWindow();
}

TEST_F(SdlWindow, FocusLostWhileSdlRemakesTheWindowIsNoDeactivation) {
    RecordingWnd wnd;
    const auto id = static_cast<Uint32>(Make(wnd));
    Pump();
    wnd.log.clear();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    // The focus loss between HIDDEN and SHOWN must be ignored and the one after SHOWN must count,
    // so four events leave a single pair of log lines.
    for (const Uint8 event : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_LOST,
                              SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_LOST}) {
        e.window.event = event;
        Push(e);
    }
    Pump();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"activate 0", "activateapp 0"}));
    wnd.DestroyWindow();
}

TEST_F(SdlWindow, CreationRunsOnCreateAndAFailedOnCreateDestroysTheWindow) {
    RecordingWnd ok;
    Make(ok, plat::WS_POPUP | plat::WS_VISIBLE);
    EXPECT_EQ(plat::CWnd::FromHandle(ok.GetSafeHwnd()), &ok);
    Pump();
    EXPECT_EQ(ok.log, (std::vector<std::string>{"create", "paint"}));

    RecordingWnd refused;
    refused.createResult = -1;
    bool gone = false;
    refused.deleted = &gone;
    const plat::Rect rect{0, 0, 10, 10};
    // Called directly because Make expects success. OnCreate returns -1, so the window is
    // destroyed again before CreateEx returns, and the log is complete without a Pump.
    EXPECT_FALSE(refused.CreateEx(0, "x", "refused", plat::WS_POPUP, rect, 0, 0));
    EXPECT_EQ(refused.GetSafeHwnd(), 0u);
    EXPECT_TRUE(gone);
    EXPECT_EQ(refused.log, (std::vector<std::string>{"create", "destroy"}));
    ok.DestroyWindow();
}

TEST_F(SdlWindow, CloseByDefaultDestroysAndTheMainWindowEndsTheLoop) {
    TestApp app;
    auto* wnd = new RecordingWnd;
    bool gone = false;
    wnd->deleted = &gone;
    const plat::WindowHandle handle = Make(*wnd);
    app.m_pMainWnd = wnd;
    // Left over from an earlier test, a true value here would let the check below pass without a
    // WM_QUIT.
    quitSeen = false;
    ASSERT_TRUE(wnd->PostMessage(plat::WM_CLOSE));
    Pump();
    EXPECT_TRUE(gone);
    EXPECT_EQ(wnd->log, (std::vector<std::string>{"create", "close", "destroy"}));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(quitSeen);
    EXPECT_EQ(plat::CWnd::FromHandle(handle), nullptr);
    // A message to a window that is gone is refused, not delivered to freed memory.
    EXPECT_FALSE(plat::PostWindowMessage(handle, plat::WM_CLOSE, 0, 0));
    delete wnd;
}

TEST_F(SdlWindow, TheTopLevelWindowIsWhereTheDisplayShowsItsFrames) {
    RecordingWnd child;  // a plain window of our own is no target
    // Style 0 instead of WS_POPUP is what keeps this window from being chosen, even while it is
    // the sole window.
    Make(child, 0);
    EXPECT_EQ(sdl::PresentationWindow(), nullptr);
    RecordingWnd wnd;
    const auto id = static_cast<Uint32>(Make(wnd));
    EXPECT_EQ(sdl::PresentationWindow(), SDL_GetWindowFromID(id));
    wnd.DestroyWindow();
    EXPECT_EQ(sdl::PresentationWindow(), nullptr);
    child.DestroyWindow();
}

TEST_F(SdlWindow, CloseRequestOfTheWindowManagerArrivesAsWmClose) {
    RecordingWnd wnd;
    const auto id = static_cast<Uint32>(Make(wnd));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(e);
    Pump();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"create", "close", "destroy"}));
    EXPECT_EQ(wnd.GetSafeHwnd(), 0u);
}

TEST_F(SdlWindow, TimersFireOnTheClockAndStopWhenKilled) {
    RecordingWnd wnd;
    Make(wnd);
    Pump();
    wnd.log.clear();
    EXPECT_EQ(wnd.SetTimer(1, 2500), 1u);
    // One millisecond short of the interval nothing may fire; the next Advance makes exactly 2500.
    // After KillTimer the clock moves on by four whole intervals to show that none is still
    // pending.
    clock.Advance(2499);
    Pump();
    EXPECT_TRUE(wnd.log.empty());
    clock.Advance(1);
    Pump();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"timer 1"}));
    EXPECT_TRUE(wnd.KillTimer(1));
    clock.Advance(10000);
    Pump();
    EXPECT_EQ(wnd.log.size(), 1u);
    EXPECT_FALSE(wnd.KillTimer(1));
    wnd.DestroyWindow();
}

TEST_F(SdlWindow, PostedMessagesComeBeforePaintsAndAPaintComesOncePerExpose) {
    RecordingWnd wnd;
    const auto id = static_cast<Uint32>(Make(wnd, plat::WS_POPUP | plat::WS_VISIBLE));
    // Posted after the visible window already wants its first paint, yet the key has to be logged
    // before it.
    wnd.PostMessage(plat::WM_KEYDOWN, 65, 1);
    Pump();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"create", "key 65", "paint"}));
    Pump();
    EXPECT_EQ(wnd.log.size(), 3u);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(e);
    Pump();
    EXPECT_EQ(wnd.log.back(), "paint");
    EXPECT_EQ(wnd.log.size(), 4u);
    wnd.DestroyWindow();
}

TEST_F(SdlWindow, AnObjectThatGoesTakesItsWindowWithIt) {
    plat::WindowHandle handle = 0;
    {
        RecordingWnd wnd;
        handle = Make(wnd);
    }
    EXPECT_EQ(plat::CWnd::FromHandle(handle), nullptr);
    EXPECT_FALSE(plat::PostWindowMessage(handle, plat::WM_PAINT, 0, 0));
    Pump();
}

// The qualified calls bypass the overrides in RecordingWnd and run the base handlers directly,
// outside any dispatch. OnClose must then leave the window standing, although the same handler
// destroys it when a WM_CLOSE is being dispatched.
TEST_F(SdlWindow, HandlersCalledOutsideAMessageDoNothingByDefault) {
    RecordingWnd wnd;
    Make(wnd);
    // The base handlers pass on to the default processing, which needs a message in hand.
    wnd.plat::CWnd::OnClose();
    EXPECT_NE(wnd.GetSafeHwnd(), 0u);
    EXPECT_FALSE(wnd.plat::CWnd::OnSetCursor(0, 1, plat::WM_MOUSEMOVE));
    wnd.DestroyWindow();
}

TEST_F(SdlWindow, WaitingEndsAtTheDueTimeOrAtAnEvent) {
    // Back to the real clock: the fake one stands still unless advanced, so the due time would
    // never be reached.
    plat::SetClockForTesting(nullptr);
    RecordingWnd wnd;
    Make(wnd);
    Pump();
    // Nothing happens: a few waits reach the due time (the loop does not spin meanwhile).
    std::uint32_t start = plat::TimeGetTime();
    int waits = 0;
    // The unsigned difference stays right when the millisecond counter wraps. The cap of 1000 ends
    // the loop if the waits return at once, and the check below then fails instead of hanging.
    while (plat::TimeGetTime() - start < 60u && waits < 1000) {
        plat::WaitForMessageOrTime(start + 60);
        ++waits;
    }
    EXPECT_LE(waits, 10);

    // An event from elsewhere ends it early.
    start = plat::TimeGetTime();
    std::thread pusher([] {
        SDL_Delay(20);
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    });
    // Generous bounds: a loaded machine may delay the event, but the wait must not run to its
    // due time.
    plat::WaitForMessageOrTime(start + 50000);
    pusher.join();
    EXPECT_LT(plat::TimeGetTime() - start, 40000u);
    wnd.DestroyWindow();
}

// SDL keeps the screen from blanking while its video is up unless told otherwise; a saver has to
// let the system blank it and power the displays off, whichever way video was started: by the
// window layer (a run, a preview, a hack) or by the presentation's own window. A user who sets
// SDL_VIDEO_ALLOW_SCREENSAVER=0 keeps SDL's way.
TEST_F(SdlWindow, VideoLetsTheSystemBlankTheScreenUnlessTheUserSaysOtherwise) {
    {
        RecordingWnd wnd;
        Make(wnd);
        EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "window layer";
        wnd.DestroyWindow();
    }
    // SDL reads the screen saver hint when video starts, so each part needs a fresh start to show
    // its own result.
    testenv::ResetSdl();
    {
        const std::vector<std::uint16_t> pixels(320 * 240, 0x1234);
        sdl::SetPresentationHeadless(false);
        sdl::PresentationShow(pixels.data(), 640, 320, 240, plat::kLayout565);
        ASSERT_NE(sdl::PresentationWindow(), nullptr);
        EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "presentation's own window";
        sdl::ShutdownPresentation();
    }
    testenv::ResetSdl();
    {
        // Set before Make, since creating the window is what starts video here.
        testenv::ScopedEnv keepOn{"SDL_VIDEO_ALLOW_SCREENSAVER", "0"};
        RecordingWnd wnd;
        Make(wnd);
        EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "the user's own choice";
        wnd.DestroyWindow();
    }
}

}  // namespace
