#include "platform/win32/windows_api.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/process_state.h"

namespace testenv {

std::string ProcessState() {
    std::vector<std::string> items;
    if (char* block = GetEnvironmentStringsA()) {
        for (const char* e = block; *e != '\0'; e += std::char_traits<char>::length(e) + 1) {
            // Wine's Direct3D sets its own debug switches the first time DirectDraw starts.
            if (std::strncmp(e, "VKD3D_", 6) == 0) continue;
            items.emplace_back(e);
        }
        FreeEnvironmentStringsA(block);
    }
    std::sort(items.begin(), items.end());
    std::string out;
    for (const std::string& item : items) out += item + "\n";
    return out;
}

}  // namespace testenv
