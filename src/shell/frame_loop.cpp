#include "shell/frame_loop.h"

#include "gfx/kldraw.h"
#include "gfx/layers.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "settings/settings.h"
#include "shell/engine_run.h"
#include "shell/tasks.h"

std::uint32_t framePeriod = 0;
std::uint32_t nextFrameTime = 0;

bool RunFrame(bool doTasks) {
    // A paint draws at once and restarts the schedule from this moment.
    if (!doTasks) nextFrameTime = plat::TimeGetTime();
    const std::uint32_t now = plat::TimeGetTime();
    // Compared as a difference, so that the clock's wrap after 2^32 ms neither stops the
    // frames for the next 49 days nor lets them run unpaced.
    if (static_cast<std::int32_t>(now - nextFrameTime) >= 0) {
        // From due time to due time: late frames are caught up, never skipped.
        nextFrameTime += framePeriod;
        ProduceFrame(doTasks);
    }
    return true;
}

void ProduceFrame(bool doTasks) {
    if (doTasks) RunTasks();
    DrawLayers();
    klDrawPresent();
}

void SetFrameRate(int fps) {
    // A rate below one frame a second (a damaged caller) is taken as one.
    if (fps < 1) fps = 1;
    framePeriod = static_cast<std::uint32_t>(1000.0 / fps);
    nextFrameTime = plat::TimeGetTime();
}

int StartSystems(plat::WindowHandle window) {
    displayWindow = window;
    klDrawKeepDesktopMode(ClampSetting(&SaverSettingsRecord::wQuality, SaverSettings) == 1);
    if (!klDrawInit(kScreenWidth, kScreenHeight, 16)) {
        klDrawTerm();
        return 1;
    }
    OpenSoundDevice();
    InitLayers();
    InitTasks();
    SetRootSteps(rootSteps);
    SetFrameRate(60);
    return 0;
}

int SystemStartup() {
    plat::CWnd* mainWnd = plat::AfxGetMainWnd();
    if (StartSystems(mainWnd ? mainWnd->GetSafeHwnd() : 0) != 0) {
        if (mainWnd) mainWnd->DestroyWindow();
        return 1;
    }
    return 0;
}

bool SystemShutdown() {
    klDrawTerm();
    CloseSoundDevice();
    FreeLayers();
    return true;
}
