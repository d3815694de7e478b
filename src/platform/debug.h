// The debugger output (OutputDebugStringA on Windows; nothing elsewhere).
#pragma once

namespace plat {

void DebugOutput(const char* text);

}  // namespace plat
