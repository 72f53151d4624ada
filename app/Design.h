// The window as it was designed: its caption, version and sizes in logical pixels.
#pragma once

namespace design {
constexpr const char* kCaption = "Kelvorin ";
constexpr const char* kVersion = "Ver0.00";
constexpr int kClientWidth = 598;
constexpr int kClientHeight = 537;
constexpr int kBottom = 233;          // bottom panel height as designed
constexpr int kBottomDetailed = 237;  // "Show Detail" on
constexpr int kBottomCompact = 40;    // "Show Detail" off: the top strip only
}  // namespace design
