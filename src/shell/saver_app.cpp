#include "shell/saver_app.h"

#include <string>

#include "platform/clock.h"
#include "platform/system.h"
#include "platform/window.h"
#include "settings/settings.h"
#include "shell/command_line.h"
#include "shell/frame_loop.h"

namespace {

// How often a run whose window cannot be seen looks whether it can be again.
constexpr std::uint32_t kUnseenLookMs = 200;

}  // namespace

CSaverApp::CSaverApp() = default;

CSaverApp::~CSaverApp() = default;

CSaverApp* GetSaverApp() {
    return dynamic_cast<CSaverApp*>(plat::AfxGetApp());
}

int CSaverApp::ParseCommandLine(plat::WindowHandle& windowHandle) {
    return ParseCommandLine(plat::GetCommandLineA(), windowHandle);
}

int CSaverApp::ParseCommandLine(const char* commandLine, plat::WindowHandle& windowHandle) {
    return ParseSaverCommandLine(commandLine, windowHandle);
}

bool CSaverApp::InitInstance() {
    SetRegistryKey(kCompanyName);
    SetProfileName(kProductTitle);
    LoadSettings();

    plat::WindowHandle windowHandle = 0;
    const plat::WindowHandle hackTarget = plat::HackWindow();
    switch (hackTarget != 0 ? kModeHack : ParseCommandLine(windowHandle)) {
        case kModeRun: {
            // A start that fails writes nothing and ends the process with a failure code.
            plat::CWnd* wnd = CreateSaverWindow(kProductTitle);
            if (wnd == nullptr) {
                SetExitFailure();
                return false;
            }
            m_pMainWnd = wnd;
            plat::GetCursorPos(startCursor);
            if (SystemStartup() != 0) {
                SetExitFailure();
                return false;
            }
            running = 1;
            return true;
        }
        case kModeHack: {
            // The window belongs to another program, which owns the input and the cursor: the
            // run only draws, and ends when that window goes or a signal comes.
            plat::CWnd* wnd = CreateHackWindow(hackTarget, kProductTitle);
            if (wnd == nullptr) {
                SetExitFailure();
                return false;
            }
            m_pMainWnd = wnd;
            hackRun = true;
            if (SystemStartup() != 0) {
                SetExitFailure();
                return false;
            }
            running = 1;
            return true;
        }
        case kModePreview: {
            // Without a window to draw into, the process ends without drawing.
            const std::string caption = std::string(kProductTitle) + " preview";
            plat::CWnd* wnd = CreatePreviewWindow(windowHandle, caption.c_str());
            if (wnd == nullptr) {
                SetExitFailure();
                return false;
            }
            m_pMainWnd = wnd;
            return true;
        }
        case kModeConfigure:
            if (!OpenConfigDialogToolkit()) {
                // Nothing can be shown: the process ends with a failure and saves nothing
                // (ExitInstance returns this as the exit code).
                m_msgCur.wParam = 1;
                return false;
            }
            RunConfigDialog();
            SaveAndNoteFailure();
            return false;
        case kModeChangePassword:
            RunChangePassword(windowHandle);
            SaveAndNoteFailure();
            return false;
        default:
            SaveAndNoteFailure();
            return false;
    }
}

void CSaverApp::SaveAndNoteFailure() {
    // The mode goes on as usual; only the exit code tells that the settings were not kept.
    if (!SaveSettings()) SetExitFailure();
}

void CSaverApp::StopSaver() {
    if (!running) return;
    // Cleared first, so that no frame is attempted on the surfaces being released.
    running = 0;
    SaveAndNoteFailure();
    SystemShutdown();
    if (!hackRun) plat::SetCursorPos(startCursor.x, startCursor.y);
}

int CSaverApp::Run() {
    // The framework's rule: without a main window there is nothing to wait for.
    if (m_pMainWnd == nullptr) plat::PostQuitMessage(0);

    // While nothing of the water can be seen (the window hidden or covered, the display
    // powered off) no frame is made: the loop sleeps on the queue and looks again. The run's
    // time still counts. Once seen again the schedule restarts from that moment instead of
    // catching up on the frames not made.
    bool unseen = false;
    const auto frameHook = [this, &unseen] {
        if (!running) return;
        if (m_pMainWnd != nullptr && !plat::WindowCanBeSeen(m_pMainWnd->GetSafeHwnd())) {
            unseen = true;
            plat::SleepForMessage(kUnseenLookMs);
            return;
        }
        if (unseen) {
            unseen = false;
            nextFrameTime = plat::TimeGetTime();
        }
        RunFrame(true);
    };
    long idleCount = 0;
    for (;;) {
        // Idle phase.
        while (!plat::PeekMessage(m_msgCur, plat::PM_NOREMOVE)) {
            frameHook();
            if (!OnIdle(idleCount++)) break;
        }
        // Pump phase, until a message restarts idle processing.
        for (;;) {
            frameHook();
            while (plat::PeekMessage(m_msgCur, plat::PM_NOREMOVE)) {
                if (!plat::GetMessage(m_msgCur)) {
                    ExitInstance();
                    return static_cast<int>(m_msgCur.wParam);
                }
                if (!PreTranslateMessage(m_msgCur)) {
                    plat::TranslateMessage(m_msgCur);
                    plat::DispatchMessage(m_msgCur);
                }
            }
            // Nothing is waiting: sleep until the next frame is due or a message comes. On
            // Windows this returns at once and the loop polls the clock; elsewhere it keeps a
            // core from spinning without moving any frame.
            plat::WaitForMessageOrTime(running ? nextFrameTime : plat::TimeGetTime() + 100);
            if (IsIdleMessage(m_msgCur)) break;
        }
        idleCount = 0;
    }
}
