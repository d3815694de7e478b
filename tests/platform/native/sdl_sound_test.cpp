#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/native/scoped_env.h"
#include "platform/sdl/sdl_sound.h"

namespace {

// SDL picks its audio driver from SDL_AUDIODRIVER; "dummy" always has a device, an unknown name
// none, which is the case of a machine without sound.
class SdlSound : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { driver_.emplace("SDL_AUDIODRIVER", GetParam()); }
    void TearDown() override { driver_.reset(); }
    std::optional<testenv::ScopedEnv> driver_;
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
