// The screen of the scaled presentation: 16-bit frames stretched into the saver's window, or
// the high-definition frame drawn at the window's own size.
#include <cstring>

#include "platform/hd_source.h"
#include "platform/win32/centred_frame.h"
#include "platform/win32/ddraw_objects.h"
#include "platform/win32/directx_api.h"
#include "platform/win32/monitor_covers.h"

namespace {
// DirectDraw's names (ddraw.h's macros), whose values the seam's constants share.
constexpr plat::Result kSurfaceLost = static_cast<plat::Result>(DDERR_SURFACELOST);
constexpr std::uint32_t kPixelFormatField = DDSD_PIXELFORMAT;
// Lock reports these three fields, which are the ones it fills besides the pixel pointer.
constexpr std::uint32_t kSizeFields = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH;
constexpr std::uint32_t kPrimaryCaps = DDSCAPS_PRIMARYSURFACE;
constexpr std::uint32_t kLockWait = DDLOCK_WAIT;
}  // namespace

namespace win32 {

// The desktop mode read here is the baseline that BltFast compares with before each frame.
// desktopPrimary may be null; when it is not, this object holds a reference that Release gives
// back.
ScaledScreen::ScaledScreen(plat::WindowHandle window, IDirectDrawSurface* desktopPrimary)
    : window_(window), desktopPrimary_(desktopPrimary) {
    ReadDesktop(desktopWidth_, desktopHeight_, desktopBits_);
}

// Width and height are those of the primary monitor. The depth stays 0 when no screen context can
// be had, so the outputs are set on every path and can be compared.
void ScaledScreen::ReadDesktop(int& width, int& height, int& bits) const {
    width = ::GetSystemMetrics(SM_CXSCREEN);
    height = ::GetSystemMetrics(SM_CYSCREEN);
    bits = 0;
    if (HDC screen = ::GetDC(nullptr)) {
        bits = ::GetDeviceCaps(screen, BITSPIXEL);
        ::ReleaseDC(nullptr, screen);
    }
}

// Takes a 16-bit source, copies the wanted part into frame_ and shows it. The destination position
// and the flags are ignored: the copied part becomes the whole frame, and Show decides where it
// lands in the window.
plat::Result ScaledScreen::BltFast(std::int32_t, std::int32_t, plat::Surface* src,
                                   const plat::Rect* srcRect, std::uint32_t) {
    if (src == nullptr) {
        return plat::kGenericFailure;
    }
    int width = 0;
    int height = 0;
    int bits = 0;
    ReadDesktop(width, height, bits);
    // A changed desktop mode is reported as a lost surface. It goes on being reported at every
    // call until Restore records the new mode, so the caller has to answer this result with
    // Restore.
    if (width != desktopWidth_ || height != desktopHeight_ || bits != desktopBits_) {
        return kSurfaceLost;
    }
    if (desktopPrimary_ != nullptr && desktopPrimary_->IsLost() == DDERR_SURFACELOST) {
        return kSurfaceLost;
    }
    plat::SurfaceDesc format;
    format.flags = kPixelFormatField;
    // The copy below counts two bytes a pixel, so any other depth is refused before the source is
    // locked. The colour masks are also taken from this description, not from the one Lock fills.
    if (src->GetSurfaceDesc(format) != plat::kOk || format.rgbBitCount != 16) {
        return plat::kGenericFailure;
    }
    plat::SurfaceDesc locked;
    plat::Result r = src->Lock(locked, kLockWait);
    if (r != plat::kOk) {
        return r;
    }
    // The wanted rectangle is clipped to the locked surface, so the row copy cannot leave its
    // memory. On a 640 by 480 surface, a rectangle from (-10, 0) to (700, 480) becomes (0, 0) to
    // (640, 480).
    plat::Rect area{0, 0, static_cast<std::int32_t>(locked.width),
                    static_cast<std::int32_t>(locked.height)};
    if (srcRect != nullptr) {
        area.left = srcRect->left > 0 ? srcRect->left : 0;
        area.top = srcRect->top > 0 ? srcRect->top : 0;
        if (srcRect->right < area.right) area.right = srcRect->right;
        if (srcRect->bottom < area.bottom) area.bottom = srcRect->bottom;
    }
    // Clipping can leave nothing: a left edge of 700 on a 640-wide surface lies beyond the right
    // edge of 640. The lock was taken already, so it is given back before failing.
    if (locked.surface == nullptr || area.right <= area.left || area.bottom <= area.top) {
        src->Unlock();
        return plat::kGenericFailure;
    }
    width_ = area.right - area.left;
    height_ = area.bottom - area.top;
    // The frame is kept without padding, one element a pixel. Resizing may move the storage, so a
    // pointer obtained earlier from Lock does not outlive the next BltFast.
    frame_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    const auto* base = static_cast<const unsigned char*>(locked.surface);
    for (int y = 0; y < height_; ++y) {
        // Source rows are locked.pitch bytes apart, frame rows width_ * 2. With a pitch of 1280,
        // top 10 and left 4, the first row is read from byte 10 * 1280 + 4 * 2 = 12808.
        std::memcpy(&frame_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)],
                    base + static_cast<std::ptrdiff_t>(area.top + y) * locked.pitch +
                        static_cast<std::ptrdiff_t>(area.left) * 2,
                    static_cast<std::size_t>(width_) * 2);
    }
    // The pixels are in frame_ now, so the source is released before the slower drawing starts.
    src->Unlock();
    // The masks must be in place before Show, which hands them on together with the pixels they
    // describe.
    masks_[0] = format.redMask;
    masks_[1] = format.greenMask;
    masks_[2] = format.blueMask;
    Show();
    return plat::kOk;
}

ScaledScreen::~ScaledScreen() {
    FreeHighDefinition();
}

// The context goes first, since GDI does not delete a bitmap that is still selected into one.
// hdBits_ points into the bitmap's memory and so is cleared with it. Everything is reset, so a
// second call does nothing more.
void ScaledScreen::FreeHighDefinition() {
    if (hdContext_ != nullptr) ::DeleteDC(hdContext_);
    if (hdBitmap_ != nullptr) ::DeleteObject(hdBitmap_);
    hdContext_ = nullptr;
    hdBitmap_ = nullptr;
    hdBits_ = nullptr;
    hdWidth_ = 0;
    hdHeight_ = 0;
    hdKept_ = false;
}

// Returns true when the window has received the high-definition frame. On false, Show draws the
// standard frame into the same context instead.
bool ScaledScreen::ShowHighDefinition(HDC dc, int width, int height) {
    const plat::HighDefinitionSource source = plat::GetHighDefinitionSource();
    const plat::HighDefinitionUpdate update = plat::GetHighDefinitionUpdate();
    if ((source == nullptr && update == nullptr) || width <= 0 || height <= 0) {
        return false;
    }
    if (width != hdWidth_ || height != hdHeight_ || hdBits_ == nullptr) {
        FreeHighDefinition();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows, as the source draws them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;  // 0x00RRGGBB in memory order B, G, R, unused
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        // The bitmap owns the pixel memory returned in bits; it is not freed separately.
        hdBitmap_ = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        hdContext_ = ::CreateCompatibleDC(dc);
        if (hdBitmap_ == nullptr || bits == nullptr || hdContext_ == nullptr ||
            ::SelectObject(hdContext_, hdBitmap_) == nullptr) {
            // Not tried again at this size: a screen too large for the memory shows the
            // standard frame.
            FreeHighDefinition();
            hdWidth_ = width;
            hdHeight_ = height;
            return false;
        }
        hdBits_ = bits;
        hdWidth_ = width;
        hdHeight_ = height;
    }
    if (hdBits_ == nullptr) {
        return false;
    }
    ::GdiFlush();  // the last copy out of the section is done before it is drawn over
    auto* bits = static_cast<std::uint8_t*>(hdBits_);
    // Four bytes a pixel keep each row a multiple of four bytes, as a DIB needs, so there is no
    // padding: a width of 1920 gives 7680 bytes.
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(width) * 4;
    // Only what changed is drawn into the section; the window gets all of it, so that whatever
    // covered a part of the window meanwhile is drawn over too.
    const bool drawn = update != nullptr ? update(bits, pitch, width, height, hdKept_, hdChanged_)
                                         : source(bits, pitch, width, height);
    // Tells the next update call whether the section still holds the previous picture, so that it
    // may draw just the changes. It is false after a failed draw, after a full draw by source, and
    // for a new section, which FreeHighDefinition precedes.
    hdKept_ = drawn && update != nullptr;
    if (!drawn) {
        return false;
    }
    return ::BitBlt(dc, 0, 0, width, height, hdContext_, 0, 0, SRCCOPY) != FALSE;
}

// Shows the frame that BltFast stored; size, pixels and masks must agree by then. The
// high-definition picture is preferred, and the centred 16-bit frame is the fallback.
void ScaledScreen::Show() {
    HWND hwnd = ToHwnd(window_);
    RECT client{};
    if (width_ <= 0 || height_ <= 0 || !::GetClientRect(hwnd, &client)) {
        return;
    }
    // The covers of the other monitors that show the same water get this frame, whatever this
    // window shows of it.
    ShowFrameOnCovers(frame_.data(), width_ * 2, width_, height_, masks_);
    HDC dc = ::GetDC(hwnd);
    if (dc == nullptr) {
        return;
    }
    // A client rectangle starts at (0, 0), so these differences are the window's drawable size.
    // Both ways out give the context back.
    if (ShowHighDefinition(dc, client.right - client.left, client.bottom - client.top)) {
        ::ReleaseDC(hwnd, dc);
        return;
    }
    DrawCentredFrame(dc, client, frame_.data(), width_, height_, masks_);
    ::ReleaseDC(hwnd, dc);
}

// Hands out the stored copy of the last frame, not video memory, so nothing is held and Unlock has
// nothing to undo. It fails until a first BltFast has filled the frame. Pixels written through the
// pointer are not shown by this call or by Unlock.
plat::Result ScaledScreen::Lock(plat::SurfaceDesc& desc, std::uint32_t) {
    if (frame_.empty()) {
        return plat::kGenericFailure;
    }
    desc.flags = kSizeFields;
    desc.width = static_cast<std::uint32_t>(width_);
    desc.height = static_cast<std::uint32_t>(height_);
    desc.pitch = width_ * 2;
    desc.surface = frame_.data();
    return plat::kOk;
}

plat::Result ScaledScreen::Unlock() {
    return plat::kOk;
}

// Frames reach this screen through BltFast; fills and stretched copies are not offered.
plat::Result ScaledScreen::Blt(const plat::Rect*, plat::Surface*, const plat::Rect*, std::uint32_t,
                               std::uint32_t) {
    return plat::kNotImplemented;
}

plat::Result ScaledScreen::SetColorKey(std::uint32_t, std::uint32_t) {
    return plat::kNotImplemented;
}

// Describes the last frame, not the desktop. The depth is fixed at 16 because BltFast refuses
// anything else. flags, pitch and surface are left as the caller had them.
plat::Result ScaledScreen::GetSurfaceDesc(plat::SurfaceDesc& desc) {
    desc.caps = kPrimaryCaps;
    desc.width = static_cast<std::uint32_t>(width_);
    desc.height = static_cast<std::uint32_t>(height_);
    desc.rgbBitCount = 16;
    desc.redMask = masks_[0];
    desc.greenMask = masks_[1];
    desc.blueMask = masks_[2];
    return plat::kOk;
}

plat::Result ScaledScreen::GetDC(plat::DrawContext*& dc) {
    dc = nullptr;
    return plat::kNotImplemented;
}

plat::Result ScaledScreen::ReleaseDC(plat::DrawContext*) {
    return plat::kNotImplemented;
}

plat::Result ScaledScreen::Restore() {
    // After a mode change of the desktop the window covers the primary monitor again.
    ReadDesktop(desktopWidth_, desktopHeight_, desktopBits_);
    ::SetWindowPos(ToHwnd(window_), HWND_TOPMOST, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                   ::GetSystemMetrics(SM_CYSCREEN), SWP_NOACTIVATE);
    // The primary's own result is passed on, so a caller sees when it cannot be restored yet. The
    // new mode is recorded by then, but BltFast keeps reporting the loss while the primary says it
    // is lost.
    if (desktopPrimary_ != nullptr) {
        return static_cast<plat::Result>(desktopPrimary_->Restore());
    }
    return plat::kOk;
}

// Gives back the primary's reference and destroys the object, which must therefore have been made
// with new and not be touched afterwards. The destructor frees the GDI objects but does not
// release the primary.
void ScaledScreen::Release() {
    if (desktopPrimary_ != nullptr) desktopPrimary_->Release();
    delete this;
}

}  // namespace win32
