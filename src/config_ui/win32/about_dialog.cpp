#include "config_ui/win32/about_dialog.h"

#include "config_ui/config_model.h"
#include "config_ui/win32/dialog_language.h"
#include "config_ui/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

CAboutDialog::CAboutDialog(winui::CUiWnd* parent)
    : winui::CDialog(config_ids::kAboutDialog, parent, config_ids::TemplateLanguage()) {}

void CAboutDialog::DoDataExchange(winui::CDataExchange* dx) {
    winui::DDX_Control(dx, config_ids::kVersionLabel, version);
    winui::DDX_Control(dx, config_ids::kLinkLabel, link);
    winui::DDX_Control(dx, config_ids::kRunTimeLabel, runTime);
}

BOOL CAboutDialog::OnInitDialog() {
    winui::CDialog::OnInitDialog();
    LOGFONTW lf{};
    if (::GetObjectW(version.GetFont(), sizeof lf, &lf) != 0) {
        lf.lfWeight = FW_BOLD;
        if (boldFont.CreateFontIndirect(lf)) version.SetFont(boldFont.m_hObject, TRUE);
    }
    link.SetLinkColors(RGB(16, 16, 255), RGB(16, 16, 255), RGB(255, 16, 16));
    // The link opens only the address built into the program.
    link.SetLink(winui::Widen(config::kHomePage),
                 winui::Widen(config::Text(config::TextId::HomePageTip)).c_str());
    runTime.SetWindowText(winui::Widen(config::TotalRunTimeText(SaverSettings.TotalTime)));
    return TRUE;
}
