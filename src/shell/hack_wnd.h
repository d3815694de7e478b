// The window of a run inside another program's window (an xscreensaver hack on Linux): it shows
// the water and nothing else. That program owns the input and the cursor, so no input ends the
// run and there is no password check; the run ends when the window goes (its owner destroyed
// it, or a signal asked the program to end).
#pragma once

#include "platform/types.h"
#include "shell/preview_wnd.h"

class CHackWnd : public CPreviewWnd {
public:
    CHackWnd();
    ~CHackWnd() override;

    // A child covering the client area of `target`; false when it cannot be made.
    bool Create(plat::WindowHandle target, const char* caption);

    void OnDestroy() override;
    void OnPaint() override;
};
