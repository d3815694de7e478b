// The DirectDraw and DirectSound objects behind the display seam on Windows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/hd_source.h"
#include "platform/surface.h"

// ddraw.h and dsound.h define the DirectDraw names as macros, which code that includes this
// header may still want as the seam's constants: only the .cpp files include them
// (directx_api.h).
struct IDirectDraw;
struct IDirectDrawSurface;
struct HWND__;
struct HDC__;
struct HBITMAP__;

namespace win32 {

class DdSurface final : public plat::Surface {
public:
    explicit DdSurface(IDirectDrawSurface* surface) : surface_(surface) {}

    IDirectDrawSurface* Native() const { return surface_; }

    plat::Result Lock(plat::SurfaceDesc& desc, std::uint32_t flags) override;
    plat::Result Unlock() override;
    plat::Result BltFast(std::int32_t x, std::int32_t y, plat::Surface* src,
                         const plat::Rect* srcRect, std::uint32_t flags) override;
    plat::Result Blt(const plat::Rect* dstRect, plat::Surface* src, const plat::Rect* srcRect,
                     std::uint32_t flags, std::uint32_t fillColor) override;
    plat::Result SetColorKey(std::uint32_t low, std::uint32_t high) override;
    plat::Result GetSurfaceDesc(plat::SurfaceDesc& desc) override;
    plat::Result GetDC(plat::DrawContext*& dc) override;
    plat::Result ReleaseDC(plat::DrawContext* dc) override;
    plat::Result Restore() override;
    void Release() override;

private:
    ~DdSurface() override = default;
    IDirectDrawSurface* surface_;
};

class DdDisplay final : public plat::Display {
public:
    explicit DdDisplay(IDirectDraw* native) : directDraw_(native) {}

    IDirectDraw* Native() const { return directDraw_; }

    plat::Result SetCooperativeLevel(plat::WindowHandle window, std::uint32_t flags) override;
    plat::Result SetDisplayMode(std::uint32_t width, std::uint32_t height,
                                std::uint32_t bitsPerPixel) override;
    plat::Result CreateSurface(const plat::SurfaceDesc& desc, plat::Surface*& out) override;
    plat::Result RestoreDisplayMode() override;
    plat::Result FlipToGDISurface() override;
    plat::Result UseScaledPresentation(plat::WindowHandle window,
                                       std::uint32_t bitsPerPixel) override;
    void Release() override;

private:
    ~DdDisplay() override = default;
    IDirectDraw* directDraw_;
    // Scaled presentation: off-screen surfaces are 16-bit 5-6-5 in system memory, and the
    // primary surface is a ScaledScreen over `window_`.
    bool scaled_ = false;
    plat::WindowHandle window_ = 0;
};

// The screen of the scaled presentation: what is copied onto it is stretched into the window
// (StretchDIBits of the 16-bit frame), centred with the aspect kept and black bars, in whatever
// depth the desktop has. While a high-definition source is registered (platform/hd_source.h), the
// window shows instead what it draws into a 32-bit DIB section of the window's size, copied 1:1;
// the stretched frame is shown where it draws nothing. A change of the desktop's mode, or the
// loss of the desktop's own primary surface, is reported as DDERR_SURFACELOST until Restore. Lock
// reads the last 16-bit frame copied onto it.
class ScaledScreen final : public plat::Surface {
public:
    ScaledScreen(plat::WindowHandle window, IDirectDrawSurface* desktopPrimary);

    plat::Result Lock(plat::SurfaceDesc& desc, std::uint32_t flags) override;
    plat::Result Unlock() override;
    plat::Result BltFast(std::int32_t x, std::int32_t y, plat::Surface* src,
                         const plat::Rect* srcRect, std::uint32_t flags) override;
    plat::Result Blt(const plat::Rect* dstRect, plat::Surface* src, const plat::Rect* srcRect,
                     std::uint32_t flags, std::uint32_t fillColor) override;
    plat::Result SetColorKey(std::uint32_t low, std::uint32_t high) override;
    plat::Result GetSurfaceDesc(plat::SurfaceDesc& desc) override;
    plat::Result GetDC(plat::DrawContext*& dc) override;
    plat::Result ReleaseDC(plat::DrawContext* dc) override;
    plat::Result Restore() override;
    void Release() override;

private:
    ~ScaledScreen() override;
    void Show();
    // The high-definition frame drawn and copied into the window's client area of `width` x
    // `height`; false when there is no source or it drew nothing.
    bool ShowHighDefinition(HDC__* dc, int width, int height);
    void FreeHighDefinition();
    // The desktop's size and depth now; a change of them is a loss of the display.
    void ReadDesktop(int& width, int& height, int& bits) const;

    plat::WindowHandle window_;
    IDirectDrawSurface* desktopPrimary_;
    int width_ = 0;
    int height_ = 0;
    std::uint32_t masks_[3] = {0xF800, 0x07E0, 0x001F};
    int desktopWidth_ = 0;
    int desktopHeight_ = 0;
    int desktopBits_ = 0;
    std::vector<std::uint16_t> frame_;
    // The DIB section of the high-definition frame, selected into its own memory context; made
    // again when the window's size changes.
    HDC__* hdContext_ = nullptr;
    HBITMAP__* hdBitmap_ = nullptr;
    void* hdBits_ = nullptr;
    int hdWidth_ = 0;
    int hdHeight_ = 0;
    // The section holds the frame drawn last (only the source draws into it): the next one is
    // drawn over it.
    bool hdKept_ = false;
    std::vector<plat::HighDefinitionRect> hdChanged_;
};

// DirectDrawCreate for the default display driver, with ddraw.dll from the system directory.
plat::Result CreateDirectDraw(plat::Display*& out);
// DirectSoundCreate for the default device, with dsound.dll from the system directory.
plat::Result CreateDirectSound(plat::SoundDevice*& out);
// GetDeviceCaps(BITSPIXEL) of a device context of `window` (the screen for 0).
int WindowScreenDepth(plat::WindowHandle window);

// The window handle of the seam as an HWND.
inline HWND__* ToHwnd(plat::WindowHandle window) {
    return reinterpret_cast<HWND__*>(window);
}

}  // namespace win32
