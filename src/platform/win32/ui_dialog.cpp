#include "platform/win32/ui_dialog.h"

namespace winui {

namespace {

// The dialog whose window CreateDialogParam is making: its first message binds it.
CDialog* creating = nullptr;

// The template `id` in `language`, null when there is none in it.
const DLGTEMPLATE* TemplateInLanguage(int id, LANGID language) {
    if (language == 0) return nullptr;
    HINSTANCE module = ResourceModule();
    HRSRC found = ::FindResourceExW(module, MAKEINTRESOURCEW(5) /* RT_DIALOG */,
                                    MAKEINTRESOURCEW(id), language);
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = ::LoadResource(module, found);
    return loaded != nullptr ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
}

bool IsKeyboardMessage(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// Whether `control` is a radio button, and then whether it is checked.
bool IsRadio(HWND control, bool* checked) {
    if (control == nullptr ||
        (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) == 0) {
        return false;
    }
    *checked = ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return true;
}

bool InOneRadioGroup(HWND a, HWND b) {
    bool checked = false;
    if (!IsRadio(a, &checked) || !IsRadio(b, &checked) || ::GetParent(a) != ::GetParent(b)) {
        return false;
    }
    HWND parent = ::GetParent(a);
    for (HWND item = ::GetNextDlgGroupItem(parent, a, FALSE); item != nullptr && item != a;
         item = ::GetNextDlgGroupItem(parent, item, FALSE)) {
        if (item == b) return true;
    }
    return false;
}

void CenterOver(HWND dialog, HWND owner) {
    RECT area{};
    if (owner != nullptr && ::IsWindowVisible(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT r{};
    ::GetWindowRect(dialog, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    int x = area.left + (area.right - area.left - w) / 2;
    int y = area.top + (area.bottom - area.top - h) / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

HINSTANCE ResourceModule() {
    return ::GetModuleHandleW(nullptr);
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT, WPARAM, LPARAM) {
    // The object takes over the window at its first message; from then on the messages reach
    // it through the subclassing and only come here as the dialog manager's default (FALSE).
    if (CUiWnd::FromHandlePermanent(hwnd) == nullptr && creating != nullptr) {
        CDialog* dialog = creating;
        creating = nullptr;
        dialog->AttachSubclassed(hwnd);
    }
    return FALSE;
}

void DDX_Control(CDataExchange* dx, int id, CUiWnd& control) {
    if (dx == nullptr || dx->dialog == nullptr || control.m_hWnd != nullptr) return;
    control.SubclassDlgItem(id, dx->dialog);
}

CDialog::CDialog(int templateId, CUiWnd* parent, LANGID language)
    : templateId_(templateId), language_(language), parent_(parent) {}

CDialog::~CDialog() {
    if (m_hWnd != nullptr) {
        HWND hwnd = UnsubclassWindow();
        ::DestroyWindow(hwnd);
    }
}

bool CDialog::MakeWindow(HWND parent) {
    if (m_hWnd != nullptr) return false;
    creating = this;
    const DLGTEMPLATE* chosen = TemplateInLanguage(templateId_, language_);
    HWND hwnd = chosen != nullptr
                    ? ::CreateDialogIndirectParamW(ResourceModule(), chosen, parent, &DialogProc, 0)
                    : ::CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(templateId_), parent,
                                           &DialogProc, 0);
    if (creating == this) creating = nullptr;
    if (hwnd == nullptr) {
        if (m_hWnd != nullptr) UnsubclassWindow();
        return false;
    }
    return m_hWnd == hwnd;
}

bool CDialog::Create(int templateId, CUiWnd* parent) {
    templateId_ = templateId;
    parent_ = parent;
    if (!MakeWindow(parent != nullptr ? parent->m_hWnd : nullptr)) return false;
    // A child dialog (a page) is part of the dialog it sits in: that dialog's manager walks into
    // its controls for Tab, the arrows and mnemonics, as DS_CONTROL would have it.
    if (IsNested()) {
        const LONG exStyle = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
        ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, exStyle | WS_EX_CONTROLPARENT);
    }
    return true;
}

bool CDialog::IsNested() const {
    return m_hWnd != nullptr && (GetStyle() & WS_CHILD) != 0;
}

INT_PTR CDialog::DoModal() {
    HWND owner = parent_ != nullptr ? parent_->m_hWnd : nullptr;
    result_ = -1;
    if (!MakeWindow(owner)) return -1;
    const bool disableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (disableOwner) ::EnableWindow(owner, FALSE);
    CenterOver(m_hWnd, owner);
    ::ShowWindow(m_hWnd, SW_SHOW);

    inModalLoop_ = true;
    MSG msg;
    while (inModalLoop_) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
            break;
        }
        if (got < 0) break;
        bool taken = false;
        for (HWND h = msg.hwnd; h != nullptr && !taken; h = ::GetParent(h)) {
            CUiWnd* wnd = FromHandlePermanent(h);
            if (wnd != nullptr && wnd->PreTranslateMessage(&msg)) taken = true;
            if (h == m_hWnd) break;
        }
        if (!taken) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    inModalLoop_ = false;

    if (disableOwner) ::EnableWindow(owner, TRUE);
    if (m_hWnd != nullptr) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (owner != nullptr) ::SetActiveWindow(owner);
        ::DestroyWindow(m_hWnd);
    }
    return result_;
}

void CDialog::EndDialog(INT_PTR result) {
    result_ = result;
    if (inModalLoop_) {
        inModalLoop_ = false;
        if (m_hWnd != nullptr) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(false);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx{this, saveAndValidate};
    DoDataExchange(&dx);
    return true;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog();
    return CUiWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (m_hWnd == nullptr || !IsKeyboardMessage(msg->message)) return FALSE;
    // A nested dialog's keys are for the dialog around it: the page's own dialog manager would
    // keep Tab inside the page and send Return and Escape to the page, which has no OK or
    // Cancel of its own. The outer dialog's manager does both right.
    if (IsNested()) return FALSE;
    if (IsTabKey(*msg)) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(m_hWnd, focus) && !WantsTab(focus, *msg)) {
            const bool back = ::GetKeyState(VK_SHIFT) < 0;
            HWND target = NextTabStop(m_hWnd, focus, back);
            // Where the dialog manager would go elsewhere (a group of radio buttons).
            if (target != nullptr && target != ::GetNextDlgTabItem(m_hWnd, focus, back)) {
                MoveFocusByKey(m_hWnd, target);
                return TRUE;
            }
        }
    }
    return ::IsDialogMessageW(m_hWnd, msg);
}

bool IsTabKey(const MSG& msg) {
    return msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0 &&
           ::GetKeyState(VK_MENU) >= 0;
}

bool WantsTab(HWND control, const MSG& msg) {
    const LRESULT wants = ::SendMessageW(control, WM_GETDLGCODE, msg.wParam,
                                         reinterpret_cast<LPARAM>(const_cast<MSG*>(&msg)));
    return (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0;
}

HWND TabTarget(HWND control) {
    bool checked = false;
    if (!IsRadio(control, &checked) || checked) return control;
    HWND group = ::GetParent(control);
    for (HWND item = ::GetNextDlgGroupItem(group, control, FALSE);
         item != nullptr && item != control; item = ::GetNextDlgGroupItem(group, item, FALSE)) {
        if (IsRadio(item, &checked) && checked) return item;
    }
    return control;  // no button of the group is checked
}

HWND NextTabStop(HWND dialog, HWND from, bool back) {
    // The dialog manager stops at a group's tab stop (its first button) even when it starts
    // inside that group: Shift+Tab from the checked button would stay in the group.
    constexpr int kMostControls = 256;
    HWND next = ::GetNextDlgTabItem(dialog, from, back);
    for (int i = 0;
         i < kMostControls && next != nullptr && next != from && InOneRadioGroup(from, next); ++i) {
        next = ::GetNextDlgTabItem(dialog, next, back);
    }
    return TabTarget(next);
}

void MoveFocusByKey(HWND dialog, HWND target) {
    // As the dialog manager does for a key: the focus cues show from now on.
    ::SendMessageW(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

bool CDialog::OnCommand(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != BN_CLICKED) return false;
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return true;
        case IDCANCEL:
            OnCancel();
            return true;
        default:
            return false;
    }
}

}  // namespace winui
