// The renderer path: each frame goes into a streaming texture in the frame's own 16-bit format,
// which the window's renderer scales into the window between black bars. The high-definition
// frame is drawn straight into a streaming texture of the window's own size, shown 1:1.
#include <SDL.h>

#include <cstring>

#include "platform/hd_source.h"
#include "platform/sdl/presentation.h"
#include "platform/sdl/sdl_state.h"

namespace sdl {

namespace {

void DropTexture() {
    StreamingTexture& t = Get().renderer.texture;
    if (t.texture != nullptr) {
        SDL_DestroyTexture(t.texture);
    }
    t = StreamingTexture{};
}

SDL_Texture* TargetTexture(std::uint32_t format, int width, int height) {
    RendererState& r = Get().renderer;
    StreamingTexture& t = r.texture;
    if (t.texture != nullptr && t.format == format && t.width == width && t.height == height) {
        return t.texture;
    }
    DropTexture();
    t.texture = SDL_CreateTexture(r.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (t.texture != nullptr) {
        // Nearest-pixel scaling: the picture looks as a 320x240 mode looks on a monitor.
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
        t.format = format;
        t.width = width;
        t.height = height;
    }
    return t.texture;
}

}  // namespace

// Its own software renderer, or OpenGL on one of Mesa's software rasterisers. Then a texture, a
// scaled copy and a buffer swap per frame cost far more than drawing the frame into the
// window's buffer directly. Asked of a hidden window, so that the saver's window is not made
// anew for an OpenGL renderer it would not use.
bool RendersInSoftware() {
    static int answer = -1;
    if (answer >= 0) return answer != 0;
    answer = 0;
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return false;
    if (SDL_Renderer* renderer = SDL_CreateRenderer(probe, -1, 0)) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0) {
            if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
                (info.flags & SDL_RENDERER_ACCELERATED) == 0) {
                answer = 1;
            } else if (info.name != nullptr && std::strncmp(info.name, "opengl", 6) == 0 &&
                       SDL_GL_GetCurrentContext() != nullptr) {
                using GetString = const unsigned char* (*)(unsigned int);
                auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
                constexpr unsigned int kGlRenderer = 0x1F01;
                const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
                if (name != nullptr) {
                    const char* text = reinterpret_cast<const char*>(name);
                    answer = std::strstr(text, "llvmpipe") != nullptr ||
                                     std::strstr(text, "softpipe") != nullptr ||
                                     std::strstr(text, "Software Rasterizer") != nullptr
                                 ? 1
                                 : 0;
                }
            }
        }
        SDL_DestroyRenderer(renderer);
    } else {
        answer = 1;  // no renderer at all: the window's buffer is all there is
    }
    SDL_DestroyWindow(probe);
    return answer != 0;
}

void StartRendererPath(SDL_Renderer* renderer, bool own) {
    Get().renderer.renderer = renderer;
    Get().renderer.ownRenderer = own;
}

namespace {

// The high-definition frame at the renderer's output size; false when there is none or it
// cannot be drawn (the standard frame then).
bool ShowHighDefinition(SDL_Renderer* renderer) {
    const plat::HighDefinitionSource source = plat::GetHighDefinitionSource();
    int width = 0;
    int height = 0;
    if (source == nullptr || SDL_GetRendererOutputSize(renderer, &width, &height) != 0 ||
        width <= 0 || height <= 0) {
        return false;
    }
    // 0x00RRGGBB in each 32-bit pixel, the draw's own layout.
    SDL_Texture* texture = TargetTexture(SDL_PIXELFORMAT_RGB888, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (texture == nullptr || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    const bool drawn = source(static_cast<std::uint8_t*>(pixels), pitch, width, height);
    SDL_UnlockTexture(texture);
    if (!drawn) return false;
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return true;
}

}  // namespace

void ShowByRenderer(const Frame& frame) {
    SDL_Renderer* renderer = Get().renderer.renderer;
    if (ShowHighDefinition(renderer)) return;
    SDL_Texture* texture = TargetTexture(frame.format, frame.width, frame.height);
    if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, frame.pixels, frame.pitch) != 0) {
        return;
    }
    int outWidth = 0;
    int outHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight) != 0 || outWidth <= 0 ||
        outHeight <= 0) {
        return;
    }
    SDL_Rect dst = FitRect(outWidth, outHeight, frame.width, frame.height);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
}

void DropRendererPath() {
    DropTexture();
    RendererState& r = Get().renderer;
    if (r.renderer != nullptr && r.ownRenderer) {
        SDL_DestroyRenderer(r.renderer);
    }
    ForgetRendererPath();
}

void ForgetRendererPath() {
    Get().renderer = RendererState{};
}

}  // namespace sdl
