// The drawing-context seam: the GDI operations used on a surface or a window, and bitmaps
// loaded from the module's resources or from BMP files.
//
// A backend provides the DrawContext of its surfaces and windows (GDI on Windows, soft/'s
// SoftDC elsewhere) and LoadBitmapResource and LoadBitmapFile (its bitmaps.cpp): the bitmaps of
// res/ by the same ids on every platform, and BMP files as LoadImage reads them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/types.h"

namespace plat {

// Stretch modes (SetStretchBltMode).
inline constexpr int BLACKONWHITE = 1;
inline constexpr int COLORONCOLOR = 3;

// A device-dependent bitmap (what LoadImage gives).
class Bitmap {
public:
    virtual ~Bitmap() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

// Bitmap resource `id` of the module; null when there is none.
std::unique_ptr<Bitmap> LoadBitmapResource(int id);
// Bitmap resource by name ("#140" names id 140); null when there is none.
std::unique_ptr<Bitmap> LoadBitmapResource(const char* name);
// A BMP file; null when it cannot be read.
std::unique_ptr<Bitmap> LoadBitmapFile(const char* path);

class DrawContext {
public:
    virtual ~DrawContext() = default;

    // A solid fill of `rect` with `color`.
    virtual void FillSolid(const Rect& rect, ColorRef color) = 0;
    virtual ColorRef GetPixel(int x, int y) = 0;
    // Returns the colour actually written, or kInvalidColor outside the context.
    virtual ColorRef SetPixel(int x, int y, ColorRef color) = 0;
    // Returns the previous background colour.
    virtual ColorRef SetBkColor(ColorRef color) = 0;
    // ExtTextOut with ETO_OPAQUE, `rect` and no text: fills `rect` with the background colour.
    virtual bool ExtTextOutOpaque(const Rect& rect) = 0;
    // Returns the previous mode.
    virtual int SetStretchBltMode(int mode) = 0;
    // SRCCOPY of `w` x `h` pixels of `src` at (sx, sy) to (x, y).
    virtual bool BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy) = 0;
    // SRCCOPY of the source rectangle onto the destination rectangle, scaled by the stretch mode.
    virtual bool StretchBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw,
                            int sh) = 0;
    // StretchDIBits with DIB_RGB_COLORS and SRCCOPY: `info` is a packed bitmap's 40-byte header
    // with its colour table, `bits` its bottom-up rows. Returns the number of rows drawn, 0 on
    // failure.
    virtual int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                              const void* bits, const void* info) = 0;
    // GetDeviceCaps(BITSPIXEL).
    virtual int BitsPerPixel() = 0;
};

}  // namespace plat
