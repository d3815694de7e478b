// Control wrappers of the Win32 dialog layer: the few operations the configuration dialog uses
// on static texts, buttons, combo boxes, tab controls and tooltips.
#pragma once

#include <string>

#include "platform/win32/ui_wnd.h"
#include "platform/win32/windows_api.h"

namespace winui {

class CStatic : public CUiWnd {};

class CButton : public CUiWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }
};

class CComboBox : public CUiWnd {
public:
    int AddString(const std::wstring& text);
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, index)); }
    std::wstring GetLBText(int index) const;
};

class CTabCtrl : public CUiWnd {
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, index)); }
    int InsertItem(int index, const std::wstring& text, LPARAM data);
    bool GetItemRect(int index, RECT* rect) const;
    // TCM_ADJUSTRECT: window rectangle to display area (larger false) or back.
    void AdjustRect(bool larger, RECT* rect) const;
    void SetItemSize(int width, int height);
};

class CToolTipCtrl : public CUiWnd {
public:
    ~CToolTipCtrl() override;
    // Makes the tooltip window owned by `owner`.
    bool Create(CUiWnd* owner, DWORD style = 0);
    bool AddTool(CUiWnd* wnd, const std::wstring& text, const RECT& rect, UINT_PTR id);
    void UpdateTipText(const std::wstring& text, CUiWnd* wnd, UINT_PTR id);
    std::wstring GetText(CUiWnd* wnd, UINT_PTR id) const;
    void RelayEvent(MSG* msg);
    void Destroy();
};

}  // namespace winui
