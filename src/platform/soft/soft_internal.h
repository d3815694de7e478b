// Shared between the files of the soft display; not for use outside src/platform/soft.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/soft/soft_display.h"

namespace soft {

class SoftSurface;

// What the backend, its displays and its surfaces share. Surfaces and displays keep it alive, so
// releasing them after the backend is gone is safe.
struct SoftState {
    SoftOptions options;
    SoftFaults faults;
    std::vector<SoftSurface*> surfaces;
    int displays = 0;
    int soundDevices = 0;
    std::uint32_t cooperativeLevel = 0;
    bool exclusive = false;
    bool modeSet = false;
    int modeWidth = 0;
    int modeHeight = 0;
    std::shared_ptr<std::vector<std::uint16_t>> screen;
    int screenPitchBytes = 0;
    SoftSurface* primary = nullptr;
    int presents = 0;
    int gdiFlips = 0;

    int PitchFor(int width) const;
    void PresentScreen();
};

class SoftSurface final : public plat::Surface {
public:
    // An off-screen surface with its own zeroed memory.
    SoftSurface(std::shared_ptr<SoftState> state, std::uint32_t caps, int width, int height);
    // The primary surface over the screen memory.
    SoftSurface(std::shared_ptr<SoftState> state, std::uint32_t caps);

    plat::Result Lock(plat::SurfaceDesc& desc, std::uint32_t flags) override;
    plat::Result Unlock() override;
    plat::Result BltFast(std::int32_t x, std::int32_t y, plat::Surface* src,
                         const plat::Rect* srcRect, std::uint32_t flags) override;
    plat::Result Blt(const plat::Rect* dstRect, plat::Surface* src, const plat::Rect* srcRect,
                     std::uint32_t flags, std::uint32_t fillColor) override;
    plat::Result SetColorKey(std::uint32_t low, std::uint32_t high) override;
    plat::Result GetSurfaceDesc(plat::SurfaceDesc& desc) override;
    plat::Result GetDC(plat::DrawContext*& dc) override;
    plat::Result ReleaseDC(plat::DrawContext* dc) override;
    plat::Result Restore() override;
    void Release() override;

    void MarkLost() { lost_ = true; }
    bool ColorKey(std::uint32_t& low, std::uint32_t& high) const {
        low = keyLow_;
        high = keyHigh_;
        return hasKey_;
    }

private:
    ~SoftSurface() override;
    std::uint16_t* Row(int y) const { return pixels_ + y * (pitchBytes_ / 2); }
    bool Busy() const { return locked_ || dc_ != nullptr; }
    bool IsKeyed(std::uint16_t pixel) const;
    // The pixels of `r`, row after row without padding.
    std::vector<std::uint16_t> Snapshot(const plat::Rect& r) const;
    void Written();

    std::shared_ptr<SoftState> state_;
    std::shared_ptr<std::vector<std::uint16_t>> memory_;
    std::uint16_t* pixels_ = nullptr;
    std::uint32_t caps_;
    int width_;
    int height_;
    int pitchBytes_;
    bool lost_ = false;
    bool locked_ = false;
    bool hasKey_ = false;
    std::uint32_t keyLow_ = 0;
    std::uint32_t keyHigh_ = 0;
    std::unique_ptr<SoftDC> dc_;
};

}  // namespace soft
