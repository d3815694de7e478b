// The about box: picture, product name and version (bold), the maker's home page as a link,
// the notice line and the total time the water has been shown.
#pragma once

#include "config_ui/win32/link_label.h"
#include "platform/win32/ui_controls.h"
#include "platform/win32/ui_dialog.h"
#include "platform/win32/ui_gdi.h"

class CAboutDialog : public winui::CDialog {
public:
    explicit CAboutDialog(winui::CUiWnd* parent = nullptr);
    winui::CFont boldFont;
    winui::CStatic version;  // 1012
    winui::CStatic runTime;  // 1020
    CLinkLabel link;         // 1013

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(winui::CDataExchange* dx) override;
};
