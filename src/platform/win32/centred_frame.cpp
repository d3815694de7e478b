/*
 * Places a 16-bit frame inside a client area and paints it. DrawCentredFrame takes the target
 * rectangle from FitCentred, blackens what lies outside it and then stretches the pixels into it.
 * Bars and picture never overlap, so the picture is not blackened first.
 */
#include "platform/win32/centred_frame.h"

namespace win32 {

namespace {

// BI_BITFIELDS reads the three masks directly after the header, so this order must stay.
struct FrameInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

}  // namespace

RECT FitCentred(const RECT& area, int frameWidth, int frameHeight) {
    const long w = area.right - area.left;
    const long h = area.bottom - area.top;
    long dw = w;
    long dh = h;
    // Compares the aspects by 64-bit cross products, without rounding. For 640x480 in 1920x1080,
    // 921600 exceeds 691200, so the height stays 1080, the width becomes 1440 and x is 240.
    if (static_cast<long long>(w) * frameHeight <= static_cast<long long>(h) * frameWidth) {
        dh = static_cast<long>(static_cast<long long>(w) * frameHeight / frameWidth);
    } else {
        dw = static_cast<long>(static_cast<long long>(h) * frameWidth / frameHeight);
    }
    const long x = area.left + (w - dw) / 2;
    const long y = area.top + (h - dh) / 2;
    return RECT{x, y, x + dw, y + dh};
}

void DrawCentredFrame(HDC dc, const RECT& client, const std::uint16_t* pixels, int width,
                      int height, const std::uint32_t masks[3]) {
    const RECT to = FitCentred(client, width, height);
    auto* black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    const RECT bars[4] = {{client.left, client.top, client.right, to.top},
                          {client.left, to.bottom, client.right, client.bottom},
                          {client.left, to.top, to.left, to.bottom},
                          {to.right, to.top, client.right, to.bottom}};
    for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) ::FillRect(dc, &bar, black);
    }
    FrameInfo info{};
    info.header.biSize = sizeof info.header;
    // GDI takes rows as padded to four bytes, so packed 16-bit rows need an even width.
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top-down rows
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    for (int i = 0; i < 3; ++i) info.masks[i] = masks[i];
    // Whole pixels, no smoothing: each frame pixel becomes a block of the screen.
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, width,
                    height, pixels, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                    SRCCOPY);
}

}  // namespace win32
