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
    bool Create(int templateId, CUiWnd* parent);
    // Ends a modal dialog with `result`.
    void EndDialog(INT_PTR result);
    int TemplateId() const { return templateId_; }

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

// The module whose resources the dialogs use (the program's own).
HINSTANCE ResourceModule();

}  // namespace winui
