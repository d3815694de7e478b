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

namespace {

bool DecodeBuiltIn(int bitmapId, DibImage& picture) {
    const HdPictureData data = HdBuiltInPicture(bitmapId);
    return data.data && picture.LoadJpegData(data.data, data.size);
}

// Fits a copy of `picture`, which stays as it is for the next size.
bool FitCopy(HdBackground& bg, int width, int height, const DibImage& picture,
             plat::ColorRef fill) {
    DibImage copy;
    if (!copy.CopyFrom(picture.info, picture.bits)) {
        HdFillBackground(bg, width, height, fill);
        return false;
    }
    return HdFitPicture(bg, width, height, copy, fill);
}

}  // namespace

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
    DibImage picture;
    if (!DecodeBuiltIn(bitmapId, picture)) {
        HdFillBackground(bg, width, height, 0);
        return false;
    }
    return HdFitPicture(bg, width, height, picture, 0);
}

bool HdEngineBackground(HdBackground& bg, int width, int height) {
    HdEngineBackdrop backdrop;
    return backdrop.Prepare(bg, width, height);
}

// The engine's background as decoded, with what it was decoded from.
struct HdEngineBackdrop::Decoded {
    // What the engine showed when it was decoded.
    int state = 0, bitmap = 0, object = -1;
    std::string path;
    plat::ColorRef engineFill = 0;

    enum class Kind { Fill, Picture, Object, None } kind = Kind::None;
    DibImage picture;  // Picture: the engine's own picture; Object: its 320 x 240 surface
    plat::ColorRef fill = 0;
    // Picture: its size as decoded, and the largest water asked for, which `picture` is
    // shrunk to fit.
    int decodedWidth = 0, decodedHeight = 0;
    int keepWidth = 0, keepHeight = 0;

    bool From(const CRippleEngine& e) const {
        return e.state == state && e.backgroundBitmap == bitmap && e.backgroundObject == object &&
               e.backgroundPath == path && e.backgroundFill == engineFill;
    }
};

HdEngineBackdrop::HdEngineBackdrop() = default;
HdEngineBackdrop::~HdEngineBackdrop() = default;

void HdEngineBackdrop::Forget() {
    decoded_.reset();
}

namespace {

// The engine's own picture, at 24 bits so that each fit copies it without converting it again.
bool DecodeEnginePicture(const CRippleEngine& e, DibImage& picture) {
    const bool decoded = e.backgroundBitmap != 0 ? DecodeBuiltIn(e.backgroundBitmap, picture)
                                                 : picture.LoadFile(e.backgroundPath.c_str());
    return decoded && picture.ConvertTo24();
}

// Shrinks a picture larger than it needs to be to the size it takes in the largest water asked
// for; a picture that cannot be shrunk (no memory for it) stays as it is.
void KeepWhatIsNeeded(DibImage& picture, int keepWidth, int keepHeight) {
    const HdFittedSize keep = HdFitSize(picture.Width(), picture.Height(), keepWidth, keepHeight);
    if (keep.width > 0 && keep.width < picture.Width() && keep.height < picture.Height())
        picture.Resize(keep.width, keep.height);
}

}  // namespace

std::size_t HdEngineBackdrop::KeptBytes() const {
    return decoded_ != nullptr ? decoded_->picture.BlockSize() : 0;
}

bool HdEngineBackdrop::Prepare(HdBackground& bg, int width, int height) {
    const CRippleEngine& e = RippleEngine;
    if (e.state == 0) {
        HdFillBackground(bg, width, height, 0);
        return false;
    }
    using Kind = Decoded::Kind;
    if (decoded_ == nullptr || !decoded_->From(e)) {
        decoded_ = std::make_unique<Decoded>();
        Decoded& d = *decoded_;
        d.state = e.state;
        d.bitmap = e.backgroundBitmap;
        d.object = e.backgroundObject;
        d.path = e.backgroundPath;
        d.engineFill = e.backgroundFill;
        if (e.state != 2) {
            if (e.backgroundBitmap == 0 && e.backgroundPath.empty()) {
                d.kind = Kind::Fill;
                d.fill = e.backgroundFill;
            } else if (DecodeEnginePicture(e, d.picture)) {
                d.kind = Kind::Picture;
                d.fill = e.backgroundBitmap != 0 ? 0 : e.backgroundFill;
                d.decodedWidth = d.picture.Width();
                d.decodedHeight = d.picture.Height();
                d.keepWidth = std::max(d.keepWidth, width);
                d.keepHeight = std::max(d.keepHeight, height);
                KeepWhatIsNeeded(d.picture, d.keepWidth, d.keepHeight);
            }
        }
    }
    Decoded& d = *decoded_;
    if (d.kind == Kind::Picture && (width > d.keepWidth || height > d.keepHeight)) {
        // Larger water than what is kept was made for: the picture is decoded again for it,
        // unless what is kept is the whole picture already.
        d.keepWidth = std::max(d.keepWidth, width);
        d.keepHeight = std::max(d.keepHeight, height);
        const HdFittedSize need = HdFitSize(d.decodedWidth, d.decodedHeight, width, height);
        DibImage again;
        if ((need.width > d.picture.Width() || need.height > d.picture.Height()) &&
            d.picture.Width() < d.decodedWidth && DecodeEnginePicture(e, again) &&
            again.Width() == d.decodedWidth && again.Height() == d.decodedHeight) {
            KeepWhatIsNeeded(again, d.keepWidth, d.keepHeight);
            d.picture.Swap(again);
        }
    }
    switch (d.kind) {
        case Kind::Fill:
            HdFillBackground(bg, width, height, d.fill);
            return true;
        case Kind::Picture:
            if (FitCopy(bg, width, height, d.picture, d.fill)) return true;
            break;
        case Kind::Object:
            return FitCopy(bg, width, height, d.picture, 0);
        case Kind::None:
            break;
    }
    // Where the engine's own picture cannot be shown, the 320 x 240 one under its standard
    // water is enlarged.
    if (d.kind != Kind::Object) {
        DibImage object;
        if (!ReadObjectPicture(e.backgroundObject, object)) {
            HdFillBackground(bg, width, height, 0);
            return false;
        }
        d.picture.Swap(object);
        d.kind = Kind::Object;
    }
    return FitCopy(bg, width, height, d.picture, 0);
}
