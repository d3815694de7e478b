// Helpers of the image tests: a private temporary folder, files written from bytes, little-
// endian byte builders for BMP and GIF files, the committed fixtures and their reference pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "image/dib_image.h"

namespace imagetest {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        const auto base = std::filesystem::temp_directory_path();
        for (int i = 0; i < 100; ++i) {
            path_ = base / ("wavelle-image-" + std::to_string(rd()));
            std::error_code ec;
            if (std::filesystem::create_directory(path_, ec)) return;
        }
        ADD_FAILURE() << "no temporary folder";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes `bytes` to the file `name` in the folder and returns its path.
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::string file = (path_ / name).string();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

inline void Append16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Append32(Bytes& b, std::uint32_t v) {
    Append16(b, v & 0xFFFFu);
    Append16(b, v >> 16);
}

inline void Append(Bytes& b, std::initializer_list<int> bytes) {
    for (int v : bytes) b.push_back(static_cast<std::uint8_t>(v));
}

inline Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A BMP file with a 40-byte header: the table entries as 0x00RRGGBB values, and the pixel data
// as given (rows or run-length data). `dataOffset` 0 places the data right after the table.
struct BmpLayout {
    std::int32_t width = 1;
    std::int32_t height = 1;
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> table;
    Bytes data;
    std::uint32_t dataOffset = 0;
};

inline Bytes MakeBmp(const BmpLayout& s) {
    const auto offset =
        s.dataOffset != 0 ? s.dataOffset : static_cast<std::uint32_t>(54 + 4 * s.table.size());
    Bytes b;
    Append(b, {'B', 'M'});
    Append32(b, static_cast<std::uint32_t>(offset + s.data.size()));
    Append32(b, 0);
    Append32(b, offset);
    Append32(b, 40);
    Append32(b, static_cast<std::uint32_t>(s.width));
    Append32(b, static_cast<std::uint32_t>(s.height));
    Append16(b, 1);
    Append16(b, static_cast<unsigned>(s.bitsPerPixel));
    Append32(b, s.compression);
    Append32(b, static_cast<std::uint32_t>(s.data.size()));
    Append32(b, 0);
    Append32(b, 0);
    Append32(b, s.colorsUsed);
    Append32(b, 0);
    for (std::uint32_t c : s.table) Append32(b, c);
    while (b.size() < offset) b.push_back(0);
    b.insert(b.end(), s.data.begin(), s.data.end());
    return b;
}

// A 24-bit BMP of one colour.
inline Bytes SolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    BmpLayout s;
    s.width = width;
    s.height = height;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    s.data.assign(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &s.data[y * stride + 3 * x];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    return MakeBmp(s);
}

// Whether two 0x00BBGGRR colours differ by at most `tolerance` in each component.
inline bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// The 24-bit value (blue + green << 8 + red << 16) of the pixel, y from the top row.
inline std::uint32_t Pixel(const DibImage& image, int x, int y) {
    return PixelAt(image.info, image.bits, x, y);
}

inline std::uint32_t Bgr(unsigned r, unsigned g, unsigned b) {
    return b | (g << 8) | (r << 16);
}

// The committed fixtures (written by tools/make_image_fixtures.sh).
inline std::string Fixture(const std::string& name) {
    return std::string(WAVELLE_SOURCE_DIR) + "/tests/image/fixtures/" + name;
}

// A binary PPM (P6, maxval 255) as rows of red, green, blue from the top.
struct Ppm {
    int width = 0;
    int height = 0;
    Bytes rgb;
};

inline bool ReadPpm(const std::string& path, Ppm& ppm) {
    const Bytes all = ReadAll(path);
    std::size_t pos = 0;
    auto token = [&]() {
        std::string t;
        while (pos < all.size()) {
            const char c = static_cast<char>(all[pos]);
            if (c == '#') {
                while (pos < all.size() && all[pos] != '\n') ++pos;
            } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                if (!t.empty()) break;
                ++pos;
            } else {
                t += c;
                ++pos;
            }
        }
        return t;
    };
    if (token() != "P6") return false;
    ppm.width = std::stoi(token());
    ppm.height = std::stoi(token());
    if (token() != "255") return false;
    ++pos;
    const std::size_t size = static_cast<std::size_t>(ppm.width) * ppm.height * 3;
    if (all.size() < pos + size) return false;
    ppm.rgb.assign(all.begin() + static_cast<std::ptrdiff_t>(pos),
                   all.begin() + static_cast<std::ptrdiff_t>(pos + size));
    return true;
}

// Compares a decoded picture with reference pixels; `tolerance` per channel.
inline ::testing::AssertionResult MatchesPpm(const DibImage& image, const Ppm& ppm, int tolerance) {
    if (image.Width() != ppm.width || image.Height() != ppm.height) {
        return ::testing::AssertionFailure() << "size " << image.Width() << "x" << image.Height()
                                             << ", expected " << ppm.width << "x" << ppm.height;
    }
    if (image.BitsPerPixel() != 24) {
        return ::testing::AssertionFailure() << image.BitsPerPixel() << " bits per pixel";
    }
    int worst = 0;
    int wx = 0;
    int wy = 0;
    for (int y = 0; y < ppm.height; ++y) {
        for (int x = 0; x < ppm.width; ++x) {
            const std::uint32_t v = Pixel(image, x, y);
            const std::uint8_t* p = &ppm.rgb[(static_cast<std::size_t>(y) * ppm.width + x) * 3];
            const int d[3] = {static_cast<int>((v >> 16) & 255) - p[0],
                              static_cast<int>((v >> 8) & 255) - p[1],
                              static_cast<int>(v & 255) - p[2]};
            for (int c : d) {
                if (std::abs(c) > worst) {
                    worst = std::abs(c);
                    wx = x;
                    wy = y;
                }
            }
        }
    }
    if (worst > tolerance) {
        return ::testing::AssertionFailure()
               << "a channel differs by " << worst << " at (" << wx << ", " << wy << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace imagetest
