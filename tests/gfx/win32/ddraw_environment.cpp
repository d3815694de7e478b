// On Windows the graphics suite runs on the real DirectDraw, through a top-level window that
// takes the display. Outside a virtual desktop with 16-bit colour the mode change is refused,
// and the suite is skipped.
#include "gfx/gfx_fixture.h"

#include "platform/win32/windows_api.h"

#include <sstream>

namespace gfxtest {

namespace {

HWND TestWindow() {
    static HWND window = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "WavelleGfxTest";
        RegisterClassA(&wc);
        return CreateWindowExA(WS_EX_TOPMOST, "WavelleGfxTest", "Wavelle graphics test",
                               WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                               wc.hInstance, nullptr);
    }();
    return window;
}

// Whether 320 x 240 x 16 can be set here, asked once per process.
bool ModeAvailable(std::string& why) {
    static std::string reason = [] {
        const auto window = reinterpret_cast<plat::WindowHandle>(TestWindow());
        if (window == 0) return std::string("no window");
        plat::Display* display = nullptr;
        plat::Result r = plat::PlatformDisplayBackend().CreateDisplay(display);
        if (r != plat::kOk || display == nullptr) return std::string("no DirectDraw");
        r = display->SetCooperativeLevel(
            window, plat::DDSCL_EXCLUSIVE | plat::DDSCL_FULLSCREEN | plat::DDSCL_ALLOWREBOOT);
        if (r == plat::kOk) r = display->SetDisplayMode(320, 240, 16);
        std::ostringstream text;
        if (r != plat::kOk) {
            text << "320x240x16 refused (0x" << std::hex << static_cast<std::uint32_t>(r)
                 << "); run inside a Wine virtual desktop on a 16-bit screen";
        }
        display->RestoreDisplayMode();
        display->SetCooperativeLevel(window, plat::DDSCL_NORMAL);
        display->Release();
        return text.str();
    }();
    why = reason;
    return reason.empty();
}

class DirectDrawEnv final : public GfxEnv {
public:
    bool Open(std::string& why) override {
        plat::SetDisplayBackend(nullptr);
        return ModeAvailable(why);
    }
    void Close() override {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    plat::WindowHandle Window() override {
        return reinterpret_cast<plat::WindowHandle>(TestWindow());
    }
};

}  // namespace

std::vector<GfxEnvInfo> GfxEnvironments() {
    return {{"ddraw", [] { return std::make_unique<DirectDrawEnv>(); }}};
}

}  // namespace gfxtest
