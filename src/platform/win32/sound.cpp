// plat::SoundDevice over DirectSound: the device is opened and closed, nothing is played.
#include "platform/win32/ddraw_objects.h"
#include "platform/win32/directx_api.h"
#include "platform/win32/system_library.h"

namespace win32 {

namespace {

plat::Result ToResult(HRESULT hr) {
    return static_cast<plat::Result>(hr);
}

using DirectSoundCreateProc = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);

// Holds one reference to the DirectSound buffer, given back in Release. The private destructor
// rules out stack objects and outside deletes, so Release is the way to end it.
class DsBuffer final : public plat::SoundBuffer {
public:
    explicit DsBuffer(IDirectSoundBuffer* buffer) : buffer_(buffer) {}
    void Release() override {
        buffer_->Release();
        delete this;
    }

private:
    ~DsBuffer() override = default;
    IDirectSoundBuffer* buffer_;
};

class DsDevice final : public plat::SoundDevice {
public:
    explicit DsDevice(IDirectSound* sound) : sound_(sound) {}

    plat::Result SetCooperativeLevel(plat::WindowHandle window, std::uint32_t level) override {
        return ToResult(sound_->SetCooperativeLevel(ToHwnd(window), level));
    }

    // out is null on every failure, so a caller can test either the result or the pointer. On
    // success the caller owns the wrapper and ends it with Release.
    plat::Result CreatePrimaryBuffer(plat::SoundBuffer*& out) override {
        out = nullptr;
        // The DirectX 3 form of the description (no 3D algorithm field): 20 bytes on x86.
        // DirectSound accepts it as well as the later, longer form.
        DSBUFFERDESC1 desc{};
        // The size tells DirectSound which form of the description this is. The buffer size and
        // wave format stay zero, as a primary buffer requires.
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        IDirectSoundBuffer* buffer = nullptr;
        HRESULT hr =
            sound_->CreateSoundBuffer(reinterpret_cast<LPCDSBUFFERDESC>(&desc), &buffer, nullptr);
        if (FAILED(hr)) {
            return ToResult(hr);
        }
        if (buffer == nullptr) {
            return plat::kGenericFailure;
        }
        out = new DsBuffer(buffer);
        return plat::kOk;
    }

    void Release() override {
        sound_->Release();
        delete this;
    }

private:
    ~DsDevice() override = default;
    IDirectSound* sound_;
};

}  // namespace

plat::Result CreateDirectSound(plat::SoundDevice*& out) {
    out = nullptr;
    // The lookup runs once, at the first call, and its outcome is kept for the life of the
    // process, a failed one too.
    static const auto create = reinterpret_cast<DirectSoundCreateProc>(
        reinterpret_cast<void*>(SystemProc("dsound.dll", "DirectSoundCreate")));
    if (create == nullptr) {
        return plat::kGenericFailure;
    }
    IDirectSound* sound = nullptr;
    // The null device identifier selects the default sound device.
    HRESULT hr = create(nullptr, &sound, nullptr);
    if (FAILED(hr)) {
        return ToResult(hr);
    }
    if (sound == nullptr) {
        return plat::kGenericFailure;
    }
    // The wrapper takes over the reference that the creation returned.
    out = new DsDevice(sound);
    return plat::kOk;
}

}  // namespace win32
