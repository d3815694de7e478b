/*
 * Shows a black child window with the logo centred in it, and carries the lifetime rules for
 * window objects that delete themselves. CreateSelfDeleting notes the object in beingCreated, runs
 * the creation callback, and learns through the destructor whether the object is already gone.
 * Painting goes from OnPaint through PaintPreview to PaintLogo, which gets its rectangle from
 * FitLogo.
 */
#include "shell/preview_wnd.h"

#include <memory>

#include "image/draw_picture.h"
#include "platform/foreign_window.h"
#include "shell/saver_app.h"

namespace {

// The logo is loaded on the first paint of the process and kept; a failed load is not retried.
const plat::Bitmap* Logo() {
    static const std::unique_ptr<plat::Bitmap> logo = plat::LoadBitmapResource(kLogoBitmapId);
    return logo.get();
}

// The object that CreateSelfDeleting is making a window for; cleared when it deletes itself.
CPreviewWnd* beingCreated = nullptr;

}  // namespace

CPreviewWnd::CPreviewWnd(bool autoDeleteObject) : autoDelete(autoDeleteObject ? 1 : 0) {}

CPreviewWnd::~CPreviewWnd() {
    if (beingCreated == this) beingCreated = nullptr;
}

plat::CWnd* CreateSelfDeleting(CPreviewWnd* wnd, const std::function<bool(CPreviewWnd&)>& create) {
    beingCreated = wnd;
    const bool created = create(*wnd);
    // A window destroyed partway through creation may have freed the object in PostNcDestroy, so
    // wnd can dangle here: only its address is compared, and a second delete is avoided.
    const bool alive = beingCreated == wnd;
    beingCreated = nullptr;
    if (created && alive) return wnd;
    if (alive) delete wnd;
    return nullptr;
}

plat::CWnd* CreatePreviewWindow(plat::WindowHandle parent, const char* caption) {
    return CreateSelfDeleting(new CPreviewWnd(true), [parent, caption](CPreviewWnd& w) {
        return w.Create(parent, caption, 0, 0);
    });
}

bool CPreviewWnd::Create(plat::WindowHandle parent, const char* caption, int iconId,
                         std::uint32_t id) {
    if (parent == 0) return false;
    plat::Rect client;
    if (!plat::GetForeignClientRect(parent, client)) return false;
    const char* cls =
        plat::RegisterWndClass(plat::CS_HREDRAW | plat::CS_VREDRAW, iconId ? iconId : kSaverIconId);
    if (!cls) return false;
    return CreateEx(0, cls, caption, plat::WS_CHILD | plat::WS_VISIBLE, client, parent, id);
}

void CPreviewWnd::PaintPreview(plat::DrawContext& dc) {
    const plat::Bitmap* logo = Logo();
    plat::Rect client;
    GetClientRect(client);
    PaintLogo(dc, client, logo);
}

void CPreviewWnd::OnPaint() {
    plat::PaintContext paint(*this);
    if (paint.dc()) PaintPreview(*paint.dc());
}

void CPreviewWnd::PostNcDestroy() {
    if (CSaverApp* app = GetSaverApp()) app->StopSaver();
    // Must stay last: the object is gone afterwards, so no member may be touched.
    if (autoDelete) delete this;
}

plat::Rect FitLogo(int bw, int bh, int cw, int ch) {
    // A client area without pixels, or a picture without any, leaves nothing to draw.
    if (bw <= 0 || bh <= 0 || cw <= 0 || ch <= 0) return {};
    const FittedSize size = FitPicture(bw, bh, cw, ch, FitClamp::kMayVanish);
    // A 127 by 51 logo in a 152 by 112 area keeps its size: x = 25 / 2 = 12, y = 61 / 2 = 30,
    // giving {12, 30, 139, 81}.
    const int x = (cw - size.width) / 2;
    const int y = (ch - size.height) / 2;
    return {x, y, x + size.width, y + size.height};
}

void PaintLogo(plat::DrawContext& dc, const plat::Rect& client, const plat::Bitmap* logo) {
    dc.FillSolid(client, 0);
    if (!logo) return;
    const int bw = logo->Width();
    const int bh = logo->Height();
    const plat::Rect r = FitLogo(bw, bh, client.right - client.left, client.bottom - client.top);
    // An empty rectangle from FitLogo leaves only the black fill.
    if (r.right <= r.left || r.bottom <= r.top) return;
    dc.StretchBlt(client.left + r.left, client.top + r.top, r.right - r.left, r.bottom - r.top,
                  *logo, 0, 0, bw, bh);
}
