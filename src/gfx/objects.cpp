// Surface objects: numbered off-screen surfaces, named pictures loaded into them, colour keys.
#include <cstring>
#include <memory>

#include "gfx/kldraw.h"
#include "platform/debug.h"

namespace {

constexpr int kLockRetries = 1000000;  // a lock that keeps answering "still drawing" gives up

// An off-screen surface in system memory, as every object has.
plat::Surface* CreateObjectSurface(plat::Display* display, int width, int height) {
    if (display == nullptr || width <= 0 || height <= 0) return nullptr;
    plat::SurfaceDesc desc;
    desc.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
    desc.caps = plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY;
    desc.width = static_cast<std::uint32_t>(width);
    desc.height = static_cast<std::uint32_t>(height);
    plat::Surface* surface = nullptr;
    if (display->CreateSurface(desc, surface) != plat::kOk) return nullptr;
    return surface;
}

// The bitmap `name` names: a resource of the module first, then a file.
std::unique_ptr<plat::Bitmap> LoadNamedBitmap(const char* name) {
    std::unique_ptr<plat::Bitmap> bitmap = plat::LoadBitmapResource(name);
    if (!bitmap) bitmap = plat::LoadBitmapFile(name);
    return bitmap;
}

}  // namespace

// Object 0 is no object: ids come from klDrawCreateObject, which starts at 1.
plat::Surface* ObjectSurface(int id) {
    if (id <= 0 || id >= kObjectCount) return nullptr;
    return objectTable[id].surface;
}

std::uint32_t MatchColor(plat::Surface* surface, plat::ColorRef rgb) {
    if (surface == nullptr) return 0xFFFFFFFFu;
    plat::DrawContext* dc = nullptr;
    plat::ColorRef remembered = plat::kInvalidColor;
    if (rgb != plat::kInvalidColor && surface->GetDC(dc) == plat::kOk && dc != nullptr) {
        remembered = dc->GetPixel(0, 0);
        dc->SetPixel(0, 0, rgb);
        surface->ReleaseDC(dc);
    }

    plat::SurfaceDesc format;
    format.flags = plat::DDSD_PIXELFORMAT;
    std::uint32_t bits = 16;
    if (surface->GetSurfaceDesc(format) == plat::kOk && format.rgbBitCount >= 8 &&
        format.rgbBitCount <= 32) {
        bits = format.rgbBitCount;
    }

    std::uint32_t value = 0xFFFFFFFFu;
    plat::SurfaceDesc desc;
    plat::Result locked = surface->Lock(desc, 0);
    for (int tries = 0; locked == plat::DDERR_WASSTILLDRAWING && tries < kLockRetries; ++tries) {
        locked = surface->Lock(desc, 0);
    }
    if (locked == plat::kOk) {
        // Only the first pixel's bytes are read: a one-pixel surface has no more.
        value = 0;
        if (desc.surface != nullptr) std::memcpy(&value, desc.surface, (bits + 7) / 8);
        if (bits < 32) value &= (1u << bits) - 1u;
        surface->Unlock();
    }

    if (remembered != plat::kInvalidColor && surface->GetDC(dc) == plat::kOk && dc != nullptr) {
        dc->SetPixel(0, 0, remembered);
        surface->ReleaseDC(dc);
    }
    return value;
}

plat::Result SetSurfaceColorKey(plat::Surface* surface, plat::ColorRef rgb) {
    if (surface == nullptr) return plat::kGenericFailure;
    // At depth 32 magenta's pixel value is the colour itself.
    const std::uint32_t key = screenDepth == 32 ? 0xFF00FFu : MatchColor(surface, rgb);
    return surface->SetColorKey(key, key);
}

plat::Result CopyBitmapToSurface(plat::Surface* surface, const plat::Bitmap* bitmap, int x, int y,
                                 int width, int height) {
    if (bitmap == nullptr || surface == nullptr) return plat::kGenericFailure;
    surface->Restore();
    if (width == 0) width = bitmap->Width();
    if (height == 0) height = bitmap->Height();

    plat::SurfaceDesc desc;
    desc.flags = plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
    surface->GetSurfaceDesc(desc);

    plat::DrawContext* dc = nullptr;
    const plat::Result result = surface->GetDC(dc);
    if (result == plat::kOk && dc != nullptr) {
        // The context selects the bitmap into a memory context of its own; when it cannot, the
        // copy draws nothing and only the debugger hears of it.
        if (!dc->StretchBlt(0, 0, static_cast<int>(desc.width), static_cast<int>(desc.height),
                            *bitmap, x, y, width, height)) {
            plat::DebugOutput("createcompatible dc failed\n");
        }
        surface->ReleaseDC(dc);
    }
    return result;
}

plat::Surface* LoadBitmapSurface(plat::Display* display, const char* name, int width, int height) {
    if (display == nullptr || name == nullptr) return nullptr;
    std::unique_ptr<plat::Bitmap> bitmap = LoadNamedBitmap(name);
    if (!bitmap) return nullptr;
    plat::Surface* surface = CreateObjectSurface(display, width != 0 ? width : bitmap->Width(),
                                                 height != 0 ? height : bitmap->Height());
    if (surface == nullptr) return nullptr;
    CopyBitmapToSurface(surface, bitmap.get(), 0, 0, 0, 0);
    return surface;
}

int klDrawCreateObject() {
    int id = 1;
    while (id < kObjectCount && objectTable[id].name[0] != '\0') ++id;
    if (id == kObjectCount) return klDrawError("klDrawCreateObject", "too many objects");

    klDrawObject& object = objectTable[id];
    std::strcpy(object.name, "*");
    object.surface = CreateObjectSurface(directDraw, kObjectWidth, kObjectHeight);
    if (object.surface == nullptr) return klDrawError("klDrawCreateObject", "can't create surface");
    SetSurfaceColorKey(object.surface, plat::Rgb(255, 0, 255));
    object.colorKey = plat::Rgb(255, 0, 255);
    return id;
}

int klDrawSwapObject(const char* name, int id) {
    if (id < 0 || id >= kObjectCount) return 0;
    if (name == nullptr) name = "";
    const std::size_t length = std::strlen(name);
    if (length >= static_cast<std::size_t>(kObjectNameSize)) {
        return klDrawError("klDrawSwapObject", "too long object name");
    }
    klDrawObject& object = objectTable[id];

    klDrawTrace("release\n");
    if (object.surface != nullptr) {
        object.surface->Release();
        object.surface = nullptr;
    }

    klDrawTrace("make filename\n");
    // The object restore passes the entry's own name: the copy may overlap itself.
    std::memmove(object.name, name, length + 1);
    // The entry keeps its colour key; the new surface is given the same one.
    const std::uint32_t key = object.colorKey;

    klDrawTrace("load\n");
    object.surface = LoadBitmapSurface(directDraw, object.name, 0, 0);
    klDrawTrace("reading %s %dbit\n", object.name, screenDepth);

    if (object.surface == nullptr) {
        klDrawTrace("ddloadbitmap failed\n");
        // Once more by hand, from the module's resources only.
        std::unique_ptr<plat::Bitmap> bitmap = plat::LoadBitmapResource(object.name);
        if (!bitmap) return klDrawError("klDrawSwapObject", "can't read bitmap file");
        object.surface = CreateObjectSurface(directDraw, bitmap->Width(), bitmap->Height());
        if (object.surface == nullptr) {
            return klDrawError("klDrawSwapObject", "can't read bitmap file");
        }
        SetSurfaceColorKey(object.surface, key);
        if (CopyBitmapToSurface(object.surface, bitmap.get(), 0, 0, 0, 0) != plat::kOk) {
            return klDrawError("klDrawSwapObject", "can't read bitmap file");
        }
    } else {
        SetSurfaceColorKey(object.surface, key);
    }

    klDrawTrace("ddswap complete %s\n", object.name);
    return 1;
}
