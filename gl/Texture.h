// Textures: 64 x 64 RGB pictures uploaded once to the rendering context.
#pragma once

#include <array>
#include <cstdint>

constexpr int kTextureSize = 64;

struct TextureImage {
    std::array<std::uint8_t, kTextureSize * kTextureSize * 3> Pixels;  // RGB, row by row
    std::uint32_t TexName;  // OpenGL texture name once uploaded
    bool Loaded;            // uploaded and usable
};
