// What the Linux program's entry (shell/program_main.cpp) needs of the platform: the X
// display's root window for a hack, the windowed run, and the application's run followed by
// SDL's end. The options themselves are read in the shell.
#include <SDL.h>

#include "platform/app.h"
#include "platform/sdl/sdl_state.h"
#include "platform/sdl/x_windows.h"

namespace plat {

bool RootWindowOfDisplay(WindowHandle& root) {
    return sdl::RootWindowOfDisplay(root);
}

void SetWindowedRun(bool windowed) {
    sdl::SetWindowed(windowed);
}

int RunApplication() {
    const int exitCode = AfxWinMain();
    SDL_Quit();
    return exitCode;
}

}  // namespace plat
