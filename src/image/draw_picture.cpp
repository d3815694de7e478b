/*
 * Works out the size at which a picture fits a target, and uses it to load, shrink and paint a
 * picture file. DrawPictureFitted finishes each step that can report failure before its first call
 * on the context.
 */
#include "image/draw_picture.h"

#include "image/dib_image.h"

FittedSize FitPicture(int width, int height, int targetWidth, int targetHeight, FitClamp clamp) {
    // Without pixels the ratios below would divide by zero.
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0) return FittedSize{0, 0};
    int dw = width;
    int dh = height;
    if (width > targetWidth) {
        dh = static_cast<int>(targetWidth / (static_cast<double>(width) / height));
        dw = targetWidth;
    }
    // Tests the height left by the first step: 800 x 400 into 400 x 100 becomes 400 x 200, then
    // 200 x 100.
    if (dh > targetHeight) {
        dw = static_cast<int>(static_cast<double>(dw) / dh * targetHeight);
        dh = targetHeight;
    }
    // For example, 1000 x 1 into 100 x 100 truncates a height of 0.1 to 0, which is raised to 1
    // here.
    if (clamp == FitClamp::kKeepOnePixel) {
        // A very wide or very tall picture keeps at least one row or column.
        if (dw < 1) dw = 1;
        if (dh < 1) dh = 1;
    }
    return FittedSize{dw, dh};
}

bool DrawPictureFitted(plat::DrawContext& dc, const std::string& path, int width, int height,
                       plat::ColorRef fillColor) {
    if (width <= 0 || height <= 0) return false;
    DibImage picture;
    if (!picture.LoadFile(path.c_str())) return false;
    const FittedSize size =
        FitPicture(picture.Width(), picture.Height(), width, height, FitClamp::kKeepOnePixel);
    if (!picture.Resize(size.width, size.height)) return false;

    const int w = picture.Width();
    const int h = picture.Height();
    dc.FillSolid(plat::Rect{0, 0, width, height}, fillColor);
    dc.SetStretchBltMode(plat::COLORONCOLOR);
    // Source and target sizes match, so nothing is scaled; a spare width of 5 puts 2 columns
    // before the picture and 3 after it.
    dc.StretchDIBits((width - w) / 2, (height - h) / 2, w, h, 0, 0, w, h, picture.bits,
                     picture.info);
    return true;
}
