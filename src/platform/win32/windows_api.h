// <windows.h> for the Win32 layer's own files. Include it after the seam headers: windows.h
// defines many of their names as macros. The function-name macros that would rename our own
// functions are taken away again.
#pragma once

#include <windows.h>

#undef DispatchMessage
#undef GetMessage
#undef PeekMessage
#undef PostMessage
#undef SystemParametersInfo
