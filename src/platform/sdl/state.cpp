// The SDL layer's one state record.
#include "platform/sdl/sdl_state.h"

namespace sdl {

State& Get() {
    static State state;
    return state;
}

void SetWindowed(bool windowed) {
    Get().windowed = windowed;
}

}  // namespace sdl
