#include "ripple/hd_background.h"

#include <algorithm>

#include "image/dib_image.h"
#include "ripple/hd_pictures.h"

namespace {

std::uint32_t ToPixel(plat::ColorRef c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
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
    bool loaded = false;
    switch (FileTypeOf(path.c_str())) {
        case PictureType::Bmp:
            loaded = picture.LoadBmp(path.c_str());
            break;
        case PictureType::Jpeg:
            loaded = picture.LoadJpeg(path.c_str());
            break;
        case PictureType::Gif:
            loaded = picture.LoadGif(path.c_str());
            break;
        case PictureType::None:
            break;
    }
    if (!loaded) {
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
