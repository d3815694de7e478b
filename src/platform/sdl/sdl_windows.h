// The SDL layer's own bookkeeping, shared by its window, message and system files.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/system.h"
#include "platform/types.h"

namespace plat {
class CWnd;
}

namespace plat::sdl {

struct WindowRecord {
    CWnd* wnd = nullptr;
    SDL_Window* window = nullptr;
    bool foreign = false;        // made from a window of another program (the preview's parent)
    WindowHandle foreignId = 0;  // that window's own id
    bool needsPaint = false;
    bool hidden = false;  // between SDL's hide and show (it remakes a window for GL that way)
};

struct Timer {
    WindowHandle hwnd;
    std::uintptr_t id;
    std::uint32_t period;
    std::uint32_t due;
};

struct State {
    std::map<WindowHandle, WindowRecord> windows;
    std::deque<Msg> queue;  // posted messages and translated input, in arrival order
    std::vector<Timer> timers;
    bool quitPosted = false;
    int quitCode = 0;
    bool videoReady = false;
    bool videoFailed = false;  // there is no display: said once, not tried again
    bool windowed = false;     // --window: a 640 x 480 window instead of the full screen
};

State& Get();

// Starts SDL's video part once; false (said once on stderr) when there is no display, also
// when SDL would fall back to a driver that shows nothing and SDL_VIDEODRIVER asked for none.
bool EnsureVideo();
// Moves every waiting SDL event into the queue as window messages.
void PumpEvents();
// Appends a message to the queue.
void Queue(WindowHandle hwnd, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// The window's record, null when the handle is not one of ours.
WindowRecord* Find(WindowHandle hwnd);

// The product's --window switch.
void SetWindowed(bool windowed);

}  // namespace plat::sdl
