// The preview window: black with the product's logo fitted and centred. It is also the base of
// the full-screen saver window, which inherits its self-deletion and teardown hook.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/draw_context.h"
#include "platform/types.h"
#include "platform/window.h"

// Bitmap resource of the logo (127 by 51, 8 bits per pixel) and the saver's icon.
inline constexpr int kLogoBitmapId = 138;
inline constexpr int kSaverIconId = 139;

class CPreviewWnd : public plat::CWnd {
public:
    explicit CPreviewWnd(bool autoDelete);
    ~CPreviewWnd() override;

    // A visible child covering the client area of `parent`; false when it cannot be made.
    bool Create(plat::WindowHandle parent, const char* caption, int iconId, std::uint32_t id);
    // Black over the client area, then the logo fitted into it.
    void PaintPreview(plat::DrawContext& dc);

    void OnPaint() override;

protected:
    void PostNcDestroy() override;

    std::int32_t autoDelete;
};

// Runs `create` on `wnd`, a new self-deleting window object: returns it when its window
// exists, else null. Either way the caller no longer owns it (a window that was begun and then
// failed has deleted its object already; one that never began is deleted here).
plat::CWnd* CreateSelfDeleting(CPreviewWnd* wnd, const std::function<bool(CPreviewWnd&)>& create);

// Where a picture of bw by bh lands in a client area of cw by ch: shrunk to fit keeping its
// aspect (never enlarged), then centred. An empty rectangle when nothing can be drawn.
plat::Rect FitLogo(int bw, int bh, int cw, int ch);

// Black over all of `client`, then `logo` (may be null) fitted into it.
void PaintLogo(plat::DrawContext& dc, const plat::Rect& client, const plat::Bitmap* logo);
