/*
 * Connects C++ objects to Win32 windows by replacing the window procedure and keeping a map from
 * handle to object. A message enters SubclassProc, is looked up in the map and passes through
 * Dispatch to the virtual WindowProc, which offers notifications to the control that sent them
 * before the parent's own handlers. Whatever nobody takes goes to the previous procedure through
 * Default. The link ends by unsubclassing or at WM_NCDESTROY, and both clear the handle, the saved
 * procedure and the map entry together.
 */
#include "platform/win32/ui_wnd.h"

#include <unordered_map>

namespace winui {

namespace {

// The objects attached to windows. One user-interface thread: no locking.
std::unordered_map<HWND, CUiWnd*>& Attached() {
    // Built at the first call, so it does not depend on the initialization order of other source
    // files.
    static std::unordered_map<HWND, CUiWnd*> map;
    return map;
}

}  // namespace

const CRuntimeClass CUiWnd::classCUiWnd = {"CUiWnd", nullptr};

// The walk starts at the class itself, so a class counts as derived from itself; a null `base`
// gives false.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c != nullptr; c = c->baseClass) {
        if (c == base) return true;
    }
    return false;
}

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CUiWnd* wnd = CUiWnd::FromHandlePermanent(hwnd);
    if (wnd == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return wnd->Dispatch(message, wParam, lParam);
}

// The control a message speaks for, or null. A menu or accelerator WM_COMMAND has lParam 0 and so
// yields null as well.
HWND NotifyingControl(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            return reinterpret_cast<HWND>(lParam);
        case WM_NOTIFY:
            return lParam != 0 ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
        case WM_DRAWITEM: {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // For a menu item hwndItem holds a menu handle, not a window, so it must not be looked
            // up.
            return wParam != 0 && dis != nullptr && dis->CtlType != ODT_MENU ? dis->hwndItem
                                                                             : nullptr;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
            return reinterpret_cast<HWND>(lParam);
        default:
            return nullptr;
    }
}

CUiWnd::~CUiWnd() {
    if (m_hWnd != nullptr) UnsubclassWindow();
}

CUiWnd* CUiWnd::FromHandlePermanent(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    auto found = Attached().find(hwnd);
    return found != Attached().end() ? found->second : nullptr;
}

void CUiWnd::AttachSubclassed(HWND hwnd) {
    m_hWnd = hwnd;
    // The map entry has to exist before the procedure is swapped: a message arriving without it
    // would go to DefWindowProcW and bypass the object.
    Attached()[hwnd] = this;
    oldProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

bool CUiWnd::SubclassWindow(HWND hwnd) {
    if (m_hWnd != nullptr || hwnd == nullptr || !::IsWindow(hwnd)) return false;
    // One object per window: a second one would save SubclassProc as its oldProc_, and Default
    // would call back into itself.
    if (FromHandlePermanent(hwnd) != nullptr) return false;
    // Set ahead of AttachSubclassed so that PreSubclassWindow can already use the window, while
    // its messages still go to the old procedure.
    m_hWnd = hwnd;
    PreSubclassWindow();
    AttachSubclassed(hwnd);
    return oldProc_ != nullptr;
}

bool CUiWnd::SubclassDlgItem(int id, CUiWnd* parent) {
    return parent != nullptr && SubclassWindow(parent->GetDlgItem(id));
}

HWND CUiWnd::UnsubclassWindow() {
    HWND hwnd = m_hWnd;
    if (hwnd == nullptr) return nullptr;
    if (oldProc_ != nullptr && ::IsWindow(hwnd)) {
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
    }
    Detach();
    return hwnd;
}

void CUiWnd::Detach() {
    // The handle is the map key, so the entry is erased before m_hWnd is cleared.
    if (m_hWnd != nullptr) Attached().erase(m_hWnd);
    m_hWnd = nullptr;
    oldProc_ = nullptr;
}

LRESULT CUiWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Handlers can send further messages to the same window, so the outer message is kept and put
    // back. If a WM_PAINT handler sends WM_GETFONT, Default called afterwards passes on WM_PAINT
    // again.
    const MSG* outer = current_;
    current_ = &msg;
    const LRESULT result = WindowProc(message, wParam, lParam);
    current_ = outer;
    // WM_NCDESTROY is the last message of a window. The object is detached before PostNcDestroy,
    // and no member is used after it; the result is a local.
    if (message == WM_NCDESTROY) {
        Detach();
        PostNcDestroy();
    }
    return result;
}

// Works only while a message is being dispatched and uses that message's own parameters; otherwise
// it returns 0.
LRESULT CUiWnd::Default() {
    if (current_ == nullptr || m_hWnd == nullptr) return 0;
    if (oldProc_ == nullptr) {
        return ::DefWindowProcW(m_hWnd, current_->message, current_->wParam, current_->lParam);
    }
    return ::CallWindowProcW(oldProc_, m_hWnd, current_->message, current_->wParam,
                             current_->lParam);
}

LRESULT CUiWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    CUiWnd* child = FromHandlePermanent(NotifyingControl(message, wParam, lParam));
    // A control that takes its own notification ends the matter here, and OnCommand or OnNotify of
    // the parent is not called.
    if (child != nullptr && child != this &&
        child->OnChildNotify(message, wParam, lParam, &result)) {
        return result;
    }
    switch (message) {
        case WM_COMMAND:
            if (OnCommand(wParam, lParam)) return 0;
            break;
        case WM_NOTIFY:
            if (OnNotify(wParam, lParam, &result)) return result;
            break;
        default:
            break;
    }
    return Default();
}

BOOL CUiWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

bool CUiWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return false;
}

bool CUiWnd::OnCommand(WPARAM, LPARAM) {
    return false;
}

bool CUiWnd::OnNotify(WPARAM, LPARAM, LRESULT*) {
    return false;
}

LRESULT CUiWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CUiWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

std::wstring CUiWnd::GetWindowText() const {
    const int length = ::GetWindowTextLengthW(m_hWnd);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(m_hWnd, &text[0], length + 1);
    // The reported length can exceed what is copied, so the string is cut to the real count, which
    // also drops the terminator's slot.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

void CUiWnd::SetWindowText(const std::wstring& text) {
    ::SetWindowTextW(m_hWnd, text.c_str());
}

void CUiWnd::ModifyStyle(DWORD remove, DWORD add) {
    const DWORD style = GetStyle();
    // Removal comes first, so a bit in both masks ends up set: style 3, remove 1, add 4 gives 6.
    const DWORD changed = (style & ~remove) | add;
    if (changed != style) ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
}

void CUiWnd::RedrawNow() {
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
}

HFONT CUiWnd::GetFont() const {
    return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
}

void CUiWnd::SetFont(HFONT font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

}  // namespace winui
