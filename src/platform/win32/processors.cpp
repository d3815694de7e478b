#include "platform/processors.h"
#include "platform/win32/windows_api.h"

namespace plat {

int UsableProcessorCount() {
    // The process's affinity mask covers its processor group, the processors its threads start
    // on; a mask that cannot be read counts the group's processors.
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        int count = 0;
        for (DWORD_PTR bits = process; bits != 0; bits &= bits - 1) ++count;
        return count;
    }
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

}  // namespace plat
