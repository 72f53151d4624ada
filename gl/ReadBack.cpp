/*
 * Reads the colour buffer into tightly packed RGBA bytes, then mirrors the rows in place.
 */
#include "gl/ReadBack.h"

#include <GL/gl.h>

#include <algorithm>

RgbaImage ReadFrameBuffer(int width, int height) {
    RgbaImage img;
    img.Width = std::max(0, width);
    img.Height = std::max(0, height);
    img.Pixels.resize(static_cast<std::size_t>(img.Width) * img.Height * 4);
    // A zero or negative size returns here, before any OpenGL call.
    if (img.Pixels.empty()) return img;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.Width, img.Height, GL_RGBA, GL_UNSIGNED_BYTE, img.Pixels.data());
    // OpenGL gives the bottom row first.
    const std::size_t row = static_cast<std::size_t>(img.Width) * 4;
    // With 5 rows, 0 swaps with 4 and 1 with 3; the middle row stays.
    for (int y = 0; y < img.Height / 2; ++y) {
        std::swap_ranges(img.Pixels.begin() + y * row, img.Pixels.begin() + (y + 1) * row,
                         img.Pixels.begin() + (img.Height - 1 - y) * row);
    }
    return img;
}
