/*
 * Puts a display backend under the klDraw layer for each graphics test, takes it away afterwards,
 * and gives the tests helpers to read, fill and make pixels. The backend, displayWindow and the
 * post-message hook are process-wide state, so both fixtures reset the layer before and after a
 * test and unhook everything before their own objects die. A test calls StartDisplay itself once
 * SetUp is done; GdiPixel needs the back surface to exist. Surface access goes through a lock and
 * steps by the pitch, which may exceed the bytes of a row's pixels.
 */
#include "gfx/gfx_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "common/promises.h"

namespace gfxtest {

namespace {

// An arbitrary handle with no window made for it here; the hooks only compare it with the target
// of a posted message.
constexpr plat::WindowHandle kSoftWindow = 0x5151;

// Owns the backend but lends the platform layer a bare pointer to it, so Close must run before the
// object is destroyed. Open cannot fail and leaves the reason untouched.
class SoftEnv final : public GfxEnv {
public:
    explicit SoftEnv(const soft::SoftOptions& options) : backend_(options) {}
    bool Open(std::string&) override {
        plat::SetDisplayBackend(&backend_);
        return true;
    }
    void Close() override { plat::SetDisplayBackend(nullptr); }
    plat::WindowHandle Window() override { return kSoftWindow; }
    soft::SoftBackend* Soft() override { return &backend_; }

private:
    soft::SoftBackend backend_;
};

// Run at both ends of a test, so that one starts clean even when an earlier user of the layer left
// state or a trace hook behind.
void Reset() {
    klDrawResetForTesting();
    SetTraceHookForTesting(nullptr);
}

}  // namespace

std::unique_ptr<GfxEnv> MakeSoftEnv(const soft::SoftOptions& options) {
    return std::make_unique<SoftEnv>(options);
}

// When the lock fails the test is marked as failed but goes on, and the result is empty with width
// and height 0. Its at() must not be called then.
Pixels ReadSurface(plat::Surface* surface) {
    Pixels out;
    plat::SurfaceDesc desc;
    if (surface == nullptr || surface->Lock(desc, plat::DDLOCK_WAIT) != plat::kOk) {
        ADD_FAILURE() << "cannot lock the surface";
        return out;
    }
    out.width = static_cast<int>(desc.width);
    out.height = static_cast<int>(desc.height);
    out.values.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const auto* base = static_cast<const std::uint8_t*>(desc.surface);
    for (int y = 0; y < out.height; ++y) {
        // Copies two bytes per pixel and skips the rest of the pitch: 320 pixels with 24 bytes of
        // padding lie 664 bytes apart, of which 640 are copied.
        std::memcpy(&out.values[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width)],
                    base + static_cast<std::ptrdiff_t>(y) * desc.pitch,
                    static_cast<std::size_t>(out.width) * 2);
    }
    surface->Unlock();
    return out;
}

void FillSurface(plat::Surface* surface, const std::function<std::uint16_t(int, int)>& value) {
    plat::SurfaceDesc desc;
    if (surface == nullptr || surface->Lock(desc, plat::DDLOCK_WAIT) != plat::kOk) {
        ADD_FAILURE() << "cannot lock the surface";
        return;
    }
    auto* base = static_cast<std::uint8_t*>(desc.surface);
    for (int y = 0; y < static_cast<int>(desc.height); ++y) {
        auto* row =
            reinterpret_cast<std::uint16_t*>(base + static_cast<std::ptrdiff_t>(y) * desc.pitch);
        for (int x = 0; x < static_cast<int>(desc.width); ++x) row[x] = value(x, y);
    }
    surface->Unlock();
}

// The mask keeps a channel from spilling into its neighbour, so 32 becomes 0. The shifts are read
// from pixelFormat at each call and follow the current display.
std::uint16_t Pixel(unsigned r5, unsigned g5, unsigned b5) {
    return static_cast<std::uint16_t>((r5 & 31u) << pixelFormat.redShift |
                                      (g5 & 31u) << pixelFormat.greenShift |
                                      (b5 & 31u) << pixelFormat.blueShift);
}

// Takes 8-bit channels with red in the lowest byte, unlike Pixel, and narrows them by the back
// surface's own masks. Without that surface it fails the test and returns 0, which is also the
// value of black.
std::uint16_t GdiPixel(plat::ColorRef color) {
    plat::SurfaceDesc desc;
    desc.flags = plat::DDSD_PIXELFORMAT;
    if (backSurface == nullptr || backSurface->GetSurfaceDesc(desc) != plat::kOk) {
        ADD_FAILURE() << "no back surface";
        return 0;
    }
    const plat::PixelLayout layout =
        plat::PixelLayout::FromMasks(desc.redMask, desc.greenMask, desc.blueMask);
    return static_cast<std::uint16_t>(
        layout.Narrow(color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu));
}

std::uint16_t Magenta() {
    return Pixel(31, 0, 31);
}

void GfxTest::SetUp() {
    Reset();
    env_ = GetParam().make();
    std::string why;
    if (!env_->Open(why)) {
        // Dropped here because gtest runs TearDown even after a skip, and an environment that did
        // not open must not be closed.
        env_.reset();
        WAVELLE_SKIP_UNLESS_PROMISED(testenv::DisplayModePromised(), why);
    }
    displayWindow = env_->Window();
    // The hook captures this, so TearDown has to remove it before the fixture is gone. It returns
    // true for every message but counts only a WM_CLOSE sent to the display window.
    plat::SetPostMessageHookForTesting(
        [this](plat::WindowHandle window, std::uint32_t message, std::uintptr_t, std::intptr_t) {
            if (window == displayWindow && message == plat::WM_CLOSE) ++closesPosted_;
            return true;
        });
}

// The order matters: the layer is reset while the backend is still installed, and the backend is
// uninstalled before the environment that may own it is destroyed.
void GfxTest::TearDown() {
    Reset();
    plat::SetPostMessageHookForTesting(nullptr);
    if (env_) env_->Close();
    env_.reset();
}

void GfxTest::StartDisplay() {
    // A failed assertion returns from this helper only, with the layers not set up; the calling
    // test carries on unless it checks for the failure.
    ASSERT_EQ(klDrawInit(320, 240, 16), 1) << klDrawLastErrorForTesting();
    InitLayers();
}

void SoftGfxTest::SetUp() {
    Reset();
    soft::SoftOptions options;
    options.layout = GetParam();
    // Makes the pitch differ from the width in bytes, so that code stepping through rows by width
    // alone shows up as wrong pixels.
    options.extraPitchBytes = 24;
    backend_ = std::make_unique<soft::SoftBackend>(options);
    plat::SetDisplayBackend(backend_.get());
    displayWindow = kSoftWindow;
    plat::SetPostMessageHookForTesting(
        [this](plat::WindowHandle window, std::uint32_t message, std::uintptr_t, std::intptr_t) {
            if (window == displayWindow && message == plat::WM_CLOSE) ++closesPosted_;
            return true;
        });
}

void SoftGfxTest::TearDown() {
    Reset();
    plat::SetPostMessageHookForTesting(nullptr);
    // Uninstalled first, since the platform layer holds a bare pointer to the backend destroyed on
    // the next line.
    plat::SetDisplayBackend(nullptr);
    backend_.reset();
}

void SoftGfxTest::StartDisplay() {
    ASSERT_EQ(klDrawInit(320, 240, 16), 1) << klDrawLastErrorForTesting();
    InitLayers();
}

std::string LayoutName(const ::testing::TestParamInfo<plat::PixelLayout>& info) {
    return info.param == plat::kLayout565 ? "rgb565" : "rgb555";
}

std::vector<std::uint8_t> MakeBmp24(int width, int height,
                                    const std::function<plat::ColorRef(int, int)>& color) {
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and get a stride of
    // 12, while 4 pixels fill 12 exactly.
    const int stride = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = stride * height;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Zero filling also
    // covers the row padding and the fields not set below, among them the compression, where 0
    // means none.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(54 + pixelBytes), 0);
    // Writes the low byte first, as the format asks, whatever the byte order of the machine.
    auto put32 = [&out](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    // Planes and bits per pixel are 16-bit fields; their high bytes are already 0.
    out[26] = 1;
    out[28] = 24;
    put32(34, static_cast<std::uint32_t>(pixelBytes));
    for (int y = 0; y < height; ++y) {
        // Rows are stored from the bottom up: with a height of 2, y = 0 goes to the second stored
        // row and y = 1 to offset 54.
        std::uint8_t* row = &out[static_cast<std::size_t>(54 + (height - 1 - y) * stride)];
        for (int x = 0; x < width; ++x) {
            const plat::ColorRef c = color(x, y);
            // The file wants blue, green, red, whereas the colour has red in its low byte, hence
            // the falling shifts.
            row[x * 3 + 0] = static_cast<std::uint8_t>(c >> 16);
            row[x * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(c);
        }
    }
    return out;
}

std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Tests of other processes run at the same time: every file name is made unique.
    static std::mt19937 random{std::random_device{}()};
    // The number goes in front, so the name keeps its ending and with it the extension.
    const std::string unique = std::to_string(random()) + "_" + name;
    const std::string path = (std::filesystem::temp_directory_path() / unique).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot write " << path;
        // The path is returned even though no file was made; the test has already been marked as
        // failed.
        return path;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

}  // namespace gfxtest
