#include "platform/debug.h"

namespace plat {

// There is no debugger output channel here; the text is dropped.
void DebugOutput(const char*) {}

}  // namespace plat
