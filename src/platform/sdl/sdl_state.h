// The SDL layer's one state record and the helpers its files share: the windows and the message
// queue of the window layer, the run's options, and the presentation of frames (the window they
// are shown in, full screen, and the way chosen to draw them into that window).
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/hd_source.h"
#include "platform/sdl/frame_scaler.h"
#include "platform/system.h"
#include "platform/types.h"

namespace plat {
class CWnd;
}

namespace sdl {

struct WindowRecord {
    plat::CWnd* wnd = nullptr;
    SDL_Window* window = nullptr;
    bool foreign = false;  // made from a window of another program (the preview's parent)
    plat::WindowHandle foreignId = 0;  // that window's own id
    bool needsPaint = false;
    bool hidden = false;  // between SDL's hide and show (it remakes a window for GL that way)
    bool minimized = false;
};

struct Timer {
    plat::WindowHandle hwnd;
    std::uintptr_t id;
    std::uint32_t period;
    std::uint32_t due;
};

// The window frames are shown in, and whether the display is taken.
struct ScreenState {
    SDL_Window* attached = nullptr;  // the shell's window, or a window handed over by id
    std::uint32_t attachedId = 0;
    SDL_Window* own = nullptr;  // made by the presentation when nothing is attached
    std::uint32_t ownId = 0;
    bool videoStarted = false;          // the presentation's own hold on SDL's video part
    bool keepAttached = false;          // the attached window keeps the state its owner gave it
    bool fullScreen = false;            // the display is taken
    SDL_Window* savedWindow = nullptr;  // the window whose windowed place `saved` holds
    SDL_Rect saved{};
};

// How frames reach the window set up for them; chosen once for each window.
enum class FramePath {
    kNone,          // no window set up yet
    kRenderer,      // a streaming texture scaled by the window's renderer
    kWindowBuffer,  // drawn by the frame scaler into the window's own pixel buffer
};

// The streaming texture and the frames it was made for.
struct StreamingTexture {
    SDL_Texture* texture = nullptr;
    std::uint32_t format = SDL_PIXELFORMAT_UNKNOWN;
    int width = 0;
    int height = 0;
};

struct RendererState {
    SDL_Renderer* renderer = nullptr;
    bool ownRenderer = false;  // made here, not by the window's owner
    StreamingTexture texture;
};

// The window buffer the scaler was set up for, and the frames it was set up for.
struct ScalerTarget {
    SDL_Surface* surface = nullptr;
    void* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::uint32_t format = SDL_PIXELFORMAT_UNKNOWN;
    int frameWidth = 0;
    int frameHeight = 0;
    std::uint32_t frameFormat = SDL_PIXELFORMAT_UNKNOWN;
    bool operator==(const ScalerTarget& o) const {
        return surface == o.surface && pixels == o.pixels && width == o.width &&
               height == o.height && format == o.format && frameWidth == o.frameWidth &&
               frameHeight == o.frameHeight && frameFormat == o.frameFormat;
    }
};

struct BufferState {
    FrameScaler scaler;
    ScalerTarget target;
    bool unusable = false;  // the scaler cannot draw this display's buffers: renderer only
    // The window was uncovered: what the buffer holds must be sent to the screen again. Set by
    // an event watch, which may run on whichever thread sends an event.
    std::atomic<bool> exposed{false};
    std::atomic<std::uint32_t> exposedWindowId{0};
    // The buffer the high-definition frame was drawn into last, which still holds it while
    // nothing else has drawn there; none after the standard frame.
    struct SharpFrame {
        const void* surface = nullptr;
        const void* pixels = nullptr;
        int pitch = 0, width = 0, height = 0;
        bool operator==(const SharpFrame& o) const {
            return surface == o.surface && pixels == o.pixels && pitch == o.pitch &&
                   width == o.width && height == o.height;
        }
    } sharp;
    std::vector<plat::HighDefinitionRect> sharpChanged;
    std::vector<SDL_Rect> sharpRects;
};

struct State {
    // The window layer.
    std::map<plat::WindowHandle, WindowRecord> windows;
    std::deque<plat::Msg> queue;  // posted messages and translated input, in arrival order
    std::vector<Timer> timers;
    bool quitPosted = false;
    int quitCode = 0;
    bool videoReady = false;   // the window layer's hold on SDL's video part
    bool videoFailed = false;  // there is no display: said once, not tried again

    // The run's options.
    bool windowed = false;  // --window: a 640 x 480 window instead of the full screen
    bool headless = false;  // frames are shown nowhere and no window is made for them

    // The presentation.
    ScreenState screen;
    FramePath path = FramePath::kNone;
    SDL_Window* frameWindow = nullptr;  // the window set up for frames, by either path
    RendererState renderer;
    BufferState buffer;
};

State& Get();

// The product's --window switch: the saver's window is a window, not the full screen, and the
// presentation keeps it so.
void SetWindowed(bool windowed);

// Starts SDL's video part once; false (said once on stderr) when there is no display, also
// when SDL would fall back to a driver that shows nothing and SDL_VIDEODRIVER asked for none.
bool EnsureVideo();
// SDL_InitSubSystem of the video part, letting the system blank the screen and power off the
// displays while it is up (SDL keeps them on unless told otherwise; a saver must not).
bool InitVideoSubsystem();
// Moves every waiting SDL event into the queue as window messages.
void PumpEvents();
// Appends a message to the queue.
void Queue(plat::WindowHandle hwnd, std::uint32_t message, std::uintptr_t wParam,
           std::intptr_t lParam);
// The window's record, null when the handle is not one of ours.
WindowRecord* Find(plat::WindowHandle hwnd);

}  // namespace sdl
