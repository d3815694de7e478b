// The display the graphics tests run on: soft surfaces natively (both layouts, natural and wide
// pitch), the real DirectDraw on Windows. Each environment is named and made by a factory that
// the native and the Windows test files fill in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "platform/display_backend.h"
#include "platform/messages.h"
#include "platform/soft/soft_display.h"

namespace gfxtest {

class GfxEnv {
public:
    virtual ~GfxEnv() = default;
    // Installs the backend; false, with the reason, when this display cannot be used here.
    virtual bool Open(std::string& why) = 0;
    virtual void Close() = 0;
    // The window that takes the display.
    virtual plat::WindowHandle Window() = 0;
    // The soft backend, for checks that only it can make; null on a real display.
    virtual soft::SoftBackend* Soft() { return nullptr; }
};

struct GfxEnvInfo {
    std::string name;
    std::function<std::unique_ptr<GfxEnv>()> make;
};

inline std::ostream& operator<<(std::ostream& os, const GfxEnvInfo& info) {
    return os << info.name;
}

inline std::string EnvName(const ::testing::TestParamInfo<GfxEnvInfo>& info) {
    return info.param.name;
}

// Defined once per platform (tests/gfx/native, tests/gfx/win32).
std::vector<GfxEnvInfo> GfxEnvironments();

// A soft environment for tests that run on every platform.
std::unique_ptr<GfxEnv> MakeSoftEnv(const soft::SoftOptions& options);

// A copy of a surface's pixels, row by row without padding.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> values;
    std::uint16_t at(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Locks `surface` and copies its pixels; fails the test when the lock fails.
Pixels ReadSurface(plat::Surface* surface);
// Locks `surface` and sets every pixel to value(x, y).
void FillSurface(plat::Surface* surface, const std::function<std::uint16_t(int, int)>& value);
// A pixel value of the display's layout from 5-bit channel values.
std::uint16_t Pixel(unsigned r5, unsigned g5, unsigned b5);
// The pixel GDI writes for `color` on the back surface (each channel's top bits).
std::uint16_t GdiPixel(plat::ColorRef color);
// The display's magenta (the objects' colour key) as GDI writes it.
std::uint16_t Magenta();

// The base of the graphics tests: a fresh klDraw layer on the environment's display, the
// window's posted WM_CLOSE messages counted.
class GfxTest : public ::testing::TestWithParam<GfxEnvInfo> {
protected:
    void SetUp() override;
    void TearDown() override;

    // klDrawInit(320, 240, 16) and an empty layer list.
    void StartDisplay();
    soft::SoftBackend* Soft() { return env_ ? env_->Soft() : nullptr; }

    std::unique_ptr<GfxEnv> env_;
    int closesPosted_ = 0;
};

// The same with a soft display given directly, for tests of soft-only behaviour.
class SoftGfxTest : public ::testing::TestWithParam<plat::PixelLayout> {
protected:
    void SetUp() override;
    void TearDown() override;
    void StartDisplay();
    soft::SoftBackend& Soft() { return *backend_; }

    std::unique_ptr<soft::SoftBackend> backend_;
    int closesPosted_ = 0;
};

std::string LayoutName(const ::testing::TestParamInfo<plat::PixelLayout>& info);

// A BMP file of 24-bit pixels, bottom-up rows, from a function of (x, y) giving 0x00BBGGRR.
std::vector<std::uint8_t> MakeBmp24(int width, int height,
                                    const std::function<plat::ColorRef(int, int)>& color);
// Writes bytes to a new file of the temporary folder whose name ends in `name`; gives its path.
std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace gfxtest
