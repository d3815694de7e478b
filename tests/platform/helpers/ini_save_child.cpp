// A process that makes one save of the settings into the INI file of $XDG_CONFIG_HOME and, when
// told to, kills itself with SIGKILL at a given step of the save: what a crash in the middle of
// a save leaves is then on disk.
//
//   ini_save_child A|B [STEP]     exit 0 when saved, 1 when the save failed
#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/posix/ini_store_testing.h"
#include "platform/profile_store.h"
#include "settings/settings.h"

namespace {

int stepsToLive = -1;

void DieAtStep(plat::IniWriteStep) {
    if (stepsToLive-- == 0) raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // The engine ran for one second: TotalTime is written too (A's total wraps past 2^32).
    plat::FakeClock clock(2000);
    plat::SetClockForTesting(&clock);
    SaverSettingsRecord& s = SaverSettings;
    s.startTick = 1000;
    if (std::strcmp(argv[1], "A") == 0) {
        s.wLight = 1;
        s.bkImagePath = "/a/picture.bmp";
        s.TotalTime = 0xFFFFFF00u;
    } else {
        s.wLight = 6;
        s.eCorner = 1;
        s.bkImagePath = "/b/another picture.gif";
        s.TotalTime = 5;
    }
    if (argc > 2) {
        stepsToLive = std::atoi(argv[2]);
        plat::SetIniWriteHook(DieAtStep);
    }
    plat::SetAppProfile(plat::OpenUserProfile("Orvanta", "Wavelle"));
    const bool saved = SaveSettings();
    plat::SetAppProfile(nullptr);
    plat::SetClockForTesting(nullptr);
    return saved ? 0 : 1;
}
