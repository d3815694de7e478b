// What the processor offers beyond the baseline the program is compiled for.
#pragma once

namespace plat {

// SSE2 integer instructions (always there on x86-64).
bool CpuHasSse2();
// AVX2, with the system saving the 256-bit registers.
bool CpuHasAvx2();

}  // namespace plat
