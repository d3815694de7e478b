#include "shell/saver_wnd.h"

#include "gfx/kldraw.h"
#include "platform/app.h"
#include "platform/debug.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/password.h"
#include "platform/system.h"
#include "settings/settings.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/saver_app.h"

CSaverWnd::CSaverWnd() : CPreviewWnd(true) {}

CSaverWnd::~CSaverWnd() = default;

bool CSaverWnd::Create(const char* caption, int iconId, std::uint32_t id) {
    const char* cls =
        plat::RegisterWndClass(plat::CS_HREDRAW | plat::CS_VREDRAW, iconId ? iconId : kSaverIconId);
    if (!cls) return false;
    const plat::Rect screen{0, 0, plat::GetSystemMetrics(plat::SM_CXSCREEN),
                            plat::GetSystemMetrics(plat::SM_CYSCREEN)};
    return CreateEx(plat::WS_EX_TOPMOST, cls, caption, plat::WS_POPUP | plat::WS_VISIBLE, screen, 0,
                    id);
}

void CSaverWnd::RequestClose() {
    closeRequested = 1;
    PostMessage(plat::WM_CLOSE, 0, 0);
}

bool CSaverWnd::VerifyPassword() {
    return plat::VerifyScreenSaverPassword(GetSafeHwnd(), &klDrawFlipToGdi);
}

void CSaverWnd::ChangePassword(plat::WindowHandle window) {
    plat::ChangeScreenSaverPassword(window);
}

void CSaverWnd::OnSysCommand(std::uint32_t command, std::intptr_t) {
    // The system trying to start a saver again, and the close command, change nothing. The
    // low four bits of a system command are the system's own and say nothing of the command.
    const std::uint32_t which = command & 0xFFF0u;
    if (which == plat::SC_SCREENSAVE || which == plat::SC_CLOSE) return;
    Default();
}

int CSaverWnd::OnCreate() {
    checkingPassword = 0;
    closeRequested = 0;
    if (Default() == -1) return -1;
    plat::SystemParametersInfo(plat::SPI_SETSCREENSAVERRUNNING, 1);
    plat::WINNLSEnableIME(0, false);
    SetTimer(kSettleTimerId, kSettleTimeMs);
    // The water shows on this window's monitor; the others show what the settings ask.
    const auto show = static_cast<plat::OtherMonitors>(
        ClampedChoice(*SettingRowOf(&SaverSettingsRecord::wMonitors), SaverSettings.wMonitors));
    plat::CoverOtherMonitors(GetSafeHwnd(), show);
    return 0;
}

void CSaverWnd::OnDestroy() {
    plat::SystemParametersInfo(plat::SPI_SETSCREENSAVERRUNNING, 0);
    plat::UncoverOtherMonitors();
    if (CSaverApp* app = GetSaverApp()) app->StopSaver();
    plat::PostQuitMessage(0);
    Default();
}

bool CSaverWnd::OnSetCursor(plat::WindowHandle, std::uint32_t, std::uint32_t) {
    if (checkingPassword)
        plat::SetArrowCursor();
    else
        plat::SetNoCursor();
    return true;
}

bool CSaverWnd::OnNcActivate(bool active) {
    // Deactivation is refused, so the window stays active, unless the password dialog needs
    // the activation.
    if (checkingPassword || active) return Default() != 0;
    return false;
}

void CSaverWnd::CloseOnInput(const char* why) {
    if (checkingPassword) return;
    plat::DebugOutput(why);
    RequestClose();
}

void CSaverWnd::OnActivate(std::uint32_t state, plat::WindowHandle, bool) {
    if (state == plat::WA_INACTIVE)
        CloseOnInput("the saver ends: its window lost the activation\n");
    Default();
}

void CSaverWnd::OnActivateApp(bool active, std::uint32_t) {
    if (!active) CloseOnInput("the saver ends: the program lost the activation\n");
    Default();
}

void CSaverWnd::OnMouseMove(std::uint32_t, plat::Point pt) {
    // The window covers the screen from (0, 0), so its coordinates are screen coordinates.
    // The reference stays the recorded point; one pixel away from it is enough.
    const bool known = !(lastMouse.x == -1 && lastMouse.y == -1);
    if (known && (pt.x != lastMouse.x || pt.y != lastMouse.y))
        CloseOnInput("the saver ends: the mouse moved\n");
    Default();
}

void CSaverWnd::OnLButtonDown(std::uint32_t, plat::Point) {
    CloseOnInput("the saver ends: a mouse button\n");
    Default();
}

void CSaverWnd::OnMButtonDown(std::uint32_t, plat::Point) {
    CloseOnInput("the saver ends: a mouse button\n");
    Default();
}

void CSaverWnd::OnRButtonDown(std::uint32_t, plat::Point) {
    CloseOnInput("the saver ends: a mouse button\n");
    Default();
}

void CSaverWnd::OnKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) {
    CloseOnInput("the saver ends: a key\n");
    Default();
}

void CSaverWnd::OnSysKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) {
    CloseOnInput("the saver ends: a key\n");
    Default();
}

void CSaverWnd::OnClose() {
    // Only a close that the window's own input rules asked for can end the saver; one from
    // another program, the system or another part of the saver is ignored, as is one that
    // arrives while the password check is showing.
    if (!closeRequested || checkingPassword) return;
    checkingPassword = 1;
    const bool allowed = VerifyPassword();
    checkingPassword = 0;
    plat::GetCursorPos(lastMouse);
    // Refused: the saver goes on, and the next input asks again.
    if (allowed) Default();
}

void CSaverWnd::OnPaint() {
    plat::PaintContext paint(*this);
    if (!checkingPassword) RunFrame(false);
}

void CSaverWnd::OnTimer(std::uintptr_t id) {
    if (id == kSettleTimerId) {
        plat::GetCursorPos(lastMouse);
        KillTimer(kSettleTimerId);
    }
    Default();
}

void RequestSaverClose() {
    if (auto* saver = dynamic_cast<CSaverWnd*>(plat::AfxGetMainWnd())) saver->RequestClose();
}

plat::CWnd* CreateSaverWindow(const char* caption) {
    return CreateSelfDeleting(new CSaverWnd, [caption](CPreviewWnd& w) {
        return static_cast<CSaverWnd&>(w).Create(caption, 0, 0);
    });
}

void RunChangePassword(plat::WindowHandle window) {
    CSaverWnd::ChangePassword(window);
}
