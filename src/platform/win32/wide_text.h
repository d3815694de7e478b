// Text conversions for the Win32 dialog layer: the program's texts are UTF-8, the windows'
// texts UTF-16, and the stored picture path is in the system's ANSI code page (the settings
// store and the picture reader use the ANSI functions).
#pragma once

#include <string>

namespace winui {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
std::wstring WidenAnsi(const std::string& ansi);
// The ANSI form of `wide`; `lossless` (when given) tells whether every character had one.
std::string NarrowAnsi(const std::wstring& wide, bool* lossless = nullptr);

}  // namespace winui
