// A drawing context over a GDI device context: a DirectDraw surface's (GetDC) or a window's
// (BeginPaint). The context does not own the HDC; whoever obtained it gives it back.
#pragma once

#include "platform/draw_context.h"

// The GDI handle type, declared as windows.h declares it (STRICT), so that this header does not
// bring windows.h's macros (named like the seam's constants) into the files that include it.
struct HDC__;

namespace win32 {

class HdcDrawContext final : public plat::DrawContext {
public:
    explicit HdcDrawContext(HDC__* hdc) : hdc_(hdc) {}

    HDC__* Handle() const { return hdc_; }

    void FillSolid(const plat::Rect& rect, plat::ColorRef color) override;
    plat::ColorRef GetPixel(int x, int y) override;
    plat::ColorRef SetPixel(int x, int y, plat::ColorRef color) override;
    plat::ColorRef SetBkColor(plat::ColorRef color) override;
    bool ExtTextOutOpaque(const plat::Rect& rect) override;
    int SetStretchBltMode(int mode) override;
    bool BitBlt(int x, int y, int w, int h, const plat::Bitmap& src, int sx, int sy) override;
    bool StretchBlt(int x, int y, int w, int h, const plat::Bitmap& src, int sx, int sy, int sw,
                    int sh) override;
    int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                      const void* info) override;
    int BitsPerPixel() override;

private:
    HDC__* hdc_;
};

}  // namespace win32
