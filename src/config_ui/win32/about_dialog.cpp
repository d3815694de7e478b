#include "config_ui/win32/about_dialog.h"

#include <algorithm>

#include "config_ui/config_model.h"
#include "config_ui/win32/dialog_dpi.h"
#include "config_ui/win32/dialog_language.h"
#include "config_ui/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

CAboutDialog::CAboutDialog(winui::CUiWnd* parent)
    : winui::CDialog(config_ids::kAboutDialog, parent, config_ids::TemplateLanguage()) {}

CAboutDialog::~CAboutDialog() {
    if (picture_ != nullptr) ::DeleteObject(picture_);
}

void CAboutDialog::DoDataExchange(winui::CDataExchange* dx) {
    winui::DDX_Control(dx, config_ids::kVersionLabel, version);
    winui::DDX_Control(dx, config_ids::kLinkLabel, link);
    winui::DDX_Control(dx, config_ids::kRunTimeLabel, runTime);
}

BOOL CAboutDialog::OnInitDialog() {
    winui::CDialog::OnInitDialog();
    ScalePicture();
    MakeBoldFont();
    link.SetLinkColors(RGB(16, 16, 255), RGB(16, 16, 255), RGB(255, 16, 16));
    // The link opens only the address built into the program.
    link.SetLink(winui::Widen(config::kHomePage),
                 winui::Widen(config::Text(config::TextId::HomePageTip)).c_str());
    runTime.SetWindowText(winui::Widen(config::TotalRunTimeText(SaverSettings.TotalTime)));
    return TRUE;
}

void CAboutDialog::MakeBoldFont() {
    // The dialog's own font, which the system made for the dialog's DPI, in bold.
    LOGFONTW lf{};
    if (::GetObjectW(config_dpi::DialogFont(m_hWnd), sizeof lf, &lf) == 0) return;
    lf.lfWeight = FW_BOLD;
    HFONT made = ::CreateFontIndirectW(&lf);
    if (made == nullptr) return;
    // The label lets go of the old font before it is deleted.
    version.SetFont(made, TRUE);
    boldFont.DeleteObject();
    boldFont.m_hObject = made;
}

LRESULT CAboutDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == config_dpi::kDpiChangedMessage) {
        // After the dialog manager's new layout and font: the bold line and the link again.
        Default();
        config_dpi::MoveToSuggestedRect(m_hWnd, lParam);
        ScalePicture();
        MakeBoldFont();
        link.UpdateMetrics();
        return 0;
    }
    return winui::CDialog::WindowProc(message, wParam, lParam);
}

void CAboutDialog::ScalePicture() {
    // The picture control takes its bitmap's size: the picture, made for 96 DPI, is enlarged
    // (smoothly) for the dialog's DPI, but never beyond the dialog: its margin on the right is
    // the one it has on the left, which a narrow dialog font (English) needs at 96 DPI too.
    HWND control = GetDlgItem(config_ids::kAboutPicture);
    if (control == nullptr) return;
    BITMAP shown{};
    if (::GetObjectW(
            reinterpret_cast<HGDIOBJ>(::SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0)),
            sizeof shown, &shown) == 0) {
        return;
    }
    RECT client{}, placed{};
    ::GetClientRect(m_hWnd, &client);
    ::GetWindowRect(control, &placed);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
    const int frame = std::max(0, static_cast<int>((placed.right - placed.left) - shown.bmWidth));
    const int room = client.right - 2 * placed.left - frame;

    auto* source = static_cast<HBITMAP>(::LoadImageW(winui::ResourceModule(),
                                                     MAKEINTRESOURCEW(config_ids::kAboutBitmap),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (source == nullptr) return;
    BITMAP bm{};
    ::GetObjectW(source, sizeof bm, &bm);
    int width = config_dpi::Scaled(bm.bmWidth, config_dpi::WindowDpi(m_hWnd));
    if (room > 0 && width > room) width = room;
    if (width <= 0 || bm.bmWidth <= 0 || width == shown.bmWidth) {
        ::DeleteObject(source);
        return;
    }
    const int height = ::MulDiv(bm.bmHeight, width, bm.bmWidth);
    HDC screen = ::GetDC(control);
    HBITMAP scaled = ::CreateCompatibleBitmap(screen, width, height);
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    if (scaled != nullptr && from != nullptr && to != nullptr) {
        HGDIOBJ oldFrom = ::SelectObject(from, source);
        HGDIOBJ oldTo = ::SelectObject(to, scaled);
        ::SetStretchBltMode(to, HALFTONE);
        ::SetBrushOrgEx(to, 0, 0, nullptr);
        ::StretchBlt(to, 0, 0, width, height, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        ::SelectObject(from, oldFrom);
        ::SelectObject(to, oldTo);
    }
    if (from != nullptr) ::DeleteDC(from);
    if (to != nullptr) ::DeleteDC(to);
    ::ReleaseDC(control, screen);
    ::DeleteObject(source);
    if (scaled == nullptr) return;
    // The control gives back the bitmap it showed (the template's, or the last one made here).
    auto* old = reinterpret_cast<HBITMAP>(
        ::SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(scaled)));
    if (old != nullptr && old != scaled) ::DeleteObject(old);
    picture_ = scaled;
}
