#include "config_ui/win32/config_dialog.h"

#include <utility>

#include "config_ui/config_model.h"
#include "config_ui/win32/about_dialog.h"
#include "config_ui/win32/dialog_dpi.h"
#include "config_ui/win32/dialog_language.h"
#include "config_ui/win32/page_layout.h"
#include "config_ui/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

CConfigDialog::CConfigDialog()
    : winui::CDialog(config_ids::kConfigDialog, nullptr, config_ids::TemplateLanguage()) {}

void CConfigDialog::DoDataExchange(winui::CDataExchange* dx) {
    winui::DDX_Control(dx, config_ids::kTabControl, tabs);
}

BOOL CConfigDialog::OnInitDialog() {
    winui::CDialog::OnInitDialog();
    HANDLE icon =
        ::LoadImageW(winui::ResourceModule(), MAKEINTRESOURCEW(config_ids::kAppIcon), IMAGE_ICON,
                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    if (icon != nullptr) SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

    winui::CDialog* pages[3] = {&basicPage, &effectPage, &backgroundPage};
    for (int i = 0; i < 3; ++i) {
        // A page that cannot be made gets no tab; the others go on.
        tabs.AddPage(tabs.GetItemCount(), TabPageInfo{pages[i], winui::Widen(config::TabCaption(i)),
                                                      pages[i]->TemplateId()});
    }
    tabs.SetTabSize(true);
    tabs.selectedTextColor = RGB(32, 32, 255);
    tabs.normalTextColor = RGB(0, 0, 0);
    tabs.boldSelected = true;
    tabs.Invalidate(TRUE);
    tabs.SelectPage(0);
    return TRUE;
}

void CConfigDialog::OnOK() {
    // A page whose window could not be made keeps its settings as they are.
    config::DialogValues v = config::ValuesOf(SaverSettings);
    if (basicPage.m_hWnd != nullptr) {
        for (int i : {config::kForce, config::kSpeed, config::kGloss, config::kSmoothness,
                      config::kQuality}) {
            v.choices[i] = basicPage.Selection(i);
        }
    }
    if (effectPage.m_hWnd != nullptr) {
        v.choices[config::kDropCount] = effectPage.drops.GetCurSel();
        v.choices[config::kMonitors] = effectPage.monitors.GetCurSel();
        for (int i = 0; i < config::kFlagCount; ++i) v.flags[i] = effectPage.Checked(i);
    }
    if (backgroundPage.m_hWnd != nullptr) {
        v.kind = backgroundPage.BackgroundKindFromRadios();
        v.color = backgroundPage.colorButton.color;
        v.path = backgroundPage.path.Path();
    }
    config::StoreOnOK(v, SaverSettings);
    winui::CDialog::OnOK();
}

void CConfigDialog::OnAbout() {
    CAboutDialog about(this);
    about.DoModal();
}

LRESULT CConfigDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == config_dpi::kDpiChangedMessage) {
        OnDpiChanged(config_dpi::DpiOfMessage(wParam), lParam);
        return 0;
    }
    return winui::CDialog::WindowProc(message, wParam, lParam);
}

void CConfigDialog::OnDpiChanged(int dpi, LPARAM suggestedRect) {
    // The dialog manager lays the template out again for the new DPI and gives the controls the
    // dialog's new font; what this dialog draws itself follows after it.
    Default();
    config_dpi::MoveToSuggestedRect(m_hWnd, suggestedRect);
    // The pages are dialogs of their own inside the tab control, which the dialog manager does
    // not lay out again: they get the template's font and places for the new DPI here. (The
    // pages of one language share their template font.)
    const LANGID language = config_ids::TemplateLanguage();
    winui::CFont font;
    if (config_layout::MakeTemplateFont(config_ids::kBasicPage, language, dpi, font)) {
        for (winui::CDialog* page :
             {static_cast<winui::CDialog*>(&basicPage), static_cast<winui::CDialog*>(&effectPage),
              static_cast<winui::CDialog*>(&backgroundPage)}) {
            if (page->m_hWnd == nullptr) continue;
            config_layout::LayOutPage(page->m_hWnd, page->TemplateId(), language, font.m_hObject);
        }
        // The pages hold the new font now; the one they held goes with `font`.
        std::swap(pageFont.m_hObject, font.m_hObject);
    }
    tabs.UpdateMetrics(dpi);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CConfigDialog::PreTranslateMessage(MSG* msg) {
    // Before the dialog manager, which would take Ctrl+Tab for a plain Tab and never stop at
    // the tabs.
    if (tabs.m_hWnd != nullptr && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) &&
        tabs.TakeDialogKey(*msg)) {
        return TRUE;
    }
    return winui::CDialog::PreTranslateMessage(msg);
}

bool CConfigDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == config_ids::kAboutButton && HIWORD(wParam) == BN_CLICKED) {
        OnAbout();
        return true;
    }
    return winui::CDialog::OnCommand(wParam, lParam);
}
