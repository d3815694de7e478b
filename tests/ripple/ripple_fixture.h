// A memory surface and a fixture that hands two of them to the ripple engine as its target and
// background objects, so the wave pass can be checked pixel by pixel on any platform.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/kldraw.h"
#include "platform/surface.h"
#include "ripple/ripple_engine.h"

namespace ripple_test {

// 16-bit pixels in ordinary memory with a chosen pitch; counts its locks and can refuse them.
class MemSurface : public plat::Surface {
public:
    MemSurface(int width, int height, int pitchBytes)
        : width_(width),
          height_(height),
          pitch_(pitchBytes),
          bytes_(static_cast<size_t>(pitchBytes * height), 0) {}
    ~MemSurface() override = default;

    plat::Result Lock(plat::SurfaceDesc& desc, std::uint32_t flags) override {
        lastLockFlags = flags;
        if (failLock) return plat::DDERR_SURFACELOST;
        ++locks;
        ++held;
        desc.surface = bytes_.data();
        desc.pitch = pitch_;
        desc.width = static_cast<std::uint32_t>(width_);
        desc.height = static_cast<std::uint32_t>(height_);
        return plat::kOk;
    }
    plat::Result Unlock() override {
        --held;
        return plat::kOk;
    }
    plat::Result BltFast(std::int32_t, std::int32_t, plat::Surface*, const plat::Rect*,
                         std::uint32_t) override {
        return plat::kNotImplemented;
    }
    plat::Result Blt(const plat::Rect*, plat::Surface*, const plat::Rect*, std::uint32_t,
                     std::uint32_t) override {
        return plat::kNotImplemented;
    }
    plat::Result SetColorKey(std::uint32_t, std::uint32_t) override {
        return plat::kNotImplemented;
    }
    plat::Result GetSurfaceDesc(plat::SurfaceDesc&) override { return plat::kNotImplemented; }
    plat::Result GetDC(plat::DrawContext*&) override { return plat::kNotImplemented; }
    plat::Result ReleaseDC(plat::DrawContext*) override { return plat::kNotImplemented; }
    plat::Result Restore() override { return plat::kOk; }
    void Release() override {}

    int pitch() const { return pitch_; }
    std::uint16_t At(int x, int y) const { return AtOffset(y * pitch_ + x * 2); }
    std::uint16_t AtOffset(int byteOffset) const {
        std::uint16_t v;
        std::memcpy(&v, bytes_.data() + byteOffset, 2);
        return v;
    }
    void Set(int x, int y, std::uint16_t v) { SetOffset(y * pitch_ + x * 2, v); }
    void SetOffset(int byteOffset, std::uint16_t v) {
        std::memcpy(bytes_.data() + byteOffset, &v, 2);
    }
    // Every 16-bit word of the memory, padding included, gets a value of its own.
    void FillDistinct(std::uint16_t seed) {
        for (size_t i = 0; i + 1 < bytes_.size(); i += 2)
            SetOffset(static_cast<int>(i), static_cast<std::uint16_t>(seed + i * 7919u));
    }
    void FillAll(std::uint16_t v) {
        for (size_t i = 0; i + 1 < bytes_.size(); i += 2) SetOffset(static_cast<int>(i), v);
    }

    bool failLock = false;
    int locks = 0;
    int held = 0;
    std::uint32_t lastLockFlags = 0;

private:
    int width_, height_, pitch_;
    std::vector<std::uint8_t> bytes_;
};

struct Layout {
    const char* name;
    int redShift, greenShift, blueShift;
    int extraPitch;  // bytes beyond the 640 of a row
};

inline const Layout kLayouts[] = {
    {"565", 11, 6, 0, 0},
    {"565_wide", 11, 6, 0, 24},
    {"555_wide", 10, 5, 0, 10},
};

// Puts two memory surfaces in object slots as the engine's target and background and makes the
// engine ready with zero fields; puts everything back afterwards.
class EngineOnMemory {
public:
    static constexpr int kTargetId = 201;
    static constexpr int kBackgroundId = 202;

    explicit EngineOnMemory(const Layout& layout)
        : target(320, 241, 640 + layout.extraPitch), background(320, 241, 640 + layout.extraPitch) {
        savedFormat_ = pixelFormat;
        savedTarget_ = objectTable[kTargetId].surface;
        savedBackground_ = objectTable[kBackgroundId].surface;
        objectTable[kTargetId].surface = &target;
        objectTable[kBackgroundId].surface = &background;
        pixelFormat.redShift = static_cast<std::uint8_t>(layout.redShift);
        pixelFormat.greenShift = static_cast<std::uint8_t>(layout.greenShift);
        pixelFormat.blueShift = static_cast<std::uint8_t>(layout.blueShift);
        CRippleEngine& e = RippleEngine;
        e.Reset();
        std::memset(e.height, 0, sizeof e.height);
        e.current = 0;
        e.targetObject = kTargetId;
        e.backgroundObject = kBackgroundId;
        e.glossMask = 0;
        e.render = &CRippleEngine::RenderPlain;
        e.refractShift = 7;
        e.decayShift = 6;
        e.calming = false;
        e.weakestDecayShift = 31;
        // The background is the test's own: no restore of an earlier test asks to redraw it.
        e.backgroundRestores = klDrawRestoreCount;
        e.state = 1;
    }
    ~EngineOnMemory() {
        objectTable[kTargetId].surface = savedTarget_;
        objectTable[kBackgroundId].surface = savedBackground_;
        pixelFormat = savedFormat_;
        CRippleEngine& e = RippleEngine;
        e.Reset();
        std::memset(e.height, 0, sizeof e.height);
        e.current = 0;
        e.calming = false;
        e.weakestDecayShift = 31;
        e.targetObject = -1;
        e.backgroundObject = -1;
        e.layer = nullptr;
    }
    EngineOnMemory(const EngineOnMemory&) = delete;
    EngineOnMemory& operator=(const EngineOnMemory&) = delete;

    MemSurface target;
    MemSurface background;

private:
    PixelFormat savedFormat_{};
    plat::Surface* savedTarget_ = nullptr;
    plat::Surface* savedBackground_ = nullptr;
};

}  // namespace ripple_test
