/*
 * Carries out the seam's drawing calls on a GDI device context. Most calls go straight to GDI with
 * converted arguments. The two bitmap copies first fetch the native handle and select it into a
 * temporary memory context that lasts for that one call; without a handle or a selection they
 * return false and draw nothing.
 */
#include "platform/win32/hdc_context.h"

#include "platform/win32/gdi_bitmap.h"
#include "platform/win32/windows_api.h"

namespace win32 {

namespace {

RECT ToRect(const plat::Rect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

// A memory device context compatible with `target` holding `bitmap`; undone on destruction.
class SelectedBitmap {
public:
    SelectedBitmap(HDC target, HBITMAP bitmap) : dc_(::CreateCompatibleDC(target)) {
        if (dc_ != nullptr) {
            previous_ = ::SelectObject(dc_, bitmap);
        }
    }
    // The first bitmap goes back before the context is deleted, which frees the caller's bitmap to
    // be selected again or deleted.
    ~SelectedBitmap() {
        if (dc_ != nullptr) {
            if (previous_ != nullptr) {
                ::SelectObject(dc_, previous_);
            }
            ::DeleteDC(dc_);
        }
    }
    // A copy would restore and delete the same context twice.
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;

    // The bitmap could not be selected (a bitmap may be selected into one DC at a time).
    bool Ok() const { return dc_ != nullptr && previous_ != nullptr; }
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    // What the context held at first; it stays null when the selection failed, which Ok() relies
    // on.
    HGDIOBJ previous_ = nullptr;
};

}  // namespace

void HdcDrawContext::FillSolid(const plat::Rect& rect, plat::ColorRef color) {
    HBRUSH brush = ::CreateSolidBrush(color);
    if (brush == nullptr) {
        return;
    }
    // GDI leaves out the right and bottom edges: left 0, top 0, right 10, bottom 5 fills 50
    // pixels.
    RECT r = ToRect(rect);
    ::FillRect(hdc_, &r, brush);
    ::DeleteObject(brush);
}

plat::ColorRef HdcDrawContext::GetPixel(int x, int y) {
    return ::GetPixel(hdc_, x, y);
}

plat::ColorRef HdcDrawContext::SetPixel(int x, int y, plat::ColorRef color) {
    return ::SetPixel(hdc_, x, y, color);
}

plat::ColorRef HdcDrawContext::SetBkColor(plat::ColorRef color) {
    return ::SetBkColor(hdc_, color);
}

// With a length of 0 no glyphs are drawn; ETO_OPAQUE just fills the rectangle in the current
// background colour, so SetBkColor has to come first.
bool HdcDrawContext::ExtTextOutOpaque(const plat::Rect& rect) {
    RECT r = ToRect(rect);
    return ::ExtTextOutA(hdc_, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr) != FALSE;
}

int HdcDrawContext::SetStretchBltMode(int mode) {
    return ::SetStretchBltMode(hdc_, mode);
}

bool HdcDrawContext::BitBlt(int x, int y, int w, int h, const plat::Bitmap& src, int sx, int sy) {
    HBITMAP bitmap = NativeBitmap(src);
    if (bitmap == nullptr) {
        return false;
    }
    SelectedBitmap source(hdc_, bitmap);
    if (!source.Ok()) {
        return false;
    }
    return ::BitBlt(hdc_, x, y, w, h, source.Dc(), sx, sy, SRCCOPY) != FALSE;
}

bool HdcDrawContext::StretchBlt(int x, int y, int w, int h, const plat::Bitmap& src, int sx, int sy,
                                int sw, int sh) {
    HBITMAP bitmap = NativeBitmap(src);
    if (bitmap == nullptr) {
        return false;
    }
    SelectedBitmap source(hdc_, bitmap);
    if (!source.Ok()) {
        return false;
    }
    return ::StretchBlt(hdc_, x, y, w, h, source.Dc(), sx, sy, sw, sh, SRCCOPY) != FALSE;
}

// Returns the number of rows copied, with 0 for null pointers and for failure alike. The memory at
// info must be laid out as a BITMAPINFO, with any colour table holding RGB values.
int HdcDrawContext::StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                                  const void* bits, const void* info) {
    if (bits == nullptr || info == nullptr) {
        return 0;
    }
    int rows = ::StretchDIBits(hdc_, x, y, w, h, sx, sy, sw, sh, bits,
                               static_cast<const BITMAPINFO*>(info), DIB_RGB_COLORS, SRCCOPY);
    return rows > 0 ? rows : 0;  // GDI_ERROR is -1
}

int HdcDrawContext::BitsPerPixel() {
    return ::GetDeviceCaps(hdc_, BITSPIXEL);
}

}  // namespace win32
