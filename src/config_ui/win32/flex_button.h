// A flat, self-drawn push button over a dialog's button control: flat at rest, a thin raised
// edge while the mouse is over it (it holds the mouse capture then), sunken while pressed; other
// edge styles give a permanent thin or thick edge or none. A click is posted to the parent as
// WM_COMMAND/BN_CLICKED. From the keyboard it is a tab stop that keeps the focus and shows it
// (the dotted rectangle, unless the window's keyboard cues are hidden); Space presses it (clicked
// on the key's release), and a push button is clicked by Return too, as are standard push
// buttons, and by its mnemonic. CColorButton shows a colour swatch instead of the caption.
// Edges, offsets and insets are given at 96 DPI and drawn at the window's DPI.
#pragma once

#include "platform/win32/ui_gdi.h"
#include "platform/win32/ui_wnd.h"

class CFlexButton : public winui::CUiWnd {
public:
    static const winui::CRuntimeClass classCFlexButton;
    const winui::CRuntimeClass* GetRuntimeClass() const override { return &classCFlexButton; }

    enum Kind : int { kPush = 0, kCheck = 1, kRadio = 2 };
    enum State : int { kNormal = 0, kHot, kPressed, kPressedOutside, kChecked, kDisabled };

    int kind = kPush;
    int checked = 0;
    int pressed = 0;
    int hot = 0;
    int borderStyle = 0;  // 0 flat, 1 thin edge always, 2 thick edge, 3 no edge
    int keyPressed = 0;   // Space went down on the focused button and has not been released

    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void DrawButton(winui::CDC* dc, int state, const RECT& rect);
    virtual void DrawBackground(winui::CDC* dc, int state, const RECT& rect);
    virtual void DrawContent(winui::CDC* dc, int state, const RECT& rect);
    virtual void DrawFocus(winui::CDC* dc, int state, const RECT& rect);
    virtual void DrawBorder(winui::CDC* dc, int state, const RECT& rect);

    int GetState() const;
    // 1 when `point` (client coordinates; the cursor when null) is inside the control.
    int HitTest(const POINT* point = nullptr) const;
    void UncheckGroup();
    // The system colour `highlightIndex`, or halfway between `faceIndex` and white when the
    // highlight is pure white.
    static COLORREF LightColor(int highlightIndex, int faceIndex);
    static COLORREF LightColorOf(COLORREF highlight, COLORREF face);
    // A size in pixels at 96 DPI, at the DPI of this button's window.
    int Px(int pixelsAt96) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;

private:
    void Paint(HDC target);
    void OnSetCursorMessage();
    void OnMouseMove(POINT point);
    void OnLButtonDown();
    void OnLButtonUp(POINT point);
    void OnCaptureChanged();
    void OnSetFocus();
    void OnKillFocus();
    // What a click inside does: the kinds' check state, then the notification.
    void Clicked();
    LRESULT OnGetDlgCode(const MSG* msg);
    bool OnKeyDown(WPARAM key);
    bool OnKeyUp(WPARAM key);
    // The button's own procedure for the message, without the standard look it would paint.
    LRESULT DefaultUnpainted();
};

class CColorButton : public CFlexButton {
public:
    COLORREF color = 0;
    int inset = 4;  // between the edge and the swatch, at 96 DPI
    void DrawContent(winui::CDC* dc, int state, const RECT& rect) override;
};
