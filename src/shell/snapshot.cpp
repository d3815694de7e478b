/*
 * Makes the saver's frames with no window and writes the last one as a 24-bit BMP. The command
 * function parses the arguments, sets the headless backend and the profile store, then calls
 * RunSnapshot, which starts the engine and makes the frames. The picture then comes from one of
 * three paths: the front surface as it stands, the same surface scaled, or the water drawn again
 * in high definition. A run changes the shared overrides, seed clock and display window, and
 * resets them before it returns, on failure too.
 */
#include "shell/snapshot.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "gfx/kldraw.h"
#include "platform/display_backend.h"
#include "platform/pixel_layout.h"
#include "platform/profile_store.h"
#include "ripple/hd_background.h"
#include "ripple/hd_draw.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/engine_run.h"
#include "shell/frame_loop.h"
#include "shell/program_options.h"
#include "shell/saver_app.h"
#include "text/texts.h"

namespace {

constexpr plat::WindowHandle kHeadlessWindow = 1;

// FixedSeedClock has the signature of std::time, which leaves no room for a seed, so it reads the
// seed from here.
std::uint32_t snapshotSeed = 0;
std::time_t FixedSeedClock(std::time_t* out) {
    const std::time_t t = static_cast<std::time_t>(snapshotSeed);
    if (out) *out = t;
    return t;
}

// Appends the low `bytes` bytes of `v`, lowest first, the byte order of BMP fields: 54 in four
// bytes becomes 36 00 00 00 in hexadecimal. Higher bytes are dropped.
void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The screen as a 24-bit BMP file, each channel widened as GDI reads the 16-bit screen.
bool WriteScreenBmp(const char* path, const std::uint16_t* pixels, int pitchPixels, int width,
                    int height, const plat::PixelLayout& layout) {
    // BMP rows end on a multiple of four bytes: 320 pixels take 960 bytes and need no padding, 321
    // would take 963 and be padded to 964.
    const std::uint32_t rowBytes = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> b;
    b.reserve(static_cast<size_t>(54 + imageBytes));
    b.push_back('B');
    b.push_back('M');
    // The first 14 bytes are the file header and the next 40 the picture header, so the pixels
    // start at offset 54.
    Put(b, 54 + imageBytes, 4);
    Put(b, 0, 4);
    Put(b, 54, 4);
    Put(b, 40, 4);
    Put(b, static_cast<std::uint32_t>(width), 4);
    Put(b, static_cast<std::uint32_t>(height), 4);
    Put(b, 1, 2);
    Put(b, 24, 2);
    Put(b, 0, 4);
    Put(b, imageBytes, 4);
    Put(b, 2835, 4);
    Put(b, 2835, 4);
    Put(b, 0, 4);
    Put(b, 0, 4);
    // A positive height in the header means that the bottom row comes first, so the rows are
    // walked upwards.
    for (int y = height - 1; y >= 0; --y) {
        const std::uint16_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitchPixels;
        for (int x = 0; x < width; ++x) {
            b.push_back(layout.blue.WidenRepeatOf(row[x]));
            b.push_back(layout.green.WidenRepeatOf(row[x]));
            b.push_back(layout.red.WidenRepeatOf(row[x]));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad)
            b.push_back(0);
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // too, as buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && written;
}

// A 32-bit picture (0x00RRGGBB, rows of `width` pixels) as a 24-bit BMP file.
bool WriteBmp32(const char* path, const std::vector<std::uint32_t>& pixels, int width, int height) {
    const std::uint32_t rowBytes = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
    // Multiplied in 64 bits so that a large size is caught instead of wrapping: 30000 x 30000
    // gives 2,700,000,000 bytes and is refused before anything is allocated. Below the limit, 54
    // more bytes still fit the 32-bit size field.
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(rowBytes) * height;
    if (imageBytes > 0x7FFFFFFF) return false;
    std::vector<std::uint8_t> b;
    b.reserve(static_cast<size_t>(54 + imageBytes));
    b.push_back('B');
    b.push_back('M');
    Put(b, static_cast<std::uint32_t>(54 + imageBytes), 4);
    Put(b, 0, 4);
    Put(b, 54, 4);
    Put(b, 40, 4);
    Put(b, static_cast<std::uint32_t>(width), 4);
    Put(b, static_cast<std::uint32_t>(height), 4);
    Put(b, 1, 2);
    Put(b, 24, 2);
    Put(b, 0, 4);
    Put(b, static_cast<std::uint32_t>(imageBytes), 4);
    Put(b, 2835, 4);
    Put(b, 2835, 4);
    Put(b, 0, 4);
    Put(b, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
        // Three bytes of 0x00RRGGBB, lowest first, are blue, green, red: the order a 24-bit BMP
        // wants. The top byte is left out.
        for (int x = 0; x < width; ++x) Put(b, row[x], 3);
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad)
            b.push_back(0);
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && written;
}

// The standard 320 x 240 screen at another size: each pixel a block, as a scaled screen shows
// it, in the 4:3 area between black bars.
void ScaleScreen(const std::uint16_t* screen, int pitchPixels, const plat::PixelLayout& layout,
                 const HdGeometry& g, std::vector<std::uint32_t>& out) {
    // Zero is black, so whatever the loops below do not reach becomes the bars.
    out.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.waterHeight; ++y) {
        // Integer division picks the source row: at a water height of 480, rows 0 and 1 both read
        // screen row 0 and row 479 reads 239. As y stays below waterHeight, the result stays
        // inside the screen; the columns work the same way.
        const std::uint16_t* row =
            screen + static_cast<std::ptrdiff_t>(y * kScreenHeight / g.waterHeight) * pitchPixels;
        std::uint32_t* to = out.data() + static_cast<std::ptrdiff_t>(g.top + y) * g.width + g.left;
        for (int x = 0; x < g.waterWidth; ++x) {
            const std::uint16_t p = row[x * kScreenWidth / g.waterWidth];
            to[x] = (static_cast<std::uint32_t>(layout.red.WidenRepeatOf(p)) << 16) |
                    (static_cast<std::uint32_t>(layout.green.WidenRepeatOf(p)) << 8) |
                    layout.blue.WidenRepeatOf(p);
        }
    }
}

// The engine's water drawn in high definition at the geometry's size.
bool DrawHighDefinition(const HdGeometry& g, std::vector<std::uint32_t>& out) {
    HdBackground background;
    // Without a background nothing is drawn and `out` is left as it was; the caller then reports
    // failure.
    if (!HdEngineBackground(background, g.waterWidth, g.waterHeight)) return false;
    out.assign(static_cast<size_t>(g.width) * g.height, 0);
    HdDrawer drawer(g.width, g.height);
    // The heights come from the field that is not the current one, starting at the cell of the
    // water's top left corner. The last argument is the row pitch in bytes, four for each pixel of
    // the whole picture, bars included.
    drawer.Draw(RippleEngine.height[RippleEngine.current ^ 1] + CRippleEngine::Cell(0, 0),
                RippleEngine.refractShift, RippleEngine.glossMask, background,
                reinterpret_cast<std::uint8_t*>(out.data()),
                4 * static_cast<std::ptrdiff_t>(g.width));
    return true;
}

}  // namespace

// argv[0] is skipped and a null argument is read as an empty one. `out` is back at its defaults
// before parsing, so a failure leaves no half-read options in it.
bool ParseSnapshotOptions(int argc, char** argv, SnapshotOptions& out, std::string& error) {
    out = SnapshotOptions();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    ProgramOptions program;
    if (!ParseProgramOptions(args, program, error)) return false;
    if (program.action != ProgramAction::kSnapshot) {
        error = texts::Format(texts::TextId::ErrorSnapshotFile, {"--snapshot"});
        return false;
    }
    out = program.snapshot;
    // The overrides are parsed beside the snapshot options, so they are copied after the
    // assignment above, which would otherwise overwrite them.
    out.overrides = program.overrides;
    return true;
}

int RunSnapshot(const SnapshotOptions& options) {
    SetRunOverrides(options.overrides);
    LoadSettings();
    // Seed and clock are set before StartSystems, so that the engine starts with them already in
    // place.
    snapshotSeed = options.seed;
    engineSeedClock = options.seeded ? FixedSeedClock : std::time;

    // Exclusive access to the display is taken through a window; a headless run has none, and
    // the soft display only needs a handle that is not 0 (messages posted to it go nowhere).
    const plat::WindowHandle savedWindow = displayWindow;
    // Failure until a file has been written: a display that does not start, a lock that fails or a
    // surface that does not fit leaves this 1.
    int result = 1;
    if (StartSystems(kHeadlessWindow) == 0) {
        // As fast as they can be made: the frames are not paced.
        for (int frame = 0; frame < options.frames; ++frame) ProduceFrame(true);
        const bool highDefinition = ClampedChoice(*SettingRowOf(&SaverSettingsRecord::wQuality),
                                                  SaverSettings.wQuality) == 1;
        const bool standardSize = options.width == kScreenWidth && options.height == kScreenHeight;
        const HdGeometry geometry = HdFit(options.width, options.height);
        std::vector<std::uint32_t> picture;
        // With no water (state 0) there is nothing to draw in high definition, and the screen is
        // copied below instead. A failed high definition drawing does not fall back to the screen.
        if (highDefinition && RippleEngine.state != 0)
            result = DrawHighDefinition(geometry, picture) &&
                             WriteBmp32(options.outPath.c_str(), picture, geometry.width,
                                        geometry.height)
                         ? 0
                         : 1;
        // The screen is the front surface: read it through a lock, as any caller may.
        plat::SurfaceDesc desc;
        if (!(highDefinition && RippleEngine.state != 0) && frontSurface &&
            frontSurface->Lock(desc, plat::DDLOCK_WAIT) == plat::kOk) {
            // The pixel format is asked for separately; its masks tell where each channel sits in
            // a 16-bit pixel.
            plat::SurfaceDesc format;
            format.flags = plat::DDSD_PIXELFORMAT;
            const bool haveFormat = frontSurface->GetSurfaceDesc(format) == plat::kOk;
            // The copy loops do no checks of their own, so the surface must cover the whole
            // screen, with at least two bytes per pixel in each row.
            if (haveFormat && desc.surface && desc.width >= kScreenWidth &&
                desc.height >= kScreenHeight && desc.pitch >= kScreenWidth * 2) {
                const plat::PixelLayout layout =
                    plat::PixelLayout::FromMasks(format.redMask, format.greenMask, format.blueMask);
                const auto* screen = static_cast<const std::uint16_t*>(desc.surface);
                // The pitch is in bytes and the writers step in 16-bit pixels, hence the halving:
                // 640 bytes are 320 pixels.
                if (standardSize) {
                    result = WriteScreenBmp(options.outPath.c_str(), screen, desc.pitch / 2,
                                            kScreenWidth, kScreenHeight, layout)
                                 ? 0
                                 : 1;
                } else {
                    ScaleScreen(screen, desc.pitch / 2, layout, geometry, picture);
                    result = WriteBmp32(options.outPath.c_str(), picture, geometry.width,
                                        geometry.height)
                                 ? 0
                                 : 1;
                }
            }
            // Reached whenever the lock succeeded, whether or not a picture was written, and
            // before the shutdown below.
            frontSurface->Unlock();
        }
        SystemShutdown();
    }
    RippleEngine.Reset();  // its surfaces went with the display
    displayWindow = savedWindow;
    engineSeedClock = std::time;
    // An empty set of overrides, so that this run's do not carry over into a later load of the
    // settings.
    SetRunOverrides(SettingsOverrides());
    return result;
}

// A bad command line returns before the backend or the profile is touched. Both must be set before
// RunSnapshot, which loads the settings and starts the display.
int RunSnapshotCommand(int argc, char** argv) {
    SnapshotOptions options;
    std::string error;
    if (!ParseSnapshotOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "wavelle: %s\n", error.c_str());
        std::fputs(ProgramUsage(), stderr);
        return 2;
    }
    plat::SetDisplayBackend(&plat::HeadlessDisplayBackend());
    plat::SetAppProfile(plat::OpenUserProfile(kCompanyName, kProductTitle));
    const int result = RunSnapshot(options);
    plat::SetDisplayBackend(nullptr);
    if (result != 0)
        std::fprintf(stderr, "wavelle: %s\n",
                     texts::Format(texts::TextId::ErrorSnapshotWrite, {options.outPath}).c_str());
    return result;
}
