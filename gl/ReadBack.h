// Pictures read back from the current context: snapshots, picture tests, recordings.
#pragma once

#include <cstdint>
#include <vector>

struct RgbaImage {  // top row first, 4 bytes a pixel
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
    const std::uint8_t* At(int x, int y) const { return &Pixels[(static_cast<std::size_t>(y) * Width + x) * 4]; }
};

// The colour buffer of the current context, width x height device pixels from the
// bottom-left corner, turned so that the top row comes first.
RgbaImage ReadFrameBuffer(int width, int height);
