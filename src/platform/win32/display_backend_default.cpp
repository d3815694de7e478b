// Stand-in until the DirectDraw backend lands (its own file replaces this one): every create
// fails, so the saver reports "can't use DirectDraw".
#include "platform/display_backend.h"

namespace plat {

namespace {
class NoDisplayBackend final : public DisplayBackend {
public:
    Result CreateDisplay(Display*& out) override {
        out = nullptr;
        return kGenericFailure;
    }
    Result CreateSound(SoundDevice*& out) override {
        out = nullptr;
        return kGenericFailure;
    }
    int ScreenDepth(WindowHandle) override { return 0; }
};
}  // namespace

DisplayBackend& PlatformDisplayBackend() {
    static NoDisplayBackend backend;
    return backend;
}

}  // namespace plat
