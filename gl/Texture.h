// Textures: 64 x 64 RGB pictures uploaded once to the rendering context.
#pragma once

#include <array>
#include <cstdint>

#include "gl/Shape.h"

constexpr int kTextureSize = 64;

struct TextureImage {
    std::array<std::uint8_t, kTextureSize * kTextureSize * 3> Pixels;  // RGB, row by row
    std::uint32_t TexName;  // OpenGL texture name once uploaded
    bool Loaded;            // uploaded and usable
    friend bool operator==(const TextureImage&, const TextureImage&) = default;
};

// An upright textured rectangle in the x-height plane at y = PosY, centred on (PosX, PosZ),
// SizeX wide and SizeZ high, the picture upright seen from +y. Nothing without a loaded
// texture or with Fill off.
void DrawTexturedRect(const TextureImage& tex, ShapeParam s);
