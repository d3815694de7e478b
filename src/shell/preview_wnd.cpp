#include "shell/preview_wnd.h"

plat::Rect FitLogo(int bw, int bh, int cw, int ch) {
    // A client area without pixels, or a picture without any, leaves nothing to draw (and
    // the ratios below would divide by zero).
    if (bw <= 0 || bh <= 0 || cw <= 0 || ch <= 0) return {};
    int dw = bw;
    int dh = bh;
    if (bw > cw) {
        dh = static_cast<int>(cw / (static_cast<double>(bw) / bh));
        dw = cw;
    }
    if (dh > ch) {
        dw = static_cast<int>((static_cast<double>(dw) / dh) * ch);
        dh = ch;
    }
    const int x = (cw - dw) / 2;
    const int y = (ch - dh) / 2;
    return {x, y, x + dw, y + dh};
}

void PaintLogo(plat::DrawContext& dc, const plat::Rect& client, const plat::Bitmap* logo) {
    dc.FillSolid(client, 0);
    if (!logo) return;
    const int bw = logo->Width();
    const int bh = logo->Height();
    const plat::Rect r = FitLogo(bw, bh, client.right - client.left, client.bottom - client.top);
    if (r.right <= r.left || r.bottom <= r.top) return;
    dc.StretchBlt(client.left + r.left, client.top + r.top, r.right - r.left, r.bottom - r.top,
                  *logo, 0, 0, bw, bh);
}
