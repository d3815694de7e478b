// The preview as a child of a real window: black, with the logo fitted and centred.
#include <gtest/gtest.h>

#include "platform/system.h"
#include "platform/win32/windows_api.h"
#include "shell/preview_wnd.h"

namespace {

HWND MakeParent(int w, int h) {
    // The static's initialiser registers the class on the first call only; a second registration
    // under the same name would fail.
    static const char* cls = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        // White, so that a black pixel in the checks cannot be the parent's own background.
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "WavellePreviewParent";
        RegisterClassA(&wc);
        return wc.lpszClassName;
    }();
    return CreateWindowExA(WS_EX_TOPMOST, cls, "parent", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The null window handle takes messages for every window of this thread, parent and child alike,
// and the loop ends once the queue is empty.
void DrainMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

bool Black(COLORREF c) {
    return c == RGB(0, 0, 0);
}

struct PreviewCase {
    int cw, ch;
    int x, y, w, h;  // where the logo must land
};

TEST(PreviewWindow, LogoLandsFittedAndCentredOnBlack) {
    // The logo is 127 x 51 and only ever shrinks, with fractions dropped. In 152 x 112 it sits at
    // (152 - 127) / 2 = 12 and (112 - 51) / 2 = 30. At width 100 its height is 51 * 100 / 127 =
    // 40; at height 20 its width is 127 * 20 / 51 = 49.
    const PreviewCase cases[] = {
        {152, 112, 12, 30, 127, 51},
        {100, 112, 0, 36, 100, 40},
        {200, 20, 75, 0, 49, 20},
    };
    for (const PreviewCase& c : cases) {
        HWND parent = MakeParent(c.cw, c.ch);
        ASSERT_NE(parent, nullptr);
        auto* preview = new CPreviewWnd(true);
        ASSERT_TRUE(
            preview->Create(reinterpret_cast<plat::WindowHandle>(parent), "Wavelle preview", 0, 0));
        HWND child = reinterpret_cast<HWND>(preview->GetSafeHwnd());
        RECT r;
        GetClientRect(child, &r);
        EXPECT_EQ(r.right, c.cw);
        EXPECT_EQ(r.bottom, c.ch);
        // Sends the pending WM_PAINT at once, so the pixels are drawn before GetPixel reads them.
        UpdateWindow(child);
        DrainMessages();

        HDC dc = GetDC(child);
        // x1 and y1 are the last column and row inside the logo: 12 + 127 - 1 = 138 in the first
        // case.
        const int x0 = c.x, y0 = c.y, x1 = c.x + c.w - 1, y1 = c.y + c.h - 1;
        // The logo's four corners are drawn...
        EXPECT_FALSE(Black(GetPixel(dc, x0, y0))) << c.cw << "x" << c.ch;
        EXPECT_FALSE(Black(GetPixel(dc, x1, y0))) << c.cw << "x" << c.ch;
        EXPECT_FALSE(Black(GetPixel(dc, x0, y1))) << c.cw << "x" << c.ch;
        EXPECT_FALSE(Black(GetPixel(dc, x1, y1))) << c.cw << "x" << c.ch;
        // ...and just beside them, and in the client area's corners, it is black.
        if (x0 > 0) {
            EXPECT_TRUE(Black(GetPixel(dc, x0 - 1, y0))) << c.cw << "x" << c.ch;
        }
        if (y0 > 0) {
            EXPECT_TRUE(Black(GetPixel(dc, x0, y0 - 1))) << c.cw << "x" << c.ch;
        }
        // Outside the client area GetPixel returns CLR_INVALID, which is not black, so a side
        // where the logo touches the edge is left out.
        if (x1 + 1 < c.cw) {
            EXPECT_TRUE(Black(GetPixel(dc, x1 + 1, y1))) << c.cw << "x" << c.ch;
        }
        if (y1 + 1 < c.ch) {
            EXPECT_TRUE(Black(GetPixel(dc, x1, y1 + 1))) << c.cw << "x" << c.ch;
        }
        if (x0 > 0 || y0 > 0) {
            EXPECT_TRUE(Black(GetPixel(dc, 0, 0))) << c.cw << "x" << c.ch;
        }
        ReleaseDC(child, dc);

        // The parent takes its child with it; the preview object deletes itself.
        DestroyWindow(parent);
        EXPECT_EQ(plat::CWnd::FromHandle(reinterpret_cast<plat::WindowHandle>(child)), nullptr);
        DrainMessages();
    }
}

TEST(PreviewWindow, NoWindowForAHandleThatNamesNone) {
    for (plat::WindowHandle bad : {plat::WindowHandle{0}, plat::WindowHandle{0x7FFF1234}}) {
        CPreviewWnd preview(false);
        EXPECT_FALSE(preview.Create(bad, "Wavelle preview", 0, 0));
        EXPECT_EQ(preview.GetSafeHwnd(), 0u);
    }
}

}  // namespace
