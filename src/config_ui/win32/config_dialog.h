// The tabbed settings dialog: three pages on a page tab control, OK takes every page's controls
// into SaverSettings, "バージョン情報" opens the about box. The dialog never writes the store.
#pragma once

#include "config_ui/win32/background_page.h"
#include "config_ui/win32/effect_pages.h"
#include "config_ui/win32/page_tab_ctrl.h"
#include "platform/win32/ui_dialog.h"

class CConfigDialog : public winui::CDialog {
public:
    CConfigDialog();
    CBasicPage basicPage;
    CEffectPage effectPage;
    CBackgroundPage backgroundPage;
    CPageTabCtrl tabs;  // 1018

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAbout();

protected:
    void DoDataExchange(winui::CDataExchange* dx) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
};
