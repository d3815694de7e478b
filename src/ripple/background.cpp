#include "ripple/background.h"

#include <memory>

#include "gfx/kldraw.h"
#include "image/draw_picture.h"
#include "platform/draw_context.h"
#include "platform/surface.h"
#include "ripple/ripple_engine.h"

namespace {

// The device context of a surface, given back on every way out of a scope.
class SurfaceDC {
public:
    explicit SurfaceDC(plat::Surface* surface) : surface_(surface) {
        if (surface_ && surface_->GetDC(dc_) != plat::kOk) dc_ = nullptr;
    }
    ~SurfaceDC() {
        if (dc_) surface_->ReleaseDC(dc_);
    }
    SurfaceDC(const SurfaceDC&) = delete;
    SurfaceDC& operator=(const SurfaceDC&) = delete;
    plat::DrawContext* get() const { return dc_; }

private:
    plat::Surface* surface_;
    plat::DrawContext* dc_ = nullptr;
};

// A new object for the background; its id goes into the engine at once. 0 on failure.
int NewBackgroundObject() {
    RippleEngine.backgroundObject = klDrawCreateObject();
    return RippleEngine.backgroundObject;
}

}  // namespace

bool DrawBackgroundBitmap(int object, int id) {
    if (object <= 0 || object >= kObjectCount) return false;
    SurfaceDC dc(objectTable[object].surface);
    if (!dc.get()) return false;
    // A picture missing from the resources is a failure, not an undefined background.
    std::unique_ptr<plat::Bitmap> bitmap = plat::LoadBitmapResource(id);
    if (!bitmap) return false;
    dc.get()->BitBlt(0, 0, kWaterWidth, kWaterHeight, *bitmap, 0, 0);
    return true;
}

bool DrawBackgroundPicture(int object, const std::string& path, plat::ColorRef fill) {
    if (object <= 0 || object >= kObjectCount) return false;
    SurfaceDC dc(objectTable[object].surface);
    if (!dc.get()) return false;
    if (!path.empty()) return DrawPictureFitted(*dc.get(), path, kWaterWidth, kWaterHeight, fill);
    dc.get()->SetBkColor(fill);
    dc.get()->ExtTextOutOpaque(plat::Rect{0, 0, kWaterWidth, kWaterHeight});
    return true;
}

bool LoadBackgroundBitmap(int id) {
    const int object = NewBackgroundObject();
    if (object == 0) return false;
    return DrawBackgroundBitmap(object, id);
}

bool PaintBackground(const std::string& path, plat::ColorRef fill) {
    const int object = NewBackgroundObject();
    if (object == 0) return false;
    return DrawBackgroundPicture(object, path, fill);
}
