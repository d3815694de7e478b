// The pictures under the high-definition water, prepared once at the water's size of the output:
// a solid colour, or a picture fitted over it (shrunk by box averages when larger, enlarged
// bilinearly when smaller, its aspect kept, centred).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/types.h"
#include "ripple/hd_draw.h"

class DibImage;

// The size a width x height picture takes in a targetWidth x targetHeight area: the largest
// that fits with its aspect kept, larger or smaller than the picture itself; at least one pixel
// each way. A side without pixels gives 0 x 0.
struct HdFittedSize {
    int width, height;
};
HdFittedSize HdFitSize(int width, int height, int targetWidth, int targetHeight);

// A width x height background of the colour `fill` (0x00BBGGRR).
void HdFillBackground(HdBackground& bg, int width, int height, plat::ColorRef fill);
// `picture` (any depth; it is converted to 24 bits and resized in place) fitted over `fill`.
// False when it cannot be converted or resized; `bg` is then the plain fill.
bool HdFitPicture(HdBackground& bg, int width, int height, DibImage& picture, plat::ColorRef fill);
// The large painting of built-in background `bitmapId` (the beach 140, the marine scene 141)
// fitted to width x height. False, with `bg` black, for an id without one (the caller then
// enlarges the 320 x 240 bitmap) or a picture that cannot be decoded.
bool HdLoadBuiltIn(HdBackground& bg, int width, int height, int bitmapId);
// What the ready engine shows under its water, prepared at width x height: the large painting of
// its built-in picture, the user's picture fitted over the fill colour, the fill alone, or the
// 320 x 240 picture of its background object enlarged (the error picture, a built-in picture
// without a painting). False when the engine is not ready or its background cannot be read.
bool HdEngineBackground(HdBackground& bg, int width, int height);

// The same for a presentation whose size changes: the engine's picture is decoded the first
// time and only fitted again at each new size (decoding a large photograph takes far longer
// than fitting it). It is decoded again when the engine's background has changed.
//
// Of a picture larger than its water only what the largest water asked for so far shows is
// kept: the picture as fitted there. A photograph of tens of millions of pixels is not held
// whole for the run. Water of that size or smaller is fitted from what is kept; larger water
// decodes the picture again (or, when its file has gone meanwhile, enlarges what is kept).
class HdEngineBackdrop {
public:
    HdEngineBackdrop();
    ~HdEngineBackdrop();
    HdEngineBackdrop(const HdEngineBackdrop&) = delete;
    HdEngineBackdrop& operator=(const HdEngineBackdrop&) = delete;

    // As HdEngineBackground.
    bool Prepare(HdBackground& bg, int width, int height);
    // Lets the decoded picture go.
    void Forget();
    // The bytes of picture held for the next size.
    std::size_t KeptBytes() const;

private:
    struct Decoded;
    std::unique_ptr<Decoded> decoded_;
};
// The BMP, JPEG or GIF file at `path` fitted over `fill`; false, with `bg` the plain fill, when
// it is of no known kind or cannot be read.
bool HdLoadPicture(HdBackground& bg, int width, int height, const std::string& path,
                   plat::ColorRef fill);
