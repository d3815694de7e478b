// The display seam: the DirectDraw operations the graphics layer and the ripple engine use.
// Windows implements it over the real DirectDraw; the portable software backend implements it
// over ordinary memory. Constants keep their DirectDraw values on every platform.
//
// A backend provides, through its DisplayBackend (display_backend.h): displays that take the
// display and make surfaces in a 16-bit layout, surfaces with locks, copies, fills, colour keys,
// drawing contexts and restore, DDERR_SURFACELOST from copies once the display was taken away,
// and sound devices that open and close; where it can, also the scaled presentation in a window
// (Display::UseScaledPresentation).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat {

class DrawContext;

// Surface description fields that are valid (DDSD_*).
inline constexpr std::uint32_t DDSD_CAPS = 0x1;
inline constexpr std::uint32_t DDSD_HEIGHT = 0x2;
inline constexpr std::uint32_t DDSD_WIDTH = 0x4;
inline constexpr std::uint32_t DDSD_PITCH = 0x8;
inline constexpr std::uint32_t DDSD_PIXELFORMAT = 0x1000;

// Surface capabilities (DDSCAPS_*).
inline constexpr std::uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr std::uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr std::uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr std::uint32_t DDSCAPS_3DDEVICE = 0x2000;

// Cooperative levels (DDSCL_*).
inline constexpr std::uint32_t DDSCL_FULLSCREEN = 0x1;
inline constexpr std::uint32_t DDSCL_ALLOWREBOOT = 0x2;
inline constexpr std::uint32_t DDSCL_NORMAL = 0x8;
inline constexpr std::uint32_t DDSCL_EXCLUSIVE = 0x10;

// Lock flags (DDLOCK_*).
inline constexpr std::uint32_t DDLOCK_WAIT = 0x1;
inline constexpr std::uint32_t DDLOCK_WRITEONLY = 0x20;

// BltFast flags (DDBLTFAST_*).
inline constexpr std::uint32_t DDBLTFAST_NOCOLORKEY = 0x0;
inline constexpr std::uint32_t DDBLTFAST_SRCCOLORKEY = 0x1;
inline constexpr std::uint32_t DDBLTFAST_WAIT = 0x10;

// Blt flags (DDBLT_*).
inline constexpr std::uint32_t DDBLT_COLORFILL = 0x400;
inline constexpr std::uint32_t DDBLT_KEYSRC = 0x8000;
inline constexpr std::uint32_t DDBLT_WAIT = 0x1000000;

// What a surface is asked for or reports. Only the fields named in `flags` are meaningful.
struct SurfaceDesc {
    std::uint32_t flags = 0;   // DDSD_* bits
    std::uint32_t caps = 0;    // DDSCAPS_* bits
    std::uint32_t width = 0;   // pixels
    std::uint32_t height = 0;  // rows
    std::int32_t pitch = 0;    // bytes from one row to the next (lock)
    void* surface = nullptr;   // address of the first pixel (lock)
    std::uint32_t rgbBitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
};

class Surface {
public:
    // Locks the whole surface. Fills surface, pitch, width and height of `desc`.
    virtual Result Lock(SurfaceDesc& desc, std::uint32_t flags) = 0;
    virtual Result Unlock() = 0;
    // Copies `srcRect` of `src` to (x, y); DDBLTFAST_SRCCOLORKEY leaves out source pixels in the
    // source's colour key range.
    virtual Result BltFast(std::int32_t x, std::int32_t y, Surface* src, const Rect* srcRect,
                           std::uint32_t flags) = 0;
    // DDBLT_COLORFILL: fills `dstRect` (whole surface when null) with `fillColor` (a pixel value);
    // otherwise a scaled copy of `srcRect` of `src` into `dstRect`, keyed with DDBLT_KEYSRC.
    virtual Result Blt(const Rect* dstRect, Surface* src, const Rect* srcRect, std::uint32_t flags,
                       std::uint32_t fillColor) = 0;
    // The source colour key for blits (DDCKEY_SRCBLT), a range of pixel values.
    virtual Result SetColorKey(std::uint32_t low, std::uint32_t high) = 0;
    // Fills what `desc.flags` asks for (DDSD_PIXELFORMAT, DDSD_WIDTH | DDSD_HEIGHT, ...).
    virtual Result GetSurfaceDesc(SurfaceDesc& desc) = 0;
    // A drawing context that draws into the surface in its own pixel layout.
    virtual Result GetDC(DrawContext*& dc) = 0;
    virtual Result ReleaseDC(DrawContext* dc) = 0;
    // Gives a lost surface its memory back; the content is undefined afterwards.
    virtual Result Restore() = 0;
    // Releases the surface; the object is gone afterwards.
    virtual void Release() = 0;

protected:
    virtual ~Surface() = default;
};

class Display {
public:
    virtual Result SetCooperativeLevel(WindowHandle window, std::uint32_t flags) = 0;
    virtual Result SetDisplayMode(std::uint32_t width, std::uint32_t height,
                                  std::uint32_t bitsPerPixel) = 0;
    // `desc` names DDSD_CAPS and, for off-screen surfaces, DDSD_WIDTH | DDSD_HEIGHT.
    virtual Result CreateSurface(const SurfaceDesc& desc, Surface*& out) = 0;
    virtual Result RestoreDisplayMode() = 0;
    virtual Result FlipToGDISurface() = 0;
    // Where exclusive full screen cannot be had: gives up exclusive access and any mode of our
    // own and shows the frames in `window` in the desktop's mode, scaled to fill it with the
    // aspect kept. Off-screen surfaces made afterwards have `bitsPerPixel` whatever the desktop's
    // depth, and the primary surface shows in the window what is copied onto it. A backend
    // without such a presentation refuses.
    virtual Result UseScaledPresentation(WindowHandle, std::uint32_t) { return kNotImplemented; }
    virtual void Release() = 0;

protected:
    virtual ~Display() = default;
};

// The sound device: opened and closed with the display, never plays anything.
class SoundBuffer {
public:
    virtual void Release() = 0;

protected:
    virtual ~SoundBuffer() = default;
};

class SoundDevice {
public:
    virtual Result SetCooperativeLevel(WindowHandle window, std::uint32_t level) = 0;
    virtual Result CreatePrimaryBuffer(SoundBuffer*& out) = 0;
    virtual void Release() = 0;

protected:
    virtual ~SoundDevice() = default;
};

// The display object of the default driver of the backend in use.
Result DirectDrawCreate(Display*& out);
// The default sound device of the backend in use.
Result DirectSoundCreate(SoundDevice*& out);

}  // namespace plat
