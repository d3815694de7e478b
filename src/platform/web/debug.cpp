#include "platform/debug.h"

namespace plat {

// The page keeps its console for real errors: debugger output is dropped, as on Linux.
void DebugOutput(const char*) {}

}  // namespace plat
