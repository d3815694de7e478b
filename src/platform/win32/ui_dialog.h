// Dialogs of the Win32 dialog layer, from dialog template resources of the program's module:
// modal (DoModal runs the dialog's own message loop, which offers every message to
// PreTranslateMessage of the window it is for and of that window's parents, then to the dialog
// manager) and modeless child dialogs (Create, the pages of a tabbed dialog). Data exchange binds
// control ids to control objects (DDX_Control subclasses the control) when the dialog starts.
#pragma once

#include "platform/win32/ui_wnd.h"

namespace winui {

class CDialog;

// What DoDataExchange is asked to do: bind (and show) when `saveAndValidate` is false, read
// back when it is true.
struct CDataExchange {
    CDialog* dialog;
    bool saveAndValidate;
};

// Binds control `id` of the dialog to `control` (subclassing it) the first time.
void DDX_Control(CDataExchange* dx, int id, CUiWnd& control);

class CDialog : public CUiWnd {
public:
    // `language` (a LANGID) picks the template of that language; 0, or a language the template
    // does not exist in, takes the one the system's resource lookup finds.
    explicit CDialog(int templateId, CUiWnd* parent = nullptr, LANGID language = 0);
    ~CDialog() override;

    // Runs the dialog modally; its result (IDOK, IDCANCEL, ...), -1 when it could not be made.
    INT_PTR DoModal();
    // Makes the dialog as a modeless window (a child when the template says so) of `parent`.
    // A child dialog takes part in the keyboard navigation of the dialog it is nested in.
    bool Create(int templateId, CUiWnd* parent);
    // Ends a modal dialog with `result`.
    void EndDialog(INT_PTR result);
    int TemplateId() const { return templateId_; }
    // A child window inside another dialog (a page), whose keys that dialog handles.
    bool IsNested() const;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    bool UpdateData(bool saveAndValidate);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int templateId_;
    LANGID language_;
    CUiWnd* parent_;
    bool inModalLoop_ = false;
    INT_PTR result_ = -1;
    bool MakeWindow(HWND parent);
    friend INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
};

// Keyboard navigation in a dialog, beside the dialog manager's.
// A plain Tab or Shift+Tab key press.
bool IsTabKey(const MSG& msg);
// Whether `control` takes the Tab key of `msg` itself.
bool WantsTab(HWND control, const MSG& msg);
// Where Tab gives the focus when it arrives at `control`: a group of radio buttons is one stop,
// at its checked button (where the choice is shown and the arrows move it); else `control`.
HWND TabTarget(HWND control);
// Where Tab (Shift+Tab when `back`) takes the focus from `from` in `dialog`: the dialog
// manager's next tab stop, a group of radio buttons taken as one stop.
HWND NextTabStop(HWND dialog, HWND from, bool back);
// Gives `target` the focus as a key of `dialog`'s would (default button, focus cues).
void MoveFocusByKey(HWND dialog, HWND target);

// The module whose resources the dialogs use (the program's own).
HINSTANCE ResourceModule();

}  // namespace winui
