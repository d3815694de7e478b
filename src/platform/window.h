// The window class of the application layer: a window object over the platform's window,
// with virtual handlers for the messages the saver's windows answer and default processing
// for everything else.
//
// A backend provides (its window.cpp) RegisterWndClass, the window operations of CWnd that
// reach the platform's window (CreateEx, DestroyWindow, timers, GetClientRect, FromHandle,
// DefaultProcessing) and PaintContext; the message dispatch to the handlers is shared (window.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/types.h"

namespace plat {

class DrawContext;

// Window styles (WS_*, WS_EX_*) and class styles (CS_*), with their Windows values.
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_CHILD = 0x40000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008u;
inline constexpr std::uint32_t CS_VREDRAW = 0x0001u;
inline constexpr std::uint32_t CS_HREDRAW = 0x0002u;

// Registers (once per distinct set of arguments) a window class with `classStyle`, no cursor,
// the black stock brush as background and icon resource `iconId`; returns its name, which
// stays valid for the life of the process. Null when the class cannot be registered.
const char* RegisterWndClass(std::uint32_t classStyle, int iconId);

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates the window; OnCreate runs inside. False when the window could not be made (or
    // OnCreate returned -1).
    bool CreateEx(std::uint32_t exStyle, const char* className, const char* caption,
                  std::uint32_t style, const Rect& rect, WindowHandle parent, std::uint32_t id);
    // Sends WM_DESTROY and WM_NCDESTROY, then PostNcDestroy. The object may be gone after it.
    bool DestroyWindow();

    bool PostMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Starts (or restarts) timer `id` with `elapseMs`; returns `id`, 0 on failure.
    std::uintptr_t SetTimer(std::uintptr_t id, std::uint32_t elapseMs);
    bool KillTimer(std::uintptr_t id);

    // The window's handle; 0 for an object without a window.
    WindowHandle GetSafeHwnd() const;
    void GetClientRect(Rect& rect) const;

    // The window object of `handle` when it is one of ours, else null.
    static CWnd* FromHandle(WindowHandle handle);

    // The message entry: calls the handler of `message`, or the default processing.
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

    // Message handlers. Each default passes the message being handled on to Default().
    // (Called directly, outside any message, Default() does nothing and gives 0.)
    virtual int OnCreate();
    virtual void OnDestroy();
    virtual void OnPaint();
    virtual void OnClose();
    virtual void OnTimer(std::uintptr_t id);
    virtual void OnMouseMove(std::uint32_t flags, Point pt);
    virtual void OnLButtonDown(std::uint32_t flags, Point pt);
    virtual void OnMButtonDown(std::uint32_t flags, Point pt);
    virtual void OnRButtonDown(std::uint32_t flags, Point pt);
    virtual void OnKeyDown(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags);
    virtual void OnSysKeyDown(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags);
    virtual void OnActivate(std::uint32_t state, WindowHandle other, bool minimized);
    virtual void OnActivateApp(bool active, std::uint32_t threadId);
    virtual bool OnNcActivate(bool active);
    virtual bool OnSetCursor(WindowHandle window, std::uint32_t hitTest, std::uint32_t message);
    virtual void OnSysCommand(std::uint32_t command, std::intptr_t lParam);

protected:
    // The default processing of the message being handled (DefWindowProc).
    std::intptr_t Default();
    // Called after the window is gone (after WM_NCDESTROY); the object may delete itself.
    virtual void PostNcDestroy();

public:
    // Platform layer only: binds or unbinds the window handle.
    void AttachHandle(WindowHandle handle) { hwnd_ = handle; }

private:
    WindowHandle hwnd_ = 0;
    std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    std::intptr_t DefaultProcessing(std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam);
    void NcDestroyed();
    friend struct WindowAccess;
};

// Painting: BeginPaint in the constructor, EndPaint in the destructor; the drawing context
// draws into the window's client area. (The Windows dialogs' CPaintDC, platform/win32/ui_gdi.h,
// is the dialog layer's own, over an HDC.)
class PaintContext {
public:
    explicit PaintContext(CWnd& wnd);
    ~PaintContext();
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    // Made on first use; null when the platform cannot draw into this window.
    DrawContext* dc();

private:
    CWnd& wnd_;
    std::unique_ptr<DrawContext> dc_;
    void* platform_ = nullptr;
    void* drawing_ = nullptr;
};

}  // namespace plat
