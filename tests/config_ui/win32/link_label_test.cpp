// The link label on the about box's template: attaching, fitting to its text, the colours by
// hover, the tooltip and hand cursor, and a target that the shell cannot open.
#include "config_ui/win32/link_label.h"

#include <gtest/gtest.h>

#include "config_ui/win32/dialog_driver.h"
#include "platform/win32/ui_dialog.h"

namespace {

// The about box's template with only the link label bound.
class LinkHost : public winui::CDialog {
public:
    // The same template number is passed to Create in SetUp; the two have to stay equal.
    LinkHost() : winui::CDialog(148) {}
    CLinkLabel link;

protected:
    // Ties control 1013 of the template to `link`. SetUp checks right after Create that this has
    // happened.
    void DoDataExchange(winui::CDataExchange* dx) override { winui::DDX_Control(dx, 1013, link); }
};

// Measures with the label's own `linkFont`, not the dialog's font, since that is the font its
// window is fitted to.
SIZE TextSize(CLinkLabel& label) {
    const std::wstring text = label.GetWindowText();
    HDC dc = ::GetDC(label.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, label.linkFont.m_hObject);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(label.m_hWnd, dc);
    return size;
}

// Maps both corners from screen to parent coordinates, so the result compares directly with the
// position given to CreateWindowExW.
RECT RectInParent(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class LinkLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dlgtest::InitControls();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // `host.link` without checking it again.
        ASSERT_TRUE(host.Create(148, nullptr));
        ::ShowWindow(host.m_hWnd, SW_SHOW);
        ASSERT_NE(host.link.m_hWnd, nullptr);
    }
    LinkHost host;
};

TEST_F(LinkLabelTest, AttachingUnderlinesNotifiesAndTakesItsTextAsTarget) {
    CLinkLabel& link = host.link;
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    // No SetLink call has been made yet, so target and tooltip both come from the template's text.
    EXPECT_EQ(link.target, L"https://wavelle.example/");
    EXPECT_EQ(link.toolTip.GetText(&link, 1), L"https://wavelle.example/");
    LOGFONTW lf{};
    // GetObjectW returns 0 on failure; without this check the underline test could read the zeroed
    // structure.
    ASSERT_NE(::GetObjectW(link.GetFont(), sizeof lf, &lf), 0);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_NE(link.handCursor, nullptr);  // winhlp32.exe's cursor 106 or the system's hand
    // The set-cursor request shows it.
    EXPECT_TRUE(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd),
                                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), link.handCursor);

    // 0xFFFFFFFF in place of the visited colour is not stored as it stands: RGB(4, 4, 64) is
    // expected instead, while the other two colours are taken as given.
    link.SetLinkColors(RGB(1, 1, 1), 0xFFFFFFFFu, RGB(3, 3, 3));
    EXPECT_EQ(link.normalColor, RGB(1, 1, 1));
    EXPECT_EQ(link.visitedColor, RGB(4, 4, 64));
    EXPECT_EQ(link.hoverColor, RGB(3, 3, 3));
    // With a tip of its own, the tooltip no longer repeats the target.
    link.SetLink(L"https://wavelle.example/other", L"tip");
    EXPECT_EQ(link.target, L"https://wavelle.example/other");
    EXPECT_EQ(link.toolTip.GetText(&link, 1), L"tip");
}

TEST_F(LinkLabelTest, FitsItsWindowToItsTextByAlignment) {
    const struct {
        DWORD style;
        const wchar_t* text;
    } rows[] = {
        {SS_LEFT, L"left link"},
        {SS_CENTER, L"centred link"},
        {SS_CENTER, L"a centred link far wider than its window is"},
        {SS_RIGHT, L"right"},
        {SS_LEFT | SS_CENTERIMAGE, L"middle"},
    };
    int id = 2000;
    for (const auto& row : rows) {
        // 120 by 30 pixels in the parent's client coordinates; the expected edges below are worked
        // out from it.
        const RECT before{20, 30, 140, 60};
        HWND hwnd = ::CreateWindowExW(0, L"STATIC", row.text, WS_CHILD | WS_VISIBLE | row.style,
                                      before.left, before.top, before.right - before.left,
                                      before.bottom - before.top, host.m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)),
                                      ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(host.GetFont()), FALSE);
        CLinkLabel label;
        // Text and font are already in place, because the fitting happens during this call and the
        // window is measured straight after it.
        ASSERT_TRUE(label.SubclassWindow(hwnd));
        const SIZE text = TextSize(label);
        const RECT r = RectInParent(hwnd);
        const int width = before.right - before.left, height = before.bottom - before.top;
        SCOPED_TRACE(testing::Message() << row.style << " " << text.cx << "x" << text.cy);
        if (row.style & SS_CENTERIMAGE) {
            // The halved difference is rounded towards zero: a text 13 high in the 30-pixel window
            // gives 17 / 2 = 8, so the window runs from 38 to 52 and is one pixel higher than the
            // text.
            EXPECT_EQ(r.top, before.top + (height - text.cy) / 2);
            EXPECT_EQ(r.bottom, before.bottom - (height - text.cy) / 2);
        } else {
            EXPECT_EQ(r.top, before.top);
            EXPECT_EQ(r.bottom, before.top + text.cy);
        }
        switch (row.style & SS_TYPEMASK) {
            case SS_CENTER:
                // For a text wider than the window the difference is negative and the window grows
                // on both sides: a width of 200 gives (120 - 200) / 2 = -40, so it runs from -20
                // to 180.
                EXPECT_EQ(r.left, before.left + (width - text.cx) / 2);
                EXPECT_EQ(r.right, before.right - (width - text.cx) / 2);
                break;
            case SS_RIGHT:
                // The right edge stays and the left one moves to the text's width.
                EXPECT_EQ(r.right, before.right);
                EXPECT_EQ(r.left, before.right - text.cx);
                break;
            default:
                // A left-aligned label keeps its full width; just its height is fitted.
                EXPECT_EQ(r.left, before.left);
                EXPECT_EQ(r.right, before.right);
                break;
        }
        // The label object ends with this round, so it lets go of the window before the window is
        // destroyed.
        label.UnsubclassWindow();
        ::DestroyWindow(hwnd);
    }
}

TEST_F(LinkLabelTest, HoverColoursTheTextUntilTheMouseLeaves) {
    CLinkLabel& link = host.link;
    // Normal and visited colours are the same, so the result does not depend on whether the link
    // counts as visited.
    link.SetLinkColors(RGB(16, 16, 255), RGB(16, 16, 255), RGB(255, 16, 16));
    const RECT all{0, 0, 1000, 1000};
    dlgtest::Capture shot = dlgtest::CaptureClient(link.m_hWnd);
    // Smoothed glyph edges blend with the background, hence the wide tolerance and the low pixel
    // count.
    EXPECT_GT(shot.Count(all, RGB(16, 16, 255), 40), 5);
    EXPECT_EQ(shot.Count(all, RGB(255, 16, 16), 40), 0);

    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(link.hover);
    // The capture is what lets the label see the mouse leave: without it, moves outside the window
    // would go elsewhere.
    EXPECT_EQ(::GetCapture(), link.m_hWnd);
    // The colour request answers with the hover colour.
    link.Invalidate(TRUE);
    shot = dlgtest::CaptureClient(link.m_hWnd);
    EXPECT_GT(shot.Count(all, RGB(255, 16, 16), 40), 5);

    // A point left of and above the client area, as a window holding the capture receives it.
    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
    EXPECT_FALSE(link.hover);
    EXPECT_EQ(::GetCapture(), nullptr);
    HDC dc = ::GetDC(link.m_hWnd);
    // Asks the parent for the colours as a static control does before it paints; the answer is
    // read back from the DC.
    host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(link.m_hWnd));
    EXPECT_EQ(::GetTextColor(dc), RGB(16, 16, 255));
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    ::ReleaseDC(link.m_hWnd, dc);
}

TEST_F(LinkLabelTest, ATargetTheShellCannotOpenBeepsAndSaysSo) {
    CLinkLabel& link = host.link;
    // Set beforehand, so that the final check shows the failed opening clearing the flag.
    link.visited = true;
    link.SetLink(L"Z:\\no\\such\\folder\\nothing.wavelle-none", nullptr);
    std::wstring caption, text;
    // The click does not return until the message box closes, so the step has to read the box and
    // dismiss it from inside its loop. IDOK is posted, not sent, which lets the step finish before
    // the box goes away.
    dlgtest::RunWithSteps({[&] {
                              HWND box = ::GetActiveWindow();
                              ASSERT_NE(box, nullptr);
                              caption = dlgtest::Text(box);
                              text = dlgtest::StaticTextOf(box);
                              ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                          }},
                          [&] {
                              // The click as the static control reports it to its parent.
                              host.SendMessage(WM_COMMAND, MAKEWPARAM(1013, STN_CLICKED),
                                               reinterpret_cast<LPARAM>(link.m_hWnd));
                          });
    // Both strings stay empty if the step found no box, so these checks also fail when no message
    // was shown.
    EXPECT_EQ(caption, L"エラー");
    EXPECT_EQ(text, L"リンクのオープンに失敗しました");
    EXPECT_FALSE(link.visited);
}

}  // namespace
