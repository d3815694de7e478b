#include "config_ui/win32/page_tab_ctrl.h"

#include <vector>

namespace {

constexpr int kFixedTabHeight = 20;
constexpr int kMaxCaption = 127;

}  // namespace

void CPageTabCtrl::PreSubclassWindow() {
    winui::CTabCtrl::PreSubclassWindow();
    // Owner-drawn captions. Windows gives owner-drawn tabs the item size's width; Wine's tab
    // control does so only for fixed-width tabs, so say both: the same equal widths everywhere.
    ModifyStyle(0, TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        normalFont.CreateFontIndirect(metrics.lfCaptionFont);
        LOGFONTW bold = metrics.lfCaptionFont;
        bold.lfWeight = FW_BOLD;
        boldFont.CreateFontIndirect(bold);
    }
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
    int height = kFixedTabHeight;
    if (!fixedHeight) {
        RECT first{};
        GetItemRect(0, &first);
        height = first.bottom - first.top;
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int width = (client.right - client.left) / count - 5;
    SetItemSize(width, height);
}

LRESULT CPageTabCtrl::OnSelChanging() {
    previousIndex = GetCurSel();
    winui::CDialog* page = GetPage(previousIndex);
    if (page == nullptr || page->m_hWnd == nullptr) return 0;
    return page->SendMessage(WM_PAGE_QUERYLEAVE);
}

LRESULT CPageTabCtrl::OnSelChange() {
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    AdjustRect(false, &area);
    winui::CDialog* oldPage = GetPage(previousIndex);
    winui::CDialog* newPage = GetPage(GetCurSel());
    if (oldPage != nullptr && oldPage->m_hWnd != nullptr) ::ShowWindow(oldPage->m_hWnd, SW_HIDE);
    if (newPage != nullptr && newPage->m_hWnd != nullptr) {
        newPage->SendMessage(WM_PAGE_ACTIVATE);
        ::SetWindowPos(newPage->m_hWnd, nullptr, area.left, area.top, area.right - area.left,
                       area.bottom - area.top, SWP_NOZORDER | SWP_SHOWWINDOW);
        ::RedrawWindow(newPage->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    return 0;
}

bool CPageTabCtrl::SelectPage(int index) {
    if (OnSelChanging() == 1) return false;
    if (SetCurSel(index) == -1 && GetCurSel() != index) return false;
    OnSelChange();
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
    const int edge = ::GetSystemMetrics(SM_CYEDGE);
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
    } else {
        ::SetTextColor(dc, normalTextColor);
        ::DrawTextW(dc, item.pszText, -1, &r, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    }
    ::RestoreDC(dc, saved);
}
