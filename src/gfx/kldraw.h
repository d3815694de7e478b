// The klDraw graphics layer: the display in exclusive full-screen mode, its front and back
// surfaces, the 16-bit pixel format, the table of surface objects, presentation and the repair
// of lost surfaces, and the sound device. Plain functions over module state, one instance per
// process, used on the user-interface thread only.
#pragma once

#include <cstdint>

#include "platform/draw_context.h"
#include "platform/surface.h"
#include "platform/types.h"

// The display's 16-bit pixel layout. Each channel is described by its top five bits: a value v
// of 0..31 is (pixel >> shift) & 31 and goes back as v << shift.
struct PixelFormat {
    std::uint8_t blueMask;
    std::uint8_t greenMask;
    std::uint8_t redMask;
    std::uint8_t reservedMask;
    std::uint8_t blueLoss;  // low bits an 8-bit component loses in this channel
    std::uint8_t greenLoss;
    std::uint8_t redLoss;
    std::uint8_t reservedLoss;
    std::uint8_t blueShift;  // bit position of the channel's top five bits
    std::uint8_t greenShift;
    std::uint8_t redShift;
    std::uint8_t reservedShift;
};

inline constexpr int kObjectCount = 256;
inline constexpr int kObjectNameSize = 260;
inline constexpr int kObjectWidth = 320;
inline constexpr int kObjectHeight = 241;
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;
inline constexpr int kSinTableSize = 450;

// One surface object. name: empty when free, "*" without a picture, else the picture's name
// (a bitmap resource name of the module, "#140" for id 140, or a file path).
struct klDrawObject {
    plat::Surface* surface;
    char name[kObjectNameSize];
    std::uint32_t colorKey;  // 0x00BBGGRR whose pixel value is the surface's source key
};

extern plat::WindowHandle displayWindow;  // set by the shell before klDrawInit
extern plat::Display* directDraw;
extern plat::Surface* frontSurface;
extern plat::Surface* backSurface;
extern std::uint8_t screenDepth;
extern PixelFormat pixelFormat;
extern std::int32_t sinTable[kSinTableSize];  // 360 * sin(i degrees); cosine at i + 90
extern klDrawObject objectTable[kObjectCount];

// Display set-up and teardown. klDrawInit returns 1 on success, 0 after a reported failure.
int klDrawInit(std::uint16_t width, std::uint16_t height, std::uint8_t bitsPerPixel);
// Off unless set (and after the test reset). On: klDrawInit keeps the desktop's own mode where
// the platform can show the frames in it, and takes the exclusive mode only where it cannot. The
// high-definition water is drawn at the desktop's resolution, which the exclusive mode replaces.
void klDrawKeepDesktopMode(bool on);
int klDrawTerm();
void klDrawClear();
// Blanks the display, shows the GDI surface, posts WM_CLOSE to displayWindow; returns 0.
int klDrawError(const char* operation, const char* reason);
// Formats a trace line (printf rules, 1024 characters) and writes it nowhere.
void klDrawTrace(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
int ReadPixelFormat(plat::Surface* surface, PixelFormat& pf);
int NormalisePixelFormat(PixelFormat& pf);

// The sound device, opened and closed with the display; it never plays anything.
int OpenSoundDevice();
int CloseSoundDevice();

// Surface objects.
int klDrawCreateObject();
int klDrawSwapObject(const char* name, int id);
// The surface of object `id`: null for an object without one, and for any id that no object
// has (0, which stands for the back surface only as a destination, and ids outside 1..255).
plat::Surface* ObjectSurface(int id);
plat::Surface* LoadBitmapSurface(plat::Display* display, const char* name, int width, int height);
plat::Result CopyBitmapToSurface(plat::Surface* surface, const plat::Bitmap* bitmap, int x, int y,
                                 int width, int height);
plat::Result SetSurfaceColorKey(plat::Surface* surface, plat::ColorRef rgb);
std::uint32_t MatchColor(plat::Surface* surface, plat::ColorRef rgb);

// Presentation and restore.
int klDrawPresent();
void klDrawFlipToGdi();
int klDrawRestore();
int RestoreObjects(int id);
// How many times the object table was restored. An object without a picture ("*") comes back
// with undefined pixels; a client that drew it watches this count and draws it again.
extern std::uint32_t klDrawRestoreCount;
