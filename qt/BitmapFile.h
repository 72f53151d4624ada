// Bitmap files read with Qt's decoder (every BMP variant, run-length encoded ones too).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "gl/Texture.h"

// Reads a Windows bitmap; throws std::runtime_error naming the file and the reason
// when it is not a readable bitmap, not a regular file, or larger than kMaxBitmapBytes
// (a texture is 64 x 64 texels; a 4096 x 4096 true-colour bitmap is 48 MiB).
constexpr std::size_t kMaxBitmapBytes = 64u << 20;
Bitmap ReadBitmapFile(const std::string& file);

// The same for bitmap bytes already in memory; `name` names them in errors.
Bitmap DecodeBitmap(std::string_view bytes, const std::string& name);
