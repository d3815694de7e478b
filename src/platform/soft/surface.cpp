// Soft surfaces: 16-bit pixels in ordinary memory with a pitch that may exceed width * 2.
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/soft/soft_internal.h"

namespace soft {

namespace {

// What a restored surface holds until it is drawn again: its content is undefined, and a
// visible pattern shows code that relies on it.
constexpr std::uint16_t kRestoredPattern = 0x5AA5;

// The right and bottom edges are exclusive, so they may equal the width and height. Empty
// rectangles pass and inverted ones fail, which means a rectangle accepted here never has a
// negative size.
bool Inside(const plat::Rect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
           r.right <= width && r.bottom <= height;
}

}  // namespace

SoftSurface::SoftSurface(std::shared_ptr<SoftState> state, std::uint32_t caps, int width,
                         int height)
    : state_(std::move(state)), caps_(caps), width_(width), height_(height) {
    // Reads state_, not the parameter, which has been moved from. The pitch must be known before
    // the memory is sized by it.
    pitchBytes_ = state_->PitchFor(width_);
    memory_ = std::make_shared<std::vector<std::uint16_t>>(
        static_cast<std::size_t>(pitchBytes_ / 2) * static_cast<std::size_t>(height_), 0);
    pixels_ = memory_->data();
    state_->surfaces.push_back(this);
}

// Shares the screen buffer instead of allocating. A mode must have been set, or memory_ would be
// null here; SoftDisplay::CreateSurface checks that. Holding the shared pointer keeps this buffer
// alive when a later mode brings a new one.
SoftSurface::SoftSurface(std::shared_ptr<SoftState> state, std::uint32_t caps)
    : state_(std::move(state)), caps_(caps) {
    width_ = state_->modeWidth;
    height_ = state_->modeHeight;
    pitchBytes_ = state_->screenPitchBytes;
    memory_ = state_->screen;
    pixels_ = memory_->data();
    state_->primary = this;
    state_->surfaces.push_back(this);
}

// The state holds plain pointers, so the surface must take itself out of the list before it goes,
// or LoseAllSurfaces would reach a dead object. Clearing primary lets another primary be created.
SoftSurface::~SoftSurface() {
    auto& list = state_->surfaces;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (state_->primary == this) state_->primary = nullptr;
}

void SoftSurface::Release() {
    delete this;
}

// Both ends of the key range are included.
bool SoftSurface::IsKeyed(std::uint16_t pixel) const {
    return hasKey_ && pixel >= keyLow_ && pixel <= keyHigh_;
}

// The rectangle must lie inside the surface and must not be empty, as the address of an element is
// taken; both copy methods check this before calling.
std::vector<std::uint16_t> SoftSurface::Snapshot(const plat::Rect& r) const {
    const auto w = static_cast<std::size_t>(r.right - r.left);
    std::vector<std::uint16_t> copy(w * static_cast<std::size_t>(r.bottom - r.top));
    for (int j = r.top; j < r.bottom; ++j) {
        std::memcpy(&copy[static_cast<std::size_t>(j - r.top) * w], Row(j) + r.left, w * 2);
    }
    return copy;
}

// Presents only while this is the primary and its memory is still the current screen. After a mode
// change an old primary goes on writing to its old buffer, and nothing is shown.
void SoftSurface::Written() {
    if (state_->primary == this && memory_ == state_->screen) state_->PresentScreen();
}

// Ignores the lock flags and always exposes the whole surface. The descriptor's flags are added
// to, not replaced. Until Unlock, further locks, copies and drawing contexts answer kSurfaceBusy.
plat::Result SoftSurface::Lock(plat::SurfaceDesc& desc, std::uint32_t) {
    if (lost_) return plat::DDERR_SURFACELOST;
    if (Busy()) return kSurfaceBusy;
    locked_ = true;
    desc.flags |= plat::DDSD_WIDTH | plat::DDSD_HEIGHT | plat::DDSD_PITCH;
    desc.surface = pixels_;
    desc.pitch = pitchBytes_;
    desc.width = static_cast<std::uint32_t>(width_);
    desc.height = static_cast<std::uint32_t>(height_);
    return plat::kOk;
}

// Does not look at lost_, so a surface lost while locked can still be unlocked. It counts as
// written whether or not the caller changed a pixel.
plat::Result SoftSurface::Unlock() {
    if (!locked_) return kInvalidParams;
    locked_ = false;
    Written();
    return plat::kOk;
}

// Copies without scaling or clipping: a rectangle that sticks out on either side fails before any
// pixel is touched. A null source fails the cast and gives kInvalidParams.
plat::Result SoftSurface::BltFast(std::int32_t x, std::int32_t y, plat::Surface* source,
                                  const plat::Rect* srcRect, std::uint32_t flags) {
    auto* src = dynamic_cast<SoftSurface*>(source);
    if (src == nullptr) return kInvalidParams;
    if (lost_ || src->lost_) return plat::DDERR_SURFACELOST;
    if (Busy() || src->Busy()) return kSurfaceBusy;
    const plat::Rect r =
        srcRect != nullptr ? *srcRect : plat::Rect{0, 0, src->width_, src->height_};
    // The source is checked before its size is used, so w and h can't be negative below.
    if (!Inside(r, src->width_, src->height_)) return kInvalidRect;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (!Inside(plat::Rect{x, y, x + w, y + h}, width_, height_)) return kInvalidRect;
    // An empty copy succeeds without Written, so it causes no present.
    if (w == 0 || h == 0) return plat::kOk;

    // Copying within one surface: read from a snapshot of the source rows.
    const std::vector<std::uint16_t> snapshot =
        src == this ? Snapshot(r) : std::vector<std::uint16_t>();
    // The key belongs to the source. Asking for keying when the source has none copies every
    // pixel.
    const bool keyed = (flags & plat::DDBLTFAST_SRCCOLORKEY) != 0 && src->hasKey_;
    for (int j = 0; j < h; ++j) {
        // Since w and h are above 0 here, an empty snapshot can only mean that the source is
        // another surface.
        const std::uint16_t* from =
            snapshot.empty() ? src->Row(r.top + j) + r.left
                             : &snapshot[static_cast<std::size_t>(j) * static_cast<std::size_t>(w)];
        std::uint16_t* to = Row(y + j) + x;
        if (!keyed) {
            // memcpy must not see overlapping ranges; for a copy within one surface the snapshot
            // keeps them apart.
            std::memcpy(to, from, static_cast<std::size_t>(w) * 2);
            continue;
        }
        for (int i = 0; i < w; ++i) {
            if (!src->IsKeyed(from[i])) to[i] = from[i];
        }
    }
    Written();
    return plat::kOk;
}

plat::Result SoftSurface::Blt(const plat::Rect* dstRect, plat::Surface* source,
                              const plat::Rect* srcRect, std::uint32_t flags,
                              std::uint32_t fillColor) {
    if (lost_) return plat::DDERR_SURFACELOST;
    if (Busy()) return kSurfaceBusy;
    const plat::Rect d = dstRect != nullptr ? *dstRect : plat::Rect{0, 0, width_, height_};
    if (!Inside(d, width_, height_)) return kInvalidRect;
    const int dw = d.right - d.left;
    const int dh = d.bottom - d.top;

    // A fill needs no source and ignores one if given. The value is a pixel already in the
    // surface's layout, not a ColorRef, and only its low 16 bits count: 0x12345678 fills with
    // 0x5678.
    if ((flags & plat::DDBLT_COLORFILL) != 0) {
        const auto value = static_cast<std::uint16_t>(fillColor);
        for (int j = d.top; j < d.bottom; ++j) std::fill(Row(j) + d.left, Row(j) + d.right, value);
        Written();
        return plat::kOk;
    }

    auto* src = dynamic_cast<SoftSurface*>(source);
    if (src == nullptr) return kInvalidParams;
    if (src->lost_) return plat::DDERR_SURFACELOST;
    // A copy within one surface passed the Busy test above already.
    if (src != this && src->Busy()) return kSurfaceBusy;
    const plat::Rect s =
        srcRect != nullptr ? *srcRect : plat::Rect{0, 0, src->width_, src->height_};
    if (!Inside(s, src->width_, src->height_)) return kInvalidRect;
    // This order matters: an empty destination is a success with nothing to do, while an empty
    // source for a real destination is an error. Past both tests the divisions by dw and dh and
    // the snapshot are valid.
    if (dw == 0 || dh == 0) return plat::kOk;
    const int sw = s.right - s.left;
    const int sh = s.bottom - s.top;
    if (sw == 0 || sh == 0) return kInvalidRect;

    // Nearest neighbour: destination pixel i shows source pixel i * sw / dw.
    const std::vector<std::uint16_t> snapshot =
        src == this ? Snapshot(s) : std::vector<std::uint16_t>();
    const bool keyed = (flags & plat::DDBLT_KEYSRC) != 0 && src->hasKey_;
    for (int j = 0; j < dh; ++j) {
        // Multiplied in 64 bits before dividing. Shrinking 6 rows to 4 reads rows 0, 1, 3 and 4.
        const int sy = static_cast<int>(static_cast<std::int64_t>(j) * sh / dh);
        const std::uint16_t* from =
            snapshot.empty()
                ? src->Row(s.top + sy) + s.left
                : &snapshot[static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw)];
        std::uint16_t* to = Row(d.top + j) + d.left;
        for (int i = 0; i < dw; ++i) {
            const std::uint16_t pixel = from[static_cast<std::int64_t>(i) * sw / dw];
            if (!keyed || !src->IsKeyed(pixel)) to[i] = pixel;
        }
    }
    Written();
    return plat::kOk;
}

// The ends may come in either order: (31, 0) keys pixels 0 to 31, and equal values key a single
// one. A later call replaces the range.
plat::Result SoftSurface::SetColorKey(std::uint32_t low, std::uint32_t high) {
    hasKey_ = true;
    keyLow_ = std::min(low, high);
    keyHigh_ = std::max(low, high);
    return plat::kOk;
}

// Replaces the descriptor's flags, unlike Lock, and works on lost or busy surfaces too. The memory
// pointer is left null because pixels are reached through Lock or GetDC.
plat::Result SoftSurface::GetSurfaceDesc(plat::SurfaceDesc& desc) {
    desc.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT | plat::DDSD_PITCH |
                 plat::DDSD_PIXELFORMAT;
    desc.caps = caps_;
    desc.width = static_cast<std::uint32_t>(width_);
    desc.height = static_cast<std::uint32_t>(height_);
    desc.pitch = pitchBytes_;
    desc.surface = nullptr;
    desc.rgbBitCount = 16;
    desc.redMask = state_->options.layout.red.mask;
    desc.greenMask = state_->options.layout.green.mask;
    desc.blueMask = state_->options.layout.blue.mask;
    return plat::kOk;
}

// The surface keeps ownership of the context; the caller only borrows it and must hand it back to
// ReleaseDC. Until then Busy holds, so locks and copies are refused.
plat::Result SoftSurface::GetDC(plat::DrawContext*& dc) {
    dc = nullptr;
    if (lost_) return plat::DDERR_SURFACELOST;
    if (Busy()) return kSurfaceBusy;
    PixelBuffer buffer;
    buffer.pixels = pixels_;
    buffer.pitchBytes = pitchBytes_;
    buffer.width = width_;
    buffer.height = height_;
    buffer.layout = state_->options.layout;
    dc_ = std::make_unique<SoftDC>(buffer);
    dc = dc_.get();
    return plat::kOk;
}

plat::Result SoftSurface::ReleaseDC(plat::DrawContext* dc) {
    // The null test is needed because dc_.get() is null too when no context is out, and the two
    // would compare equal.
    if (dc == nullptr || dc != dc_.get()) return kInvalidParams;
    dc_.reset();
    Written();
    return plat::kOk;
}

// A surface that isn't lost keeps its pixels. A lost one is overwritten across its visible width,
// leaving the padding alone, and nothing is presented until the next write.
plat::Result SoftSurface::Restore() {
    if (!lost_) return plat::kOk;
    if (state_->faults.restore) return plat::DDERR_SURFACELOST;
    lost_ = false;
    for (int j = 0; j < height_; ++j) std::fill(Row(j), Row(j) + width_, kRestoredPattern);
    return plat::kOk;
}

}  // namespace soft
