// The debugger output (OutputDebugStringA on Windows; nothing elsewhere).
//
// A backend provides DebugOutput (its debug.cpp).
#pragma once

namespace plat {

void DebugOutput(const char* text);

}  // namespace plat
