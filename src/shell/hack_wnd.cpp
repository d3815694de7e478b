/*
 * Runs the water in a child window laid over another program's window: a paint draws the current
 * frame again, and the window's destruction stops the run and posts the quit message.
 */
#include "shell/hack_wnd.h"

#include "platform/system.h"
#include "shell/frame_loop.h"
#include "shell/saver_app.h"

CHackWnd::CHackWnd() : CPreviewWnd(true) {}

CHackWnd::~CHackWnd() = default;

bool CHackWnd::Create(plat::WindowHandle target, const char* caption) {
    return CPreviewWnd::Create(target, caption, 0, 0);
}

void CHackWnd::OnDestroy() {
    // The inherited PostNcDestroy calls StopSaver again later in the same teardown, so it must
    // bear a second call.
    if (CSaverApp* app = GetSaverApp()) app->StopSaver();
    plat::PostQuitMessage(0);
    Default();
}

void CHackWnd::OnPaint() {
    plat::PaintContext paint(*this);
    // The current frame again (the window was uncovered); the water does not advance.
    if (CSaverApp* app = GetSaverApp(); app && app->running) RunFrame(false);
}

plat::CWnd* CreateHackWindow(plat::WindowHandle target, const char* caption) {
    return CreateSelfDeleting(new CHackWnd, [target, caption](CPreviewWnd& w) {
        return static_cast<CHackWnd&>(w).Create(target, caption);
    });
}
