// Colours of the drawing library.
#pragma once

#include <cstdint>

using TColor = std::uint32_t;  // 0x00BBGGRR, as the controls hold it; the top byte is ignored

struct Vec3f {  // red, green, blue, each 0..1
    float r, g, b;
};

Vec3f ColorToVec3(TColor c);  // low byte red, then green, then blue, each / 255
