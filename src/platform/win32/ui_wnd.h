// The Win32 dialog layer's window class, CUiWnd: a window object over an HWND that it either
// subclasses (a control of a dialog template, bound by data exchange) or that a dialog made.
// Messages reach WindowProc; what a handler does not take goes on to the window's own procedure
// (Default). (The saver's own windows are plat::CWnd, platform/window.h, on every platform.)
// A parent hands its controls' notifications back to the control objects first (reflection):
// WM_COMMAND, WM_NOTIFY, WM_DRAWITEM and the WM_CTLCOLOR* requests go to OnChildNotify of the
// control they come from, and the parent only sees what the control did not take.
// Windows only; the configuration dialog's classes are built on it.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace winui {

// Run-time class information: a name and the base class, for IsKindOf.
struct CRuntimeClass {
    const char* className;
    const CRuntimeClass* baseClass;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CUiWnd {
public:
    CUiWnd() = default;
    virtual ~CUiWnd();
    CUiWnd(const CUiWnd&) = delete;
    CUiWnd& operator=(const CUiWnd&) = delete;

    static const CRuntimeClass classCUiWnd;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &classCUiWnd; }
    bool IsKindOf(const CRuntimeClass* rtc) const { return GetRuntimeClass()->IsDerivedFrom(rtc); }

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object of `hwnd` when one of ours is attached to it, else null.
    static CUiWnd* FromHandlePermanent(HWND hwnd);

    // Takes over an existing window: PreSubclassWindow, then its messages come here.
    bool SubclassWindow(HWND hwnd);
    bool SubclassDlgItem(int id, CUiWnd* parent);
    // Gives the window its own procedure back and forgets it.
    HWND UnsubclassWindow();

    // Messages, pre-translation (called by the dialog's message loop for messages to this
    // window or its descendants; true when the message was consumed).
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Small conveniences over the window.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    std::wstring GetWindowText() const;
    void SetWindowText(const std::wstring& text);
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
    void ModifyStyle(DWORD remove, DWORD add);
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void RedrawNow();  // invalidate with erase, update at once
    BOOL EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
    HFONT GetFont() const;
    void SetFont(HFONT font, BOOL redraw = TRUE);

    HWND m_hWnd = nullptr;

protected:
    // Runs just before the window is subclassed; the handle is already set.
    virtual void PreSubclassWindow() {}
    // A notification of this control, reflected by its parent: true when handled, with the
    // parent's answer in `result`.
    virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The commands and notifications that reach this window from its children (after the
    // children's own reflection); true when handled.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // After the window is gone.
    virtual void PostNcDestroy() {}
    // The window's own procedure for the message being handled.
    LRESULT Default();

    // For the dialog class: binds the handle with the window's current procedure as default.
    void AttachSubclassed(HWND hwnd);

private:
    WNDPROC oldProc_ = nullptr;
    const MSG* current_ = nullptr;
    friend LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Detach();
};

// The control whose notification `message` is, or null (for reflection).
HWND NotifyingControl(UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace winui
