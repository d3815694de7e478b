// The tabbed settings dialog: three pages on a page tab control, OK takes every page's controls
// into SaverSettings, "バージョン情報" opens the about box. The dialog never writes the store.
// Moved to a monitor of another DPI, it takes the size the system suggests and draws its own
// parts for the new DPI.
#pragma once

#include "config_ui/win32/background_page.h"
#include "config_ui/win32/effect_pages.h"
#include "config_ui/win32/page_tab_ctrl.h"
#include "platform/win32/ui_dialog.h"
#include "platform/win32/ui_gdi.h"

class CConfigDialog : public winui::CDialog {
public:
    CConfigDialog();
    // The pages' font after a DPI change (first, so that it outlives the pages).
    winui::CFont pageFont;
    CBasicPage basicPage;
    CEffectPage effectPage;
    CBackgroundPage backgroundPage;
    CPageTabCtrl tabs;  // 1018

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAbout();
    void OnDpiChanged(int dpi, LPARAM suggestedRect);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(winui::CDataExchange* dx) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
};
