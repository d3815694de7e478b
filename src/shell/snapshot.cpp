#include "shell/snapshot.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "gfx/kldraw.h"
#include "platform/display_backend.h"
#include "platform/pixel_layout.h"
#include "platform/profile_store.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/engine_run.h"
#include "shell/frame_loop.h"
#include "shell/program_options.h"
#include "shell/saver_app.h"

namespace {

constexpr plat::WindowHandle kHeadlessWindow = 1;

std::uint32_t snapshotSeed = 0;
std::time_t FixedSeedClock(std::time_t* out) {
    const std::time_t t = static_cast<std::time_t>(snapshotSeed);
    if (out) *out = t;
    return t;
}

void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The screen as a 24-bit BMP file, each channel widened as GDI reads the 16-bit screen.
bool WriteScreenBmp(const char* path, const std::uint16_t* pixels, int pitchPixels, int width,
                    int height, const plat::PixelLayout& layout) {
    const std::uint32_t rowBytes = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> b;
    b.reserve(54 + imageBytes);
    b.push_back('B');
    b.push_back('M');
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
    return std::fclose(f) == 0 && written;
}

}  // namespace

bool ParseSnapshotOptions(int argc, char** argv, SnapshotOptions& out, std::string& error) {
    out = SnapshotOptions();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    ProgramOptions program;
    if (!ParseProgramOptions(args, program, error)) return false;
    if (program.action != ProgramAction::kSnapshot) {
        error = "--snapshot needs the name of the BMP file to write";
        return false;
    }
    out = program.snapshot;
    out.overrides = program.overrides;
    return true;
}

int RunSnapshot(const SnapshotOptions& options) {
    SetRunOverrides(options.overrides);
    LoadSettings();
    snapshotSeed = options.seed;
    engineSeedClock = options.seeded ? FixedSeedClock : std::time;

    // Exclusive access to the display is taken through a window; a headless run has none, and
    // the soft display only needs a handle that is not 0 (messages posted to it go nowhere).
    const plat::WindowHandle savedWindow = displayWindow;
    int result = 1;
    if (StartSystems(kHeadlessWindow) == 0) {
        // As fast as they can be made: the frames are not paced.
        for (int frame = 0; frame < options.frames; ++frame) ProduceFrame(true);
        // The screen is the front surface: read it through a lock, as any caller may.
        plat::SurfaceDesc desc;
        if (frontSurface && frontSurface->Lock(desc, plat::DDLOCK_WAIT) == plat::kOk) {
            plat::SurfaceDesc format;
            format.flags = plat::DDSD_PIXELFORMAT;
            const bool haveFormat = frontSurface->GetSurfaceDesc(format) == plat::kOk;
            if (haveFormat && desc.surface && desc.width >= kScreenWidth &&
                desc.height >= kScreenHeight && desc.pitch >= kScreenWidth * 2) {
                result = WriteScreenBmp(options.outPath.c_str(),
                                        static_cast<const std::uint16_t*>(desc.surface),
                                        desc.pitch / 2, kScreenWidth, kScreenHeight,
                                        plat::PixelLayout::FromMasks(
                                            format.redMask, format.greenMask, format.blueMask))
                             ? 0
                             : 1;
            }
            frontSurface->Unlock();
        }
        SystemShutdown();
    }
    RippleEngine.Reset();  // its surfaces went with the display
    displayWindow = savedWindow;
    engineSeedClock = std::time;
    SetRunOverrides(SettingsOverrides());
    return result;
}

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
        std::fprintf(stderr, "wavelle: cannot write the snapshot to %s\n", options.outPath.c_str());
    return result;
}
