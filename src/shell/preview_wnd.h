// The preview window: black with the product's logo fitted and centred. It is also the base of
// the full-screen saver window, which inherits its self-deletion and teardown hook.
#pragma once

#include "platform/draw_context.h"
#include "platform/types.h"

// Bitmap resource of the logo (127 by 51, 8 bits per pixel).
inline constexpr int kLogoBitmapId = 138;

// Where a picture of bw by bh lands in a client area of cw by ch: shrunk to fit keeping its
// aspect (never enlarged), then centred. An empty rectangle when nothing can be drawn.
plat::Rect FitLogo(int bw, int bh, int cw, int ch);

// Black over all of `client`, then `logo` (may be null) fitted into it.
void PaintLogo(plat::DrawContext& dc, const plat::Rect& client, const plat::Bitmap* logo);
