#include "platform/debug.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

// There is no debugger here: with WAVELLE_DEBUG set (to anything but empty), the text goes to
// the standard error, so that a test run's log says, for example, why a saver ended.
void DebugOutput(const char* text) {
    static const bool wanted = [] {
        const char* value = std::getenv("WAVELLE_DEBUG");
        return value != nullptr && value[0] != '\0';
    }();
    if (!wanted || text == nullptr) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

}  // namespace plat
