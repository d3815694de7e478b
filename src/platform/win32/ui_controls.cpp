/*
 * Turns calls on the control objects into the window messages of the combo box, tab and tooltip
 * classes. Text goes out through pointers that need to live only until the synchronous SendMessage
 * returns, and comes back through zero-filled local buffers. The tooltip also owns its window:
 * Create makes and subclasses it, and Destroy undoes both.
 */
#include "platform/win32/ui_controls.h"

#include <vector>

namespace winui {

namespace {

// A tooltip finds a tool by the pair of window and id, so adding, updating and reading a tip must
// pass the same two values.
TOOLINFOW ToolInfo(CUiWnd* wnd, UINT_PTR id) {
    TOOLINFOW ti{};
    // This size leaves out the trailing lpReserved member; older common controls reject a larger
    // one.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = wnd != nullptr ? wnd->m_hWnd : nullptr;
    ti.uId = id;
    return ti;
}

}  // namespace

int CComboBox::AddString(const std::wstring& text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::wstring CComboBox::GetLBText(int index) const {
    const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    // CB_ERR (a bad index) and an empty item both come back as an empty string.
    if (length == CB_ERR || length <= 0) return {};
    // CB_GETLBTEXTLEN does not count the terminator, hence one more: "Full" has length 4 and needs
    // 5.
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

int CTabCtrl::InsertItem(int index, const std::wstring& text, LPARAM data) {
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    // The structure takes a non-const pointer, so it gets a private copy of the text.
    std::wstring copy = text;
    item.pszText = &copy[0];
    item.lParam = data;
    return static_cast<int>(
        SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

bool CTabCtrl::GetItemRect(int index, RECT* rect) const {
    return SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(rect)) != 0;
}

void CTabCtrl::AdjustRect(bool larger, RECT* rect) const {
    SendMessage(TCM_ADJUSTRECT, larger ? TRUE : FALSE, reinterpret_cast<LPARAM>(rect));
}

void CTabCtrl::SetItemSize(int width, int height) {
    SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(width, height));
}

CToolTipCtrl::~CToolTipCtrl() {
    Destroy();
}

bool CToolTipCtrl::Create(CUiWnd* owner, DWORD style) {
    if (m_hWnd != nullptr) return false;
    HWND hwnd = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  owner != nullptr ? owner->m_hWnd : nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) return false;
    return SubclassWindow(hwnd);
}

bool CToolTipCtrl::AddTool(CUiWnd* wnd, const std::wstring& text, const RECT& rect, UINT_PTR id) {
    TOOLINFOW ti = ToolInfo(wnd, id);
    ti.uFlags = 0;
    ti.rect = rect;
    std::wstring copy = text;
    ti.lpszText = &copy[0];
    return SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
}

void CToolTipCtrl::UpdateTipText(const std::wstring& text, CUiWnd* wnd, UINT_PTR id) {
    TOOLINFOW ti = ToolInfo(wnd, id);
    std::wstring copy = text;
    ti.lpszText = &copy[0];
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::wstring CToolTipCtrl::GetText(CUiWnd* wnd, UINT_PTR id) const {
    // The request has no length: a buffer as large as any tip text the dialog sets.
    std::vector<wchar_t> text(1024, L'\0');
    TOOLINFOW ti = ToolInfo(wnd, id);
    ti.lpszText = text.data();
    SendMessage(TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&ti));
    // Forces a terminator into the last slot, so building the string from the pointer stops inside
    // the buffer.
    text.back() = L'\0';
    return text.data();
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    if (m_hWnd != nullptr) SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

void CToolTipCtrl::Destroy() {
    if (m_hWnd == nullptr) return;
    // Unsubclassing clears m_hWnd, so the returned handle is the one left to destroy, and a second
    // Destroy returns early.
    HWND hwnd = UnsubclassWindow();
    ::DestroyWindow(hwnd);
}

}  // namespace winui
