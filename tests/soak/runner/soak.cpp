// A long saver run on the software display with a fake clock, looking for what only shows over
// time: leaks and memory growth, a restore that does not bring the picture back, input that the
// exit rules get wrong, and the run-time total across its 2^32 wrap.
//
//   wavelle_soak [FRAMES] [SEED]        FRAMES default 1000000, SEED default 14
//
// One saver run lasts up to 10,000 frames, each run with a new random settings record (every
// value of the settings table, choices and flags also out of range, pictures that exist and one
// that does not). Every frame is the real one: the task pass (engine start, drop emitter,
// render), the layers and the present. At random frames the display is lost (the soft display's
// loss switch) and the restore path runs; two frames later the background must be back exactly as
// it was drawn and the screen must show no restored-surface filler. At random frames an input
// message reaches the saver window: the ones the exit rules ignore must leave the run going, the
// others must end it at once. Each run ends with the settings saved into an in-memory store, whose
// "TotalTime" must grow by the run's engine time and, over the soak, cross 2^32.
//
// Prints its figures and exits 0, or 1 at the first failed check. Built with the sanitizers
// (linux-asan), which report leaks at exit; scripts/soak.sh runs it.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/memory_profile.h"
#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/messages.h"
#include "platform/profile_store.h"
#include "platform/soft/soft_display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/engine_run.h"
#include "shell/frame_loop.h"
#include "shell/saver_app.h"
#include "shell/saver_wnd.h"
#include "shell/tasks.h"

extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

constexpr long kFramesPerRun = 10000;

[[noreturn]] void Fail(long frame, const std::string& what) {
    std::fprintf(stderr, "soak: FAILED at frame %ld: %s\n", frame, what.c_str());
    std::exit(1);
}

// Heap bytes in use now (the sanitizer allocator's own count when there is one).
std::size_t LiveHeapBytes() {
    if (__sanitizer_get_current_allocated_bytes != nullptr) {
        return __sanitizer_get_current_allocated_bytes();
    }
    return 0;
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::time_t FixedSeed(std::time_t* out) {
    static std::time_t seed = 1;
    ++seed;
    if (out) *out = seed;
    return seed;
}

// The background object's pixels, row by row.
std::vector<std::uint16_t> ObjectPixels(int id) {
    std::vector<std::uint16_t> pixels;
    if (id <= 0 || id >= kObjectCount || objectTable[id].surface == nullptr) return pixels;
    plat::Surface* surface = objectTable[id].surface;
    plat::SurfaceDesc desc;
    if (surface->Lock(desc, plat::DDLOCK_WAIT) != plat::kOk) return pixels;
    const auto* base = static_cast<const std::uint8_t*>(desc.surface);
    for (int y = 0; y < kWaterHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(base + y * desc.pitch);
        pixels.insert(pixels.end(), row, row + kWaterWidth);
    }
    surface->Unlock();
    return pixels;
}

class Soak {
public:
    Soak(long frames, unsigned seed) : frames_(frames), random_(seed) {
        // The first and the last 100,000 frames (a tenth of a shorter run) are compared.
        window_ = frames_ / 10 < 100000 ? frames_ / 10 : 100000;
    }

    int Run() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        plat::SetDisplayBackend(&backend_);
        plat::SetClockForTesting(&clock_);
        engineSeedClock = FixedSeed;
        auto owned = std::make_unique<testing_support::MemoryProfile>();
        profile_ = owned.get();
        plat::SetAppProfile(std::move(owned));
        // The total starts so that it wraps about halfway through.
        profile_->ints["TotalTime"] =
            static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(frames_ * 8 + 12345));

        const std::clock_t cpuStart = std::clock();
        const std::time_t wallStart = std::time(nullptr);
        while (frame_ < frames_) RunOnce();
        if (!wrapped_) Fail(frame_, "TotalTime never crossed 2^32");
        CheckGrowth();

        plat::SetAppProfile(nullptr);
        klDrawResetForTesting();
        plat::SetClockForTesting(nullptr);
        plat::SetDisplayBackend(nullptr);
        std::printf(
            "soak: %ld frames in %ld runs, %ld s wall (%.0f s CPU); %ld surface losses "
            "survived, %ld restores checked; %ld inputs ignored, %ld ended a run; TotalTime "
            "crossed 2^32; live heap %zu -> %zu bytes (first and last %ld frames); peak RSS "
            "%ld MB\n",
            frame_, runs_, static_cast<long>(std::time(nullptr) - wallStart),
            static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC, losses_,
            restoresChecked_, ignoredInputs_, closingInputs_, firstPeak_, lastPeak_, window_,
            PeakRssKb() / 1024);
        return 0;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }

    // A settings record as a damaged or hand-edited store may hold it: every stored value of the
    // settings table, a choice also up to two past either end of its range, a flag also negative
    // or above 1, any 32 bits for a colour, and for a text a picture that exists, one that does
    // not, or nothing. The run's total is the soak's own.
    void StoreRandomSettings() {
        static const char* const texts[] = {
            WAVELLE_SOURCE_DIR "/tests/image/fixtures/bmp24.bmp",
            WAVELLE_SOURCE_DIR "/tests/image/fixtures/jpeg_progressive.jpg",
            WAVELLE_SOURCE_DIR "/tests/image/fixtures/gif_interlaced.gif",
            "/nonexistent/picture.bmp",
            "",
        };
        for (const SettingRow& row : kSettingRows) {
            switch (row.kind) {
                case SettingKind::kChoice:
                    profile_->ints[row.name] = Pick(row.lo - 2, row.hi + 2);
                    break;
                case SettingKind::kFlag:
                    profile_->ints[row.name] = Pick(-1, 2);
                    break;
                case SettingKind::kColour:
                    profile_->ints[row.name] = static_cast<std::int32_t>(random_());
                    break;
                case SettingKind::kText:
                    profile_->strings[row.name] = texts[Pick(0, 4)];
                    break;
                case SettingKind::kCounter:
                    break;
            }
        }
    }

    void Pump() {
        plat::Msg msg;
        while (plat::PeekMessage(msg, plat::PM_REMOVE)) {
            if (msg.message == plat::WM_QUIT) continue;
            plat::TranslateMessage(msg);
            plat::DispatchMessage(msg);
        }
    }

    // One saver run, started as the run mode starts it and ended by a closing input.
    void RunOnce() {
        // A run starts as a new process does: the record at its defaults, then the store read.
        StoreRandomSettings();
        SaverSettings = SaverSettingsRecord{};
        LoadSettings();
        const std::uint32_t totalBefore = SaverSettings.TotalTime;
        plat::CWnd* wnd = CreateSaverWindow(kProductTitle);
        if (wnd == nullptr) Fail(frame_, "no saver window");
        app_.m_pMainWnd = wnd;
        const plat::WindowHandle hwnd = wnd->GetSafeHwnd();
        plat::GetCursorPos(app_.startCursor);
        if (SystemStartup() != 0) Fail(frame_, "SystemStartup failed");
        app_.running = 1;
        ++runs_;
        const std::uint32_t createdAt = clock_.GetTickCount();
        std::vector<std::uint16_t> background;
        long checkAt = -1;
        const long lossesAtStart = losses_;
        std::uint32_t engineStart = 0;  // the tick count at which the engine started
        const long end = frame_ + kFramesPerRun;

        while (app_.running && frame_ < end && frame_ < frames_) {
            if (Chance(1500)) {
                backend_.LoseAllSurfaces();
                ++losses_;
                checkAt = frame_ + 2;
            }
            clock_.Set(nextFrameTime);
            RunFrame(true);
            ++frame_;
            if (engineStart == 0) engineStart = SaverSettings.startTick;
            Pump();
            if (!app_.running) {
                const std::string error = klDrawLastErrorForTesting();
                Fail(frame_, "the run ended without input" +
                                 (error.empty() ? std::string() : " (" + error + ")"));
            }

            // The background as the engine drew it at its start, before any loss.
            if (background.empty() && checkAt < 0 && losses_ == lossesAtStart &&
                RippleEngine.state != 0) {
                background = ObjectPixels(RippleEngine.backgroundObject);
            }
            if (frame_ == checkAt) {
                CheckRestore(background);
                checkAt = -1;
            }
            if (frame_ % 100 == 0) SampleHeap();
            if (Chance(500)) SendInput(hwnd, createdAt, end);
        }
        if (app_.running) {
            // The end of the run: a key, as the user ends it.
            plat::PostWindowMessage(hwnd, plat::WM_KEYDOWN, 0x20, 1);
            Pump();
            if (app_.running) Fail(frame_, "a key did not end the run");
        }
        app_.m_pMainWnd = nullptr;
        CheckSaved(totalBefore, engineStart);
        // The in-memory store's record of the order of reads and writes is for the unit tests;
        // kept over hundreds of runs it would grow as no saver process does.
        profile_->writes.clear();
        profile_->sections.clear();
        InitTasks();
        // The next run starts as a new process would, with klDraw's object table empty: a
        // saver process starts its display once, and the names its objects keep after the
        // display is released are only for a restart of the same display.
        klDrawResetForTesting();
    }

    // An input message from the user or the system, and what the exit rules make of it.
    void SendInput(plat::WindowHandle hwnd, std::uint32_t createdAt, long end) {
        const std::uint32_t sinceStart = clock_.GetTickCount() - createdAt;
        std::uint32_t message = 0;
        std::uintptr_t wParam = 0;
        std::intptr_t lParam = 0;
        bool closes = true;
        switch (Pick(0, 6)) {
            case 0:  // the system asks to start a saver: ignored
                message = plat::WM_SYSCOMMAND;
                wParam = plat::SC_SCREENSAVE;
                closes = false;
                break;
            case 1:  // another program asks the window to close: ignored
                message = plat::WM_CLOSE;
                closes = false;
                break;
            case 2:  // the mouse reports the point it is at: ignored
                message = plat::WM_MOUSEMOVE;
                closes = false;
                break;
            case 3:  // the mouse moves: ignored while the saver settles, else the end
                if (sinceStart > kSettleTimeMs - 200 && sinceStart < kSettleTimeMs + 200) return;
                message = plat::WM_MOUSEMOVE;
                lParam = 7 | (9 << 16);
                closes = sinceStart >= kSettleTimeMs + 200;
                break;
            case 4:
                message = plat::WM_KEYDOWN;
                wParam = 'A';
                lParam = 1;
                break;
            case 5:
                message = plat::WM_LBUTTONDOWN;
                wParam = 1;
                break;
            default:  // another program takes the focus
                message = plat::WM_ACTIVATEAPP;
                break;
        }
        // Ending runs at random only now and then: most runs last their 10,000 frames.
        if (closes && (frame_ + 100 >= end || !Chance(4))) return;
        plat::PostWindowMessage(hwnd, message, wParam, lParam);
        Pump();
        if (closes) {
            ++closingInputs_;
            if (app_.running) Fail(frame_, "an input that ends the saver did not end it");
        } else {
            ++ignoredInputs_;
            if (!app_.running) Fail(frame_, "an input that the saver ignores ended it");
        }
    }

    void CheckRestore(const std::vector<std::uint16_t>& before) {
        if (before.empty()) return;  // lost before the engine's first picture
        if (ObjectPixels(RippleEngine.backgroundObject) != before) {
            Fail(frame_, "the background did not come back after a restore");
        }
        int pitch = 0;
        const std::uint16_t* screen = backend_.PrimaryPixels(pitch);
        long filler = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) filler += screen[y * pitch + x] == 0x5AA5 ? 1 : 0;
        }
        if (filler > 320 * 240 / 100) {
            Fail(frame_,
                 "the screen still shows restored filler in " + std::to_string(filler) + " pixels");
        }
        ++restoresChecked_;
    }

    void CheckSaved(std::uint32_t totalBefore, std::uint32_t engineStart) {
        const std::uint32_t total = static_cast<std::uint32_t>(profile_->ints["TotalTime"]);
        // The engine ran from its start tick to the save at the end (the clock stands still
        // between the last frame and the input that ended the run); unsigned arithmetic.
        const std::uint32_t ran = engineStart != 0 ? clock_.GetTickCount() - engineStart : 0;
        if (total != totalBefore + ran) {
            Fail(frame_, "TotalTime " + std::to_string(totalBefore) + " + " + std::to_string(ran) +
                             " ms stored as " + std::to_string(total));
        }
        if (total < totalBefore) wrapped_ = true;
        // The choices the engine's start reads put back into their range, so that they are
        // saved in it.
        using R = SaverSettingsRecord;
        for (std::int32_t R::*field :
             {&R::wLight, &R::wFrameRate, &R::wSmooth, &R::wDecay, &R::eBPS, &R::wQuality}) {
            const SettingRow& row = *SettingRowOf(field);
            if (field == &R::wQuality && engineStart == 0) continue;  // read once the water is up
            const int v = profile_->ints[row.name];
            if (v < row.lo || v > row.hi) {
                Fail(frame_, std::string(row.name) + " stored out of range: " + std::to_string(v));
            }
        }
        if (backend_.LiveSurfaces() != 0 || backend_.LiveDisplays() != 0 ||
            backend_.LiveSoundDevices() != 0) {
            Fail(frame_, "the run left surfaces, a display or a sound device behind");
        }
    }

    void SampleHeap() {
        const std::size_t live = LiveHeapBytes();
        if (frame_ <= window_ && live > firstPeak_) firstPeak_ = live;
        if (frame_ > frames_ - window_ && live > lastPeak_) lastPeak_ = live;
    }

    void CheckGrowth() {
        // The same work in the same state holds the same memory; a little slack for the
        // allocator's and the libraries' own bookkeeping.
        if (LiveHeapBytes() == 0) return;
        if (lastPeak_ > firstPeak_ + 256 * 1024) {
            Fail(frame_, "the heap grew from " + std::to_string(firstPeak_) + " to " +
                             std::to_string(lastPeak_) + " bytes");
        }
    }

    long frames_;
    long window_;
    std::mt19937 random_;
    soft::SoftBackend backend_;
    plat::FakeClock clock_{0u - 600001u};
    testing_support::MemoryProfile* profile_ = nullptr;
    CSaverApp app_;
    long frame_ = 0;
    long runs_ = 0;
    long losses_ = 0;
    long restoresChecked_ = 0;
    long ignoredInputs_ = 0;
    long closingInputs_ = 0;
    bool wrapped_ = false;
    std::size_t firstPeak_ = 0;
    std::size_t lastPeak_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 1000000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 14u;
    if (frames < 1000) {
        std::fprintf(stderr, "usage: wavelle_soak [FRAMES (at least 1000)] [SEED]\n");
        return 2;
    }
    Soak soak(frames, seed);
    return soak.Run();
}
