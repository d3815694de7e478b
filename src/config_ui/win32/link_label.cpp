/*
 * Turns a static text control into a link with its own colours, hand cursor and tooltip, whose
 * target the shell opens on a click. PreSubclassWindow makes the font before it fits the label,
 * since FitToText measures with that font, and adds the tooltip last, over the final area.
 * WindowProc keeps the hover state by means of the mouse capture, while colour requests and clicks
 * arrive through OnChildNotify. UpdateMetrics repeats the font, size and tooltip steps for a label
 * that already exists.
 */
#include "config_ui/win32/link_label.h"

#include "config_ui/config_model.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace {

// The high byte is set, which RGB() never produces, so this cannot be mistaken for a real colour.
constexpr COLORREF kKeep = 0xFFFFFFFFu;
// The tooltip finds its tool by this id, so adding it, moving its area and changing its text must
// all use the same one.
constexpr UINT_PTR kToolId = 1;
constexpr int kHandCursorId = 106;

}  // namespace

CLinkLabel::~CLinkLabel() {
    toolTip.Destroy();
    if (handCursor != nullptr) ::DestroyCursor(handCursor);
}

void CLinkLabel::PreSubclassWindow() {
    // Without SS_NOTIFY a static control lets the mouse through to its parent and sends no
    // STN_CLICKED.
    ModifyStyle(0, SS_NOTIFY);
    // A target set earlier wins; otherwise the caption is also what a click opens.
    if (target.empty()) target = GetWindowText();
    MakeLinkFont();
    FitToText();
    LoadHandCursor();
    if (toolTip.Create(this)) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        toolTip.AddTool(this, target, client, kToolId);
    }
}

void CLinkLabel::MakeLinkFont() {
    // The label's font now: the dialog's, or after a DPI change the one the system gave the
    // dialog for it, or still our own when it gave none.
    LOGFONTW lf{};
    HFONT font = GetFont();
    if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    // On failure here or in the creation below, the label keeps the font it has and linkFont stays
    // as it was.
    if (::GetObjectW(font, sizeof lf, &lf) == 0) return;
    lf.lfUnderline = underline ? TRUE : FALSE;
    HFONT made = ::CreateFontIndirectW(&lf);
    if (made == nullptr) return;
    // The label lets go of the old font before it is deleted.
    SetFont(made, TRUE);
    linkFont.DeleteObject();
    linkFont.m_hObject = made;
}

void CLinkLabel::UpdateMetrics() {
    if (m_hWnd == nullptr) return;
    MakeLinkFont();
    FitToText();
    if (toolTip.m_hWnd == nullptr) return;
    TOOLINFOW ti{};
    // The size without the structure's last, reserved field, which older common controls also
    // accept.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = m_hWnd;
    ti.uId = kToolId;
    ::GetClientRect(m_hWnd, &ti.rect);
    // FitToText may have resized the label, so the tooltip needs the new area to respond to.
    toolTip.SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::wstring CLinkLabel::HandCursorModulePath() {
    const UINT length = ::GetWindowsDirectoryW(nullptr, 0);
    if (length == 0) return {};
    std::wstring dir(length, L'\0');
    // The first call counts the terminating null, this one does not: for C:\Windows, length is 11
    // and got is 10. A got that reaches length means the buffer was too small.
    const UINT got = ::GetWindowsDirectoryW(&dir[0], length);
    if (got == 0 || got >= length) return {};
    dir.resize(got);
    // The path ends in a backslash only when Windows sits in a drive's root.
    if (!dir.empty() && dir.back() == L'\\') dir.pop_back();
    return dir + L"\\winhlp32.exe";
}

void CLinkLabel::LoadHandCursor() {
    if (handCursor != nullptr) return;
    // The module is only read for its cursor, never run: loaded by its full path as data.
    const std::wstring path = HandCursorModulePath();
    HMODULE module =
        path.empty() ? nullptr : ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module != nullptr) {
        HCURSOR cursor = ::LoadCursorW(module, MAKEINTRESOURCEW(kHandCursorId));
        // Copied because the loaded cursor belongs to the module, which is freed next.
        if (cursor != nullptr) handCursor = static_cast<HCURSOR>(::CopyIcon(cursor));
        ::FreeLibrary(module);
    }
    // Without it, the system's own hand cursor (a copy, so that it is ours to destroy).
    if (handCursor == nullptr) {
        HCURSOR system = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));  // IDC_HAND
        if (system != nullptr) handCursor = static_cast<HCURSOR>(::CopyIcon(system));
    }
}

// Shrinks or grows the label to its text, so that only the text reacts to the mouse. The rectangle
// is converted to the parent's coordinates because SetWindowPos expects those for a child.
void CLinkLabel::FitToText() {
    if (!fitToText || m_hWnd == nullptr) return;
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    ::MapWindowPoints(nullptr, GetParent(), reinterpret_cast<POINT*>(&r), 2);
    const std::wstring text = GetWindowText();
    SIZE size{};
    HDC dc = ::GetDC(m_hWnd);
    // A new device context starts with the system font, so the label's own must be selected before
    // measuring.
    HGDIOBJ old =
        ::SelectObject(dc, linkFont.m_hObject != nullptr ? linkFont.m_hObject : GetFont());
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);

    const DWORD style = GetStyle();
    if ((style & SS_CENTERIMAGE) != 0) {
        // Keeps the vertical centre: a label 20 high with text 14 high gives d = 3, taken off at
        // top and bottom. Taller text makes d negative and the label grows.
        const int d = (r.bottom - r.top - size.cy) / 2;
        r.top += d;
        r.bottom -= d;
    } else {
        r.bottom = r.top + size.cy;
    }
    // The alignment is a number in the low style bits, not a set of flags, so it is masked out and
    // compared whole.
    const DWORD align = style & SS_TYPEMASK;
    if (align == SS_CENTER) {
        const int d = (r.right - r.left - size.cx) / 2;
        r.left += d;
        r.right -= d;
    } else if (align == SS_RIGHT) {
        r.left = r.right - size.cx;
    }
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLinkLabel::SetLink(const std::wstring& newTarget, const wchar_t* tooltipText) {
    target = newTarget;
    FitToText();
    if (tooltipText != nullptr) toolTip.UpdateTipText(tooltipText, this, kToolId);
}

void CLinkLabel::SetLinkColors(COLORREF normal, COLORREF visitedLink, COLORREF hoverLink) {
    if (normal != kKeep) normalColor = normal;
    if (visitedLink != kKeep) visitedColor = visitedLink;
    if (hoverLink != kKeep) hoverColor = hoverLink;
    // Colours may be set before the label has a window; they are then only stored.
    if (m_hWnd != nullptr) RedrawNow();
}

BOOL CLinkLabel::PreTranslateMessage(MSG* msg) {
    toolTip.RelayEvent(msg);
    return winui::CStatic::PreTranslateMessage(msg);
}

void CLinkLabel::OnClicked() {
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(m_hWnd, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32. A failed click also takes back the
    // visited state of an earlier one.
    visited = result > 32;
    RedrawNow();
    if (!visited) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        ::MessageBoxW(m_hWnd, winui::Widen(config::Text(config::TextId::LinkFailedText)).c_str(),
                      winui::Widen(config::Text(config::TextId::LinkFailedCaption)).c_str(),
                      MB_ICONERROR | MB_OK);
    }
}

// Returning true means the message is answered with *result. Hover colour goes before visited, and
// visited before normal; the null brush and transparent mode let the parent's background show
// behind the text.
bool CLinkLabel::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message == WM_CTLCOLORSTATIC) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, hover ? hoverColor : (visited ? visitedColor : normalColor));
        ::SetBkMode(dc, TRANSPARENT);
        *result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        return true;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == STN_CLICKED) {
        OnClicked();
        *result = 0;
        return true;
    }
    return false;
}

LRESULT CLinkLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE: {
            const LRESULT result = Default();
            if (!hover) {
                // The capture taken below keeps mouse moves coming after the pointer has left the
                // label, which is how the leaving is noticed.
                hover = true;
                RedrawNow();
                ::SetCapture(m_hWnd);
            } else {
                // Under capture the coordinates can be negative, so each word is read as signed:
                // 0xFFFF is -1, not 65535.
                const POINT pt{static_cast<short>(LOWORD(lParam)),
                               static_cast<short>(HIWORD(lParam))};
                RECT client{};
                ::GetClientRect(m_hWnd, &client);
                if (!::PtInRect(&client, pt)) {
                    ::ReleaseCapture();
                    // ReleaseCapture has already sent WM_CAPTURECHANGED, which cleared hover, so
                    // this paints the resting colour.
                    RedrawNow();
                }
            }
            return result;
        }
        case WM_SETCURSOR:
            if (handCursor == nullptr) return FALSE;
            ::SetCursor(handCursor);
            // TRUE stops further handling, which would otherwise set the cursor back.
            return TRUE;
        // The one place where hover ends, so losing the capture to another window ends it too.
        case WM_CAPTURECHANGED:
            hover = false;
            return Default();
        default:
            return winui::CStatic::WindowProc(message, wParam, lParam);
    }
}
