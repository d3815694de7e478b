// The application class of the application layer: one object per process, started by the
// platform entry in the order InitInstance, Run (only when InitInstance returned true),
// ExitInstance.
//
// The Windows backend provides ProductMain (win32/app.cpp), the sdl backend what the Linux
// program's entry (shell/program_main.cpp) needs of it (sdl/app.cpp). The class itself is
// shared (app.cpp).
#pragma once

#include <string>

#include "platform/system.h"

namespace plat {

class CWnd;

class CWinApp {
public:
    // Registers this object as the process's application object.
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual bool InitInstance();
    // The message loop; returns the exit code (the quit message's wParam).
    virtual int Run();
    // Returns the exit code of the process.
    virtual int ExitInstance();
    // Idle processing between messages; true asks for more idle calls.
    virtual bool OnIdle(long count);
    // True when `msg` is consumed and must not be dispatched.
    virtual bool PreTranslateMessage(Msg& msg);
    // True when `msg` restarts idle processing (mouse moves that move nothing and the
    // paint and caret-blink messages do not).
    virtual bool IsIdleMessage(const Msg& msg);

    // The profile store becomes HKEY_CURRENT_USER\Software\<company>\<profile name> (the INI
    // file of <company>/<profile name> on Linux).
    void SetRegistryKey(const char* company);
    void SetProfileName(const char* profileName);

    // Records that the mode failed (a start that did not succeed, settings that could not be
    // stored): the process then exits with `code` (non-zero) instead of the loop's own code 0.
    void SetExitFailure(int code = 1);
    int ExitFailure() const { return exitFailure_; }

    CWnd* m_pMainWnd = nullptr;
    // The message last taken from the queue.
    Msg m_msgCur;

private:
    std::string company_;
    std::string profileName_;
    Msg lastMouseMove_;
    int exitFailure_ = 0;
    void OpenProfile();
};

// The application object, null when there is none.
CWinApp* AfxGetApp();
// The application's main window, null when there is none.
CWnd* AfxGetMainWnd();

// The platform entry's start-up: InitInstance, Run when it returned true, ExitInstance.
// Returns the process exit code.
int AfxWinMain();

// The window of another program that this run draws the water into (the Linux program's --root
// and --window-id), 0 when there is none and the command line decides the mode.
void SetHackWindow(WindowHandle window);
WindowHandle HackWindow();

// The Windows product's process entry (called by main, win32/app.cpp): the command line comes
// from the system; then AfxWinMain.
int ProductMain(int argc, char** argv);

// The Linux program's run, for its entry (shell/program_main.cpp), which reads the options
// (sdl/app.cpp):
// the root window of the X display's default screen; false when the display cannot be opened;
bool RootWindowOfDisplay(WindowHandle& root);
// the saver's window a window of its own instead of the full screen (--window);
void SetWindowedRun(bool windowed);
// AfxWinMain, then the platform's own end. Returns the exit code.
int RunApplication();

}  // namespace plat
