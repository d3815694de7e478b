// The graphics layer brought up on this platform's test display: soft surfaces with a wide
// pitch natively, the real DirectDraw in a test window on Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace ripple_test {

class DisplayRig {
public:
    DisplayRig();
    ~DisplayRig();
    DisplayRig(const DisplayRig&) = delete;
    DisplayRig& operator=(const DisplayRig&) = delete;
    // False when this machine has no display for the test (the test then skips).
    bool up() const { return up_; }

private:
    bool up_ = false;
};

// True where a display must exist (a failure to bring it up is then a test failure).
bool DisplayExpected();

// Pixel (x, y) of a surface object, read through a lock; 0xFFFFFFFF when it cannot be read.
std::uint32_t ObjectPixel(int id, int x, int y);

// A path in the system's temporary folder that no other process (another build tree's tests
// running at the same time) uses: `name` with a random prefix.
std::string TempPath(const std::string& name);

// Writes a 24-bit BMP file of w x h pixels of one colour (0x00BBGGRR) to a temporary file of its
// own (see TempPath) and returns its path.
std::string WriteSolidBmp(const std::string& name, int w, int h, plat::ColorRef rgb);
// The same with the colour of each pixel (x, y from the top left) given by `colour`.
std::string WriteBmp(const std::string& name, int w, int h,
                     const std::function<plat::ColorRef(int x, int y)>& colour);

}  // namespace ripple_test
