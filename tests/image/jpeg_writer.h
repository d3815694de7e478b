// Writes JPEG files for the tests with the same library the reader uses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace imagetest {

// `rgb`: rows from the top, red, green, blue per pixel (one grey sample when `grey`).
inline bool WriteJpeg(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgb, int quality, bool grey = false,
                      bool progressive = false) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * (grey ? 1 : 3);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + c.next_scanline * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
    return true;
}

// The colours (0x00BBGGRR) of the quadrants of WriteQuadrantJpeg's picture: top left, top
// right, bottom left, bottom right.
inline constexpr std::uint32_t kQuadrantColours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};

// A 640 x 480 picture in four quadrants of kQuadrantColours.
inline bool WriteQuadrantJpeg(const std::string& path) {
    std::vector<std::uint8_t> rgb(640 * 480 * 3);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t c = kQuadrantColours[(y >= 240 ? 2 : 0) + (x >= 320 ? 1 : 0)];
            std::uint8_t* p = &rgb[(y * 640 + x) * 3];
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
        }
    }
    return WriteJpeg(path, 640, 480, rgb, 95);
}

// Points of WriteQuadrantJpeg's picture drawn halved on 320 x 240, with their quadrant.
struct QuadrantProbe {
    int x, y, quadrant;
};
inline constexpr QuadrantProbe kQuadrantProbes[] = {
    {0, 0, 0},   {80, 60, 0},  {155, 115, 0}, {319, 0, 1},   {240, 60, 1},
    {0, 239, 2}, {80, 180, 2}, {319, 239, 3}, {240, 180, 3}, {165, 125, 3}};

}  // namespace imagetest
