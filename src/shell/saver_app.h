// The application object: names the settings store, reads the settings, parses the command
// line and hands over to the mode; its message loop paces the frames of a saver run.
#pragma once

#include <cstdint>

#include "platform/app.h"
#include "platform/config_dialog.h"
#include "platform/types.h"

// The product title: the profile name of the settings, the saver window's caption and the
// start of the preview window's caption.
inline constexpr const char* kProductTitle = "Wavelle";
inline constexpr const char* kCompanyName = "Orvanta";

// What the command line asks for.
enum SaverMode : int {
    kModeOther = -1,
    kModeRun = 0,
    kModePreview = 1,
    kModeConfigure = 2,
    kModeChangePassword = 3,
    kModeHack = 4,  // the water in another program's window (not from the command line)
};

class CSaverApp : public plat::CWinApp {
public:
    CSaverApp();
    ~CSaverApp() override;

    bool InitInstance() override;
    // The frame loop: never waits in GetMessage, makes a frame whenever one is due.
    int Run() override;

    // The mode of the process command line, and the window handle it names (0 if none).
    int ParseCommandLine(plat::WindowHandle& windowHandle);
    // The same over a given command line (the program path first).
    static int ParseCommandLine(const char* commandLine, plat::WindowHandle& windowHandle);

    // Ends a saver run: settings saved, the systems shut down, the cursor put back. Does
    // nothing when no run is under way.
    void StopSaver();

    std::int32_t running = 0;  // a saver run is under way
    plat::Point startCursor;   // where the cursor was when the run began
    bool hackRun = false;      // the run draws into another program's window

private:
    // SaveSettings; a save that was not stored makes the exit code a failure.
    void SaveAndNoteFailure();
};

// The process's application object, null when there is none (or it is not a CSaverApp).
CSaverApp* GetSaverApp();

// The mode entry points.
namespace plat {
class CWnd;
}
// The full-screen saver window, made and shown with `caption`; null when it cannot be made.
plat::CWnd* CreateSaverWindow(const char* caption);
// The preview window as a child of `parent`, with `caption`; null when it cannot be made.
plat::CWnd* CreatePreviewWindow(plat::WindowHandle parent, const char* caption);
// The window that draws the water into `target`, another program's window; null when it cannot
// be made.
plat::CWnd* CreateHackWindow(plat::WindowHandle target, const char* caption);
// The system's password change, its dialog owned by `window`.
void RunChangePassword(plat::WindowHandle window);
