// The scaled presentation's window, read back pixel by pixel: the frame fills the largest
// rectangle of its aspect, centred, each frame pixel a block of whole screen pixels (no
// smoothing), rows the right way up; everything around it is black, also where the window
// showed something else before.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/square_update.h"
#include "platform/hd_source.h"
#include "platform/surface.h"
#include "platform/win32/ddraw_objects.h"
#include "platform/win32/windows_api.h"
#include "ripple/ripple_fixture.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A 16-bit 5-6-5 frame, rows further apart than their width: a checkerboard of single pixels in
// two colours whose second colour differs in each quarter, so that a flipped or mirrored frame,
// smoothing and a lost edge all show.
class FrameSurface final : public ripple_test::MemSurface {
public:
    static constexpr int kPitchPixels = kWidth + 8;
    FrameSurface() : MemSurface(kWidth, kHeight, kPitchPixels * 2) {
        FillAll(0x1234);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) Set(x, y, Expected(x, y));
    }
    static std::uint16_t Expected(int x, int y) {
        if ((x + y) % 2 == 0) return 0xFFFF;
        const int quarter = (y < kHeight / 2 ? 0 : 2) + (x < kWidth / 2 ? 0 : 1);
        const std::uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xF81F};
        return colours[quarter];
    }
    plat::Result GetSurfaceDesc(plat::SurfaceDesc& desc) override {
        desc.width = kWidth;
        desc.height = kHeight;
        desc.rgbBitCount = 16;
        desc.redMask = 0xF800;
        desc.greenMask = 0x07E0;
        desc.blueMask = 0x001F;
        return plat::kOk;
    }
};

// 0x00RRGGBB of a 5-6-5 pixel as a 16-bit screen shows it (each channel's top bits).
std::uint32_t Rgb(std::uint16_t p) {
    const std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return (r << 19) | (g << 10) | (b << 3);
}
std::uint32_t Top(std::uint32_t rgb) {
    return rgb & 0xF8FCF8;  // what survives a 16-bit screen
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;  // what the window showed stays until drawn over
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// A topmost popup window of a class of its own, gone with the object.
struct TestWindow {
    TestWindow(const char* className, int width, int height) {
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = className;
        ::RegisterClassA(&wc);
        hwnd = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 width, height, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~TestWindow() {
        if (hwnd != nullptr) ::DestroyWindow(hwnd);
        ::UnregisterClassA(wc.lpszClassName, wc.hInstance);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    WNDCLASSA wc{};
    HWND hwnd = nullptr;
};

// The client area's pixels, 0x00RRGGBB, top row first.
std::vector<std::uint32_t> ReadClient(HWND hwnd, int w, int h) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h), 0xDEADBEEF);
    HDC window = ::GetDC(hwnd);
    HDC memory = ::CreateCompatibleDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib != nullptr && bits != nullptr) {
        HGDIOBJ old = ::SelectObject(memory, dib);
        ::BitBlt(memory, 0, 0, w, h, window, 0, 0, SRCCOPY);
        ::GdiFlush();
        std::memcpy(out.data(), bits, out.size() * 4);
        ::SelectObject(memory, old);
        ::DeleteObject(dib);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(hwnd, window);
    for (std::uint32_t& p : out) p &= 0xFFFFFF;
    return out;
}

// The frame that `screen` holds now (what Lock reads), row by row.
std::vector<std::uint16_t> HeldFrame(plat::Surface& screen, int& width, int& height) {
    plat::SurfaceDesc desc;
    width = height = 0;
    if (screen.Lock(desc, 0) != plat::kOk) return {};
    width = static_cast<int>(desc.width);
    height = static_cast<int>(desc.height);
    std::vector<std::uint16_t> out;
    const auto* base = static_cast<const unsigned char*>(desc.surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(base + y * desc.pitch);
        out.insert(out.end(), row, row + width);
    }
    screen.Unlock();
    return out;
}

// A source rectangle takes that part of the frame, cut to the frame on every side; one with
// nothing left in it shows nothing and fails.
TEST(ScaledScreen, ASourceRectangleTakesItsPartCutToTheFrame) {
    struct Case {
        plat::Rect src;
        int left, top, right, bottom;  // the part expected, or all 0 for a failure
    };
    const Case cases[] = {
        {{10, 20, 110, 70}, 10, 20, 110, 70},        // inside
        {{-5, -7, 40, 30}, 0, 0, 40, 30},            // over the top left corner
        {{300, 200, 400, 300}, 300, 200, 320, 240},  // over the bottom right corner
        {{0, 0, kWidth, kHeight}, 0, 0, kWidth, kHeight},
        {{50, 60, 50, 100}, 0, 0, 0, 0},  // no width
        {{50, 60, 90, 60}, 0, 0, 0, 0},   // no height
        {{330, 0, 400, 10}, 0, 0, 0, 0},  // right of the frame
        {{0, 250, 10, 260}, 0, 0, 0, 0},  // below it
    };
    FrameSurface frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.src.left) + "," + std::to_string(c.src.top) + "," +
                     std::to_string(c.src.right) + "," + std::to_string(c.src.bottom));
        // No window: the part is taken and held all the same, only nothing is drawn.
        auto* screen = new win32::ScaledScreen(0, nullptr);
        const bool fails = c.right == 0;
        EXPECT_EQ(screen->BltFast(0, 0, &frame, &c.src, 0),
                  fails ? plat::kGenericFailure : plat::kOk);
        int w = 0, h = 0;
        const std::vector<std::uint16_t> held = HeldFrame(*screen, w, h);
        screen->Release();
        if (fails) {
            EXPECT_TRUE(held.empty());
            continue;
        }
        ASSERT_EQ(w, c.right - c.left);
        ASSERT_EQ(h, c.bottom - c.top);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                wrong += held[static_cast<std::size_t>(y * w + x)] !=
                         FrameSurface::Expected(c.left + x, c.top + y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ScaledScreen, TheFrameFillsItsCentredRectangleInWholePixelsAndTheRestIsBlack) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "WavelleScaledScreenTest";
    ::RegisterClassA(&wc);
    struct Case {
        int w, h;    // the client area
        int dw, dh;  // the frame's rectangle in it
    };
    // Wider than 4:3 (bars left and right), taller (bars above and below), exactly 4:3.
    for (const Case& c : {Case{600, 300, 400, 300}, Case{330, 400, 330, 247},
                          Case{640, 480, 640, 480}, Case{321, 241, 321, 240}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        HWND hwnd = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0,
                                      0, c.w, c.h, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(hwnd, nullptr);
        // White first: a part the presentation leaves out shows.
        HDC dc = ::GetDC(hwnd);
        RECT all{0, 0, c.w, c.h};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::ReleaseDC(hwnd, dc);

        FrameSurface frame;
        auto* screen = new win32::ScaledScreen(reinterpret_cast<plat::WindowHandle>(hwnd), nullptr);
        EXPECT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
        const std::vector<std::uint32_t> shown = ReadClient(hwnd, c.w, c.h);
        screen->Release();
        ::DestroyWindow(hwnd);

        const int x0 = (c.w - c.dw) / 2;
        const int y0 = (c.h - c.dh) / 2;
        int wrong = 0;
        std::set<std::uint32_t> colours;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const std::uint32_t got = Top(shown[static_cast<std::size_t>(y * c.w + x)]);
                const bool inside = x >= x0 && x < x0 + c.dw && y >= y0 && y < y0 + c.dh;
                bool ok = true;
                if (!inside) {
                    ok = got == 0;
                } else {
                    // The source pixel under this one's centre, or (where the rounding of the
                    // stretch may differ) a neighbour of it; never a blend of colours.
                    const int sx = ((x - x0) * 2 + 1) * kWidth / (2 * c.dw);
                    const int sy = ((y - y0) * 2 + 1) * kHeight / (2 * c.dh);
                    ok = false;
                    for (int dy = -1; dy <= 1 && !ok; ++dy) {
                        for (int dx = -1; dx <= 1 && !ok; ++dx) {
                            const int px = sx + dx, py = sy + dy;
                            if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
                            ok = got == Top(Rgb(FrameSurface::Expected(px, py)));
                        }
                    }
                }
                if (!ok && ++wrong <= 5) {
                    ADD_FAILURE() << "(" << x << "," << y << ") " << (inside ? "in" : "outside")
                                  << " the frame is " << std::hex << got;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    ::UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

// A high-definition frame whose every pixel differs from its neighbours in all channels, so that
// a stretch, a shift, a flip or a wrong pitch shows; the size and pitch it was asked for are
// kept.
struct SourceCall {
    int width = 0, height = 0, calls = 0;
    std::ptrdiff_t pitch = 0;
};
SourceCall sourceCall;
std::uint32_t Pattern(int x, int y) {
    return (static_cast<std::uint32_t>((x * 8 + y * 24) & 0xFF) << 16) |
           (static_cast<std::uint32_t>((x * 4 + 252 * (y & 1)) & 0xFF) << 8) |
           static_cast<std::uint32_t>((y * 8 + 128 * (x & 1)) & 0xFF);
}
bool DrawPattern(std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height) {
    sourceCall = {width, height, sourceCall.calls + 1, pitch};
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pitch);
        for (int x = 0; x < width; ++x) row[x] = Pattern(x, y);
    }
    return true;
}
bool DrawNothing(std::uint8_t*, std::ptrdiff_t, int, int) {
    ++sourceCall.calls;
    return false;
}

// With a high-definition source the window shows what it drew at the window's own size, pixel
// for pixel, also after the window's size changes; a source that draws nothing leaves the
// stretched frame.
TEST(ScaledScreen, AHighDefinitionSourceIsShownOneToOne) {
    const TestWindow window("WavelleScaledScreenHdTest", 600, 300);
    const HWND hwnd = window.hwnd;
    ASSERT_NE(hwnd, nullptr);
    FrameSurface frame;
    auto* screen = new win32::ScaledScreen(reinterpret_cast<plat::WindowHandle>(hwnd), nullptr);

    plat::SetHighDefinitionSource(nullptr);
    ASSERT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
    const std::vector<std::uint32_t> stretched = ReadClient(hwnd, 600, 300);
    sourceCall = {};
    plat::SetHighDefinitionSource(DrawNothing);
    ASSERT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
    EXPECT_EQ(sourceCall.calls, 1);
    EXPECT_TRUE(ReadClient(hwnd, 600, 300) == stretched);

    plat::SetHighDefinitionSource(DrawPattern);
    struct Size {
        int w, h;
    };
    // Odd sizes: a pitch taken as the width, or rows rounded, shows.
    for (const Size& size : {Size{600, 300}, Size{333, 251}, Size{640, 480}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        ::SetWindowPos(hwnd, nullptr, 0, 0, size.w, size.h, SWP_NOZORDER | SWP_NOACTIVATE);
        sourceCall = {};
        ASSERT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
        EXPECT_EQ(sourceCall.calls, 1);
        EXPECT_EQ(sourceCall.width, size.w);
        EXPECT_EQ(sourceCall.height, size.h);
        EXPECT_EQ(sourceCall.pitch, size.w * 4);
        const std::vector<std::uint32_t> shown = ReadClient(hwnd, size.w, size.h);
        int wrong = 0;
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x) {
                const std::uint32_t got = Top(shown[static_cast<std::size_t>(y * size.w + x)]);
                if (got != Top(Pattern(x, y)) && ++wrong <= 5)
                    ADD_FAILURE() << "(" << x << "," << y << ") is " << std::hex << got
                                  << ", drawn " << Pattern(x, y);
            }
        EXPECT_EQ(wrong, 0);
        // Lock still reads the 16-bit frame copied onto the screen.
        plat::SurfaceDesc locked;
        ASSERT_EQ(screen->Lock(locked, 0), plat::kOk);
        EXPECT_EQ(locked.width, static_cast<std::uint32_t>(kWidth));
        EXPECT_EQ(static_cast<const std::uint16_t*>(locked.surface)[1],
                  FrameSurface::Expected(1, 0));
        screen->Unlock();
    }
    plat::SetHighDefinitionSource(nullptr);
    screen->Release();
}

// Drawn over: the section keeps the frame before from one frame to the next, also across a
// standard frame, and is made anew with the window's size; the window gets all of it each time,
// so that what covered it meanwhile is painted over.
TEST(ScaledScreen, AnUpdateIsDrawnOverTheLastFrameAndShownWhole) {
    const TestWindow window("WavelleScaledScreenUpdateTest", 400, 300);
    const HWND hwnd = window.hwnd;
    ASSERT_NE(hwnd, nullptr);
    FrameSurface frame;
    auto* screen = new win32::ScaledScreen(reinterpret_cast<plat::WindowHandle>(hwnd), nullptr);
    plat::SetHighDefinitionSource(DrawPattern);
    testhd::StartSquareUpdate(DrawPattern, {100, 100, 50, 50});
    plat::SetHighDefinitionUpdate(testhd::UpdateSquare);
    const std::uint32_t kSquare = testhd::squareUpdate.colour;
    const auto shows = [&](int x, int y, std::uint32_t rgb) {
        const std::vector<std::uint32_t> shown = ReadClient(hwnd, 400, 300);
        return Top(shown[static_cast<std::size_t>(y * 400 + x)]) == Top(rgb);
    };

    ASSERT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
    EXPECT_TRUE(shows(120, 120, Pattern(120, 120)));
    ASSERT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
    EXPECT_TRUE(shows(120, 120, kSquare));
    EXPECT_TRUE(shows(300, 200, Pattern(300, 200)));

    // Something paints over the window; a standard frame comes in between.
    HDC dc = ::GetDC(hwnd);
    const RECT painted{250, 150, 350, 250};
    ::FillRect(dc, &painted, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::ReleaseDC(hwnd, dc);
    plat::SetHighDefinitionSource(nullptr);
    plat::SetHighDefinitionUpdate(nullptr);
    ASSERT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
    plat::SetHighDefinitionSource(DrawPattern);
    plat::SetHighDefinitionUpdate(testhd::UpdateSquare);
    ASSERT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
    EXPECT_TRUE(shows(300, 200, Pattern(300, 200)));
    EXPECT_TRUE(shows(120, 120, kSquare));

    // Another size: a new section, drawn whole.
    ::SetWindowPos(hwnd, nullptr, 0, 0, 401, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
    EXPECT_EQ(testhd::squareUpdate.kept, (std::vector<bool>{false, true, true, false}));

    plat::SetHighDefinitionSource(nullptr);
    plat::SetHighDefinitionUpdate(nullptr);
    screen->Release();
}

// A change of the desktop's size or of its depth alone is a loss of the display: every copy
// says so until Restore, which takes the desktop as it is now and covers it again.
TEST(ScaledScreen, ADesktopModeChangeIsALossUntilRestore) {
    const bool virtualDesktop = std::getenv("WAVELLE_WINE_DESKTOP") != nullptr;
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "WavelleScaledScreenModeTest";
    ::RegisterClassA(&wc);
    const int startWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int startHeight = ::GetSystemMetrics(SM_CYSCREEN);
    HWND hwnd = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                  startWidth, startHeight, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    FrameSurface frame;
    auto* screen = new win32::ScaledScreen(reinterpret_cast<plat::WindowHandle>(hwnd), nullptr);
    EXPECT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
    int startBits = 0;
    {
        HDC dc = ::GetDC(nullptr);
        startBits = ::GetDeviceCaps(dc, BITSPIXEL);
        ::ReleaseDC(nullptr, dc);
    }
    struct Mode {
        int w, h, bits;
    };
    // The depth alone, then the size alone, then back to where the desktop started.
    const Mode modes[] = {{startWidth, startHeight, startBits == 24 ? 16 : 24},
                          {320, 240, startBits},
                          {startWidth, startHeight, startBits}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(std::to_string(m.w) + "x" + std::to_string(m.h) + "x" +
                     std::to_string(m.bits));
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = static_cast<DWORD>(m.w);
        mode.dmPelsHeight = static_cast<DWORD>(m.h);
        mode.dmBitsPerPel = static_cast<DWORD>(m.bits);
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
        if (::ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            ::ChangeDisplaySettingsA(nullptr, 0);
            screen->Release();
            ::DestroyWindow(hwnd);
            if (virtualDesktop) FAIL() << "the virtual desktop refused the mode";
            GTEST_SKIP() << "this display does not change its mode";
        }
        EXPECT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::DDERR_SURFACELOST);
        EXPECT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::DDERR_SURFACELOST);
        EXPECT_EQ(screen->Restore(), plat::kOk);
        EXPECT_EQ(screen->BltFast(0, 0, &frame, nullptr, 0), plat::kOk);
        RECT r{};
        ::GetWindowRect(hwnd, &r);
        EXPECT_EQ(r.right - r.left, m.w);
        EXPECT_EQ(r.bottom - r.top, m.h);
    }
    ::ChangeDisplaySettingsA(nullptr, 0);
    screen->Release();
    ::DestroyWindow(hwnd);
    ::UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

}  // namespace
