/*
 * Keeps the process's application pointer and runs the program through it. AfxWinMain enters Run
 * only when InitInstance succeeds; the base version returns false, so a derived class must
 * override it. Run alternates idle calls with message dispatch, leaving the current message in
 * m_msgCur, where ExitInstance finds the exit code.
 */
#include "platform/app.h"

#include "platform/messages.h"
#include "platform/profile_store.h"
#include "platform/window.h"

namespace plat {

namespace {
CWinApp* theApplication = nullptr;
WindowHandle hackWindow = 0;
}  // namespace

CWinApp::CWinApp() {
    theApplication = this;
}

CWinApp::~CWinApp() {
    // A later object may have replaced this one; its registration must survive.
    if (theApplication == this) theApplication = nullptr;
}

bool CWinApp::InitInstance() {
    return false;
}

int CWinApp::ExitInstance() {
    return static_cast<int>(m_msgCur.wParam);
}

bool CWinApp::OnIdle(long) {
    return false;
}

bool CWinApp::PreTranslateMessage(Msg&) {
    return false;
}

bool CWinApp::IsIdleMessage(const Msg& msg) {
    if (msg.message == WM_MOUSEMOVE) {
        // A move that reports the same point as the one before does not restart idle work.
        const bool same = lastMouseMove_.message == WM_MOUSEMOVE &&
                          msg.pt.x == lastMouseMove_.pt.x && msg.pt.y == lastMouseMove_.pt.y;
        lastMouseMove_ = msg;
        return !same;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118;  // WM_SYSTIMER: the caret blink
}

int CWinApp::Run() {
    // The plain loop: idle work while the queue is empty, then wait for and dispatch messages.
    long idleCount = 0;
    bool idle = true;
    for (;;) {
        while (idle && !PeekMessage(m_msgCur, PM_NOREMOVE)) {
            // OnIdle sees 0, 1, 2 and so on, until it returns false or a message arrives.
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            // Waits when the queue is empty; false ends the loop, and ExitInstance runs here, not
            // in AfxWinMain.
            if (!GetMessage(m_msgCur)) return ExitInstance();
            if (!PreTranslateMessage(m_msgCur)) {
                TranslateMessage(m_msgCur);
                DispatchMessage(m_msgCur);
            }
            if (IsIdleMessage(m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessage(m_msgCur, PM_NOREMOVE));
    }
}

void CWinApp::SetExitFailure(int code) {
    // Zero is stored as 1, since 0 in exitFailure_ means no failure.
    exitFailure_ = code != 0 ? code : 1;
}

void CWinApp::SetRegistryKey(const char* company) {
    company_ = company ? company : "";
    OpenProfile();
}

void CWinApp::SetProfileName(const char* profileName) {
    profileName_ = profileName ? profileName : "";
    OpenProfile();
}

void CWinApp::OpenProfile() {
    // The two setters may come in either order; the store opens once both names are set.
    if (company_.empty() || profileName_.empty()) return;
    SetAppProfile(OpenUserProfile(company_, profileName_));
}

void SetHackWindow(WindowHandle window) {
    hackWindow = window;
}

WindowHandle HackWindow() {
    return hackWindow;
}

CWinApp* AfxGetApp() {
    return theApplication;
}

CWnd* AfxGetMainWnd() {
    return theApplication ? theApplication->m_pMainWnd : nullptr;
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    int exitCode = 0;
    if (app->InitInstance()) {
        exitCode = app->Run();
    } else {
        exitCode = app->ExitInstance();
    }
    // A recorded failure replaces only 0: a loop code of 3 stays 3.
    if (exitCode == 0) exitCode = app->ExitFailure();
    return exitCode;
}

}  // namespace plat
