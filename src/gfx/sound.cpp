// The klDraw layer's sound device, opened and closed with the display by the frame loop; it never
// plays anything.
#include <cstdint>

#include "gfx/kldraw.h"
#include "platform/surface.h"

namespace {

plat::SoundDevice* soundDevice = nullptr;
plat::SoundBuffer* primaryBuffer = nullptr;
std::uint32_t soundReady = 0;

}  // namespace

int CloseSoundDevice() {
    if (soundReady != 0) {
        if (primaryBuffer != nullptr) primaryBuffer->Release();
        if (soundDevice != nullptr) soundDevice->Release();
    }
    // Cleared so that a second close, or an open after it, finds nothing to release twice.
    primaryBuffer = nullptr;
    soundDevice = nullptr;
    soundReady = 0;
    return 1;
}

int OpenSoundDevice() {
    if (soundReady != 0) CloseSoundDevice();  // a second open would leak the first device
    if (plat::DirectSoundCreate(soundDevice) != plat::kOk || soundDevice == nullptr) {
        soundDevice = nullptr;
        soundReady = 0;
        return 0;
    }
    constexpr std::uint32_t kNormalLevel = 1;  // DSSCL_NORMAL
    soundDevice->SetCooperativeLevel(displayWindow, kNormalLevel);
    if (soundDevice->CreatePrimaryBuffer(primaryBuffer) != plat::kOk) primaryBuffer = nullptr;
    soundReady = 1;
    return 1;
}
