// plat::Display over IDirectDraw.
#include "platform/win32/ddraw_objects.h"
#include "platform/win32/directx_api.h"
#include "platform/win32/monitor_covers.h"
#include "platform/win32/system_library.h"

namespace win32 {

namespace {

plat::Result ToResult(HRESULT hr) {
    return static_cast<plat::Result>(hr);
}

using DirectDrawCreateProc = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);

}  // namespace

plat::Result DdDisplay::SetCooperativeLevel(plat::WindowHandle window, std::uint32_t flags) {
    return ToResult(directDraw_->SetCooperativeLevel(ToHwnd(window), flags));
}

plat::Result DdDisplay::SetDisplayMode(std::uint32_t width, std::uint32_t height,
                                       std::uint32_t bitsPerPixel) {
    return ToResult(directDraw_->SetDisplayMode(width, height, bitsPerPixel));
}

// Sets out to null first and fills it only together with kOk. While the scaled presentation is on,
// the primary becomes a ScaledScreen over the window and the other surfaces become 16-bit ones in
// system memory; otherwise DirectDraw's own surface is wrapped.
plat::Result DdDisplay::CreateSurface(const plat::SurfaceDesc& desc, plat::Surface*& out) {
    out = nullptr;
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    // Only the flags whose fields are filled from desc pass; another flag would declare a field
    // that is still zero.
    d.dwFlags = desc.flags & (DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT);
    d.ddsCaps.dwCaps = desc.caps;
    d.dwWidth = desc.width;
    d.dwHeight = desc.height;
    const bool primary = (desc.caps & DDSCAPS_PRIMARYSURFACE) != 0;
    if (scaled_ && !primary) {
        // The frames keep their 16-bit layout in memory of our own, whatever the desktop's
        // depth; nothing draws on them in 3D.
        d.dwFlags |= DDSD_PIXELFORMAT;
        d.ddsCaps.dwCaps = (desc.caps & ~DDSCAPS_3DDEVICE) | DDSCAPS_SYSTEMMEMORY;
        d.ddpfPixelFormat.dwSize = sizeof d.ddpfPixelFormat;
        d.ddpfPixelFormat.dwFlags = DDPF_RGB;
        d.ddpfPixelFormat.dwRGBBitCount = 16;
        // Five bits of red, six of green, five of blue: full red is 0xF800, full green 0x07E0, and
        // both together, yellow, 0xFFE0.
        d.ddpfPixelFormat.dwRBitMask = 0xF800;
        d.ddpfPixelFormat.dwGBitMask = 0x07E0;
        d.ddpfPixelFormat.dwBBitMask = 0x001F;
    }
    IDirectDrawSurface* surface = nullptr;
    HRESULT hr = directDraw_->CreateSurface(&d, &surface, nullptr);
    // Stands before the check of hr, because a failed primary is no error in this mode.
    if (scaled_ && primary) {
        // The desktop's primary only tells of loss; without one the frames are shown anyway.
        out = new ScaledScreen(window_, SUCCEEDED(hr) ? surface : nullptr);
        return plat::kOk;
    }
    if (FAILED(hr)) {
        return ToResult(hr);
    }
    // A success code without an object must not reach DdSurface as a null pointer.
    if (surface == nullptr) {
        return plat::kGenericFailure;
    }
    out = new DdSurface(surface);
    return plat::kOk;
}

// Refuses other depths and a null window before anything is changed. CreateSurface looks at
// scaled_ when it is called, so this has to come before the surfaces are created.
plat::Result DdDisplay::UseScaledPresentation(plat::WindowHandle window,
                                              std::uint32_t bitsPerPixel) {
    if (bitsPerPixel != 16 || window == 0) {
        return plat::kNotImplemented;
    }
    // The outcome is not checked; only the cooperative level decides whether the switch succeeds.
    directDraw_->RestoreDisplayMode();
    HRESULT hr = directDraw_->SetCooperativeLevel(ToHwnd(window), DDSCL_NORMAL);
    if (FAILED(hr)) {
        return ToResult(hr);
    }
    // Set only after the switch to normal mode succeeded, so a failure leaves CreateSurface and
    // the covers as they were.
    scaled_ = true;
    window_ = window;
    SetCoversShowWater(true);
    return plat::kOk;
}

plat::Result DdDisplay::RestoreDisplayMode() {
    return ToResult(directDraw_->RestoreDisplayMode());
}

plat::Result DdDisplay::FlipToGDISurface() {
    return ToResult(directDraw_->FlipToGDISurface());
}

void DdDisplay::Release() {
    if (scaled_) SetCoversShowWater(false);
    directDraw_->Release();
    // The object must come from new, as in CreateDirectDraw, and the caller's pointer is dead
    // after this call.
    delete this;
}

plat::Result CreateDirectDraw(plat::Display*& out) {
    out = nullptr;
    // Looked up on the first call only; a null result is kept too, so later calls fail without a
    // new search.
    static const auto create = reinterpret_cast<DirectDrawCreateProc>(
        reinterpret_cast<void*>(SystemProc("ddraw.dll", "DirectDrawCreate")));
    if (create == nullptr) {
        return plat::kGenericFailure;
    }
    IDirectDraw* directDraw = nullptr;
    HRESULT hr = create(nullptr, &directDraw, nullptr);
    if (FAILED(hr)) {
        return ToResult(hr);
    }
    if (directDraw == nullptr) {
        return plat::kGenericFailure;
    }
    out = new DdDisplay(directDraw);
    return plat::kOk;
}

// Bits per pixel of the screen as the window's device context reports them, 0 when no context can
// be had.
int WindowScreenDepth(plat::WindowHandle window) {
    HWND hwnd = ToHwnd(window);
    HDC dc = ::GetDC(hwnd);
    if (dc == nullptr) {
        return 0;
    }
    int bits = ::GetDeviceCaps(dc, BITSPIXEL);
    ::ReleaseDC(hwnd, dc);
    return bits;
}

}  // namespace win32
