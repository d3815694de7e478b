/*
 * Turns the environment and the SDL layer's state into text, one item a line, and clears that
 * layer between tests. ProcessState changes nothing, so two results can be compared as strings;
 * ResetSdl empties the state those SDL lines report.
 */
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/native/sdl_reset.h"
#include "common/process_state.h"
#include "platform/sdl/sdl_state.h"

namespace testenv {

std::string ProcessState() {
    std::vector<std::string> items;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) items.emplace_back(*e);
    // Sorted before the SDL lines are added, so the order of `environ` does not matter and those
    // lines stay last.
    std::sort(items.begin(), items.end());
    const sdl::State& s = sdl::Get();
    items.push_back("SDL subsystems " + std::to_string(SDL_WasInit(SDL_INIT_EVERYTHING)));
    items.push_back(std::string("window layer video ") + (s.videoReady ? "on" : "off"));
    items.push_back("window layer windows " + std::to_string(s.windows.size()));
    items.push_back("window layer queued messages " + std::to_string(s.queue.size()));
    items.push_back("window layer timers " + std::to_string(s.timers.size()));
    items.push_back(std::string("window layer quit posted ") + (s.quitPosted ? "yes" : "no"));
    std::string out;
    for (const std::string& item : items) out += item + "\n";
    return out;
}

void ResetSdl() {
    sdl::State& s = sdl::Get();
    s.queue.clear();
    s.timers.clear();
    s.quitPosted = false;
    s.quitCode = 0;
    s.windows.clear();
    s.videoReady = false;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) != 0) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Quit();
    }
}

}  // namespace testenv
