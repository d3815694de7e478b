#include "platform/cpu_features.h"

// GCC's processor query reads cpuid once and, for AVX2 and AVX-512, also checks with xgetbv that
// the system saves the wider registers; it works alike on Linux and on Windows.
namespace plat {

#if defined(__i386__) || defined(__x86_64__)
bool CpuHasSse2() {
    __builtin_cpu_init();  // safe to repeat; needed when asked before constructors have run
    return __builtin_cpu_supports("sse2") != 0;
}
bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
bool CpuHasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
}
#else
bool CpuHasSse2() {
    return false;
}
bool CpuHasAvx2() {
    return false;
}
bool CpuHasAvx512() {
    return false;
}
#endif

}  // namespace plat
