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

// The size a width x height picture is drawn at in a targetWidth x targetHeight rectangle.
struct FittedSize {
    int width;
    int height;
};
FittedSize FitPicture(int width, int height, int targetWidth, int targetHeight);
