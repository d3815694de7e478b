// plat::Surface over IDirectDrawSurface.
#include "platform/win32/ddraw_objects.h"
#include "platform/win32/directx_api.h"
#include "platform/win32/hdc_context.h"

namespace win32 {

namespace {

plat::Result ToResult(HRESULT hr) {
    return static_cast<plat::Result>(hr);
}

RECT ToRect(const plat::Rect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

// Gives the DirectDraw surface behind a wrapper without adding a reference. Null, or another
// implementation of plat::Surface such as ScaledScreen, gives null, which the blits refuse.
IDirectDrawSurface* NativeOf(plat::Surface* surface) {
    auto* dd = dynamic_cast<DdSurface*>(surface);
    return dd != nullptr ? dd->Native() : nullptr;
}

// Copies the fields whether or not dwFlags marks them as valid. Callers zero the record first, so
// a field that DirectDraw did not fill arrives as zero.
void CopyDesc(const DDSURFACEDESC& from, plat::SurfaceDesc& to) {
    to.flags = from.dwFlags;
    to.caps = from.ddsCaps.dwCaps;
    to.width = from.dwWidth;
    to.height = from.dwHeight;
    to.pitch = from.lPitch;
    to.surface = from.lpSurface;
    to.rgbBitCount = from.ddpfPixelFormat.dwRGBBitCount;
    to.redMask = from.ddpfPixelFormat.dwRBitMask;
    to.greenMask = from.ddpfPixelFormat.dwGBitMask;
    to.blueMask = from.ddpfPixelFormat.dwBBitMask;
}

}  // namespace

// Locks the whole surface. On failure desc keeps its old contents, so the result must be checked
// before the pixel pointer is used.
plat::Result DdSurface::Lock(plat::SurfaceDesc& desc, std::uint32_t flags) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    HRESULT hr = surface_->Lock(nullptr, &d, flags, nullptr);
    if (SUCCEEDED(hr)) {
        CopyDesc(d, desc);
    }
    return ToResult(hr);
}

// The null argument matches Lock, which locks the whole surface.
plat::Result DdSurface::Unlock() {
    return ToResult(surface_->Unlock(nullptr));
}

plat::Result DdSurface::BltFast(std::int32_t x, std::int32_t y, plat::Surface* src,
                                const plat::Rect* srcRect, std::uint32_t flags) {
    IDirectDrawSurface* source = NativeOf(src);
    if (source == nullptr) {
        return plat::kGenericFailure;
    }
    RECT r{};
    if (srcRect != nullptr) {
        r = ToRect(*srcRect);
    }
    // A null source rectangle is passed on as null, which means the whole source; the zeroed r
    // must not be sent in its place, as it would be an empty rectangle.
    return ToResult(surface_->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), source,
                                      srcRect != nullptr ? &r : nullptr, flags));
}

// Unlike BltFast, this accepts a null source, since a colour fill has none. Null rectangles stand
// for the whole surface.
plat::Result DdSurface::Blt(const plat::Rect* dstRect, plat::Surface* src,
                            const plat::Rect* srcRect, std::uint32_t flags,
                            std::uint32_t fillColor) {
    RECT dst{};
    RECT from{};
    if (dstRect != nullptr) {
        dst = ToRect(*dstRect);
    }
    if (srcRect != nullptr) {
        from = ToRect(*srcRect);
    }
    IDirectDrawSurface* source = nullptr;
    if (src != nullptr) {
        source = NativeOf(src);
        // A source that was given but is no DirectDraw surface is an error; passing it on as null
        // would look like a blit without a source.
        if (source == nullptr) {
            return plat::kGenericFailure;
        }
    }
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = fillColor;
    // Only a colour fill takes an effects record; a copy is described by its flags alone.
    bool fill = (flags & DDBLT_COLORFILL) != 0;
    return ToResult(surface_->Blt(dstRect != nullptr ? &dst : nullptr, source,
                                  srcRect != nullptr ? &from : nullptr, flags,
                                  fill ? &fx : nullptr));
}

// The key applies when this surface is the source of a blit: pixels from low to high are left out.
// Equal values make a single colour transparent.
plat::Result DdSurface::SetColorKey(std::uint32_t low, std::uint32_t high) {
    DDCOLORKEY key{};
    key.dwColorSpaceLowValue = low;
    key.dwColorSpaceHighValue = high;
    return ToResult(surface_->SetColorKey(DDCKEY_SRCBLT, &key));
}

plat::Result DdSurface::GetSurfaceDesc(plat::SurfaceDesc& desc) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    HRESULT hr = surface_->GetSurfaceDesc(&d);
    if (SUCCEEDED(hr)) {
        CopyDesc(d, desc);
    }
    return ToResult(hr);
}

// The wrapper made here must come back through ReleaseDC of the same surface, which both returns
// the handle and deletes the wrapper.
plat::Result DdSurface::GetDC(plat::DrawContext*& dc) {
    dc = nullptr;
    HDC hdc = nullptr;
    HRESULT hr = surface_->GetDC(&hdc);
    if (FAILED(hr)) {
        return ToResult(hr);
    }
    dc = new HdcDrawContext(hdc);
    return plat::kOk;
}

plat::Result DdSurface::ReleaseDC(plat::DrawContext* dc) {
    // A null context or one of another kind is refused and not deleted, so it stays with the
    // caller.
    auto* context = dynamic_cast<HdcDrawContext*>(dc);
    if (context == nullptr) {
        return plat::kGenericFailure;
    }
    HRESULT hr = surface_->ReleaseDC(context->Handle());
    // The wrapper is deleted even when DirectDraw reports a failure, so the caller must not use dc
    // again or retry with it.
    delete context;
    return ToResult(hr);
}

plat::Result DdSurface::Restore() {
    return ToResult(surface_->Restore());
}

// Gives back the DirectDraw reference and then destroys the wrapper; the pointer is invalid after
// this call.
void DdSurface::Release() {
    surface_->Release();
    delete this;
}

}  // namespace win32
