// A plain top-level window for the display tests: DirectDraw's exclusive mode needs one.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace win32test {

class TestWindow {
public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    plat::WindowHandle Handle() const { return handle_; }
    // Dispatches whatever is queued for the window.
    void Pump();

private:
    plat::WindowHandle handle_ = 0;
};

}  // namespace win32test
