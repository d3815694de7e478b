#include "config_ui/win32/page_tab_ctrl.h"

#include <algorithm>
#include <vector>

#include "config_ui/win32/dialog_dpi.h"

namespace {

// Sizes at 96 DPI; the control scales them to its DPI.
constexpr int kFixedTabHeight = 20;
constexpr int kTabGap = 5;  // what each tab leaves of its share of the width
constexpr int kEdge = 2;    // the tab's raised top edge, which the caption keeps clear of
constexpr int kMaxCaption = 127;

int FontHeight(HWND window, HFONT font) {
    if (font == nullptr) return 0;
    HDC dc = ::GetDC(window);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return tm.tmHeight;
}

// The control of `page` that Tab stops at first.
HWND FirstTabStop(HWND page) {
    for (HWND child = ::GetWindow(page, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE)) {
            return winui::TabTarget(child);
        }
    }
    return nullptr;
}

}  // namespace

void CPageTabCtrl::PreSubclassWindow() {
    winui::CTabCtrl::PreSubclassWindow();
    // Owner-drawn captions. Windows gives owner-drawn tabs the item size's width; Wine's tab
    // control does so only for fixed-width tabs, so say both: the same equal widths everywhere.
    ModifyStyle(0, TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH);
    // The pages are this control's children: the dialog's keyboard navigation has to walk
    // through it into the shown page. The control is a tab stop too (see StopAtTabs).
    const LONG exStyle = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, exStyle | WS_EX_CONTROLPARENT);
    ModifyStyle(0, WS_TABSTOP);
    dpi = config_dpi::WindowDpi(m_hWnd);
    MakeFonts();
}

void CPageTabCtrl::MakeFonts() {
    // The captions are in the dialog's own font (which the system made for the dialog's DPI),
    // the selected one bold.
    LOGFONTW lf{};
    if (::GetObjectW(config_dpi::DialogFont(m_hWnd), sizeof lf, &lf) == 0) return;
    normalFont.DeleteObject();
    boldFont.DeleteObject();
    normalFont.CreateFontIndirect(lf);
    lf.lfWeight = FW_BOLD;
    boldFont.CreateFontIndirect(lf);
}

void CPageTabCtrl::UpdateMetrics(int newDpi) {
    dpi = newDpi;
    MakeFonts();
    SetTabSize(true);
    PlaceShownPage();
    Invalidate(TRUE);
}

int CPageTabCtrl::TabHeight() const {
    // A font larger than the DPI alone would give (a large-text setting) still fits.
    const int text =
        std::max(FontHeight(m_hWnd, normalFont.m_hObject), FontHeight(m_hWnd, boldFont.m_hObject));
    return std::max(config_dpi::Scaled(kFixedTabHeight, dpi),
                    text + 2 * config_dpi::Scaled(kEdge, dpi));
}

bool CPageTabCtrl::AddPage(int index, const TabPageInfo& info) {
    if (info.page == nullptr || !info.page->Create(info.templateId, this)) return false;
    if (::GetParent(info.page->m_hWnd) != m_hWnd) ::SetParent(info.page->m_hWnd, m_hWnd);
    return InsertItem(index, info.caption, reinterpret_cast<LPARAM>(info.page)) != -1;
}

winui::CDialog* CPageTabCtrl::GetPage(int index) const {
    if (index < 0) return nullptr;
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    if (!SendMessage(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) {
        return nullptr;
    }
    return reinterpret_cast<winui::CDialog*>(item.lParam);
}

void CPageTabCtrl::SetTabSize(bool fixedHeight) {
    const int count = GetItemCount();
    if (count <= 0) return;
    int height = TabHeight();
    if (!fixedHeight) {
        RECT first{};
        GetItemRect(0, &first);
        height = first.bottom - first.top;
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int width = (client.right - client.left) / count - config_dpi::Scaled(kTabGap, dpi);
    SetItemSize(width, height);
}

LRESULT CPageTabCtrl::OnSelChanging() {
    previousIndex = GetCurSel();
    winui::CDialog* page = GetPage(previousIndex);
    if (page == nullptr || page->m_hWnd == nullptr) return 0;
    return page->SendMessage(WM_PAGE_QUERYLEAVE);
}

LRESULT CPageTabCtrl::OnSelChange() {
    winui::CDialog* oldPage = GetPage(previousIndex);
    winui::CDialog* newPage = GetPage(GetCurSel());
    if (oldPage != nullptr && oldPage->m_hWnd != nullptr) ::ShowWindow(oldPage->m_hWnd, SW_HIDE);
    if (newPage != nullptr && newPage->m_hWnd != nullptr) {
        newPage->SendMessage(WM_PAGE_ACTIVATE);
        PlaceShownPage();
    }
    return 0;
}

void CPageTabCtrl::PlaceShownPage() {
    winui::CDialog* page = GetPage(GetCurSel());
    if (page == nullptr || page->m_hWnd == nullptr) return;
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    AdjustRect(false, &area);
    ::SetWindowPos(page->m_hWnd, nullptr, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, SWP_NOZORDER | SWP_SHOWWINDOW);
    ::RedrawWindow(page->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

bool CPageTabCtrl::SelectPage(int index) {
    if (OnSelChanging() == 1) return false;
    if (SetCurSel(index) == -1 && GetCurSel() != index) return false;
    OnSelChange();
    return true;
}

bool CPageTabCtrl::TakeDialogKey(const MSG& msg) {
    return SwitchPageByKey(msg) || StopAtTabs(msg);
}

bool CPageTabCtrl::SwitchPageByKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || ::GetKeyState(VK_CONTROL) >= 0 || ::GetKeyState(VK_MENU) < 0) {
        return false;
    }
    int step = 0;
    if (msg.wParam == VK_TAB) {
        step = ::GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    } else if (msg.wParam == VK_NEXT) {
        step = 1;
    } else if (msg.wParam == VK_PRIOR) {
        step = -1;
    } else {
        return false;
    }
    const int count = GetItemCount();
    if (count < 2) return false;
    winui::CDialog* left = GetPage(GetCurSel());
    HWND focus = ::GetFocus();
    const bool focusInPage = left != nullptr && left->m_hWnd != nullptr && focus != nullptr &&
                             (focus == left->m_hWnd || ::IsChild(left->m_hWnd, focus));
    if (!SelectPage((GetCurSel() + step + count) % count)) return true;  // the page stays
    // A focus inside the page just hidden would take the keys out of sight: it moves to the
    // first control of the page shown now. A focus elsewhere (a button, the tabs) stays.
    winui::CDialog* shown = GetPage(GetCurSel());
    if (focusInPage && shown != nullptr && shown->m_hWnd != nullptr) {
        HWND first = FirstTabStop(shown->m_hWnd);
        HWND dialog = ::GetParent(m_hWnd);
        if (first != nullptr && dialog != nullptr) {
            winui::MoveFocusByKey(dialog, first);
        } else {
            ::SetFocus(m_hWnd);
        }
    }
    return true;
}

bool CPageTabCtrl::StopAtTabs(const MSG& msg) {
    // The dialog manager walks through this control into the shown page (it is a control
    // parent) but never stops at the control itself; the tabs, where the arrows switch pages,
    // are a stop of their own just before the page's controls.
    if (!winui::IsTabKey(msg) || (GetStyle() & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) {
        return false;
    }
    HWND dialog = ::GetParent(m_hWnd);
    HWND focus = ::GetFocus();
    if (dialog == nullptr || focus == nullptr) return false;
    if (focus != m_hWnd && winui::WantsTab(focus, msg)) return false;
    winui::CDialog* page = GetPage(GetCurSel());
    HWND shown = page != nullptr ? page->m_hWnd : nullptr;
    const auto inPage = [shown](HWND h) {
        return shown != nullptr && h != nullptr && (h == shown || ::IsChild(shown, h));
    };
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    HWND target = nullptr;
    if (focus == m_hWnd) {
        // On: into the page. Back: the dialog manager goes on to the control before the tabs.
        if (!back && shown != nullptr) target = FirstTabStop(shown);
    } else if (inPage(winui::NextTabStop(dialog, focus, back)) != inPage(focus)) {
        // Into the page from before it, or out of it backwards: the tabs come between.
        if (back == inPage(focus)) target = m_hWnd;
    }
    if (target == nullptr) return false;
    winui::MoveFocusByKey(dialog, target);
    return true;
}

bool CPageTabCtrl::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == TCN_SELCHANGING) {
            *result = OnSelChanging();
            return true;
        }
        if (hdr->code == TCN_SELCHANGE) {
            *result = OnSelChange();
            return true;
        }
        return false;
    }
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return true;
    }
    return false;
}

void CPageTabCtrl::DrawItem(const DRAWITEMSTRUCT* dis) {
    if (dis == nullptr || dis->CtlType != ODT_TAB) return;
    const int index = static_cast<int>(dis->itemID);
    std::vector<wchar_t> text(kMaxCaption + 1, L'\0');
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    item.cchTextMax = kMaxCaption;
    if (!SendMessage(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) {
        return;
    }
    const bool selected = index == GetCurSel();
    const int edge = config_dpi::Scaled(kEdge, dpi);
    RECT r = dis->rcItem;
    r.top += edge;
    HDC dc = dis->hDC;
    const int saved = ::SaveDC(dc);
    ::SetBkMode(dc, TRANSPARENT);
    winui::CDC(dc).FillSolidRect(r, ::GetSysColor(COLOR_BTNFACE));
    HFONT font = selected && boldSelected ? boldFont.m_hObject : normalFont.m_hObject;
    if (font != nullptr) ::SelectObject(dc, font);
    if (selected) {
        ::SetTextColor(dc, selectedTextColor);
        r.top -= edge;
        ::DrawTextW(dc, item.pszText, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (::GetFocus() == m_hWnd && (SendMessage(WM_QUERYUISTATE) & UISF_HIDEFOCUS) == 0) {
            DrawFocusAround(dc, item.pszText, r);
        }
    } else {
        ::SetTextColor(dc, normalTextColor);
        ::DrawTextW(dc, item.pszText, -1, &r, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    }
    ::RestoreDC(dc, saved);
}

void CPageTabCtrl::DrawFocusAround(HDC dc, const wchar_t* caption, const RECT& r) const {
    // The keyboard focus on the tabs (where the arrows switch pages) shows round the selected
    // caption; the fill of the tab covers the control's own focus cue.
    RECT text{};
    ::DrawTextW(dc, caption, -1, &text, DT_SINGLELINE | DT_CALCRECT);
    const int pad = config_dpi::Scaled(2, dpi);
    const int width = text.right - text.left + 2 * pad;
    const int height = text.bottom - text.top + pad;
    RECT box{};
    box.left = std::max(r.left, r.left + (r.right - r.left - width) / 2);
    box.right = std::min(r.right, box.left + width);
    box.top = std::max(r.top, r.top + (r.bottom - r.top - height) / 2);
    box.bottom = std::min(r.bottom, box.top + height);
    ::DrawFocusRect(dc, &box);
}
