#include "gl/Color.h"

Vec3f ColorToVec3(TColor c) {
    // The 1/255 factor is held in extended precision before each result is rounded to float.
    const long double k = 1.0L / 255.0L;
    return {static_cast<float>((c & 0xFF) * k), static_cast<float>(((c >> 8) & 0xFF) * k),
            static_cast<float>(((c >> 16) & 0xFF) * k)};
}
