#include "platform/hd_source.h"

namespace plat {

namespace {
HighDefinitionSource source = nullptr;
HighDefinitionUpdate update = nullptr;
CoverHighDefinitionSource coverSource = nullptr;
}  // namespace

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
    hd.context = reinterpret_cast<void*>(static_cast<std::intptr_t>(cover));
    return hd;
}

}  // namespace plat
