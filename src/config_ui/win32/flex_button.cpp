#include "config_ui/win32/flex_button.h"

#include <string>

#include "config_ui/win32/dialog_dpi.h"

const winui::CRuntimeClass CFlexButton::classCFlexButton = {"CFlexButton",
                                                            &winui::CUiWnd::classCUiWnd};

namespace {

POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The window reached by following parents while the window is a child.
HWND TopLevelParent(HWND hwnd) {
    HWND top = hwnd;
    while (top != nullptr && (::GetWindowLongW(top, GWL_STYLE) & WS_CHILD) != 0) {
        HWND parent = ::GetParent(top);
        if (parent == nullptr) break;
        top = parent;
    }
    return top;
}

// A raised or sunken edge `width` pixels wide: `topLeft` above and left, `bottomRight` below and
// right; `rect` shrinks by the edge.
void Edge(winui::CDC* dc, RECT& rect, COLORREF topLeft, COLORREF bottomRight, int width) {
    for (int i = 0; i < width; ++i) {
        dc->Draw3dRect(rect, topLeft, bottomRight);
        ::InflateRect(&rect, -1, -1);
    }
}

}  // namespace

int CFlexButton::Px(int pixelsAt96) const {
    return config_dpi::Scaled(pixelsAt96, config_dpi::WindowDpi(m_hWnd));
}

void CFlexButton::PreSubclassWindow() {
    switch (GetStyle() & 0xFFu) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            kind = kCheck;
            break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            kind = kRadio;
            break;
        default:
            kind = kPush;
            break;
    }
    // A flat button does something, so the keyboard has to reach it even where its template
    // leaves it out of the Tab order. Radio buttons keep the template's stops: a group has one.
    if (kind != kRadio) ModifyStyle(0, WS_TABSTOP);
}

int CFlexButton::GetState() const {
    if (!::IsWindowEnabled(m_hWnd)) return kDisabled;
    if (keyPressed) return kPressed;
    if (::GetCapture() == m_hWnd) {
        if (!HitTest()) return kPressedOutside;
        return pressed ? kPressed : kHot;
    }
    return checked ? kChecked : kNormal;
}

int CFlexButton::HitTest(const POINT* point) const {
    POINT pt{};
    if (point != nullptr) {
        pt = *point;
    } else {
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    return ::PtInRect(&client, pt) ? 1 : 0;
}

COLORREF CFlexButton::LightColorOf(COLORREF highlight, COLORREF face) {
    if ((highlight & 0xFFFFFFu) != 0xFFFFFFu) return highlight;
    const auto half = [](unsigned v) { return 255u - (255u - v) / 2u; };
    return RGB(half(GetRValue(face)), half(GetGValue(face)), half(GetBValue(face)));
}

COLORREF CFlexButton::LightColor(int highlightIndex, int faceIndex) {
    return LightColorOf(::GetSysColor(highlightIndex), ::GetSysColor(faceIndex));
}

void CFlexButton::UncheckGroup() {
    HWND parent = GetParent();
    if (parent == nullptr) return;
    HWND item = m_hWnd;
    // A group is bounded by the parent's children; the bound guards a broken chain.
    for (int steps = 0; steps < 4096; ++steps) {
        item = ::GetNextDlgGroupItem(parent, item, FALSE);
        if (item == nullptr || item == m_hWnd) break;
        winui::CUiWnd* wnd = FromHandlePermanent(item);
        if (wnd == nullptr || !wnd->IsKindOf(&classCFlexButton)) continue;
        auto* button = static_cast<CFlexButton*>(wnd);
        if ((button->kind == kCheck || button->kind == kRadio) && button->checked == 1) {
            button->checked = 0;
            button->Invalidate();
        }
    }
}

void CFlexButton::DrawButton(winui::CDC* dc, int state, const RECT& rect) {
    DrawBackground(dc, state, rect);
    DrawContent(dc, state, rect);
    if (borderStyle != 3) DrawBorder(dc, state, rect);
    // As a standard button shows its focus: only while the window's keyboard cues are shown.
    if (::GetFocus() == m_hWnd && (SendMessage(WM_QUERYUISTATE) & UISF_HIDEFOCUS) == 0) {
        DrawFocus(dc, state, rect);
    }
}

void CFlexButton::DrawBackground(winui::CDC* dc, int state, const RECT& rect) {
    dc->FillSolidRect(rect, state == kChecked ? LightColor(COLOR_BTNHIGHLIGHT, COLOR_BTNFACE)
                                              : ::GetSysColor(COLOR_BTNFACE));
}

void CFlexButton::DrawContent(winui::CDC* dc, int state, const RECT& rect) {
    const std::wstring text = GetWindowText();
    if (text.empty()) return;
    HFONT font = GetFont();
    HGDIOBJ old = ::SelectObject(dc->m_hDC, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc->m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc->m_hDC, old);
    int x = (rect.right - size.cx - rect.left) / 2;
    int y = (rect.bottom - rect.top - size.cy) / 2;
    if (state == kPressed || ((kind == kCheck || kind == kRadio) && checked == 1)) {
        x += Px(1);
        y += Px(1);
    }
    old = ::SelectObject(dc->m_hDC, font);
    ::DrawStateW(dc->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()),
                 static_cast<WPARAM>(text.size()), x, y, 0, 0,
                 DST_PREFIXTEXT | (state == kDisabled ? DSS_DISABLED : DSS_NORMAL));
    ::SelectObject(dc->m_hDC, old);
}

void CFlexButton::DrawFocus(winui::CDC* dc, int, const RECT& rect) {
    RECT r = rect;
    ::InflateRect(&r, -Px(3), -Px(3));
    ::DrawFocusRect(dc->m_hDC, &r);
}

void CFlexButton::DrawBorder(winui::CDC* dc, int state, const RECT& rect) {
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF black = RGB(0, 0, 0);
    const bool in = (kind == kCheck || kind == kRadio) && checked == 1;
    // One pixel at 96 DPI, as wide as the rest of the dialog grows.
    const int width = Px(1);
    RECT r = rect;
    if (borderStyle == 2) {
        if (in || state == kPressed) {
            Edge(dc, r, black, light, width);
            Edge(dc, r, shadow, face, width);
        } else {
            Edge(dc, r, light, black, width);
            Edge(dc, r, face, shadow, width);
        }
        return;
    }
    if (in) {
        Edge(dc, r, shadow, light, width);
        return;
    }
    switch (state) {
        case kNormal:
        case kDisabled:
            if (borderStyle != 0) Edge(dc, r, light, shadow, width);
            break;
        case kHot:
        case kPressedOutside:
            Edge(dc, r, light, shadow, width);
            break;
        case kPressed:
            Edge(dc, r, shadow, light, width);
            break;
        default:  // checked: no edge
            break;
    }
}

void CFlexButton::Paint(HDC target) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    winui::CDC targetDc(target);
    winui::CMemoryDC memory(&targetDc, client);
    DrawButton(&memory, GetState(), client);
}

void CFlexButton::OnSetCursorMessage() {
    if (::GetCapture() == m_hWnd) return;
    if (::GetActiveWindow() != TopLevelParent(m_hWnd)) return;
    ::SetCapture(m_hWnd);
    Invalidate();
    OnMouseEnter();
}

void CFlexButton::OnMouseMove(POINT point) {
    if (::GetCapture() != m_hWnd) return;
    const int inside = HitTest(&point);
    if (!pressed) {
        if (inside) {
            hot = 1;
        } else {
            ::ReleaseCapture();
            hot = 0;
        }
        return;
    }
    if (inside != hot) Invalidate();
    hot = inside;
}

void CFlexButton::OnLButtonDown() {
    if (pressed) return;
    pressed = 1;
    if (::GetFocus() == m_hWnd) {
        Invalidate();
    } else {
        ::SetFocus(m_hWnd);
    }
}

void CFlexButton::OnLButtonUp(POINT point) {
    if (pressed != 1) return;
    if (!HitTest(&point)) {
        ::ReleaseCapture();
        // Without the capture (a press that came by message alone) the release ends it here.
        if (pressed) {
            pressed = 0;
            Invalidate();
        }
        return;
    }
    pressed = 0;
    Clicked();
    ::ReleaseCapture();
}

void CFlexButton::Clicked() {
    if (kind == kRadio) {
        checked = 1;
        UncheckGroup();
    } else if (kind == kCheck) {
        checked = 1 - checked;
    }
    Invalidate();
    const int id = ::GetDlgCtrlID(m_hWnd);
    ::PostMessageW(GetParent(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(m_hWnd));
}

void CFlexButton::OnCaptureChanged() {
    Default();
    pressed = 0;
    OnMouseLeave();
    Invalidate();
}

void CFlexButton::OnSetFocus() {
    // The button keeps the focus it is given (by Tab, a click or its mnemonic): the keys of the
    // dialog need a window to go to.
    DefaultUnpainted();
}

void CFlexButton::OnKillFocus() {
    keyPressed = 0;  // Space let go elsewhere clicks nothing, as on a standard button
    DefaultUnpainted();
}

LRESULT CFlexButton::DefaultUnpainted() {
    // The button control paints its standard look at once for some messages (the focus, the
    // keyboard cues, its style); with redrawing off it only keeps its state, and the paint the
    // invalidation brings is this control's own.
    SendMessage(WM_SETREDRAW, FALSE);
    const LRESULT result = Default();
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
    return result;
}

LRESULT CFlexButton::OnGetDlgCode(const MSG* msg) {
    // The button control's answer: a button, a push button (which the dialog manager makes the
    // default one while it has the focus) or a radio button, by its style.
    LRESULT code = Default();
    // Return on a focused push button presses it. The dialog manager would send that click to
    // the dialog at the top, not to the page this button is on, so the button takes the key.
    if (kind == kPush && msg != nullptr && msg->hwnd == m_hWnd &&
        ((msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
         (msg->message == WM_CHAR && msg->wParam == L'\r'))) {
        code |= DLGC_WANTMESSAGE;
    }
    return code;
}

bool CFlexButton::OnKeyDown(WPARAM key) {
    // Not handed to the button control, which would paint itself pressed and take the capture
    // that tells this control where the mouse is.
    if (key == VK_SPACE) {
        if (!keyPressed) {
            keyPressed = 1;
            Invalidate();
        }
        return true;
    }
    if (key == VK_RETURN && kind == kPush) {
        Clicked();
        return true;
    }
    return false;
}

bool CFlexButton::OnKeyUp(WPARAM key) {
    if (key != VK_SPACE) return false;
    if (keyPressed) {
        keyPressed = 0;
        Clicked();
    }
    return true;
}

LRESULT CFlexButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            winui::CPaintDC dc(this);
            Paint(dc.m_hDC);
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint covers the whole control
        case WM_MOUSEMOVE:
            OnMouseMove(PointOf(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnLButtonDown();
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(PointOf(lParam));
            return 0;
        case WM_CAPTURECHANGED:
            OnCaptureChanged();
            return 0;
        case WM_SETCURSOR:
            OnSetCursorMessage();
            return Default();
        case WM_SETFOCUS:
            OnSetFocus();
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus();
            return 0;
        case WM_GETDLGCODE:
            return OnGetDlgCode(reinterpret_cast<const MSG*>(lParam));
        case WM_KEYDOWN:
            if (OnKeyDown(wParam)) return 0;
            return Default();
        case WM_KEYUP:
            if (OnKeyUp(wParam)) return 0;
            return Default();
        case WM_CHAR:
            if (wParam == L' ' || wParam == L'\r') return 0;  // taken as keys
            return Default();
        case WM_UPDATEUISTATE:
        case BM_SETSTYLE:
            return DefaultUnpainted();
        case WM_ENABLE:
            Invalidate();
            return 0;
        default:
            return winui::CUiWnd::WindowProc(message, wParam, lParam);
    }
}

void CColorButton::DrawContent(winui::CDC* dc, int state, const RECT& rect) {
    RECT r = rect;
    ::InflateRect(&r, -Px(inset), -Px(inset));
    if (state == kPressed) ::OffsetRect(&r, Px(1), Px(1));
    HPEN pen = ::CreatePen(PS_INSIDEFRAME, Px(1), ::GetSysColor(COLOR_BTNSHADOW));
    HBRUSH brush =
        ::CreateSolidBrush(::IsWindowEnabled(m_hWnd) ? color : ::GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, brush);
    ::Rectangle(dc->m_hDC, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc->m_hDC, oldPen);
    ::SelectObject(dc->m_hDC, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}
