#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_sound.h"

namespace {

// SDL picks its audio driver from SDL_AUDIODRIVER; "dummy" always has a device, an unknown name
// none, which is the case of a machine without sound.
class SdlSound : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv("SDL_AUDIODRIVER", GetParam(), 1);
    }
    void TearDown() override {
        if (hadOld_) {
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    bool hadOld_ = false;
    std::string old_;
};

TEST_P(SdlSound, OpensAndClosesOrReportsThatThereIsNone) {
    bool available = std::string(GetParam()) == "dummy";
    for (int round = 0; round < 2; ++round) {  // the device can be opened again after a close
        plat::SoundDevice* device = nullptr;
        plat::Result r = sdl::CreateAudioDevice(device);
        if (!available) {
            EXPECT_NE(r, 0);
            EXPECT_EQ(device, nullptr);
            continue;
        }
        ASSERT_EQ(r, 0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->SetCooperativeLevel(0, 1), 0);
        plat::SoundBuffer* primary = nullptr;
        EXPECT_EQ(device->CreatePrimaryBuffer(primary), 0);
        ASSERT_NE(primary, nullptr);
        primary->Release();
        device->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlSound, ::testing::Values("dummy", "no-such-driver"));

}  // namespace
