/*
 * Holds the registered drawing functions as plain pointers, null until set, for the saver's frame
 * and for the covers. SameWaterDraw binds the cover pair to one cover number, and its callbacks
 * look the pointers up again at each call, so a source replaced or cleared later also affects
 * draws already handed out.
 */
#include "platform/hd_source.h"

namespace plat {

namespace {
HighDefinitionSource source = nullptr;
HighDefinitionUpdate update = nullptr;
CoverHighDefinitionSource coverSource = nullptr;
CoverHighDefinitionUpdate coverUpdate = nullptr;
}  // namespace

void SetCoverHighDefinitionUpdate(CoverHighDefinitionUpdate u) {
    coverUpdate = u;
}

void SetHighDefinitionUpdate(HighDefinitionUpdate u) {
    update = u;
}

HighDefinitionUpdate GetHighDefinitionUpdate() {
    return update;
}

void SetHighDefinitionSource(HighDefinitionSource s) {
    source = s;
}

HighDefinitionSource GetHighDefinitionSource() {
    return source;
}

void SetCoverHighDefinitionSource(CoverHighDefinitionSource s) {
    coverSource = s;
}

CoverHighDefinitionSource GetCoverHighDefinitionSource() {
    return coverSource;
}

HighDefinitionDraw SameWaterDraw(int cover) {
    HighDefinitionDraw hd;
    if (coverSource == nullptr) return hd;
    hd.draw = [](void* context, std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height) {
        const CoverHighDefinitionSource s = coverSource;
        return s != nullptr && s(static_cast<int>(reinterpret_cast<std::intptr_t>(context)), pixels,
                                 pitch, width, height);
    };
    // The number itself travels in the pointer (cover 2 as the value 2), so it must never be
    // dereferenced or freed.
    hd.context = reinterpret_cast<void*>(static_cast<std::intptr_t>(cover));
    // Decided now: with no update registered yet, this draw keeps redrawing whole frames even if
    // one is set later.
    if (coverUpdate != nullptr)
        hd.update = [](void* context, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                       int height, bool kept, std::vector<HighDefinitionRect>& changed) {
            const CoverHighDefinitionUpdate u = coverUpdate;
            return u != nullptr && u(static_cast<int>(reinterpret_cast<std::intptr_t>(context)),
                                     pixels, pitch, width, height, kept, changed);
        };
    return hd;
}

}  // namespace plat
