#include "platform/win32/wide_text.h"

#include "platform/win32/windows_api.h"

namespace winui {

namespace {

std::wstring ToWide(UINT codePage, const std::string& text) {
    if (text.empty()) return {};
    const int n =
        ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string FromWide(UINT codePage, const std::wstring& text, bool* lossless) {
    if (lossless) *lossless = true;
    if (text.empty()) return {};
    BOOL usedDefault = FALSE;
    BOOL* used = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int n = ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, used);
    if (n <= 0) {
        if (lossless) *lossless = false;
        return {};
    }
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                          nullptr, used);
    if (lossless && usedDefault) *lossless = false;
    return out;
}

}  // namespace

std::wstring Widen(const std::string& utf8) {
    return ToWide(CP_UTF8, utf8);
}

std::string Narrow(const std::wstring& wide) {
    return FromWide(CP_UTF8, wide, nullptr);
}

std::wstring WidenAnsi(const std::string& ansi) {
    return ToWide(CP_ACP, ansi);
}

std::string NarrowAnsi(const std::wstring& wide, bool* lossless) {
    return FromWide(CP_ACP, wide, lossless);
}

}  // namespace winui
