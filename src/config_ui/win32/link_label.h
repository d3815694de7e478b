// A static text of a dialog turned into a hyperlink: underlined, coloured through the parent's
// reflected colour request, another colour while the mouse is over it (the label holds the mouse
// capture then), a hand cursor, a tooltip, and a click that asks the shell to open the target.
#pragma once

#include <string>

#include "platform/win32/ui_controls.h"
#include "platform/win32/ui_gdi.h"

class CLinkLabel : public winui::CStatic {
public:
    ~CLinkLabel() override;

    COLORREF normalColor = RGB(16, 16, 255);
    COLORREF visitedColor = RGB(4, 4, 64);
    COLORREF hoverColor = RGB(255, 16, 16);
    bool visited = false;
    bool hover = false;
    bool underline = true;
    bool fitToText = true;
    std::wstring target;
    winui::CFont linkFont;
    HCURSOR handCursor = nullptr;
    winui::CToolTipCtrl toolTip;

    void SetLink(const std::wstring& newTarget, const wchar_t* tooltipText);
    // 0xFFFFFFFF keeps a colour.
    void SetLinkColors(COLORREF normal, COLORREF visitedLink, COLORREF hoverLink);
    void FitToText();
    void LoadHandCursor();
    // After the dialog's DPI changed: the link font made again from the label's font, the
    // label fitted to its text again, the tooltip's area with it.
    void UpdateMetrics();

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Where the hand cursor is looked for first: the Windows directory's "winhlp32.exe".
    static std::wstring HandCursorModulePath();

protected:
    void PreSubclassWindow() override;
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void MakeLinkFont();
    void OnClicked();
};
