// The SDL presentation on a real X server (Xvfb), read back with screenshots.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/native/scoped_env.h"
#include "common/native/sdl_reset.h"
#include "common/promises.h"
#include "common/square_update.h"
#include "platform/hd_source.h"
#include "platform/native/sdl_xvfb.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_state.h"

namespace {

using xtest::Rgb;

// A 320x240 5-6-5 frame whose rows are further apart than their width, so that confusing pitch
// and width shows. Quadrants red, green / blue, white, with a one-pixel yellow frame around the
// picture so that a lost edge row or column shows too.
struct Frame {
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr int kPitchPixels = 352;
    std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(kPitchPixels * kHeight, 0x1234);

    Frame() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels[y * kPitchPixels + x] = Expected(x, y);
    }
    static std::uint16_t Expected(int x, int y) {
        if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) return 0xFFE0;  // yellow
        if (y < kHeight / 2) return x < kWidth / 2 ? 0xF800 : 0x07E0;
        return x < kWidth / 2 ? 0x001F : 0xFFFF;
    }
    void Show() const {
        sdl::PresentationShow(pixels.data(), kPitchPixels * 2, kWidth, kHeight, plat::kLayout565);
    }
};

// Where the picture should be: `scale` times enlarged with its top left at (left, top), and black
// around it within `area` (the window, or the whole screen).
struct Placement {
    SDL_Rect area;
    int left;
    int top;
    int scale;
};

// Screen pixels that differ from the placement; the first few are reported when `report`.
int Mismatches(const xtest::Screenshot& shot, const Placement& p, bool report) {
    if (shot.width < p.area.x + p.area.w || shot.height < p.area.y + p.area.h) {
        if (report) ADD_FAILURE() << "screen is only " << shot.width << "x" << shot.height;
        return 1;
    }
    int wrong = 0;
    for (int y = p.area.y; y < p.area.y + p.area.h; ++y) {
        for (int x = p.area.x; x < p.area.x + p.area.w; ++x) {
            int sx = (x - p.left) / p.scale;
            int sy = (y - p.top) / p.scale;
            bool inside = x >= p.left && y >= p.top && sx < Frame::kWidth && sy < Frame::kHeight;
            Rgb want = inside ? xtest::From565(Frame::Expected(sx, sy)) : Rgb{0, 0, 0};
            Rgb got = shot.At(x, y);
            if (!xtest::Near(got, want)) {
                if (report && wrong < 10) {
                    ADD_FAILURE() << "screen (" << x << "," << y << ") is " << int(got.r) << ","
                                  << int(got.g) << "," << int(got.b) << ", want " << int(want.r)
                                  << "," << int(want.g) << "," << int(want.b);
                }
                ++wrong;
            }
        }
    }
    return wrong;
}

// Shows the frame until a screenshot shows it as placed: the window is mapped, resized and drawn
// asynchronously, so the first screenshots may show an earlier state.
bool ScreenShows(const Frame& frame, const Placement& p) {
    xtest::Screenshot shot;
    for (int attempt = 0; attempt < 50; ++attempt) {
        SDL_PumpEvents();
        frame.Show();
        if (shot.Take() && Mismatches(shot, p, false) == 0) return true;
        SDL_Delay(100);
    }
    if (shot.width == 0) {
        ADD_FAILURE() << "no screenshot";
    } else {
        Mismatches(shot, p, true);
    }
    return false;
}

class SdlPresent : public ::testing::Test {
protected:
    void SetUp() override {
        sdl::SetPresentationHeadless(false);
        sdl::SetWindowed(false);
    }
    void TearDown() override {
        sdl::AttachPresentationWindow(nullptr);
        sdl::ShutdownPresentation();
        sdl::SetWindowed(false);
        sdl::SetPresentationHeadless(false);
        testenv::ResetSdl();
        server_.reset();  // only once SDL has let go of it
    }
    // A private X server of the given screen size; false when there is no Xvfb.
    bool StartServer(int width, int height) {
        server_ = std::make_unique<xtest::XvfbServer>(width, height, 24);
        return server_->Running();
    }

    testenv::ScopedEnv videoDriver_{"SDL_VIDEODRIVER", "x11"};
    std::unique_ptr<xtest::XvfbServer> server_;
};

TEST_F(SdlPresent, FullScreenScalesToTheScreenBetweenBlackBarsAndLeavesIt) {
    // 16:9 screen: the 4:3 picture is 960x720, three times enlarged, with 160-pixel bars.
    if (!StartServer(1280, 720))
        WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
    Frame frame;
    sdl::PresentationTakeDisplay();
    frame.Show();
    SDL_Window* window = sdl::PresentationWindow();
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    EXPECT_TRUE(ScreenShows(frame, Placement{{0, 0, 1280, 720}, 160, 0, 3}));

    sdl::PresentationReleaseDisplay();
    SDL_PumpEvents();
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

TEST_F(SdlPresent, WindowedRunKeepsTheAttachedWindowAndItsBars) {
    if (!StartServer(1024, 768))
        WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // A wide window: bars left and right of a twice enlarged picture.
    SDL_Window* window = SDL_CreateWindow("shell", 0, 0, 800, 480, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl::SetWindowed(true);
    sdl::AttachPresentationWindow(window);
    sdl::PresentationTakeDisplay();
    Frame frame;
    frame.Show();
    EXPECT_EQ(sdl::PresentationWindow(), window);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    EXPECT_TRUE(ScreenShows(frame, Placement{{wx, wy, 800, 480}, wx + 80, wy, 2}));

    sdl::PresentationReleaseDisplay();
    sdl::AttachPresentationWindow(nullptr);
    EXPECT_EQ(sdl::PresentationWindow(), nullptr);  // detached; none of its own made yet
    SDL_DestroyWindow(window);

    // A window that its owner destroys after the run without detaching it is let go of.
    SDL_Window* second = SDL_CreateWindow("shell", 0, 0, 320, 240, SDL_WINDOW_SHOWN);
    ASSERT_NE(second, nullptr) << SDL_GetError();
    sdl::AttachPresentationWindow(second);
    sdl::PresentationTakeDisplay();
    frame.Show();
    sdl::PresentationReleaseDisplay();
    SDL_DestroyWindow(second);
    EXPECT_EQ(sdl::PresentationWindow(), nullptr);
    frame.Show();  // a window of its own now
    EXPECT_NE(sdl::PresentationWindow(), nullptr);
}

// A frame at the window's own size: red rising to the right, green downward, blue 0x5A.
std::uint32_t Drawn(int x, int y) {
    return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x5A);
}
int drawnCalls = 0;
bool DrawPattern(std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height) {
    ++drawnCalls;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pitch);
        for (int x = 0; x < width; ++x) row[x] = Drawn(x, y);
    }
    return true;
}

// With a high-definition source the window's buffer shows what the source drew, pixel for
// pixel at the window's size; without it the standard frame comes back, enlarged between bars.
TEST_F(SdlPresent, HighDefinitionFramesAreDrawnIntoTheWindowsBuffer) {
    if (!StartServer(1024, 768))
        WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("shell", 0, 0, 700, 480, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl::SetWindowed(true);
    sdl::AttachPresentationWindow(window);
    sdl::PresentationTakeDisplay();
    plat::SetHighDefinitionSource(DrawPattern);
    drawnCalls = 0;
    Frame frame;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    xtest::Screenshot shot;
    bool shown = false;
    for (int attempt = 0; attempt < 50 && !shown; ++attempt) {
        SDL_PumpEvents();
        frame.Show();
        shown = shot.Take() && shot.width >= wx + 700 && shot.height >= wy + 480;
        for (int y = 0; shown && y < 480; y += 7)
            for (int x = 0; shown && x < 700; x += 3) {
                const std::uint32_t want = Drawn(x, y);
                const Rgb got = shot.At(wx + x, wy + y);
                shown = got.r == (want >> 16 & 0xFF) && got.g == (want >> 8 & 0xFF) &&
                        got.b == (want & 0xFF);
            }
        if (!shown) SDL_Delay(100);
    }
    EXPECT_TRUE(shown);
    EXPECT_GT(drawnCalls, 0);
    plat::SetHighDefinitionSource(nullptr);
    // 700 x 480: the 320 x 240 frame enlarged twice, at (30, 0) of the window.
    EXPECT_TRUE(ScreenShows(frame, Placement{{wx, wy, 700, 480}, wx + 30, wy, 2}));
    sdl::PresentationReleaseDisplay();
    sdl::AttachPresentationWindow(nullptr);
    SDL_DestroyWindow(window);
}

// Another window, 200 x 150 and magenta (200, 0, 200), over a part of the screen at (x, y); null
// when it cannot be made.
SDL_Window* MagentaCover(int x, int y) {
    SDL_Window* cover =
        SDL_CreateWindow("cover", x, y, 200, 150, SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
    SDL_Surface* pixels = cover != nullptr ? SDL_GetWindowSurface(cover) : nullptr;
    if (pixels == nullptr) {
        if (cover != nullptr) SDL_DestroyWindow(cover);
        return nullptr;
    }
    SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 200, 0, 200));
    return cover;
}

bool Shows(xtest::Screenshot& shot, int x, int y, std::uint32_t rgb) {
    const Rgb got = shot.At(x, y);
    return got.r == (rgb >> 16 & 0xFF) && got.g == (rgb >> 8 & 0xFF) && got.b == (rgb & 0xFF);
}

// The high-definition frame drawn over the one before is sent where it changed; after the window
// was uncovered, and after a standard frame, it is drawn and sent whole.
TEST_F(SdlPresent, HighDefinitionUpdatesAreDrawnOverTheFrameBefore) {
    if (!StartServer(640, 480)) WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
    Frame frame;
    sdl::PresentationTakeDisplay();
    testhd::StartSquareUpdate(DrawPattern, {200, 100, 100, 100});
    plat::SetHighDefinitionUpdate(testhd::UpdateSquare);
    std::vector<bool>& keptCalls = testhd::squareUpdate.kept;
    xtest::Screenshot shot;
    const auto showUntil = [&](auto&& seen) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            SDL_PumpEvents();
            frame.Show();
            if (shot.Take() && shot.width >= 640 && shot.height >= 480 && seen()) return true;
            SDL_Delay(100);
        }
        return false;
    };
    // The whole pattern first, then the square sent over it.
    EXPECT_TRUE(showUntil([&] {
        return Shows(shot, 250, 150, testhd::squareUpdate.colour) &&
               Shows(shot, 50, 50, Drawn(50, 50)) && Shows(shot, 500, 400, Drawn(500, 400));
    }));
    ASSERT_GE(keptCalls.size(), 2u);
    EXPECT_FALSE(keptCalls.front());
    EXPECT_TRUE(keptCalls.back());

    // Covered and uncovered: the uncovered part shows the pattern again.
    SDL_Window* cover = MagentaCover(400, 300);
    ASSERT_NE(cover, nullptr) << SDL_GetError();
    EXPECT_TRUE(showUntil([&] {
        SDL_UpdateWindowSurface(cover);
        return Shows(shot, 500, 375, 0xC800C8);
    }));
    SDL_DestroyWindow(cover);
    keptCalls.clear();
    EXPECT_TRUE(showUntil([&] { return Shows(shot, 500, 375, Drawn(500, 375)); }));
    ASSERT_FALSE(keptCalls.empty());
    EXPECT_FALSE(keptCalls.front());

    // A standard frame in between: the next update is drawn whole.
    plat::SetHighDefinitionUpdate(nullptr);
    frame.Show();
    keptCalls.clear();
    plat::SetHighDefinitionUpdate(testhd::UpdateSquare);
    frame.Show();
    ASSERT_EQ(keptCalls.size(), 1u);
    EXPECT_FALSE(keptCalls[0]);
    plat::SetHighDefinitionUpdate(nullptr);
}

TEST_F(SdlPresent, UncoveredWindowShowsTheUnchangedFrameAgain) {
    if (!StartServer(640, 480)) WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
    Frame frame;
    sdl::PresentationTakeDisplay();
    ASSERT_TRUE(ScreenShows(frame, Placement{{0, 0, 640, 480}, 0, 0, 2}));

    // Another window over part of it, then gone: the frames that follow are the same as before,
    // yet the uncovered part must show the picture again.
    SDL_Window* cover = MagentaCover(100, 100);
    ASSERT_NE(cover, nullptr) << SDL_GetError();
    bool covered = false;
    xtest::Screenshot shot;
    for (int attempt = 0; attempt < 50 && !covered; ++attempt) {
        SDL_PumpEvents();
        SDL_UpdateWindowSurface(cover);
        frame.Show();
        covered = shot.Take() && xtest::Near(shot.At(200, 175), Rgb{200, 0, 200});
        if (!covered) SDL_Delay(100);
    }
    ASSERT_TRUE(covered);
    SDL_DestroyWindow(cover);

    EXPECT_TRUE(ScreenShows(frame, Placement{{0, 0, 640, 480}, 0, 0, 2}));
}

TEST_F(SdlPresent, WindowWithItsOwnersRendererIsDrawnThroughIt) {
    if (!StartServer(640, 480)) WAVELLE_SKIP_UNLESS_PROMISED(testenv::XServerPromised(), "no Xvfb");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Tall window: bars above and below a picture as wide as the window.
    SDL_Window* window = SDL_CreateWindow("shell", 0, 0, 320, 400, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    sdl::SetWindowed(true);
    sdl::AttachPresentationWindow(window);
    sdl::PresentationTakeDisplay();
    Frame frame;
    frame.Show();
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    EXPECT_TRUE(ScreenShows(frame, Placement{{wx, wy, 320, 400}, wx, wy + 80, 1}));
    EXPECT_EQ(SDL_GetRenderer(window), renderer);  // used, not replaced

    sdl::PresentationReleaseDisplay();
    sdl::AttachPresentationWindow(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

TEST_F(SdlPresent, HeadlessAndUnshowableFramesMakeNoWindow) {
    testenv::ScopedEnv noDisplay("DISPLAY", nullptr);  // no X server: nothing may try to reach one
    Frame frame;
    sdl::SetPresentationHeadless(true);
    sdl::PresentationTakeDisplay();
    frame.Show();
    EXPECT_EQ(sdl::PresentationWindow(), nullptr);
    sdl::SetPresentationHeadless(false);

    struct Case {
        const char* what;
        const void* pixels;
        std::int32_t pitch;
        std::uint32_t r, g, b;
    } cases[] = {
        {"no pixels", nullptr, 640, 0xF800, 0x07E0, 0x001F},
        {"pitch below the width", frame.pixels.data(), 638, 0xF800, 0x07E0, 0x001F},
        {"not a 16-bit layout", frame.pixels.data(), 640, 0xFF0000, 0xFF00, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::PresentationShow(c.pixels, c.pitch, 320, 240,
                              plat::PixelLayout::FromMasks(c.r, c.g, c.b));
        EXPECT_EQ(sdl::PresentationWindow(), nullptr);
    }
    // Without a display to open, showing a frame fails quietly.
    frame.Show();
    EXPECT_EQ(sdl::PresentationWindow(), nullptr);
}

}  // namespace
