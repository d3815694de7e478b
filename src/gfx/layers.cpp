// The layer list and its three draw modes: keyed copy, keyed stretch and software rotation.
#include <algorithm>
#include <cstdint>

#include "gfx/kldraw.h"
#include "gfx/layers.h"

DrawLayer* layerHead = nullptr;

namespace {

// Largest visible box of the rotate mode.
constexpr int kRotateWidth = 640;
constexpr int kRotateHeight = 480;
// The stretch mode stops one short of the screen's edges.
constexpr int kStretchRight = 319;
constexpr int kStretchBottom = 239;

plat::Surface* TargetSurface(int target) {
    return target == 0 ? backSurface : ObjectSurface(target);
}

void RestoreAfterLoss(int target, int object) {
    if (target != 0) RestoreObjects(target);
    RestoreObjects(object);
}

// Fields of a layer are plain ints that client code fills in; edges are worked out in 64 bits
// so that no value can overflow, and only results inside the int range reach a surface.
int Narrow(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int InitLayers() {
    if (layerHead != nullptr) FreeLayers();
    layerHead = new DrawLayer{};
    return 1;
}

DrawLayer* AddLayer(std::uint32_t priority) {
    if (layerHead == nullptr) InitLayers();
    DrawLayer* current = layerHead;
    while (current->next != nullptr && current->next->priority < priority) {
        current = current->next;
    }
    auto* layer = new DrawLayer{};
    layer->next = current->next;
    if (current->next != nullptr) current->next->prev = layer;
    layer->prev = current;
    current->next = layer;
    layer->priority = priority;
    return layer;
}

int DrawLayers() {
    if (layerHead == nullptr) return 1;
    for (DrawLayer* l = layerHead->next; l != nullptr; l = l->next) {
        if (l->visible == 0) continue;
        if (l->stretch != 0) {
            BlitStretch(l->target, l->x, l->y, l->object, l->srcLeft, l->srcTop, l->srcRight,
                        l->srcBottom, Narrow(std::int64_t{l->right} - l->x),
                        Narrow(std::int64_t{l->bottom} - l->y));
        } else if (l->angle != 0) {
            BlitRotate(l->target, l->x, l->y, l->right, l->bottom, l->angle, l->object, l->srcLeft,
                       l->srcTop, l->srcRight, l->srcBottom);
        } else {
            BlitCopy(l->target, l->x, l->y, l->object, l->srcLeft, l->srcTop, l->srcRight,
                     l->srcBottom);
        }
    }
    return 1;
}

int FreeLayers() {
    DrawLayer* layer = layerHead;
    while (layer != nullptr) {
        DrawLayer* next = layer->next;
        delete layer;
        layer = next;
    }
    layerHead = nullptr;
    return 1;
}

int BlitCopy(int target, int x, int y, int object, int srcLeft, int srcTop, int srcRight,
             int srcBottom) {
    plat::Surface* source = ObjectSurface(object);
    if (source == nullptr) return 0;
    plat::Surface* destination = TargetSurface(target);
    if (destination == nullptr) return 0;

    std::int64_t left = srcLeft;
    std::int64_t top = srcTop;
    std::int64_t right = srcRight;
    std::int64_t bottom = srcBottom;
    std::int64_t dx = x;
    std::int64_t dy = y;
    // Clipped to the screen area, whatever the destination's real size.
    if (dx + (right - left) > kScreenWidth) right = left + kScreenWidth - dx;
    if (dy + (bottom - top) > kScreenHeight) bottom = top + kScreenHeight - dy;
    if (dx < 0) {
        left -= dx;
        dx = 0;
    }
    if (dy < 0) {
        top -= dy;
        dy = 0;
    }
    if (right < left || bottom < top) return 0;

    const plat::Rect rect{Narrow(left), Narrow(top), Narrow(right), Narrow(bottom)};
    const plat::Result result = destination->BltFast(
        Narrow(dx), Narrow(dy), source, &rect, plat::DDBLTFAST_SRCCOLORKEY | plat::DDBLTFAST_WAIT);
    if (result == plat::DDERR_SURFACELOST) RestoreAfterLoss(target, object);
    return result == plat::kOk ? 1 : 0;
}

int BlitStretch(int target, int x, int y, int object, int srcLeft, int srcTop, int srcRight,
                int srcBottom, int width, int height) {
    plat::Surface* source = ObjectSurface(object);
    if (source == nullptr) return 0;
    plat::Surface* destination = TargetSurface(target);
    if (destination == nullptr) return 0;

    std::int64_t left = x;
    std::int64_t top = y;
    std::int64_t right = std::int64_t{x} + width;
    std::int64_t bottom = std::int64_t{y} + height;
    std::int64_t sourceBottom = srcBottom;
    // The picture is squeezed into what remains of the box; the last column and row of the
    // screen are never drawn.
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, kStretchRight);
    if (std::int64_t{y} + height > kStretchBottom) {
        bottom = kStretchBottom;
        const std::int64_t sourceHeight = std::int64_t{srcBottom} - srcTop;
        if (sourceHeight <= 0 || height <= 0) return 0;  // nothing that could be scaled
        const std::int64_t factor = height / sourceHeight;
        if (factor > 0) {
            sourceBottom = srcTop + (kStretchBottom - std::int64_t{y}) / factor;
        } else {
            // A shrinking layer: keep the part of the source that maps onto the rows left.
            sourceBottom = srcTop + (kStretchBottom - std::int64_t{y}) * sourceHeight / height;
        }
    }

    const plat::Rect to{Narrow(left), Narrow(top), Narrow(right), Narrow(bottom)};
    const plat::Rect from{srcLeft, srcTop, srcRight, Narrow(sourceBottom)};
    const plat::Result result =
        destination->Blt(&to, source, &from, plat::DDBLT_WAIT | plat::DDBLT_KEYSRC, 0);
    if (result == plat::DDERR_SURFACELOST) RestoreAfterLoss(target, object);
    return result == plat::kOk ? 1 : 0;
}

int BlitRotate(int target, int x, int y, int right, int bottom, int angle, int object, int srcLeft,
               int srcTop, int srcRight, int srcBottom) {
    plat::Surface* source = ObjectSurface(object);
    plat::Surface* destination = TargetSurface(target);
    if (source == nullptr || destination == nullptr) return 0;

    int a = angle % 360;
    if (a < 0) a += 360;

    const std::int64_t boxWidth = std::int64_t{right} - x;
    const std::int64_t boxHeight = std::int64_t{bottom} - y;
    std::int64_t cx0 = x < 0 ? -std::int64_t{x} : 0;
    std::int64_t cx1 = right > kRotateWidth ? kRotateWidth - std::int64_t{x} : boxWidth;
    std::int64_t cy0 = y < 0 ? -std::int64_t{y} : 0;
    std::int64_t cy1 = bottom > kRotateHeight ? kRotateHeight - std::int64_t{y} : boxHeight;
    if (cx1 < cx0 || cy1 < cy0) return 1;

    plat::SurfaceDesc src;
    if (source->Lock(src, plat::DDLOCK_WAIT) != plat::kOk) return 0;
    plat::SurfaceDesc dst;
    if (destination->Lock(dst, plat::DDLOCK_WAIT) != plat::kOk) {
        source->Unlock();
        return 0;
    }

    // Never outside either surface: the box is also clipped to the destination's real size,
    // and a source rectangle that leaves the source surface draws nothing.
    cx1 = std::min<std::int64_t>(cx1, std::int64_t{dst.width} - x);
    cy1 = std::min<std::int64_t>(cy1, std::int64_t{dst.height} - y);
    const bool sourceInside = srcLeft >= 0 && srcTop >= 0 && srcLeft < srcRight &&
                              srcTop < srcBottom && srcRight <= std::int64_t{src.width} &&
                              srcBottom <= std::int64_t{src.height};

    if (sourceInside && cx0 < cx1 && cy0 < cy1 && src.surface != nullptr &&
        dst.surface != nullptr) {
        const auto* from = static_cast<const std::uint16_t*>(src.surface);
        auto* to = static_cast<std::uint16_t*>(dst.surface);
        const std::ptrdiff_t srcPitch = src.pitch / 2;
        const std::ptrdiff_t dstPitch = dst.pitch / 2;
        const std::int64_t sw = std::int64_t{srcRight} - srcLeft;
        const std::int64_t sh = std::int64_t{srcBottom} - srcTop;
        const std::int64_t hw = boxWidth / 2;
        const std::int64_t hh = boxHeight / 2;
        const std::int64_t ox = (boxWidth - sw) / 2;
        const std::int64_t oy = (boxHeight - sh) / 2;
        const std::int64_t sn = sinTable[a];
        const std::int64_t cs = sinTable[a + 90];
        const std::uint16_t key = from[srcTop * srcPitch + srcLeft];

        // u and v in 1/360 pixel, advanced per column; only the visible part is walked, which
        // gives the same sums as walking the whole box.
        for (std::int64_t j = cy0; j < cy1; ++j) {
            std::int64_t u = 360 * hw + (cx0 - hw) * cs - (j - hh) * sn;
            std::int64_t v = 360 * hh + (cx0 - hw) * sn + (j - hh) * cs;
            const std::int64_t rowStart = (y + j) * dstPitch + x;
            for (std::int64_t i = cx0; i < cx1; ++i, u += cs, v += sn) {
                const std::int64_t sx = u / 360 - ox;
                const std::int64_t sy = v / 360 - oy;
                if (sx < 0 || sx >= sw || sy < 0 || sy >= sh) continue;
                const std::uint16_t pixel = from[(srcTop + sy) * srcPitch + srcLeft + sx];
                if (pixel != key) to[rowStart + i] = pixel;
            }
        }
    }

    source->Unlock();
    destination->Unlock();
    return 1;
}
