#include "ripple/hd_present.h"

#include <memory>
#include <vector>

#include "platform/hd_source.h"
#include "ripple/ripple_engine.h"

namespace {

// The presentation's output and the covers' (by the cover's number), and the engine's picture,
// decoded once for the run and fitted for each of them.
struct HdPresentState {
    HdOutput window;
    std::vector<std::unique_ptr<HdOutput>> covers;
    HdEngineBackdrop backdrop;
};

HdPresentState& State() {
    static HdPresentState state;
    return state;
}

bool DrawFrame(std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height) {
    return State().window.Draw(RippleEngine, pixels, pitch, width, height);
}

bool UpdateFrame(std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height, bool kept,
                 std::vector<plat::HighDefinitionRect>& changed) {
    return State().window.Update(RippleEngine, pixels, pitch, width, height, kept, changed);
}

// The output of the cover numbered `cover`, made on first use; null for a number out of range
// (a handful of monitors at most).
HdOutput* CoverOutput(int cover) {
    constexpr int kMostCovers = 64;
    if (cover < 0 || cover >= kMostCovers) return nullptr;
    std::vector<std::unique_ptr<HdOutput>>& covers = State().covers;
    while (covers.size() <= static_cast<std::size_t>(cover))
        covers.push_back(std::make_unique<HdOutput>());
    return covers[static_cast<std::size_t>(cover)].get();
}

bool DrawCoverFrame(int cover, std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height) {
    HdOutput* output = CoverOutput(cover);
    return output != nullptr && output->Draw(RippleEngine, pixels, pitch, width, height);
}

bool UpdateCoverFrame(int cover, std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height,
                      bool kept, std::vector<plat::HighDefinitionRect>& changed) {
    HdOutput* output = CoverOutput(cover);
    return output != nullptr &&
           output->Update(RippleEngine, pixels, pitch, width, height, kept, changed);
}

}  // namespace

bool HdOutput::Draw(const CRippleEngine& e, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                    int height) {
    return Frame(e, pixels, pitch, width, height, false, nullptr);
}

bool HdOutput::Update(const CRippleEngine& e, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                      int height, bool kept, std::vector<plat::HighDefinitionRect>& changed) {
    changed.clear();
    return Frame(e, pixels, pitch, width, height, kept, &changed);
}

bool HdOutput::Frame(const CRippleEngine& e, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                     int height, bool kept, std::vector<HdRect>* changed) {
    if (e.state == 0 || pixels == nullptr || width <= 0 || height <= 0 || pitch < 4LL * width)
        return false;
    const HdGeometry& g = drawer_.Geometry();
    if (!tried_ || g.width != width || g.height != height) {
        // Once per size: a background that cannot be prepared is not tried again every frame.
        drawer_.Resize(width, height);
        const HdGeometry& now = drawer_.Geometry();
        prepared_ = State().backdrop.Prepare(background_, now.waterWidth, now.waterHeight);
        tried_ = true;
        // A new background: what the buffer holds was drawn over another.
        kept = false;
    }
    if (!prepared_) return false;
    const std::int32_t* field = e.height[e.current ^ 1] + CRippleEngine::Cell(0, 0);
    if (changed != nullptr)
        drawer_.Update(field, e.refractShift, e.glossMask, background_, pixels, pitch, kept,
                       *changed);
    else
        drawer_.Draw(field, e.refractShift, e.glossMask, background_, pixels, pitch);
    return true;
}

void UseHighDefinition(bool on) {
    // A new run may show another background, and its covers other sizes.
    HdPresentState& s = State();
    s.window = HdOutput();
    s.covers.clear();
    s.backdrop.Forget();
    plat::SetHighDefinitionSource(on ? DrawFrame : nullptr);
    plat::SetHighDefinitionUpdate(on ? UpdateFrame : nullptr);
    plat::SetCoverHighDefinitionSource(on ? DrawCoverFrame : nullptr);
    plat::SetCoverHighDefinitionUpdate(on ? UpdateCoverFrame : nullptr);
}
