// The windows of the Run and Preview modes and the password change. Until those windows
// exist, the modes show nothing.
#include "shell/saver_app.h"

plat::CWnd* CreateSaverWindow(const char*) {
    return nullptr;
}

plat::CWnd* CreatePreviewWindow(plat::WindowHandle, const char*) {
    return nullptr;
}

void RunChangePassword(plat::WindowHandle) {}
