// A bitmap held as a GDI bitmap handle (what LoadImageA gives).
#pragma once

#include "platform/draw_context.h"

// Declared as windows.h declares it (STRICT); see hdc_context.h.
struct HBITMAP__;

namespace win32 {

class GdiBitmap final : public plat::Bitmap {
public:
    // Takes ownership of `handle` (deleted with the object).
    explicit GdiBitmap(HBITMAP__* handle);
    ~GdiBitmap() override;
    GdiBitmap(const GdiBitmap&) = delete;
    GdiBitmap& operator=(const GdiBitmap&) = delete;

    HBITMAP__* Handle() const { return handle_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }

private:
    HBITMAP__* handle_;
    int width_ = 0;
    int height_ = 0;
};

// The GDI handle of a bitmap loaded by this platform; null for any other kind of bitmap.
HBITMAP__* NativeBitmap(const plat::Bitmap& bitmap);

}  // namespace win32
