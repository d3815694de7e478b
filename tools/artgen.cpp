// Procedural painter for the built-in artwork. Every picture is painted at four times its size
// and box-filtered down, so edges come out anti-aliased. All randomness comes from a fixed hash,
// so the output is the same on every run and every machine.
//
//   artgen OUTDIR
//
// writes OUTDIR/beach.bmp and OUTDIR/marine.bmp (final, 320x240, 24-bit) and the backdrops that
// make_art.sh finishes with ImageMagick: error_bg.ppm, logo_bg.ppm, about_bg.ppm, icon16.pam,
// icon32.pam, icon48.pam. With "pal8 IN.ppm OUT.bmp" or "pal4 IN.ppm OUT.bmp" it instead writes
// an already quantised PPM as an 8-bit or 4-bit palette BMP (the depth is fixed, whatever the
// number of colours actually used). With "large OUTDIR W H" it paints the two backgrounds at
// W x H for the high-definition water, as OUTDIR/beach_hd.ppm and OUTDIR/marine_hd.ppm.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Components count from 0 to 1, but added light may push them higher while painting; Byte clips
// them on output.
struct Col {
    double r = 0, g = 0, b = 0;
};
Col operator+(Col a, Col b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Col operator*(Col a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
// t is not clamped: 0 gives a, 1 gives b, and a value outside that range extrapolates.
Col Mix(Col a, Col b, double t) {
    return a * (1 - t) + b * t;
}
Col Hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
double Clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends. The edges may be given in falling
// order: Smooth(170, 150, y) is 1 up to y = 150 and 0 from 170 on. They must differ, as their
// difference is the divisor.
double Smooth(double e0, double e1, double x) {
    double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// The casts make the arithmetic unsigned, so overflow wraps by definition and negative coordinates
// hash as well. Changing a constant repaints everything that uses noise or random placement.
uint32_t Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps 24 bits and divides by 2^24, so the result is at least 0 and always below 1.
double Rand01(int x, int y, int seed) {
    return (Hash(x, y, seed) & 0xFFFFFF) / 16777216.0;
}

// floor, not a plain cast, keeps negative coordinates in the right cell: -0.3 belongs to cell -1
// with fx 0.7. The eased weights u and v flatten the slope at cell borders, which would otherwise
// show as creases.
double ValueNoise(double x, double y, int seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    double fx = x - xi, fy = y - yi;
    double u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    double a = Rand01(xi, yi, seed), b = Rand01(xi + 1, yi, seed);
    double c = Rand01(xi, yi + 1, seed), d = Rand01(xi + 1, yi + 1, seed);
    return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}
// Each octave is about twice as fine and half as strong as the one before, with a seed of its own.
// Dividing by the summed weights (0.5 + 0.25 + 0.125 = 0.875 for three) keeps the result within 0
// to 1 for any count, which must be at least one.
double Fbm(double x, double y, int seed, int octaves = 5) {
    double s = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        s += amp * ValueNoise(x, y, seed + i * 31);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return s / norm;
}

// A picture painted by a function of continuous coordinates in final-pixel units.
struct Image {
    int w, h;
    // Row by row from the top, w * h entries.
    std::vector<Col> px;
    // Empty for the opaque pictures made by Paint. When Icon fills it, px holds colours already
    // multiplied by this coverage.
    std::vector<double> alpha;
};

// Each pixel is the mean of ss * ss samples taken at the centres of a grid: with ss 4, pixel 0 is
// sampled at 0.125, 0.375, 0.625 and 0.875. shade must depend on its coordinates alone, and its
// cost grows with the square of ss.
template <class F>
Image Paint(int w, int h, F shade, int ss = 4) {
    Image img{w, h, std::vector<Col>(static_cast<size_t>(w * h)), std::vector<double>()};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Col acc;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i)
                    acc = acc + shade(x + (i + 0.5) / ss, y + (j + 0.5) / ss);
            img.px[static_cast<size_t>(y * w + x)] = acc * (1.0 / (ss * ss));
        }
    return img;
}

uint8_t Byte(double v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0));
}

// Low byte first, as BMP requires, whatever the byte order of the machine.
void Put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, unsigned v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered data may fail to reach the disk only at this point.
    return std::fclose(f) == 0 && ok;
}

// Writes a BMP with a 40-byte header: 24-bit when palette is empty, else 8 or 4 bits per pixel
// with the given indexes.
bool WriteBmp(const std::string& path, int w, int h, int bpp, const std::vector<uint8_t>& rgb,
              const std::vector<uint32_t>& palette, const std::vector<uint8_t>& index) {
    // Rows are padded to a multiple of four bytes: 127 pixels at 24 bits need 381 bytes and take
    // 384.
    int rowBytes = ((w * bpp + 31) / 32) * 4;
    // The table always has 2^bpp entries of four bytes, 64 bytes at 4 bits and 1024 at 8, however
    // few colours are in use.
    unsigned paletteBytes = bpp <= 8 ? (1u << bpp) * 4u : 0u;
    // The pixels follow the 14-byte file header, the 40-byte info header and the palette: at byte
    // 54 for 24 bits, 118 for 4 bits and 1078 for 8 bits.
    unsigned offset = 14 + 40 + paletteBytes;
    unsigned size = offset + static_cast<unsigned>(rowBytes * h);
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, size);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, static_cast<unsigned>(w));
    // A positive height means that rows are stored bottom-up, which is why the pixel loop starts
    // at h - 1.
    Put32(b, static_cast<unsigned>(h));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bpp));
    Put32(b, 0);
    Put32(b, static_cast<unsigned>(rowBytes * h));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, bpp <= 8 ? (1u << bpp) : 0u);
    Put32(b, 0);
    if (bpp <= 8) {
        for (unsigned i = 0; i < (1u << bpp); ++i) {
            // Entries past the end of the given palette are written as black.
            uint32_t c = i < palette.size() ? palette[i] : 0;
            // A palette colour is 0xRRGGBB and is stored as blue, green, red and a zero byte.
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
            b.push_back(0);
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        // Zeroed so that the padding has a fixed value and the 4-bit case can OR its halves in.
        std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
        for (int x = 0; x < w; ++x) {
            size_t p = static_cast<size_t>(y * w + x);
            if (bpp == 24) {
                // rgb holds red first, while BMP stores blue first.
                row[static_cast<size_t>(x * 3)] = rgb[p * 3 + 2];
                row[static_cast<size_t>(x * 3 + 1)] = rgb[p * 3 + 1];
                row[static_cast<size_t>(x * 3 + 2)] = rgb[p * 3];
            } else if (bpp == 8) {
                row[static_cast<size_t>(x)] = index[p];
            } else {
                size_t at = static_cast<size_t>(x / 2);
                // Two pixels share a byte, the left one in the high half: indexes 3 and 10 give
                // 0x3A. An index above 15 would spill into its neighbour; the colour limit in
                // Palettise keeps it below.
                row[at] = static_cast<uint8_t>(row[at] | (x % 2 ? index[p] : index[p] << 4));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return WriteFile(path, b);
}

std::vector<uint8_t> ToRgb(const Image& img) {
    std::vector<uint8_t> rgb;
    for (const Col& c : img.px) {
        rgb.push_back(Byte(c.r));
        rgb.push_back(Byte(c.g));
        rgb.push_back(Byte(c.b));
    }
    return rgb;
}

bool WriteBmp24(const std::string& path, const Image& img) {
    return WriteBmp(path, img.w, img.h, 24, ToRgb(img), {}, {});
}

bool WritePpm(const std::string& path, const Image& img) {
    std::string head = "P6\n" + std::to_string(img.w) + " " + std::to_string(img.h) + "\n255\n";
    std::vector<uint8_t> b(head.begin(), head.end());
    std::vector<uint8_t> rgb = ToRgb(img);
    b.insert(b.end(), rgb.begin(), rgb.end());
    return WriteFile(path, b);
}

// Needs an image whose alpha is filled, one entry per pixel, as Icon returns it.
bool WritePam(const std::string& path, const Image& img) {
    std::string head = "P7\nWIDTH " + std::to_string(img.w) + "\nHEIGHT " + std::to_string(img.h) +
                       "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<uint8_t> b(head.begin(), head.end());
    for (size_t i = 0; i < img.px.size(); ++i) {
        double a = img.alpha[i];
        // PAM stores colour that is not multiplied by alpha, so the coverage is divided out again:
        // 0.2 stored at alpha 0.25 becomes 0.8. Fully transparent pixels become black, which
        // avoids a division by zero.
        Col c = a > 0 ? img.px[i] * (1.0 / a) : Col{};
        b.push_back(Byte(c.r));
        b.push_back(Byte(c.g));
        b.push_back(Byte(c.b));
        b.push_back(Byte(a));
    }
    return WriteFile(path, b);
}

// Anti-aliasing helpers in supersampled coordinates: coverage of soft-edged shapes.
double Disc(double x, double y, double cx, double cy, double r, double soft = 0.35) {
    // Signed distance to the rim, negative inside. Coverage is therefore 1 inside, 0.5 on the rim
    // and 0 outside, changing over a band of 2 * soft.
    double d = std::hypot(x - cx, y - cy) - r;
    return 1 - Smooth(-soft, soft, d);
}
double Ellipse(double x, double y, double cx, double cy, double rx, double ry, double soft = 0.3) {
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    // An estimate of the distance, scaled by the shorter radius and exact only for a circle. Along
    // the longer axis the soft edge is wider: with radii 22.5 and 13.5, a soft of 0.6 reaches 1.0
    // outward in x.
    double d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    return 1 - Smooth(-soft, soft, d);
}

// ---------------------------------------------------------------------------------------------
// The beach: a morning sky with a low sun, clouds and a far headland, a turquoise sea with a
// glittering sun path, rolling foam on the shore, wet and dry sand.

const double kHorizon = 100.0;

// The sines add at most 14 either way and the noise 1.5, so the result stays between 152.5 and
// 183.5. BeachSea divides by its distance from kHorizon, so the shore must stay clear of that
// line.
double Shore(double x) {  // y of the water's edge on the sand
    return 168.0 + 10.0 * std::sin(x * 0.021 + 0.6) + 4.0 * std::sin(x * 0.067 + 2.0) +
           3.0 * (Fbm(x * 0.02, 3.3, 91, 3) - 0.5);
}

// Painted back to front: gradient, haze, glow, clouds, sun, headland. The order decides what
// covers what, so clouds pass behind the sun's disc. y must not be negative, because pow would
// then yield NaN.
Col BeachSky(double x, double y) {
    double t = y / kHorizon;
    Col sky = Mix(Hex(0x2E6FC0), Hex(0x8CC4EE), std::pow(t, 1.3));
    sky = Mix(sky, Hex(0xE9F3F8), Smooth(0.75, 1.0, t) * 0.7);
    const double sx = 238, sy = 44;
    double d = std::hypot(x - sx, (y - sy) * 1.1);
    sky = sky + Hex(0xFFE9B0) * (0.55 * std::exp(-d / 40.0));
    sky = sky + Hex(0xFFF6D8) * (0.35 * std::exp(-d / 12.0));
    // Clouds: stretched fbm, lit from the sun side.
    double n = Fbm(x * 0.012, y * 0.045, 7);
    // Limits the clouds to a band: they fade in between y 5 and 35 and out between 70 and 95,
    // short of the horizon.
    double band = Smooth(0.05, 0.35, t) * (1 - Smooth(0.7, 0.95, t));
    double c = Smooth(0.52, 0.72, n) * band;
    double lit = 0.85 + 0.15 * (1 - Clamp01(d / 200.0));
    Col cloud = Mix(Hex(0xC9D8E8), Hex(0xFFFFFF), Clamp01((n - 0.5) * 3.0)) * lit;
    sky = Mix(sky, cloud, c * 0.9);
    // The sun's disc.
    sky = Mix(sky, Hex(0xFFFBEA), Disc(x, y, sx, sy, 9.0, 0.8));
    // A far headland with a hazy green-blue hill on the left.
    double hill = kHorizon - 20.0 * std::exp(-std::pow((x - 40) / 70.0, 2)) -
                  6.0 * std::exp(-std::pow((x - 115) / 30.0, 2)) - 2.5 * Fbm(x * 0.05, 1.0, 13, 4);
    if (y > hill) {
        double depth = Clamp01((y - hill) / 20.0);
        Col land = Mix(Hex(0x6D93A6), Hex(0x4F7C74), depth);
        land = Mix(land, Hex(0x3E6A55), Fbm(x * 0.08, y * 0.2, 17, 3) * 0.5);
        sky = Mix(sky, land, Smooth(-0.4, 0.4, y - hill));
    }
    return sky;
}

Col BeachSea(double x, double y, double shore) {
    double t = (y - kHorizon) / (shore - kHorizon);  // 0 at the horizon, 1 at the shore
    Col deep = Mix(Hex(0x1F5E9C), Hex(0x1B7FA8), Smooth(0.0, 0.5, t));
    Col sea = Mix(deep, Hex(0x2FC1C4), Smooth(0.45, 1.0, t));
    sea = Mix(sea, Hex(0x7FE3D6), Smooth(0.8, 1.0, t) * 0.6);
    // Wave bands: ridges running along the horizon, denser far away.
    double persp = 1.0 / (0.08 + t);
    // persp falls from 12.5 at the horizon to about 0.93 at the shore; the 0.08 in its divisor
    // keeps it finite where t is 0.
    double ridge = std::sin((y - kHorizon) * 0.9 * persp * 0.25 + 4.0 * Fbm(x * 0.03, y * 0.1, 21));
    double nx = Fbm(x * 0.06 * persp * 0.3, y * 0.35, 23, 4);
    sea = sea * (0.93 + 0.07 * ridge + 0.1 * (nx - 0.5));
    // Crest highlights.
    double crest = Smooth(0.62, 0.8, Fbm(x * 0.09, y * 0.8 * persp * 0.25, 29, 4));
    sea = Mix(sea, Hex(0xE8FBFF), crest * 0.35 * (0.3 + 0.7 * t));
    // Sun path: sparkles below the sun, fading with distance from its column.
    double col = std::exp(-std::pow((x - 238) / (18 + 60 * t), 2));
    // The path is centred on x 238, the sun's own x in BeachSky, so the two must move together.
    // Its width grows from 18 at the horizon to 78 at the shore.
    double spark = Smooth(0.7, 0.9, Fbm(x * 0.35, y * 1.3, 37, 3));
    sea = sea + Hex(0xFFF3C8) * (col * (0.18 + 0.9 * spark) * (1 - 0.6 * t));
    // Horizon haze.
    sea = Mix(sea, Hex(0xBFDDEB), (1 - Smooth(0.0, 0.08, t)) * 0.55);
    return sea;
}

Col BeachSand(double x, double y, double shore) {
    double d = y - shore;  // below the water line
    Col dry = Mix(Hex(0xF0DDB0), Hex(0xE4C58E), Smooth(0, 70, d));
    // One random value per quarter pixel, which is one for each of Paint's default samples at 320
    // x 240, so the averaging softens the grain.
    double grain = Rand01(static_cast<int>(x * 4), static_cast<int>(y * 4), 41) - 0.5;
    double dunes = Fbm(x * 0.03, y * 0.06, 43, 4);
    Col sand = dry * (0.94 + 0.1 * dunes + 0.07 * grain);
    // Wet band just above the water: darker, glossy.
    double wet = 1 - Smooth(0, 14 + 4 * std::sin(x * 0.05), d);
    sand = Mix(sand, Hex(0xB89A6C) * (0.95 + 0.05 * grain), wet * 0.75);
    sand = sand + Hex(0xFFFFFF) * (wet * 0.12 * Smooth(0.6, 0.8, Fbm(x * 0.2, y * 0.5, 47, 3)));
    // A few shells and pebbles.
    for (int i = 0; i < 14; ++i) {
        // px and the size come from the hash of i alone, so all samples agree on them. py is
        // measured from the shore at the sampled column, between 16 and 76 below it.
        double px = Rand01(i, 1, 53) * 320, py = shore + 16 + Rand01(i, 2, 53) * 60;
        double r = 0.8 + Rand01(i, 3, 53) * 1.4;
        double cov = Ellipse(x, y, px, py, r * 1.4, r, 0.25);
        Col shell = Rand01(i, 4, 53) > 0.5 ? Hex(0xFFF4EA) : Hex(0xC98E74);
        sand = Mix(sand, shell, cov);
        // The shadow lies slightly right of and below the shell; the factor 1 - cov keeps it from
        // darkening the shell itself.
        sand = sand *
               (1 - 0.25 * Ellipse(x, y, px + 0.7, py + 0.9, r * 1.6, r * 0.9, 0.6) * (1 - cov));
    }
    return sand;
}

// Picks sky, sea or sand by y and hands the same shore value to both lower painters, so that they
// meet on one line. Foam goes on last and covers that seam.
Col Beach(double x, double y) {
    if (y < kHorizon) return BeachSky(x, y);
    double shore = Shore(x);
    // Foam: the rim of the last wave, a lacy band that follows the shore.
    double foamLine = shore + 1.5 * std::sin(x * 0.11);
    Col base = y < shore ? BeachSea(x, y, shore) : BeachSand(x, y, shore);
    double lace = Fbm(x * 0.12, y * 0.5, 61, 4);
    double rim = std::exp(-std::pow((y - foamLine) / 1.8, 2));
    double wash = Smooth(shore - 16, shore - 2, y) * (1 - Smooth(shore - 1, shore + 1.5, y));
    // lace breaks up the wash only, while the rim stays an unbroken line. The sum can pass 1,
    // hence the clamp before it is used as a mixing weight.
    double foam = Clamp01(rim * 0.95 + wash * Smooth(0.45, 0.75, lace) * 0.9);
    // A second line of breaking foam further out.
    double outer = shore - 22 - 5 * std::sin(x * 0.03 + 1.0);
    foam = std::max(foam, std::exp(-std::pow((y - outer) / 1.5, 2)) *
                              Smooth(0.5, 0.7, Fbm(x * 0.07, 5.0, 67, 4)) * 0.85);
    return Mix(base, Hex(0xF7FCFF), foam);
}

// ---------------------------------------------------------------------------------------------
// The marine scene: teal water lit from above by slanting shafts, a rippled sand floor with
// caustics, swaying kelp, rocks with coral, a small school of fish and rising bubbles.

double Floor(double x) {
    // The sines add at most 13 either way and the noise 2, so the floor stays between 175 and 205.
    // Kelp roots are placed by it too.
    return 190.0 + 8.0 * std::sin(x * 0.018 + 1.2) + 5.0 * std::sin(x * 0.05) +
           4.0 * (Fbm(x * 0.03, 7.0, 71, 3) - 0.5);
}

// The three waves sum to between -3 and 3, so v and the result stay within 0 to 1. The ninth power
// leaves thin bright lines where the sum is near zero: v = 0.1 gives about 0.39, v = 0.5 only
// 0.002.
double Caustic(double x, double y) {
    double a = std::sin(x * 0.31 + 2.0 * std::sin(y * 0.23));
    double b = std::sin(y * 0.37 + 2.0 * std::sin(x * 0.19 + 1.0));
    double c = std::sin((x + y) * 0.22 + 1.5 * std::sin(x * 0.13 - y * 0.11));
    double v = std::abs(a + b + c) / 3.0;
    return std::pow(1 - v, 9);
}

// height is measured upwards from the root, width is half the blade's thickness at the root, and
// phase shifts the sway so that blades differ.
struct Kelp {
    double baseX, height, width, phase;
    Col color;
};

// Builds the picture back to front in out. water keeps the plain water colour of this point, and
// the objects painted later mix some of it back in to look distant, so it must be finished before
// out is started.
Col Marine(double x, double y) {
    double t = y / 240.0;
    Col water = Mix(Hex(0x3FB6C9), Hex(0x135E8C), Smooth(0.0, 0.7, t));
    water = Mix(water, Hex(0x0B3966), Smooth(0.6, 1.0, t));
    // The surface seen from below: a bright wavy band at the very top.
    double surf = 1 - Smooth(0, 14, y);
    water =
        water + Hex(0xBFF4FF) * (surf * (0.3 + 0.4 * Smooth(0.4, 0.7, Fbm(x * 0.06, y * 0.2, 73))));
    // Light shafts slanting from upper left.
    double u = x + y * 0.35;
    // Every shaft is a bell curve in u, so points with equal x + 0.35 * y are equally bright, and
    // the 0.35 sets the slant.
    double shaft = 0;
    for (int i = 0; i < 7; ++i) {
        double c = 20 + i * 48 + 14 * Rand01(i, 0, 79);
        double w = 6 + 10 * Rand01(i, 1, 79);
        shaft += std::exp(-std::pow((u - c) / w, 2)) * (0.5 + 0.5 * Rand01(i, 2, 79));
    }
    shaft *= (0.6 + 0.4 * Fbm(u * 0.05, y * 0.01, 83, 3)) * (1 - Smooth(0.1, 0.85, t));
    water = water + Hex(0xCFF7FF) * (0.28 * shaft);
    // Floating specks.
    double speck = Rand01(static_cast<int>(x * 1.3), static_cast<int>(y * 1.3), 89);
    // Only hash values above 0.997 light up, about 3 cells in 1000, and they grow fainter with
    // depth.
    water = water + Hex(0xBFEFFF) * (speck > 0.997 ? 0.25 * (1 - t) : 0.0);

    Col out = water;
    double fy = Floor(x);
    // Far rocks behind the kelp, hazy.
    double rock = 205 - 55 * std::exp(-std::pow((x - 265) / 38.0, 2)) -
                  30 * std::exp(-std::pow((x - 215) / 20.0, 2)) - 8 * Fbm(x * 0.06, 2.0, 97, 4);
    if (y > rock) {
        double shade = Fbm(x * 0.08, y * 0.08, 101, 4);
        Col stone = Mix(Hex(0x1F3F4E), Hex(0x4A6E72), shade);
        stone = stone + Hex(0xA0E8F0) * (0.25 * Caustic(x * 1.2, y * 1.2) * Smooth(170, 150, y));
        out = Mix(out, Mix(stone, water, 0.12), Smooth(-0.5, 0.5, y - rock));
        // Coral fans on the rock.
        for (int i = 0; i < 5; ++i) {
            double cx = 232 + i * 13 + 6 * Rand01(i, 5, 103);
            double cy = rock + 3;
            double cr = 6 + 5 * Rand01(i, 6, 103);
            double ang =
                std::atan2(y - (205 - 55 * std::exp(-std::pow((cx - 265) / 38.0, 2))), x - cx);
            (void)ang;
            double d = std::hypot(x - cx, (y - (165 + 10 * Rand01(i, 7, 103))) * 1.3);
            // A disc cut into ribs by the angle around a point 3 below the rock's edge. As this
            // runs inside the rock's branch, coral appears only in front of rock.
            double fan = (1 - Smooth(cr - 0.6, cr + 0.6, d)) *
                         Smooth(0.3, 0.6, std::abs(std::sin(std::atan2(y - cy, x - cx) * 9)));
            Col cc = i % 2 ? Hex(0xF06A5A) : Hex(0xF6A23C);
            out = Mix(out, Mix(cc, water, 0.2), fan * 0.85);
        }
    }
    // The sand floor with ripple marks and caustics.
    if (y > fy - 1) {
        // The branch begins one pixel above the floor line, so that the whole soft edge from -0.6
        // to 0.6 is painted.
        double depth = y - fy;
        double ripple = std::sin(x * 0.45 + 6 * Fbm(x * 0.02, y * 0.05, 107, 3) + y * 0.1);
        Col sand = Mix(Hex(0xD9C79A), Hex(0xA9946A), Smooth(0, 50, depth));
        sand =
            sand * (0.9 + 0.08 * ripple +
                    0.06 * (Rand01(static_cast<int>(x * 4), static_cast<int>(y * 4), 109) - 0.5));
        sand = sand + Hex(0xE8FFF6) * (0.3 * Caustic(x * 0.8, y * 1.4));
        // The sand near the floor line is the farthest away: it takes up to 35 percent water,
        // falling to none 30 pixels further down.
        sand = Mix(sand, water, 0.35 * (1 - Smooth(0, 30, depth)));
        out = Mix(out, sand, Smooth(-0.6, 0.6, y - fy));
    }
    // Kelp: tapered blades swaying with height.
    static const Kelp kelp[] = {
        {22, 150, 4.5, 0.0, Hex(0x2E8B57)},  {38, 110, 3.5, 1.3, Hex(0x4FA35A)},
        {60, 175, 5.0, 2.1, Hex(0x2A7A4C)},  {84, 95, 3.2, 0.6, Hex(0x6BB35A)},
        {178, 120, 4.0, 1.9, Hex(0x3B9458)}, {196, 80, 3.0, 2.7, Hex(0x5DAA5E)},
        {300, 140, 4.5, 0.9, Hex(0x2E8050)}, {312, 100, 3.2, 2.4, Hex(0x4C9E58)},
    };
    for (const Kelp& k : kelp) {
        // Taken at the blade's own baseX, not at x, so every sample of a blade agrees on where its
        // root is.
        double base = Floor(k.baseX) + 4;
        double h = (base - y) / k.height;  // 0 at the root, 1 at the tip
        if (h < 0 || h > 1) continue;
        // Both terms carry a factor h, so the root stays at baseX, while the tip can swing by at
        // most 14 + 4 = 18 pixels.
        double sway = 14 * h * h * std::sin(h * 3.2 + k.phase) + 4 * h * std::sin(h * 9 + k.phase);
        double cx = k.baseX + sway;
        // Narrows to a quarter of the root's width at the tip, with a ripple of up to 25 percent
        // along the edges.
        double w = k.width * (1 - 0.75 * h) * (1 + 0.25 * std::sin(h * 20 + k.phase));
        double cov = 1 - Smooth(w - 0.5, w + 0.5, std::abs(x - cx));
        cov *= 1 - Smooth(0.96, 1.0, h);
        double side = (x - cx) / std::max(w, 0.1);
        Col blade = k.color * (0.8 + 0.3 * (1 - std::abs(side)) + 0.15 * (1 - h));
        blade = Mix(blade, water, 0.15 + 0.2 * (1 - t));
        out = Mix(out, blade, cov);
    }
    // Fish: a small school of striped orange fish and two blue ones, facing both ways.
    struct Fish {
        // x and y are the body's centre. dir is 1 for a fish facing right and -1 for one facing
        // left; multiplying by it mirrors the same shape.
        double x, y, len, dir;
        Col body, stripe;
    };
    static const Fish fish[] = {
        {118, 78, 17, 1, Hex(0xFF8A1E), Hex(0xFFFFFF)},
        {140, 92, 13, 1, Hex(0xFF9A2E), Hex(0xFFFFFF)},
        {102, 100, 12, 1, Hex(0xFF8A1E), Hex(0xFFFFFF)},
        {230, 58, 15, -1, Hex(0x2C6FE0), Hex(0xFFE14A)},
        {258, 70, 11, -1, Hex(0x2C6FE0), Hex(0xFFE14A)},
        {150, 140, 10, -1, Hex(0xFFD23A), Hex(0x3A3A50)},
    };
    for (const Fish& f : fish) {
        double lx = (x - f.x) * f.dir, ly = y - f.y;  // lx > 0 toward the head
        double rx = f.len * 0.5, ry = f.len * 0.28;
        double body = Ellipse(lx, ly, 0, 0, rx, ry, 0.35);
        // Tail: a triangle behind the body.
        double tx = -lx - rx * 0.85;
        // tx counts backwards from 85 percent of the half length, so the tail starts inside the
        // body and leaves no gap. It widens by 0.9 to each side per pixel and ends at 0.38 of the
        // length.
        double tail = 0;
        if (tx > 0 && tx < f.len * 0.38) {
            double half = tx * 0.9;
            tail = 1 - Smooth(half - 0.4, half + 0.4, std::abs(ly));
            tail *= 1 - Smooth(f.len * 0.34, f.len * 0.38, tx);
        }
        double cov = std::max(body, tail);
        if (cov <= 0) continue;
        double stripeBand = std::abs(std::sin((lx / rx) * 4.2 + 0.6));
        // Stripes lie where the sine is close to zero: full below 0.05, gone above 0.15. The
        // factor body keeps them off the tail.
        Col c = Mix(f.body, f.stripe, body * Smooth(0.85, 0.95, 1 - stripeBand) * 0.9);
        c = c * (1.05 - 0.35 * Smooth(-ry, ry, ly));  // lit from above
        c = Mix(c, water, 0.12);
        // Eye.
        double eye = Disc(lx, ly, rx * 0.55, -ry * 0.2, f.len * 0.06, 0.25);
        c = Mix(c, Hex(0x101018), eye);
        out = Mix(out, c, cov);
    }
    // Bubbles rising on the right of the kelp.
    for (int i = 0; i < 12; ++i) {
        double bx = 70 + 6 * std::sin(i * 1.7) + Rand01(i, 8, 113) * 6;
        double by = 30 + i * 11 + Rand01(i, 9, 113) * 5;
        double br = 1.0 + Rand01(i, 10, 113) * 1.8;
        // Taking away 70 percent of a disc 0.7 smaller leaves a bright rim around a faint middle
        // of 0.3.
        double ring = Disc(x, y, bx, by, br, 0.3) - Disc(x, y, bx, by, br - 0.7, 0.3) * 0.7;
        double hi = Disc(x, y, bx - br * 0.35, by - br * 0.35, br * 0.3, 0.25);
        out = Mix(out, Hex(0xE6FCFF), Clamp01(ring * 0.7 + hi * 0.9));
    }
    // Vignette toward the deep corners.
    double vx = (x - 160) / 160, vy = (y - 120) / 120;
    // The squared distance is 0 in the centre, 1 at the middle of each side and about 2 in the
    // corners, so the darkening there is 0, 9 and 18 percent.
    out = out * (1 - 0.18 * Smooth(0.6, 1.4, vx * vx + vy * vy));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Backdrops for the small pictures: soft water with concentric rings.

Col WaterBackdrop(double x, double y, double w, double h, double cx, double cy, Col top,
                  Col bottom) {
    Col c = Mix(top, bottom, y / h);
    double d = std::hypot(x - cx, (y - cy) * 1.6);
    // Rings lie about 18 pixels apart (2 pi / 0.35) whatever the picture's size, while their
    // fading scales with its width.
    double rings = std::sin(d * 0.35) * std::exp(-d / (0.6 * w));
    c = c + Hex(0xFFFFFF) * (0.08 * rings + 0.05 * (Fbm(x * 0.05, y * 0.05, 131, 3) - 0.5));
    return c;
}

// The icon: a drop falling onto rings of water, on a transparent ground.
Image Icon(int size) {
    // Samples by its own loop because coverage must be summed beside colour, which Paint does not
    // do. 64 samples per pixel keep the shapes smooth even at 16 x 16.
    const int ss = 8;
    Image img{size, size, std::vector<Col>(static_cast<size_t>(size * size)),
              std::vector<double>(static_cast<size_t>(size * size))};
    // The shapes are laid out on a 48 x 48 grid and samples are scaled back to it: at size 16, s
    // is 1/3 and a sample at 8 lands on 24.
    double s = size / 48.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Col acc;
            double a = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    double px = (x + (i + 0.5) / ss) / s, py = (y + (j + 0.5) / ss) / s;
                    // A round pool of water.
                    double pool = Ellipse(px, py, 24, 33, 22.5, 13.5, 0.6);
                    // Stretching y by 22.5 / 13.5 gives d equal values along ellipses of the
                    // pool's shape and 22.5 on its rim, so rings and shading follow the outline.
                    double d = std::hypot(px - 24, (py - 33) * 22.5 / 13.5);
                    Col water = Mix(Hex(0x7FD8F2), Hex(0x1660B8), Clamp01(d / 23.0));
                    // The sixth power narrows the rings, and the test on d leaves the pool's
                    // middle plain.
                    double ring = std::pow(std::abs(std::sin(d * 0.42)), 6) * (d > 3 ? 1 : 0);
                    water = Mix(water, Hex(0xEAFBFF), ring * 0.75);
                    // The drop: a teardrop above the pool.
                    double dx = px - 24, dy = py - 14;
                    double drop = 0;
                    if (dy > -12) {
                        // Above the drop's centre the half width grows from 0 at dy = -12 to 6.5
                        // at dy = 0, where it joins the circle of radius 6.5 that forms the lower
                        // part without a step.
                        double r = dy < 0 ? 6.5 * std::sqrt(Clamp01((dy + 12) / 12.0)) *
                                                (0.35 + 0.65 * Clamp01((dy + 12) / 12.0))
                                          : 6.5;
                        double dd = dy < 0 ? std::abs(dx) - r : std::hypot(dx, dy) - 6.5;
                        drop = 1 - Smooth(-0.5, 0.5, dd);
                    }
                    Col dropC = Mix(Hex(0x9EE6FF), Hex(0x2A7FD4), Clamp01((dx + 6) / 12.0));
                    dropC =
                        Mix(dropC, Hex(0xFFFFFF), Ellipse(px, py, 21.5, 15, 1.6, 2.6, 0.5) * 0.9);
                    double cov = std::max(pool, drop);
                    Col c = Mix(water, dropC, drop);
                    // Weighting by coverage keeps empty samples from darkening the edges once
                    // WritePam divides the alpha out.
                    acc = acc + c * cov;
                    a += cov;
                }
            size_t p = static_cast<size_t>(y * size + x);
            img.px[p] = acc * (1.0 / (ss * ss));
            img.alpha[p] = a / (ss * ss);
        }
    return img;
}

// Reads a binary PPM (P6, maxval 255).
bool ReadPpm(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgb) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int maxval = 0;
    // The limits keep w * h * 3 within an int: 4095 x 4095 needs 50,307,075 bytes. fgetc takes
    // exactly the one separator after maxval; a trailing space in the format would also swallow
    // pixel bytes that look like white space. A header with comment lines is refused.
    bool ok = std::fscanf(f, "P6 %d %d %d", &w, &h, &maxval) == 3 && maxval == 255 && w > 0 &&
              h > 0 && w < 4096 && h < 4096 && std::fgetc(f) != EOF;
    if (ok) {
        rgb.resize(static_cast<size_t>(w * h * 3));
        ok = std::fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
    }
    std::fclose(f);
    return ok;
}

int Palettise(int bpp, const std::string& in, const std::string& out) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    if (!ReadPpm(in, w, h, rgb)) {
        std::fprintf(stderr, "cannot read %s\n", in.c_str());
        return 1;
    }
    // slot finds the index of a colour and palette holds the reverse. Indexes are given in order
    // of first appearance from the top left, so the same input yields the same file.
    std::map<uint32_t, uint8_t> slot;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> index(static_cast<size_t>(w * h));
    for (size_t p = 0; p < index.size(); ++p) {
        uint32_t c =
            (uint32_t{rgb[p * 3]} << 16) | (uint32_t{rgb[p * 3 + 1]} << 8) | rgb[p * 3 + 2];
        auto it = slot.find(c);
        if (it == slot.end()) {
            // Tested before the index is narrowed to a byte: pal8 refuses the 257th colour and
            // pal4 the 17th, and no output is written then.
            if (palette.size() >= (1u << bpp)) {
                std::fprintf(stderr, "%s has more than %u colours\n", in.c_str(), 1u << bpp);
                return 1;
            }
            it = slot.emplace(c, static_cast<uint8_t>(palette.size())).first;
            palette.push_back(c);
        }
        index[p] = it->second;
    }
    return WriteBmp(out, w, h, bpp, rgb, palette, index) ? 0 : 1;
}

}  // namespace

// The two backgrounds painted again at width x height for the high-definition water: the same
// scene in the same coordinates, sampled finer (2 x 2 samples per pixel).
int PaintLarge(const std::string& dir, int width, int height) {
    // Returns 2, the same code as wrong usage. Text that atoi cannot read becomes 0 and ends here
    // as well.
    if (width < 320 || height < 240 || width > 8192 || height > 8192) return 2;
    // Factors back to the 320 x 240 scene: at width 1920, sx is 1/6 and a sample at 960.25 lands
    // on about 160.04.
    const double sx = 320.0 / width, sy = 240.0 / height;
    bool ok =
        WritePpm(dir + "/beach_hd.ppm",
                 Paint(
                     width, height, [=](double x, double y) { return Beach(x * sx, y * sy); }, 2));
    ok = WritePpm(
             dir + "/marine_hd.ppm",
             Paint(
                 width, height, [=](double x, double y) { return Marine(x * sx, y * sy); }, 2)) &&
         ok;
    return ok ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 4 && (std::strcmp(argv[1], "pal8") == 0 || std::strcmp(argv[1], "pal4") == 0))
        return Palettise(argv[1][3] == '8' ? 8 : 4, argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "large") == 0)
        return PaintLarge(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR | artgen pal8|pal4 IN.ppm OUT.bmp\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = WriteBmp24(dir + "/beach.bmp", Paint(320, 240, Beach));
    // The write stands before && ok so that it still happens after an earlier failure; one failed
    // file does not stop the others, yet the exit code becomes 1.
    ok = WriteBmp24(dir + "/marine.bmp", Paint(320, 240, Marine)) && ok;
    ok = WritePpm(dir + "/error_bg.ppm", Paint(320, 240,
                                               [](double x, double y) {
                                                   return WaterBackdrop(x, y, 320, 240, 160, 120,
                                                                        Hex(0xD8F0FB),
                                                                        Hex(0x9FD3EE));
                                               })) &&
         ok;
    ok =
        WritePpm(dir + "/logo_bg.ppm", Paint(127, 51,
                                             [](double x, double y) {
                                                 return WaterBackdrop(x, y, 127, 51, 100, 40,
                                                                      Hex(0x1E78C8), Hex(0x0B3F7A));
                                             })) &&
        ok;
    ok = WritePpm(dir + "/about_bg.ppm", Paint(328, 121,
                                               [](double x, double y) {
                                                   return WaterBackdrop(x, y, 328, 121, 270, 80,
                                                                        Hex(0xE4F5FC),
                                                                        Hex(0x8CCBEA));
                                               })) &&
         ok;
    // Each size is painted from the same design instead of being scaled from another, so its edges
    // are filtered for its own pixels.
    for (int size : {16, 32, 48})
        ok = WritePam(dir + "/icon" + std::to_string(size) + ".pam", Icon(size)) && ok;
    return ok ? 0 : 1;
}
