// The tab control that hosts the configuration dialog's pages itself: each tab carries a child
// dialog, the selected tab's page is shown in the display area and the others are hidden, and
// the captions are drawn by the control (owner-drawn) in its own fonts and colours: the dialog's
// font (the selected caption bold), the tabs' sizes following the DPI.
#pragma once

#include <string>

#include "platform/win32/ui_controls.h"
#include "platform/win32/ui_dialog.h"
#include "platform/win32/ui_gdi.h"

// Sent to the page being left (answer 1 keeps it) and to the page about to be shown.
inline constexpr UINT WM_PAGE_QUERYLEAVE = WM_USER + 300;
inline constexpr UINT WM_PAGE_ACTIVATE = WM_USER + 301;

struct TabPageInfo {
    winui::CDialog* page;  // not yet created
    std::wstring caption;
    int templateId;
};

class CPageTabCtrl : public winui::CTabCtrl {
public:
    int previousIndex = -1;
    COLORREF selectedTextColor = 0;
    COLORREF normalTextColor = 0;
    winui::CFont normalFont;
    winui::CFont boldFont;
    bool boldSelected = false;
    int dpi = 96;  // the DPI the tabs are sized for (the window's, when it is subclassed)

    bool AddPage(int index, const TabPageInfo& info);
    winui::CDialog* GetPage(int index) const;
    void SetTabSize(bool fixedHeight);
    bool SelectPage(int index);
    // The keys of a tabbed dialog, for the dialog to offer before its dialog manager wherever
    // the focus is in it: Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and
    // Ctrl+Page Up the previous one (round the ends); Tab and Shift+Tab stop at the tabs just
    // before the shown page's controls. True when the key was taken.
    bool TakeDialogKey(const MSG& msg);
    // After the dialog's DPI changed (and the system gave it a font for it): new fonts, tab
    // sizes and the shown page's place.
    void UpdateMetrics(int newDpi);
    // The height of a tab: 20 pixels at 96 DPI, and at least the captions' height and edges.
    int TabHeight() const;

    virtual void DrawItem(const DRAWITEMSTRUCT* dis);

protected:
    void PreSubclassWindow() override;
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void MakeFonts();
    void DrawFocusAround(HDC dc, const wchar_t* caption, const RECT& r) const;
    bool SwitchPageByKey(const MSG& msg);
    bool StopAtTabs(const MSG& msg);
    void PlaceShownPage();
    LRESULT OnSelChanging();
    LRESULT OnSelChange();
};
