// The sine table of the klDraw layer: whole-degree sines scaled by 360, for the layers' rotation.
#include "gfx/sine_table.h"

#include <cmath>
#include <cstdint>

#include "gfx/kldraw.h"

std::int32_t sinTable[kSinTableSize] = {};

// 360 * sin(i degrees) truncated toward zero, with the angle (i times the double value of
// pi/180), the sine and the product all in extended precision: 30 degrees gives 179 and 150
// degrees 180, 210 degrees -179 and 330 degrees -180.
void FillSinTable() {
    const double radiansPerDegree = 3.14159265358979323846 / 180.0;
    for (int i = 0; i < kSinTableSize; ++i) {
        const long double angle = static_cast<long double>(i) * radiansPerDegree;
        sinTable[i] = static_cast<std::int32_t>(360.0L * std::sin(angle));
    }
}
