// The screen-saver password entries of the Windows 95 family: "VerifyScreenSavePwd" of
// PASSWORD.CPL and "PwdChangePasswordA" of MPR.DLL. Both libraries are loaded by their full
// path in the system directory, never by bare name, so a file of the same name in the current
// or the saver's directory is never picked up.
#include "platform/password.h"

#include "platform/win32/system_library.h"
#include "platform/win32/windows_api.h"

namespace plat {

namespace {

template <typename F>
F Entry(HMODULE module, const char* name) {
    // A FARPROC is converted through the generic function type.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool IsNtPlatform() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
    if (!GetVersionExA(&info)) return false;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// "ScreenSaveUsePassword" of the default user's desktop settings; 0 when missing or unreadable.
DWORD UsePassword() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_USERS, ".Default\\Control Panel\\desktop", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG rc = RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && size == sizeof value ? value : 0;
}

}  // namespace

namespace detail {

bool SystemVerifyScreenSaverPassword(WindowHandle window, void (*beforeDialog)()) {
    // The NT platform checks the password itself.
    if (IsNtPlatform()) return true;
    if (UsePassword() == 0) return true;
    HMODULE lib = win32::LoadSystemLibrary("PASSWORD.CPL");
    if (!lib) return true;
    bool allowed = true;
    using VerifyFn = BOOL(WINAPI*)(HWND);
    if (auto verify = Entry<VerifyFn>(lib, "VerifyScreenSavePwd")) {
        if (beforeDialog) beforeDialog();
        allowed = verify(reinterpret_cast<HWND>(window)) != FALSE;
    }
    FreeLibrary(lib);
    return allowed;
}

}  // namespace detail

void ChangeScreenSaverPassword(WindowHandle parent) {
    HMODULE lib = win32::LoadSystemLibrary("MPR.DLL");
    if (!lib) return;
    using ChangeFn = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
    if (auto change = Entry<ChangeFn>(lib, "PwdChangePasswordA"))
        change("SCRSAVE", reinterpret_cast<HWND>(parent), 0, 0);
    FreeLibrary(lib);
}

}  // namespace plat
