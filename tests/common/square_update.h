// A high-definition update for the presentations' tests: where the buffer does not hold the frame
// before it draws `whole` over all of it, else only a square of one colour, which it says is all
// that changed. It keeps the `kept` it was given at each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hd_source.h"

namespace testhd {

struct SquareUpdate {
    bool (*whole)(std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height) = nullptr;
    plat::HighDefinitionRect square;
    std::uint32_t colour = 0x10E0F0;
    std::vector<bool> kept;
};
inline SquareUpdate squareUpdate;

// A new run of updates: no calls seen yet.
inline void StartSquareUpdate(bool (*whole)(std::uint8_t*, std::ptrdiff_t, int, int),
                              plat::HighDefinitionRect square) {
    squareUpdate = SquareUpdate{};
    squareUpdate.whole = whole;
    squareUpdate.square = square;
}

inline bool UpdateSquare(std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height,
                         bool kept, std::vector<plat::HighDefinitionRect>& changed) {
    SquareUpdate& u = squareUpdate;
    u.kept.push_back(kept);
    changed.clear();
    if (!kept) {
        if (u.whole == nullptr || !u.whole(pixels, pitch, width, height)) return false;
        changed.push_back({0, 0, width, height});
        return true;
    }
    const plat::HighDefinitionRect& s = u.square;
    for (int y = s.y; y < s.y + s.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pitch);
        for (int x = s.x; x < s.x + s.width; ++x) row[x] = u.colour;
    }
    changed.push_back(s);
    return true;
}

}  // namespace testhd
