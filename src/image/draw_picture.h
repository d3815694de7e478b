// The one entry through which the rest of the saver shows a picture file: loaded, shrunk to fit
// (never enlarged), centred and drawn over a fill colour.
#pragma once

#include <string>

#include "platform/draw_context.h"
#include "platform/types.h"

// Draws the picture file at `path` into the rectangle (0, 0)-(width, height) of `dc`, shrunk
// to fit and centred, over `fillColor` (0x00BBGGRR). False, with `dc` untouched, when the file
// is not a BMP, JPEG or GIF by its extension or cannot be read.
bool DrawPictureFitted(plat::DrawContext& dc, const std::string& path, int width, int height,
                       plat::ColorRef fillColor);

// The size a width x height picture is drawn at in a targetWidth x targetHeight rectangle: shrunk
// to fit with its aspect kept, never enlarged. Too wide, it takes the target's width and the
// height that keeps its aspect; then, still too high, the target's height and the width that
// keeps its aspect; each side truncated. `clamp` says what becomes of a side that shrinks below
// one pixel: the picture of a file keeps one row or column (kKeepOnePixel), the preview's logo
// vanishes (kMayVanish). A size or target without pixels gives 0 x 0.
enum class FitClamp { kKeepOnePixel, kMayVanish };
struct FittedSize {
    int width;
    int height;
};
FittedSize FitPicture(int width, int height, int targetWidth, int targetHeight, FitClamp clamp);
