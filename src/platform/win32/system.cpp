// System services over user32.
#include <string>

#include "platform/system.h"
#include "platform/win32/windows_api.h"

namespace plat {

namespace {
// The line and its flag are statics inside functions, built at first use, so they work even when
// called while other globals are being initialised.
std::string& TestCommandLine() {
    static std::string line;
    return line;
}
bool& HasTestCommandLine() {
    static bool set = false;
    return set;
}

MSG ToMsg(const Msg& m) {
    MSG msg{};
    msg.hwnd = reinterpret_cast<HWND>(m.hwnd);
    msg.message = m.message;
    msg.wParam = m.wParam;
    msg.lParam = m.lParam;
    msg.time = m.time;
    msg.pt.x = m.pt.x;
    msg.pt.y = m.pt.y;
    return msg;
}

Msg FromMsg(const MSG& msg) {
    Msg m;
    m.hwnd = reinterpret_cast<WindowHandle>(msg.hwnd);
    m.message = msg.message;
    m.wParam = msg.wParam;
    m.lParam = msg.lParam;
    m.time = msg.time;
    m.pt = Point{msg.pt.x, msg.pt.y};
    return m;
}
}  // namespace

// A replaced line is returned as a pointer into the stored string, valid until the next
// SetCommandLineForProcess.
const char* GetCommandLineA() {
    if (HasTestCommandLine()) return TestCommandLine().c_str();
    return ::GetCommandLineA();
}

void SetCommandLineForProcess(const char* line) {
    // The flag is kept apart from the text so that an empty line can be a replacement too; null
    // goes back to the real command line.
    HasTestCommandLine() = line != nullptr;
    TestCommandLine() = line ? line : "";
}

namespace detail {

WindowHandle SystemGetForegroundWindow() {
    return reinterpret_cast<WindowHandle>(::GetForegroundWindow());
}

bool SystemGetCursorPos(Point& pt) {
    POINT p{};
    const bool ok = ::GetCursorPos(&p) != FALSE;
    // pt is written even on failure, so a caller that wants to keep its old position must check
    // the result.
    pt = Point{p.x, p.y};
    return ok;
}

bool SystemSetCursorPos(int x, int y) {
    return ::SetCursorPos(x, y) != FALSE;
}

}  // namespace detail

int GetSystemMetrics(int index) {
    // The leading :: is needed: without it the name would find this function again and recurse
    // without end. The other wrappers of the same name rely on it too.
    return ::GetSystemMetrics(index);
}

bool SystemParametersInfo(std::uint32_t action, std::uint32_t value) {
    // This suits actions whose argument is a plain number, as no data pointer is passed. The final
    // 0 neither saves the setting to the user profile nor announces the change to other windows.
    return ::SystemParametersInfoA(action, value, nullptr, 0) != FALSE;
}

bool WINNLSEnableIME(WindowHandle window, bool enable) {
    // Exported by user32 (already loaded) but not declared by the headers.
    using EnableIme = BOOL(WINAPI*)(HWND, BOOL);
    // GetModuleHandleA adds no reference, so there is no FreeLibrary to match.
    HMODULE user32 = ::GetModuleHandleA("user32.dll");
    if (!user32) return false;
    const FARPROC entry = ::GetProcAddress(user32, "WINNLSEnableIME");
    if (!entry) return false;
    EnableIme fn = nullptr;
    static_assert(sizeof(fn) == sizeof(entry));
    // The pointer's bytes are copied instead of casting between unlike function types; the
    // assertion above guarantees equal sizes.
    __builtin_memcpy(&fn, &entry, sizeof(fn));
    return fn(reinterpret_cast<HWND>(window), enable ? TRUE : FALSE) != FALSE;
}

void SetNoCursor() {
    ::SetCursor(nullptr);
}

void SetArrowCursor() {
    ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(32512))));
}

void PostQuitMessage(int exitCode) {
    ::PostQuitMessage(exitCode);
}

// The null window takes messages for any window of the calling thread and those posted to the
// thread itself. msg is untouched when nothing waits.
bool PeekMessage(Msg& msg, std::uint32_t removeFlags) {
    MSG m{};
    if (!::PeekMessageA(&m, nullptr, 0, 0, removeFlags)) return false;
    msg = FromMsg(m);
    return true;
}

bool GetMessage(Msg& msg) {
    MSG m{};
    const BOOL result = ::GetMessageA(&m, nullptr, 0, 0);
    msg = FromMsg(m);
    // GetMessageA gives 0 for WM_QUIT and -1 for an error, and both end the loop here. msg is
    // filled beforehand, so the exit code can still be read from wParam after WM_QUIT.
    return result > 0;
}

bool TranslateMessage(const Msg& msg) {
    const MSG m = ToMsg(msg);
    return ::TranslateMessage(&m) != FALSE;
}

std::intptr_t DispatchMessage(const Msg& msg) {
    const MSG m = ToMsg(msg);
    return ::DispatchMessageA(&m);
}

// The Windows loop polls the clock itself.
void WaitForMessageOrTime(std::uint32_t) {}

}  // namespace plat
