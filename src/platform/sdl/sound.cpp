// plat::SoundDevice over an SDL audio device: opened paused, closed again, nothing is played.
//
// Without a sound card ALSA's library prints a dozen "ALSA lib ..." lines on stderr while SDL
// looks for a device. The saver plays nothing and runs on without a sound device, so those
// complaints are not the user's concern: the library's error handler is replaced by one that
// drops them (libasound is the same library SDL loads, so its handler is ours). Everything else
// on stderr, our own messages and SDL's, is left as it is.
#include <SDL.h>
#include <alsa/error.h>

#include "platform/sdl/sdl_sound.h"

namespace sdl {

namespace {

class SilentBuffer final : public plat::SoundBuffer {
public:
    void Release() override { delete this; }

private:
    ~SilentBuffer() override = default;
};

class AudioDevice final : public plat::SoundDevice {
public:
    explicit AudioDevice(SDL_AudioDeviceID id) : id_(id) {}

    // Sharing the device with other programs is what the audio server does anyway.
    plat::Result SetCooperativeLevel(plat::WindowHandle, std::uint32_t) override {
        return plat::kOk;
    }

    plat::Result CreatePrimaryBuffer(plat::SoundBuffer*& out) override {
        out = new SilentBuffer;
        return plat::kOk;
    }

    void Release() override {
        SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        delete this;
    }

private:
    ~AudioDevice() override = default;
    SDL_AudioDeviceID id_;
};

}  // namespace

namespace {

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

plat::Result CreateAudioDevice(plat::SoundDevice*& out) {
    out = nullptr;
    snd_lib_error_set_handler(DropAlsaMessage);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return plat::kGenericFailure;
    }
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr;  // queued audio; nothing is ever queued
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return plat::kGenericFailure;
    }
    out = new AudioDevice(id);
    return plat::kOk;
}

}  // namespace sdl
