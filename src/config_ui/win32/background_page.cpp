/*
 * Fills the page's controls from SaverSettings, then lets the controls hold the edited values: the
 * checked radio button, the swatch's colour and the label's window text. Clicks arrive in
 * OnCommand, which either works out the enabled states again or opens a chooser, and a chooser
 * changes its control only when it is accepted. Apart from the clamping at the start nothing here
 * writes to SaverSettings; the dialog's OK reads the controls instead.
 */
#include "config_ui/win32/background_page.h"

#include <vector>

#include "config_ui/config_model.h"
#include "config_ui/win32/dialog_dpi.h"
#include "config_ui/win32/dialog_language.h"
#include "config_ui/win32/resource_ids.h"
#include "platform/win32/ui_gdi.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace {

// The first call gives the size with the closing null, the second the length without it: for
// "C:\Temp" 8, then 7, and the string is cut to 7. A second result of 8 or more would mean the
// directory had grown in between, and the result is then empty, as on failure.
std::wstring CurrentDirectory() {
    const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return {};
    std::wstring dir(length, L'\0');
    const DWORD got = ::GetCurrentDirectoryW(length, &dir[0]);
    dir.resize(got < length ? got : 0);
    return dir;
}

}  // namespace

void CPathLabel::SetPath(const std::string& text) {
    // This reaches WindowProc as WM_SETTEXT, which also has the label repainted.
    SetWindowText(winui::Widen(text));
}

std::string CPathLabel::Path() const {
    return winui::Narrow(GetWindowText());
}

void CPathLabel::Paint(HDC hdc) {
    winui::CDC dc(hdc);
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The whole client area is filled here because WM_ERASEBKGND leaves it untouched.
    dc.FillSolidRect(r, face);
    ::SetBkColor(hdc, face);
    // The label's own font: the page's, also after the page was laid out for another DPI.
    HFONT font = GetFont();
    HGDIOBJ old = ::SelectObject(hdc, font != nullptr ? font : config_dpi::DialogFont(GetParent()));
    ::SetTextColor(hdc, ::GetSysColor(enabledLook ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const int margin = config_dpi::Scaled(kMargin, config_dpi::WindowDpi(m_hWnd));
    r.left += margin;
    r.right -= margin;
    // DT_PATH_ELLIPSIS without DT_MODIFYSTRING: the text drawn is shortened, not the string.
    const std::wstring text = GetWindowText();
    ::DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
    ::SelectObject(hdc, old);
}

LRESULT CPathLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            winui::CPaintDC dc(this);
            Paint(dc.m_hDC);
            return 0;
        }
        // The caller supplies the device context in wParam, so there is no paint cycle to begin or
        // end.
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETTEXT: {
            // The static control may draw its own text at once: paint ours over it.
            const LRESULT result = Default();
            Invalidate(FALSE);
            return result;
        }
        default:
            return winui::CStatic::WindowProc(message, wParam, lParam);
    }
}

CBackgroundPage::CBackgroundPage()
    : winui::CDialog(config_ids::kBackgroundPage, nullptr, config_ids::TemplateLanguage()) {}

void CBackgroundPage::DoDataExchange(winui::CDataExchange* dx) {
    for (int i = 0; i < config::kBackgroundKinds; ++i) {
        // The radio buttons' ids must be consecutive, in the order of bkType, since the index
        // serves for both.
        winui::DDX_Control(dx, config_ids::kRadioBeach + i, radios[i]);
    }
    winui::DDX_Control(dx, config_ids::kBrowseButton, browse);
    winui::DDX_Control(dx, config_ids::kPathLabel, path);
    winui::DDX_Control(dx, config_ids::kPictureLabel, pictureLabel);
    winui::DDX_Control(dx, config_ids::kColorLabel, colorLabel);
    winui::DDX_Control(dx, config_ids::kColorButton, colorButton);
}

BOOL CBackgroundPage::OnInitDialog() {
    winui::CDialog::OnInitDialog();
    path.SetPath(SaverSettings.bkImagePath);
    colorButton.color = SaverSettings.bkColor;
    if (colorButton.m_hWnd != nullptr) colorButton.RedrawNow();
    browse.borderStyle = 1;
    browse.Invalidate(TRUE);
    // Must come before the next line, which uses bkType as an index into the four radio buttons.
    config::ClampBackgroundPage(SaverSettings);
    radios[SaverSettings.bkType].SetCheck(BST_CHECKED);
    // Reads the radio buttons, so one has to be checked first.
    UpdateControlStates();
    return TRUE;
}

int CBackgroundPage::BackgroundKindFromRadios() const {
    return config::BackgroundKindFromRadios(
        radios[0].GetCheck() == BST_CHECKED, radios[1].GetCheck() == BST_CHECKED,
        radios[2].GetCheck() == BST_CHECKED, radios[3].GetCheck() == BST_CHECKED);
}

void CBackgroundPage::UpdateControlStates() {
    const config::BackgroundControlStates s = config::StatesForKind(BackgroundKindFromRadios());
    colorLabel.EnableWindow(s.colorEnabled);
    colorButton.EnableWindow(s.colorEnabled);
    pictureLabel.EnableWindow(s.pictureLabel);
    path.enabledLook = s.pathEnabledLook;
    // The flag alone repaints nothing, unlike a real change of the enabled state.
    path.Invalidate(FALSE);
    browse.EnableWindow(s.browseEnabled);
}

void CBackgroundPage::OnColor() {
    COLORREF custom[16];
    // The custom colours start white at each opening, so those mixed in an earlier one are not
    // kept.
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = m_hWnd;
    cc.rgbResult = colorButton.color;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!::ChooseColorW(&cc)) return;
    colorButton.color = cc.rgbResult;
    if (colorButton.m_hWnd != nullptr) colorButton.RedrawNow();
}

void CBackgroundPage::OnBrowse() {
    // The directory belongs to the whole process and is changed below, so it is put back at the
    // end, after a cancel too.
    const std::wstring before = CurrentDirectory();
    // Split in UTF-8, where a separator byte is never part of another character.
    const std::string current = winui::Narrow(path.GetWindowText());
    std::wstring initialName;
    if (!current.empty()) {
        const std::wstring dir = winui::Widen(config::DirectoryOfPath(current));
        if (!dir.empty()) ::SetCurrentDirectoryW(dir.c_str());
        initialName = winui::Widen(config::FileNameOfPath(current, true));
    }

    std::wstring filter = winui::Widen(config::FilterString());
    for (wchar_t& c : filter) {
        // The chooser expects descriptions and patterns separated by nulls, with an empty string
        // ending the list. The length stays the same, and c_str() adds one more null at the end.
        if (c == L'|') c = L'\0';
    }
    // The buffer carries the initial name in and the chosen path out. A name of 7 characters gives
    // 32775 elements, and the zero fill terminates the name.
    std::vector<wchar_t> file(initialName.size() + 32768, L'\0');
    initialName.copy(file.data(), initialName.size());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER;
    if (::GetOpenFileNameW(&ofn)) path.SetPath(winui::Narrow(file.data()));

    if (!before.empty()) ::SetCurrentDirectoryW(before.c_str());
}

bool CBackgroundPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (id >= config_ids::kRadioBeach && id < config_ids::kRadioBeach + 4) {
            UpdateControlStates();
            return true;
        }
        if (id == config_ids::kColorButton) {
            OnColor();
            return true;
        }
        if (id == config_ids::kBrowseButton) {
            OnBrowse();
            return true;
        }
    }
    return winui::CDialog::OnCommand(wParam, lParam);
}
