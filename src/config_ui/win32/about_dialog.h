// The about box: picture, product name and version (bold), the maker's home page as a link,
// the notice line and the total time the water has been shown. The picture, the bold line and
// the link follow the dialog's DPI.
#pragma once

#include "config_ui/win32/link_label.h"
#include "platform/win32/ui_controls.h"
#include "platform/win32/ui_dialog.h"
#include "platform/win32/ui_gdi.h"

class CAboutDialog : public winui::CDialog {
public:
    explicit CAboutDialog(winui::CUiWnd* parent = nullptr);
    ~CAboutDialog() override;
    winui::CFont boldFont;
    winui::CStatic version;  // 1012
    winui::CStatic runTime;  // 1020
    CLinkLabel link;         // 1013

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(winui::CDataExchange* dx) override;

private:
    void MakeBoldFont();
    void ScalePicture();
    HBITMAP picture_ = nullptr;  // the picture at the dialog's size, once made
};
