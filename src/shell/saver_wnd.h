// The full-screen saver window: it decides when the saver ends (any key or button, loss of
// activation, mouse movement after a settling time) and passes a close through the system's
// screen-saver password check.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "shell/preview_wnd.h"

// Timer 1 records the mouse position this long after the window was made; movement counts
// only from then on.
inline constexpr std::uintptr_t kSettleTimerId = 1;
inline constexpr std::uint32_t kSettleTimeMs = 2500;

class CSaverWnd : public CPreviewWnd {
public:
    CSaverWnd();
    ~CSaverWnd() override;

    // A top-most borderless window over the whole screen; false when it cannot be made.
    bool Create(const char* caption, int iconId, std::uint32_t id);
    // Marks the close as the window's own and posts WM_CLOSE to it.
    void RequestClose();
    // True when the saver may close.
    bool VerifyPassword();
    // The system's password change, with `window` as the owner of its dialog.
    static void ChangePassword(plat::WindowHandle window);

    plat::Point LastMouse() const { return lastMouse; }
    bool CheckingPassword() const { return checkingPassword != 0; }
    bool CloseRequested() const { return closeRequested != 0; }

    void OnSysCommand(std::uint32_t command, std::intptr_t lParam) override;
    int OnCreate() override;
    void OnDestroy() override;
    bool OnSetCursor(plat::WindowHandle window, std::uint32_t hitTest,
                     std::uint32_t message) override;
    bool OnNcActivate(bool active) override;
    void OnActivate(std::uint32_t state, plat::WindowHandle other, bool minimized) override;
    void OnActivateApp(bool active, std::uint32_t threadId) override;
    void OnMouseMove(std::uint32_t flags, plat::Point pt) override;
    void OnLButtonDown(std::uint32_t flags, plat::Point pt) override;
    void OnMButtonDown(std::uint32_t flags, plat::Point pt) override;
    void OnRButtonDown(std::uint32_t flags, plat::Point pt) override;
    void OnKeyDown(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags) override;
    void OnSysKeyDown(std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags) override;
    void OnClose() override;
    void OnPaint() override;
    void OnTimer(std::uintptr_t id) override;

private:
    // Input that ends the run: asks for the end unless the password check is showing; `why` goes to
    // the debug output.
    void CloseOnInput(const char* why);

    plat::Point lastMouse{-1, -1};  // (-1, -1): not yet recorded
    std::int32_t checkingPassword = 0;
    std::int32_t closeRequested = 0;
};
