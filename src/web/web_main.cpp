// The browser edition's entry points: the page's script starts a saver run on the soft display,
// asks for frames from its animation callback, and reads each frame as RGBA pixels for its
// canvas. Everything the water does is the core's own; this file only drives it and hands the
// page what it shows.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "gfx/kldraw.h"
#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/pixel_layout.h"
#include "platform/profile_store.h"
#include "platform/surface.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/engine_run.h"
#include "shell/frame_loop.h"
#include "shell/saver_app.h"
#include "shell/saver_wnd.h"
#include "shell/snapshot.h"

namespace {

// The soft display only needs a window handle that is not 0; there is no window behind it.
constexpr plat::WindowHandle kPageWindow = 1;

// A page that was hidden, or a slow machine, would owe many frames; more than this many in one
// animation callback are dropped, and the schedule starts again from now.
constexpr int kMaxFramesPerCallback = 8;

// The strength of a drop made by a touch, by the force choice (standard, very strong, strong,
// weak, very weak), within the range of the drops that fall by themselves.
constexpr int kTouchStrengths[] = {5000, 8000, 6500, 3000, 1500};

bool running = false;
std::uint32_t frameCount = 0;
std::uint32_t framePixels[kScreenWidth * kScreenHeight];
std::uint32_t rgbaOf565[65536];
std::uint32_t rgbaLayoutMasks[3] = {0, 0, 0};

std::uint32_t fixedSeed = 0;
std::time_t FixedSeedClock(std::time_t* out) {
    const std::time_t t = static_cast<std::time_t>(fixedSeed);
    if (out) *out = t;
    return t;
}

// Each 16-bit pixel's RGBA bytes, widened as the snapshot widens them, so that the page's frame
// and the native snapshot's are the same colours.
void PrepareColours(const plat::PixelLayout& layout, std::uint32_t r, std::uint32_t g,
                    std::uint32_t b) {
    if (rgbaLayoutMasks[0] == r && rgbaLayoutMasks[1] == g && rgbaLayoutMasks[2] == b) return;
    for (std::uint32_t p = 0; p < 65536; ++p) {
        const auto px = static_cast<std::uint16_t>(p);
        rgbaOf565[p] = static_cast<std::uint32_t>(layout.red.WidenRepeatOf(px)) |
                       static_cast<std::uint32_t>(layout.green.WidenRepeatOf(px)) << 8 |
                       static_cast<std::uint32_t>(layout.blue.WidenRepeatOf(px)) << 16 |
                       0xFF000000u;
    }
    rgbaLayoutMasks[0] = r;
    rgbaLayoutMasks[1] = g;
    rgbaLayoutMasks[2] = b;
}

// The screen (the front surface) into framePixels; false when it cannot be read.
bool CopyScreen() {
    if (!frontSurface) return false;
    plat::SurfaceDesc format;
    format.flags = plat::DDSD_PIXELFORMAT;
    if (frontSurface->GetSurfaceDesc(format) != plat::kOk) return false;
    plat::SurfaceDesc desc;
    if (frontSurface->Lock(desc, plat::DDLOCK_WAIT) != plat::kOk) return false;
    bool ok = false;
    if (desc.surface && desc.width >= kScreenWidth && desc.height >= kScreenHeight &&
        desc.pitch >= kScreenWidth * 2) {
        PrepareColours(
            plat::PixelLayout::FromMasks(format.redMask, format.greenMask, format.blueMask),
            format.redMask, format.greenMask, format.blueMask);
        const auto* base = static_cast<const std::uint8_t*>(desc.surface);
        for (int y = 0; y < kScreenHeight; ++y) {
            const auto* row = reinterpret_cast<const std::uint16_t*>(
                base + static_cast<std::ptrdiff_t>(y) * desc.pitch);
            std::uint32_t* out = framePixels + y * kScreenWidth;
            for (int x = 0; x < kScreenWidth; ++x) out[x] = rgbaOf565[row[x]];
        }
        ok = true;
    }
    frontSurface->Unlock();
    return ok;
}

void StopRun() {
    if (!running) return;
    SaveSettings();
    SystemShutdown();
    RippleEngine.Reset();  // its surfaces went with the display
    running = false;
}

int StartRun() {
    if (StartSystems(kPageWindow) != 0) return 1;
    running = true;
    // The first frame at once: the page shows water, not an empty canvas, from its first paint.
    ProduceFrame(true);
    ++frameCount;
    CopyScreen();
    return 0;
}

// The row of a stored value the panel may change: a choice, a flag or the colour.
const SettingRow* PanelRow(const char* name) {
    if (name == nullptr) return nullptr;
    for (const SettingRow& row : kSettingRows) {
        if (std::strcmp(row.name, name) != 0) continue;
        const bool number = row.kind == SettingKind::kChoice || row.kind == SettingKind::kFlag;
        return number || row.kind == SettingKind::kColour ? &row : nullptr;
    }
    return nullptr;
}

}  // namespace

extern "C" {

// Opens the settings and starts the water: 0 when it runs, 1 when the display cannot be had.
EMSCRIPTEN_KEEPALIVE int wavelle_start() {
    if (running) return 0;
    plat::SetDisplayBackend(&plat::PlatformDisplayBackend());
    if (plat::AppProfile() == nullptr) {
        plat::SetAppProfile(plat::OpenUserProfile(kCompanyName, kProductTitle));
    }
    LoadSettings();
    return StartRun();
}

// The frames that are due by now; the number made. The last of them is in wavelle_pixels().
EMSCRIPTEN_KEEPALIVE int wavelle_tick() {
    if (!running) return 0;
    int made = 0;
    while (made < kMaxFramesPerCallback) {
        const std::uint32_t due = nextFrameTime;
        RunFrame(true);
        if (nextFrameTime == due) break;
        ++made;
        ++frameCount;
    }
    if (made == kMaxFramesPerCallback) nextFrameTime = plat::TimeGetTime() + framePeriod;
    if (made > 0) CopyScreen();
    return made;
}

// The page comes back after it was hidden: the frames it missed are not made up.
EMSCRIPTEN_KEEPALIVE void wavelle_resume() {
    nextFrameTime = plat::TimeGetTime();
}

// The last frame: kScreenWidth x kScreenHeight pixels of four bytes, R G B A, rows top-down.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* wavelle_pixels() {
    return framePixels;
}
EMSCRIPTEN_KEEPALIVE int wavelle_width() {
    return kScreenWidth;
}
EMSCRIPTEN_KEEPALIVE int wavelle_height() {
    return kScreenHeight;
}
EMSCRIPTEN_KEEPALIVE std::uint32_t wavelle_frame_count() {
    return frameCount;
}
// How long a run ignores mouse movement, in ms.
EMSCRIPTEN_KEEPALIVE std::uint32_t wavelle_settle_ms() {
    return kSettleTimeMs;
}

// A drop where the user touched the water, in screen pixels; its strength follows the force.
EMSCRIPTEN_KEEPALIVE void wavelle_touch(int x, int y) {
    if (!running) return;
    std::int32_t force = SaverSettings.wDecay;
    if (force < 0 || force >= static_cast<std::int32_t>(std::size(kTouchStrengths))) force = 0;
    RippleEngine.AddDrop(x, y, kTouchStrengths[force]);
}

// A stored setting by its name in the settings file (the colour as 0x00BBGGRR); -1 for a name
// the panel does not change.
EMSCRIPTEN_KEEPALIVE std::int32_t wavelle_setting(const char* name) {
    const SettingRow* row = PanelRow(name);
    if (row == nullptr) return -1;
    if (row->kind == SettingKind::kColour) {
        return static_cast<std::int32_t>(SaverSettings.*row->bits & 0xFFFFFFu);
    }
    return SaverSettings.*row->number;
}

// The highest value of a choice or a flag (its lowest is 0); -1 for any other name.
EMSCRIPTEN_KEEPALIVE std::int32_t wavelle_setting_max(const char* name) {
    const SettingRow* row = PanelRow(name);
    return row != nullptr && row->kind != SettingKind::kColour ? row->hi : -1;
}

// Changes a setting in the record (wavelle_apply stores it and starts the water with it);
// 0 for a name the panel does not change. A choice out of its range is stored as the standard
// choice, as the dialog stores it.
EMSCRIPTEN_KEEPALIVE int wavelle_set_setting(const char* name, std::int32_t value) {
    const SettingRow* row = PanelRow(name);
    if (row == nullptr) return 0;
    if (row->kind == SettingKind::kColour) {
        SaverSettings.*row->bits = static_cast<std::uint32_t>(value) & 0xFFFFFFu;
    } else if (row->kind == SettingKind::kFlag) {
        SaverSettings.*row->number = value != 0 ? 1 : 0;
    } else {
        SaverSettings.*row->number = ClampedChoice(*row, value);
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* wavelle_picture_path() {
    return SaverSettings.bkImagePath.c_str();
}
EMSCRIPTEN_KEEPALIVE void wavelle_set_picture_path(const char* path) {
    SaverSettings.bkImagePath = path ? path : "";
}

// Stores the settings and starts the water again with them; 0 when it runs.
EMSCRIPTEN_KEEPALIVE int wavelle_apply() {
    StopRun();
    return StartRun();
}

// Stores the run time (the page is going away).
EMSCRIPTEN_KEEPALIVE void wavelle_save() {
    if (running) SaveSettings();
}

// 0 no water, 1 water, 2 water over the error picture (the chosen picture could not be drawn).
EMSCRIPTEN_KEEPALIVE int wavelle_engine_state() {
    return RippleEngine.state;
}

// For the tests: the height of the work field under screen point (x, y), 0 outside the water.
EMSCRIPTEN_KEEPALIVE std::int32_t wavelle_test_height(int x, int y) {
    if (x < 0 || y < 0 || x >= kWaterWidth || y >= kWaterHeight) return 0;
    return RippleEngine.height[RippleEngine.current][CRippleEngine::Cell(x, y)];
}

// For the tests: the native `--snapshot OUT --frames N --seed S` in the browser, with the stored
// settings, written to `path` in the in-memory file system; the water then goes on as before.
// 0 when it was written.
EMSCRIPTEN_KEEPALIVE int wavelle_test_snapshot(const char* path, int frames, std::uint32_t seed) {
    const bool wasRunning = running;
    StopRun();
    SnapshotOptions options;
    options.outPath = path ? path : "";
    options.frames = frames;
    options.seeded = true;
    options.seed = seed;
    const int result = RunSnapshot(options);
    if (wasRunning) StartRun();
    return result;
}

// For the tests: the drops follow `seed` from the next start on.
EMSCRIPTEN_KEEPALIVE void wavelle_test_seed(std::uint32_t seed) {
    fixedSeed = seed;
    engineSeedClock = FixedSeedClock;
}

}  // extern "C"
