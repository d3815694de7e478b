// What the processor offers beyond the baseline the program is compiled for. The same on every
// platform (cpu_features.cpp): no backend part.
#pragma once

namespace plat {

// SSE2 integer instructions (always there on x86-64).
bool CpuHasSse2();
// AVX2, with the system saving the 256-bit registers.
bool CpuHasAvx2();
// AVX-512 F and BW, with the system saving the 512-bit registers and the masks.
bool CpuHasAvx512();

}  // namespace plat
