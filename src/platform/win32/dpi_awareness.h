// The program declares itself per-monitor DPI-aware (its manifest), so that the saver's
// full-screen run works in physical pixels. Windows made while a ScopedDpiUnaware lives are
// DPI-unaware instead: the system lays them out at 96 DPI and enlarges them, for windows whose
// own drawing does not yet follow the DPI.
#pragma once

#include "platform/win32/windows_api.h"

namespace win32 {

class ScopedDpiUnaware {
public:
    // Systems before Windows 10 (version 1607) cannot change the awareness of a thread: there
    // nothing changes.
    ScopedDpiUnaware();
    ~ScopedDpiUnaware();
    ScopedDpiUnaware(const ScopedDpiUnaware&) = delete;
    ScopedDpiUnaware& operator=(const ScopedDpiUnaware&) = delete;

private:
    HANDLE previous_ = nullptr;
};

}  // namespace win32
