// Where the display and the sound device come from. The core never names a backend: it calls
// plat::DirectDrawCreate / plat::DirectSoundCreate (surface.h), which ask the current backend.
//
// A backend provides PlatformDisplayBackend (its display_backend.cpp): a DisplayBackend whose
// displays, surfaces and sound devices behave as surface.h says. Tests install their own.
#pragma once

#include "platform/surface.h"
#include "platform/types.h"

namespace plat {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // A new display object; the caller releases it.
    virtual Result CreateDisplay(Display*& out) = 0;
    // A new sound device; the caller releases it.
    virtual Result CreateSound(SoundDevice*& out) = 0;
    // Bits per pixel of the screen as GDI reports it through a context of `window`.
    virtual int ScreenDepth(WindowHandle window) = 0;
};

// Makes `backend` the current one; nullptr puts the platform default back. The backend stays
// owned by the caller and must outlive its use.
void SetDisplayBackend(DisplayBackend* backend);
DisplayBackend& CurrentDisplayBackend();

// The platform's own backend (DirectDraw on Windows, soft surfaces shown in an SDL window on
// Linux); defined once per platform layer.
DisplayBackend& PlatformDisplayBackend();

// Software surfaces in ordinary memory that are shown nowhere: a run without a window or a
// screen, whose picture is read back from the front surface.
DisplayBackend& HeadlessDisplayBackend();

}  // namespace plat
