// Textures: 64 x 64 RGB pictures uploaded once to the rendering context.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gl/Shape.h"

constexpr int kTextureSize = 64;

struct TextureImage {
    std::array<std::uint8_t, kTextureSize * kTextureSize * 3> Pixels;  // RGB, row by row, row 0 the picture's bottom
    std::uint32_t TexName;  // OpenGL texture name once uploaded
    bool Loaded;            // uploaded and usable
    friend bool operator==(const TextureImage&, const TextureImage&) = default;
};

// An upright textured rectangle in the x-height plane at y = PosY, centred on (PosX, PosZ),
// SizeX wide and SizeZ high, the picture upright seen from +y. Nothing without a loaded
// texture or with Fill off.
void DrawTexturedRect(const TextureImage& tex, ShapeParam s);

// A decoded picture: its pixels as colours 0x00BBGGRR, top row first.
struct Bitmap {
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Pixels;
};

// Reads a bitmap file. Throws std::runtime_error naming the file and the reason when the
// file exists but is no readable bitmap. The front end supplies one (a well-kept decoder).
using BitmapReader = std::function<Bitmap(const std::string& file)>;

// The names of a texture list: trimmed of bytes 0..32 at both ends, split at commas and
// at bytes 1..32, "quoted" names with "" for a quote, two commas giving an empty name.
std::vector<std::string> SplitTextureList(std::string_view text);

// Loads up to maxCount textures named in the list file into first[0..]; without a list
// (missing, unreadable or empty) "tex.bmp" goes to slot 0. Returns the number of names
// used, 1 for the fallback, 0 for none. An unreadable bitmap's error passes through and
// the names after it stay unloaded. A list that is no regular file (a folder, a FIFO, a
// device) or is larger than kMaxTextureListBytes throws std::runtime_error naming it.
constexpr std::size_t kMaxTextureListBytes = 1u << 20;
int LoadTextureList(const std::string& listFile, TextureImage* first, int maxCount, const BitmapReader& read);

// The texels of a picture: texel row i, column j shows pixel (j, 63 - i) of the top-left
// 64 x 64 pixels; white outside a smaller picture. Throws std::runtime_error when the
// picture holds fewer pixels than its size says.
void BitmapToTexels(const Bitmap& bmp, TextureImage& tex);

// Fills the texels from the file's top-left 64 x 64 pixels (white outside a smaller
// picture), or with the placeholder pattern when the file does not exist; uploads it.
void LoadTextureImage(const std::string& file, TextureImage& tex, const BitmapReader& read);
