// Text conversions for the Win32 layer: the program's texts, the picture path among them, are
// UTF-8; the windows, the registry and the file system take UTF-16, so that a path in any script
// goes through unchanged (an ANSI code page has no form for most of them).
#pragma once

#include <optional>
#include <string>

namespace winui {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
// The UTF-16 form of `utf8`, or nothing when it is not valid UTF-8: a path is never opened or
// stored as a different one.
std::optional<std::wstring> WidenExact(const std::string& utf8);

}  // namespace winui
