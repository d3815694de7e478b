/*
 * Makes the calling thread DPI-unaware while a scope object lives, then puts the earlier context
 * back. The user32 function is looked up at run time, so that the program still starts where it is
 * missing. Construction and destruction must happen on the same thread.
 */
#include "platform/win32/dpi_awareness.h"

namespace win32 {

namespace {

using SetContext = HANDLE(WINAPI*)(HANDLE);

// SetThreadDpiAwarenessContext of user32 (already loaded), null where the system has none.
SetContext SetThreadContext() {
    HMODULE user32 = ::GetModuleHandleA("user32.dll");
    const FARPROC entry =
        user32 != nullptr ? ::GetProcAddress(user32, "SetThreadDpiAwarenessContext") : nullptr;
    SetContext fn = nullptr;
    static_assert(sizeof(fn) == sizeof(entry));
    __builtin_memcpy(&fn, &entry, sizeof(fn));
    return fn;
}

// DPI_AWARENESS_CONTEXT_UNAWARE.
HANDLE UnawareContext() {
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
}

}  // namespace

ScopedDpiUnaware::ScopedDpiUnaware() {
    if (SetContext fn = SetThreadContext()) previous_ = fn(UnawareContext());
}

ScopedDpiUnaware::~ScopedDpiUnaware() {
    // Null means that the constructor changed nothing, so there is nothing to put back.
    if (previous_ == nullptr) return;
    if (SetContext fn = SetThreadContext()) fn(previous_);
}

}  // namespace win32
