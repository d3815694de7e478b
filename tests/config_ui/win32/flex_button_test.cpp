// The flat button and the colour button on real button controls of a real window: the drawing
// states read back from the control's pixels, the clicks it posts to its parent, its kinds and
// the group it clears, its focus and its keys.
#include "config_ui/win32/flex_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config_ui/win32/dialog_driver.h"

namespace {

using dlgtest::Hex;
using dlgtest::Near;

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

class FlexButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &HostProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = L"WavelleFlexHost";
        ::RegisterClassW(&wc);
        host = ::CreateWindowExW(0, L"WavelleFlexHost", L"flex", WS_POPUP | WS_VISIBLE, 40, 40, 300,
                                 200, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(host, nullptr);
        ::SetForegroundWindow(host);
        ::SetActiveWindow(host);
        Drain();
    }
    void TearDown() override {
        buttons.clear();
        ::DestroyWindow(host);
    }

    template <class T = CFlexButton>
    T& Make(DWORD style, const wchar_t* text, int id, int x = 10, int y = 10) {
        HWND hwnd = ::CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | style, x, y, 60,
                                      24, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      ::GetModuleHandleW(nullptr), nullptr);
        auto button = std::make_unique<T>();
        T& ref = *button;
        EXPECT_TRUE(ref.SubclassWindow(hwnd));
        buttons.push_back(std::move(button));
        return ref;
    }

    // The clicks the button posted to the host since the last call.
    int Clicks(int id) {
        int n = 0;
        MSG msg;
        while (::PeekMessageW(&msg, host, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
            if (LOWORD(msg.wParam) == id && HIWORD(msg.wParam) == BN_CLICKED) ++n;
        }
        return n;
    }
    void Drain() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    // Puts the cursor at `pt` of the button (client coordinates). Under Wine the pointer moves
    // through the X server, and an earlier move may still be reported after this one: wait until
    // the position reads back steadily.
    static void CursorAt(const CFlexButton& b, POINT pt) {
        ::ClientToScreen(b.m_hWnd, &pt);
        ::SetCursorPos(pt.x, pt.y);
        int steady = 0;
        for (int i = 0; i < 100 && steady < 5; ++i) {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            ::Sleep(5);
            POINT now{};
            ::GetCursorPos(&now);
            if (now.x == pt.x && now.y == pt.y) {
                ++steady;
            } else {
                steady = 0;
                ::SetCursorPos(pt.x, pt.y);
            }
        }
    }
    static void Send(CFlexButton& b, UINT message, int x, int y) {
        b.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    // The cursor comes over the button: it takes the capture.
    static void Enter(CFlexButton& b) {
        CursorAt(b, {5, 5});
        b.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(b.m_hWnd),
                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        Send(b, WM_MOUSEMOVE, 5, 5);
    }

    HWND host = nullptr;
    std::vector<std::unique_ptr<CFlexButton>> buttons;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
};

TEST(FlexButton, LightColorIsHalfwayToWhiteWhenTheHighlightIsWhite) {
    EXPECT_EQ(CFlexButton::LightColorOf(RGB(255, 255, 255), RGB(192, 192, 192)),
              RGB(224, 224, 224));
    EXPECT_EQ(CFlexButton::LightColorOf(RGB(255, 255, 255), RGB(0, 101, 255)), RGB(128, 178, 255));
    EXPECT_EQ(CFlexButton::LightColorOf(RGB(250, 250, 250), RGB(192, 192, 192)),
              RGB(250, 250, 250));
    EXPECT_EQ(
        CFlexButton::LightColor(COLOR_BTNHIGHLIGHT, COLOR_BTNFACE),
        CFlexButton::LightColorOf(::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNFACE)));
}

TEST_F(FlexButtonTest, KindComesFromTheWholeLowByteOfTheStyle) {
    const struct {
        DWORD style;
        int kind;
    } rows[] = {
        {BS_PUSHBUTTON, 0},  {BS_DEFPUSHBUTTON, 0},
        {BS_CHECKBOX, 1},    {BS_AUTOCHECKBOX, 1},
        {BS_RADIOBUTTON, 2}, {BS_AUTORADIOBUTTON, 2},
        {BS_GROUPBOX, 0},    {BS_AUTOCHECKBOX | BS_LEFTTEXT, 0},
    };
    int id = 100;
    for (const auto& row : rows) {
        EXPECT_EQ(Make(row.style, L"x", id++).kind, row.kind) << row.style;
    }
    EXPECT_TRUE(buttons[0]->IsKindOf(&CFlexButton::classCFlexButton));
    CColorButton& color = Make<CColorButton>(BS_PUSHBUTTON, L"", id++);
    EXPECT_TRUE(color.IsKindOf(&CFlexButton::classCFlexButton));
    EXPECT_STREQ(color.GetRuntimeClass()->className, "CFlexButton");
}

TEST_F(FlexButtonTest, AClickPostsOneNotificationADoubleClickTwoADragOffNone) {
    CFlexButton& b = Make(BS_PUSHBUTTON, L"…", 1000);
    Enter(b);
    ASSERT_EQ(::GetCapture(), b.m_hWnd);
    EXPECT_EQ(b.GetState(), CFlexButton::kHot);

    Send(b, WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(b.GetState(), CFlexButton::kPressed);
    EXPECT_EQ(::GetFocus(), b.m_hWnd);  // and keeps it, so that the keys go on to a window
    Send(b, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(Clicks(1000), 1);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(b.pressed, 0);

    // A double click: down, up, double-click (a second press), up.
    Enter(b);
    Send(b, WM_LBUTTONDOWN, 5, 5);
    Send(b, WM_LBUTTONUP, 5, 5);
    Enter(b);
    Send(b, WM_LBUTTONDBLCLK, 5, 5);
    Send(b, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(Clicks(1000), 2);

    // Pressed, dragged off, released outside.
    Enter(b);
    Send(b, WM_LBUTTONDOWN, 5, 5);
    CursorAt(b, {150, 150});
    Send(b, WM_MOUSEMOVE, 150, 150);
    EXPECT_EQ(b.GetState(), CFlexButton::kPressedOutside);
    Send(b, WM_LBUTTONUP, 150, 150);
    EXPECT_EQ(Clicks(1000), 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(b.pressed, 0);
    EXPECT_EQ(b.GetState(), CFlexButton::kNormal);

    // The cursor leaving without a press gives the capture back.
    Enter(b);
    CursorAt(b, {150, 150});
    Send(b, WM_MOUSEMOVE, 150, 150);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(b.hot, 0);
}

TEST_F(FlexButtonTest, EdgesAndBackgroundOfEveryStateOnTheScreen) {
    CFlexButton& b = Make(BS_PUSHBUTTON, L"", 1000);
    RECT client{};
    ::GetClientRect(b.m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    struct Expect {
        COLORREF topLeft, bottomRight;
    };
    const auto check = [&](const char* what, Expect e) {
        b.Invalidate();
        const dlgtest::Capture shot = dlgtest::CaptureClient(b.m_hWnd);
        EXPECT_TRUE(Near(shot.At(0, 0), e.topLeft)) << what << " " << Hex(shot.At(0, 0));
        EXPECT_TRUE(Near(shot.At(w - 1, h - 1), e.bottomRight))
            << what << " " << Hex(shot.At(w - 1, h - 1));
        // No caption: everything inside the focus rectangle (which the press gives the button)
        // is the background.
        const RECT inside{4, 4, w - 4, h - 4};
        EXPECT_EQ(shot.Count(inside, face), (w - 8) * (h - 8)) << what;
    };
    check("resting, flat", {face, face});
    Enter(b);
    check("hot", {light, shadow});
    Send(b, WM_LBUTTONDOWN, 5, 5);
    check("pressed", {shadow, light});
    CursorAt(b, {150, 150});
    Send(b, WM_MOUSEMOVE, 150, 150);
    check("pressed outside", {light, shadow});
    Send(b, WM_LBUTTONUP, 150, 150);
    check("resting again", {face, face});
    Clicks(1000);

    b.borderStyle = 1;
    check("thin edge always", {light, shadow});
    b.EnableWindow(FALSE);
    EXPECT_EQ(b.GetState(), CFlexButton::kDisabled);
    check("disabled, thin edge", {light, shadow});
    b.EnableWindow(TRUE);

    b.borderStyle = 2;
    check("thick raised", {light, RGB(0, 0, 0)});
    b.borderStyle = 3;
    Enter(b);
    check("no edge even when hot", {face, face});
    ::ReleaseCapture();
}

TEST_F(FlexButtonTest, ACheckedButtonHasTheLightBackgroundAndASunkenEdge) {
    CFlexButton& box = Make(BS_AUTOCHECKBOX, L"", 1001);
    Send(box, WM_LBUTTONDOWN, 5, 5);
    Send(box, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(box.checked, 1);
    EXPECT_EQ(Clicks(1001), 1);
    EXPECT_EQ(box.GetState(), CFlexButton::kChecked);
    const dlgtest::Capture shot = dlgtest::CaptureClient(box.m_hWnd);
    const COLORREF lightBackground = CFlexButton::LightColor(COLOR_BTNHIGHLIGHT, COLOR_BTNFACE);
    EXPECT_TRUE(Near(shot.At(shot.width / 2, shot.height / 2), lightBackground))
        << Hex(shot.At(shot.width / 2, shot.height / 2));
    EXPECT_TRUE(Near(shot.At(0, 0), shadow)) << Hex(shot.At(0, 0));
    // A second click unchecks it.
    Send(box, WM_LBUTTONDOWN, 5, 5);
    Send(box, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(box.checked, 0);
}

TEST_F(FlexButtonTest, ARadioClickClearsTheCheckedButtonsOfItsGroupOnly) {
    CFlexButton& first = Make(BS_AUTORADIOBUTTON | WS_GROUP, L"", 1, 10, 10);
    CFlexButton& second = Make(BS_AUTORADIOBUTTON, L"", 2, 80, 10);
    CFlexButton& box = Make(BS_AUTOCHECKBOX, L"", 3, 150, 10);
    CFlexButton& push = Make(BS_PUSHBUTTON, L"", 4, 220, 10);
    CFlexButton& otherGroup = Make(BS_AUTORADIOBUTTON | WS_GROUP, L"", 5, 10, 60);
    second.checked = 1;
    box.checked = 1;
    push.checked = 1;  // a push kind is left alone
    otherGroup.checked = 1;
    Send(first, WM_LBUTTONDOWN, 5, 5);
    Send(first, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(first.checked, 1);
    EXPECT_EQ(second.checked, 0);
    EXPECT_EQ(box.checked, 0);
    EXPECT_EQ(push.checked, 1);
    EXPECT_EQ(otherGroup.checked, 1);
}

TEST_F(FlexButtonTest, TheColourSwatchShowsTheColourFaceWhenDisabledAndMovesWhenPressed) {
    CColorButton& b = Make<CColorButton>(BS_PUSHBUTTON, L"", 1007);
    b.color = RGB(255, 0, 0);
    const int inset = b.inset;
    dlgtest::Capture shot = dlgtest::CaptureClient(b.m_hWnd);
    EXPECT_TRUE(Near(shot.At(shot.width / 2, shot.height / 2), RGB(255, 0, 0)));
    EXPECT_TRUE(Near(shot.At(inset, inset), shadow)) << Hex(shot.At(inset, inset));
    EXPECT_TRUE(Near(shot.At(inset - 1, inset - 1), face));

    Enter(b);
    Send(b, WM_LBUTTONDOWN, 5, 5);
    b.Invalidate();
    shot = dlgtest::CaptureClient(b.m_hWnd);
    EXPECT_TRUE(Near(shot.At(inset, inset), face)) << Hex(shot.At(inset, inset));
    EXPECT_TRUE(Near(shot.At(inset + 1, inset + 1), shadow));
    Send(b, WM_LBUTTONUP, 5, 5);
    Clicks(1007);

    b.EnableWindow(FALSE);
    shot = dlgtest::CaptureClient(b.m_hWnd);
    EXPECT_TRUE(Near(shot.At(shot.width / 2, shot.height / 2), face))
        << Hex(shot.At(shot.width / 2, shot.height / 2));
}

// The dotted rectangle 3 pixels inside the edge, on the screen, only while the button has the
// focus. (Wine shows the keyboard cues always, so their hidden state is not seen here.)
TEST_F(FlexButtonTest, TheFocusShowsAsADottedRectangle) {
    CColorButton& b = Make<CColorButton>(BS_PUSHBUTTON, L"", 1007);
    b.color = RGB(255, 0, 0);
    for (const bool focused : {true, false, true}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        ::SetFocus(focused ? b.m_hWnd : host);
        EXPECT_EQ(::GetFocus() == b.m_hWnd, focused);
        b.Invalidate();
        const dlgtest::Capture shot = dlgtest::CaptureClient(b.m_hWnd);
        // The rectangle's top and left lines, between the edge and the swatch.
        const RECT top{4, 3, shot.width - 4, 4}, left{3, 4, 4, shot.height - 4};
        const int lineLength = shot.width - 8 + shot.height - 8;
        const int plain = shot.Count(top, face) + shot.Count(left, face);
        if (focused) {
            EXPECT_LT(plain, lineLength * 3 / 4);  // dotted: every other pixel
        } else {
            EXPECT_EQ(plain, lineLength);
        }
        EXPECT_TRUE(Near(shot.At(shot.width / 2, shot.height / 2), RGB(255, 0, 0)));
    }
}

// Space presses the focused button and clicks it when let go, unless the focus went elsewhere
// meanwhile; Return clicks a push button at once (it asks the dialog manager for the key) but
// not a check box, which leaves Return to the dialog; the dialog manager clicks a button by its
// mnemonic and gives it the focus.
TEST_F(FlexButtonTest, SpaceClicksOnItsReleaseReturnAtOnceAndTheMnemonicToo) {
    CFlexButton& push = Make(BS_PUSHBUTTON, L"&Go", 1000, 10, 10);
    CFlexButton& box = Make(BS_AUTOCHECKBOX, L"", 1001, 80, 10);
    EXPECT_TRUE(push.GetStyle() & WS_TABSTOP);
    EXPECT_TRUE(box.GetStyle() & WS_TABSTOP);
    const auto key = [](CFlexButton& b, UINT message, WPARAM k) {
        b.SendMessage(message, k, message == WM_KEYUP ? 0xC0000001 : 1);
    };
    const auto wantsKey = [](CFlexButton& b, WPARAM k) {
        MSG msg{b.m_hWnd, WM_KEYDOWN, k, 1, 0, {}};
        return (b.SendMessage(WM_GETDLGCODE, k, reinterpret_cast<LPARAM>(&msg)) &
                DLGC_WANTMESSAGE) != 0;
    };

    ::SetFocus(push.m_hWnd);
    key(push, WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(push.GetState(), CFlexButton::kPressed);
    key(push, WM_KEYDOWN, VK_SPACE);  // the key's repeat
    EXPECT_EQ(Clicks(1000), 0);
    key(push, WM_KEYUP, VK_SPACE);
    EXPECT_EQ(Clicks(1000), 1);
    EXPECT_EQ(push.GetState(), CFlexButton::kNormal);

    key(push, WM_KEYDOWN, VK_SPACE);
    ::SetFocus(host);
    EXPECT_EQ(push.GetState(), CFlexButton::kNormal);
    key(push, WM_KEYUP, VK_SPACE);
    EXPECT_EQ(Clicks(1000), 0);

    ::SetFocus(push.m_hWnd);
    EXPECT_TRUE(wantsKey(push, VK_RETURN));
    EXPECT_FALSE(wantsKey(push, VK_ESCAPE));
    EXPECT_FALSE(wantsKey(push, VK_TAB));
    key(push, WM_KEYDOWN, VK_RETURN);
    key(push, WM_KEYUP, VK_RETURN);
    EXPECT_EQ(Clicks(1000), 1);

    ::SetFocus(box.m_hWnd);
    EXPECT_FALSE(wantsKey(box, VK_RETURN));
    key(box, WM_KEYDOWN, VK_SPACE);
    key(box, WM_KEYUP, VK_SPACE);
    EXPECT_EQ(box.checked, 1);
    EXPECT_EQ(Clicks(1001), 1);

    MSG mnemonic{box.m_hWnd, WM_SYSCHAR, L'g', 0x20000001, 0, {}};
    EXPECT_TRUE(::IsDialogMessageW(host, &mnemonic));
    EXPECT_EQ(Clicks(1000), 1);
    EXPECT_EQ(::GetFocus(), push.m_hWnd);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(FlexButtonTest, ADisabledCaptionIsEmbossed) {
    CFlexButton& b = Make(BS_PUSHBUTTON, L"WWW", 1000);
    b.borderStyle = 1;
    dlgtest::Capture shot = dlgtest::CaptureClient(b.m_hWnd);
    const RECT inside{2, 2, shot.width - 2, shot.height - 2};
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(shot.Count(inside, text, 40), 3);
    b.EnableWindow(FALSE);
    shot = dlgtest::CaptureClient(b.m_hWnd);
    EXPECT_EQ(shot.Count(inside, text, 40), 0);
    EXPECT_GT(shot.Count(inside, light), 3);   // the embossed highlight
    EXPECT_GT(shot.Count(inside, shadow), 3);  // and the grey text
}

}  // namespace
