// The page "背景": the background kind (two built-in pictures, the user's picture, a solid
// colour), the background colour and the user's picture path, with the system's colour chooser
// and file chooser; read back by the dialog's OK.
#pragma once

#include <string>

#include "config_ui/win32/flex_button.h"
#include "platform/win32/ui_controls.h"
#include "platform/win32/ui_dialog.h"

// A static text that shows a path: it paints itself, with the path ellipsis when the path is
// too long, grey when `enabledLook` is false (its real enabled state is never changed). Its
// window text is the full path.
class CPathLabel : public winui::CStatic {
public:
    bool enabledLook = true;
    // The path in UTF-8, as the settings hold it.
    void SetPath(const std::string& path);
    std::string Path() const;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static constexpr int kMargin = 5;  // left and right of the text, at 96 DPI

private:
    void Paint(HDC dc);
};

class CBackgroundPage : public winui::CDialog {
public:
    CBackgroundPage();
    winui::CButton radios[4];                 // 1023..1026
    CFlexButton browse;                       // 1000
    CPathLabel path;                          // 1010
    winui::CStatic pictureLabel, colorLabel;  // 1009, 1008
    CColorButton colorButton;                 // 1007

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    int BackgroundKindFromRadios() const;
    void UpdateControlStates();
    void OnColor();
    void OnBrowse();

protected:
    void DoDataExchange(winui::CDataExchange* dx) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
};
