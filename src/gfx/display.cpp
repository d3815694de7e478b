// Display set-up and teardown, the pixel format, and the failure report and trace hook. The
// sine table that klDrawInit fills is in sine_table.cpp, the sound device in sound.cpp.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "gfx/kldraw.h"
#include "gfx/kldraw_testing.h"
#include "gfx/layers.h"
#include "gfx/sine_table.h"
#include "platform/debug.h"
#include "platform/display_backend.h"
#include "platform/messages.h"
#include "platform/pixel_layout.h"

plat::WindowHandle displayWindow = 0;
plat::Display* directDraw = nullptr;
plat::Surface* frontSurface = nullptr;
plat::Surface* backSurface = nullptr;
std::uint8_t screenDepth = 0;
PixelFormat pixelFormat = {};
klDrawObject objectTable[kObjectCount] = {};

namespace {

// Set by the first successful klDrawInit, never cleared (only by the test reset).
std::uint32_t initialised = 0;

bool keepDesktopMode = false;

// The last failure line; nothing shows it.
char errorLine[256] = {};

std::function<void(const char*)>& TraceHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

void ClearObjectTable() {
    for (klDrawObject& object : objectTable) {
        object.surface = nullptr;
        object.name[0] = '\0';
        object.colorKey = 0;
    }
}

struct ChannelFields {
    std::uint8_t& mask;
    std::uint8_t& loss;
    std::uint8_t& shift;
};

// A zero mask has no lowest set bit: the channel stays at shift 0 with an empty mask. The
// record knows two losses: 3 for a five-bit channel and 2 for any other (the six-bit green of
// 5-6-5).
void StoreChannel(const plat::Channel& channel, ChannelFields out) {
    out.shift = static_cast<std::uint8_t>(channel.shift);
    out.mask = static_cast<std::uint8_t>(channel.Field() & 0xFFu);
    out.loss = channel.Loss() == 3 ? 3 : 2;
}

void NormaliseChannel(std::uint8_t& mask, std::uint8_t& shift) {
    while (mask > 31) {
        mask = static_cast<std::uint8_t>(mask >> 1);
        shift = static_cast<std::uint8_t>(shift + 1);
    }
}

constexpr char kFrontSurfaceRefused[] = "can't create front surface";

bool CreateFrontSurface() {
    plat::SurfaceDesc front;
    front.flags = plat::DDSD_CAPS;
    front.caps = plat::DDSCAPS_PRIMARYSURFACE;
    if (directDraw->CreateSurface(front, frontSurface) != plat::kOk || frontSurface == nullptr) {
        frontSurface = nullptr;
        return false;
    }
    return true;
}

// Exclusive full screen in the requested mode with a primary surface of its depth: nullptr when
// all of it was had, else the reason of the step that failed.
const char* TakeExclusiveDisplay(std::uint16_t width, std::uint16_t height,
                                 std::uint8_t bitsPerPixel) {
    if (directDraw->SetCooperativeLevel(displayWindow, plat::DDSCL_EXCLUSIVE |
                                                           plat::DDSCL_FULLSCREEN |
                                                           plat::DDSCL_ALLOWREBOOT) != plat::kOk) {
        return "can't set cooperative level";
    }
    if (directDraw->SetDisplayMode(width, height, bitsPerPixel) != plat::kOk) {
        return "can't change screen resolution";
    }
    if (!CreateFrontSurface()) return kFrontSurfaceRefused;
    plat::SurfaceDesc format;
    format.flags = plat::DDSD_PIXELFORMAT;
    if (frontSurface->GetSurfaceDesc(format) == plat::kOk && format.rgbBitCount != bitsPerPixel) {
        frontSurface->Release();
        frontSurface = nullptr;
        return kFrontSurfaceRefused;
    }
    return nullptr;
}

constexpr char kDesktopModeKept[] = "desktop mode kept";

// Which way the display was taken, to the trace and the debugger output.
void ReportDisplayPath(const char* refused, unsigned width, unsigned height, unsigned bits) {
    char line[256];
    if (refused == kDesktopModeKept) {
        std::snprintf(line, sizeof line,
                      "klDrawInit: desktop mode kept, %ux%ux%u frames shown in the desktop's own "
                      "mode\n",
                      width, height, bits);
    } else if (refused == nullptr) {
        std::snprintf(line, sizeof line, "klDrawInit: exclusive full screen %ux%ux%u\n", width,
                      height, bits);
    } else {
        std::snprintf(line, sizeof line,
                      "klDrawInit: scaled fallback, %ux%ux%u frames scaled to the desktop (%s)\n",
                      width, height, bits, refused);
    }
    klDrawTrace("%s", line);
    plat::DebugOutput(line);
}

}  // namespace

void klDrawTrace(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format != nullptr ? format : "", args);
    va_end(args);
    if (TraceHook()) TraceHook()(line);
}

int klDrawError(const char* operation, const char* reason) {
    std::snprintf(errorLine, sizeof errorLine, "%s : %s", operation != nullptr ? operation : "",
                  reason != nullptr ? reason : "");
    klDrawFlipToGdi();
    plat::PostWindowMessage(displayWindow, plat::WM_CLOSE, 0, 0);
    return 0;
}

int ReadPixelFormat(plat::Surface* surface, PixelFormat& pf) {
    if (surface == nullptr) return 0;
    plat::SurfaceDesc desc;
    desc.flags = plat::DDSD_PIXELFORMAT;
    if (surface->GetSurfaceDesc(desc) != plat::kOk) return 0;
    const plat::PixelLayout layout =
        plat::PixelLayout::FromMasks(desc.redMask, desc.greenMask, desc.blueMask);
    StoreChannel(layout.red, {pf.redMask, pf.redLoss, pf.redShift});
    StoreChannel(layout.green, {pf.greenMask, pf.greenLoss, pf.greenShift});
    StoreChannel(layout.blue, {pf.blueMask, pf.blueLoss, pf.blueShift});
    return 1;
}

int NormalisePixelFormat(PixelFormat& pf) {
    NormaliseChannel(pf.redMask, pf.redShift);
    NormaliseChannel(pf.greenMask, pf.greenShift);
    NormaliseChannel(pf.blueMask, pf.blueShift);
    return 1;
}

void klDrawClear() {
    if (backSurface == nullptr) return;
    const plat::Rect area{0, 0, kScreenWidth, kScreenHeight};
    backSurface->Blt(&area, nullptr, nullptr, plat::DDBLT_COLORFILL | plat::DDBLT_WAIT, 0);
}

int klDrawInit(std::uint16_t width, std::uint16_t height, std::uint8_t bitsPerPixel) {
    if (directDraw != nullptr) klDrawTerm();
    if (initialised == 0) ClearObjectTable();
    FillSinTable();

    if (plat::DirectDrawCreate(directDraw) != plat::kOk || directDraw == nullptr) {
        directDraw = nullptr;
        return klDrawError("klDrawInit", "can't use DirectDraw");
    }
    // The exclusive mode comes first; where it cannot be had, the frames are shown scaled in the
    // desktop's own mode, when the platform can. Asked to keep the desktop's mode, the platform's
    // scaled presentation comes first, and a platform without one takes the exclusive mode.
    const char* refused = nullptr;
    if (keepDesktopMode &&
        directDraw->UseScaledPresentation(displayWindow, bitsPerPixel) == plat::kOk) {
        if (!CreateFrontSurface()) return klDrawError("klDrawInit", kFrontSurfaceRefused);
        refused = kDesktopModeKept;
    } else {
        refused = TakeExclusiveDisplay(width, height, bitsPerPixel);
    }
    if (refused != nullptr && refused != kDesktopModeKept) {
        if (directDraw->UseScaledPresentation(displayWindow, bitsPerPixel) != plat::kOk ||
            !CreateFrontSurface()) {
            if (refused == kFrontSurfaceRefused && initialised != 0) return 0;
            return klDrawError("klDrawInit", refused);
        }
    }
    ReportDisplayPath(refused, width, height, bitsPerPixel);

    plat::SurfaceDesc back;
    back.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
    back.caps = plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_3DDEVICE;
    back.width = width;
    back.height = height;
    if (directDraw->CreateSurface(back, backSurface) != plat::kOk || backSurface == nullptr) {
        backSurface = nullptr;
        return klDrawError("klDrawInit", "can't create back surface");
    }

    // Scaled, the frames keep the requested depth whatever the desktop's is.
    screenDepth =
        refused != nullptr
            ? bitsPerPixel
            : static_cast<std::uint8_t>(plat::CurrentDisplayBackend().ScreenDepth(displayWindow));
    if (screenDepth == 16) {
        ReadPixelFormat(backSurface, pixelFormat);
        NormalisePixelFormat(pixelFormat);
    }
    klDrawClear();
    initialised = 1;
    return 1;
}

int klDrawTerm() {
    for (klDrawObject& object : objectTable) {
        if (object.surface != nullptr) {
            object.surface->Release();
            object.surface = nullptr;
        }
    }
    if (backSurface != nullptr) {
        backSurface->Release();
        backSurface = nullptr;
    }
    if (frontSurface != nullptr) {
        frontSurface->Release();
        frontSurface = nullptr;
    }
    if (directDraw != nullptr) {
        directDraw->RestoreDisplayMode();
        directDraw->SetCooperativeLevel(displayWindow, plat::DDSCL_NORMAL);
        directDraw->Release();
        directDraw = nullptr;
    }
    return 1;
}

void klDrawKeepDesktopMode(bool on) {
    keepDesktopMode = on;
}

void klDrawResetForTesting() {
    keepDesktopMode = false;
    FreeLayers();
    klDrawTerm();
    CloseSoundDevice();
    ClearObjectTable();
    initialised = 0;
    screenDepth = 0;
    pixelFormat = PixelFormat{};
    for (std::int32_t& entry : sinTable) entry = 0;
    displayWindow = 0;
    errorLine[0] = '\0';
}

std::string klDrawLastErrorForTesting() {
    return errorLine;
}

void SetTraceHookForTesting(std::function<void(const char*)> hook) {
    TraceHook() = std::move(hook);
}
