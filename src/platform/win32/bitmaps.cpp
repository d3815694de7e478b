// Bitmaps from the module's resources or from BMP files, loaded by GDI as DIB sections.
#include <memory>
#include <optional>
#include <string>

#include "platform/draw_context.h"
#include "platform/win32/gdi_bitmap.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace win32 {

// Takes over `handle`, which the destructor deletes. With a null handle or a failed GetObjectA the
// size members keep their initial values.
GdiBitmap::GdiBitmap(HBITMAP handle) : handle_(handle) {
    BITMAP info{};
    if (handle_ != nullptr && ::GetObjectA(handle_, sizeof info, &info) != 0) {
        width_ = info.bmWidth;
        // The height is kept positive: a bmHeight of -480 is stored as 480.
        height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    }
}

GdiBitmap::~GdiBitmap() {
    if (handle_ != nullptr) {
        ::DeleteObject(handle_);
    }
}

HBITMAP NativeBitmap(const plat::Bitmap& bitmap) {
    // A bitmap of another class gives null instead of a wrong handle. The handle returned still
    // belongs to `bitmap`, so callers must not delete it.
    const auto* gdi = dynamic_cast<const GdiBitmap*>(&bitmap);
    return gdi != nullptr ? gdi->Handle() : nullptr;
}

namespace {

// Turns a failed load into a null pointer, so callers of the loaders have one thing to test.
std::unique_ptr<plat::Bitmap> Wrap(HANDLE image) {
    if (image == nullptr) {
        return nullptr;
    }
    return std::make_unique<GdiBitmap>(static_cast<HBITMAP>(image));
}

}  // namespace

}  // namespace win32

namespace plat {

std::unique_ptr<Bitmap> LoadBitmapResource(int id) {
    // Resource ids have 16 bits: without this check the cast to WORD would cut 0x1008C to 0x8C and
    // ask for resource 140.
    if (id <= 0 || id > 0xFFFF) {
        return nullptr;
    }
    // The zero sizes, without LR_DEFAULTSIZE, keep the bitmap's own dimensions.
    return win32::Wrap(::LoadImageA(::GetModuleHandleA(nullptr),
                                    MAKEINTRESOURCEA(static_cast<WORD>(id)), IMAGE_BITMAP, 0, 0,
                                    LR_CREATEDIBSECTION));
}

std::unique_ptr<Bitmap> LoadBitmapResource(const char* name) {
    if (name == nullptr || *name == '\0') {
        return nullptr;
    }
    // A name of the form "#140" names resource id 140; LoadImageA understands it as it is.
    return win32::Wrap(
        ::LoadImageA(::GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

std::unique_ptr<Bitmap> LoadBitmapFile(const char* path) {
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    // A path that cannot be widened ends as null before any file is opened.
    const std::optional<std::wstring> wide = winui::WidenExact(path);
    if (!wide) return nullptr;
    return win32::Wrap(::LoadImageW(nullptr, wide->c_str(), IMAGE_BITMAP, 0, 0,
                                    LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

}  // namespace plat
