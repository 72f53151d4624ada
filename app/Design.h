// The window as it was designed: its caption, version, sizes in logical pixels and the
// list of its textures.
#pragma once

namespace design {
constexpr const char* kCaption = "Kelvorin ";
constexpr const char* kVersion = "Ver0.00";
constexpr int kClientWidth = 598;
constexpr int kClientHeight = 537;
constexpr int kBottom = 233;          // bottom panel height as designed
constexpr int kBottomDetailed = 237;  // "Show Detail" on
constexpr int kBottomCompact = 40;    // "Show Detail" off: the top strip only
constexpr const char* kTextureList = "TexList.txt";  // the textures' list, in the working directory
}  // namespace design
