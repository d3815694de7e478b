/*
 * Joins the system directory and a DLL name into one full path and loads that; the procedure
 * lookup runs through the same load first.
 */
#include "platform/win32/system_library.h"

#include <cstring>

namespace win32 {

HMODULE LoadSystemLibrary(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') {
        return nullptr;
    }
    char path[MAX_PATH];
    UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
    std::size_t nameLength = std::strlen(fileName);
    // "ddraw.dll" under a 19-character directory gives 19 + 1 + 9 = 29, which leaves room for the
    // terminator.
    if (length == 0 || length >= MAX_PATH || length + 1 + nameLength >= MAX_PATH) {
        return nullptr;
    }
    if (path[length - 1] != '\\') {
        path[length++] = '\\';
    }
    std::memcpy(path + length, fileName, nameLength + 1);
    // The library's own dependencies are looked up next to it first.
    return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

FARPROC SystemProc(const char* fileName, const char* procName) {
    HMODULE module = LoadSystemLibrary(fileName);
    return module != nullptr ? ::GetProcAddress(module, procName) : nullptr;
}

}  // namespace win32
