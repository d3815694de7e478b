#include "ripple/hd_background.h"

#include <algorithm>

#include "gfx/kldraw.h"
#include "image/dib_image.h"
#include "platform/pixel_layout.h"
#include "platform/surface.h"
#include "ripple/hd_pictures.h"
#include "ripple/ripple_engine.h"

namespace {

std::uint32_t ToPixel(plat::ColorRef c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The top 320 x 240 pixels of a 16-bit surface as a 24-bit picture, each channel widened by
// repeating its top bits (as GDI reads a 16-bit surface).
bool ReadObjectPicture(int object, DibImage& picture) {
    if (object <= 0 || object >= kObjectCount || !objectTable[object].surface) return false;
    plat::Surface* surface = objectTable[object].surface;
    plat::SurfaceDesc format;
    format.flags = plat::DDSD_PIXELFORMAT;
    if (surface->GetSurfaceDesc(format) != plat::kOk) return false;
    const plat::PixelLayout layout =
        plat::PixelLayout::FromMasks(format.redMask, format.greenMask, format.blueMask);
    plat::SurfaceDesc desc;
    if (surface->Lock(desc, plat::DDLOCK_WAIT) != plat::kOk) return false;
    const bool usable = desc.surface && desc.height >= kWaterHeight &&
                        desc.pitch >= kWaterWidth * 2 &&
                        picture.Allocate(kWaterWidth, kWaterHeight, 24, 0);
    if (usable) {
        for (int y = 0; y < kWaterHeight; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(desc.surface) + y * desc.pitch;
            for (int x = 0; x < kWaterWidth; ++x) {
                const auto pixel = static_cast<std::uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
                PutPixel(picture.info, picture.bits, x, y,
                         (static_cast<std::uint32_t>(layout.red.WidenRepeatOf(pixel)) << 16) |
                             (static_cast<std::uint32_t>(layout.green.WidenRepeatOf(pixel)) << 8) |
                             layout.blue.WidenRepeatOf(pixel));
            }
        }
    }
    surface->Unlock();
    return usable;
}

}  // namespace

HdFittedSize HdFitSize(int width, int height, int targetWidth, int targetHeight) {
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0) return {0, 0};
    const long long w = width, h = height, tw = targetWidth, th = targetHeight;
    // Wider than the target's shape: the target's width; else its height.
    if (w * th >= h * tw)
        return {targetWidth, static_cast<int>(std::max(1LL, std::min(th, h * tw / w)))};
    return {static_cast<int>(std::max(1LL, std::min(tw, w * th / h))), targetHeight};
}

void HdFillBackground(HdBackground& bg, int width, int height, plat::ColorRef fill) {
    bg.Allocate(width, height, ToPixel(fill));
}

bool HdFitPicture(HdBackground& bg, int width, int height, DibImage& picture, plat::ColorRef fill) {
    HdFillBackground(bg, width, height, fill);
    if (!picture.ConvertTo24()) return false;
    const HdFittedSize size = HdFitSize(picture.Width(), picture.Height(), bg.width, bg.height);
    if (size.width == 0 || !picture.Resize(size.width, size.height)) return false;
    const int left = (bg.width - size.width) / 2, top = (bg.height - size.height) / 2;
    for (int y = 0; y < size.height; ++y) {
        std::uint32_t* row = bg.Row(top + y) + left;
        for (int x = 0; x < size.width; ++x) row[x] = PixelAt(picture.info, picture.bits, x, y);
    }
    bg.RepeatEdges();
    return true;
}

bool HdLoadPicture(HdBackground& bg, int width, int height, const std::string& path,
                   plat::ColorRef fill) {
    DibImage picture;
    if (!picture.LoadFile(path.c_str())) {
        HdFillBackground(bg, width, height, fill);
        return false;
    }
    return HdFitPicture(bg, width, height, picture, fill);
}

bool HdLoadBuiltIn(HdBackground& bg, int width, int height, int bitmapId) {
    const HdPictureData data = HdBuiltInPicture(bitmapId);
    DibImage picture;
    if (!data.data || !picture.LoadJpegData(data.data, data.size)) {
        HdFillBackground(bg, width, height, 0);
        return false;
    }
    return HdFitPicture(bg, width, height, picture, 0);
}

bool HdEngineBackground(HdBackground& bg, int width, int height) {
    const CRippleEngine& e = RippleEngine;
    if (e.state == 0) {
        HdFillBackground(bg, width, height, 0);
        return false;
    }
    if (e.state != 2) {
        if (e.backgroundBitmap != 0) {
            if (HdLoadBuiltIn(bg, width, height, e.backgroundBitmap)) return true;
        } else if (e.backgroundPath.empty()) {
            HdFillBackground(bg, width, height, e.backgroundFill);
            return true;
        } else if (HdLoadPicture(bg, width, height, e.backgroundPath, e.backgroundFill)) {
            return true;
        }
    }
    DibImage picture;
    if (!ReadObjectPicture(e.backgroundObject, picture)) {
        HdFillBackground(bg, width, height, 0);
        return false;
    }
    return HdFitPicture(bg, width, height, picture, 0);
}
