// The portable software display: surfaces in ordinary memory in a 16-bit 5-6-5 or 5-5-5 layout,
// source colour keys, copies, fills, nearest-neighbour stretches, locks and drawing contexts.
// The primary surface is the screen; whatever is written to it is handed to a PresentSink (the
// SDL window on Linux, nothing in tests, which read the screen with PrimaryPixels).
// Used by the Linux platform layer and by tests; the core never includes it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/display_backend.h"
#include "platform/pixel_layout.h"
#include "platform/soft/soft_bitmap.h"
#include "platform/soft/soft_dc.h"
#include "platform/surface.h"
#include "platform/types.h"

namespace soft {

// Receives the screen each time the primary surface was written (a copy or fill onto it, its
// unlock, the release of its drawing context).
class PresentSink {
public:
    virtual ~PresentSink() = default;
    virtual void Present(const std::uint16_t* pixels, int pitchBytes, int width, int height,
                         const plat::PixelLayout& layout) = 0;
    // FlipToGDISurface was called: the desktop's own drawing should be visible now.
    virtual void ShowGdi() {}
};

struct SoftOptions {
    plat::PixelLayout layout = plat::kLayout565;  // plat::kLayout565 or plat::kLayout555
    // Bytes added to every row beyond width * 2 (0 in the products; tests use more so that code
    // confusing pitch and width fails). Rounded up to an even number.
    int extraPitchBytes = 0;
    // What ScreenDepth reports (GDI's bits per pixel).
    int screenDepth = 16;
    PresentSink* sink = nullptr;
};

// Operations that tests can make fail.
struct SoftFaults {
    bool createDisplay = false;
    bool cooperativeLevel = false;
    bool displayMode = false;
    bool primarySurface = false;
    bool backSurface = false;   // surfaces with DDSCAPS_3DDEVICE
    bool systemMemory = false;  // surfaces with DDSCAPS_SYSTEMMEMORY
    bool createSound = false;
    bool restore = false;  // Restore fails and a lost surface stays lost
};

// Result codes of the soft display beyond those in platform/types.h (DirectDraw's values).
inline constexpr plat::Result kInvalidRect = static_cast<plat::Result>(0x88760096u);
inline constexpr plat::Result kInvalidMode = static_cast<plat::Result>(0x8876005Au);
inline constexpr plat::Result kNoExclusiveMode = static_cast<plat::Result>(0x887600E1u);
inline constexpr plat::Result kSurfaceBusy = static_cast<plat::Result>(0x887601AEu);
inline constexpr plat::Result kInvalidParams = static_cast<plat::Result>(0x80070057u);
inline constexpr plat::Result kPrimaryExists = static_cast<plat::Result>(0x88760234u);

struct SoftState;

class SoftBackend final : public plat::DisplayBackend {
public:
    explicit SoftBackend(const SoftOptions& options = SoftOptions());
    ~SoftBackend() override;
    SoftBackend(const SoftBackend&) = delete;
    SoftBackend& operator=(const SoftBackend&) = delete;

    plat::Result CreateDisplay(plat::Display*& out) override;
    plat::Result CreateSound(plat::SoundDevice*& out) override;
    int ScreenDepth(plat::WindowHandle window) override;

    void SetScreenDepth(int depth);
    void SetSink(PresentSink* sink);
    SoftFaults& Faults();
    const plat::PixelLayout& Layout() const;

    // Every surface alive now is lost (copies answer DDERR_SURFACELOST, locks and drawing
    // contexts fail) until its own Restore. Surfaces made later are not affected.
    void LoseAllSurfaces();

    // The source colour key of a surface of this backend; false when it has none.
    static bool ColorKeyOf(plat::Surface* surface, std::uint32_t& low, std::uint32_t& high);

    // The screen: what the primary surface holds, kept after it is released. Null before the
    // first display mode was set.
    const std::uint16_t* PrimaryPixels(int& pitchPixels) const;

    // Bookkeeping for tests.
    int LiveSurfaces() const;
    int LiveDisplays() const;
    int LiveSoundDevices() const;
    std::uint32_t CooperativeLevel() const;  // of the last SetCooperativeLevel
    bool ModeSet() const;                    // SetDisplayMode without RestoreDisplayMode since
    int PresentCount() const;                // times the sink was (or would have been) called
    int GdiFlips() const;                    // FlipToGDISurface calls

private:
    std::shared_ptr<SoftState> state_;
};

}  // namespace soft
