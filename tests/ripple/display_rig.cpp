/*
 * Helpers that make BMP inputs for the tests and read back what was drawn. WriteSolidBmp passes
 * WriteBmp a constant colour; WriteBmp builds the whole file in memory, then writes it under a new
 * TempPath name. The file stays on disk, so the caller removes it by the returned path.
 */
#include "display_rig.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "gfx/kldraw.h"
#include "platform/surface.h"

namespace ripple_test {

std::uint32_t ObjectPixel(int id, int x, int y) {
    plat::Surface* s = objectTable[id].surface;
    plat::SurfaceDesc desc;
    // A pixel here has 16 bits, so this value cannot be mistaken for a colour.
    if (!s || s->Lock(desc, plat::DDLOCK_WAIT) != plat::kOk) return 0xFFFFFFFFu;
    std::uint16_t v = 0;
    // Rows lie pitch bytes apart, which can be more than their pixels fill.
    std::memcpy(&v, static_cast<const std::uint8_t*>(desc.surface) + y * desc.pitch + x * 2, 2);
    s->Unlock();
    return v;
}

std::string TempPath(const std::string& name) {
    // Seeded once per process, so later calls continue the sequence and a repeated name still gets
    // a new prefix.
    static std::mt19937 random{std::random_device{}()};
    return (std::filesystem::temp_directory_path() /
            ("wavelle_" + std::to_string(random()) + "_" + name))
        .string();
}

std::string WriteSolidBmp(const std::string& name, int w, int h, plat::ColorRef rgb) {
    return WriteBmp(name, w, h, [rgb](int, int) { return rgb; });
}

std::string WriteBmp(const std::string& name, int w, int h,
                     const std::function<plat::ColorRef(int x, int y)>& colour) {
    // Rows are padded to a multiple of four bytes: w = 3 needs 9 bytes and takes 12.
    const int stride = (w * 3 + 3) & ~3;
    // The zero fill also supplies the row padding and the header fields not set below, such as no
    // compression.
    std::vector<std::uint8_t> b(static_cast<size_t>(54 + stride * h), 0);
    auto put = [&](size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<std::uint32_t>(stride * h), 4);
    // Rows bottom-up.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(54) + static_cast<size_t>(h - 1 - y) * stride +
                              static_cast<size_t>(x) * 3;
            const plat::ColorRef rgb = colour(x, y);
            // The file stores blue first: 0x00336699 becomes the bytes 33, 66, 99.
            b[at] = static_cast<std::uint8_t>(rgb >> 16);
            b[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
            b[at + 2] = static_cast<std::uint8_t>(rgb);
        }
    const std::string path = TempPath(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    return path;
}

}  // namespace ripple_test
